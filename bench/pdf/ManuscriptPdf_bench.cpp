// The manuscript PDF of the 100,000-word book from a prepared request. With ORV_PDF_BENCH_DOCX set, the manuscript
// DOCX of the same book is written there first, for LibreOffice to convert to PDF beside it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/export/ManuscriptBook.h"
#include "bench/pdf/PdfBenchSetup.h"
#include "export/manuscript/ManuscriptExporterDocX.h"
#include "selfpublish/manuscript/ManuscriptExporterPdf.h"

namespace {

using orv::bench::PreparedRequest;

void Prepare() {
    static const bool ready = [] {
        orv::bench::InstallPdfResources();
        if (const char* path = std::getenv("ORV_PDF_BENCH_DOCX")) {
            const auto docx = orv::exporting::manuscript::ManuscriptExporterDocX().Export(PreparedRequest());
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(docx.data()), static_cast<std::streamsize>(docx.size()));
        }
        return true;
    }();
    (void)ready;
}

void BM_ManuscriptPdf(benchmark::State& state) {
    Prepare();
    // US Letter with one-inch margins, the page the DOCX manuscript always has, so both give the same pages.
    orv::exporting::ExportRequest request = PreparedRequest();
    request.OutsideMargin = 1;
    orv::selfpublish::manuscript::ManuscriptExporterPdf exporter;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto pdf = exporter.Export(request);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    if (const char* path = std::getenv("ORV_PDF_BENCH_OUT")) {
        const auto pdf = exporter.Export(request);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(pdf.data()), static_cast<std::streamsize>(pdf.size()));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
    state.counters["peak_rss_kb"] = static_cast<double>(usage.ru_maxrss);
}
BENCHMARK(BM_ManuscriptPdf)->Unit(benchmark::kMillisecond);

}  // namespace
