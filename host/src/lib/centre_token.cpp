#include "centre_token.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "data_dir.h"
#include "file_io.h"
#include "json_text.h"
#include "unique_fd.h"

namespace kestrelon {

namespace fs = std::filesystem;

namespace {

Error code(std::string_view failure) { return fail(std::string(failure)); }

// The secret store keeps one token per data folder, named by the folder's absolute path.
std::string owner_of(const fs::path& data_dir) {
    std::error_code error;
    fs::path full = fs::weakly_canonical(data_dir, error);
    if (error) full = fs::absolute(data_dir, error).lexically_normal();
    return full.string();
}

}  // namespace

Result<void> check_centre_token(std::string_view token) {
    if (token.empty() || token.size() > centre_token_max_bytes || !json::is_valid_utf8(token))
        return code(token_failure::invalid);
    for (std::size_t i = 0; i < token.size(); ++i) {
        const auto byte = static_cast<unsigned char>(token[i]);
        if (byte < 0x20 || byte == 0x7f) return code(token_failure::invalid);
        // U+0080..U+009F are encoded as C2 80..C2 9F.
        if (byte == 0xc2 && i + 1 < token.size()) {
            const auto next = static_cast<unsigned char>(token[i + 1]);
            if (next >= 0x80 && next <= 0x9f) return code(token_failure::invalid);
        }
    }
    return {};
}

Result<std::optional<std::string>> read_token_file(const fs::path& path) {
    // O_NOFOLLOW: a link is refused rather than followed; O_NONBLOCK: a FIFO planted under the
    // name cannot hold the open.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return std::optional<std::string>();
        if (errno == ELOOP) return code(token_failure::file_unsafe);
        return code(token_failure::file_failed);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return code(token_failure::file_failed);
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return code(token_failure::file_unsafe);
    std::string text;
    std::array<char, 1024> buffer{};
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return code(token_failure::file_failed);
        }
        if (n == 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(n));
        if (text.size() > centre_token_max_bytes) return code(token_failure::file_invalid);
    }
    return std::optional<std::string>(std::move(text));
}

Result<void> write_token_file(const fs::path& path, std::string_view token) {
    // The one atomic writer: 0600 from creation, flushed, renamed over the target, folder flushed;
    // a failure removes its temporary file. Its operating-system text never leaves here.
    if (!write_file_atomically(path, token)) return code(token_failure::file_failed);
    return {};
}

Result<void> remove_token_file(const fs::path& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return code(token_failure::file_failed);
    return {};
}

CentreTokenStore::CentreTokenStore(const platform::System& system, std::shared_ptr<platform::SecretStore> secrets)
    : m_system(system), m_secrets(std::move(secrets)) {}

Result<fs::path> CentreTokenStore::data_dir() const {
    auto folder = resolve_data_dir(m_system);
    if (!folder) return code(token_failure::file_failed);
    return folder;
}

Result<std::optional<std::string>> CentreTokenStore::load() {
    const std::lock_guard lock(m_mutex);
    auto folder = data_dir();
    if (!folder) return fail(folder.error());
    // The file is newer than anything in the secret store (see the header).
    auto kept = read_token_file(folder.value() / centre_token_file);
    if (!kept) return fail(kept.error());
    if (kept.value()) {
        if (kept.value()->empty()) return std::optional<std::string>();  // cleared
        if (!check_centre_token(*kept.value())) return code(token_failure::file_invalid);
        return kept;
    }
    auto found = m_secrets->lookup(owner_of(folder.value()));
    switch (found.outcome) {
        case platform::SecretOutcome::done:
            if (found.secret && !check_centre_token(*found.secret)) return std::optional<std::string>();
            return std::move(found.secret);
        case platform::SecretOutcome::unavailable:
            return std::optional<std::string>();
        case platform::SecretOutcome::failed:
            break;
    }
    return code(token_failure::store_failed);
}

Result<void> CentreTokenStore::save(std::string_view token) {
    if (auto checked = check_centre_token(token); !checked) return checked;
    const std::lock_guard lock(m_mutex);
    auto folder = data_dir();
    if (!folder) return fail(folder.error());
    const fs::path file = folder.value() / centre_token_file;
    const auto stored = m_secrets->store(owner_of(folder.value()), token, centre_token_label);
    if (stored == platform::SecretOutcome::done) return remove_token_file(file);
    // Unavailable, or failing: the file keeps it, and being newer it wins over a stale item.
    return write_token_file(file, token);
}

Result<void> CentreTokenStore::clear() {
    const std::lock_guard lock(m_mutex);
    auto folder = data_dir();
    if (!folder) return fail(folder.error());
    const fs::path file = folder.value() / centre_token_file;
    const auto removed = m_secrets->remove(owner_of(folder.value()));
    if (removed == platform::SecretOutcome::done) return remove_token_file(file);
    // The keyring may still hold a token it would not let us delete: an empty file says
    // "cleared" and, being newer, hides it.
    if (auto emptied = write_token_file(file, ""); !emptied) return emptied;
    if (removed == platform::SecretOutcome::failed) return code(token_failure::store_failed);
    return {};
}

}  // namespace kestrelon
