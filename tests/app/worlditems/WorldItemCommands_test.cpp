// The world item commands through one dev-CLI session on a fresh home: every kind created, read, moved, renamed and
// deleted; a portrait stored as a real PNG of the character's folder; glossary order; templates round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/images/Base64.h"
#include "app/manuscript/SceneCliSession.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageCodec.h"
#include "json/BraskJsonOptions.h"
#include "json/Codec.h"
#include "support/TempFolder.h"
#include "wire/contracts/TemplateResult.h"
#include "wire/records/Character.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::testing::manuscript;

// Drives the world item commands as text: a test calls a command by name with JSON arguments and
// checks the reply, which is a status digit, a tab and a JSON body that may be empty. The fixture
// creates a world and opens it before the test body runs, since the commands work on the open
// world. Ids parsed from the create replies are spliced into later calls, so steps within a test
// depend on the ones before them. The character test also looks at the image files on disk,
// because a portrait is a path in some replies and a data URI in others.
const std::string kOk = "0\t{\"success\":true,\"message\":null}";

// Keeps what follows the first tab: "0\t{}" gives "{}" and "0\t" gives an empty string. Without a
// tab, npos + 1 wraps to 0 and the whole reply comes back.
std::string Body(const std::string& reply) {
    return reply.substr(reply.find('\t') + 1);
}

// Passing an error_code makes a folder that does not exist yield an empty list instead of an
// exception, so a missing folder shows up as a wrong count in the caller. The order is whatever
// the directory walk gives.
std::vector<fs::path> FilesUnder(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    return files;
}

class WorldItemCommandsTest : public ::testing::Test {
protected:
    // Deserializing the reply undoes the JSON string escaping, so callers compare with the
    // template's plain text. A null content comes back as an empty optional.
    std::optional<std::string> StoredTemplate(int type) {
        const std::string reply = Call("getTemplate", "{\"templateId\":" + std::to_string(type) + "}");
        return orv::json::Deserialize<orv::wire::TemplateResult>(Body(reply), orv::json::HostOptions()).Content;
    }
    void SetUp() override {
        fs::create_directories(home_);
        session_.emplace(home_);
        const auto world = FirstId(session_->Call("createWorld", R"({"name":"Saltmere"})"));
        // A fatal failure here makes gtest skip the test body, so no test runs without an open
        // world.
        ASSERT_TRUE(world);
        ASSERT_TRUE(session_->Call("openWorldById", "{\"id\":" + std::to_string(*world) + "}").starts_with("0\t{"));
    }
    std::string Call(const std::string& name, const std::string& arguments) { return session_->Call(name, arguments); }
    // The check is not fatal: on a reply without an id the test goes on with -1, and the failure
    // message shows the command and its reply.
    int Created(const std::string& name, const std::string& arguments) {
        const std::string reply = Call(name, arguments);
        const auto id = FirstId(reply);
        EXPECT_TRUE(id) << name << ": " << reply;
        return id.value_or(-1);
    }
    // Searches for the folder by name, so the tests need not know where under the home the world
    // keeps it. Returns an empty path when there is none yet.
    fs::path ImagesFolder() const {
        for (const auto& entry : fs::recursive_directory_iterator(home_)) {
            if (entry.is_directory() && entry.path().filename() == "Images") return entry.path();
        }
        return {};
    }

    // Declaration order matters: home_ is built from folder_, and destruction runs in reverse, so
    // the session ends before the folder object does.
    orv::testing::TempFolder folder_;
    fs::path home_ = folder_ / "home";
    std::optional<Session> session_;
};

// The three kinds that nest go through the same steps, driven by a table of their command and
// member names. Notes and magic systems then get checks of their own.
TEST_F(WorldItemCommandsTest, TreesOfEveryKindRefuseAMoveIntoTheirOwnSubtree) {
    struct Tree {
        const char* Create;
        const char* ParentMember;
        const char* Move;
        const char* Get;
        const char* Rename;
        const char* Delete;
        const char* NotFound;
    };
    const Tree trees[] = {
        {"createNote", "parentNoteId", "moveNote", "getNote", "updateNoteName", "deleteNote", "Note not found"},
        {"createLocation", "parentLocationId", "moveLocation", "getLocation", "updateLocationName", "deleteLocation",
         "Location not found"},
        {"createOrganization", "parentOrganizationId", "moveOrganization", "getOrganization", "updateOrganizationName",
         "deleteOrganization", "Organization not found"},
    };
    for (const auto& tree : trees) {
        SCOPED_TRACE(tree.Create);
        const std::string root = std::to_string(Created(tree.Create, R"({"request":{"name":"Root"}})"));
        const std::string child = std::to_string(Created(
            tree.Create, std::string("{\"request\":{\"name\":\"Child\",\"") + tree.ParentMember + "\":" + root + "}}"));
        // Putting the root under its own child would close a cycle. The refusal is an ordinary
        // reply with status 0 and success false, not a command error.
        EXPECT_EQ(
            Call(tree.Move, "{\"request\":{\"id\":" + root + ",\"newParentId\":" + child + ",\"newPosition\":1}}"),
            "0\t{\"success\":false,\"renormalizedPositions\":[]}");
        // The same command succeeds for the child with no newParentId, which shows that the
        // refusal above came from the chosen parent.
        EXPECT_EQ(Call(tree.Move, "{\"request\":{\"id\":" + child + ",\"newPosition\":5}}"),
                  "0\t{\"success\":true,\"renormalizedPositions\":[]}");
        EXPECT_EQ(Call(tree.Rename, "{\"id\":" + child + ",\"name\":\"Moved\"}"), kOk);
        EXPECT_NE(Call(tree.Get, "{\"id\":" + child + "}").find("\"name\":\"Moved\""), std::string::npos);
        EXPECT_EQ(Call(tree.Delete, "{\"id\":" + root + "}"), kOk);
        // Deleting the same id again still has status 0; only the message tells that nothing was
        // there.
        EXPECT_EQ(Call(tree.Delete, "{\"id\":" + root + "}"),
                  std::string("0\t{\"success\":false,\"message\":\"") + tree.NotFound + "\"}");
        // A name of nothing but spaces creates nothing, and the body is empty rather than a
        // message.
        EXPECT_EQ(Call(tree.Create, R"({"request":{"name":"  "}})"), "0\t");
    }
    const std::string note = std::to_string(Created("createNote", R"({"request":{"name":"Tides"}})"));
    // The cursor position is stored as given: 4 is kept although the content "{}" has only two
    // characters.
    EXPECT_EQ(Call("updateNoteContent", "{\"id\":" + note + ",\"content\":\"{}\",\"cursorPosition\":4}"), kOk);
    EXPECT_NE(Call("getNote", "{\"id\":" + note + "}").find("\"lastCursorPosition\":4"), std::string::npos);
    // Null is a value of its own here: it clears the content, and the note reads back with null
    // rather than an empty string.
    EXPECT_EQ(Call("updateNoteContent", "{\"id\":" + note + ",\"content\":null,\"cursorPosition\":0}"), kOk);
    EXPECT_NE(Call("getNote", "{\"id\":" + note + "}").find("\"content\":null"), std::string::npos);
    // The loop deleted the root note and renamed its child to "Moved", so no summary may still
    // contain "Root".
    EXPECT_EQ(Call("getNoteSummaries", "{}").find("Root"), std::string::npos);

    // Magic systems are created with a bare name, without the request wrapper the nested kinds
    // use.
    const std::string system = std::to_string(Created("createMagicSystem", R"({"name":"Tidecraft"})"));
    EXPECT_EQ(Call("updateMagicSystemName", "{\"id\":" + system + ",\"name\":\"Tidework\"}"), kOk);
    EXPECT_NE(Call("getMagicSystemSummaries", "{}").find("\"name\":\"Tidework\""), std::string::npos);
    EXPECT_EQ(Call("deleteMagicSystem", "{\"id\":" + system + "}"), kOk);
}

// Follows one character through reordering, storing, rereading and replacing a portrait, and
// deletion. The steps share the id and the portrait files, so their order counts.
TEST_F(WorldItemCommandsTest, ACharactersFormAndPortraitRoundTrip) {
    const std::string created = Call("createCharacter", R"({"name":"Mara"})");
    auto mara = orv::json::Deserialize<orv::wire::Character>(Body(created), orv::json::HostOptions());
    // Fatal because the code below reverses the form and writes to its last field, which needs the
    // fields to be there.
    ASSERT_EQ(mara.Fields->size(), 7u) << created;
    const std::string id = std::to_string(mara.Id);

    // Reversing the form reverses the positions and changes nothing else.
    std::reverse(mara.Fields->begin(), mara.Fields->end());
    // Sends the whole character, form included, with the same JSON options used for reading it,
    // and returns the raw reply so callers can check the status or parse the body.
    const auto update = [&](const orv::wire::Character& character) {
        return Call("updateCharacter",
                    "{\"character\":" + orv::json::Serialize(character, orv::json::HostOptions()) + "}");
    };
    const std::string reordered = update(mara);
    ASSERT_TRUE(reordered.starts_with("0\t{")) << reordered;
    auto read = orv::json::Deserialize<orv::wire::Character>(Body(Call("getCharacter", "{\"id\":" + id + "}")),
                                                             orv::json::HostOptions());
    // Comparing serialized forms covers each serialized member of the fields in order. The left
    // side comes from a fresh getCharacter call, so it shows what was stored, not just what the
    // update answered.
    EXPECT_EQ(orv::json::Serialize(read.Fields, orv::json::HostOptions()),
              orv::json::Serialize(mara.Fields, orv::json::HostOptions()));

    // The portrait, now last, as a PNG data URI.
    orv::imaging::Bitmap bitmap(4, 4);
    bitmap.Clear({200, 30, 30, 255});
    const auto png = orv::imaging::EncodePng(bitmap);
    const std::string uri = "data:image/png;base64," + orv::app::EncodeBase64(png);
    read.Fields->back()->Value = uri;
    const auto saved = orv::json::Deserialize<orv::wire::Character>(Body(update(read)), orv::json::HostOptions());
    // The update reply already carries the stored relative path in place of the data URI that was
    // sent.
    const std::string stored = *saved.Fields->back()->Value;
    EXPECT_TRUE(stored.starts_with("Images/Characters/" + id + "/")) << stored;
    // The same folder as in the stored path: ImagesFolder() stands for the leading "Images" part.
    const fs::path characters = ImagesFolder() / "Characters" / id;
    auto files = FilesUnder(characters);
    ASSERT_EQ(files.size(), 1u);
    // Decoding shows that the file is a real image, with the 4 pixel width of the bitmap above.
    EXPECT_EQ(orv::imaging::DecodeImageFile(files[0]).Width(), 4);

    // Reading one character turns the path back into a data URI. It must equal the one sent, so
    // the PNG bytes have to survive storage unchanged.
    const std::string reread = Call("getCharacter", "{\"id\":" + id + "}");
    EXPECT_EQ(
        orv::json::Deserialize<orv::wire::Character>(Body(reread), orv::json::HostOptions()).Fields->back()->Value,
        uri);
    // Summaries carry the path, not the image data.
    EXPECT_NE(Call("getCharacterSummaries", "{}").find(stored), std::string::npos);
    // Saving what was just read sends the same image again. The list of files must stay the same:
    // no second copy and no new name.
    ASSERT_TRUE(Call("updateCharacter", "{\"character\":" + Body(reread) + "}").starts_with("0\t{"));
    EXPECT_EQ(FilesUnder(characters), files);

    // Another colour gives other PNG bytes, so this save is a real change of portrait.
    bitmap.Clear({30, 30, 200, 255});
    auto again = orv::json::Deserialize<orv::wire::Character>(Body(reread), orv::json::HostOptions());
    again.Fields->back()->Value = "data:image/png;base64," + orv::app::EncodeBase64(orv::imaging::EncodePng(bitmap));
    update(again);
    const auto replaced = FilesUnder(characters);
    // The new image gets a new file name and the old file is gone, leaving one file in the folder.
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_NE(replaced[0], files[0]);

    // The two commands treat a blank name differently: the full update answers with an empty body,
    // the rename with a message.
    EXPECT_EQ(Call("updateCharacter", R"({"character":{"id":)" + id + R"(,"name":" "}})"), "0\t");
    EXPECT_EQ(Call("updateCharacterName", "{\"id\":" + id + ",\"name\":\"\"}"),
              "0\t{\"success\":false,\"message\":\"Name cannot be null or empty\"}");
    EXPECT_EQ(Call("deleteCharacter", "{\"id\":" + id + "}"), kOk);
    EXPECT_EQ(Call("getCharacter", "{\"id\":" + id + "}"), "0\t");
}

// The template part comes last, and its final magic system depends on the template saved before
// it.
TEST_F(WorldItemCommandsTest, GlossaryAndTemplates) {
    std::string brume;
    for (const char* word : {"aether", "Zephyr", "brume"}) {
        // Overwritten on each pass, so after the loop it holds the id of "brume", the last word
        // created.
        brume = std::to_string(Created("createGlossaryEntry", std::string("{\"word\":\"") + word + "\"}"));
    }
    const std::string summaries = Call("getGlossaryEntrySummaries", "{}");
    // The order ignores case: by byte value "Zephyr" would come first, as 'Z' is 0x5A and 'a' is
    // 0x61.
    EXPECT_LT(summaries.find("aether"), summaries.find("brume"));
    EXPECT_LT(summaries.find("brume"), summaries.find("Zephyr"));
    // "AETHER" collides with "aether", so uniqueness ignores case as well. Unlike the refusals
    // with success false, this one is a command error with status 1.
    EXPECT_TRUE(Call("createGlossaryEntry", R"({"word":"AETHER"})").starts_with("1\t")) << "duplicate words fail";
    EXPECT_EQ(Call("createGlossaryEntry", R"({"word":"  "})"), "0\t");
    EXPECT_EQ(Call("updateGlossaryEntry",
                   "{\"entry\":{\"id\":" + brume + ",\"word\":\"brume\",\"definition\":\"sea mist\"}}"),
              kOk);
    EXPECT_NE(Call("getGlossaryEntry", "{\"id\":" + brume + "}").find("sea mist"), std::string::npos);
    EXPECT_EQ(Call("updateGlossaryEntryWord", "{\"id\":" + brume + ",\"word\":\"\"}"),
              "0\t{\"success\":false,\"message\":\"Word cannot be null or empty\"}");
    EXPECT_EQ(Call("deleteGlossaryEntry", "{\"id\":" + brume + "}"), kOk);
    EXPECT_EQ(Call("deleteGlossaryEntry", "{\"id\":" + brume + "}"),
              "0\t{\"success\":false,\"message\":\"Glossary entry not found\"}");

    // The backslashes are literal in the raw string: the text is spliced into a JSON string below,
    // and parsing that request removes them. The stored template therefore has plain quotes.
    const std::string text = R"([{\"label\":\"Oath\",\"type\":1}])";
    EXPECT_EQ(Call("saveTemplate", "{\"request\":{\"type\":1,\"content\":\"" + text + "\"}}"), kOk);
    EXPECT_EQ(StoredTemplate(1), R"([{"label":"Oath","type":1}])");
    EXPECT_EQ(Call("saveTemplate", R"({"request":{"type":1,"content":"[{\"type\":1}]"}})"),
              "0\t{\"success\":false,\"message\":\"Every template field needs a label\"}");
    // The rejected save must leave the earlier template in place.
    EXPECT_EQ(StoredTemplate(1), R"([{"label":"Oath","type":1}])");
    // A magic system created after the save starts with the template's field, which shows that
    // type 1 is the template used for this kind.
    EXPECT_NE(Call("createMagicSystem", R"({"name":"Tidecraft"})").find("\"label\":\"Oath\""), std::string::npos);
    // An id with no template is not an error; the content is null.
    EXPECT_EQ(Call("getTemplate", R"({"templateId":9})"), "0\t{\"content\":null}");
}

}  // namespace
