// The manuscript DOCX and the self-published EPUB of a 100,000-word book (40 chapters of 3 scenes of Brown-corpus
// fiction) from a prepared request, and the import's parse of that DOCX. With ORV_EXPORT_BENCH_MARKDOWN set, the same text is also written
// there as Markdown for pandoc; ORV_PARSE_BENCH_WRITE keeps the parsed DOCX for pandoc, and ORV_PARSE_BENCH_DOCX
// parses a DOCX file instead of exporting one first (so the process holds nothing else when its memory is taken).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench/export/ManuscriptBook.h"
#include "export/manuscript/ManuscriptDocxParser.h"
#include "export/manuscript/ManuscriptExporterDocX.h"
#include "selfpublish/epub/SelfPublishExporterEpub.h"
#include "tools/nolt-quality/BrownCorpus.h"

namespace {

using namespace orv::exporting;
using orv::bench::PreparedRequest;

void BM_ManuscriptDocx(benchmark::State& state) {
    const ExportRequest& request = PreparedRequest();
    manuscript::ManuscriptExporterDocX exporter;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto docx = exporter.Export(request);
        bytes = docx.size();
        benchmark::DoNotOptimize(docx.data());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["docx_bytes"] = static_cast<double>(bytes);
    state.counters["peak_rss_kb"] = static_cast<double>(usage.ru_maxrss);
}
BENCHMARK(BM_ManuscriptDocx)->Unit(benchmark::kMillisecond);

// The same book with its scenes split by a text break, as pandoc's Markdown has them.
void BM_SelfPublishEpub(benchmark::State& state) {
    ExportRequest request = PreparedRequest();
    request.SceneBreakType = 1;
    request.SceneBreakValue = "#";
    orv::selfpublish::epub::SelfPublishExporterEpub exporter;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto epub = exporter.Export(request);
        bytes = epub.size();
        benchmark::DoNotOptimize(epub.data());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["epub_bytes"] = static_cast<double>(bytes);
    state.counters["peak_rss_kb"] = static_cast<double>(usage.ru_maxrss);
}
BENCHMARK(BM_SelfPublishEpub)->Unit(benchmark::kMillisecond);

const std::vector<std::uint8_t>& ParseInput() {
    static const std::vector<std::uint8_t> bytes = [] {
        if (const char* path = std::getenv("ORV_PARSE_BENCH_DOCX")) {
            std::ifstream in(path, std::ios::binary);
            return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        auto docx = manuscript::ManuscriptExporterDocX().Export(PreparedRequest());
        if (const char* path = std::getenv("ORV_PARSE_BENCH_WRITE")) {
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(docx.data()), static_cast<std::streamsize>(docx.size()));
        }
        return docx;
    }();
    return bytes;
}

void BM_ParseManuscript(benchmark::State& state) {
    const auto& docx = ParseInput();
    std::size_t chapters = 0;
    for (auto _ : state) {
        const auto parsed = manuscript::ManuscriptDocxParser::Parse(docx);
        chapters = parsed.Chapters.size();
        benchmark::DoNotOptimize(parsed.Chapters.data());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["chapters"] = static_cast<double>(chapters);
    state.counters["peak_rss_kb"] = static_cast<double>(usage.ru_maxrss);
}
BENCHMARK(BM_ParseManuscript)->Unit(benchmark::kMillisecond);

}  // namespace
