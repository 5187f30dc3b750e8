#include "url.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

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

}  // namespace

Result<ParsedUrl> parse_url(std::string_view text) {
    // Control characters and spaces inside the address are refused rather than guessed at.
    if (text.empty() || std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; }))
        return fail("bad_url");
    std::unique_ptr<CURLU, UrlFree> url(curl_url());
    if (!url) return fail("bad_url");
    const std::string input(text);
    if (curl_url_set(url.get(), CURLUPART_URL, input.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return fail("bad_url");
    ParsedUrl parsed;
    parsed.text = part(url.get(), CURLUPART_URL);
    parsed.scheme = part(url.get(), CURLUPART_SCHEME);
    std::transform(parsed.scheme.begin(), parsed.scheme.end(), parsed.scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    parsed.host = part(url.get(), CURLUPART_HOST);
    parsed.port = part(url.get(), CURLUPART_PORT);
    parsed.path = part(url.get(), CURLUPART_PATH);
    if (parsed.text.empty() || parsed.scheme.empty()) return fail("bad_url");
    return parsed;
}

}  // namespace kestrelon
