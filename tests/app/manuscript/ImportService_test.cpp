// The manuscript import service on a real world database: what a commit stores, and failures that keep the parse.
#include "app/manuscript/ImportService.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/manuscript/DraftServiceTestWorld.h"
#include "export/zip/ZipWriter.h"
#include "support/CommittedWork.h"

using orv::testing::Committed;

namespace orv::app {
namespace {

using testing::DraftServiceTestWorld;

// Runs the import service in process on a real world database and checks what a commit stores and
// what a failure leaves behind. A test writes a small .docx into the project folder, parses it for
// an import id and commits that id. The pending store and the log are shared between the service
// and the test, so a test can look at the kept parse, empty the store or read the logged lines.
// The log keeps each line as level, source and message joined by bars, and exception texts in a
// list of their own.
class RecordingLog final : public ILoggingService {
public:
    void Write(std::string_view level, std::string_view source, std::string_view message) noexcept override {
        Lines.push_back(std::string(level) + "|" + std::string(source) + "|" + std::string(message));
    }
    // Adds one line through the plain overload and the exception's text to Causes. Plain lines add
    // no cause, so the two lists can differ in length and an index in one says nothing about the
    // other.
    void Write(std::string_view level, std::string_view source, std::string_view message,
               const std::exception& exception) noexcept override {
        Write(level, source, message);
        Causes.emplace_back(exception.what());
    }
    // The pointer is not unpacked, so such a call leaves a line but no cause.
    void Write(std::string_view level, std::string_view source, std::string_view message,
               std::exception_ptr) noexcept override {
        Write(level, source, message);
    }
    std::vector<std::string> Lines;
    std::vector<std::string> Causes;
};

// The relationship's target and the name of the second part must agree, since the target is what
// names the main document.
void WriteDocx(const std::filesystem::path& path, const std::string& body) {
    exporting::zip::ZipMemoryWriter writer;
    writer.AddText("_rels/.rels",
                   R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                   R"(<Relationship Id="r" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
                   R"(relationships/officeDocument" Target="word/document.xml"/></Relationships>)");
    writer.AddText("word/document.xml",
                   R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)" +
                       body + "</w:body></w:document>");
    const auto bytes = writer.Finish();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct ImportWorld : DraftServiceTestWorld {
    std::shared_ptr<PendingManuscriptStore> Pending = std::make_shared<PendingManuscriptStore>();
    std::shared_ptr<RecordingLog> Log = std::make_shared<RecordingLog>();
    // Members are initialized in order of declaration, so Pending and Log must stand above this
    // line. Books and Settings come from the base, which is built first.
    ImportService Imports{Pending, Books, Settings, Log};
    std::filesystem::path File(const std::string& name) { return ProjectFolder() / name; }
};

wire::ImportManuscriptRequest Request(std::int32_t id, std::optional<std::string> title = std::nullopt) {
    wire::ImportManuscriptRequest request;
    request.ImportId = id;
    request.BookTitle = std::move(title);
    return request;
}

TEST(ImportServiceTest, APartOnlyManuscriptBecomesABookWithOnePartAndTheFallbackTitle) {
    ImportWorld world;
    // One centered line without any prose after it is read as a part, so the preview has one entry
    // and still counts 0 chapters.
    WriteDocx(world.File("Lonely Part.docx"),
              R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:t>Act II</w:t></w:r></w:p>)");
    const auto parsed = world.Imports.ParseManuscript(world.File("Lonely Part.docx").string());
    ASSERT_TRUE(parsed.Success);
    EXPECT_EQ(parsed.Title, "Lonely Part");  // the preview falls back to the file name
    EXPECT_EQ(parsed.ChapterCount, 0);
    ASSERT_EQ(parsed.Chapters->size(), 1u);
    EXPECT_TRUE((*parsed.Chapters)[0]->IsPart);

    // Spaces and a tab count as no title, and this document carries none of its own, so the fixed
    // fallback is used.
    const auto committed = world.Imports.CommitImport(Request(parsed.ImportId, "  \t"));
    ASSERT_TRUE(committed.Success) << committed.Message.value_or("");
    EXPECT_EQ(committed.Book->Title, "Imported Manuscript");  // the book does not
    EXPECT_EQ(world.Scalar("SELECT type FROM chapter;"), "1");
    EXPECT_EQ(world.Count("scene"), 0);
    EXPECT_EQ(world.Scalar("SELECT name FROM draft;"), "Draft 1");
    EXPECT_EQ(world.Scalar("SELECT title FROM title_page;"), "Imported Manuscript");
    EXPECT_EQ(world.Imports.CommitImport(Request(parsed.ImportId)).Message, kImportExpired);
}

TEST(ImportServiceTest, FailuresAnswerTheirMessagesAndAFailedCommitKeepsTheParse) {
    ImportWorld world;
    std::ofstream(world.File("notes.docx")) << "plain text";
    const auto unreadable = world.Imports.ParseManuscript(world.File("notes.docx").string());
    EXPECT_FALSE(unreadable.Success);
    EXPECT_EQ(unreadable.Message, kManuscriptUnreadable);
    EXPECT_EQ(unreadable.FileName, "notes.docx");
    // Stops the test here if nothing was logged, since the next line reads the first entry.
    ASSERT_EQ(world.Log->Lines.size(), 1u);
    EXPECT_EQ(world.Log->Lines[0],
              "ERROR|ImportService|Failed to parse manuscript '" + world.File("notes.docx").string() + "'");

    // A file past the import's cap is refused before it is read (a sparse file: no disk is used).
    WriteDocx(world.File("huge.docx"), "<w:p><w:r><w:t>Some prose.</w:t></w:r></w:p>");
    // One byte over the cap is the smallest size that must be refused.
    std::filesystem::resize_file(world.File("huge.docx"), ImportService::kFileCap + 1);
    EXPECT_EQ(world.Imports.ParseManuscript(world.File("huge.docx").string()).Message, kManuscriptUnreadable);
    // The user sees the same message as for an unreadable file, so only the logged cause shows
    // that the size was the reason.
    EXPECT_EQ(world.Log->Causes.back(), "the file is larger than an import takes");

    WriteDocx(world.File("book.docx"), "<w:p><w:r><w:t>Some prose.</w:t></w:r></w:p>");
    const auto parsed = world.Imports.ParseManuscript(world.File("book.docx").string());
    ASSERT_TRUE(parsed.Success);
    // The prose has no heading above it, so the parser puts it in a chapter it names itself.
    EXPECT_EQ((*parsed.Chapters)[0]->Title, "Chapter 1");
    // Without this table the scene cannot be stored, which makes the commit fail on a parse that
    // is in order.
    world.Execute("DROP TABLE scene;");
    const auto failed = world.Imports.CommitImport(Request(parsed.ImportId, "Kept"));
    EXPECT_FALSE(failed.Success);
    EXPECT_EQ(failed.Message, kBookNotCreated);
    EXPECT_FALSE(failed.Book.has_value());
    // A failed commit must leave no half-made book, so the count is 0 and not 1.
    EXPECT_EQ(world.Count("book"), 0);
    EXPECT_EQ(world.Log->Lines.back(), "ERROR|ImportService|Failed to import manuscript");
    // The parse outlives the failure, so the user can try again without choosing the file a second
    // time.
    EXPECT_NE(world.Pending->Get(parsed.ImportId), nullptr);

    // With the store emptied, the id that was still held a line ago is answered as expired.
    world.Pending->Clear();
    EXPECT_EQ(world.Imports.CommitImport(Request(parsed.ImportId)).Message, kImportExpired);
}

}  // namespace
}  // namespace orv::app
