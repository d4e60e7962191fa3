// How the PDF engine finds the file of a face: one resolver for the process, installed at start-up.
#pragma once

#include <filesystem>
#include <functional>

#include "selfpublish/pdf/PdfFontFace.h"

namespace orv::selfpublish::pdf {

using FontFileResolver = std::function<std::filesystem::path(const FontFace&)>;

// Installed once before the first PDF is written; a later call replaces it.
void InstallFontResolver(FontFileResolver resolver);

// The installed resolver's answer; throws std::logic_error when none is installed, so that a face can never come
// from anywhere but a resolver the program chose.
std::filesystem::path ResolveFontFile(const FontFace& face);

// The program's resolver: the export catalogue's face name (or a fallback family's) in the resource folder's
// "Fonts" folder.
std::filesystem::path BundledFontFile(const FontFace& face);

}  // namespace orv::selfpublish::pdf
