// Suggestion accuracy on the held-out half of codespell's single-word corrections, beside hunspell on the same typos.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/TempPath.h"
#include "checker/Checker.h"
#include "checker/Unicode.h"

namespace nolt::quality {

struct SuggestionScore {
    size_t pairs = 0, top1 = 0, top3 = 0, fragments = 0;
    double Top1() const { return pairs ? static_cast<double>(top1) / pairs : 0; }
    double Top3() const { return pairs ? static_cast<double>(top3) / pairs : 0; }
};

// A typo with its one correction, both lower-case single words.
struct TypoFix {
    std::u16string typo, fix;
};

// Every second pair in file order is held out; the other half is left for anyone tuning the suggester.
inline std::vector<TypoFix> HeldOutHalf(const std::vector<TypoFix>& pairs, bool tuningHalf = false) {
    std::vector<TypoFix> half;
    for (size_t i = tuningHalf ? 0 : 1; i < pairs.size(); i += 2) half.push_back(pairs[i]);
    return half;
}

// What no novelist means by a word: a contraction tail or ordinal ending standing alone, or a capitalised clipping
// of one or two letters (Th, Re).
inline bool IsFragment(std::u16string_view s) {
    static const std::u16string_view kTails[] = {u"s",  u"t",  u"d",  u"m",  u"re", u"ll",
                                                 u"ve", u"th", u"st", u"nd", u"rd"};
    const std::u16string lower = unicode::ToLower(s);
    if (std::find(std::begin(kTails), std::end(kTails), lower) != std::end(kTails)) return true;
    return s.size() <= 2 && !s.empty() && unicode::IsUpper(s[0]) && s != u"I";
}

inline void Tally(const TypoFix& pair, const std::vector<std::u16string>& suggestions, SuggestionScore& score) {
    ++score.pairs;
    for (size_t k = 0; k < suggestions.size() && k < 3; ++k) {
        if (IsFragment(suggestions[k])) ++score.fragments;
        if (unicode::ToLower(suggestions[k]) == pair.fix) {
            ++score.top3;
            if (k == 0) ++score.top1;
        }
    }
}

// show: print each pair whose correction is not the first suggestion, with the first three.
inline SuggestionScore ScoreChecker(const Checker& checker, const std::vector<TypoFix>& pairs, bool show) {
    std::vector<std::u16string> paragraphs;
    for (const TypoFix& p : pairs) paragraphs.push_back(p.typo);
    const auto results = checker.CheckDocument(paragraphs);
    SuggestionScore score;
    for (size_t i = 0; i < pairs.size(); ++i) {
        std::vector<std::u16string> texts;
        if (!results[i]->Issues.empty()) {
            for (const auto& s : results[i]->Issues[0].Suggestions) texts.push_back(s.Text);
        }
        Tally(pairs[i], texts, score);
        if (show && (texts.empty() || unicode::ToLower(texts[0]) != pairs[i].fix)) {
            std::string line =
                "  miss " + unicode::ToUtf8(pairs[i].typo) + " -> " + unicode::ToUtf8(pairs[i].fix) + ":";
            for (size_t k = 0; k < texts.size() && k < 3; ++k) line += " " + unicode::ToUtf8(texts[k]);
            std::printf("%s\n", line.c_str());
        }
    }
    return score;
}

// Runs "hunspell -a -d en_US" over the typos, one a line; each answer is "&" with suggestions, "#" without, or a
// mark that the word is known, followed by an empty line. Returns false when hunspell cannot be run.
inline bool ScoreHunspell(const std::vector<TypoFix>& pairs, SuggestionScore& score) {
    const orv::base::TempPath folder("nolt-quality-hunspell-");
    const std::filesystem::path input = folder / "typos.txt";
    const std::filesystem::path output = folder / "answers.txt";
    {
        std::ofstream out(input, std::ios::binary);
        for (const TypoFix& p : pairs) out << unicode::ToUtf8(p.typo) << "\n";
    }
    const std::string command =
        "hunspell -a -d en_US < '" + input.string() + "' > '" + output.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return false;
    std::ifstream in(output, std::ios::binary);
    std::string line;
    std::getline(in, line);  // the version banner
    size_t next = 0;
    while (next < pairs.size() && std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::u16string> suggestions;
        if (line[0] == '&') {
            std::istringstream list(line.substr(line.find(':') + 1));
            std::string s;
            while (std::getline(list, s, ',')) {
                s.erase(0, s.find_first_not_of(' '));
                suggestions.push_back(unicode::FromUtf8(s));
            }
        }
        Tally(pairs[next++], suggestions, score);
    }
    return next == pairs.size();
}

}  // namespace nolt::quality
