// The word list with dialect flags and frequency classes, read from the front-coded lexicon.bin format.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "checker/StringSet.h"
#include "checker/Types.h"
#include "checker/spelling/SuggestionIndex.h"

namespace nolt {

struct WordInfo {
    uint8_t Flags = 0;
    uint8_t Frequency = 0;

    static constexpr uint8_t kDialectMask = 0x1F;
    static constexpr uint8_t kNeverSuggest = 0x20;
    static constexpr uint8_t kIsRare = 0x40;
    static constexpr uint8_t kIsAdded = 0x80;

    bool IsInDialect(Dialect d) const { return Flags & (1u << static_cast<int>(d)); }
    bool IsInEveryDialect() const { return (Flags & kDialectMask) == kDialectMask; }
    bool NeverSuggest() const { return Flags & kNeverSuggest; }
    bool IsRare() const { return Flags & kIsRare; }
    bool IsAdded() const { return Flags & kIsAdded; }
    std::string ToString() const;
    bool operator==(const WordInfo&) const = default;
};

class Lexicon;
using LexiconPtr = std::shared_ptr<const Lexicon>;

class Lexicon {
public:
    static constexpr uint8_t kFormatVersion = 1;

    // Reads the file's bytes; malformed data raises InvalidDataError or DataRangeError and returns nothing partial.
    static LexiconPtr Read(std::span<const uint8_t> data);
    // Reads the built-in resource "Nolt.Data.lexicon.bin".
    static LexiconPtr LoadEmbedded();

    bool TryGet(std::u16string_view word, WordInfo& info) const;
    std::optional<WordInfo> Get(std::u16string_view word) const;
    // The word's id, or -1.
    int32_t IdOf(std::u16string_view word) const;

    const std::vector<std::u16string>& Words() const { return words_; }
    const std::vector<WordInfo>& Infos() const { return infos_; }
    const SuggestionIndex& Index() const { return *index_; }
    uint32_t Hash() const { return hash_; }
    size_t Count() const { return words_.size(); }

    Lexicon(std::vector<std::u16string> words, std::vector<WordInfo> infos, uint32_t hash);
    Lexicon(const Lexicon&) = delete;
    Lexicon& operator=(const Lexicon&) = delete;

private:
    std::vector<std::u16string> words_;
    std::vector<WordInfo> infos_;
    // Word ids by hash: open addressing in a power-of-two table at most half full, probed linearly. Each slot keeps
    // the word's hash beside its id, so a probe rarely touches a string. A node-based map of 150,000 entries cost a
    // third of the checker's start-up in allocations and cache misses.
    struct Slot {
        uint32_t Hash = 0;
        int32_t Id = -1;
    };
    std::vector<Slot> slots_;
    int32_t Find(std::u16string_view word) const;
    std::unique_ptr<SuggestionIndex> index_;
    uint32_t hash_;
};

uint32_t Fnv1a(std::span<const uint8_t> data);

}  // namespace nolt
