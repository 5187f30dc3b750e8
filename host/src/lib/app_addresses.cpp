/*
 * Classifies addresses by prefix. is_app_address matches the origin followed by a slash, built
 * once; may_navigate also admits about:blank and blob: addresses whose remainder is an app
 * address.
 */
#include "app_addresses.h"

#include <string>

#include "base/app_info.h"

namespace kestrelon {

namespace {

const std::string& origin_prefix() {
    static const std::string prefix = std::string(app::origin) + "/";
    return prefix;
}

}  // namespace

bool is_app_address(std::string_view uri) { return uri.starts_with(origin_prefix()); }

bool may_navigate(std::string_view uri) {
    if (is_app_address(uri) || uri == "about:blank") return true;
    constexpr std::string_view blob = "blob:";
    return uri.starts_with(blob) && is_app_address(uri.substr(blob.size()));
}

}  // namespace kestrelon
