// Turns the tagged Brown corpus files into plain paragraphs, for the quality report and the checker benchmark.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "checker/Unicode.h"

namespace nolt::quality {

// A word of a paragraph and the corpus's own tag for it ("vbn", "nn-tl", ...), so seeded errors can go where the
// grammar makes them the named mistake. The fiction files are plain ASCII, so byte and UTF-16 offsets agree.
struct TaggedWord {
    size_t offset = 0;
    std::string tag;
};

// The fiction sections: general, mystery, science fiction, adventure, romance and humour.
inline bool IsFictionFile(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    return name.size() == 4 && name[0] == 'c' && std::string("klmnpr").find(name[1]) != std::string::npos;
}

// Tags stripped, `` and '' turned into straight quotes attached to their words, punctuation attached to the word
// before it (a comma or full stop after closing quotes moved inside them); blank lines separate paragraphs. Adds the
// count of words (tokens with a letter) to `words`. With `tags`, also gives each paragraph's words with their tags.
inline std::vector<std::u16string> BrownParagraphs(const std::string& raw, size_t& words,
                                                   std::vector<std::vector<TaggedWord>>* tags = nullptr) {
    std::vector<std::u16string> paragraphs;
    std::vector<TaggedWord> tagged;
    std::istringstream in(raw);
    std::string line, paragraph;
    bool glueNext = false;
    bool afterClose = false;
    auto flush = [&] {
        if (!paragraph.empty()) {
            paragraphs.push_back(unicode::FromUtf8(paragraph));
            if (tags) tags->push_back(std::move(tagged));
        }
        paragraph.clear();
        tagged.clear();
        glueNext = false;
        afterClose = false;
    };
    while (std::getline(in, line)) {
        if (std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); })) {
            flush();
            continue;
        }
        std::istringstream tokens(line);
        std::string token;
        while (tokens >> token) {
            const size_t slash = token.rfind('/');
            std::string word = slash == std::string::npos || slash == 0 ? token : token.substr(0, slash);
            const bool open = word == "``";
            const bool close = word == "''";
            if (open || close) word = "\"";
            const bool attachLeft = close || word == "," || word == "." || word == ";" || word == ":" || word == "!" ||
                                    word == "?" || word == ")";
            // The corpus files put a comma or full stop after the closing quotes ('' ,) where the printed text
            // had it before them, as American typesetting does; it goes back inside.
            if (afterClose && (word == "," || word == ".")) {
                paragraph.insert(paragraph.size() - 1, word);
                afterClose = false;
                continue;
            }
            if (!paragraph.empty() && !attachLeft && !glueNext) paragraph += ' ';
            const bool isWord = std::any_of(word.begin(), word.end(), [](unsigned char c) { return std::isalpha(c); });
            if (isWord && tags && slash != std::string::npos && slash > 0) {
                tagged.push_back({paragraph.size(), token.substr(slash + 1)});
            }
            paragraph += word;
            glueNext = open || word == "(";
            afterClose = close;
            if (isWord) ++words;
        }
    }
    flush();
    return paragraphs;
}

}  // namespace nolt::quality
