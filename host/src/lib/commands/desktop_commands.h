#pragma once
// The desktop family: the facts the page starts with, and opening addresses and the data folder
// with the system's own applications. Event-loop thread.
#include <string>
#include <string_view>

#include "base/result.h"
#include "commands/command_services.h"
#include "json_text.h"
#include "platform/system.h"

namespace kestrelon {

// The `boot` answer as a JSON object text: version, platform, os, arch, device_id, device_name,
// data_dir and library_path.
Result<std::string> boot_facts_json(const platform::System& system);

// open_url's check: an absolute https address, as the parser writes it back; else "bad_url".
Result<std::string> checked_https_url(std::string_view text);

namespace commands {
Result<std::string> boot(const CommandServices& services, const json::Arguments& args);
Result<std::string> open_url(const CommandServices& services, const json::Arguments& args);
Result<std::string> open_data_dir(const CommandServices& services, const json::Arguments& args);
}  // namespace commands

}  // namespace kestrelon
