// Every chapter command through the bridge, with its header image: each with its main path and its refusal, with
// the page's arguments in its order.
#include "support/CommandTable.h"

namespace orv::testing {
namespace {

// Expected when a chapter is deleted a second time. A title change or a full update sent to id 999
// is answered with kNo instead, so the two refusals cannot be swapped in the table.
const std::string kNoChapter = R"({"success":false,"message":"Chapter not found"})";

class ChapterCommands : public CommandTableTest {};

// The rows form one story and depend on their order. A new book already holds a draft and that
// draft a chapter, so $book leads to $draft, and $draft to the chapter under test. The reply of
// createChapter holds two objects with an id, a chapter and a scene, so the key "chapter:chapter"
// names the object whose id becomes $chapter. The delete has to stay last, as the rows before it
// still use that id.
TEST_F(ChapterCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    // Held as a std::string so that the raw literals around it can be joined with +; two plain
    // character arrays cannot be added in C++.
    const std::string png = kPngBase64;
    // The last listing proves several earlier rows at once: it expects the title and subtitle of
    // the full update next to a null headerImagePath, which holds only because the image was
    // removed before. Removing the image a second time still succeeds, while a second delete of
    // the chapter is refused. A blank title gives a pair of nulls on creation but a message on a
    // rename.
    const CommandRow rows[] = {
        {"the book to hold the chapters", "createBook", R"({"request":{"title":"Harbour"}})", Has({"Harbour"}), "book"},
        {"the book's draft", "getDrafts", R"({"bookId":$book})", Has({"Draft 1"}), "draft"},
        {"the draft's first chapter is listed", "getChapters", R"({"draftId":$draft})", Has({R"("title":"Chapter 1")"}),
         "first"},
        {"an unknown draft has no chapters", "getChapters", R"({"draftId":999})", Is("[]")},
        {"a chapter is made with its first scene", "createChapter", R"({"draftId":$draft,"title":"Landfall","type":0})",
         Has({R"({"chapter":{"id":)", R"("title":"Landfall")", R"("scene":{"id":)"}), "chapter:chapter"},
        {"a blank chapter title makes nothing", "createChapter", R"({"draftId":$draft,"title":" ","type":0})",
         Is(R"({"chapter":null,"scene":null})")},
        {"a chapter title is changed", "updateChapterTitle", R"({"id":$chapter,"title":"Making Land"})", Is(kOk)},
        {"a blank chapter title is refused", "updateChapterTitle", R"({"id":$chapter,"title":" "})",
         Is(R"({"success":false,"message":"Title cannot be null or empty"})")},
        {"the title of an unknown chapter changes nothing", "updateChapterTitle", R"({"id":999,"title":"x"})", Is(kNo)},
        {"the full update stores the subtitle", "updateChapter",
         R"({"chapter":{"id":$chapter,"title":"Making Land","subtitle":"Morning","draftId":$draft,"type":0}})",
         Is(kOk)},
        {"the full update of an unknown chapter is refused", "updateChapter",
         R"({"chapter":{"id":999,"title":"x","draftId":$draft}})", Is(kNo)},
        {"the chapter's header image is stored", "setChapterImageFromBase64",
         R"({"id":$chapter,"data":")" + png + R"(","ext":".png"})", Is(kOk)},
        {"a header image with no bytes is refused", "setChapterImageFromBase64",
         R"({"id":$chapter,"data":"","ext":".png"})", Is(R"({"success":false,"message":"No image data provided"})")},
        {"the header image reads back as a PNG data URI", "getChapterImage", R"({"id":$chapter})",
         Has({R"({"data":"data:image/png;base64,)"})},
        {"an unknown chapter has no header image", "getChapterImage", R"({"id":999})", Is(R"({"data":null})")},
        {"the header image is removed", "removeChapterImage", R"({"id":$chapter})", Is(kOk)},
        {"the removed header image reads as null", "getChapterImage", R"({"id":$chapter})", Is(R"({"data":null})")},
        {"removing a header image that is not there succeeds with nothing to delete", "removeChapterImage",
         R"({"id":$chapter})", Is(kOk)},
        {"the new chapter moves before the first", "reorderChapter", R"({"id":$chapter,"position":0.5})", Is(kMoved)},
        {"an unknown chapter does not move", "reorderChapter", R"({"id":999,"position":0.5})", Is(kNotMoved)},
        {"the chapters show the new order and titles", "getChapters", R"({"draftId":$draft})",
         Has({R"("title":"Making Land","subtitle":"Morning","headerImagePath":null)", R"("title":"Chapter 1")"})},
        {"a chapter is deleted", "deleteChapter", R"({"id":$chapter})", Is(kOk)},
        {"a deleted chapter is not found again", "deleteChapter", R"({"id":$chapter})", Is(kNoChapter)},
    };
    Run(rows);
}

}  // namespace
}  // namespace orv::testing
