#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace ferrolia {

// The first child process of `parent` whose command name starts with `prefixe`, read from a
// Linux process folder (`/proc`, or another one for the tests). Nothing when there is none.
std::optional<int> processusEnfantNomme(int parent, std::string_view prefixe,
                                        const std::filesystem::path& proc = "/proc");

// Whether `pid` is a running process of that folder (an ended one waiting to be reaped is not).
bool processusEnVie(int pid, const std::filesystem::path& proc = "/proc");

}  // namespace ferrolia
