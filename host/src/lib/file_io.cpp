#include "file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace kestrelon {

namespace fs = std::filesystem;

std::string os_error_text(int error_number) {
    return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) + ")";
}

namespace {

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

// Writes all of `bytes`, resuming after interruptions; false leaves the reason in errno.
bool write_all(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

fs::path temporary_name(const fs::path& target, long pid) {
    // Appended piece by piece: GCC 12 at -O3 misreads "." + std::to_string(pid) as an
    // overlapping copy (-Wrestrict).
    std::string suffix = ".";
    suffix += std::to_string(pid);
    suffix += ".tmp";
    fs::path tmp = target;
    if (target.has_extension()) {
        tmp.replace_extension(suffix);
    } else {
        tmp += suffix;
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
    if (!write_all(fd.get(), bytes)) return fail(os_error_text(errno));
    if (::fsync(fd.get()) != 0) return fail(os_error_text(errno));
    if (fd.reset() != 0) return fail(os_error_text(errno));
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        const int saved = errno;
        ::unlink(tmp.c_str());
        return fail(os_error_text(saved));
    }
    return {};
}

Result<void> write_file(const fs::path& path, std::string_view bytes) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) return fail(os_error_text(errno));
    if (!write_all(fd.get(), bytes)) return fail(os_error_text(errno));
    if (fd.reset() != 0) return fail(os_error_text(errno));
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

}  // namespace kestrelon
