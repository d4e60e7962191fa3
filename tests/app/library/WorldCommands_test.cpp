// The world commands through the dev CLI as a separate process, on a fresh home, as the page would call them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/zip/ZipReader.h"
#include "storage/Connection.h"
#include "support/CliProcess.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Feeds request lines to a separate process and compares the text of the reply lines, then looks
// at the folders, databases and archives that process left behind. Each Session call starts a new
// process on the same home, so a later session sees what an earlier one stored, while the requests
// within one session share its open world and run in order. World ids follow creation order: the
// sample world takes 1, so the first world a test creates is 2. Databases are read directly once
// the session that wrote them has ended.
class WorldCommandsTest : public ::testing::Test {
protected:
    // Runs one session; each request line is "name<TAB>arguments"; answers one reply line per request.
    std::vector<std::string> Session(const std::vector<std::string>& requests, const std::string& dialogs = "[]") {
        std::string input;
        for (const auto& request : requests) input += request + '\n';
        // The dialogs text is a JSON array passed in the environment. Each file dialog the session
        // shows takes the next element, and null stands for a cancelled dialog.
        const auto result = orv::testing::RunCli(folder.Path(), Home(), "session", input,
                                                 {"ORRINVALE_CLI_DIALOG=" + dialogs});
        // A refused command still ends the session with exit code 0, because the refusal is
        // reported in its reply line.
        EXPECT_EQ(result.ExitCode, 0);
        std::istringstream out(result.Out);
        std::vector<std::string> lines;
        for (std::string line; std::getline(out, line);) lines.push_back(line);
        return lines;
    }
    fs::path Home() const { return folder / "home"; }
    fs::path Library() const { return Home() / "Documents" / "Orrinvale"; }

    orv::testing::TempFolder folder;
};

// Returns the first column of the first row, so the query must yield at least one row. The
// read-only mode keeps the check from changing what it measures.
int Scalar(const fs::path& database, const std::string& sql) {
    auto connection = orv::storage::Connection::Open(database, orv::storage::OpenMode::ReadOnly);
    auto statement = connection.Prepare(sql);
    EXPECT_TRUE(statement.Step());
    return statement.GetInt32(0);
}

TEST_F(WorldCommandsTest, TheSampleWorldIsPlacedOnceOnAFreshHome) {
    auto first = Session({"getWorlds\t{}"});
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(first[0].find("0\t[{\"id\":1,\"name\":\"Learn Orrinvale 1.2\""), std::string::npos) << first[0];
    EXPECT_TRUE(fs::exists(Library() / "Learn Orrinvale 1.2" / "Learn Orrinvale 1.2.orrinvale"));

    auto deleted = Session({"deleteWorld\t{\"id\":1}", "getWorlds\t{}"});
    EXPECT_EQ(deleted, (std::vector<std::string>{"0\t{\"success\":true,\"message\":null}", "0\t[]"}));
    // This is another fresh process, so its start must not place the sample world again after the
    // user deleted it.
    EXPECT_EQ(Session({"getWorlds\t{}"}), std::vector<std::string>{"0\t[]"});
    EXPECT_FALSE(fs::exists(Library() / "Learn Orrinvale 1.2"));
}

// The four dialog answers are used up in order: the first backup takes the chosen path, the second
// takes null and is cancelled, the backup of the unknown id 77 takes x.zip and still fails, and
// the import takes the last null. Adding or moving a dialog request shifts the answers of those
// after it.
TEST_F(WorldCommandsTest, CreateBackupAndTheDialogAnswers) {
    const fs::path chosen = folder / "my backup";
    auto replies = Session(
        {"createWorld\t{\"name\":\"Tales/One.\"}", "createWorld\t{\"name\":\"  \"}", "closeWorld\t{}",
         "backupWorld\t{\"id\":2,\"name\":\"Tales/One.\"}", "backupWorld\t{\"id\":2,\"name\":\"Tales/One.\"}",
         "backupWorld\t{\"id\":77,\"name\":\"Gone\"}", "importWorld\t{}", "updateWorldName\t{\"id\":2,\"name\":\"\"}",
         "updateWorldName\t{\"id\":2,\"name\":\"Tales\"}", "openWorldById\t{\"id\":2}", "confirmClose\t{}"},
        "[\"" + chosen.string() + "\",null,\"" + (folder / "x.zip").string() + "\",null]");
    ASSERT_EQ(replies.size(), 11u);
    // The slash becomes an underscore and the final full stop is dropped for the folder, while the
    // name keeps its original spelling.
    EXPECT_NE(replies[0].find("\"name\":\"Tales/One.\",\"folderPath\":\"" + (Library() / "Tales_One").string() + "\""),
              std::string::npos)
        << replies[0];
    // A blank name is answered with an empty payload rather than an error message.
    EXPECT_EQ(replies[1], "0\t");
    EXPECT_EQ(replies[2], "0\t");
    EXPECT_EQ(replies[3], "0\t{\"success\":true,\"cancelled\":false,\"message\":\"Backup completed successfully.\"}");
    EXPECT_EQ(replies[4], "0\t{\"success\":false,\"cancelled\":true,\"message\":null}");
    EXPECT_EQ(replies[5], "0\t{\"success\":false,\"cancelled\":false,\"message\":\"Backup failed.\"}");
    EXPECT_EQ(replies[6],
              "0\t{\"success\":false,\"cancelled\":true,\"message\":null,\"world\":null,\"alreadyInLibrary\":false,"
              "\"hasConflict\":false,\"conflictName\":null,\"filePath\":null}");
    EXPECT_EQ(replies[7], "0\t{\"success\":false,\"message\":\"Name cannot be null or empty\"}");
    EXPECT_EQ(replies[8], "0\t{\"success\":true,\"message\":null}");
    EXPECT_NE(replies[9].find("\"name\":\"Tales\""), std::string::npos) << replies[9];

    // The rename to "Tales" changed just the stored name, so the folder and database keep their
    // first name.
    const fs::path database = Library() / "Tales_One" / "Tales_One.orrinvale";
    EXPECT_EQ(Scalar(database, "SELECT MAX(version) FROM schema_version;"), 13);
    EXPECT_EQ(Scalar(database, "SELECT COUNT(*) FROM shared_back_matter_section WHERE name = 'About the Author';"), 1);
    for (const char* sub : {"Exports", "Images/Characters", "Images/Locations", "Images/Covers"}) {
        EXPECT_TRUE(fs::is_directory(Library() / "Tales_One" / sub)) << sub;
    }
    // confirmClose closed the world: its log was folded into the database.
    EXPECT_FALSE(fs::exists(database.string() + "-wal") && fs::file_size(database.string() + "-wal") > 0);

    // The dialog answer had no extension, so the backup was written with ".zip" added to it.
    const auto archive = orv::exporting::zip::ZipReader::OpenFile(chosen.string() + ".zip");
    EXPECT_TRUE(archive.Find("Tales_One.orrinvale"));
    // Folders have entries of their own in the archive, which lets an empty one survive a backup.
    EXPECT_TRUE(archive.Find("Exports/"));
}

// The world is still in the library when its own backup is imported, which forces the conflict.
// The two dialog answers serve the backup and the first import; completeImport takes its path from
// the request. The sample is 1 and Saga 2, so keeping both creates 3 and replacing creates 4.
TEST_F(WorldCommandsTest, ImportAsksOnAConflictAndCompletesWithTheChoice) {
    const fs::path archive = folder / "saga.zip";
    auto replies =
        Session({"createWorld\t{\"name\":\"Saga\"}", "backupWorld\t{\"id\":2,\"name\":\"Saga\"}", "importWorld\t{}",
                 "completeImport\t{\"filePath\":\"" + archive.string() + "\",\"replace\":false}",
                 "completeImport\t{\"filePath\":\"" + archive.string() + "\",\"replace\":true}", "getWorlds\t{}"},
                "[\"" + archive.string() + "\",\"" + archive.string() + "\"]");
    ASSERT_EQ(replies.size(), 6u);
    EXPECT_EQ(replies[2],
              "0\t{\"success\":true,\"cancelled\":false,\"message\":null,\"world\":null,\"alreadyInLibrary\":false,"
              "\"hasConflict\":true,\"conflictName\":\"Saga\",\"filePath\":\"" +
                  archive.string() + "\"}");
    EXPECT_NE(replies[3].find("\"name\":\"Saga (2)\",\"folderPath\":\"" + (Library() / "Saga_2").string() + "\""),
              std::string::npos)
        << replies[3];
    EXPECT_NE(replies[4].find("\"world\":{\"id\":4,\"name\":\"Saga\",\"folderPath\":\"" +
                              (Library() / "Saga").string() + "\""),
              std::string::npos)
        << replies[4];
    // The replaced entry is gone from the list. The comma in the search text keeps an id such as
    // 20 from matching.
    EXPECT_EQ(replies[5].find("\"id\":2,"), std::string::npos) << replies[5];
}

}  // namespace
