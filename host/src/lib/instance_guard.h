#pragma once
// One running copy of the application per data folder. The copy that starts first holds an
// exclusive lock on a file in the folder for as long as it runs (the kernel lets go when the
// process ends, however it ends) and listens on a socket beside it. A later start on the same
// folder finds the lock held, asks the running copy over the socket to bring its window forward,
// and ends. Two copies on different folders never meet.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "base/result.h"

namespace kestrelon {

inline constexpr std::string_view instance_lock_name = "instance.lock";
inline constexpr std::string_view instance_socket_name = "instance.sock";

// The exclusive hold of a data folder. Moving it moves the hold; destroying it lets go and
// removes the lock file.
class FolderLock {
public:
    // Takes the folder's lock without waiting: the hold, nullopt when another process (or another
    // hold in this one) has it, or the system's failure text when the lock file cannot be opened.
    static Result<std::optional<FolderLock>> try_take(const std::filesystem::path& folder);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    const std::filesystem::path& folder() const { return m_folder; }

private:
    FolderLock(int fd, std::filesystem::path folder) : m_fd(fd), m_folder(std::move(folder)) {}
    void release();
    int m_fd = -1;
    std::filesystem::path m_folder;
};

// Removes what interrupted atomic writes left behind (names "<stem>.<pid>.tmp") in the folder,
// its backups/ folder and the section folders of room-media/, and returns how many went. Only the lock's holder may do
// this: anyone else could be removing a file that the running copy is about to rename.
std::size_t remove_stale_temporaries(const FolderLock& lock);

// The running copy's end of the socket. It listens from creation (a start that knocks early
// waits in the queue) and answers once start() has been called.
class PresentListener {
public:
    // Binds the socket in the held folder, replacing one that a copy which died left behind.
    static Result<std::unique_ptr<PresentListener>> listen(const FolderLock& lock);
    ~PresentListener();
    PresentListener(const PresentListener&) = delete;
    PresentListener& operator=(const PresentListener&) = delete;

    // Answers requests on a thread of its own: `on_present` gets the activation id the other
    // start was given by the desktop (empty when none). Call once.
    void start(std::function<void(std::string activation_id)> on_present);

private:
    PresentListener(int socket_fd, int wake_read, int wake_write, std::filesystem::path socket_path);
    void serve();

    int m_socket = -1;
    int m_wake_read = -1;
    int m_wake_write = -1;
    std::filesystem::path m_socket_path;
    std::function<void(std::string)> m_on_present;
    std::thread m_thread;
};

// Asks the copy running on `folder` to bring its window forward, passing `activation_id`
// (the desktop's startup notification id of this start; may be empty). False when nothing
// listens there.
bool ask_to_present(const std::filesystem::path& folder, std::string_view activation_id);

// What a start on a data folder does.
struct InstanceClaim {
    enum class Outcome {
        first,        // this copy runs: `lock` is held, stale temporaries are gone, `listener` is bound
        handed_over,  // another copy runs on the folder and was asked to come forward; end now
        unguarded,    // the lock file could not be opened (`problem` says why): run without the guard
    };
    Outcome outcome = Outcome::unguarded;
    std::optional<FolderLock> lock;
    std::unique_ptr<PresentListener> listener;  // absent if the socket could not be bound
    std::string problem;
};

// Takes the folder or hands over to the copy that has it. A copy that holds the lock but does not
// answer yet (it is between taking the lock and binding its socket) is asked again for up to
// `patience`; a start that still finds no listener then hands over all the same.
InstanceClaim claim_data_folder(const std::filesystem::path& folder, std::string_view activation_id,
                                std::chrono::milliseconds patience);

}  // namespace kestrelon
