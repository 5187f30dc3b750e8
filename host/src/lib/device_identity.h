#pragma once
// The device's identity as `boot` and the self-test report it: a stable id and a display name.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"

namespace kestrelon {

// A hash of the system's machine GUID when it has one (never stored, never sent); else the id
// stored in `data_dir`/device-id when it is long enough; else a new random id, stored there.
std::string derive_device_id(const std::filesystem::path& data_dir, const platform::System& system);

using EnvLookup = std::function<std::optional<std::string>(std::string_view)>;
// COMPUTERNAME, HOSTNAME, then the host-name records in order, else "Computer". Blank values
// are skipped; the answer is trimmed and valid UTF-8.
std::string read_device_name(const EnvLookup& env, const std::vector<std::string>& host_name_records);
std::string read_device_name(const platform::System& system);

}  // namespace kestrelon
