#pragma once
// The data folder, atomic file replacement, the device identity and the boot facts.
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/system.h"
#include "result.h"

namespace kestrelon {

// KESTRELON_IELTS_DIR when set, valid UTF-8 and not empty; otherwise the application identifier
// inside the user's data home. The folder is created (with parents) on every call.
Result<std::filesystem::path> resolve_data_dir(const platform::System& system);

// Writes `bytes` to a temporary sibling named after the process id and renames it onto `target`.
// A failure returns the operating system's description; the old target is never damaged.
Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view bytes);
// The temporary name used for `target` by process `pid`: ielts-library.json → ielts-library.4242.tmp.
std::filesystem::path temporary_name(const std::filesystem::path& target, long pid);

// Reads a whole file. A missing file gives an error whose text is the system's.
Result<std::string> read_file(const std::filesystem::path& path);

// The device id: a hash of the machine GUID when there is one, else the stored or a new random id.
std::string derive_device_id(const std::filesystem::path& data_dir, const std::optional<std::string>& machine_guid);

using EnvLookup = std::function<std::optional<std::string>(std::string_view)>;
// COMPUTERNAME, HOSTNAME, then the hostname files, else "Computer".
std::string read_device_name(const EnvLookup& env, std::span<const std::filesystem::path> hostname_files);
std::string read_device_name(const platform::System& system);

// The `boot` answer as a JSON object text.
Result<std::string> boot_facts_json(const platform::System& system);

// The operating system's description of an errno value, as the interface sees it.
std::string os_error_text(int error_number);

}  // namespace kestrelon
