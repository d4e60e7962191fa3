// Every draft command through the bridge: drafts, front matter, title page, book maps and the images of all three,
// each with its main path and its refusal, with the page's arguments in its order.
#include "support/CommandTable.h"

namespace orv::testing {
namespace {

// Declared in the unnamed namespace, so the rows in this file find this text before the kOk that
// the shared header gives to the other tables. A change to the success reply has to be made here
// as well.
const std::string kOk = R"({"success":true,"message":null})";
// Expected from the delete and from the image commands that store or remove for an unknown draft.
// Other commands refuse the same id differently: copying fails the call with its own text, hidden
// front matter answers a null message, and the front matter text, the placement and the file name
// are checked only for success being false.
const std::string kNoDraft = R"({"success":false,"message":"Draft not found"})";
// Used for the second delete of the same map. An update of an unknown map is also refused, but
// with a null message, so this text does not fit that row.
const std::string kNoMap = R"({"success":false,"message":"Map not found"})";

class DraftCommands : public CommandTableTest {};

// Three drafts have separate roles. $first came with the book and is the source of the copy,
// $draft takes the texts, images and maps, and $copy exists to be deleted, so the delete rows
// leave the other two alone. Reads for an unknown draft do not fail: lists come back empty, images
// as null data, and the front matter status still names type 1 with no content. Creating a map
// there, or copying from it, fails the whole call instead; FailsWith({}) asks for that failure
// without naming any text.
TEST_F(DraftCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    // A std::string, which lets the argument literals be joined around it. The same picture is
    // sent for the map once as .png and once as .exe, so the refusal of the second rests on the
    // extension and not on the bytes. The row after it shows that the refused call left the stored
    // image readable.
    const std::string png = kPngBase64;
    // The front matter text is JSON carried inside a JSON string, hence the doubled escapes: \\n
    // in the arguments becomes \n after the first parse and a line break only after the second.
    // The last listing of drafts collects earlier writes: the name from the rename, the hidden
    // list [1] and the placement 2. The default image is removed between storing the placement and
    // that listing, so the row also holds that removing the picture keeps its placement. Removing
    // a map image twice succeeds both times, but deleting a map twice does not.
    const CommandRow rows[] = {
        {"the book to hold the drafts", "createBook", R"({"request":{"title":"Harbour"}})", Has({"Harbour"}), "book"},
        {"the book's first draft is listed", "getDrafts", R"({"bookId":$book})", Has({R"("name":"Draft 1")"}), "first"},
        {"an unknown book has no drafts", "getDrafts", R"({"bookId":999})", Is("[]")},
        {"a second draft is made in the book", "createDraft", R"({"bookId":$book,"name":"Second pass"})",
         Has({R"("name":"Second pass")", R"("bookId":$book)"}), "draft"},
        {"a blank draft name makes no draft", "createDraft", R"({"bookId":$book,"name":" "})", Is("")},
        {"a copy of a draft takes the new name", "createDraftFromExisting", R"({"sourceId":$first,"name":"Copy"})",
         Has({R"("name":"Copy")", R"("bookId":$book)"}), "copy"},
        {"a copy of an unknown draft fails and stores nothing", "createDraftFromExisting",
         R"({"sourceId":999,"name":"Copy"})", Fails("Source draft not found")},
        {"a draft is renamed", "renameDraft", R"({"id":$draft,"name":"Third pass"})", Is(kOk)},
        {"a blank draft name is refused", "renameDraft", R"({"id":$draft,"name":""})",
         Is(R"({"success":false,"message":"Name cannot be null or empty"})")},
        {"a front matter text is stored", "updateDraftFrontMatter",
         R"({"id":$draft,"type":1,"content":"{\"ops\":[{\"insert\":\"For M.\\n\"}]}"})", Is(kOk)},
        {"front matter of an unknown draft is refused", "updateDraftFrontMatter",
         R"({"id":999,"type":1,"content":"x"})", Has({R"("success":false)"})},
        {"the status shows the stored front matter", "getFrontMatterStatus", R"({"id":$draft})",
         Has({R"({"type":1,"hasContent":true})"})},
        {"an unknown draft's status has no content", "getFrontMatterStatus", R"({"id":999})",
         Has({R"({"type":1,"hasContent":false})"})},
        {"hidden front matter is stored", "updateHiddenFrontMatter", R"({"request":{"draftId":$draft,"hidden":[1]}})",
         Is(kOk)},
        {"hidden front matter of an unknown draft is refused", "updateHiddenFrontMatter",
         R"({"request":{"draftId":999,"hidden":[1]}})", Is(R"({"success":false,"message":null})")},
        {"the draft's title page is read", "getTitlePage", R"({"draftId":$draft})", Has({R"("draftId":$draft)"}),
         "page"},
        {"an unknown draft has no title page", "getTitlePage", R"({"draftId":999})", Is("")},
        {"the title page is updated", "updateTitlePage",
         R"({"page":{"id":$page,"draftId":$draft,"title":"Harbour","author":"A. Writer"}})", Is(kOk)},
        {"an unknown title page is refused", "updateTitlePage", R"({"page":{"id":999,"draftId":999}})",
         Has({R"("success":false)"})},
        {"the title page image is stored", "setTitlePageImageFromBase64",
         R"({"draftId":$draft,"data":")" + png + R"(","ext":".png"})", Is(kOk)},
        {"the title page image of an unknown draft is refused", "setTitlePageImageFromBase64",
         R"({"draftId":999,"data":")" + png + R"(","ext":".png"})", Is(kNoDraft)},
        {"the title page image reads back as a PNG data URI", "getTitlePageImage", R"({"draftId":$draft})",
         Has({R"({"data":"data:image/png;base64,)"})},
        {"an unknown draft has no title page image", "getTitlePageImage", R"({"draftId":999})", Is(R"({"data":null})")},
        {"the title page image is removed", "removeTitlePageImage", R"({"draftId":$draft})", Is(kOk)},
        {"the removal of an unknown draft's title page image is refused", "removeTitlePageImage", R"({"draftId":999})",
         Is(kNoDraft)},
        {"a book map is made in the draft", "createMap", R"({"draftId":$draft})", Has({R"("draftId":$draft)"}), "map"},
        {"a book map in an unknown draft fails", "createMap", R"({"draftId":999})", FailsWith({})},
        {"the draft's maps are listed", "getMaps", R"({"draftId":$draft})", Has({R"({"id":$map,)"})},
        {"an unknown draft has no maps", "getMaps", R"({"draftId":999})", Is("[]")},
        {"the book map is updated", "updateMap", R"({"map":{"id":$map,"draftId":$draft,"caption":"The coast"}})",
         Is(kOk)},
        {"an unknown book map is refused", "updateMap", R"({"map":{"id":999,"draftId":$draft}})",
         Is(R"({"success":false,"message":null})")},
        {"the map image is stored", "setMapImageFromBase64", R"({"mapId":$map,"data":")" + png + R"(","ext":".png"})",
         Is(kOk)},
        {"a map image of another kind is refused", "setMapImageFromBase64",
         R"({"mapId":$map,"data":")" + png + R"(","ext":".exe"})",
         Is(R"({"success":false,"message":"Unsupported image format"})")},
        {"the map image reads back as a PNG data URI", "getMapImage", R"({"mapId":$map})",
         Has({R"({"data":"data:image/png;base64,)"})},
        {"an unknown map has no image", "getMapImage", R"({"mapId":999})", Is(R"({"data":null})")},
        {"the map image is removed", "removeMapImage", R"({"mapId":$map})", Is(kOk)},
        {"the removed map image reads as null", "getMapImage", R"({"mapId":$map})", Is(R"({"data":null})")},
        {"removing a map image that is not there succeeds with nothing to delete", "removeMapImage",
         R"({"mapId":$map})", Is(kOk)},
        {"the book map is deleted", "deleteMap", R"({"mapId":$map})", Is(kOk)},
        {"a deleted book map is not found again", "deleteMap", R"({"mapId":$map})", Is(kNoMap)},
        {"the default chapter image is stored", "setDraftDefaultChapterImageFromBase64",
         R"({"draftId":$draft,"data":")" + png + R"(","ext":".png"})", Is(kOk)},
        {"the default chapter image of an unknown draft is refused", "setDraftDefaultChapterImageFromBase64",
         R"({"draftId":999,"data":")" + png + R"(","ext":".png"})", Is(kNoDraft)},
        {"the default chapter image reads back as a PNG data URI", "getDraftDefaultChapterImage",
         R"({"draftId":$draft})", Has({R"({"data":"data:image/png;base64,)"})},
        {"an unknown draft has no default chapter image", "getDraftDefaultChapterImage", R"({"draftId":999})",
         Is(R"({"data":null})")},
        {"the default chapter image's placement is stored", "updateDraftDefaultChapterImagePlacement",
         R"({"draftId":$draft,"placement":2})", Is(kOk)},
        {"the placement of an unknown draft is refused", "updateDraftDefaultChapterImagePlacement",
         R"({"draftId":999,"placement":2})", Has({R"("success":false)"})},
        {"the default chapter image is removed", "removeDraftDefaultChapterImage", R"({"draftId":$draft})", Is(kOk)},
        {"the removal of an unknown draft's default chapter image is refused", "removeDraftDefaultChapterImage",
         R"({"draftId":999})", Is(kNoDraft)},
        {"the default chapter image's file name is stored", "updateDraftDefaultChapterImagePath",
         R"({"draftId":$draft,"fileName":null})", Is(kOk)},
        {"the file name of an unknown draft is refused", "updateDraftDefaultChapterImagePath",
         R"({"draftId":999,"fileName":null})", Has({R"("success":false)"})},
        {"the draft shows its name and placement", "getDrafts", R"({"bookId":$book})",
         Has({R"("name":"Third pass")", R"("defaultChapterImagePlacement":2)", R"("hiddenFrontMatter":[1])"})},
        {"a draft is deleted", "deleteDraft", R"({"id":$copy})", Is(kOk)},
        {"a deleted draft is not found again", "deleteDraft", R"({"id":$copy})", Is(kNoDraft)},
    };
    Run(rows);
}

}  // namespace
}  // namespace orv::testing
