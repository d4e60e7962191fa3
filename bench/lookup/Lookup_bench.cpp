// lookupWord's WordNet half (base forms, definitions, synonyms, antonyms) for a few common words and an unknown one:
// warm, on one service that keeps its connection, and as the first call of a freshly made service. Each repetition
// times one lookup, so the p95 aggregate is the 95th percentile of single lookups.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/lookup/WordNetService.h"

namespace {

namespace fs = std::filesystem;

fs::path DatabasePath() {
    if (const char* path = std::getenv("ORV_LOOKUP_BENCH_DB")) return path;
    return fs::path(ORRINVALE_BINARY_DIR) / "wordnet.31.min.sqlite";
}

// The same calls, in the same order, as the WordNet half of LookupService::LookupWord.
std::size_t LookUp(orv::app::WordNetService& wordNet, const std::string& word) {
    auto& repository = wordNet.Repository();
    const auto lemmas = repository.GetLemmas(word, orv::app::WordNetService::SimpleLemmatize(word));
    const auto definitions = repository.GetDefinitions(lemmas);
    const auto synonyms = repository.GetSynonyms(lemmas);
    const auto antonyms = repository.GetAntonyms(lemmas);
    return lemmas.size() + definitions.size() + synonyms.size() + antonyms.size();
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words) text += (text.empty() ? "" : ",") + word;
    return text;
}

double Percentile95(const std::vector<double>& values) {
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(0.95 * static_cast<double>(sorted.size())))];
}

double Maximum(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

const std::vector<std::string> kWords = {"break", "running", "set", "good", "zorblatt"};

void BM_LookupWarm(benchmark::State& state) {
    if (!fs::exists(DatabasePath())) {
        state.SkipWithError("the lexical database is not built");
        return;
    }
    static orv::app::WordNetService wordNet(DatabasePath());
    const std::string& word = kWords[static_cast<std::size_t>(state.range(0))];
    LookUp(wordNet, word);  // the connection and the pages this word needs are in place before timing
    for (auto _ : state) benchmark::DoNotOptimize(LookUp(wordNet, word));
    // The base forms the lookup found, which the sqlite3 peer script queries with.
    state.SetLabel(word + " -> " +
                   Joined(wordNet.Repository().GetLemmas(word, orv::app::WordNetService::SimpleLemmatize(word))));
}
BENCHMARK(BM_LookupWarm)
    ->DenseRange(0, static_cast<int>(kWords.size()) - 1)
    ->Iterations(1)
    ->Repetitions(300)
    ->ComputeStatistics("p95", Percentile95)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// The service is made outside the timing, as the container makes it at start; its first lookup opens the database.
void BM_LookupFirstCall(benchmark::State& state) {
    if (!fs::exists(DatabasePath())) {
        state.SkipWithError("the lexical database is not built");
        return;
    }
    const std::string& word = kWords[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        state.PauseTiming();
        {
            orv::app::WordNetService wordNet(DatabasePath());
            state.ResumeTiming();
            benchmark::DoNotOptimize(LookUp(wordNet, word));
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LookupFirstCall)
    ->DenseRange(0, static_cast<int>(kWords.size()) - 1)
    ->Iterations(1)
    ->Repetitions(30)
    ->ComputeStatistics("max", Maximum)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
