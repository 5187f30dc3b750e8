// Addresses: parsing, the scheme and host rules, and the loopback rewrite.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "relay.h"
#include "url.h"

using namespace kestrelon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto parsed = parse_url(text);
    if (!parsed) {
        FUZZ_CHECK(parsed.error() == "bad_url");
        return 0;
    }
    ParsedUrl url = parsed.value();
    // What the parser writes back parses to itself: what is checked is what is sent.
    auto again = parse_url(url.text);
    FUZZ_CHECK(again && again.value().text == url.text);
    // The path has no dot segment left, written plainly or percent-encoded.
    FUZZ_CHECK(normalize_path(url.path, url.scheme == "http" || url.scheme == "https") == url.path);

    const auto checked = check_remote_url(url);
    if (checked) FUZZ_CHECK(url.scheme == "https" || url.scheme == "http");
    else FUZZ_CHECK(checked.error() == "bad_url" || checked.error() == "insecure_url");

    auto pinned = pin_loopback_host(url);
    if (!pinned) {
        FUZZ_CHECK(pinned.error() == "bad_url");
        return 0;
    }
    if (pinned.value()) {
        FUZZ_CHECK(url.host == "127.0.0.1");
        auto reread = parse_url(url.text);
        FUZZ_CHECK(reread && reread.value().text == url.text);
        FUZZ_CHECK(!pinned.value()->empty());
        // An accepted plain-http address stays accepted after the rewrite.
        if (checked) FUZZ_CHECK(check_remote_url(url).ok());
    } else {
        FUZZ_CHECK(url.text == parsed.value().text);
    }
    return 0;
}
