// What a chapter opener shows besides its title: whether it has a picture and a subtitle, and where the picture goes.
#pragma once

#include <cstdint>

#include "base/Utf8.h"
#include "export/request/ExportRequest.h"

namespace orv::exporting {

struct ChapterOpening {
    bool HasPicture = false;
    bool HasSubtitle = false;
    std::int32_t Placement = 0;  // the chapter's picture placement; 0 without a picture
};

inline ChapterOpening ReadChapterOpening(const ExportChapter& chapter) {
    ChapterOpening opening;
    opening.HasPicture = chapter.Image && !chapter.Image->empty();
    opening.HasSubtitle = chapter.Subtitle && !base::utf8::IsBlank(*chapter.Subtitle);
    opening.Placement = opening.HasPicture ? chapter.ImagePlacement : 0;
    return opening;
}

}  // namespace orv::exporting
