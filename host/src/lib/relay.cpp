#include "relay.h"

#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <vector>

#include "base/text.h"
#include "json_text.h"
#include "text_decoding.h"

namespace kestrelon {

namespace {

bool is_localhost_name(std::string_view host) {
    const std::string lower = text::to_lower_ascii(host);
    return lower == "localhost" || (lower.size() > 10 && lower.ends_with(".localhost"));
}

// A header value may hold visible ASCII, tab and bytes above 127; a line break would let the
// caller write headers of its own.
bool is_header_value(std::string_view value) {
    return std::none_of(value.begin(), value.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t') || u == 0x7F;
    });
}

// curl reads "Name:" as "do not send Name"; an empty value is written "Name;".
std::string header_line(std::string_view name, std::string_view value) {
    if (value.find_first_not_of(" \t") == std::string_view::npos) return std::string(name) + ";";
    return std::string(name) + ": " + std::string(value);
}

}  // namespace

Result<void> check_remote_url(const ParsedUrl& url) {
    if (url.scheme == "https") return {};
    if (url.scheme != "http") return fail("bad_url");
    const std::string host = text::to_lower_ascii(url.host);
    if (host == "127.0.0.1" || host == "[::1]" || is_localhost_name(host)) return {};
    return fail("insecure_url");
}

Result<void> check_centre_url(const ParsedUrl& url) {
    if (url.path.find("/public/apps/") == std::string::npos) return fail("bad_url");
    return check_remote_url(url);
}

Result<std::optional<std::string>> pin_loopback_host(ParsedUrl& url) {
    if (url.host.empty() || !is_localhost_name(url.host)) return std::optional<std::string>{};
    std::string remembered = url.host;
    if (!url.port.empty() && url.port != default_port(url.scheme)) remembered += ":" + url.port;
    auto pinned = with_host(url, "127.0.0.1");
    if (!pinned) return fail("bad_url");
    url = std::move(pinned).value();
    return std::optional<std::string>{std::move(remembered)};
}

std::string CentreAnswer::to_json() const {
    return "{\"status\":" + std::to_string(status) + ",\"body\":" + body_json + "}";
}

std::string answer_body_json(std::string_view bytes, std::string_view content_type) {
    std::string text = decode_answer_text(bytes, content_type);
    if (text.empty()) return "null";
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(text).get(root) == simdjson::SUCCESS) return simdjson::minify(root);
    // simdjson refuses some texts that are JSON all the same: numbers beyond 64 bits or double
    // range, escapes of lone surrogates, nesting beyond its depth limit. Such a text is passed on
    // without its white space once it is known to be one valid value.
    if (auto compact = json::compact_json_text(text)) return *std::move(compact);
    return "null";
}

namespace {

// The rules every address of a request must pass, the first one and each redirect's target.
Result<void> admit(const ParsedUrl& url, bool centre_path) {
    return centre_path ? check_centre_url(url) : check_remote_url(url);
}

// One request and the redirects it meets. curl follows none itself: each target is resolved
// against the address that answered and must pass the same rules as the first address, or the
// request ends with that rule's failure text. Headers that belong to the first origin (the
// token, the idempotency key) are dropped from the first redirect that leaves it, for good.
struct Journey {
    net::HttpClient* client = nullptr;
    bool centre_path = false;  // centre_call's path rule applies
    ParsedUrl address;         // the address fetched next, as checked (before loopback pinning)
    std::string method;
    std::optional<std::string> body;
    std::vector<std::string> headers;         // sent to every address
    std::vector<std::string> origin_headers;  // sent only while the origin stays the first one
    std::vector<std::string> body_headers;    // sent with the body
    std::chrono::steady_clock::time_point deadline;
    bool only_success = false;
    std::uint64_t body_limit = std::numeric_limits<std::uint64_t>::max();
    long redirects_left = 0;
    std::function<void(Result<net::Response>)> done;
};

void send_leg(const std::shared_ptr<Journey>& journey);

void follow(const std::shared_ptr<Journey>& journey, net::Response answer) {
    Journey& j = *journey;
    if (answer.outcome != net::Outcome::redirected) return j.done(std::move(answer));
    if (j.redirects_left-- <= 0) return j.done(net::Response{});  // too many: a network failure
    auto target = resolve_url(j.address, answer.location);
    if (!target) return j.done(fail("bad_url"));
    if (auto admitted = admit(target.value(), j.centre_path); !admitted) return j.done(fail(admitted.error()));
    if (!same_origin(j.address, target.value())) j.origin_headers.clear();
    // As browsers do: 303 turns any method but GET into a GET without a body, and so do 301 and
    // 302 for a POST; 307 and 308 repeat the request as it was.
    const int status = answer.status;
    if ((status == 303 && j.method != "GET") || ((status == 301 || status == 302) && j.method == "POST")) {
        j.method = "GET";
        j.body.reset();
        j.body_headers.clear();
    }
    j.address = std::move(target).value();
    send_leg(journey);
}

void send_leg(const std::shared_ptr<Journey>& journey) {
    Journey& j = *journey;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(j.deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return j.done(net::Response{net::Outcome::timed_out_waiting, 0, {}, {}, {}});
    net::Request request;
    request.method = j.method;
    request.url = j.address;
    auto host = pin_loopback_host(request.url);
    if (!host) return j.done(fail(host.error()));
    request.headers = j.headers;
    if (host.value()) request.headers.push_back("Host: " + *host.value());
    request.headers.insert(request.headers.end(), j.origin_headers.begin(), j.origin_headers.end());
    request.headers.insert(request.headers.end(), j.body_headers.begin(), j.body_headers.end());
    request.body = j.body;
    request.timeout = left;
    request.only_success = j.only_success;
    request.body_limit = j.body_limit;
    j.client->send(std::move(request), [journey](net::Response answer) { follow(journey, std::move(answer)); });
}

// Starts a journey whose first address has passed the rules.
void start(net::HttpClient& client, Journey journey, std::chrono::milliseconds time_limit) {
    journey.client = &client;
    journey.redirects_left = client.settings().max_redirects;
    journey.deadline = std::chrono::steady_clock::now() + time_limit;
    send_leg(std::make_shared<Journey>(std::move(journey)));
}

}  // namespace

void centre_call(net::HttpClient& client, const CentreCall& call, std::function<void(Result<CentreAnswer>)> done) {
    auto parsed = parse_url(call.url);
    if (!parsed) return done(fail("bad_url"));
    if (auto admitted = admit(parsed.value(), true); !admitted) return done(fail(admitted.error()));
    if (auto pinned = parsed.value(); !pin_loopback_host(pinned)) return done(fail("bad_url"));
    if (call.method != "GET" && call.method != "POST" && call.method != "PUT") return done(fail("bad_method"));

    Journey journey;
    journey.centre_path = true;
    journey.address = std::move(parsed).value();
    journey.method = call.method;
    journey.headers.emplace_back("Accept: application/json");
    if (call.token) {
        if (!is_header_value(*call.token)) return done(fail("bad_header"));
        journey.origin_headers.push_back(header_line("Authorization", "Bearer " + *call.token));
    }
    if (call.idempotency) {
        if (!is_header_value(*call.idempotency)) return done(fail("bad_header"));
        journey.origin_headers.push_back(header_line("Idempotency-Key", *call.idempotency));
    }
    if (call.body) {
        journey.body_headers.emplace_back("Content-Type: application/json");
        journey.body = *call.body;
    }
    journey.done = [done = std::move(done)](Result<net::Response> result) {
        if (!result) return done(fail(result.error()));
        const net::Response& response = result.value();
        switch (response.outcome) {
            case net::Outcome::answered:
                return done(CentreAnswer{response.status, answer_body_json(response.body, response.content_type)});
            case net::Outcome::timed_out_waiting:
                return done(fail("timeout"));
            default:
                return done(fail("network"));
        }
    };
    start(client, std::move(journey), client.settings().request_timeout);
}

void media_fetch(net::HttpClient& client, std::string_view url, const MediaLimits& limits,
                 std::function<void(Result<std::string>)> done) {
    auto parsed = parse_url(url);
    if (!parsed) return done(fail("bad_url"));
    if (auto admitted = admit(parsed.value(), false); !admitted) return done(fail(admitted.error()));

    if (auto pinned = parsed.value(); !pin_loopback_host(pinned)) return done(fail("bad_url"));

    Journey journey;
    journey.address = std::move(parsed).value();
    journey.method = "GET";
    journey.headers.emplace_back("Accept:");  // the address alone grants access: no other header
    journey.only_success = true;
    journey.body_limit = limits.size_limit;
    journey.done = [done = std::move(done)](Result<net::Response> result) {
        if (!result) return done(fail(result.error()));
        net::Response& response = result.value();
        switch (response.outcome) {
            case net::Outcome::answered:
                return done(std::move(response.body));
            case net::Outcome::too_large:
                return done(fail("media_too_large"));
            default:
                return done(fail("media_unavailable"));
        }
    };
    start(client, std::move(journey), limits.time_limit);
}

}  // namespace kestrelon
