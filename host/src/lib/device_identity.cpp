/*
 * Gives the device a stable id and a display name. The id is preferably derived from the system's
 * machine GUID. Failing that it is an id already stored in the data folder, and otherwise a new
 * random id that is written there for the next start. The name comes from environment variables,
 * then from host-name records, then from a fixed word.
 */
#include "device_identity.h"

#include <openssl/evp.h>

#include <array>
#include <cstdint>

#include "base/app_info.h"
#include "base/text.h"
#include "file_io.h"
#include "json_text.h"

namespace kestrelon {

namespace fs = std::filesystem;

namespace {

std::string hex(const unsigned char* bytes, std::size_t n) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0xF]);
    }
    return out;
}

}  // namespace

std::string derive_device_id(const fs::path& data_dir, const platform::System& system) {
    if (const auto machine_guid = system.machine_guid()) {
        const std::string_view guid = text::trim(*machine_guid);
        if (!guid.empty()) {
            std::string input(app::identifier);
            input += "|device|";
            input += guid;
            unsigned char digest[EVP_MAX_MD_SIZE];
            unsigned int length = 0;
            // Only the first 16 of the 32 digest bytes are kept, giving 32 hex digits, the same
            // length as the random id below. The application identifier prefix means the result is
            // not the plain hash of the GUID.
            if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr) == 1 && length >= 16)
                return hex(digest, 16);
        }
    }
    const fs::path file = data_dir / "device-id";
    if (auto stored = read_file(file)) {
        const std::string_view id = text::trim(stored.value());
        // Any stored text of at least 16 characters after trimming is taken as it is, with no
        // check that it is hex.
        if (id.size() >= 16) return std::string(id);
    }
    // A version 4 UUID's bits, written as 32 hex digits.
    std::array<std::uint8_t, 16> bytes{};
    system.random_bytes(bytes);
    // Keeps the low nibble and sets the high nibble to 4, the version field of a random UUID.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    // Keeps the low six bits and sets the top two to 10, the variant field of a standard UUID.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    std::string id = hex(bytes.data(), bytes.size());
    (void)write_file_atomically(file, id);  // a failure only means the next start makes a new one
    return id;
}

std::string read_device_name(const EnvLookup& env, const std::vector<std::string>& host_name_records) {
    for (const char* name : {"COMPUTERNAME", "HOSTNAME"}) {
        // An environment value that is not valid UTF-8 is skipped entirely rather than repaired.
        if (const auto value = env(name); value && json::is_valid_utf8(*value)) {
            const auto trimmed = text::trim(*value);
            if (!trimmed.empty()) return std::string(trimmed);
        }
    }
    for (const auto& record : host_name_records) {
        const auto trimmed = text::trim(record);
        // Records, unlike environment values, are repaired into valid UTF-8 instead of being
        // skipped.
        if (!trimmed.empty()) return json::to_valid_utf8(trimmed);
    }
    return "Computer";
}

std::string read_device_name(const platform::System& system) {
    return read_device_name([&](std::string_view name) { return system.env(name); }, system.host_name_records());
}

}  // namespace kestrelon
