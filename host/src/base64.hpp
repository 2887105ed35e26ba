#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ferrolia {

// Strict standard-alphabet Base64 decoding of the content sent by the page. The five ASCII
// white-space characters are skipped, decoding stops at the first "=", and any other character
// outside A–Z a–z 0–9 + / makes the whole text invalid (nullopt): URL-safe "-" and "_" included.
std::optional<std::string> decoderBase64(std::string_view texte);

}  // namespace ferrolia
