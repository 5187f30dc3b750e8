#include "relay.h"

#include <simdjson.h>

#include <algorithm>
#include <memory>

#include "json_text.h"
#include "text.h"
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

void centre_call(net::HttpClient& client, const CentreCall& call, std::function<void(Result<CentreAnswer>)> done) {
    auto parsed = parse_url(call.url);
    if (!parsed) return done(fail("bad_url"));
    ParsedUrl url = std::move(parsed).value();
    if (url.path.find("/public/apps/") == std::string::npos) return done(fail("bad_url"));
    if (auto checked = check_remote_url(url); !checked) return done(fail(checked.error()));
    auto host = pin_loopback_host(url);
    if (!host) return done(fail(host.error()));
    if (call.method != "GET" && call.method != "POST" && call.method != "PUT") return done(fail("bad_method"));

    net::Request request;
    request.method = call.method;
    request.url = std::move(url);
    request.headers.push_back("Accept: application/json");
    if (host.value()) request.headers.push_back("Host: " + *host.value());
    if (call.token) {
        if (!is_header_value(*call.token)) return done(fail("bad_header"));
        request.headers.push_back(header_line("Authorization", "Bearer " + *call.token));
    }
    if (call.idempotency) {
        if (!is_header_value(*call.idempotency)) return done(fail("bad_header"));
        request.headers.push_back(header_line("Idempotency-Key", *call.idempotency));
    }
    if (call.body) {
        request.headers.push_back("Content-Type: application/json");
        request.body = *call.body;
    }
    client.send(std::move(request), [done = std::move(done)](const net::Response& response) {
        switch (response.outcome) {
            case net::Outcome::answered:
                return done(CentreAnswer{response.status, answer_body_json(response.body, response.content_type)});
            case net::Outcome::timed_out_waiting:
                return done(fail("timeout"));
            default:
                return done(fail("network"));
        }
    });
}

}  // namespace kestrelon
