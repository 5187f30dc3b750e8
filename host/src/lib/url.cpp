#include "url.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/text.h"

namespace kestrelon {

namespace {

struct UrlFree {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

std::string part(CURLU* url, CURLUPart which, unsigned flags = 0) {
    char* value = nullptr;
    if (curl_url_get(url, which, &value, flags) != CURLUE_OK || !value) return {};
    std::string out(value);
    curl_free(value);
    return out;
}

ParsedUrl read_parts(CURLU* url) {
    ParsedUrl parsed;
    parsed.text = part(url, CURLUPART_URL);
    parsed.scheme = text::to_lower_ascii(part(url, CURLUPART_SCHEME));
    parsed.host = part(url, CURLUPART_HOST);
    parsed.port = part(url, CURLUPART_PORT);
    parsed.path = part(url, CURLUPART_PATH);
    return parsed;
}
}  // namespace

std::string_view default_port(std::string_view scheme) {
    if (text::equals_ignoring_ascii_case(scheme, "http")) return "80";
    if (text::equals_ignoring_ascii_case(scheme, "https")) return "443";
    return {};
}

Result<ParsedUrl> with_host(const ParsedUrl& url, std::string_view host) {
    std::unique_ptr<CURLU, UrlFree> handle(curl_url());
    if (!handle) return fail("bad_url");
    if (curl_url_set(handle.get(), CURLUPART_URL, url.text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return fail("bad_url");
    const std::string new_host(host);
    if (curl_url_set(handle.get(), CURLUPART_HOST, new_host.c_str(), 0) != CURLUE_OK) return fail("bad_url");
    ParsedUrl parsed = read_parts(handle.get());
    if (parsed.text.empty() || parsed.host != new_host) return fail("bad_url");
    return parsed;
}

namespace {

// "." or its percent-encoded form, in any case.
bool is_single_dot(std::string_view segment) {
    return segment == "." || text::equals_ignoring_ascii_case(segment, "%2e");
}

// "..", ".%2e", "%2e." or "%2e%2e", in any case.
bool is_double_dot(std::string_view segment) {
    if (segment == "..") return true;
    if (segment.size() == 4) {
        return (segment[0] == '.' && text::equals_ignoring_ascii_case(segment.substr(1), "%2e")) ||
               (segment[3] == '.' && text::equals_ignoring_ascii_case(segment.substr(0, 3), "%2e"));
    }
    return segment.size() == 6 && text::equals_ignoring_ascii_case(segment, "%2e%2e");
}

// Control characters and spaces inside an address are refused rather than guessed at.
bool has_blank_or_control(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
}

Result<ParsedUrl> parse_once(std::string_view text) {
    if (text.empty() || has_blank_or_control(text)) return fail("bad_url");
    std::unique_ptr<CURLU, UrlFree> url(curl_url());
    if (!url) return fail("bad_url");
    const std::string input(text);
    if (curl_url_set(url.get(), CURLUPART_URL, input.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return fail("bad_url");
    ParsedUrl parsed = read_parts(url.get());
    if (parsed.text.empty() || parsed.scheme.empty()) return fail("bad_url");
    // curl removes "." and ".." but keeps "%2e%2e" and "\", which the server then reads as dots
    // and slashes: the path is written as the server will read it, then checked and sent so.
    const bool special = parsed.scheme == "http" || parsed.scheme == "https";
    if (std::string path = normalize_path(parsed.path, special); path != parsed.path) {
        if (curl_url_set(url.get(), CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK) return fail("bad_url");
        parsed = read_parts(url.get());
        if (parsed.text.empty() || parsed.path != path) return fail("bad_url");
    }
    // Host names are written in lower case, as browsers write them; curl keeps the case typed.
    if (std::any_of(parsed.host.begin(), parsed.host.end(), [](unsigned char c) { return c >= 'A' && c <= 'Z'; })) {
        const std::string lower = text::to_lower_ascii(parsed.host);
        if (curl_url_set(url.get(), CURLUPART_HOST, lower.c_str(), 0) != CURLUE_OK) return fail("bad_url");
        parsed = read_parts(url.get());
        if (parsed.text.empty() || parsed.host != lower) return fail("bad_url");
    }
    return parsed;
}

}  // namespace

std::string normalize_path(std::string_view path, bool special_scheme) {
    // An opaque path ("mailto:a@b") has no segments.
    if (!path.starts_with('/')) return std::string(path);
    std::vector<std::string_view> kept;
    std::string unified;
    if (special_scheme && path.find('\\') != std::string_view::npos) {
        unified = std::string(path);
        std::replace(unified.begin(), unified.end(), '\\', '/');
        path = unified;
    }
    path.remove_prefix(1);
    for (;;) {
        const std::size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        const bool last = slash == std::string_view::npos;
        if (is_double_dot(segment)) {
            if (!kept.empty()) kept.pop_back();
            if (last) kept.emplace_back();
        } else if (is_single_dot(segment)) {
            if (last) kept.emplace_back();
        } else {
            kept.push_back(segment);
        }
        if (last) break;
        path.remove_prefix(slash + 1);
    }
    std::string out;
    for (const std::string_view segment : kept) {
        out.push_back('/');
        out.append(segment);
    }
    return out.empty() ? std::string("/") : out;
}

Result<ParsedUrl> parse_url(std::string_view text) {
    auto parsed = parse_once(text);
    if (!parsed) return parsed;
    // curl does not always write an address in a form it reads back the same way (a host given
    // as %32130706433 is written 2130706433, which it then reads as 127.0.0.1). Only an address
    // that is its own written form is accepted, so that the form checked is the form fetched.
    auto again = parse_once(parsed.value().text);
    if (!again || again.value().text != parsed.value().text) return fail("bad_url");
    return parsed;
}

Result<ParsedUrl> resolve_url(const ParsedUrl& base, std::string_view reference) {
    if (reference.empty() || has_blank_or_control(reference)) return fail("bad_url");
    std::unique_ptr<CURLU, UrlFree> url(curl_url());
    if (!url) return fail("bad_url");
    // Setting an address on a handle that holds one resolves it against that one.
    const std::string input(reference);
    if (curl_url_set(url.get(), CURLUPART_URL, base.text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_URL, input.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return fail("bad_url");
    return parse_url(part(url.get(), CURLUPART_URL));
}

bool same_origin(const ParsedUrl& a, const ParsedUrl& b) {
    const auto port = [](const ParsedUrl& u) { return u.port.empty() ? std::string(default_port(u.scheme)) : u.port; };
    return a.scheme == b.scheme && text::to_lower_ascii(a.host) == text::to_lower_ascii(b.host) && port(a) == port(b);
}

}  // namespace kestrelon
