#pragma once
// The operating-system services the host needs that do not involve a window. One
// implementation per platform; tests use their own. Callable from any thread unless noted.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace kestrelon::platform {

class System {
public:
    virtual ~System() = default;

    // An environment variable's bytes, or nullopt when unset.
    virtual std::optional<std::string> env(std::string_view name) const = 0;
    // The per-user folder for application data (roaming application data on Windows,
    // the XDG data home on Linux).
    virtual Result<std::filesystem::path> user_data_home() const = 0;
    // The user's Documents folder, when known.
    virtual std::optional<std::filesystem::path> documents_dir() const = 0;
    virtual std::filesystem::path temp_dir() const = 0;
    // The machine GUID as stored by the system (untrimmed), or nullopt when unreadable.
    virtual std::optional<std::string> machine_guid() const = 0;
    // The machine's host name as each of the system's records holds it (untrimmed), the most
    // authoritative first; a record that cannot be read is left out.
    virtual std::vector<std::string> host_name_records() const = 0;
    // Fills `out` from the system's cryptographically secure random source.
    virtual void random_bytes(std::span<std::uint8_t> out) const = 0;
    // Opens a web address in the default browser / a folder in the file manager.
    // Event-loop thread only. They return once the handler has been asked.
    virtual Result<void> open_uri(const std::string& uri) = 0;
    virtual Result<void> open_folder(const std::filesystem::path& folder) = 0;
};

// The system of the machine the program runs on.
System& host_system();

}  // namespace kestrelon::platform
