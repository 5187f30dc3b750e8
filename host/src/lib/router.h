#pragma once
// Answers the web view's requests to the application's origin: assets by GET, commands by
// POST /ipc/<name>. Requests that do not come from the application's own page are refused.
#include <string>

#include "assets.h"
#include "commands.h"

namespace kestrelon {

struct HttpRequest {
    std::string method;
    std::string path;  // without query or fragment
    Headers headers;   // names in lower case
    std::string body;
    bool from_app_page = false;  // the request belongs to the application's own web view
};

class Router {
public:
    Router(const AssetTable& assets, const CommandRegistry& commands) : m_assets(assets), m_commands(commands) {}
    void handle(HttpRequest request, Respond respond) const;

private:
    const AssetTable& m_assets;
    const CommandRegistry& m_commands;
};

}  // namespace kestrelon
