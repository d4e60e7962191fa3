// Reads confusables.bin, bounding every count by the bytes left before anything is allocated.
#include "checker/grammar/confusables/ConfusableData.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "checker/EmbeddedData.h"
#include "checker/Errors.h"
#include "checker/Unicode.h"
#include "checker/grammar/confusables/ConfusableSets.h"

namespace nolt {
namespace {

// Loads the context statistics of the confusable words from a binary image and answers score
// lookups on them. The constructor checks the header against the lexicon, numbers the special
// tokens after the lexicon's words, then reads the groups in file order through one forward-moving
// reader. TryFind gives the group and member indices that the score lookup expects, and TokenId
// gives context ids for marks and contraction endings. LazyConfusableData puts off the load until
// the first request and remembers its outcome, good or bad.
constexpr size_t kMinimumSize = 16;

// A cursor over borrowed bytes, which must outlive it. Each read goes through Take, so the bounds
// check lives in one place.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // Take keeps at_ at or below the size, so this subtraction cannot wrap.
    size_t Left() const { return bytes_.size() - at_; }

    std::span<const uint8_t> Take(size_t n, const char* what) {
        // Comparing with what is left, not with at_ + n, avoids an overflow for a huge n. On
        // failure the position has not moved.
        if (n > Left()) throw DataRangeError(std::string("The confusable-word data ends inside ") + what + ".");
        const auto part = bytes_.subspan(at_, n);
        at_ += n;
        return part;
    }
    uint8_t Byte(const char* what) { return Take(1, what)[0]; }
    int32_t Int32(const char* what) {
        const auto b = Take(4, what);
        // Little-endian: E8 03 00 00 gives 1000. The bytes are widened to unsigned first, so
        // shifting a high byte by 24 cannot overflow a signed int.
        return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                    static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
    }
    // Unsigned LEB128 of at most 32 bits.
    uint32_t Varint(const char* what) {
        // Seven bits per byte, lowest first: AC 02 gives 44 + (2 << 7) = 300.
        uint32_t value = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const uint8_t b = Byte(what);
            // The fifth byte has room for four bits only (28 to 31). Higher value bits would be
            // lost, so they count as overlong, as does a fifth byte that asks for a sixth.
            if (shift == 28 && (b & 0x70) != 0) break;
            value |= static_cast<uint32_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) return value;
        }
        throw InvalidDataError(std::string("The confusable-word data holds an overlong number in ") + what + ".");
    }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

// The tables own their bytes, so the caller's buffer may go once the constructor returns.
void CopyBytes(std::span<const uint8_t> from, std::vector<uint8_t>& to) {
    to.assign(from.begin(), from.end());
}

// One side's table: ascending ids below the id limit, then one score byte per member and row.
void ReadTable(Reader& in, int n, int64_t idLimit, std::vector<int32_t>& ids, std::vector<uint8_t>& rows) {
    const int32_t count = in.Int32("a row count");
    if (count < 0) throw InvalidDataError("A confusable-word table has a negative row count.");
    // Every row takes at least one id byte and n score bytes.
    if (static_cast<uint64_t>(count) * static_cast<uint64_t>(n + 1) > in.Left()) {
        throw DataRangeError("A confusable-word table declares " + std::to_string(count) +
                             " rows, more than the data holds.");
    }
    ids.resize(count);
    // Ids are stored as steps from the previous one: 5, 3, 1 gives 5, 8, 9. The 64-bit sum cannot
    // wrap before it is compared with the limit.
    int64_t id = 0;
    for (int32_t r = 0; r < count; ++r) {
        const uint32_t step = in.Varint("a context id");
        // The first step may be 0, since id 0 is valid. Later ids must strictly ascend because
        // Beside finds them by binary search.
        if (r > 0 && step == 0) throw InvalidDataError("The context ids of a confusable-word table do not ascend.");
        id += step;
        if (id >= idLimit) throw InvalidDataError("A confusable-word table holds a context id out of range.");
        ids[r] = static_cast<int32_t>(id);
    }
    // All ids come before all scores, so the scores of row r start at byte r * n.
    CopyBytes(in.Take(static_cast<size_t>(count) * n, "a table's scores"), rows);
}

}  // namespace

ConfusableData::ConfusableData(const Lexicon& lexicon, std::span<const uint8_t> bytes) {
    // The size is tested first, which keeps the comparison and the version byte below within the
    // data.
    if (bytes.size() < kMinimumSize || std::memcmp(bytes.data(), "FCCW", 4) != 0) {
        throw InvalidDataError("Not a confusable-word file.");
    }
    if (bytes[4] != kFormatVersion) {
        throw InvalidDataError("Confusable-word format " + std::to_string(bytes[4]) +
                               " is not supported; this library reads format " + std::to_string(kFormatVersion) + ".");
    }
    Reader in(bytes);
    in.Take(5, "the header");
    wordCount_ = in.Int32("the header");
    const auto hash = static_cast<uint32_t>(in.Int32("the header"));
    // The sign is tested before the cast, which would turn a negative count into a huge one.
    // Context ids are lexicon ids, so data from another word list would give scores for the wrong
    // words.
    if (wordCount_ < 0 || static_cast<size_t>(wordCount_) != lexicon.Count() || hash != lexicon.Hash()) {
        throw InvalidDataError(
            "The confusable-word data was built for a different word list. Rebuild it after rebuilding the lexicon.");
    }

    const auto& tokenTexts = ConfusableSets::Tokens();
    // Tokens take the ids just past the lexicon: with 1000 words, "," is 1000 and "." is 1001. The
    // file's rows use the same numbering.
    for (size_t k = 0; k < tokenTexts.size(); ++k) tokens_[tokenTexts[k]] = wordCount_ + static_cast<int32_t>(k);
    const int64_t idLimit = static_cast<int64_t>(wordCount_) + static_cast<int64_t>(tokenTexts.size());

    const int groupCount = in.Byte("the group count");
    groups_.resize(groupCount);
    for (int g = 0; g < groupCount; ++g) {
        ConfusableGroup& group = groups_[g];
        const int n = in.Byte("a group");
        // The scorer needs at least one alternative to the written word; with a single member it
        // would find no best index.
        if (n < 2) throw InvalidDataError("A confusable-word group has fewer than two members.");
        for (int j = 0; j < n; ++j) {
            const int length = in.Byte("a member");
            const auto text = in.Take(length, "a member");
            std::u16string word;
            if (length == 0 || !unicode::TryFromUtf8(
                                   std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), word)) {
                throw InvalidDataError("A confusable-word member is empty or not valid UTF-8.");
            }
            group.Words.push_back(std::move(word));
            group.Priors.push_back(in.Byte("a member"));
        }
        CopyBytes(in.Take(static_cast<size_t>(n) * kConfusableClasses, "the left fallbacks"), group.LeftFallbacks);
        CopyBytes(in.Take(static_cast<size_t>(n) * kConfusableClasses, "the right fallbacks"), group.RightFallbacks);
        ReadTable(in, n, idLimit, group.LeftIds, group.LeftRows);
        ReadTable(in, n, idLimit, group.RightIds, group.RightRows);
    }
    // The word index views the strings of groups_, which no longer move.
    for (int g = 0; g < groupCount; ++g) {
        // Should a word stand in two groups, the later position replaces the earlier one.
        for (int j = 0; j < groups_[g].Size(); ++j) words_[groups_[g].Words[j]] = {g, j};
    }
}

ConfusableDataPtr ConfusableData::LoadEmbedded(const Lexicon& lexicon) {
    const auto bytes = EmbeddedResource("Nolt.Data.confusables.bin");
    if (!bytes) throw InvalidOperationError("The embedded confusable-word data is missing.");
    return std::make_shared<const ConfusableData>(lexicon, *bytes);
}

// On a miss both outputs keep the values they had.
bool ConfusableData::TryFind(std::u16string_view word, int& group, int& member) const {
    const auto it = words_.find(word);
    if (it == words_.end()) return false;
    group = it->second.first;
    member = it->second.second;
    return true;
}

// The -1 can go straight to Beside as a context id, where it selects the class fallback.
int32_t ConfusableData::TokenId(std::u16string_view text) const {
    const auto it = tokens_.find(text);
    return it == tokens_.end() ? -1 : it->second;
}

bool ConfusableData::Beside(int groupIndex, bool left, int32_t contextId, int fallbackClass,
                            std::span<int> scores) const {
    // A group index out of range throws here. The span must have room for one score per member.
    const ConfusableGroup& group = groups_.at(groupIndex);
    const int n = group.Size();
    const auto read = [](uint8_t b) { return b == 0 ? kFloor : static_cast<int>(b); };
    if (contextId >= 0) {
        const auto& ids = left ? group.LeftIds : group.RightIds;
        const auto it = std::lower_bound(ids.begin(), ids.end(), contextId);
        if (it != ids.end() && *it == contextId) {
            // With two members, the id at position 3 has its scores at bytes 6 and 7.
            const uint8_t* row = (left ? group.LeftRows : group.RightRows).data() + (it - ids.begin()) * n;
            for (int j = 0; j < n; ++j) scores[j] = read(row[j]);
            return true;
        }
    }
    const auto& fallbacks = left ? group.LeftFallbacks : group.RightFallbacks;
    // A class outside 0 to 13 is pulled to the nearest end so that it cannot reach another
    // member's row. Member 1 with class 7 reads byte 1 * 14 + 7 = 21.
    const int column = std::clamp(fallbackClass, 0, kConfusableClasses - 1);
    for (int j = 0; j < n; ++j) scores[j] = read(fallbacks[j * kConfusableClasses + column]);
    return false;
}

// The loader shares ownership of the lexicon, which therefore still exists when the first request
// comes.
LazyConfusableData::LazyConfusableData(LexiconPtr lexicon)
    : load_([lexicon = std::move(lexicon)] { return ConfusableData::LoadEmbedded(*lexicon); }) {}

LazyConfusableData::LazyConfusableData(std::function<ConfusableDataPtr()> load) : load_(std::move(load)) {}

const ConfusableData& LazyConfusableData::Get() const {
    // An exception leaving the callable would leave the flag unset and the next caller would load
    // again. Catching it makes a failure count as done.
    std::call_once(once_, [this] {
        try {
            data_ = load_();
        } catch (...) {
            failure_ = std::current_exception();
        }
    });
    // Reading without a lock is sound because call_once returns only after the winning thread's
    // writes are visible.
    if (failure_) std::rethrow_exception(failure_);
    return *data_;
}

}  // namespace nolt
