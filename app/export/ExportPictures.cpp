// Chapter and inline pictures read once per distinct data URI, their failures placed in the book.
#include "app/export/ExportPictures.h"

#include <set>
#include <string_view>

#include "export/delta/Utf8Text.h"
#include "export/layout/PictureData.h"

namespace orv::app {
namespace {

namespace delta = exporting::delta;

// Reads each distinct picture of a request once, so a bad one stops the export with its place
// named. CheckExportPictures walks the chapters with their scenes and then the back matter, builds
// a label for each place and hands it to one PictureChecker, which remembers what it has read. The
// request must already hold its resolved InlineImages, and the scene names must have been
// collected in step with its chapters.
std::string Quoted(std::string_view text) {
    return "\u201C" + std::string(text) + "\u201D";
}

// The chapter's title when it has one, else its place among the exported entries.
std::string ChapterLabel(const exporting::ExportChapter& chapter, std::size_t index) {
    const std::string kind = chapter.IsActPage ? "part" : "chapter";
    if (chapter.Title && !delta::utf8::IsBlank(*chapter.Title)) return "the " + kind + " " + Quoted(*chapter.Title);
    // Parts count too: a chapter without a title that follows one part page is "chapter 2".
    return kind + " " + std::to_string(index + 1);
}

// The bounds checks let the name list be shorter than the scenes: the blank scene kept for an
// otherwise empty chapter has no name, so it becomes "scene 1".
std::string SceneLabel(const ExportSceneNames& names, std::size_t chapter, std::size_t scene) {
    if (chapter < names.size() && scene < names[chapter].size() && !delta::utf8::IsBlank(names[chapter][scene])) {
        return "scene " + Quoted(names[chapter][scene]);
    }
    return "scene " + std::to_string(scene + 1);
}

class PictureChecker {
public:
    explicit PictureChecker(const exporting::ExportRequest& request) : request_(request) {}

    void Check(const std::string& dataUri, const std::string& what) {
        // A picture used twice is read at its first place only, and a failure names that place.
        if (!read_.insert(dataUri).second) return;
        exporting::layout::CheckPictureReadable(dataUri, what);
    }

    // The inline pictures of one text; references the request could not resolve are the writers' to skip.
    void CheckText(const delta::QuillDelta& text, const std::string& where) {
        if (!text.Ops || !request_.InlineImages) return;
        for (const auto& op : *text.Ops) {
            if (!op.Insert || !op.Insert->Image) continue;
            const auto found = request_.InlineImages->find(*op.Insert->Image);
            if (found != request_.InlineImages->end()) Check(found->second, "inline picture in " + where);
        }
    }

private:
    // Held by reference, so the request must outlive the checker.
    const exporting::ExportRequest& request_;
    std::set<std::string, std::less<>> read_;
};

}  // namespace

void CheckExportPictures(const exporting::ExportRequest& request, const ExportSceneNames& sceneNames) {
    PictureChecker checker(request);
    for (std::size_t i = 0; i < request.Chapters.size(); ++i) {
        const auto& chapter = request.Chapters[i];
        if (chapter.Image && !chapter.Image->empty()) {
            checker.Check(*chapter.Image, "chapter picture of " + ChapterLabel(chapter, i));
        }
        for (std::size_t j = 0; j < chapter.Scenes.size(); ++j) {
            checker.CheckText(chapter.Scenes[j], ChapterLabel(chapter, i) + ", " + SceneLabel(sceneNames, i, j));
        }
    }
    if (request.BackMatter) {
        for (std::size_t k = 0; k < request.BackMatter->size(); ++k) {
            const auto& section = (*request.BackMatter)[k];
            // An untitled third section is called "back-matter section 3".
            const std::string where = section.Title && !delta::utf8::IsBlank(*section.Title)
                                          ? "the section " + Quoted(*section.Title)
                                          : "back-matter section " + std::to_string(k + 1);
            checker.CheckText(section.Content, where);
        }
    }
}

}  // namespace orv::app
