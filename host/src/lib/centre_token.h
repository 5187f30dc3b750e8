#pragma once
// The centre access token: a bearer secret that the host keeps so that the page never has to
// (not in its storage, the library, logs or a command line). It lives in the desktop's secret
// store when one is unlocked and answers at once; otherwise in "centre-token" in the data folder,
// a file only the user can read.
//
// The fallback file, when present, is always the newest word: saving to the secret store removes
// it, and a save or clear made while the secret store could not be used writes it. A clear made
// then leaves it empty, so that a token still in the (locked) keyring does not come back later.
//
// Failure texts are the fixed codes below, never the token or an operating-system message.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/secret_store.h"
#include "platform/system.h"

namespace kestrelon {

inline constexpr std::string_view centre_token_file = "centre-token";
inline constexpr std::size_t centre_token_max_bytes = 4096;
inline constexpr std::string_view centre_token_label = "Kestrelon IELTS centre access code";

namespace token_failure {
// Empty, longer than 4096 bytes, or holding a control character.
inline constexpr std::string_view invalid = "token_invalid";
// The token file is a link, not a regular file, not the user's own, or open to others: left alone.
inline constexpr std::string_view file_unsafe = "token_file_unsafe";
// The token file holds something that is not a token.
inline constexpr std::string_view file_invalid = "token_file_invalid";
// The data folder or the token file could not be read, written or removed.
inline constexpr std::string_view file_failed = "token_file_failed";
// The secret store was asked and failed.
inline constexpr std::string_view store_failed = "token_store_failed";
}  // namespace token_failure

// A token the store accepts: 1 to 4096 bytes of UTF-8 without C0 or C1 control characters or DEL.
Result<void> check_centre_token(std::string_view token);

// The token file's own rules, used by the store. Any thread.
// Reads the file: nullopt when there is none; `file_unsafe` (file untouched) when it is a symbolic
// link, not a regular file, owned by another user, or has any group or other permission.
Result<std::optional<std::string>> read_token_file(const std::filesystem::path& path);
// Replaces the file through write_file_atomically: created 0600 from its first moment on a
// temporary name, written, flushed, renamed over the target, folder flushed. Any failure is
// `file_failed`, with the temporary file removed.
Result<void> write_token_file(const std::filesystem::path& path, std::string_view token);
// Removes the file (or a link of that name); a missing file is not an error.
Result<void> remove_token_file(const std::filesystem::path& path);

// Blocks for the secret store's round trips (a few milliseconds, bounded by its time limit): call
// it on a worker. Any thread; the operations run one at a time.
class CentreTokenStore {
public:
    CentreTokenStore(const platform::System& system, std::shared_ptr<platform::SecretStore> secrets);

    // The token, or nullopt when none is kept.
    Result<std::optional<std::string>> load();
    Result<void> save(std::string_view token);
    Result<void> clear();

private:
    Result<std::filesystem::path> data_dir() const;

    const platform::System& m_system;
    std::shared_ptr<platform::SecretStore> m_secrets;
    std::mutex m_mutex;
};

}  // namespace kestrelon
