#pragma once
// The library family: loading and saving the library document. Commands arrive on the event
// loop; saves run on the library's offload, in order.
#include <string>

#include "base/result.h"
#include "commands/command_registry.h"
#include "commands/command_services.h"
#include "json_text.h"

namespace kestrelon::commands {

// The document as a JSON string, or null when there is no library file yet.
Result<std::string> library_load(const CommandServices& services, const json::Arguments& args);
// The document may be tens of megabytes: besides the usual {"contents": text} record, the page
// may send the text itself as a text/plain body, which spares both sides a JSON string escape
// and unescape of the whole document.
// With an `x-save` number header the written document is kept as the base of patches.
void library_save(const CommandServices& services, const CommandInput& input, const Reply& reply);
// A change to the last numbered save: headers `x-base` (its number), `x-save` (this save's),
// `x-start` and `x-end` (the byte range of the base that the body replaces). A large library is
// rewritten after every burst of typing; sending only what changed keeps the page's request, and
// the engine's copies of it, small. "stale_base" (409) asks for the whole document.
void library_patch(const CommandServices& services, const CommandInput& input, const Reply& reply);

}  // namespace kestrelon::commands
