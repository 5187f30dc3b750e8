#pragma once
// The network family: centre_call relays a request to the centre, media_fetch downloads a
// recording. Both hand the work to the HTTP client's network thread and answer from there.
#include "commands/command_registry.h"
#include "commands/command_services.h"

namespace kestrelon::commands {

void centre_call(const CommandServices& services, const CommandInput& input, const Reply& reply);
void media_fetch(const CommandServices& services, const CommandInput& input, const Reply& reply);

}  // namespace kestrelon::commands
