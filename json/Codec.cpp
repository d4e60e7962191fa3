// The non-template parts of the codec: fixed error messages, per-thread writers and trackers, whole-text start.
#include "json/Codec.h"

#include <cstdint>
#include <cstring>

namespace orv::json::detail {
namespace {

// The thread's cached writers (compact and indented) and tracker, reused by every top-level write.
struct ThreadWriteCache {
    JsonWriter Compact{false};
    JsonWriter Indented{true};
    CycleTracker Tracker;
    bool InUse = false;
};

ThreadWriteCache& Cache() {
    thread_local ThreadWriteCache cache;
    return cache;
}

}  // namespace

void ThrowCycle(std::string_view fullName) {
    throw JsonError(ErrorKind::Format,
                    "A possible object cycle was detected for type 'global::" + std::string(fullName) + "'.");
}

void ThrowExpected(TokenType wanted) {
    throw JsonError(ErrorKind::Format,
                    wanted == TokenType::StartArray ? "Expected StartArray token" : "Expected StartObject token");
}

WriteLease::WriteLease(const BraskJsonOptions& options) {
    ThreadWriteCache& cache = Cache();
    context_.Form = NameFormOf(options.NamingPolicy);
    if (!cache.InUse) {
        // A write started from inside another write on this thread (a computed member that serializes) must not
        // reset the writer and tracker in use, so only the outermost write takes the cached ones.
        cache.InUse = true;
        leased_ = true;
        writer_ = options.WriteIndented ? &cache.Indented : &cache.Compact;
        writer_->Reset();
        if (options.DetectCycles) {
            cache.Tracker.Clear();
            context_.Tracker = &cache.Tracker;
        }
    } else {
        own_ = std::make_unique<JsonWriter>(options.WriteIndented);
        writer_ = own_.get();
        if (options.DetectCycles) {
            ownTracker_ = std::make_unique<CycleTracker>();
            context_.Tracker = ownTracker_.get();
        }
    }
}

WriteLease::~WriteLease() {
    if (leased_) Cache().InUse = false;
}

std::size_t FindMember(const std::vector<std::string_view>& names, std::string_view input, std::size_t expected,
                       bool caseInsensitive) noexcept {
    if (caseInsensitive) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (EqualsIgnoreCaseUtf8(input, names[i])) return i;
        }
        return kNoMember;
    }
    if (expected < names.size() && base::SameBytes(names[expected], input)) return expected;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (base::SameBytes(names[i], input)) return i;
    }
    return kNoMember;
}

bool IsPlainName(std::string_view name) noexcept {
    for (const char c : name) {
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return false;
    }
    return true;
}

void StartWholeRead(JsonReader& reader) {
    reader.Read();
}

}  // namespace orv::json::detail
