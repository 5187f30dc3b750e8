#pragma once
// Answers the web view's requests to the application's origin: assets by GET, commands by
// POST /ipc/<name>. Requests that do not come from the application's own page are refused.
#include "assets.h"
#include "commands/command_registry.h"
#include "platform/channel.h"

namespace kestrelon {

using platform::HttpRequest;

class Router {
public:
    Router(const AssetTable& assets, const CommandRegistry& commands) : m_assets(assets), m_commands(commands) {}
    void handle(HttpRequest request, Respond respond) const;

private:
    const AssetTable& m_assets;
    const CommandRegistry& m_commands;
};

}  // namespace kestrelon
