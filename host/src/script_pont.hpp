#pragma once

#include <string_view>

namespace ferrolia {

// The command bridge's script (pont.js), embedded at build time.
extern const std::string_view SCRIPT_PONT;

}  // namespace ferrolia
