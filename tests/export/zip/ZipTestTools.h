// Test helpers for the ZIP module: a byte-level archive builder independent of libzip (for archives no honest
// writer makes) and a runner for the command-line unzip tools that read our archives back.
#pragma once

#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orv::testing::zip {

// A value type: every change method returns an altered copy, so calls chain, as in
// Entry("a").Data("x").Deflate(), and one base entry can serve several variants. The defaults
// describe a stored regular file with Unix permissions and a UTF-8 name.
struct RawEntry {
    std::string name;
    std::string data;  // the unpacked content
    bool deflate = false;
    std::uint8_t system = 3;       // host of the "made by" field: 3 Unix, 0 MS-DOS
    // Octal: 0100000 marks a regular file, 0644 is rw-r--r--.
    std::uint32_t mode = 0100644;  // Unix mode, stored in the upper half of the external attributes
    // OR-ed into the lower half of the external attributes, so a value above 0xFFFF would run into
    // the mode bits.
    std::uint32_t dosAttributes = 0;
    bool utf8Flag = true;
    // Left unset, the headers carry the true size of data.
    std::optional<std::uint32_t> declaredSize;  // a lie about the unpacked size, written in both headers

    RawEntry Data(std::string bytes) const {
        return With([&](RawEntry& e) { e.data = std::move(bytes); });
    }
    RawEntry Deflate() const {
        return With([](RawEntry& e) { e.deflate = true; });
    }
    RawEntry System(std::uint8_t host) const {
        return With([&](RawEntry& e) { e.system = host; });
    }
    RawEntry Mode(std::uint32_t unixMode) const {
        return With([&](RawEntry& e) { e.mode = unixMode; });
    }
    RawEntry Dos(std::uint32_t attributes) const {
        return With([&](RawEntry& e) { e.dosAttributes = attributes; });
    }
    RawEntry WithoutUtf8Flag() const {
        return With([](RawEntry& e) { e.utf8Flag = false; });
    }
    // Only the declared unpacked size changes. CRC and packed size still come from the real data:
    // a stored "hello" declaring 1 has 5 as its packed size and 1 as its unpacked size.
    RawEntry Declaring(std::uint32_t size) const {
        return With([&](RawEntry& e) { e.declaredSize = size; });
    }

private:
    // Runs the change at once on the copy, so the callers' lambdas may capture their parameters by
    // reference.
    template <typename Change>
    RawEntry With(Change change) const {
        RawEntry copy = *this;
        change(copy);
        return copy;
    }
};

inline RawEntry Entry(std::string name) {
    RawEntry entry;
    entry.name = std::move(name);
    return entry;
}

// Window bits of -15 ask zlib for a raw deflate stream without zlib header and checksum, which is
// the form a ZIP entry of method 8 holds.
inline std::string Deflated(const std::string& data) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    // deflateBound gives the worst-case size, so one deflate call with Z_FINISH has room for the
    // whole stream and any result but Z_STREAM_END is an error.
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate failed");
    // Cuts the buffer from the upper bound down to the bytes really written.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Writes a complete archive by hand: local headers, data, central directory and end record.
inline std::vector<std::uint8_t> BuildRawZip(const std::vector<RawEntry>& entries) {
    // Names, modes and duplicates go in exactly as given, without any check; that is how tests get
    // archives a normal writer would refuse to make.
    std::vector<std::uint8_t> out;
    // ZIP numbers are little-endian: 0x04034b50 comes out as the bytes 50 4B 03 04, which start
    // with "PK". Bits above the lower 16 are dropped.
    auto put16 = [](std::vector<std::uint8_t>& to, std::uint32_t v) {
        to.push_back(v & 0xFF);
        to.push_back((v >> 8) & 0xFF);
    };
    auto put32 = [&](std::vector<std::uint8_t>& to, std::uint32_t v) {
        put16(to, v & 0xFFFF);
        put16(to, v >> 16);
    };
    // Collected apart from out, because the central directory has to follow all local entries
    // while each record needs the offset its local header got in this loop.
    std::vector<std::uint8_t> central;
    for (const RawEntry& e : entries) {
        std::string body = e.deflate ? Deflated(e.data) : e.data;
        // The CRC covers the unpacked bytes, also for a deflated entry.
        auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
        std::uint32_t size = e.declaredSize.value_or(static_cast<std::uint32_t>(e.data.size()));
        std::uint16_t flags = e.utf8Flag ? 0x800 : 0;
        std::uint16_t method = e.deflate ? 8 : 0;
        // Taken before the header is appended, so it points at the signature of this entry.
        auto offset = static_cast<std::uint32_t>(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, flags);
        put16(out, method);
        put16(out, 0);       // time
        put16(out, 0x5821);  // date 2024-01-01
        put32(out, crc);
        put32(out, static_cast<std::uint32_t>(body.size()));
        put32(out, size);
        put16(out, static_cast<std::uint32_t>(e.name.size()));
        put16(out, 0);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), body.begin(), body.end());

        put32(central, 0x02014b50);
        // The upper byte is the host system, the lower one the format version 2.0: system 3 gives
        // 0x0314.
        put16(central, (static_cast<std::uint32_t>(e.system) << 8) | 20);
        put16(central, 20);
        put16(central, flags);
        put16(central, method);
        put16(central, 0);
        put16(central, 0x5821);
        put32(central, crc);
        put32(central, static_cast<std::uint32_t>(body.size()));
        put32(central, size);
        put16(central, static_cast<std::uint32_t>(e.name.size()));
        put16(central, 0);  // extra
        put16(central, 0);  // comment
        put16(central, 0);  // disk
        put16(central, 0);  // internal attributes
        // For the default mode 0100644, which is 0x81A4, this stores 0x81A40000.
        put32(central, (e.mode << 16) | e.dosAttributes);
        put32(central, offset);
        central.insert(central.end(), e.name.begin(), e.name.end());
    }
    // Must be read before the directory is appended, since the end record stores where the
    // directory starts.
    auto centralOffset = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), central.begin(), central.end());
    // The end record takes 22 bytes, and with no entries it is the whole archive. The count
    // appears twice: entries on this disk and entries in total.
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

// Replaces an existing file. The one check after writing also catches a failed open, because the
// stream stays in its failed state.
inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A file that can't be opened gives an empty string, not an error, so test for existence
// separately where the difference matters.
inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The exit code stays -1 unless the command ended by a normal exit.
struct CommandResult {
    int exitCode = -1;
    std::string output;
};

// Runs a shell command with a UTF-8 locale, so the unzip tools print UTF-8 names as they are.
inline CommandResult RunTool(const std::string& command) {
    // The command goes to the shell as it stands, so paths in it must pass through ShellQuoted.
    // Error output is merged in, which lets a failed check print the tool's own message.
    CommandResult result;
    std::string full = "LC_ALL=C.UTF-8 " + command + " 2>&1";
    FILE* pipe = popen(full.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("popen failed");
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
    // pclose waits for the command and returns a wait status, not an exit code, hence the macros.
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Nothing is special to the shell inside single quotes except the quote itself, which is written
// by closing, escaping and reopening: it's becomes 'it'\''s'.
inline std::string ShellQuoted(const std::filesystem::path& path) {
    std::string quoted = "'";
    for (char c : path.string()) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Every path below root (relative, with "/" after folders), sorted; links are listed, never followed.
inline std::vector<std::string> TreeOf(const std::filesystem::path& root) {
    std::vector<std::string> tree;
    // A missing root counts as an empty tree, because the iterator would throw on it.
    if (!std::filesystem::exists(root)) return tree;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        std::string relative = std::filesystem::relative(item.path(), root).generic_string();
        // is_directory() looks through links, so the second test keeps a link to a folder from
        // getting a slash.
        if (item.is_directory() && !item.is_symlink()) relative += "/";
        tree.push_back(relative);
    }
    // Directory iteration has no fixed order; sorting by bytes lets tests compare with a literal
    // list, with capitals before small letters.
    std::sort(tree.begin(), tree.end());
    return tree;
}

}  // namespace orv::testing::zip
