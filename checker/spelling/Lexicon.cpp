// Reading lexicon.bin: header checks, front-coded entries validated one by one, and the lookups built over them.
#include "checker/spelling/Lexicon.h"

#include <cstring>

#include "checker/EmbeddedData.h"
#include "checker/Errors.h"
#include "checker/Unicode.h"

namespace nolt {

// Decodes the binary lexicon into two parallel vectors, words and their infos, and finds words by
// exact spelling. Read checks and unpacks the data, then the constructor builds an open-addressing
// hash table whose slots hold an index into both vectors. Find does the probing for TryGet, Get
// and IdOf. The table is filled once and only read afterwards, and malformed data throws before a
// lexicon is returned.
uint32_t Fnv1a(std::span<const uint8_t> data) {
    uint32_t h = 0x811C9DC5u;
    for (uint8_t b : data) {
        h ^= b;
        h *= 16777619u;
    }
    return h;
}

std::string WordInfo::ToString() const {
    auto b = [](bool v) { return v ? "True" : "False"; };
    return "WordInfo { Flags = " + std::to_string(Flags) + ", Frequency = " + std::to_string(Frequency) +
           ", IsInEveryDialect = " + b(IsInEveryDialect()) + ", IsAdded = " + b(IsAdded()) +
           ", IsRare = " + b(IsRare()) + ", NeverSuggest = " + b(NeverSuggest()) + " }";
}

namespace {

// FNV-1a over the UTF-16 code units, with a final mix so that linear probing sees well-spread low bits.
uint32_t HashOf(std::u16string_view word) {
    uint32_t h = 0x811C9DC5u;
    for (char16_t c : word) {
        h ^= c;
        h *= 16777619u;
    }
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    return h;
}

}  // namespace

Lexicon::Lexicon(std::vector<std::u16string> words, std::vector<WordInfo> infos, uint32_t hash)
    : words_(std::move(words)), infos_(std::move(infos)), hash_(hash) {
    // The size is a power of two so that a mask can replace the modulo, and at least twice the
    // word count so that probing always meets an empty slot. Nine words need 18 slots and get 32.
    size_t size = 16;
    while (size < words_.size() * 2) size *= 2;
    slots_.resize(size);
    for (size_t i = 0; i < words_.size(); ++i) {
        const uint32_t hash = HashOf(words_[i]);
        size_t at = hash & (size - 1);
        // A negative Id marks an empty slot; the step wraps round at the end of the table.
        for (; slots_[at].Id >= 0; at = (at + 1) & (size - 1)) {
            // Comparing the stored hash first avoids most string comparisons.
            if (slots_[at].Hash == hash && words_[static_cast<size_t>(slots_[at].Id)] == words_[i]) {
                throw InvalidDataError("Lexicon entry " + std::to_string(i) + " repeats the word \"" +
                                       unicode::ToUtf8(words_[i]) + "\".");
            }
        }
        slots_[at] = Slot{hash, static_cast<int32_t>(i)};
    }
    index_ = std::make_unique<SuggestionIndex>(words_);
}

LexiconPtr Lexicon::Read(std::span<const uint8_t> data) {
    // At least ten bytes are needed: the mark at 0 to 3, the version at 4 and the count at 6 to 9.
    if (data.size() <= 9 || std::memcmp(data.data(), "FCLX", 4) != 0) throw InvalidDataError("Not a lexicon file.");
    if (data[4] != kFormatVersion) {
        throw InvalidDataError("Lexicon format " + std::to_string(data[4]) +
                               " is not supported; this library reads format 1.");
    }
    int32_t count = 0;
    std::memcpy(&count, data.data() + 6, 4);  // little-endian on every platform this builds for
    if (count < 0) throw InvalidDataError("The lexicon's entry count " + std::to_string(count) + " is negative.");
    // Each entry takes at least four bytes, so a count the data cannot hold is rejected before allocating.
    const size_t body = data.size() - 10;
    // With 12 bytes after the header, a count above 3 is refused.
    if (static_cast<size_t>(count) > body / 4) {
        throw DataRangeError("The lexicon declares " + std::to_string(count) + " entries but holds at most " +
                             std::to_string(body / 4) + ".");
    }
    std::vector<std::u16string> words(static_cast<size_t>(count));
    std::vector<WordInfo> infos(static_cast<size_t>(count));
    // Keeps the bytes of the previous entry, from which the next one takes its beginning: after
    // "cart", keep 3 and the new byte "e" give "care".
    uint8_t buffer[256] = {};
    size_t pos = 10;
    for (int32_t i = 0; i < count; ++i) {
        if (pos + 2 > data.size()) {
            throw DataRangeError("Lexicon entry " + std::to_string(i) + " runs past the end of the data.");
        }
        const size_t keep = data[pos];
        const size_t n = data[pos + 1];
        // Two length bytes can add up to 510, so this check must come before the copy into the
        // 256-byte buffer.
        if (keep + n > 255) {
            throw DataRangeError("Lexicon entry " + std::to_string(i) + " is longer than 255 bytes.");
        }
        // The last 2 stands for the info bytes after the text, which are read without another
        // check.
        if (pos + 2 + n + 2 > data.size()) {
            throw DataRangeError("Lexicon entry " + std::to_string(i) + " runs past the end of the data.");
        }
        std::memcpy(buffer + keep, data.data() + pos + 2, n);
        pos += 2 + n;
        // The joined bytes are checked, not the new part alone, because the shared beginning may
        // end in the middle of a multi-byte character.
        if (!unicode::TryFromUtf8(std::string_view(reinterpret_cast<const char*>(buffer), keep + n), words[i])) {
            throw InvalidDataError("Lexicon entry " + std::to_string(i) + " is not valid UTF-8.");
        }
        if (words[i].empty()) throw InvalidDataError("Lexicon entry " + std::to_string(i) + " is empty.");
        infos[i] = WordInfo{data[pos], data[pos + 1]};
        pos += 2;
    }
    // The count and the data must agree exactly, so leftover bytes are an error too.
    if (pos != data.size()) {
        throw InvalidDataError("The lexicon has " + std::to_string(data.size() - pos) + " bytes after its last entry.");
    }
    return std::make_shared<const Lexicon>(std::move(words), std::move(infos), Fnv1a(data));
}

LexiconPtr Lexicon::LoadEmbedded() {
    const auto bytes = EmbeddedResource("Nolt.Data.lexicon.bin");
    if (!bytes) throw InvalidOperationError("The embedded lexicon is missing.");
    return Read(*bytes);
}

int32_t Lexicon::Find(std::u16string_view word) const {
    const uint32_t hash = HashOf(word);
    const size_t mask = slots_.size() - 1;
    // Entries are never removed, so the first empty slot proves that the word is absent.
    for (size_t at = hash & mask; slots_[at].Id >= 0; at = (at + 1) & mask) {
        if (slots_[at].Hash == hash && words_[static_cast<size_t>(slots_[at].Id)] == word) return slots_[at].Id;
    }
    return -1;
}

bool Lexicon::TryGet(std::u16string_view word, WordInfo& info) const {
    const int32_t id = Find(word);
    // On a miss info is left as the caller set it.
    if (id < 0) return false;
    info = infos_[static_cast<size_t>(id)];
    return true;
}

std::optional<WordInfo> Lexicon::Get(std::u16string_view word) const {
    const int32_t id = Find(word);
    if (id < 0) return std::nullopt;
    return infos_[static_cast<size_t>(id)];
}

int32_t Lexicon::IdOf(std::u16string_view word) const {
    return Find(word);
}

}  // namespace nolt
