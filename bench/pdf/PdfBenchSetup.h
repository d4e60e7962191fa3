// What every PDF benchmark needs before its first export: the built resource folder and the engine's font resolver.
#pragma once

#include <string>

#include "export/fonts/ResourceLocator.h"
#include "selfpublish/pdf/PdfFontResolver.h"

namespace orv::bench {

inline void InstallPdfResources() {
    static const bool installed = [] {
        orv::exporting::fonts::ResourceLocator::SetBaseDirectory(std::string(ORRINVALE_BINARY_DIR) + "/Resources");
        orv::selfpublish::pdf::InstallFontResolver(orv::selfpublish::pdf::BundledFontFile);
        return true;
    }();
    (void)installed;
}

}  // namespace orv::bench
