// Reading wordinfo.bin. Every count is checked against the bytes left before anything is allocated, every word id,
// base id and vector index against its range, and a varint may take at most five bytes.
#include "checker/grammar/WordData.h"

#include <cstring>
#include <string>

#include "checker/EmbeddedData.h"
#include "checker/Errors.h"
#include "checker/Unicode.h"

namespace nolt {
namespace {

// Parses the word info bytes into tables indexed by lexicon id or by function-word key, and
// answers lookups from them. The constructor reads the sections one after another through Reader,
// whose position only moves forward, so the order of the reads is the file layout and must match
// the writer's. A malformed value throws, so a caller never receives a half-filled object. The
// lookups change nothing, and for an id or key without an entry they return a default, an empty
// result or null.
constexpr size_t kVectorBytes = 6;

// A forward cursor over bytes it does not own. Each read checks the length before it moves; `what`
// names the section in the error text.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> data) : data_(data) {}

    size_t Left() const { return data_.size() - pos_; }
    size_t Position() const { return pos_; }

    void Need(size_t n, const char* what) const {
        // Comparing with the bytes left, rather than adding n to the position, cannot overflow for
        // a huge n.
        if (n > Left()) throw DataRangeError(std::string("The word info data ends inside ") + what + ".");
    }

    uint8_t Byte(const char* what) {
        Need(1, what);
        return data_[pos_++];
    }

    template <typename T>
    T Fixed(const char* what) {
        Need(sizeof(T), what);
        T value;
        // Copied because a value may start at any offset, where reading it through a typed pointer
        // would be misaligned.
        std::memcpy(&value, data_.data() + pos_, sizeof(T));  // little-endian on every platform this builds for
        pos_ += sizeof(T);
        return value;
    }

    // Returns a view into the source bytes, so callers that keep the data must copy it.
    std::span<const uint8_t> Bytes(size_t n, const char* what) {
        Need(n, what);
        const auto out = data_.subspan(pos_, n);
        pos_ += n;
        return out;
    }

    // Seven bits per byte, lowest first, with the top bit set while more follow: AC 02 gives 44 +
    // (2 << 7) = 300.
    uint32_t Varint(const char* what) {
        uint32_t value = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const uint8_t b = Byte(what);
            // At shift 28 only four bits of the result are free, so bits 4 to 6 must be clear. A
            // set top bit is caught after the loop.
            if (shift == 28 && (b & 0x70) != 0) {
                throw InvalidDataError(std::string("A number in ") + what + " does not fit in 32 bits.");
            }
            value |= static_cast<uint32_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) return value;
        }
        throw InvalidDataError(std::string("A number in ") + what + " is longer than five bytes.");
    }

    // A count of items taking at least `minBytes` each; refused when the bytes left cannot hold it.
    size_t Count(size_t minBytes, const char* what) {
        const int32_t count = Fixed<int32_t>(what);
        if (count < 0) throw InvalidDataError(std::string("The count of ") + what + " is negative.");
        // Dividing avoids the overflow that count * minBytes could have. With 20 bytes left and 6
        // per item, at most 3 are accepted.
        if (static_cast<size_t>(count) > Left() / minBytes) {
            throw DataRangeError("The word info declares " + std::to_string(count) + " " + what +
                                 " but holds at most " + std::to_string(Left() / minBytes) + ".");
        }
        return static_cast<size_t>(count);
    }

private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

// Takes 64 bits so that a sum of differences is tested before it is narrowed and cannot wrap into
// range.
int32_t CheckedId(int64_t id, size_t words, const char* what) {
    if (id < 0 || id >= static_cast<int64_t>(words)) {
        throw DataRangeError(std::string("A word id in ") + what + " is outside the word list.");
    }
    return static_cast<int32_t>(id);
}

// An index list: a count, then ascending ids as differences from the previous one.
std::vector<int32_t> IndexList(Reader& r, size_t words, const char* what) {
    const size_t count = r.Count(1, what);
    std::vector<int32_t> ids;
    ids.reserve(count);
    int64_t id = 0;
    for (size_t k = 0; k < count; ++k) {
        // Differences 3, 0, 4 give the ids 3, 3, 7; a zero repeats the previous id.
        id += r.Varint(what);
        ids.push_back(CheckedId(id, words, what));
    }
    return ids;
}

}  // namespace

WordData::WordData(LexiconPtr lexicon, std::span<const uint8_t> bytes) : lexicon_(std::move(lexicon)) {
    if (!lexicon_) throw ArgumentNullError("lexicon");
    // The size test must come first, as it keeps the comparison and the version byte in range.
    if (bytes.size() < 16 || std::memcmp(bytes.data(), "FCWI", 4) != 0) throw InvalidDataError("Not a word info file.");
    if (bytes[4] != kFormatVersion) {
        throw InvalidDataError("Word info format " + std::to_string(bytes[4]) +
                               " is not supported; this library reads format 1.");
    }
    Reader r(bytes.subspan(5));
    const int32_t count = r.Fixed<int32_t>("the header");
    const uint32_t hash = r.Fixed<uint32_t>("the header");
    // Ids are positions in the word list, so with another list each table would describe the wrong
    // words. The hash catches a changed list of equal length.
    if (count < 0 || static_cast<size_t>(count) != lexicon_->Count() || hash != lexicon_->Hash()) {
        throw InvalidDataError(
            "The word info data was built for a different word list. Rebuild it after rebuilding the lexicon.");
    }
    const size_t words = static_cast<size_t>(count);
    for (int16_t& c : typeCosts_) c = r.Fixed<int16_t>("the type costs");
    for (int16_t& c : transitions_) c = r.Fixed<int16_t>("the transitions");

    const size_t vectorCount = r.Count(kVectorBytes, "cost vectors");
    const auto vectorBytes = r.Bytes(vectorCount * kVectorBytes, "the cost vectors");
    vectors_.assign(vectorBytes.begin(), vectorBytes.end());
    // Checked before the resize, so a truncated file fails without the allocation.
    r.Need(words * 2, "the vector index");
    vectorIndex_.resize(words);
    for (uint16_t& v : vectorIndex_) {
        v = r.Fixed<uint16_t>("the vector index");
        // Index 0 means "no costs" to TryGetTypeCosts, so it is allowed even when there are no
        // vectors at all.
        if (v >= vectorCount && v != 0) throw DataRangeError("A vector index is outside the cost vectors.");
    }

    // An entry takes at least three bytes: two one-byte varints and its forms.
    const size_t entries = r.Count(3, "inflection entries");
    std::vector<std::pair<int32_t, std::pair<int32_t, WordForms>>> raw;
    raw.reserve(entries);
    forms_.assign(words, WordForms::None);
    int64_t id = 0;
    for (size_t k = 0; k < entries; ++k) {
        id += r.Varint("the inflection entries");
        const int32_t word = CheckedId(id, words, "the inflection entries");
        const uint32_t zigzag = r.Varint("the inflection entries");
        // Undoes zigzag coding, where 0, 1, 2, 3 stand for 0, -1, 1, -2. For word 100 a stored 5
        // gives -3, so the base is word 97.
        const int64_t delta = static_cast<int64_t>(zigzag >> 1) ^ -static_cast<int64_t>(zigzag & 1);
        const int32_t base = CheckedId(word + delta, words, "the inflection entries");
        const auto forms = static_cast<WordForms>(r.Byte("the inflection entries"));
        raw.push_back({word, {base, forms}});
        // Combined, not replaced, because a word may have several entries with different bases.
        forms_[word] = forms_[word] | forms;
        // A base may have no entry of its own, so it learns that it is a verb from its inflected
        // forms: "walked" marks "walk".
        if (SharesForm(forms, WordForms::VerbThirdPerson | WordForms::VerbPast | WordForms::VerbPastParticiple |
                                  WordForms::VerbGerund)) {
            forms_[base] = forms_[base] | WordForms::VerbBase;
        }
    }
    // Turns counts per word into start offsets. With three words, two entries for word 0 and one
    // for word 2, the counts 0, 2, 0, 1 become 0, 2, 2, 3, so word 1 has an empty range.
    baseOffsets_.assign(words + 1, 0);
    for (const auto& e : raw) ++baseOffsets_[e.first + 1];
    for (size_t k = 0; k < words; ++k) baseOffsets_[k + 1] += baseOffsets_[k];
    bases_.reserve(raw.size());
    // Copying in file order is enough because the ids never decrease, so each word's entries
    // already lie together.
    for (const auto& e : raw) bases_.push_back(e.second);

    // The lists carry no label; their position tells which sound they hold. A word in two lists
    // keeps the later one.
    for (StartSound sound : {StartSound::Consonant, StartSound::Vowel, StartSound::Either}) {
        for (int32_t w : IndexList(r, words, "the start sound lists")) startSounds_[w] = sound;
    }
    for (Countability c : {Countability::Measured, Countability::Both}) {
        for (int32_t w : IndexList(r, words, "the countability lists")) countabilities_[w] = c;
    }
    // A row takes at least its length byte and 13 costs.
    const size_t rows = r.Count(1 + 2 * (kWordTypeCount + 1), "function-word rows");
    for (size_t k = 0; k < rows; ++k) {
        const uint8_t n = r.Byte("the function-word rows");
        const auto text = r.Bytes(n, "the function-word rows");
        std::u16string key;
        if (!unicode::TryFromUtf8(std::string_view(reinterpret_cast<const char*>(text.data()), n), key)) {
            throw InvalidDataError("A function-word row is not valid UTF-8.");
        }
        FunctionRow row{};
        for (int16_t& c : row) c = r.Fixed<int16_t>("the function-word rows");
        // If a key occurs twice, the last row wins.
        functionRows_.insert_or_assign(std::move(key), row);
    }
    // Stored after the function-word rows, so it cannot join the loop above. It replaces any sound
    // set there.
    for (int32_t w : IndexList(r, words, "the start sound lists")) startSounds_[w] = StartSound::Unknown;
    // Leftover bytes mean that the layout was not what this reader expects, even though each
    // section parsed.
    if (r.Left() != 0) {
        throw InvalidDataError("The word info has " + std::to_string(r.Left()) + " bytes after its last list.");
    }
}

// Parses the data again on each call, so callers should share the returned object.
WordDataPtr WordData::LoadEmbedded(const LexiconPtr& lexicon) {
    const auto bytes = EmbeddedResource("Nolt.Data.wordinfo.bin");
    if (!bytes) throw InvalidOperationError("The embedded word info is missing.");
    return std::make_shared<const WordData>(lexicon, *bytes);
}

bool WordData::TryGetTypeCosts(int32_t id, std::span<uint8_t, kWordTypeCount> costs) const {
    // On false the caller's costs are left untouched.
    if (id < 0 || static_cast<size_t>(id) >= vectorIndex_.size() || vectorIndex_[id] == 0) return false;
    const uint8_t* v = vectors_.data() + static_cast<size_t>(vectorIndex_[id]) * kVectorBytes;
    // Two costs share a byte, the even type in the low half: 0x52 in byte 1 gives type 2 cost 2
    // and type 3 cost 5.
    for (int t = 0; t < kWordTypeCount; ++t) costs[t] = (t % 2 == 0) ? (v[t / 2] & 0x0F) : (v[t / 2] >> 4);
    return true;
}

std::span<const std::pair<int32_t, WordForms>> WordData::BasesOf(int32_t id) const {
    if (id < 0 || static_cast<size_t>(id) >= forms_.size()) return {};
    // The extra offset at the end makes id + 1 valid for the last word too. The view points into
    // this object and must not outlive it.
    return std::span(bases_).subspan(baseOffsets_[id], baseOffsets_[id + 1] - baseOffsets_[id]);
}

WordForms WordData::Forms(int32_t id) const {
    return id < 0 || static_cast<size_t>(id) >= forms_.size() ? WordForms::None : forms_[id];
}

StartSound WordData::StartSoundOf(int32_t id) const {
    const auto it = startSounds_.find(id);
    // The lists hold exceptions; a word in none of them, or an id of -1, starts as its spelling
    // suggests.
    return it == startSounds_.end() ? StartSound::AsSpelled : it->second;
}

Countability WordData::CountabilityOf(int32_t id) const {
    const auto it = countabilities_.find(id);
    return it == countabilities_.end() ? Countability::Counted : it->second;
}

// Keys must have the form Tagger::Key produces. The pointer leads into this object's table and is
// null for words without a row.
const WordData::FunctionRow* WordData::FunctionRowOf(std::u16string_view key) const {
    const auto it = functionRows_.find(key);
    return it == functionRows_.end() ? nullptr : &it->second;
}

}  // namespace nolt
