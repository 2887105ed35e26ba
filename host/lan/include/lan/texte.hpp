// Small text helpers shared by the request reader, the routes and the state file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lan {

// Replaces every invalid UTF-8 sequence by U+FFFD, so the text can always be written as JSON.
std::string utf8Valide(std::string_view octets);

// The first `n` code points of a valid UTF-8 text.
std::string premiersCaracteres(std::string_view texte, std::size_t n);

// Removes ASCII white space at both ends.
std::string_view rogner(std::string_view texte);

std::string minuscules(std::string_view texte);

// "%XX" becomes the byte XX, "+" becomes a space; the result is then read as UTF-8.
std::string decoderPourcent(std::string_view texte);

// The name cleaning rule for file and folder names given by the page.
std::string nettoyerNom(std::string_view nom, std::string_view repli);

// "AAAA-MM-JJTHH:MM:SS.mmmZ" for milliseconds since 1970.
std::string instantIso(std::int64_t ms);

// Compares two texts in time that depends only on their lengths, never on where they differ.
bool egalEnTempsConstant(std::string_view a, std::string_view b);

}  // namespace lan
