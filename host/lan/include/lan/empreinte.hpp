// A keyed hash (SipHash-2-4) under a key drawn once per process: the same text always gives the
// same value in this process, and nobody without the key can compute or predict it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lan {

std::uint64_t sipHash24(std::uint64_t k0, std::uint64_t k1, std::string_view texte);

// 32 lower-case hexadecimal characters, as the page's salts are.
std::string empreinteSecrete(std::string_view texte);

}  // namespace lan
