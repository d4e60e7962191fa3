// The application's one log writer: one line per entry, exception text indented below, the file kept under 10 MiB.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace orv::app {

// Levels are fixed five-character fields so that the columns of the log line up.
inline constexpr std::string_view kLogInfo = "INFO ";
inline constexpr std::string_view kLogWarn = "WARN ";
inline constexpr std::string_view kLogError = "ERROR";

class ILoggingService {
public:
    virtual ~ILoggingService() = default;
    virtual void Write(std::string_view level, std::string_view source, std::string_view message) noexcept = 0;
    virtual void Write(std::string_view level, std::string_view source, std::string_view message,
                       const std::exception& exception) noexcept = 0;
    virtual void Write(std::string_view level, std::string_view source, std::string_view message,
                       std::exception_ptr exception) noexcept = 0;
    void Warn(std::string_view source, std::string_view message) noexcept { Write(kLogWarn, source, message); }
    void Error(std::string_view source, std::string_view message, const std::exception& exception) noexcept {
        Write(kLogError, source, message, exception);
    }
    void Error(std::string_view source, std::string_view message, std::exception_ptr exception) noexcept {
        Write(kLogError, source, message, std::move(exception));
    }
};

class FileLoggingService final : public ILoggingService {
public:
    static constexpr std::uintmax_t kMaxBytes = 10 * 1024 * 1024;
    static constexpr std::uintmax_t kTrimmedBytes = 8 * 1024 * 1024;
    // How far past the cut point a trim looks for the start of the next entry.
    static constexpr std::size_t kEntrySearchWindow = 512 * 1024;

    explicit FileLoggingService(std::filesystem::path logFilePath);

    void Write(std::string_view level, std::string_view source, std::string_view message) noexcept override;
    void Write(std::string_view level, std::string_view source, std::string_view message,
               const std::exception& exception) noexcept override;
    void Write(std::string_view level, std::string_view source, std::string_view message,
               std::exception_ptr exception) noexcept override;
    // After disposal every write is dropped; a second call does nothing.
    void Dispose() noexcept;

    const std::filesystem::path& LogFilePath() const { return path_; }

    // The entry text: the header line, then each non-empty line of the exception text indented by three blanks.
    static std::string FormatEntry(std::string_view level, std::string_view source, std::string_view message,
                                   std::string_view exceptionText);
    // The text of an exception and the exceptions nested in it: type and message of each.
    static std::string DescribeException(const std::exception& exception);
    static std::string DescribeException(std::exception_ptr exception);
    // Where a trim should start: the first "[" that begins a line within the search window after the cut point,
    // else just after the window's first line feed, else the cut point itself.
    static std::size_t FindNextEntryStart(std::string_view bytes, std::size_t cutPoint);

private:
    void Append(const std::string& entry) noexcept;
    void TrimFront(std::uintmax_t length);

    std::filesystem::path path_;
    std::mutex writer_;
    std::atomic<bool> disposed_{false};
};

}  // namespace orv::app
