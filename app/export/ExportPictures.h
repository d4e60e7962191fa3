// The pictures of a print-ready request checked before any writer runs, each failure naming where the picture sits.
#pragma once

#include <string>
#include <vector>

#include "export/request/ExportRequest.h"

namespace orv::app {

// The stored names of the exported scenes, parallel to the request's chapters and their scenes.
using ExportSceneNames = std::vector<std::vector<std::string>>;

// Reads each distinct chapter picture and inline picture once. A writer deep in its layout knows only what kind of
// picture failed; this names the chapter and scene, or the back-matter section, so the author can find it:
// "The inline picture in the chapter “Storm”, scene “Later” could not be read: …". Throws std::invalid_argument.
void CheckExportPictures(const exporting::ExportRequest& request, const ExportSceneNames& sceneNames);

}  // namespace orv::app
