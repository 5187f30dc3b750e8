/*
 * Implements the network commands. Each parses the JSON argument record on the event loop and
 * builds the call. It then passes the shared HTTP client a callback that owns a copy of the Reply,
 * and that callback answers JSON, bytes or a failure text when the client finishes.
 */
#include "commands/network_commands.h"

#include <utility>

#include "http_client.h"
#include "json_text.h"
#include "relay.h"

namespace kestrelon::commands {

namespace {

// An address or method of the wrong type reads as absent, so that the command answers with its
// own failure text ("bad_url", "bad_method") rather than a parser's.
std::string text_or_empty(const json::Arguments& args, std::string_view name) {
    auto value = args.text(name);
    if (!value || !value.value()) return {};
    return *std::move(value).value();
}

}  // namespace

void centre_call(const CommandServices& services, const CommandInput& input, const Reply& reply) {
    auto parsed = json::Arguments::parse(input.body);
    if (!parsed) return reply.failure(parsed.error(), 400);
    const json::Arguments& args = parsed.value();
    CentreCall call;
    call.url = text_or_empty(args, "url");
    call.method = text_or_empty(args, "method");
    // Unlike url and method, token and idempotency keep a type error as a 400 with the parser's
    // text. When absent or null they are stored as an empty optional.
    for (auto [name, target] : {std::pair{"token", &call.token}, std::pair{"idempotency", &call.idempotency}}) {
        auto value = args.text(name);
        if (!value) return reply.failure(value.error(), 400);
        *target = std::move(value).value();
    }
    auto body = args.raw("body");
    if (!body) return reply.failure(body.error(), 400);
    call.body = std::move(body).value();
    // reply is captured by value, so the callback can answer after this function returns, on
    // whatever thread the client calls it from.
    kestrelon::centre_call(*services.client, call, [reply](Result<CentreAnswer> answer) {
        if (answer) reply.json(answer.value().to_json());
        else reply.failure(answer.error());
    });
}

void media_fetch(const CommandServices& services, const CommandInput& input, const Reply& reply) {
    auto parsed = json::Arguments::parse(input.body);
    if (!parsed) return reply.failure(parsed.error(), 400);
    // A missing or non-text url is passed on as an empty string.
    kestrelon::media_fetch(*services.client, text_or_empty(parsed.value(), "url"), services.media_limits,
                           [reply](Result<std::string> bytes) {
                               if (bytes) reply.bytes(std::move(bytes).value());
                               else reply.failure(bytes.error());
                           });
}

}  // namespace kestrelon::commands
