// One copy per data folder: the lock, the removal of what interrupted writes left behind, the
// socket a later start knocks on, and the real program's start on a held folder.
#include "instance_guard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "file_io.h"
#include "test_support.h"

namespace kestrelon {
namespace {

using testing_support::read_text;
using testing_support::ScratchDir;
using testing_support::write_text;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// --- which names are temporary files ---------------------------------------------------------

struct OwnerCase {
    // The file name handed to temporary_name_owner, and the process id it should yield, or nullopt
    // when the name is not a temporary.
    std::string name;
    std::optional<long> owner;
};
// Prints only the name, so gtest labels each row of the table by its file name in test names and
// failure messages.
std::ostream& operator<<(std::ostream& out, const OwnerCase& c) { return out << c.name; }

class TemporaryOwner : public testing::TestWithParam<OwnerCase> {};
TEST_P(TemporaryOwner, IsReadFromTheName) { EXPECT_EQ(temporary_name_owner(GetParam().name), GetParam().owner); }
// Going by the rows, a temporary is a non-empty stem, a dot, a positive decimal number and ".tmp"
// at the very end. For example, 2147483647 passes but 12345678901 does not. Zero, a sign, a
// non-digit, an empty stem or number, a plain "report.tmp" and anything after ".tmp" all yield
// nullopt.
INSTANTIATE_TEST_SUITE_P(Table, TemporaryOwner,
                         testing::Values(OwnerCase{"ielts-library.4242.tmp", 4242}, OwnerCase{"device-id.7.tmp", 7},
                                         OwnerCase{"ielts-library-2026-03-01.99.tmp", 99},
                                         OwnerCase{"ielts-library.2147483647.tmp", 2147483647},
                                         OwnerCase{"ielts-library.json", std::nullopt},
                                         OwnerCase{"report.tmp", std::nullopt}, OwnerCase{"a..tmp", std::nullopt},
                                         OwnerCase{".42.tmp", std::nullopt}, OwnerCase{"a.4x2.tmp", std::nullopt},
                                         OwnerCase{"a.0.tmp", std::nullopt}, OwnerCase{"a.-4.tmp", std::nullopt},
                                         OwnerCase{"a.12345678901.tmp", std::nullopt},
                                         OwnerCase{"a.42.tmp.json", std::nullopt},
                                         OwnerCase{"instance.lock", std::nullopt}));

// Round trip: the name temporary_name builds for a target and process id 31337 must parse back to
// 31337. The targets cover one with an extension, one without, and one with dashes in its stem.
TEST(TemporaryOwner, EveryNameTheWriterMakesIsRecognised) {
    for (const char* target : {"ielts-library.json", "device-id", "ielts-library-2026-03-01.json"})
        EXPECT_EQ(temporary_name_owner(temporary_name(target, 31337).filename().string()), 31337) << target;
}

// --- the lock ---------------------------------------------------------------------------------

TEST(FolderLock, IsExclusiveUntilItsHolderLetsGo) {
    // Two tries from this same process: the second is refused while the first hold lives, so the
    // lock excludes even its own process.
    ScratchDir folder;
    // The result is an error or a hold that may be empty. An error means the lock could not be
    // tried; an empty hold means another holder has it.
    auto first = FolderLock::try_take(folder.path());
    ASSERT_TRUE(first);
    ASSERT_TRUE(first.value());
    auto second = FolderLock::try_take(folder.path());
    ASSERT_TRUE(second);
    EXPECT_FALSE(second.value()) << "a second hold while the first is held";

    // Moving the hold out and then resetting the original slot must not release anything: the next
    // try still finds the folder held.
    FolderLock moved = std::move(*first.value());
    first.value().reset();  // the moved-from hold lets go of nothing
    auto still = FolderLock::try_take(folder.path());
    ASSERT_TRUE(still);
    EXPECT_FALSE(still.value()) << "the hold moved, it was not released";

    { const FolderLock released = std::move(moved); }
    EXPECT_TRUE(fs::is_empty(folder.path())) << "letting go leaves the folder as it was";
    // Only after the moved-to hold is destroyed at the end of the braces can the lock be taken
    // again.
    auto again = FolderLock::try_take(folder.path());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again.value()) << "taken again once the holder let go";
}

TEST(FolderLock, AFolderThatCannotHoldTheLockFileIsAFailure) {
    ScratchDir scratch;
    // A folder that does not exist gives an error rather than an empty hold, and the error text is
    // the system's ENOENT message.
    auto taken = FolderLock::try_take(scratch / "missing");
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error(), os_error_text(ENOENT));
}

// A process killed outright never lets go by itself: the kernel does.
TEST(FolderLock, AHolderKilledWithSigkillNeverBlocksTheNextStart) {
    ScratchDir folder;
    int ready[2];
    // The pipe makes the parent wait until the child has tried the lock, so the later checks never
    // race the child's start.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Child: it reports 'y' only if it got the hold, then pauses forever. It never reaches its
    // destructor and ends only by the signal.
    if (child == 0) {
        auto held = FolderLock::try_take(folder.path());
        const char sign = held && held.value() ? 'y' : 'n';
        (void)!::write(ready[1], &sign, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char sign = 0;
    // The parent closed its write end first, so a child that died before writing makes read return
    // 0. The assertion then fails instead of hanging.
    ASSERT_EQ(::read(ready[0], &sign, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(sign, 'y');

    // While the child lives, the lock belongs to another process and this try must come back
    // empty.
    auto while_alive = FolderLock::try_take(folder.path());
    ASSERT_TRUE(while_alive);
    EXPECT_FALSE(while_alive.value());

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // waitpid has reaped the killed child, so its descriptors are closed. The lock is free even
    // though no code of the child let go.
    auto after = FolderLock::try_take(folder.path());
    ASSERT_TRUE(after);
    EXPECT_TRUE(after.value());
}

// --- what interrupted writes left -----------------------------------------------------------

// A data folder as a crash mid-write leaves it: the files of its own and temporaries of other
// processes (one in backups/), plus files that merely look similar.
void write_crashed_folder(const fs::path& folder) {
    // The store's own files, a backup and an unreadable copy must survive the cleaning. Of these,
    // only names ending in ".<number>.tmp" are temporaries.
    write_text(folder / "ielts-library.json", "library");
    write_text(folder / "device-id", "id");
    write_text(folder / "backups" / "ielts-library-2026-03-01.json", "backup");
    write_text(folder / "unreadable-ielts-library-2026-03-01-101010.json", "kept");
    // Ends in ".tmp" but has no number before it, so it is not a temporary and stays.
    write_text(folder / "notes.tmp", "not ours");
    write_text(folder / "ielts-library.1234.tmp", std::string(1000, 'x'));
    write_text(folder / "ielts-library.99999.tmp", "x");
    write_text(folder / "device-id.77.tmp", "x");
    write_text(folder / "backups" / "ielts-library-2026-03-02.555.tmp", "x");
    // Three folders deep: the temporary beside this recording must also be found, so the cleaning
    // walks subfolders.
    write_text(folder / "room-media" / "a1" / "s1" / "f1", "recording");
    write_text(folder / "room-media" / "a1" / "s1" / "f2.4321.tmp", "part of a recording");
}
// Paths relative to the data folder; the slashes are joined by fs::path's operator/ into nested
// paths.
const std::vector<std::string> kept_files = {"ielts-library.json",
                                             "device-id",
                                             "backups/ielts-library-2026-03-01.json",
                                             "unreadable-ielts-library-2026-03-01-101010.json",
                                             "notes.tmp",
                                             "room-media/a1/s1/f1"};
// Five temporaries in the root, backups/ and room-media/. The cleaning tests expect exactly these
// gone and this count returned.
const std::vector<std::string> stale_files = {"ielts-library.1234.tmp", "ielts-library.99999.tmp", "device-id.77.tmp",
                                              "backups/ielts-library-2026-03-02.555.tmp",
                                              "room-media/a1/s1/f2.4321.tmp"};

TEST(StaleTemporaries, AreRemovedByTheHolderAndNothingElseIs) {
    ScratchDir folder;
    write_crashed_folder(folder.path());
    // A folder in the way under a temporary-looking name is not a file an atomic write made.
    fs::create_directories(folder / "folder.12.tmp");
    auto lock = FolderLock::try_take(folder.path());
    ASSERT_TRUE(lock && lock.value());
    // The cleaning takes the hold itself, so only a holder can run it. The count it returns
    // excludes the directory named "folder.12.tmp".
    EXPECT_EQ(remove_stale_temporaries(*lock.value()), stale_files.size());
    for (const auto& name : stale_files) EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const auto& name : kept_files) EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_TRUE(fs::is_directory(folder / "folder.12.tmp"));
    // The kept library's content is untouched, not just its name.
    EXPECT_EQ(read_text(folder / "ielts-library.json"), "library");
}

// --- the socket ---------------------------------------------------------------------------------

// Collects what a listener was asked, in order.
struct Requests {
    // Guards ids and arrivals, because the handler runs on the listener's side while the test
    // thread reads them.
    std::mutex mutex;
    std::vector<std::string> ids;
    // Eight promises, one per expected request. Requests past the eighth are still recorded in ids
    // but signal nothing.
    std::vector<std::promise<std::string>> arrivals = std::vector<std::promise<std::string>>(8);

    std::function<void(std::string)> handler() {
        return [this](std::string id) {
            std::lock_guard lock(mutex);
            // The promise index is the count before the push, so the first request fills
            // arrivals[0], the second arrivals[1], and so on.
            if (ids.size() < arrivals.size()) arrivals[ids.size()].set_value(id);
            ids.push_back(std::move(id));
        };
    }
    // The n-th request's activation id (waits for it).
    std::string nth(std::size_t n) {
        // A promise's future can be taken only once, so each n may be waited for at most once per
        // Requests.
        auto arrived = arrivals[n].get_future();
        // A bounded wait: a request that never comes fails the test after 60 seconds instead of
        // blocking it.
        if (arrived.wait_for(60s) != std::future_status::ready) {
            ADD_FAILURE() << "request " << n << " never arrived";
            return "<none>";
        }
        return arrived.get();
    }
};

// A raw client: sends `bytes` and closes.
void send_raw(const fs::path& folder, const std::string& bytes) {
    // No handshake or reply is read; the listener sees exactly these bytes and then the end of the
    // connection.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (folder / instance_socket_name).string();
    // sun_path needs room for the path plus a terminating zero. address{} zeroed the rest, so the
    // copy needs no terminator of its own.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // MSG_NOSIGNAL turns a peer that already closed into a failed send instead of a SIGPIPE that
    // would kill the test.
    ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

class PresentSocket : public testing::TestWithParam<std::string> {};
// The folder's path as it is (short), and one too long for a socket address.
TEST_P(PresentSocket, CarriesTheActivationIdsInOrderIncludingThoseThatKnockedBeforeTheStart) {
    ScratchDir scratch;
    // The second parameter is over 120 characters, longer than a Unix socket address allows.
    // Listening and asking must still work with it.
    const fs::path folder = scratch / GetParam();
    fs::create_directories(folder);
    auto lock = FolderLock::try_take(folder);
    ASSERT_TRUE(lock && lock.value());
    // Before listen, ask_to_present reports false, since nothing accepts on the socket yet.
    EXPECT_FALSE(ask_to_present(folder, "")) << "nothing listens yet";
    // Listening requires the hold, tying the socket to the copy that owns the folder.
    auto listener = PresentListener::listen(*lock.value());
    ASSERT_TRUE(listener) << listener.error();

    // The ask succeeds as soon as listen returned. Its id waits and reaches the handler only once
    // start supplies one.
    EXPECT_TRUE(ask_to_present(folder, "early_TIME100"));  // queued until start()
    Requests requests;
    listener.value()->start(requests.handler());
    EXPECT_EQ(requests.nth(0), "early_TIME100");
    EXPECT_TRUE(ask_to_present(folder, ""));
    EXPECT_EQ(requests.nth(1), "");
    // An id that could break the message travels as no id.
    EXPECT_TRUE(ask_to_present(folder, "two words\n"));
    EXPECT_EQ(requests.nth(2), "");

    // Destroying the listener removes the socket file, and any later ask reports false.
    listener.value().reset();
    EXPECT_FALSE(fs::exists(folder / instance_socket_name)) << "the socket goes with the listener";
    EXPECT_FALSE(ask_to_present(folder, "late"));
}
INSTANTIATE_TEST_SUITE_P(Paths, PresentSocket,
                         testing::Values("data", std::string(60, 'a') + "/" + std::string(60, 'b') + "/data"));

TEST(PresentSocket, AnythingButTheRequestIsIgnored) {
    ScratchDir folder;
    auto lock = FolderLock::try_take(folder.path());
    ASSERT_TRUE(lock && lock.value());
    auto listener = PresentListener::listen(*lock.value());
    ASSERT_TRUE(listener) << listener.error();
    Requests requests;
    listener.value()->start(requests.handler());
    // Junk: a wrong word, a word merely starting with "present", nothing at all, a doubled space,
    // and 4000 bytes without a line break. None of it may reach the handler.
    for (const std::string& junk : {std::string("hello\n"), std::string("presentation\n"), std::string(""),
                                    std::string("present  two spaces\n"), std::string(4000, 'p')})
        send_raw(folder.path(), junk);
    // Sent last, on the same thread, after every junk message; when it arrives the junk was
    // already read and refused.
    send_raw(folder.path(), "present last_TIME7");  // no line break: the connection's end closes it
    EXPECT_EQ(requests.nth(0), "last_TIME7");
    listener.value().reset();
    // Read under the mutex after the listener is gone, so no handler call can still be running.
    // Exactly one id came through.
    std::lock_guard lock_ids(requests.mutex);
    EXPECT_EQ(requests.ids, std::vector<std::string>{"last_TIME7"});
}

TEST(PresentSocket, ASocketLeftByACopyThatDiedIsReplaced) {
    ScratchDir folder;
    // An ordinary file occupies the socket's name; listen must replace it rather than fail.
    write_text(folder / std::string(instance_socket_name), "left over");
    auto lock = FolderLock::try_take(folder.path());
    ASSERT_TRUE(lock && lock.value());
    auto listener = PresentListener::listen(*lock.value());
    ASSERT_TRUE(listener) << listener.error();
    Requests requests;
    listener.value()->start(requests.handler());
    EXPECT_TRUE(ask_to_present(folder.path(), "x_TIME1"));
    EXPECT_EQ(requests.nth(0), "x_TIME1");
}

// --- a start ----------------------------------------------------------------------------------

TEST(ClaimDataFolder, TheFirstStartHoldsTheFolderCleansItAndListens) {
    ScratchDir folder;
    write_crashed_folder(folder.path());
    // No activation id and zero patience. A free folder ends in outcome first, with a hold, a
    // listener not yet started, and the stale temporaries removed.
    InstanceClaim claim = claim_data_folder(folder.path(), "", 0ms);
    ASSERT_EQ(claim.outcome, InstanceClaim::Outcome::first);
    ASSERT_TRUE(claim.lock);
    // problem is printed so a listener failure shows its reason.
    ASSERT_TRUE(claim.listener) << claim.problem;
    for (const auto& name : stale_files) EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const auto& name : kept_files) EXPECT_TRUE(fs::exists(folder / name)) << name;
}

TEST(ClaimDataFolder, ALaterStartHandsOverAndLeavesTheHoldersFilesAlone) {
    ScratchDir folder;
    InstanceClaim first = claim_data_folder(folder.path(), "", 0ms);
    ASSERT_EQ(first.outcome, InstanceClaim::Outcome::first);
    Requests requests;
    // The first copy is now answering, so the second claim can hand over to it.
    first.listener->start(requests.handler());
    // The running copy's write in progress.
    write_text(folder / "ielts-library.1234.tmp", "being written");

    // The later start sends its id to the running copy and gets no hold. It must not clean, or it
    // would delete the holder's write in progress.
    const InstanceClaim second = claim_data_folder(folder.path(), "launcher_TIME42", 60s);
    EXPECT_EQ(second.outcome, InstanceClaim::Outcome::handed_over);
    EXPECT_FALSE(second.lock);
    EXPECT_EQ(requests.nth(0), "launcher_TIME42");
    EXPECT_EQ(read_text(folder / "ielts-library.1234.tmp"), "being written");
}

TEST(ClaimDataFolder, AHolderThatNeverAnswersIsHandedOverToAfterThePatience) {
    ScratchDir folder;
    auto lock = FolderLock::try_take(folder.path());
    ASSERT_TRUE(lock && lock.value());
    // The lock is held but nothing listens. With zero patience the claim still reports handed_over
    // rather than running a second copy.
    const InstanceClaim second = claim_data_folder(folder.path(), "", 0ms);
    EXPECT_EQ(second.outcome, InstanceClaim::Outcome::handed_over);
}

TEST(ClaimDataFolder, AFolderWithoutRoomForTheLockRunsUnguarded) {
    ScratchDir scratch;
    // When the lock cannot even be tried, the claim runs unguarded and carries the error text as
    // its problem.
    const InstanceClaim claim = claim_data_folder(scratch / "missing", "", 0ms);
    EXPECT_EQ(claim.outcome, InstanceClaim::Outcome::unguarded);
    EXPECT_EQ(claim.problem, os_error_text(ENOENT));
}

// --- the real program ---------------------------------------------------------------------------

struct ProgramRun {
    // Stays -1 when popen fails or the program did not exit normally, for instance when killed by
    // a signal.
    int status = -1;
    std::string out;
};

ProgramRun run_program(const std::string& env_prefix) {
    // The binary path is single-quoted for the shell, and stderr is merged into stdout so the
    // failure messages show both.
    const std::string command = env_prefix + " '" + std::string(KESTRELON_BINARY) + "' 2>&1";
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), n);
    const int raw = ::pclose(pipe);
    // A normal exit gives its status; a death by signal leaves -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

TEST(ProgramStart, OnAHeldFolderAsksTheHolderForwardAndEndsWithStatusZero) {
    ScratchDir folder;
    InstanceClaim holder = claim_data_folder(folder.path(), "", 0ms);
    ASSERT_EQ(holder.outcome, InstanceClaim::Outcome::first);
    Requests requests;
    holder.listener->start(requests.handler());
    write_text(folder / "ielts-library.1234.tmp", "being written");

    // No display: the program must end before it would need one.
    const ProgramRun run = run_program(
        "env -u DISPLAY -u WAYLAND_DISPLAY DESKTOP_STARTUP_ID=menu_TIME5 "
        "KESTRELON_IELTS_DIR='" +
        folder.path().string() + "'");
    // Status 0 means the program handed its id over and ended without needing a display.
    EXPECT_EQ(run.status, 0) << run.out;
    // The id comes from DESKTOP_STARTUP_ID in the program's environment.
    EXPECT_EQ(requests.nth(0), "menu_TIME5");
    // The started program must leave the holder's temporary alone, as in the in-process claim.
    EXPECT_EQ(read_text(folder / "ielts-library.1234.tmp"), "being written");
}

TEST(ProgramStart, OnAFreeFolderRemovesWhatACrashLeftBeforeAnythingElse) {
    ScratchDir folder;
    write_crashed_folder(folder.path());
    // Without a display the start fails, after the folder was claimed and cleaned.
    const ProgramRun run =
        run_program("env -u DISPLAY -u WAYLAND_DISPLAY KESTRELON_IELTS_DIR='" + folder.path().string() + "'");
    // The test expects exit status 101 from this start, which fails for want of a display after
    // the claim.
    EXPECT_EQ(run.status, 101) << run.out;
    for (const auto& name : stale_files) EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const auto& name : kept_files) EXPECT_TRUE(fs::exists(folder / name)) << name;
    // The program has exited, so its hold is gone and this process can take the lock.
    auto lock = FolderLock::try_take(folder.path());
    ASSERT_TRUE(lock);
    EXPECT_TRUE(lock.value()) << "the lock went with the process";
}

}  // namespace
}  // namespace kestrelon
