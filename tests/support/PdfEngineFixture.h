// What every PDF engine test needs: the built font folder, the program's font resolver and the engine lock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "export/fonts/ResourceLocator.h"
#include "selfpublish/pdf/PdfFontResolver.h"
#include "selfpublish/pdf/PdfLayout.h"
#include "selfpublish/pdf/PdfLibraryLock.h"

namespace orv::testing {

class PdfEngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        exporting::fonts::ResourceLocator::SetBaseDirectory(std::string(ORRINVALE_BINARY_DIR) + "/Resources");
        selfpublish::pdf::InstallFontResolver(selfpublish::pdf::BundledFontFile);
    }
    void TearDown() override { exporting::fonts::ResourceLocator::SetBaseDirectory({}); }

    // The layout of a document, under the engine lock as the renderer takes it.
    static selfpublish::pdf::LaidOutDocument LayOut(const selfpublish::pdf::Document& document) {
        std::lock_guard guard(selfpublish::pdf::PdfLibraryLock());
        return selfpublish::pdf::LayOutDocument(document);
    }

    // Points the resources at `folder`, whose font folder holds the regular Liberation Serif face and nothing else,
    // so that any other face is missing.
    static void UseOnlyRegularSerif(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder / "Fonts");
        const auto built = std::filesystem::path(ORRINVALE_BINARY_DIR) / "Resources" / "Fonts";
        std::filesystem::copy_file(built / "LiberationSerif-Regular.ttf",
                                   folder / "Fonts" / "LiberationSerif-Regular.ttf");
        exporting::fonts::ResourceLocator::SetBaseDirectory(folder);
    }
};

}  // namespace orv::testing
