// The services of the kinds with forms on a real world: forms from the templates, and image fields carried between
// data URIs and files of the item's own folder, where no value the page sends reaches any other file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "WorldItemsTestWorld.h"
#include "app/images/Base64.h"
#include "app/images/ImageDataCheck.h"
#include "app/worlditems/CharacterService.h"
#include "app/worlditems/ImageFieldProcessor.h"
#include "app/worlditems/LocationService.h"
#include "app/worlditems/MagicSystemService.h"
#include "app/worlditems/OrganizationService.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageCodec.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;
using orv::testing::WorldItemsTestWorld;

// Drives the form services against a real world folder and database. The picture tests share one
// path: a field of a created item is given a data URI, Update turns it into a file in the item's
// folder and stores its relative path, and Get turns that path back into a data URI. Each test
// then compares the files on disk with the value in the field table, because a save has to keep
// the two in step even when it fails. Values and links that lead out of the item's folder are
// planted directly in the database or on disk. The last tests cover file naming and the kinds that
// form trees.
std::vector<std::uint8_t> Png(imaging::Color color) {
    imaging::Bitmap bitmap(3, 2);
    bitmap.Clear(color);
    return imaging::EncodePng(bitmap);
}

// The MIME type is taken as given and not checked against the bytes, which lets a test label PNG
// data as something else.
std::string DataUri(const std::vector<std::uint8_t>& bytes, const std::string& mime = "image/png") {
    return "data:" + mime + ";base64," + EncodeBase64(bytes);
}

// A file that cannot be opened reads as empty, so comparing with a real picture's bytes also shows
// that the file exists.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// A folder that does not exist counts as empty, since the error code keeps the iterator from
// throwing. Sorting makes the result comparable, because a directory is listed in no fixed order.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Also for a temporary record, read within the same full expression.
template <class Character>
auto& Portrait(Character&& character) {
    // Found by its well-known key, so it still works after the form was reordered or a field with
    // a similar label was added. The reference points into the given character and is valid only
    // as long as that lives.
    for (auto& field : *character.Fields) {
        if (field->WellKnownKey == "character.portrait") return *field;
    }
    throw std::logic_error("no portrait field");
}

class CharacterServiceTest : public ::testing::Test {
protected:
    // The service answers a blank name with an empty optional, so this helper is only for names
    // that are accepted.
    wire::Character Create(const std::string& name) { return *characters_.Create(name); }
    fs::path Folder(std::int32_t id) const { return world_.folder / "Images" / "Characters" / std::to_string(id); }

    // Declared before the service, which is built from it.
    WorldItemsTestWorld world_;
    CharacterService characters_ = world_.Make<CharacterService>();
};

TEST_F(CharacterServiceTest, ANewCharacterGetsTheTemplateFormAndAReversedSaveOnlyReordersIt) {
    EXPECT_FALSE(characters_.Create("   "));
    auto mara = Create("Mara");
    ASSERT_EQ(mara.Fields->size(), 7u);
    EXPECT_TRUE(std::all_of(mara.Fields->begin(), mara.Fields->end(), [](const auto& f) { return f->Id.has_value(); }));
    EXPECT_FALSE(Portrait(mara).Value);
    // Positions are stored as real numbers and start at 1, hence the "1.0".
    EXPECT_EQ(world_.Scalar("SELECT GROUP_CONCAT(position, ',') FROM (SELECT position FROM field ORDER BY position)"),
              "1.0,2.0,3.0,4.0,5.0,6.0,7.0");

    // A fingerprint of the form without its positions. The nullable columns need IFNULL: in
    // SQLite, joining text with NULL gives NULL, and GROUP_CONCAT would then leave the whole row
    // out.
    const std::string before = world_.Scalar(
        "SELECT GROUP_CONCAT(id || label || type_id || IFNULL(choices, '') || IFNULL(well_known_key, ''), '|') "
        "FROM (SELECT * FROM field ORDER BY id)");
    std::reverse(mara.Fields->begin(), mara.Fields->end());
    ASSERT_TRUE(characters_.Update(mara));
    // The order of the list decides the positions: with seven fields reversed, the portrait goes
    // from 1 to 7 and the last field comes first. The ids in the fingerprint show that rows were
    // moved and not deleted and created anew.
    EXPECT_EQ(world_.Scalar("SELECT well_known_key FROM field WHERE position = 1"), "character.motivations");
    EXPECT_EQ(world_.Scalar("SELECT well_known_key FROM field WHERE position = 7"), "character.portrait");
    EXPECT_EQ(world_.Scalar("SELECT GROUP_CONCAT(id || label || type_id || IFNULL(choices, '') || "
                            "IFNULL(well_known_key, ''), '|') FROM (SELECT * FROM field ORDER BY id)"),
              before);
}

TEST_F(CharacterServiceTest, APortraitIsStoredOnceAsAFileOfTheCharactersFolderAndReplacedAfterTheSave) {
    auto mara = Create("Mara");
    const auto red = Png({255, 0, 0, 255});
    Portrait(mara).Value = DataUri(red);
    const auto saved = characters_.Update(mara);
    ASSERT_TRUE(saved);
    // The reply to a save carries the stored path, whereas Get below returns the picture's
    // content.
    const std::string stored = *Portrait(*saved).Value;
    const std::string prefix = "Images/Characters/" + std::to_string(mara.Id) + "/";
    ASSERT_TRUE(stored.starts_with(prefix)) << stored;
    // The file name is a GUID of 36 characters followed by the four of ".png".
    EXPECT_EQ(stored.size(), prefix.size() + 36 + 4);
    EXPECT_TRUE(stored.ends_with(".png"));
    EXPECT_EQ(ReadBytes(world_.folder / stored), red);

    // Read back as a data URI; sending it again writes nothing.
    auto read = *characters_.Get(mara.Id);
    EXPECT_EQ(Portrait(read).Value, DataUri(red));
    // The page sends back every field it was given, so an untouched portrait arrives as a full
    // data URI. It has to be recognised as the stored picture, or each save would write another
    // copy and change the path.
    ASSERT_TRUE(characters_.Update(read));
    EXPECT_EQ(FilesIn(Folder(mara.Id)).size(), 1u);
    EXPECT_EQ(world_.Scalar("SELECT value FROM field WHERE well_known_key = 'character.portrait'"), stored);

    // Another picture replaces the file; clearing the field deletes it.
    const auto blue = Png({0, 0, 255, 255});
    // The bytes are still PNG, so the ".jpg" below shows that the extension follows the declared
    // type.
    Portrait(read).Value = DataUri(blue, "image/jpg");
    const auto replaced = *characters_.Update(read);
    const auto files = FilesIn(Folder(mara.Id));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".jpg");
    EXPECT_FALSE(fs::exists(world_.folder / stored));
    auto cleared = replaced;
    // An empty string clears the picture just as a missing value does.
    Portrait(cleared).Value = "";
    characters_.Update(cleared);
    EXPECT_TRUE(FilesIn(Folder(mara.Id)).empty());
}

TEST_F(CharacterServiceTest, NoStoredValueReachesAFileOutsideTheItemsOwnFolder) {
    auto mara = Create("Mara");
    auto ona = Create("Ona");
    Portrait(ona).Value = DataUri(Png({0, 255, 0, 255}));
    // A real picture of the same world, but of another item: being inside the world is not enough
    // for Mara's form to touch it.
    const std::string onasPicture = *Portrait(*characters_.Update(ona)).Value;
    fs::create_directories(Folder(mara.Id));
    std::ofstream(world_.folder / "outside.png") << "not mine";
    // This link lies in Mara's own folder and passes a comparison of path text. Only resolving it
    // shows that it leads out.
    fs::create_symlink(world_.folder / "outside.png", Folder(mara.Id) / "link.png");

    const std::string hostile[] = {
        "../Tales/Tales.orrinvale",
        "Tales.orrinvale",
        onasPicture,
        "Images/Characters/" + std::to_string(mara.Id) + "/../" + std::to_string(ona.Id) + "/" +
            fs::path(onasPicture).filename().string(),
        "Images/Characters/" + std::to_string(mara.Id) + "/link.png",
        (world_.folder / "outside.png").string(),
    };
    // The row is addressed by the field's id, which stays the same through all the rounds below.
    const std::string portraitId = std::to_string(*Portrait(mara).Id);
    const auto plant = [&](const std::string& value) {
        // What an older release or a hostile page may have left in the database.
        world_.Execute("UPDATE field SET type_id = 6, value = '" + value + "' WHERE id = " + portraitId);
        return *characters_.Get(mara.Id);
    };
    for (const auto& value : hostile) {
        SCOPED_TRACE(value);
        // A save lets go of an old picture in three ways: another picture, no picture, or a field
        // that is no longer an image. Each could delete the file the old value names, and each
        // overwrites that value, so it is planted anew before every step.
        auto replaced = plant(value);
        Portrait(replaced).Value = DataUri(Png({9, 9, 9, 255}));
        ASSERT_TRUE(characters_.Update(replaced));
        auto cleared = plant(value);
        Portrait(cleared).Value = std::nullopt;
        ASSERT_TRUE(characters_.Update(cleared));
        auto retyped = plant(value);
        Portrait(retyped).Type = static_cast<std::int32_t>(wire::FieldType::TextInput);
        ASSERT_TRUE(characters_.Update(retyped));

        EXPECT_TRUE(fs::exists(world_.folder / "Tales.orrinvale"));
        EXPECT_TRUE(fs::exists(world_.folder / onasPicture));
        // exists follows links, so the link itself is checked separately on the next line.
        EXPECT_TRUE(fs::exists(world_.folder / "outside.png"));
        EXPECT_TRUE(fs::is_symlink(Folder(mara.Id) / "link.png"));
    }
}

TEST_F(CharacterServiceTest, AnItemFolderLinkedOutsideTheWorldIsNeitherWrittenNorCleared) {
    auto mara = Create("Mara");
    const fs::path outside = world_.temp.Path() / "Elsewhere";
    const fs::path kinds = world_.folder / "Images" / "Characters";
    struct Case {
        const char* name;
        fs::path link;  // the folder made a link to `outside`
    };
    const Case cases[] = {
        {"the item's own folder", kinds / std::to_string(mara.Id)},
        {"the kind's folder", kinds},
    };
    for (const auto& [name, link] : cases) {
        SCOPED_TRACE(name);
        // remove_all deletes a link without entering its target, so the outside folder left by the
        // previous case needs its own removal.
        fs::remove_all(kinds);
        fs::remove_all(outside);
        fs::create_directories(link.parent_path());
        // Where the item's files end up depends on which level is the link. For an item with id 1,
        // linking its own folder leads to Elsewhere/kept.png, and linking the kind's folder leads
        // to Elsewhere/1/kept.png.
        const fs::path outsideItem = link == kinds ? outside / std::to_string(mara.Id) : outside;
        fs::create_directories(outsideItem);
        std::ofstream(outsideItem / "kept.png") << "not the world's";
        fs::create_directory_symlink(outside, link);
        // The stored path has exactly the form of a legitimate one, so nothing but the link on
        // disk can give it away.
        const std::string value = "Images/Characters/" + std::to_string(mara.Id) + "/kept.png";
        world_.Execute("UPDATE field SET value = '" + value + "' WHERE id = " + std::to_string(*Portrait(mara).Id));

        auto cleared = *characters_.Get(mara.Id);
        EXPECT_EQ(Portrait(cleared).Value, value) << "a file outside the world is never read";
        Portrait(cleared).Value = std::nullopt;
        // Clearing succeeds because the field may forget the path. What must not happen is the
        // deletion of the file behind it.
        ASSERT_TRUE(characters_.Update(cleared));
        EXPECT_TRUE(fs::exists(outsideItem / "kept.png"));

        auto replaced = *characters_.Get(mara.Id);
        Portrait(replaced).Value = DataUri(Png({1, 2, 3, 255}));
        // A new picture has nowhere to go inside the world, so the save fails as a whole instead
        // of writing through the link.
        EXPECT_ANY_THROW(characters_.Update(replaced));
        EXPECT_EQ(FilesIn(outsideItem), std::vector<fs::path>{outsideItem / "kept.png"});
        // The value stays cleared from the step before, so the failed save left no path in the
        // database.
        EXPECT_EQ(world_.Scalar("SELECT value FROM field WHERE id = " + std::to_string(*Portrait(mara).Id)), "NULL");
    }
}

TEST_F(CharacterServiceTest, AFailedSaveRemovesTheFilesItWroteAndKeepsTheStoredPicture) {
    auto mara = Create("Mara");
    Portrait(mara).Value = DataUri(Png({255, 0, 0, 255}));
    const auto saved = *characters_.Update(mara);
    const std::string stored = *Portrait(saved).Value;

    auto form = saved;
    // A good picture precedes the field whose base64 cannot be decoded. If its file was already
    // written when the save fails, it has to be removed again.
    Portrait(form).Value = DataUri(Png({0, 0, 255, 255}));
    wire::FormField broken;
    broken.Label = "Sketch";
    broken.Type = static_cast<std::int32_t>(wire::FieldType::Image);
    broken.Value = "data:image/png;base64,@@not base64@@";
    form.Fields->push_back(broken);
    EXPECT_ANY_THROW(characters_.Update(form));

    auto clash = saved;
    Portrait(clash).Value = DataUri(Png({0, 0, 255, 255}));
    wire::FormField twin;
    // Labels are compared without regard to case, so this field clashes with the portrait's label.
    // The picture sent along is valid, and the save fails on the form alone.
    twin.Label = "PORTRAIT";
    clash.Fields->push_back(twin);
    EXPECT_ANY_THROW(characters_.Update(clash));

    // Bytes that are no picture would fail every later export of the world: refused before anything is written.
    auto letter = saved;
    const std::string text = "Dear Mara, this is no picture.";
    // Valid base64 under an image type: only decoding the picture can tell that it is none.
    Portrait(letter).Value = DataUri({text.begin(), text.end()});
    try {
        characters_.Update(letter);
        ADD_FAILURE() << "stored";
    } catch (const std::invalid_argument& e) {
        // The exact message is compared so that a failure for some other reason does not pass for
        // this refusal.
        EXPECT_EQ(std::string(e.what()), kUnreadableImageDataMessage);
    }

    // Checked once after all three failed saves: a file left by any of them would show up as a
    // second entry.
    const auto files = FilesIn(Folder(mara.Id));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], world_.folder / stored);
    EXPECT_EQ(world_.Scalar("SELECT value FROM field WHERE well_known_key = 'character.portrait'"), stored);
    EXPECT_EQ(world_.Scalar("SELECT COUNT(*) FROM field"), "7");
}

TEST_F(CharacterServiceTest, AnUpdateWithoutAFormKeepsFormAndFiles) {
    auto mara = Create("Mara");
    Portrait(mara).Value = DataUri(Png({255, 0, 0, 255}));
    const auto stored = *Portrait(*characters_.Update(mara)).Value;
    auto renamed = mara;
    renamed.Name = "Mara Vell";
    // No form at all differs from an empty list: it means that the sender leaves the form alone,
    // so neither fields nor files may be removed.
    renamed.Fields = std::nullopt;
    const auto reply = characters_.Update(renamed);
    ASSERT_TRUE(reply);
    // A page that refreshes its form from the reply must get the kept form back, as saved, not none.
    ASSERT_TRUE(reply->Fields);
    EXPECT_EQ(reply->Fields->size(), 7u);
    EXPECT_EQ(Portrait(*reply).Value, stored);
    EXPECT_EQ(world_.Scalar("SELECT COUNT(*) FROM field"), "7");
    EXPECT_TRUE(fs::exists(world_.folder / stored));
    EXPECT_EQ(world_.Scalar("SELECT name FROM world_item WHERE id = " + std::to_string(mara.Id)), "Mara Vell");
}

// Unknown types fall back to ".png". The match is exact, so "IMAGE/JPEG" in capitals counts as
// unknown too.
TEST(ImageFieldProcessor, ExtensionsFollowTheMimeTypeExactly) {
    const std::pair<const char*, const char*> cases[] = {
        {"image/jpeg", ".jpg"}, {"image/jpg", ".jpg"}, {"image/webp", ".webp"},
        {"image/bmp", ".bmp"},  {"image/gif", ".png"}, {"IMAGE/JPEG", ".png"},
        {"", ".png"},
    };
    for (const auto& [mime, extension] : cases) EXPECT_EQ(ImageFieldProcessor::ExtensionForMimeType(mime), extension);
    const auto guid = ImageFieldProcessor::NewGuid();
    // A GUID is written as 32 digits and four dashes, the first of them after eight digits.
    EXPECT_EQ(guid.size(), 36u);
    EXPECT_EQ(guid[8], '-');
    EXPECT_NE(guid, ImageFieldProcessor::NewGuid());
}

TEST(FormItemServices, TreeKindsGoToTheEndOfTheirSiblingsAndMessagesNameTheKind) {
    WorldItemsTestWorld world;
    auto locations = world.Make<LocationService>();
    auto organizations = world.Make<OrganizationService>();
    auto systems = world.Make<MagicSystemService>();
    const auto coast = *locations.Create("Coast");
    const auto harbour = *locations.Create("Harbour", coast.Id);
    const auto pier = *locations.Create("Pier", coast.Id);
    // Positions count among siblings: Coast is first at the top level, Harbour first below Coast
    // and Pier second there.
    EXPECT_EQ(coast.Position, 1.0);
    EXPECT_EQ(harbour.Position, 1.0);
    EXPECT_EQ(pier.Position, 2.0);
    EXPECT_EQ(harbour.Fields->size(), 5u);
    // Pier lies below Coast, so this move would make a cycle that is cut off from the top of the
    // tree.
    EXPECT_FALSE(locations.Move(coast.Id, pier.Id, 1).Success);
    EXPECT_EQ(organizations.Create("Guild")->Fields->size(), 8u);
    EXPECT_EQ(systems.Create("Tidecraft")->Fields->size(), 6u);

    EXPECT_EQ(locations.Delete(coast.Id).Success, true);
    // Deleting the parent takes Harbour and Pier with it.
    EXPECT_EQ(world.Scalar("SELECT COUNT(*) FROM location"), "0");
    EXPECT_EQ(locations.Delete(coast.Id).Message, "Location not found");
    EXPECT_EQ(organizations.Delete(coast.Id).Message, "Organization not found");
    EXPECT_EQ(systems.Delete(coast.Id).Message, "Magic system not found");
    // The blank name is reported although the id does not exist, so the name is checked before the
    // item is looked up.
    EXPECT_EQ(systems.UpdateName(coast.Id, " ").Message, "Name cannot be null or empty");
    const auto missing = systems.UpdateName(coast.Id, "Tide");
    EXPECT_FALSE(missing.Success);
    // Unlike Delete, a rename of a missing item fails without a message.
    EXPECT_FALSE(missing.Message);
}

}  // namespace
}  // namespace orv::app
