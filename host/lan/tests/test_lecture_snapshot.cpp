/*
 * Checks that lan::lireSnapshotJson gives exactly what a single json::parse of the whole text
 * gives: the same value, or the same error text. Each parameter is read both ways, and the two
 * variants are compared first by kind, then by content. Two large generated tables are spliced
 * into the cases to reach the reading on two threads. Excessive nesting is tested apart, because
 * there the reader has a message of its own.
 */
#include "lan/lecture_snapshot.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace {

using nlohmann::json;

// What one reading of the whole text gives: the value, or the reader's error text.
std::variant<json, std::string> enUneLecture(const std::string& texte) {
    try {
        return json::parse(texte);
    } catch (const json::exception& e) {
        return std::string(e.what());
    }
}

// A table large enough for the text to be read on two threads.
std::string grandeTable(const std::string& prefixe) {
    std::string t = "[";
    for (int i = 0; i < 3000; ++i) {
        if (i > 0) t += ",";
        // The designation holds brackets, braces, an escaped quote and a backslash, so looking for
        // the end of a table without following the strings would cut it in the wrong place.
        t += R"({"id":")" + prefixe + std::to_string(i) +
             R"(","designation":"Tôle \"ondulée\" [3 m] {galva} \\ \u00e9","prix":)" +
             std::to_string(i) + ".5,\"ok\":true,\"vide\":null}";
    }
    return t + "]";
}

class LectureSnapshot : public ::testing::TestWithParam<std::string> {};

TEST_P(LectureSnapshot, CommeUneSeuleLecture) {
    const auto attendu = enUneLecture(GetParam());
    const auto lu = lan::lireSnapshotJson(GetParam());
    // Must stop here on a mismatch, since std::get below would throw on the other kind. Only 120
    // characters are printed because the texts are huge.
    ASSERT_EQ(lu.index(), attendu.index()) << GetParam().substr(0, 120);
    if (const auto* valeur = std::get_if<json>(&attendu)) {
        EXPECT_EQ(std::get<json>(lu), *valeur);
    } else {
        EXPECT_EQ(std::get<std::string>(lu), std::get<std::string>(attendu));
    }
}

// Different prefixes make the ids differ, so swapping or mixing the two tables would show.
const std::string A = grandeTable("a-");
const std::string B = grandeTable("b-");

INSTANTIATE_TEST_SUITE_P(
    Cas, LectureSnapshot,
    ::testing::Values(
        R"({"app_nom":"Z","structure":{"a":[1,{"b":"}"}]},"tables":{"t1":)" + A + R"(,"t2":)" +
            B + R"(,"t3":[]},"tombstones":[{"id":"x"}],"n":-1.5e3,"v":true})",
        " \n\t{ \"tables\" : { \"t1\" : " + A + " , \"t2\" :\r\n" + B + " } , \"x\" : null } \n",
        // Escaped names, names given twice, "tables" given twice or not an object.
        R"({"t\u0061bles":{"t\"1":)" + A + R"(,"t\"1":[1]},"tables":{"b":)" + B + "}}",
        R"({"tables":{"t":)" + A + R"(,"t":)" + B + "}}",
        R"({"tables":{"a":)" + A + R"(},"tables":{"b":[2]}})", R"({"tables":)" + A + "}",
        R"({"tables":{}})", "{}", "[]", "3", R"({"a":1})",
        // Refused: the error text must be the reader's own.
        R"({"tables":{"t1":)" + A + R"(,"t2":[1,]}})", R"({"tables":{"t1":)" + A + "}} x",
        R"({"tables":{"t1":)" + A + ",}}", R"({"tables":{"t1":[}]}})", R"({"tables":{"t1":12x}})",
        R"({"tables":{"t1":"sans fin}})", R"({"tables":{"t1":)" + A, R"({"tables" 1})",
        R"({"tables":{"t1":)" + A + R"(,"t2":["\ud800"]}})", "{\"tables\":{\"t\xff\":[]}}", ""));

TEST(LectureSnapshotProfondeur, UneImbricationExcessiveEstRefusee) {
    // 600 arrays inside two objects, well formed: the depth alone causes the refusal.
    const std::string profond = "{\"tables\":{\"t\":" + std::string(600, '[') + std::string(600, ']') + "}}";
    const auto lu = lan::lireSnapshotJson(profond);
    ASSERT_TRUE(std::holds_alternative<std::string>(lu));
    EXPECT_EQ(std::get<std::string>(lu), "profondeur d'imbrication excessive");
}

}  // namespace
