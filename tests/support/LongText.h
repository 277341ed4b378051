#pragma once

// Comparing texts of megabytes: GoogleTest's report of two unequal multi-line strings reckons a
// line-by-line difference whose table grows with the product of their line counts, which for
// long exports takes more memory than the machine has.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// Success when the texts are the same; otherwise their sizes and where they part, with a little
// of each from there.
inline ::testing::AssertionResult SameText(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    const std::size_t common = std::min(actual.size(), expected.size());
    const std::size_t at = static_cast<std::size_t>(
        std::mismatch(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(common), expected.begin()).first
        - actual.begin());
    return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                         << " were expected, the first difference at byte " << at << ": \""
                                         << actual.substr(at, 80) << "\" instead of \"" << expected.substr(at, 80)
                                         << "\"";
}
