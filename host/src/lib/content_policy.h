#pragma once
// The content security policy of every page the host serves, and the hashes that admit the
// start page's own inline scripts (computed when the asset table is built).
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrelon {

// The exact characters between each inline <script> element's tags (scripts with a src are
// skipped), in document order.
std::vector<std::string> inline_scripts(std::string_view html);

// 'sha256-<base64 of the SHA-256 of the text>'.
std::string script_hash_source(std::string_view script_text);

// The policy, with one hash source per admitted inline script added to script-src.
std::string content_security_policy(std::span<const std::string> hash_sources = {});

}  // namespace kestrelon
