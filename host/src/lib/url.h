#pragma once
// Parsing addresses with libcurl's URL interface. What is checked is what is used: callers
// keep the parsed form and pass on `text`, never the original input.
#include <string>
#include <string_view>

#include "base/result.h"

namespace kestrelon {

struct ParsedUrl {
    std::string text;    // the address as the parser writes it back
    std::string scheme;  // lower case
    std::string host;    // as the parser keeps it (lower case for names; IPv6 in brackets)
    std::string port;    // empty when the address names none
    std::string path;
};

// The default port of a scheme ("80", "443"), empty for schemes without one we know.
std::string_view default_port(std::string_view scheme);

// An absolute address with a scheme; anything else fails with "bad_url". Its path comes back
// without dot segments, read as browsers and servers read them (see normalize_path).
Result<ParsedUrl> parse_url(std::string_view text);

// A path (from its first "/") with its dot segments removed as the WHATWG URL parser removes them: "." and ".." also
// when written percent-encoded ("%2e", ".%2E", "%2e%2e" in any case), a final dot segment
// leaving a trailing "/", and for the special schemes (http, https) "\" read as "/". A centre
// reads "/public/apps/%2e%2e/x" as "/public/x"; the address is checked and sent in that form.
std::string normalize_path(std::string_view path, bool special_scheme);

// `reference` (an absolute address, or one relative to `base` as a Location header may give it)
// resolved against `base`, then read as parse_url reads; anything else fails with "bad_url".
Result<ParsedUrl> resolve_url(const ParsedUrl& base, std::string_view reference);

// Scheme, host and port (the scheme's default when none is written) are the same.
bool same_origin(const ParsedUrl& a, const ParsedUrl& b);

// The same address with its host replaced (e.g. by "127.0.0.1"), re-read from the parser.
Result<ParsedUrl> with_host(const ParsedUrl& url, std::string_view host);

}  // namespace kestrelon
