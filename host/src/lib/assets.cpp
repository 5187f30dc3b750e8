/*
 * Serves the embedded interface files. find maps a URL path to its entry by binary search over the
 * sorted table and returns a view into the compressed blob. content_type_for picks the response
 * type from the extension, and decompress inflates one asset into a fresh string. Each call stands
 * alone; nothing is cached.
 */
#include "assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <cstring>

namespace kestrelon {

std::string_view content_type_for(std::string_view path) {
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    // A dot before the last slash belongs to a folder name, so "/v1.2/readme" has no extension and
    // gets the generic type.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return "application/octet-stream";
    const std::string_view ext = path.substr(dot + 1);
    static constexpr std::pair<std::string_view, std::string_view> types[] = {
        {"html", "text/html; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"css", "text/css; charset=utf-8"},
        {"svg", "image/svg+xml"},
        {"woff", "font/woff"},
        {"woff2", "font/woff2"},
        {"ogg", "audio/ogg"},
        {"json", "application/json"},
        {"png", "image/png"},
        {"ico", "image/x-icon"},
        {"txt", "text/plain; charset=utf-8"},
        {"map", "application/json"},
    };
    // Matching is exact and case-sensitive: "/app.js" gives text/javascript, while "/APP.JS" falls
    // through to octet-stream.
    for (const auto& [e, type] : types)
        if (e == ext) return type;
    return "application/octet-stream";
}

std::optional<Asset> AssetTable::find(std::string_view path) const {
    if (path == "/") path = "/index.html";
    // The binary search is only correct because the constructor requires entries sorted by path.
    const auto it =
        std::lower_bound(m_entries.begin(), m_entries.end(), path,
                         [](const AssetEntry& e, std::string_view p) { return std::string_view(e.path) < p; });
    if (it == m_entries.end() || std::string_view(it->path) != path) return std::nullopt;
    return Asset{it->path, content_type_for(it->path), {m_blob + it->offset, it->compressed_size}, it->size};
}

Result<std::string> decompress(const Asset& asset) {
    std::string out(asset.size, '\0');
    std::size_t decoded = out.size();
    const auto status = BrotliDecoderDecompress(asset.compressed.size(), asset.compressed.data(), &decoded,
                                                reinterpret_cast<std::uint8_t*>(out.data()));
    // The buffer holds exactly the recorded size, and a decoded length other than that size also
    // counts as damage.
    if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.size) return fail("asset is damaged");
    return out;
}

}  // namespace kestrelon
