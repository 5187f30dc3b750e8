#pragma once
// The file and desktop commands that run on the event-loop thread.
#include "commands.h"
#include "library_store.h"
#include "platform/system.h"

namespace kestrelon {

void register_host_commands(CommandRegistry& registry, platform::System& system, LibraryStore& library);

// open_url's check: an absolute https address, as the parser writes it back; else "bad_url".
Result<std::string> checked_https_url(std::string_view text);

}  // namespace kestrelon
