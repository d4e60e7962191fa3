// What every PDF engine test needs: the built font folder, the program's font resolver and the engine lock.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "export/fonts/ResourceLocator.h"
#include "selfpublish/pdf/PdfFontResolver.h"

namespace orv::testing {

class PdfEngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        exporting::fonts::ResourceLocator::SetBaseDirectory(std::string(ORRINVALE_BINARY_DIR) + "/Resources");
        selfpublish::pdf::InstallFontResolver(selfpublish::pdf::BundledFontFile);
    }
    void TearDown() override { exporting::fonts::ResourceLocator::SetBaseDirectory({}); }
};

}  // namespace orv::testing
