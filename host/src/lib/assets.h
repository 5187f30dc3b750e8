#pragma once
// The asset table: the interface's files, Brotli-compressed at build time and compiled into the
// executable, looked up by exact URL path and decompressed per request.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"

namespace kestrelon {

struct AssetEntry {
    const char* path;  // URL path beginning with "/"
    std::size_t offset;
    std::size_t compressed_size;
    std::size_t size;
};

struct Asset {
    std::string_view path;
    std::string_view content_type;
    std::span<const std::uint8_t> compressed;
    std::size_t size;
};

// The standard content type for a path's extension.
std::string_view content_type_for(std::string_view path);

class AssetTable {
public:
    // `entries` must be sorted by path.
    AssetTable(std::span<const AssetEntry> entries, const std::uint8_t* blob, std::string_view start_page_policy)
        : m_entries(entries), m_blob(blob), m_policy(start_page_policy) {}

    // "/" means "/index.html"; anything else is looked up exactly.
    std::optional<Asset> find(std::string_view path) const;
    std::size_t size() const { return m_entries.size(); }
    std::span<const AssetEntry> entries() const { return m_entries; }
    std::string_view start_page_policy() const { return m_policy; }

private:
    std::span<const AssetEntry> m_entries;
    const std::uint8_t* m_blob;
    std::string_view m_policy;
};

Result<std::string> decompress(const Asset& asset);

// The table compiled into this executable (defined in the generated source).
const AssetTable& embedded_assets();

}  // namespace kestrelon
