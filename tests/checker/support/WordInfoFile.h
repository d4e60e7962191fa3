// A small lexicon and a word info file for it written section by section, so a test can change one part.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "checker/spelling/Lexicon.h"

namespace nolt::testing {

inline LexiconPtr SmallLexicon() {
    std::vector<std::u16string> words{u"herb", u"hour", u"walk", u"walked", u"walks", u"water"};
    std::vector<WordInfo> infos(words.size(), WordInfo{0x1F, 1});
    return std::make_shared<const Lexicon>(std::move(words), std::move(infos), 0xC0FFEEu);
}

// Writes the file section by section, so a test can change one part and see it refused.
struct WordInfoFile {
    int32_t count = 6;
    uint32_t hash = 0xC0FFEEu;
    uint8_t version = 1;
    std::vector<uint8_t> vectors = {0, 0, 0, 0, 0, 0, 0x21, 0xFF, 0xFF, 0xFF, 0xFF, 0xF3};
    std::vector<uint16_t> index = {0, 0, 1, 1, 0, 0};
    // (id delta, zigzag base delta, forms): walked is walk's past and participle, walks its third person.
    std::vector<std::vector<uint8_t>> inflections = {{3, 1, 4 | 8}, {1, 3, 2}};
    std::vector<std::vector<uint8_t>> lists = {{},  {1}, {0},
                                               {5}, {},  {}};  // consonant vowel either measured both unknown
    std::vector<uint8_t> extra;
    // Added to every transition cost; near the int16 limit it makes long sentences costly.
    int16_t transitionFloor = 0;

    static void Put(std::vector<uint8_t>& out, const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    }
    static void Int(std::vector<uint8_t>& out, int32_t v) { Put(out, &v, 4); }

    void List(std::vector<uint8_t>& out, const std::vector<uint8_t>& ids) const {
        Int(out, static_cast<int32_t>(ids.size()));
        uint8_t previous = 0;
        for (uint8_t id : ids) {
            out.push_back(static_cast<uint8_t>(id - previous));
            previous = id;
        }
    }

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out = {'F', 'C', 'W', 'I', version};
        Int(out, count);
        Put(out, &hash, 4);
        for (int16_t c = 0; c < 12; ++c) Put(out, &c, 2);
        for (int k = 0; k < 196; ++k) {
            const int16_t c = static_cast<int16_t>(k + transitionFloor);
            Put(out, &c, 2);
        }
        Int(out, static_cast<int32_t>(vectors.size() / 6));
        out.insert(out.end(), vectors.begin(), vectors.end());
        for (uint16_t v : index) Put(out, &v, 2);
        Int(out, static_cast<int32_t>(inflections.size()));
        for (const auto& e : inflections) out.insert(out.end(), e.begin(), e.end());
        for (int l = 0; l < 5; ++l) List(out, lists[l]);
        Int(out, 1);
        out.push_back(3);
        out.insert(out.end(), {'t', 'h', 'e'});
        for (int16_t c = 0; c < 13; ++c) Put(out, &c, 2);
        List(out, lists[5]);
        out.insert(out.end(), extra.begin(), extra.end());
        return out;
    }
};

}  // namespace nolt::testing
