#pragma once

#include <string_view>

namespace ferrolia {

// Content-Type of a packaged page file, from its extension; every response names one explicitly.
std::string_view typeMimePourChemin(std::string_view chemin);

}  // namespace ferrolia
