// A real world folder with its project database in a temporary folder, for the image store's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/ImageCodec.h"
#include "app/startup/Config.h"
#include "storage/ConnectionPool.h"
#include "storage/WorldConnectionManager.h"
#include "support/TempFolder.h"

namespace orv::testing {

class ImagesTestWorld {
public:
    ImagesTestWorld()
        : worlds(std::make_shared<storage::WorldConnectionManager>(pool)), config(std::make_shared<app::Config>()) {
        config->DataFolder = (temp / "data").string();
        std::filesystem::create_directories(temp / "data");
    }
    ~ImagesTestWorld() { worlds->Close(); }

    // Creates and opens the world "Tales" in its own folder.
    std::filesystem::path Open() {
        const auto folder = temp / "Tales";
        std::filesystem::create_directories(folder);
        worlds->Create(folder / "Tales.orrinvale");
        return folder;
    }

    TempFolder temp;
    storage::ConnectionPool pool;
    std::shared_ptr<storage::WorldConnectionManager> worlds;
    std::shared_ptr<app::Config> config;
};

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream stream(path, std::ios::binary);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream stream(path, std::ios::binary);
    stream << text;
}

// A real PNG file's bytes of the given size in one colour.
inline std::vector<std::uint8_t> PngBytes(int width, int height, imaging::Color color) {
    imaging::Bitmap bitmap(width, height);
    bitmap.Clear(color);
    return imaging::EncodePng(bitmap);
}

}  // namespace orv::testing
