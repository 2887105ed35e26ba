/*
 * Pins the text helpers with tables of input and expected output: percent decoding, file name
 * cleaning, ISO instants, UTF-8 repair and string comparison. The cases lean on malformed input,
 * which gives a defined result rather than an error.
 */
#include <gtest/gtest.h>

#include "lan/texte.hpp"

namespace lan {
namespace {

// Malformed escapes stay as written and an invalid byte becomes U+FFFD. "%2F" does become a slash,
// so ".." steps can appear that were not visible before decoding.
TEST(Texte, DecodagePourcentDesChemins) {
    const std::pair<std::string, std::string> cas[] = {
        {"/a%20b", "/a b"},
        {"/a+b", "/a b"},
        {"/a/..%2Fb.css", "/a/../b.css"},
        {"/%zz%4", "/%zz%4"},
        {"/%C3%A9t%C3%A9", "/été"},
        {"/%FF", "/\xEF\xBF\xBD"},
        {"%", "%"},
        {"%4", "%4"},
        {"%41", "A"},
    };
    for (const auto& [entree, attendu] : cas) EXPECT_EQ(decoderPourcent(entree), attendu) << entree;
}

// Each "é" is two bytes but gives one underscore; outer spaces and dots are trimmed.
TEST(Texte, NettoyageDesNomsAvecRepli) {
    const std::pair<std::string, std::string> cas[] = {
        {"../../x.pdf", "repli"},
        {"...", "repli"},
        {"Facture été.pdf", "Facture _t_.pdf"},
        {"com.zelvar.ferrolia", "com.zelvar.ferrolia"},
        {"  .cache. ", "cache"},
        {"a/b", "a_b"},
    };
    for (const auto& [entree, attendu] : cas)
        EXPECT_EQ(nettoyerNom(entree, "repli"), attendu) << entree;
}

TEST(Texte, InstantIsoAvecMillisecondes) {
    EXPECT_EQ(instantIso(0), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(instantIso(1'772'359'200'123), "2026-03-01T10:00:00.123Z");
    EXPECT_EQ(instantIso(951'782'400'000), "2000-02-29T00:00:00.000Z");
    // Instants before 1970 are held at the epoch.
    EXPECT_EQ(instantIso(-5), "1970-01-01T00:00:00.000Z");
}

TEST(Texte, Utf8InvalideRemplaceEtCoupeSurCaracteres) {
    EXPECT_EQ(utf8Valide("a\xC3"), "a\xEF\xBF\xBD");
    EXPECT_EQ(utf8Valide("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
    EXPECT_EQ(utf8Valide("été"), "été");
    // The limit counts characters: two "é" are kept whole, four bytes in all.
    EXPECT_EQ(premiersCaracteres("ééé", 2), "éé");
    EXPECT_EQ(premiersCaracteres("ab", 80), "ab");
}

TEST(Texte, ComparaisonEnTempsConstant) {
    EXPECT_TRUE(egalEnTempsConstant("abc", "abc"));
    EXPECT_TRUE(egalEnTempsConstant("", ""));
    EXPECT_FALSE(egalEnTempsConstant("abc", "abd"));
    EXPECT_FALSE(egalEnTempsConstant("abc", "abcd"));  // a prefix is not equal
    EXPECT_FALSE(egalEnTempsConstant("abc", ""));
    // The length counts, so a trailing NUL makes the texts differ.
    EXPECT_FALSE(egalEnTempsConstant(std::string("a\0", 2), "a"));
}

}  // namespace
}  // namespace lan
