#pragma once
// The rules of the centre request relay (`centre_call`) and the media download (`media_fetch`):
// which addresses may be reached, the headers sent, the limits, and the few failure texts the page
// may see. Both run on the shared HTTP client's network thread; their commands are in
// commands/network_commands.h.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "http_client.h"
#include "url.h"

namespace kestrelon {

inline constexpr std::uint64_t media_size_limit = 167'772'160;  // 160 MiB
inline constexpr std::chrono::milliseconds media_time_limit{180'000};

// https to any host; plain http only to 127.0.0.1, [::1], localhost and *.localhost
// ("insecure_url"); any other scheme is "bad_url". Scheme and host compare without case.
Result<void> check_remote_url(const ParsedUrl& url);

// centre_call's rule for every address it reaches, the first and each redirect's target: the
// path (as parse_url normalises it) holds "/public/apps/" ("bad_url"), then check_remote_url.
Result<void> check_centre_url(const ParsedUrl& url);

// For localhost and *.localhost: rewrites the host to 127.0.0.1 and returns the Host header value
// (the name as written, plus ":" and the port unless it is the scheme's default). Other hosts,
// including 127.0.0.1 and [::1], are left alone (nullopt). "bad_url" when the rewrite fails.
Result<std::optional<std::string>> pin_loopback_host(ParsedUrl& url);

struct CentreCall {
    std::string method;
    std::string url;
    std::optional<std::string> token;
    std::optional<std::string> body;  // compact JSON text
    std::optional<std::string> idempotency;
};

struct CentreAnswer {
    int status = 0;
    std::string body_json = "null";  // the answer parsed as JSON (compact), or null

    // {"status":…,"body":…}
    std::string to_json() const;
};

// The relay itself. `done` runs once, on the network thread (or at once for a refused call),
// with the answer or one of "bad_url", "insecure_url", "bad_method", "bad_header", "timeout",
// "network". Redirects (ten at most) are followed only to addresses that pass the same rules
// as the first one (the path rule included), else the call fails with that rule's text; the
// token and the idempotency key never go to another origin.
void centre_call(net::HttpClient& client, const CentreCall& call, std::function<void(Result<CentreAnswer>)> done);

// The answer's bytes as JSON text: decoded by its content type, then parsed; "null" when not JSON.
std::string answer_body_json(std::string_view bytes, std::string_view content_type);

// media_fetch's limits; tests use smaller ones.
struct MediaLimits {
    std::chrono::milliseconds time_limit = media_time_limit;
    std::uint64_t size_limit = media_size_limit;
};

// The media download: a GET with no header of the page's, its redirects checked as
// centre_call's are (without the path rule). `done` runs once with the bytes or one of
// "bad_url", "insecure_url", "media_too_large", "media_unavailable".
void media_fetch(net::HttpClient& client, std::string_view url, const MediaLimits& limits,
                 std::function<void(Result<std::string>)> done);

}  // namespace kestrelon
