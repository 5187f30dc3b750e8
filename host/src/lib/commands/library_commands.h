#pragma once
// The library family: loading and saving the library document. Event-loop thread.
#include <string>

#include "commands/command_registry.h"
#include "commands/command_services.h"
#include "json_text.h"
#include "result.h"

namespace kestrelon::commands {

// The document as a JSON string, or null when there is no library file yet.
Result<std::string> library_load(const CommandServices& services, const json::Arguments& args);
// The document may be tens of megabytes: besides the usual {"contents": text} record, the page
// may send the text itself as a text/plain body, which spares both sides a JSON string escape
// and unescape of the whole document.
void library_save(const CommandServices& services, const CommandInput& input, const Reply& reply);

}  // namespace kestrelon::commands
