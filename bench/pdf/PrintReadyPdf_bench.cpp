// The print-ready PDF of the 100,000-word book (6 x 9, drop caps, contents, hyphenation, running heads). For
// compare_print_ready.sh, ORV_PDF_BENCH_PRINT_DOCX and ORV_PDF_BENCH_HTML receive our print-ready DOCX and an HTML
// rendition of the same book before the timing starts, and ORV_PDF_BENCH_PRINT_OUT our PDF after it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "bench/pdf/PdfBenchSetup.h"
#include "bench/pdf/PrintBookHtml.h"
#include "bench/pdf/PrintReadyBook.h"
#include "selfpublish/docx/SelfPublishExporterDocX.h"
#include "selfpublish/printpdf/SelfPublishExporterPdf.h"

namespace {

using orv::bench::PrintReadyRequest;

template <typename Bytes>
void WriteTo(const char* path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The peers' inputs are written once, outside any timing, and only when asked, so a run that measures memory
// holds nothing but our own export.
void WritePeerInputs() {
    static const bool written = [] {
        if (const char* path = std::getenv("ORV_PDF_BENCH_PRINT_DOCX")) {
            WriteTo(path, orv::selfpublish::docx::SelfPublishExporterDocX().Export(PrintReadyRequest()));
        }
        if (const char* path = std::getenv("ORV_PDF_BENCH_HTML"))
            WriteTo(path, orv::bench::PrintBookHtml(PrintReadyRequest()));
        return true;
    }();
    (void)written;
}

// Times the export of the request; the last PDF made.
std::vector<std::uint8_t> ExportPrintReady(benchmark::State& state, const orv::exporting::ExportRequest& request) {
    orv::selfpublish::printpdf::SelfPublishExporterPdf exporter;
    std::vector<std::uint8_t> pdf;
    for (auto _ : state) {
        try {
            pdf = exporter.Export(request);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
        benchmark::DoNotOptimize(pdf.data());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["pdf_bytes"] = static_cast<double>(pdf.size());
    state.counters["peak_rss_kb"] = static_cast<double>(usage.ru_maxrss);
    return pdf;
}

void BM_PrintReadyPdf(benchmark::State& state) {
    orv::bench::InstallPdfResources();
    WritePeerInputs();
    const auto pdf = ExportPrintReady(state, PrintReadyRequest());
    if (const char* path = std::getenv("ORV_PDF_BENCH_PRINT_OUT"); path && !pdf.empty()) WriteTo(path, pdf);
}
BENCHMARK(BM_PrintReadyPdf)->Unit(benchmark::kMillisecond);

// With Greek, Hebrew, Arabic and emoji in every chapter: the fallback faces in the font set.
void BM_PrintReadyPdfManyScripts(benchmark::State& state) {
    orv::bench::InstallPdfResources();
    ExportPrintReady(state, orv::bench::PrintReadyScriptsRequest());
}
BENCHMARK(BM_PrintReadyPdfManyScripts)->Unit(benchmark::kMillisecond);

}  // namespace
