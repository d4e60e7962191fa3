// The block scans must find the first of the bytes asked for wherever it stands: before, inside and across the
// 64- and 16-byte blocks, in the scalar tail, or nowhere.
#include "base/ByteScan.h"

#include <gtest/gtest.h>

#include <string>

namespace orv::base {
namespace {

TEST(ByteScan, FindsTheFirstOfEitherByteAtEveryOffset) {
    for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 63u, 64u, 65u, 100u, 130u, 200u}) {
        for (std::size_t start = 0; start <= size && start < 70; ++start) {
            for (std::size_t at = start; at <= size; ++at) {
                // A run of plain bytes with '"' at `at` and '\\' two bytes later; `at == size` has neither.
                std::string text(size, 'x');
                if (at < size) text[at] = '"';
                if (at + 2 < size) text[at + 2] = '\\';
                const std::size_t expected = at < size ? at : size;
                ASSERT_EQ(FindEitherByte(text.data(), start, size, '\\', '"'), expected)
                    << "size " << size << " start " << start << " at " << at;
                const std::size_t backslash = at + 2 < size ? at + 2 : size;
                ASSERT_EQ(FindByte(text.data(), start, size, '\\'), backslash)
                    << "size " << size << " start " << start << " at " << at;
            }
        }
    }
}

TEST(ByteScan, LooksAtNothingPastTheEndItIsGiven) {
    // The bytes after n hold the target: the scan must stop at n, including when n cuts a block.
    const std::string text(128, '"');
    for (std::size_t n = 0; n <= 96; ++n) {
        const std::string plain = std::string(n, 'a') + text;
        EXPECT_EQ(FindEitherByte(plain.data(), 0, n, '"', '"'), n) << n;
    }
}

TEST(ByteScan, BytesAboveAsciiAreFoundAsWell) {
    std::string text(150, 'a');
    text[97] = '\xE9';
    text[120] = '\x80';
    EXPECT_EQ(FindByte(text.data(), 0, text.size(), '\xE9'), 97u);
    EXPECT_EQ(FindEitherByte(text.data(), 0, text.size(), '\x80', '\xE9'), 97u);
    EXPECT_EQ(FindByte(text.data(), 98, text.size(), '\x80'), 120u);
}

TEST(ByteScan, RunsOfPlainAsciiEndAtTheByteAskedForOrTheFirstHighByte) {
    for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 70u}) {
        for (std::size_t start = 0; start <= size; ++start) {
            for (std::size_t at = start; at <= size; ++at) {
                // A high byte at `at` and a backslash just after it; and, apart, the backslash alone at `at`.
                std::string high(size, 'x');
                if (at < size) high[at] = '\xC3';
                if (at + 1 < size) high[at + 1] = '\\';
                std::string slash(size, 'x');
                if (at < size) slash[at] = '\\';
                const std::size_t expected = at < size ? at : size;
                ASSERT_EQ(FindHighByte(high.data(), start, size), expected) << size << " " << start << " " << at;
                ASSERT_EQ(FindByteOrHigh(high.data(), start, size, '\\'), expected) << size << " " << start << " " << at;
                ASSERT_EQ(FindByteOrHigh(slash.data(), start, size, '\\'), expected) << size << " " << start << " " << at;
                ASSERT_EQ(FindHighByte(slash.data(), start, size), size) << size << " " << start << " " << at;
            }
        }
    }
    // Before the start nothing counts either, even a high byte in the block that ends the text.
    for (std::size_t size : {16u, 17u, 31u, 40u}) {
        for (std::size_t start = 0; start <= size; ++start) {
            std::string text(size, 'x');
            for (std::size_t k = 0; k < start; ++k) text[k] = '\xE9';
            ASSERT_EQ(FindHighByte(text.data(), start, size), size) << size << " " << start;
        }
    }
    // Past n nothing is looked at, even a high byte in the same block.
    const std::string tail = std::string(20, 'a') + std::string(20, '\xFF');
    for (std::size_t n = 0; n <= 20; ++n) {
        EXPECT_EQ(FindHighByte(tail.data(), 0, n), n);
        EXPECT_EQ(FindByteOrHigh(tail.data(), 0, n, '"'), n);
    }
}

}  // namespace
}  // namespace orv::base
