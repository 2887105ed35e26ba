/*
 * Checks the decoder against a table of short inputs, then against all byte values at once;
 * nullopt stands for a refused input.
 */
#include "base64.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Cas {
    const char* texte;
    std::optional<std::string> attendu;
};

class DecodageBase64 : public ::testing::TestWithParam<Cas> {};

TEST_P(DecodageBase64, DecodeStrictementLAlphabetStandard) {
    EXPECT_EQ(ferrolia::decoderBase64(GetParam().texte), GetParam().attendu);
}

// Space, tab, line feed, form feed and carriage return are skipped, but a vertical tab is refused,
// as are "-" and "_" of the URL-safe alphabet. Padding may be missing. "+/+/" is 62, 63, 62, 63,
// whose 24 bits give fb ff bf.
INSTANTIATE_TEST_SUITE_P(
    Cas, DecodageBase64,
    ::testing::Values(Cas{"YWJj", "abc"}, Cas{"YW Jj", "abc"}, Cas{"Y\tW\nJ\fj\r", "abc"},
                      Cas{"YWI=", "ab"}, Cas{"YWI", "ab"}, Cas{"YQ==", "a"}, Cas{"", ""},
                      Cas{"+/+/", std::string("\xfb\xff\xbf", 3)},
                      // Decoding stops at the first "=": what follows is not read.
                      Cas{"YWI=!!!", "ab"}, Cas{"YW-j", std::nullopt}, Cas{"YW_j", std::nullopt},
                      Cas{"YWJj\v", std::nullopt}, Cas{"YWJj\xc3\xa9", std::nullopt},
                      Cas{"YW.j", std::nullopt}));

TEST(DecodageBase64, RestitueTousLesOctets) {
    // 256 bytes are 85 groups of three plus one, so the encoded text ends in "==" and the padded
    // path is covered too.
    std::string tous;
    for (int i = 0; i < 256; ++i) tous.push_back(static_cast<char>(i));
    // Base64 of bytes 0..255, as produced by any standard encoder.
    const char* encode =
        "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+"
        "P0BBQkNE"
        "RUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn+"
        "AgYKDhIWGh4iJ"
        "iouMjY6PkJGSk5SVlpeYmZqbnJ2en6ChoqOkpaanqKmqq6ytrq+wsbKztLW2t7i5uru8vb6/"
        "wMHCw8TFxsfIycrLzM3O"
        "z9DR0tPU1dbX2Nna29zd3t/g4eLj5OXm5+jp6uvs7e7v8PHy8/T19vf4+fr7/P3+/w==";
    EXPECT_EQ(ferrolia::decoderBase64(encode), tous);
}

}  // namespace
