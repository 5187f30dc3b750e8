#pragma once
// The registry that dispatches the page's commands by name. The names it holds are the command
// table's (command_table.cpp): the allow-list of what the page may ask the host to do.
// Every request is answered exactly once: a Reply that is dropped unanswered answers a failure.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "json_text.h"
#include "platform/channel.h"

namespace kestrelon {

// The channel's messages, as the commands name them.
using platform::Headers;
using platform::HttpResponse;
using platform::Respond;

class Reply {
public:
    explicit Reply(Respond respond);

    // Success: JSON text (status 200), or raw bytes (application/octet-stream, or the content
    // type given).
    void json(std::string json_text) const;
    void bytes(std::string bytes) const;
    void bytes(std::string bytes, std::string content_type) const;
    // Failure: the text becomes a JSON string body with a non-2xx status.
    void failure(std::string_view text, int status = 500) const;
    bool answered() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

struct CommandInput {
    std::string name;
    std::string content_type;
    Headers headers;
    std::string body;

    // The value of a request header (name in lower case), or nullopt.
    std::optional<std::string_view> header(std::string_view name) const;
};

class CommandRegistry {
public:
    using Handler = std::function<void(const CommandInput&, const Reply&)>;
    // A synchronous command: JSON arguments in, JSON text or a failure text out.
    using JsonHandler = std::function<Result<std::string>(const json::Arguments&)>;

    void add(std::string name, Handler handler);
    void add_json(std::string name, JsonHandler handler);

    bool contains(std::string_view name) const;
    std::vector<std::string> names() const;

    // Unknown names, malformed arguments and exceptions all become failure answers.
    void dispatch(const CommandInput& input, const Reply& reply) const;

private:
    std::map<std::string, Handler, std::less<>> m_handlers;
};

}  // namespace kestrelon
