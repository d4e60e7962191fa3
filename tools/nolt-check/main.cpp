// Developer command line for the checker: one paragraph per input line, one JSON line of issues per paragraph.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "checker/Checker.h"
#include "checker/CheckerOptions.h"
#include "checker/Unicode.h"
#include "json/JsonWriter.h"

namespace {

// Gathers the option values and word sets, then reads standard input to its end and hands all the
// lines to one Checker as a single document. The checker is built only once the command line has
// proved valid, and the word sets must be added to it before the check runs. No result is printed
// until the input has ended, so a line that cannot be converted stops the run before any output.
// The Json helpers turn the checker's UTF-16 text into quoted JSON strings.
constexpr const char* kUsage =
    "usage: nolt-check [--dialect american|british|british-ize|canadian|australian] [--quotes double|single]\n"
    "                  [--dialogue strict|lenient|off] [--rule ID=on|off]... [--words SET:WORD,WORD...]...\n"
    "Reads paragraphs, one per line, from standard input and prints one JSON line of issues per paragraph.\n";

std::string Json(std::string_view s) { return "\"" + orv::json::EscapeJsonString(s) + "\""; }

// The view points into the converted string, a temporary that lives until the return statement has
// finished, by which time the escaped copy exists.
std::string Json(std::u16string_view s) {
    return Json(std::string_view(nolt::unicode::ToUtf8(s)));
}

// Matches the exact spelling, case included. On false, d keeps the value it had.
bool ParseDialect(std::string_view v, nolt::Dialect& d) {
    if (v == "american")
        d = nolt::Dialect::American;
    else if (v == "british")
        d = nolt::Dialect::British;
    else if (v == "british-ize")
        d = nolt::Dialect::BritishIze;
    else if (v == "canadian")
        d = nolt::Dialect::Canadian;
    else if (v == "australian")
        d = nolt::Dialect::Australian;
    else
        return false;
    return true;
}

// One --words option, held back until main has a checker to add it to.
struct WordsArg {
    std::string set;
    std::vector<std::u16string> words;
};

}  // namespace

// Returns 0 once the results are written, whether or not there are issues, 1 for input that is not
// UTF-8 or an exception, and 2 for a bad command line.
int main(int argc, char** argv) {
    nolt::CheckerOptions::Values values;
    std::vector<WordsArg> wordSets;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        const std::string_view value = hasValue ? std::string_view(argv[i + 1]) : std::string_view();
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (!hasValue) {
            std::cerr << "nolt-check: " << arg << " needs a value\n" << kUsage;
            return 2;
        }
        // Steps over the value, so that the loop does not read it as the next option.
        ++i;
        if (arg == "--dialect") {
            if (!ParseDialect(value, values.Dialect)) {
                std::cerr << "nolt-check: unknown dialect " << value << "\n";
                return 2;
            }
        } else if (arg == "--quotes") {
            if (value == "double")
                values.QuoteStyle = nolt::QuoteStyle::Double;
            else if (value == "single")
                values.QuoteStyle = nolt::QuoteStyle::Single;
            else {
                std::cerr << "nolt-check: unknown quote style " << value << "\n";
                return 2;
            }
        } else if (arg == "--dialogue") {
            if (value == "strict")
                values.DialogueStrictness = nolt::DialogueStrictness::Strict;
            else if (value == "lenient")
                values.DialogueStrictness = nolt::DialogueStrictness::Lenient;
            else if (value == "off")
                values.DialogueStrictness = nolt::DialogueStrictness::Off;
            else {
                std::cerr << "nolt-check: unknown dialogue strictness " << value << "\n";
                return 2;
            }
        } else if (arg == "--rule") {
            const size_t eq = value.find('=');
            // Without an equals sign the state is empty and fails the test below, so eq is a real
            // position by the time the ID is cut out. For mechanics.a-an=off the ID is
            // mechanics.a-an and the stored value false.
            const std::string_view state = eq == std::string_view::npos ? "" : value.substr(eq + 1);
            if (state != "on" && state != "off") {
                std::cerr << "nolt-check: --rule takes ID=on or ID=off\n";
                return 2;
            }
            values.RuleOverrides[std::string(value.substr(0, eq))] = state == "on";
        } else if (arg == "--words") {
            const size_t colon = value.find(':');
            if (colon == std::string_view::npos || colon == 0) {
                std::cerr << "nolt-check: --words takes SET:WORD,WORD...\n";
                return 2;
            }
            WordsArg w{std::string(value.substr(0, colon)), {}};
            std::string_view rest = value.substr(colon + 1);
            // Cuts one word off the front each turn: a,,b gives a, an empty word that is skipped,
            // and b. With no comma left, the word is all that remains and rest becomes empty,
            // which ends the loop.
            while (!rest.empty()) {
                const size_t comma = rest.find(',');
                const std::string_view word = rest.substr(0, comma);
                std::u16string converted;
                if (!nolt::unicode::TryFromUtf8(word, converted)) {
                    std::cerr << "nolt-check: --words is not UTF-8\n";
                    return 2;
                }
                if (!converted.empty()) w.words.push_back(std::move(converted));
                rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            }
            wordSets.push_back(std::move(w));
        } else {
            std::cerr << "nolt-check: unknown option " << arg << "\n" << kUsage;
            return 2;
        }
    }

    try {
        nolt::Checker checker(nolt::Lexicon::LoadEmbedded(), nolt::BuiltInLists::LoadEmbedded());
        for (const WordsArg& w : wordSets) checker.AddWords(w.set, w.words);
        std::vector<std::u16string> paragraphs;
        std::string line;
        size_t lineNumber = 0;
        while (std::getline(std::cin, line)) {
            ++lineNumber;
            // getline leaves the carriage return of a Windows line ending in place, and it would
            // count as part of the paragraph.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::u16string text;
            if (!nolt::unicode::TryFromUtf8(line, text)) {
                std::cerr << "nolt-check: line " << lineNumber << " is not UTF-8\n";
                return 1;
            }
            paragraphs.push_back(std::move(text));
        }
        const auto results = checker.CheckDocument(paragraphs, nolt::CheckerOptions::Create(std::move(values)));
        std::string out;
        for (const auto& result : results) {
            out = "{\"issues\":[";
            for (size_t k = 0; k < result->Issues.size(); ++k) {
                const nolt::Issue& issue = result->Issues[k];
                if (k) out += ',';
                // Start and Length go out as the checker gives them, counted on its UTF-16 text
                // and not converted to byte positions in the input line.
                out += "{\"rule\":" + Json(std::string_view(issue.Rule->Id)) +
                       ",\"start\":" + std::to_string(issue.Start) + ",\"length\":" + std::to_string(issue.Length) +
                       ",\"text\":" + Json(issue.Text) + ",\"message\":" + Json(issue.Message) + ",\"suggestions\":[";
                for (size_t s = 0; s < issue.Suggestions.size(); ++s) {
                    const nolt::Suggestion& g = issue.Suggestions[s];
                    if (s) out += ',';
                    out += "{\"text\":" + Json(g.Text) + ",\"start\":" + std::to_string(g.Start) +
                           ",\"length\":" + std::to_string(g.Length) + "}";
                }
                out += "]}";
            }
            // The std::string at the front makes the plus signs join text; two bare character
            // pointers cannot be added.
            out += std::string("],\"endsInDialogue\":") + (result->EndsInDialogue ? "true" : "false") +
                   ",\"leavesSentenceOpen\":" + (result->LeavesSentenceOpen ? "true" : "false") + "}\n";
            std::fwrite(out.data(), 1, out.size(), stdout);
        }
    } catch (const std::exception& e) {
        std::cerr << "nolt-check: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
