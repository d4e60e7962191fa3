// Formatting, appending and trimming of the application log.
#include "app/services/FileLoggingService.h"

#include <cxxabi.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <system_error>
#include <typeinfo>

#include "base/AtomicFile.h"
#include "base/StdioFile.h"

namespace orv::app {

namespace {

// Turns log calls into text entries and appends them to one file, cutting old entries off the
// front once it passes its size limit. Each Write overload formats its entry first, including the
// chain of nested exceptions, and hands the finished text to Append. Append opens, writes and
// closes the file for every entry and then calls TrimFront if the file has grown too large. One
// mutex covers the append and the trim together, so threads sharing the service can't interleave
// entries or lose one to a trim's rename. Exceptions stop at Write and Append, so a caller is
// never told that an entry was dropped.
std::string LocalTimestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
    return text;
}

// Falls back to the raw type name when demangling fails.
std::string TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler returns a malloc buffer, so its owner has to release it with free, not delete.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // std::throw_with_nested wraps the thrown type; the log names the type the code threw.
    constexpr std::string_view wrapper = "std::_Nested_exception<";
    // "std::_Nested_exception<std::runtime_error>" is 42 characters: dropping the 23 of the
    // wrapper and the closing ">" leaves the 18 of "std::runtime_error".
    if (name.starts_with(wrapper) && name.ends_with('>'))
        name = name.substr(wrapper.size(), name.size() - wrapper.size() - 1);
    return name;
}

// Appends one exception, then recurses into the one nested in it. Each inner exception closes with
// its own end marker, so the innermost marker comes first and the outermost exception, at depth 0,
// has neither arrow nor marker.
void Describe(const std::exception& exception, std::string& text, int depth) {
    if (depth > 0) text += "\n ---> ";
    text += TypeName(typeid(exception));
    text += ": ";
    text += exception.what();
    try {
        // Does nothing when no exception is nested, which ends the recursion.
        std::rethrow_if_nested(exception);
    } catch (const std::exception& inner) {
        Describe(inner, text, depth + 1);
        text += "\n--- End of inner exception ---";
    } catch (...) {
        text += "\n ---> unknown exception";
    }
}

}  // namespace

FileLoggingService::FileLoggingService(std::filesystem::path logFilePath) : path_(std::move(logFilePath)) {}

std::string FileLoggingService::DescribeException(const std::exception& exception) {
    std::string text;
    Describe(exception, text, 0);
    return text;
}

// A null pointer gives empty text, for which FormatEntry adds no indented lines.
std::string FileLoggingService::DescribeException(std::exception_ptr exception) {
    if (!exception) return {};
    try {
        // Rethrowing is how the object behind the pointer is reached; catching it by reference
        // keeps its dynamic type for the type name.
        std::rethrow_exception(exception);
    } catch (const std::exception& caught) {
        return DescribeException(caught);
    } catch (...) {
        return "unknown exception";
    }
}

std::string FileLoggingService::FormatEntry(std::string_view level, std::string_view source, std::string_view message,
                                            std::string_view exceptionText) {
    std::string entry;
    // With a five-character level the fixed parts of the header take 40 characters, so 64 leaves
    // some room for indentation; longer text merely reallocates.
    entry.reserve(64 + source.size() + message.size() + exceptionText.size());
    entry += '[';
    entry += LocalTimestamp();
    entry += "] [";
    entry += level;
    entry += "] [";
    entry += source;
    entry += "] - ";
    entry += message;
    entry += '\n';
    // Line by line, so "\r\n" and "\n" both end a line and blank lines disappear.
    std::size_t start = 0;
    // For "a\r\n\nb" the passes see "a\r" (written as "a"), an empty line (skipped) and "b". The
    // last pass sets end to the size, 5, so start becomes 6 and the loop stops.
    while (start <= exceptionText.size() && !exceptionText.empty()) {
        std::size_t end = exceptionText.find('\n', start);
        if (end == std::string_view::npos) end = exceptionText.size();
        std::string_view line = exceptionText.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) {
            entry += "   ";
            entry += line;
            entry += '\n';
        }
        start = end + 1;
    }
    return entry;
}

void FileLoggingService::Write(std::string_view level, std::string_view source, std::string_view message) noexcept {
    try {
        Append(FormatEntry(level, source, message, {}));
    } catch (...) {
        // Logging never fails its caller (e.g. out of memory while formatting).
    }
}

void FileLoggingService::Write(std::string_view level, std::string_view source, std::string_view message,
                               const std::exception& exception) noexcept {
    try {
        Append(FormatEntry(level, source, message, DescribeException(exception)));
    } catch (...) {
    }
}

void FileLoggingService::Write(std::string_view level, std::string_view source, std::string_view message,
                               std::exception_ptr exception) noexcept {
    try {
        Append(FormatEntry(level, source, message, DescribeException(std::move(exception))));
    } catch (...) {
    }
}

// Takes no lock and waits for nobody: an entry already past the check in Append may still reach
// the file afterwards.
void FileLoggingService::Dispose() noexcept {
    disposed_.store(true);
}

void FileLoggingService::Append(const std::string& entry) noexcept {
    if (disposed_.load()) return;
    std::lock_guard lock(writer_);
    try {
        {
            // Append mode creates a missing file. The inner block closes the file, flushing
            // stdio's buffer, before its size is read below.
            base::StdioFile file = base::OpenStdioFile(path_, "ab");
            if (!file) return;
            if (std::fwrite(entry.data(), 1, entry.size(), file.get()) != entry.size()) return;
        }
        std::error_code error;
        const auto length = std::filesystem::file_size(path_, error);
        // Trimming from over 10 MiB down to about 8 MiB means roughly 2 MiB of new entries must
        // arrive before the next trim, so the costly rewrite doesn't happen on each write.
        if (!error && length > kMaxBytes) TrimFront(length);
    } catch (...) {
        // A full disk, a vanished Logs folder or an unreadable file leaves the log as it is.
    }
}

// In "x\n   y\n[z" with cut point 0, the line feed at 1 is followed by a blank and only
// remembered; the one at 6 is followed by "[", so the result is 7. Without that "[" it would be 2,
// just after the first line feed.
std::size_t FileLoggingService::FindNextEntryStart(std::string_view bytes, std::size_t cutPoint) {
    if (cutPoint >= bytes.size()) return cutPoint;
    // One byte short of the window's end, so the byte after a line feed can always be read.
    const std::size_t end = std::min(bytes.size(), cutPoint + kEntrySearchWindow) - 1;
    std::size_t firstLineFeed = std::string_view::npos;
    for (std::size_t i = cutPoint; i < end; ++i) {
        if (bytes[i] != '\n') continue;
        if (bytes[i + 1] == '[') return i + 1;
        if (firstLineFeed == std::string_view::npos) firstLineFeed = i;
    }
    return firstLineFeed == std::string_view::npos ? cutPoint : firstLineFeed + 1;
}

// Reads the whole log into memory and keeps its tail. Must run with writer_ held, as Append does,
// or an entry added between the read and the rename would be lost.
void FileLoggingService::TrimFront(std::uintmax_t length) {
    if (length <= kTrimmedBytes) return;
    std::string bytes;
    {
        std::ifstream in(path_, std::ios::binary);
        if (!in) return;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) return;
    }
    // Checks the bytes really read, not the size measured earlier, because the subtraction below
    // would wrap around if there were fewer than kTrimmedBytes.
    if (bytes.size() <= kTrimmedBytes) return;
    const std::size_t cut = bytes.size() - kTrimmedBytes;
    const std::size_t start = FindNextEntryStart(bytes, cut);
    if (start == 0 || start >= bytes.size()) return;

    // Written beside the log and renamed over it, so a reader never sees a half-written file and a failed write
    // leaves the old log whole.
    try {
        base::WriteFileAtomically(path_, std::string_view(bytes).substr(start));
    } catch (const std::system_error&) {
        // The log stays as it was; the next entry tries the trim again.
    }
}

}  // namespace orv::app
