// The print-ready book as an EPUB 3 package: cover, title page, maps, front matter, chapters, back matter, glossary.
#pragma once

#include <cstdint>
#include <vector>

#include "export/request/IBookExporter.h"
#include "selfpublish/epub/EpubImages.h"
#include "selfpublish/epub/EpubPackage.h"

namespace orv::selfpublish::epub {

class SelfPublishExporterEpub : public exporting::IBookExporter {
public:
    std::vector<std::uint8_t> Export(const exporting::ExportRequest& request) override;

    // The package filled with every section and resource in reading order, before it is written.
    EpubPackage BuildPackage(const exporting::ExportRequest& request);

private:
    // Replaced at the start of every export.
    InlineImageTable inlineImages_;
};

}  // namespace orv::selfpublish::epub
