/*
 * Maps the extension of a path to a Content-Type through a small fixed table, with a generic
 * binary type for the rest.
 */
#include "type_mime.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace ferrolia {

std::string_view typeMimePourChemin(std::string_view chemin) {
    // Keys are lower case and include the dot. The array size has to grow with an added entry, or
    // the initializer no longer compiles.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> TYPES{{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".webp", "image/webp"},
        {".ico", "image/x-icon"},
        {".ttf", "font/ttf"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".txt", "text/plain; charset=utf-8"},
        {".wasm", "application/wasm"},
    }};
    const auto point = chemin.rfind('.');
    // A dot before the last "/" belongs to a folder: in "v1.2/LICENSE" the dot is at 2 and a "/"
    // follows at 4, so the default type applies.
    if (point != std::string_view::npos && chemin.find('/', point) == std::string_view::npos) {
        std::string extension(chemin.substr(point));
        std::ranges::transform(extension, extension.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const auto& [ext, type] : TYPES)
            if (ext == extension) return type;
    }
    return "application/octet-stream";
}

}  // namespace ferrolia
