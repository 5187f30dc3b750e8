#pragma once
// The session family: the centre access token the host keeps for the page (centre_token.h).
// The secret store's round trips run on a worker (services.offload), so the event loop never
// waits on D-Bus; the answer is sent from there.
#include "commands/command_registry.h"
#include "commands/command_services.h"

namespace kestrelon::commands {

// No arguments → the token as a JSON string, or null when none is kept.
void centre_token_load(const CommandServices& services, const CommandInput& input, const Reply& reply);
// {"token": text} → null. A missing, empty, over-long or control-character token is refused
// with token_invalid.
void centre_token_save(const CommandServices& services, const CommandInput& input, const Reply& reply);
// No arguments → null; forgets the token in the secret store and in the file.
void centre_token_clear(const CommandServices& services, const CommandInput& input, const Reply& reply);

}  // namespace kestrelon::commands
