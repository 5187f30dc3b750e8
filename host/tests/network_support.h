/*
 * Starts the loopback test server script as a child process wired through two pipes, reads the
 * ports it announces on its first line, and terminates and reaps it when the object is destroyed.
 * call_command turns the registry's callback dispatch into a blocking call bounded by sixty
 * seconds.
 */
#pragma once
// Test support for the network tests: the loopback server script as a child process, and
// calling a command through the registry and waiting for its answer.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include "commands/command_registry.h"

// Passed to posix_spawnp so the server inherits the test's environment.
extern char** environ;

namespace kestrelon::testing_support {

#ifdef KESTRELON_TEST_SERVER
// tests/servers/test_server.py, started for a test suite and stopped with it.
class LoopbackServer {
public:
    explicit LoopbackServer(std::vector<std::string> extra_args = {}) {
        // out carries the child's standard output to this process; in becomes the child's standard
        // input, and this process holds its writing end until destruction.
        int out[2], in[2];
        // When a pipe cannot be made, the ports stay 0, which the suite's ASSERT_GT on port()
        // reports.
        if (::pipe(out) != 0 || ::pipe(in) != 0) return;
        std::vector<std::string> args = {"python3", KESTRELON_TEST_SERVER};
        args.insert(args.end(), extra_args.begin(), extra_args.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        // The child closes the ends it does not use, so each pipe has just one reader and one
        // writer.
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        const int rc = posix_spawnp(&m_pid, "python3", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(in[0]);
        // Kept even when the spawn fails, so the destructor still closes it.
        m_stdin = in[1];
        if (rc != 0) {
            // m_pid of 0 tells the destructor there is no child to signal.
            m_pid = 0;
            ::close(out[0]);
            return;
        }
        // The first line is expected to be "PORTS <plain> <tls> <witness>". A line that does not
        // match leaves the fields at 0.
        FILE* from = ::fdopen(out[0], "r");
        char line[128] = {};
        if (from && std::fgets(line, sizeof line, from))
            std::sscanf(line, "PORTS %d %d %d", &m_port, &m_tls_port, &m_witness_port);
        // Only the first line is read; the reading end is closed afterwards.
        if (from) std::fclose(from);
    }
    // The child's stdin is closed first, then the child is sent SIGTERM and waited for, so no
    // zombie outlives the suite.
    ~LoopbackServer() {
        if (m_stdin >= 0) ::close(m_stdin);
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return m_port; }
    int tls_port() const { return m_tls_port; }
    // Plain http on 127.0.0.2, which the relay's rules refuse: see /public/apps/witnessed.
    std::string witness(const std::string& path) const {
        return "http://127.0.0.2:" + std::to_string(m_witness_port) + path;
    }
    std::string http(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    std::string https(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(m_tls_port) + path;
    }

private:
    pid_t m_pid = 0;
    int m_stdin = -1;
    int m_port = 0;
    int m_tls_port = 0;
    int m_witness_port = 0;
};
#endif

// Dispatches one command and waits for its answer (however long the command's own limits allow).
inline HttpResponse call_command(const CommandRegistry& registry, const std::string& name, std::string body,
                                 Headers headers = {}, std::string content_type = "application/json") {
    // Shared, because the callback that fills it can outlive this function when the wait below
    // gives up; its copy keeps the promise alive.
    auto promise = std::make_shared<std::promise<HttpResponse>>();
    auto answer = promise->get_future();
    CommandInput input{name, std::move(content_type), std::move(headers), std::move(body)};
    registry.dispatch(input, Reply([promise](HttpResponse response) { promise->set_value(std::move(response)); }));
    // On timeout a failure is recorded and a default response is returned, so the caller's checks
    // fail instead of hanging.
    if (answer.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << name << " never answered";
        return {};
    }
    return answer.get();
}

}  // namespace kestrelon::testing_support
