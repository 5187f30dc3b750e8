#pragma once
// The command table: every command the page may call, by name, with its family and handler. The
// table is the allow-list; a name that is not in it is refused as unknown_command.
#include <span>
#include <string_view>
#include <variant>

#include "base/result.h"
#include "commands/command_registry.h"
#include "commands/command_services.h"
#include "json_text.h"

namespace kestrelon {

// One file under commands/ per family.
enum class CommandFamily { library, desktop, window, network, report, session, room_media };
std::string_view family_name(CommandFamily family);

// A command that reads its JSON arguments and answers JSON text or a failure text...
using JsonCommand = Result<std::string> (*)(const CommandServices&, const json::Arguments&);
// ...or one that reads the request itself and may answer later, from another thread.
using RequestCommand = void (*)(const CommandServices&, const CommandInput&, const Reply&);

struct CommandEntry {
    std::string_view name;
    CommandFamily family;
    std::variant<JsonCommand, RequestCommand> handler;
};

// The whole table, in the order it is written in command_table.cpp.
std::span<const CommandEntry> command_table();

// Registers every command of the table. Fails, registering nothing, when a service that a family
// needs is missing.
Result<void> register_commands(CommandRegistry& registry, const CommandServices& services);
// Registers the commands of one family only; only that family's services need to be set.
Result<void> register_family(CommandRegistry& registry, CommandFamily family, const CommandServices& services);

}  // namespace kestrelon
