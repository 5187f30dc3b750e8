/*
 * Dispatches page commands by name to registered handlers and gives each request one answer. Every
 * copy of a Reply shares one State: its atomic flag lets only the first answer through, and its
 * destructor answers for a request nobody answered.
 */
#include "commands/command_registry.h"

#include <atomic>
#include <exception>

namespace kestrelon {

struct Reply::State {
    Respond respond;
    std::atomic<bool> done{false};

    void finish(HttpResponse response) {
        if (done.exchange(true)) return;  // a second answer would crash the web process
        respond(std::move(response));
    }
    ~State() {
        // Runs when the last Reply copy is released, so a handler that drops its reply still
        // yields status 500 with "no_answer".
        if (!done.load()) finish({500, "application/json", {}, json::quote("no_answer")});
    }
};

Reply::Reply(Respond respond) : m_state(std::make_shared<State>()) { m_state->respond = std::move(respond); }

void Reply::json(std::string json_text) const { m_state->finish({200, "application/json", {}, std::move(json_text)}); }

void Reply::bytes(std::string bytes) const { m_state->finish({200, "application/octet-stream", {}, std::move(bytes)}); }

void Reply::bytes(std::string bytes, std::string content_type) const {
    m_state->finish({200, std::move(content_type), {}, std::move(bytes)});
}

void Reply::failure(std::string_view text, int status) const {
    // The text is made valid UTF-8 before being quoted as a JSON string.
    m_state->finish({status, "application/json", {}, json::quote(json::to_valid_utf8(text))});
}

bool Reply::answered() const { return m_state->done.load(); }

std::optional<std::string_view> CommandInput::header(std::string_view name) const {
    // Compares names byte for byte and returns the first match.
    for (const auto& [key, value] : headers)
        if (key == name) return std::string_view(value);
    return std::nullopt;
}

// Registering a name twice replaces the earlier handler.
void CommandRegistry::add(std::string name, Handler handler) { m_handlers[std::move(name)] = std::move(handler); }

void CommandRegistry::add_json(std::string name, JsonHandler handler) {
    add(std::move(name), [handler = std::move(handler)](const CommandInput& input, const Reply& reply) {
        auto args = json::Arguments::parse(input.body);
        // Malformed arguments answer 400 with the parser's text; a handler's own failure answers
        // with the default 500.
        if (!args) return reply.failure(args.error(), 400);
        auto answer = handler(args.value());
        if (answer) reply.json(std::move(answer).value());
        else reply.failure(answer.error());
    });
}

bool CommandRegistry::contains(std::string_view name) const { return m_handlers.find(name) != m_handlers.end(); }

std::vector<std::string> CommandRegistry::names() const {
    std::vector<std::string> out;
    // The map keeps names sorted, so the list comes out in order.
    for (const auto& [name, _] : m_handlers) out.push_back(name);
    return out;
}

void CommandRegistry::dispatch(const CommandInput& input, const Reply& reply) const {
    const auto it = m_handlers.find(input.name);
    if (it == m_handlers.end()) return reply.failure("unknown_command", 404);
    try {
        it->second(input, reply);
    } catch (const std::exception&) {
        // If the handler answered before throwing, the one-answer guard ignores this failure.
        reply.failure("internal_error");
    } catch (...) {
        reply.failure("internal_error");
    }
}

}  // namespace kestrelon
