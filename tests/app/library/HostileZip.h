// Hand-made ZIP bytes for archives that no well-behaved writer produces: escaping names, links, lying sizes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orv::app::testing_support {

struct RawZipEntry {
    std::string Name;
    std::string Data;                  // stored as it is (method 0)
    std::uint32_t DeclaredSize = 0;    // the unpacked size written in the headers; 0 means Data's size
    std::uint32_t UnixMode = 0100644;  // S_IFLNK (0120777) marks a link, S_IFCHR a device
};

inline std::uint32_t Crc32(const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void Put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
inline void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A stored-only archive with Unix attributes; sizes are written as declared, whatever the data holds.
inline std::string MakeRawZip(const std::vector<RawZipEntry>& entries) {
    std::string body;
    std::string central;
    for (const auto& entry : entries) {
        const std::uint32_t offset = static_cast<std::uint32_t>(body.size());
        const std::uint32_t crc = Crc32(entry.Data);
        const std::uint32_t size = static_cast<std::uint32_t>(entry.Data.size());
        const std::uint32_t declared = entry.DeclaredSize ? entry.DeclaredSize : size;
        Put32(body, 0x04034b50);
        Put16(body, 10);
        Put16(body, 0x0800);  // UTF-8 names
        Put16(body, 0);
        Put16(body, 0);
        Put16(body, 0x21);
        Put32(body, crc);
        Put32(body, size);
        Put32(body, declared);
        Put16(body, static_cast<std::uint32_t>(entry.Name.size()));
        Put16(body, 0);
        body += entry.Name;
        body += entry.Data;

        Put32(central, 0x02014b50);
        Put16(central, (3u << 8) | 20u);  // made on Unix, so the mode counts
        Put16(central, 10);
        Put16(central, 0x0800);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0x21);
        Put32(central, crc);
        Put32(central, size);
        Put32(central, declared);
        Put16(central, static_cast<std::uint32_t>(entry.Name.size()));
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, entry.UnixMode << 16);
        Put32(central, offset);
        central += entry.Name;
    }
    std::string out = body + central;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    Put32(out, static_cast<std::uint32_t>(central.size()));
    Put32(out, static_cast<std::uint32_t>(body.size()));
    Put16(out, 0);
    return out;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace orv::app::testing_support
