#include "relay.h"

#include <simdjson.h>

#include <algorithm>
#include <memory>

#include "json_text.h"
#include "text_decoding.h"

namespace kestrelon {

namespace {

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool is_localhost_name(std::string_view host) {
    const std::string lower = ascii_lower(host);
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

// An address or method of the wrong type reads as absent, so that the command answers with its
// own failure text ("bad_url", "bad_method") rather than a parser's.
std::string text_or_empty(const json::Arguments& args, std::string_view name) {
    auto value = args.text(name);
    if (!value || !value.value()) return {};
    return *std::move(value).value();
}

}  // namespace

Result<void> check_remote_url(const ParsedUrl& url) {
    if (url.scheme == "https") return {};
    if (url.scheme != "http") return fail("bad_url");
    const std::string host = ascii_lower(url.host);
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
    const std::string text = decode_answer_text(bytes, content_type);
    if (text.empty()) return "null";
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(text).get(root) == simdjson::SUCCESS) return simdjson::minify(root);
    // Numbers beyond 64 bits or double range are JSON all the same; such a text is passed on
    // as it stands once it is known to be one valid value.
    if (json::is_json_text(text)) return text;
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
    client.send(std::move(request), [done = std::move(done)](net::Response response) {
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

void register_network_commands(CommandRegistry& registry, net::HttpClient& client, MediaLimits limits) {
    registry.add("centre_call", [&client](const CommandInput& input, const Reply& reply) {
        auto parsed = json::Arguments::parse(input.body);
        if (!parsed) return reply.failure(parsed.error(), 400);
        const json::Arguments& args = parsed.value();
        CentreCall call;
        call.url = text_or_empty(args, "url");
        call.method = text_or_empty(args, "method");
        for (auto [name, target] : {std::pair{"token", &call.token}, std::pair{"idempotency", &call.idempotency}}) {
            auto value = args.text(name);
            if (!value) return reply.failure(value.error(), 400);
            *target = std::move(value).value();
        }
        auto body = args.raw("body");
        if (!body) return reply.failure(body.error(), 400);
        call.body = std::move(body).value();
        centre_call(client, call, [reply](Result<CentreAnswer> answer) {
            if (answer) reply.json(answer.value().to_json());
            else reply.failure(answer.error());
        });
    });

    registry.add("media_fetch", [&client, limits](const CommandInput& input, const Reply& reply) {
        auto parsed = json::Arguments::parse(input.body);
        if (!parsed) return reply.failure(parsed.error(), 400);
        auto url = parse_url(text_or_empty(parsed.value(), "url"));
        if (!url) return reply.failure("bad_url");
        if (auto checked = check_remote_url(url.value()); !checked) return reply.failure(checked.error());
        auto host = pin_loopback_host(url.value());
        if (!host) return reply.failure(host.error());

        net::Request request;
        request.method = "GET";
        request.url = std::move(url).value();
        request.headers.push_back("Accept:");  // the address alone grants access: no other header
        if (host.value()) request.headers.push_back("Host: " + *host.value());
        request.timeout = limits.time_limit;
        request.only_success = true;
        request.body_limit = limits.size_limit;
        client.send(std::move(request), [reply](net::Response response) {
            switch (response.outcome) {
                case net::Outcome::answered:
                    return reply.bytes(std::move(response.body));
                case net::Outcome::too_large:
                    return reply.failure("media_too_large");
                default:
                    return reply.failure("media_unavailable");
            }
        });
    });
}

}  // namespace kestrelon
