#pragma once

#include <string>
#include <string_view>

namespace ferrolia {

// Makes a file or folder name from the page safe to join to a base folder: only ASCII letters,
// digits, space, "_", "-" and "." survive, so the name can never climb out of its folder nor carry
// a separator. Returns `repli` when nothing usable remains.
std::string nettoyerNom(std::string_view nom, std::string_view repli);

}  // namespace ferrolia
