#include "instance_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "file_io.h"
#include "room_media.h"
#include "unique_fd.h"

namespace kestrelon {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view present_word = "present";
constexpr std::size_t longest_message = 512;

// A socket address for the socket file in `folder`. A path too long for sun_path (108 bytes) is
// reached through the folder's descriptor under /proc/self/fd, which stays short; `folder_fd`
// keeps that descriptor open until the bind or connect is done.
struct SocketAddress {
    sockaddr_un address{};
    socklen_t length = 0;
    UniqueFd folder_fd;
};

Result<SocketAddress> socket_address(const fs::path& folder) {
    SocketAddress out;
    out.address.sun_family = AF_UNIX;
    std::string path = (folder / instance_socket_name).string();
    if (path.size() >= sizeof out.address.sun_path) {
        out.folder_fd = UniqueFd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (out.folder_fd.get() < 0) return fail(os_error_text(errno));
        path = "/proc/self/fd/" + std::to_string(out.folder_fd.get()) + "/" + std::string(instance_socket_name);
    }
    std::memcpy(out.address.sun_path, path.data(), path.size());
    out.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return out;
}

// Only what a desktop gives as a startup id travels: visible ASCII, no spaces or line breaks.
std::string plain_activation_id(std::string_view id) {
    if (id.size() > longest_message - present_word.size() - 2) return {};
    for (const char c : id)
        if (c <= ' ' || c > '~') return {};
    return std::string(id);
}

bool send_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// One request from a connection: "present" or "present <activation id>", ending in a line
// break or with the connection. Nullopt for anything else, or when nothing came within a second.
std::optional<std::string> read_request(int connection) {
    const timeval limit{1, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string message;
    char buffer[128];
    while (message.size() <= longest_message && message.find('\n') == std::string::npos) {
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        message.append(buffer, static_cast<std::size_t>(n));
    }
    message = message.substr(0, message.find('\n'));
    if (message == present_word) return std::string();
    if (!message.starts_with(std::string(present_word) + " ")) return std::nullopt;
    std::string id = message.substr(present_word.size() + 1);
    if (id.empty() || plain_activation_id(id) != id) return std::nullopt;
    return id;
}

}  // namespace

// --- the lock ------------------------------------------------------------------------------

Result<std::optional<FolderLock>> FolderLock::try_take(const fs::path& folder) {
    const fs::path path = folder / instance_lock_name;
    for (;;) {
        // Close-on-exec: a helper process the program starts must not inherit the hold and keep
        // the folder locked after the program is gone.
        UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (fd.get() < 0) return fail(os_error_text(errno));
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            if (errno == EWOULDBLOCK) return std::optional<FolderLock>();
            return fail(os_error_text(errno));
        }
        // A holder that let go between our open and our lock removed the file first: a lock on
        // a removed file guards nothing, so take the one that is there now.
        struct stat held {};
        struct stat named {};
        if (::fstat(fd.get(), &held) != 0) return fail(os_error_text(errno));
        if (::stat(path.c_str(), &named) != 0 || held.st_ino != named.st_ino || held.st_dev != named.st_dev) continue;
        return std::optional<FolderLock>(FolderLock(fd.release(), folder));
    }
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_folder(std::move(other.m_folder)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_folder = std::move(other.m_folder);
    }
    return *this;
}

FolderLock::~FolderLock() { release(); }

void FolderLock::release() {
    if (m_fd < 0) return;
    // Removed while still held, so that the folder is left as it was found; closing the only
    // descriptor of the open file then lets go. (A process that dies keeps the file: harmless,
    // the next start takes it over.)
    ::unlink((m_folder / instance_lock_name).c_str());
    ::close(m_fd);
    m_fd = -1;
}

std::size_t remove_stale_temporaries(const FolderLock& lock) {
    std::vector<fs::path> folders = {lock.folder(), lock.folder() / "backups"};
    // The kept recordings sit two folders down: room-media/<attempt>/<section>/.
    std::error_code media_ec;
    for (fs::recursive_directory_iterator it(lock.folder() / std::string(room_media_folder), media_ec), end;
         !media_ec && it != end; it.increment(media_ec)) {
        std::error_code kind_ec;
        if (it.depth() == 1 && it->is_directory(kind_ec) && !it->is_symlink(kind_ec)) {
            folders.push_back(it->path());
            it.disable_recursion_pending();
        }
    }
    std::size_t removed = 0;
    for (const fs::path& folder : folders) {
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        if (ec) continue;
        for (const fs::directory_entry& entry : it) {
            const std::string name = entry.path().filename().string();
            if (!temporary_name_owner(name) || !entry.is_regular_file(ec)) continue;
            if (fs::remove(entry.path(), ec)) ++removed;
        }
    }
    return removed;
}

// --- the running copy's socket -------------------------------------------------------------------

Result<std::unique_ptr<PresentListener>> PresentListener::listen(const FolderLock& lock) {
    auto address = socket_address(lock.folder());
    if (!address) return fail(address.error());
    UniqueFd sock(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (sock.get() < 0) return fail(os_error_text(errno));
    // Whatever is there was left by a copy that no longer holds the lock.
    const fs::path socket_path = lock.folder() / instance_socket_name;
    ::unlink(socket_path.c_str());
    const auto* raw = reinterpret_cast<const sockaddr*>(&address.value().address);
    if (::bind(sock.get(), raw, address.value().length) != 0) return fail(os_error_text(errno));
    if (::listen(sock.get(), 8) != 0) {
        const int saved = errno;
        ::unlink(socket_path.c_str());
        return fail(os_error_text(saved));
    }
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        const int saved = errno;
        ::unlink(socket_path.c_str());
        return fail(os_error_text(saved));
    }
    return std::unique_ptr<PresentListener>(new PresentListener(sock.release(), wake[0], wake[1], socket_path));
}

PresentListener::PresentListener(int socket_fd, int wake_read, int wake_write, fs::path socket_path)
    : m_socket(socket_fd), m_wake_read(wake_read), m_wake_write(wake_write), m_socket_path(std::move(socket_path)) {}

PresentListener::~PresentListener() {
    if (m_thread.joinable()) {
        const char stop = 0;
        while (::write(m_wake_write, &stop, 1) < 0 && errno == EINTR) {}
        m_thread.join();
    }
    ::unlink(m_socket_path.c_str());
    ::close(m_socket);
    ::close(m_wake_read);
    ::close(m_wake_write);
}

void PresentListener::start(std::function<void(std::string activation_id)> on_present) {
    if (m_thread.joinable()) return;
    m_on_present = std::move(on_present);
    m_thread = std::thread([this] { serve(); });
}

void PresentListener::serve() {
    for (;;) {
        pollfd waiting[2] = {{m_socket, POLLIN, 0}, {m_wake_read, POLLIN, 0}};
        if (::poll(waiting, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (waiting[1].revents != 0) return;
        if ((waiting[0].revents & POLLIN) == 0) continue;
        const UniqueFd connection(::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC));
        if (connection.get() < 0) continue;
        if (auto activation_id = read_request(connection.get())) m_on_present(std::move(*activation_id));
    }
}

// --- a later start -------------------------------------------------------------------------------

bool ask_to_present(const fs::path& folder, std::string_view activation_id) {
    auto address = socket_address(folder);
    if (!address) return false;
    const UniqueFd sock(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (sock.get() < 0) return false;
    const auto* raw = reinterpret_cast<const sockaddr*>(&address.value().address);
    int rc = 0;
    do {
        rc = ::connect(sock.get(), raw, address.value().length);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return false;
    std::string message(present_word);
    if (const std::string id = plain_activation_id(activation_id); !id.empty()) message += " " + id;
    message += "\n";
    return send_all(sock.get(), message);
}

InstanceClaim claim_data_folder(const fs::path& folder, std::string_view activation_id,
                                std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        auto taken = FolderLock::try_take(folder);
        InstanceClaim claim;
        if (!taken) {
            claim.problem = taken.error();
            return claim;
        }
        if (taken.value()) {
            claim.outcome = InstanceClaim::Outcome::first;
            claim.lock = std::move(*taken.value());
            remove_stale_temporaries(*claim.lock);
            if (auto listener = PresentListener::listen(*claim.lock)) claim.listener = std::move(listener).value();
            else claim.problem = listener.error();
            return claim;
        }
        if (ask_to_present(folder, activation_id) || std::chrono::steady_clock::now() >= deadline) {
            claim.outcome = InstanceClaim::Outcome::handed_over;
            return claim;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace kestrelon
