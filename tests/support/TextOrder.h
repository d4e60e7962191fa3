// Checks that pieces of text stand in a longer text in the given order, as a reader tool printed them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::testing {

// Every piece in order, each after the one before.
inline void ExpectInOrder(const std::string& text, const std::vector<std::string>& expected) {
    std::size_t at = 0;
    for (const auto& piece : expected) {
        const auto found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << "\"" << piece << "\" missing or out of order in:\n" << text;
        at = found + piece.size();
    }
}

}  // namespace orv::testing
