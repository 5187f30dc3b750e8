// Crash safety of the library file: a child process (library_saver) saves ever newer libraries
// through the real library store and is killed with SIGKILL at random moments, 200 times. After
// every kill the file is JSON holding the newest acknowledged revision or the one in flight,
// and the next start opens the store and reads it.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "library_saver.h"
#include "library_store.h"
#include "test_support.h"

extern char** environ;

namespace kestrelon {
namespace {

using testing_support::FakeSystem;
using testing_support::ScratchDir;

// library_saver, running with the data folder given and its output on a pipe.
class Saver {
public:
    explicit Saver(const std::filesystem::path& folder) {
        int out[2];
        if (::pipe(out) != 0) return;
        std::vector<std::string> env_texts;
        for (char** e = environ; *e; ++e) env_texts.emplace_back(*e);
        env_texts.push_back("KESTRELON_IELTS_DIR=" + folder.string());
        std::vector<char*> env;
        for (auto& text : env_texts) env.push_back(text.data());
        env.push_back(nullptr);
        std::string program = KESTRELON_LIBRARY_SAVER;
        char* argv[] = {program.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, env.data()) != 0) m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_output = ::fdopen(out[0], "r");
    }
    ~Saver() {
        kill();
        if (m_output) std::fclose(m_output);
    }
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;

    bool started() const { return m_pid > 0 && m_output; }

    // The next whole line the child wrote, without its line feed; nullopt at the end of its
    // output (a line cut short by the kill is not a line).
    std::optional<std::string> line() {
        std::string text;
        for (int c; (c = std::fgetc(m_output)) != EOF;) {
            if (c == '\n') return text;
            text.push_back(static_cast<char>(c));
        }
        return std::nullopt;
    }

    // SIGKILL, then the exit status as waitpid gives it.
    int kill() {
        if (m_pid <= 0) return m_status;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &m_status, 0);
        m_pid = 0;
        return m_status;
    }

private:
    pid_t m_pid = 0;
    int m_status = 0;
    FILE* m_output = nullptr;
};

// What the child reported: the revision it found at start and the last one acknowledged.
struct Reported {
    std::optional<std::int64_t> start;
    std::optional<std::int64_t> last_saved;
    std::vector<std::string> other;  // anything else is a failure the child wrote
};

void take(Reported& reported, const std::string& line) {
    if (line.starts_with("start ")) reported.start = std::stoll(line.substr(6));
    else if (line.starts_with("saved ")) reported.last_saved = std::stoll(line.substr(6));
    else reported.other.push_back(line);
}

// The revision of the library file as a fresh start of the store reads it; -1 when unreadable.
std::int64_t revision_at_start(const std::filesystem::path& folder) {
    FakeSystem system;
    system.vars["KESTRELON_IELTS_DIR"] = folder.string();
    LibraryStore store(system);
    auto loaded = store.load();
    if (!loaded) {
        ADD_FAILURE() << "the store does not open: " << loaded.error();
        return -1;
    }
    if (!loaded.value()) return 0;  // killed before the first save
    const std::int64_t revision = testing_support::library_revision(*loaded.value());
    if (revision < 0)
        ADD_FAILURE() << "the library file is not a whole library (" << loaded.value()->size() << " bytes)";
    return revision;
}

TEST(LibraryCrashSafety, TwoHundredKillsAtRandomMomentsLoseNoAcknowledgedSave) {
    const ScratchDir scratch;
    const std::filesystem::path folder = scratch / "data";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    std::int64_t acknowledged = 0;  // the newest revision any child reported saved
    std::int64_t on_disk = 0;       // the revision the last kill left
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Saver saver(folder);
        ASSERT_TRUE(saver.started());
        Reported reported;
        // A random moment: after 0 to 4 acknowledged saves (or before the child even reports
        // its start), then up to 5 ms more, anywhere inside the next save.
        const int saves_first = static_cast<int>(random() % 6) - 1;
        for (int seen = -1; seen < saves_first;) {
            const auto line = saver.line();
            if (!line) break;
            take(reported, *line);
            if (line->starts_with("start ") || line->starts_with("saved ")) ++seen;
            else break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 5000));
        const int status = saver.kill();
        while (const auto line = saver.line()) take(reported, *line);

        for (const auto& failure : reported.other) ADD_FAILURE() << "the child wrote: " << failure;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;
        if (reported.start) {
            EXPECT_EQ(*reported.start, on_disk) << "the start read another revision";
        }
        if (reported.last_saved) acknowledged = std::max(acknowledged, *reported.last_saved);

        // The child went on from the revision it found, so the newest known one is the newest
        // of the file before and the saves acknowledged since; only the save in flight is newer.
        const std::int64_t known = std::max(on_disk, acknowledged);
        on_disk = revision_at_start(folder);
        ASSERT_GE(on_disk, known) << "an acknowledged save was lost";
        ASSERT_LE(on_disk, known + 1) << "the file holds a revision never saved";
    }
    // One more start after the last kill reads what it left.
    Saver last(folder);
    const auto line = last.line();
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, "start " + std::to_string(on_disk));
}

}  // namespace
}  // namespace kestrelon
