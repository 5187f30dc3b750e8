#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "unique_fd.h"

namespace kestrelon {

namespace fs = std::filesystem;

std::string os_error_text(int error_number) {
    return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) + ")";
}

namespace {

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

// Flushes a folder's entries to the disk. File systems that cannot sync a folder say EINVAL;
// there is nothing more to do on them.
Result<void> sync_folder(const fs::path& folder) {
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return fail(os_error_text(errno));
    if (::fsync(fd.get()) != 0 && errno != EINVAL) return fail(os_error_text(errno));
    return {};
}

}  // namespace

std::optional<long> temporary_name_owner(std::string_view file_name) {
    constexpr std::string_view suffix = ".tmp";
    if (!file_name.ends_with(suffix)) return std::nullopt;
    const std::string_view rest = file_name.substr(0, file_name.size() - suffix.size());
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    const std::string_view digits = rest.substr(dot + 1);
    // A process id is a positive int: at most ten digits.
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    long pid = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    if (pid <= 0) return std::nullopt;
    return pid;
}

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

Result<void> create_private_folders(const fs::path& folder) {
    std::error_code ec;
    if (folder.empty() || fs::is_directory(folder, ec)) return {};
    if (folder.has_parent_path() && folder.parent_path() != folder) {
        if (auto above = create_private_folders(folder.parent_path()); !above) return above;
    }
    if (::mkdir(folder.c_str(), S_IRWXU) == 0) {
        // A umask can only take bits away; the owner must still be able to use the folder.
        if (::chmod(folder.c_str(), S_IRWXU) != 0) return fail(os_error_text(errno));
        return {};
    }
    if (errno != EEXIST) return fail(os_error_text(errno));
    if (!fs::is_directory(folder, ec)) return fail(os_error_text(ENOTDIR));
    return {};
}

Result<void> tighten_private_folder(const fs::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return fail(os_error_text(errno));
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & S_ISVTX) != 0) return {};
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) == 0) return {};
    if (::chmod(folder.c_str(), info.st_mode & (S_IRWXU | S_ISUID | S_ISGID)) != 0) return fail(os_error_text(errno));
    return {};
}

namespace {

// Makes the temporary file so that nobody else can have it open: a file (or a planted link) left
// under the name by an earlier run with this process id is removed first, O_EXCL | O_NOFOLLOW
// refuse anything that appears meanwhile, and the mode is 0600 from creation.
UniqueFd create_temporary(const fs::path& tmp) {
    ::unlink(tmp.c_str());
    UniqueFd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (fd.get() >= 0 && ::fchmod(fd.get(), S_IRUSR | S_IWUSR) != 0) {
        const int saved = errno;
        fd.reset();
        ::unlink(tmp.c_str());
        errno = saved;
    }
    return fd;
}

}  // namespace

Result<void> write_file_atomically(const fs::path& target, std::string_view bytes) {
    if (target.has_parent_path()) {
        if (auto folders = create_private_folders(target.parent_path()); !folders) return folders;
    }
    const fs::path tmp = temporary_name(target, static_cast<long>(::getpid()));
    UniqueFd fd = create_temporary(tmp);
    if (fd.get() < 0) return fail(os_error_text(errno));
    // From here on a failure (a full disk, the size limit, an I/O error) removes the temporary
    // file at once: it holds a part of the bytes and nothing will ever rename it.
    const auto abandon = [&tmp, &fd](int error_number) -> Result<void> {
        fd.reset();
        ::unlink(tmp.c_str());
        return fail(os_error_text(error_number));
    };
    if (!write_all(fd.get(), bytes)) return abandon(errno);
    if (::fsync(fd.get()) != 0) return abandon(errno);
    if (fd.reset() != 0) return abandon(errno);
    if (::rename(tmp.c_str(), target.c_str()) != 0) return abandon(errno);
    // The rename is an entry in the folder: until the folder is on the disk, a power cut can
    // bring back the old file (or no file at all).
    return sync_folder(target.has_parent_path() ? target.parent_path() : fs::path("."));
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
