#include "data_dir.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app_info.h"
#include "json_text.h"

namespace kestrelon {

namespace fs = std::filesystem;

std::string os_error_text(int error_number) {
    return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) + ")";
}

namespace {

std::string_view trim(std::string_view s) {
    constexpr std::string_view space = " \t\n\r\f\v";
    const auto first = s.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(space);
    return s.substr(first, last - first + 1);
}

std::string error_text(const std::error_code& ec) { return os_error_text(ec.value()); }

// Closes a POSIX descriptor on every path out of a function.
class UniqueFd {
public:
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int get() const { return m_fd; }
    int reset() {
        int rc = 0;
        if (m_fd >= 0) rc = ::close(m_fd);
        m_fd = -1;
        return rc;
    }

private:
    int m_fd;
};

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

Result<fs::path> resolve_data_dir(const platform::System& system) {
    fs::path folder;
    const auto configured = system.env(app::data_dir_variable);
    if (configured && !configured->empty() && json::is_valid_utf8(*configured)) {
        folder = fs::path(*configured);
    } else {
        auto home = system.user_data_home();
        if (!home) return fail(home.error());
        folder = home.value() / std::string(app::identifier);
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return fail(error_text(ec));
    if (!fs::is_directory(folder, ec)) return fail(os_error_text(ENOTDIR));
    return folder;
}

fs::path temporary_name(const fs::path& target, long pid) {
    fs::path tmp = target;
    if (target.has_extension()) {
        tmp.replace_extension("." + std::to_string(pid) + ".tmp");
    } else {
        tmp += "." + std::to_string(pid) + ".tmp";
    }
    return tmp;
}

Result<void> write_file_atomically(const fs::path& target, std::string_view bytes) {
    std::error_code ec;
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) return fail(error_text(ec));
    }
    const fs::path tmp = temporary_name(target, static_cast<long>(::getpid()));
    UniqueFd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) return fail(os_error_text(errno));
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(os_error_text(errno));
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0) return fail(os_error_text(errno));
    if (fd.reset() != 0) return fail(os_error_text(errno));
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        const int saved = errno;
        ::unlink(tmp.c_str());
        return fail(os_error_text(saved));
    }
    return {};
}

Result<std::string> read_file(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return fail(os_error_text(EISDIR));
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return fail(os_error_text(errno));
    std::string out;
    const auto size = fs::file_size(path, ec);
    if (!ec) out.reserve(size);
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(os_error_text(errno));
        }
        if (n == 0) break;
        out.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return out;
}

std::string derive_device_id(const fs::path& data_dir, const std::optional<std::string>& machine_guid) {
    if (machine_guid) {
        const std::string_view guid = trim(*machine_guid);
        if (!guid.empty()) {
            std::string input(app::identifier);
            input += "|device|";
            input += guid;
            unsigned char digest[EVP_MAX_MD_SIZE];
            unsigned int length = 0;
            if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr) == 1 && length >= 16)
                return hex(digest, 16);
        }
    }
    const fs::path file = data_dir / "device-id";
    if (auto stored = read_file(file)) {
        const std::string_view id = trim(stored.value());
        if (id.size() >= 16) return std::string(id);
    }
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        // The system's generator is always available on supported systems; fall back to the
        // standard library's source rather than handing out a fixed id.
        std::ifstream urandom("/dev/urandom", std::ios::binary);
        urandom.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    std::string id = hex(bytes.data(), bytes.size());
    (void)write_file_atomically(file, id);  // a failure only means the next start makes a new one
    return id;
}

std::string read_device_name(const EnvLookup& env, std::span<const fs::path> hostname_files) {
    for (const char* name : {"COMPUTERNAME", "HOSTNAME"}) {
        if (const auto value = env(name); value && json::is_valid_utf8(*value)) {
            const auto trimmed = trim(*value);
            if (!trimmed.empty()) return std::string(trimmed);
        }
    }
    for (const auto& file : hostname_files) {
        if (const auto contents = read_file(file)) {
            const auto trimmed = trim(contents.value());
            if (!trimmed.empty()) return json::to_valid_utf8(trimmed);
        }
    }
    return "Computer";
}

std::string read_device_name(const platform::System& system) {
    static const std::array<fs::path, 2> files = {fs::path("/etc/hostname"), fs::path("/proc/sys/kernel/hostname")};
    return read_device_name([&](std::string_view name) { return system.env(name); }, files);
}

Result<std::string> boot_facts_json(const platform::System& system) {
    auto folder = resolve_data_dir(system);
    if (!folder) return fail(folder.error());
    const fs::path& dir = folder.value();
    const std::string device_id = derive_device_id(dir, system.machine_guid());
    const std::string device_name = read_device_name(system);
    const std::string data_dir = json::to_valid_utf8(dir.native());
    const std::string library_path = json::to_valid_utf8((dir / std::string(app::library_file)).native());

    std::string out = "{";
    auto field = [&](std::string_view key, std::string_view value, bool last = false) {
        json::append_quoted(out, key);
        out.push_back(':');
        json::append_quoted(out, value);
        if (!last) out.push_back(',');
    };
    field("version", app::version);
    field("platform", app::os_family());
    field("os", app::os_name());
    field("arch", app::architecture());
    field("device_id", device_id);
    field("device_name", device_name);
    field("data_dir", data_dir);
    field("library_path", library_path, true);
    out.push_back('}');
    return out;
}

}  // namespace kestrelon
