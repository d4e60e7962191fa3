// The print-ready PDF's order of sections, from the cover to the glossary, and its rendering.
#include "selfpublish/printpdf/SelfPublishExporterPdf.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "base/Errors.h"
#include "export/layout/PictureData.h"
#include "imaging/ImageCodec.h"
#include "selfpublish/pdf/PdfRenderer.h"
#include "selfpublish/printpdf/PrintPdfFrontMatter.h"
#include "selfpublish/printpdf/PrintPdfNavigation.h"
#include "selfpublish/printpdf/PrintPdfOpeners.h"
#include "selfpublish/printpdf/PrintPdfPages.h"
#include "selfpublish/printpdf/PrintPdfStory.h"

namespace orv::selfpublish::printpdf {
namespace {

using exporting::ExportRequest;

constexpr std::int32_t kSceneBreakPicture = 0;
constexpr const char* kUnreadableOrnament = "The scene break image could not be read.";

// The ornament is read and checked once, before anything is laid out, so that a bad file ends the export at once.
PictureBytes ReadSceneBreakImage(const ExportRequest& request) {
    if (request.SceneBreakType != kSceneBreakPicture || !request.SceneBreakValue || request.SceneBreakValue->empty()) {
        return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes = imaging::ReadFileBytes(*request.SceneBreakValue);
    } catch (const std::exception&) {
        throw base::NotFoundError(kUnreadableOrnament);
    }
    try {
        exporting::layout::PictureData::FromBytes(bytes);
    } catch (const std::invalid_argument& e) {
        throw base::ArgumentError(std::string(kUnreadableOrnament) + " " + e.what());
    }
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

void AddFrontMatter(PrintPdfBook& book) {
    const ExportRequest& request = book.Request;
    if (request.CoverImage && !request.CoverImage->empty()) AddCoverImage(book);
    if (request.TitlePage) {
        // The blank back of the cover puts the title page on a right-hand page.
        if (request.CoverImage && !request.CoverImage->empty()) AddBlankVersoSection(book);
        AddTitlePageSection(book);
    }
    if (request.Maps) {
        for (const exporting::MapExport& map : *request.Maps) AddMapSections(book, map);
    }
    if (request.Copyright) {
        AddFrontMatterSection(book, *request.Copyright, TextRenderMode::FinePrint, std::nullopt, false);
    }
    if (request.Dedication) {
        AddFrontMatterSection(book, *request.Dedication, TextRenderMode::Matter, std::nullopt, false);
    }
    if (request.IncludeTableOfContents) AddTableOfContents(book);
    if (request.Foreword) AddFrontMatterSection(book, *request.Foreword, TextRenderMode::Matter, "Foreword", true);
    // The introduction's roman numbers continue whatever came before it.
    if (request.Introduction) {
        AddFrontMatterSection(book, *request.Introduction, TextRenderMode::Matter, "Introduction", false);
    }
}

void AddChapters(PrintPdfBook& book) {
    const auto& chapters = book.Request.Chapters;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const exporting::ExportChapter& chapter = chapters[i];
        if (chapter.IsActPage) {
            RenderActPage(book, chapter, i, i == 0);
            continue;
        }
        pdf::Section& section = CreateStoryContentSection(book, i == 0, chapter.Title.value_or(""));
        AddChapterOpener(book, section, chapter, i);
        for (std::size_t j = 0; j < chapter.Scenes.size(); ++j) {
            AddDeltaToSection(book, section, chapter.Scenes[j], TextRenderMode::Story, j == 0);
            if (j + 1 < chapter.Scenes.size()) AddSceneBreak(book, section);
        }
    }
}

}  // namespace

std::vector<std::uint8_t> SelfPublishExporterPdf::Export(const ExportRequest& request) {
    // Everything of one export lives in the book: nothing carries over to the next one.
    PrintPdfBook book(request);
    book.SceneBreakImage = ReadSceneBreakImage(request);
    book.Document.Title = request.Title.value_or("");
    book.Document.Author = request.AuthorFirstName.value_or("") + " " + request.AuthorLastName.value_or("");
    book.Document.Normal.FontFamily = request.FontFamily;
    book.Document.Normal.FontSize = request.FontSize;

    AddFrontMatter(book);
    AddChapters(book);
    AddBackMatterSections(book);
    if (request.GlossaryEntries && !request.GlossaryEntries->empty()) AddGlossary(book);
    return pdf::PdfRenderer::Render(book.Document);
}

}  // namespace orv::selfpublish::printpdf
