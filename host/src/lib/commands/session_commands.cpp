#include "commands/session_commands.h"

#include <memory>
#include <string>
#include <utility>

#include "centre_token.h"
#include "json_text.h"

namespace kestrelon::commands {

namespace {

// The store outlives the request: the worker holds its own reference, so a window closed while
// a keyring call is in flight cannot pull the store away from under it.
void run_off_loop(const CommandServices& services, std::function<void(CentreTokenStore&)> work) {
    const Offload offload = services.offload ? services.offload : detached_thread_offload();
    offload([tokens = services.tokens, work = std::move(work)] { work(*tokens); });
}

void answer(const Reply& reply, const Result<void>& done) {
    if (done) reply.json("null");
    else reply.failure(done.error());
}

}  // namespace

void centre_token_load(const CommandServices& services, const CommandInput&, const Reply& reply) {
    run_off_loop(services, [reply](CentreTokenStore& tokens) {
        auto token = tokens.load();
        if (!token) return reply.failure(token.error());
        reply.json(token.value() ? json::quote(*token.value()) : std::string("null"));
    });
}

void centre_token_save(const CommandServices& services, const CommandInput& input, const Reply& reply) {
    // Every refusal here is the one code: a parser's message could quote the body, the token.
    auto args = json::Arguments::parse(input.body);
    if (!args) return reply.failure(token_failure::invalid, 400);
    auto token = args.value().text("token");
    if (!token || !token.value() || !check_centre_token(*token.value()))
        return reply.failure(token_failure::invalid, 400);
    run_off_loop(services, [reply, text = std::move(*token.value())](CentreTokenStore& tokens) {
        answer(reply, tokens.save(text));
    });
}

void centre_token_clear(const CommandServices& services, const CommandInput&, const Reply& reply) {
    run_off_loop(services, [reply](CentreTokenStore& tokens) { answer(reply, tokens.clear()); });
}

}  // namespace kestrelon::commands
