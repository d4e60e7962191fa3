// Every image command through the bridge: covers, the picker, image files read for the page, pasted inline images
// and scene-break ornaments, each with its main path and its refusal.
#include <filesystem>
#include <fstream>

#include "app/images/Base64.h"
#include "support/CommandTable.h"

namespace orv::testing {
namespace {

// Left open after the comma on purpose: it is matched with Has as the start of a reply, and the
// encoded picture that follows is not compared.
const std::string kPngUri = R"({"data":"data:image/png;base64,)";

class ImageCommands : public CommandTableTest {};

// Covers come first, then the pickers, inline images and ornaments. Each group stores something,
// reads it back and then tries a refusal. Most kept values are ids, but $ornament is a path, taken
// through the key "ornament:path", and $inline is text, which is why it stands in quotes in the
// arguments while $book does not.
TEST_F(ImageCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    const std::string png = kPngBase64;
    const auto bytes = app::DecodeBase64(png);
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // complete picture is on disk before any row reads it. The decoded bytes are written in binary
    // mode, since a changed byte would spoil the PNG.
    std::ofstream(Folder() / "dot.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(Folder() / "notes.txt") << "not a picture";
    // A picker row with a dialog path is followed by the same command without one, which must read
    // as cancelled, so a dialog answer serves one row only. The id "../$inline" names a picture
    // that does exist one step away from a valid id, yet it reads as null. The ornament list is
    // compared whole, first as empty and then with exactly the one import, so a stray file in that
    // list would fail the row.
    const CommandRow rows[] = {
        {"the book to hold the cover", "createBook", R"({"request":{"title":"Harbour"}})", Has({"Harbour"}), "book"},
        {"the cover is stored", "setBookCoverFromBase64", R"({"bookId":$book,"data":")" + png + R"(","ext":".png"})",
         Is(kOk)},
        {"a cover with no bytes is refused", "setBookCoverFromBase64", R"({"bookId":$book,"data":"","ext":".png"})",
         Is(R"({"success":false,"message":"No image data provided"})")},
        {"the cover reads back as a PNG data URI", "getBookCover", R"({"bookId":$book})", Has({kPngUri})},
        {"a book with no cover reads as null", "getBookCover", R"({"bookId":999})", Is(R"({"data":null})")},
        {"the cover is removed", "removeBookCover", R"({"bookId":$book})", Is(kOk)},
        {"the removed cover reads as null", "getBookCover", R"({"bookId":$book})", Is(R"({"data":null})")},
        {"removing a cover that is not there succeeds with nothing to delete", "removeBookCover", R"({"bookId":$book})",
         Is(kOk)},
        {"the picked picture is read", "selectImage", "{}", Has({kPngUri}), nullptr, "$folder/dot.png"},
        {"a cancelled picker reads nothing", "selectImage", "{}", Is(R"({"data":null})")},
        {"the picked picture's path is answered", "selectImageFile", "{}", Is(R"({"path":"$folder/dot.png"})"), nullptr,
         "$folder/dot.png"},
        {"a cancelled picker answers no path", "selectImageFile", "{}", Is(R"({"path":null})")},
        {"a picture file is read for the page", "readImage", R"({"path":"$folder/dot.png"})", Has({kPngUri})},
        {"a file that is not a picture is not read", "readImage", R"({"path":"$folder/notes.txt"})",
         Is(R"({"data":null})")},
        {"a pasted picture is saved under a new id", "saveInlineImage", R"({"data":")" + png + R"(","ext":".png"})",
         Has({R"({"success":true,"message":null,"id":")"}), "inline:id"},
        {"a pasted file of another kind is refused", "saveInlineImage", R"({"data":")" + png + R"(","ext":".exe"})",
         Is(R"({"success":false,"message":"Unsupported image format","id":null})")},
        {"the pasted picture reads back", "getInlineImage", R"({"id":"$inline"})", Has({kPngUri})},
        {"an id that climbs out of the folder reads nothing", "getInlineImage", R"({"id":"../$inline"})",
         Is(R"({"data":null})")},
        {"the built-in ornaments are listed", "getSceneBreakImages", "{}", Has({R"({"images":[)"})},
        {"no custom ornament yet", "getCustomSceneBreakImages", "{}", Is(R"({"images":[]})")},
        {"a cancelled ornament import answers no path", "importCustomSceneBreak", "{}", Is(R"({"path":null})")},
        {"the picked ornament is imported", "importCustomSceneBreak", "{}", Has({R"({"path":")", ".png\"}"}),
         "ornament:path", "$folder/dot.png"},
        {"the imported ornament is listed", "getCustomSceneBreakImages", "{}", Is(R"({"images":["$ornament"]})")},
        {"the imported ornament is deleted", "deleteCustomSceneBreak", R"({"path":"$ornament"})", Is(kOk)},
        {"a file outside the ornament folder is never deleted", "deleteCustomSceneBreak",
         R"({"path":"$folder/dot.png"})", Is(kNo)},
    };
    Run(rows);
    // The last row asked for this file to be deleted as if it were an ornament. The refusal must
    // also hold on disk, not just in the reply.
    EXPECT_TRUE(std::filesystem::exists(Folder() / "dot.png"));
}

}  // namespace
}  // namespace orv::testing
