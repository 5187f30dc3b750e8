// The real program's self-test against the loopback centre (tests/servers/test_server.py), with
// the access token kept off the command line: from standard input ("-") or the environment.
// The centre answers 200 only for "Bearer good-token", so a pass shows the token arrived.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "network_support.h"

namespace kestrelon {
namespace {

using testing_support::LoopbackServer;

// Single quotes for the shell.
std::string quoted(const std::string& text) {
    std::string out = "'";
    // Each single quote becomes '\'' (close the quote, an escaped quote, reopen), since nothing
    // can be escaped inside single quotes in the shell; for example, it's turns into 'it'\''s'.
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// One row of the table: how the token is offered to the program, and which centre lines its output
// must show.
struct TokenRun {
    std::string name;
    // These words are pasted into the command unquoted, so the shell splits them; "'' KL-1234"
    // passes an empty word and then KL-1234.
    std::string arguments;                // after "--selftest BASE"
    // When this is nullopt, env -u removes the variable from the child's environment, rather than
    // setting it to an empty value.
    std::optional<std::string> variable;  // KESTRELON_IELTS_TOKEN
    std::string input;                    // standard input
    // These lines must come directly before the round-trip line; any FAIL among them means the run
    // must exit 1 and print the failed ending.
    std::string centre_lines;             // what the centre checks print
};
std::ostream& operator<<(std::ostream& out, const TokenRun& c) { return out << c.name; }

class SelfTestTokenProgram : public testing::TestWithParam<TokenRun> {
protected:
    // A single server serves every row of the suite; it is deleted again in TearDownTestSuite.
    static void SetUpTestSuite() {
        server = new LoopbackServer();
        ASSERT_GT(server->port(), 0) << "the test server did not start";
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    static inline LoopbackServer* server = nullptr;
};

TEST_P(SelfTestTokenProgram, ReachesTheCentreWithTheTokenFromStandardInputOrTheEnvironment) {
    const TokenRun& c = GetParam();
    const std::string base = "http://127.0.0.1:" + std::to_string(server->port()) + "/";
    const std::string env = c.variable ? "KESTRELON_IELTS_TOKEN=" + quoted(*c.variable) : "-u KESTRELON_IELTS_TOKEN";
    // printf '%s' adds no newline of its own, so each row's trailing \n or \r\n reaches the
    // program exactly. The 2>&1 merges standard error into the pipe, so the checks see both
    // streams.
    const std::string command = "printf '%s' " + quoted(c.input) + " | env " + env + " " + quoted(KESTRELON_BINARY) +
                                " --selftest " + quoted(base) + " " + c.arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    // A run that ends by signal fails here, with its output shown.
    ASSERT_TRUE(WIFEXITED(status)) << out;

    // The leading "\n" anchors the expected lines at the start of a line, and the round-trip line
    // must follow at once. For environment_with_room the output must contain "\nok   centre
    // reachable: 200\nok   room lookup: 200\nok   record round trip".
    EXPECT_THAT(out, ::testing::HasSubstr("\n" + c.centre_lines + "ok   record round trip")) << out;
    const bool passed = c.centre_lines.find("FAIL") == std::string::npos;
    EXPECT_EQ(WEXITSTATUS(status), passed ? 0 : 1) << out;
    EXPECT_THAT(out, ::testing::EndsWith(passed ? "selftest passed\n" : "selftest FAILED\n"));
}
// The rows show the order of precedence. argument_over_the_environment expects 401, so an argument
// beats the variable. standard_input_over_the_environment expects 200, so "-" beats it too.
// standard_input_first_line_only shows that only the first line is used.
INSTANTIATE_TEST_SUITE_P(
    Table, SelfTestTokenProgram,
    testing::Values(TokenRun{"environment", "", "good-token", "", "ok   centre reachable: 200\n"},
                    TokenRun{"environment_with_room", "'' KL-1234", "good-token", "",
                             "ok   centre reachable: 200\nok   room lookup: 200\n"},
                    TokenRun{"environment_wrong_token", "", "bad-token", "", "FAIL centre reachable: 401\n"},
                    TokenRun{"standard_input", "-", std::nullopt, "good-token\n", "ok   centre reachable: 200\n"},
                    TokenRun{"standard_input_with_room", "- KL-1234", std::nullopt, "good-token\r\n",
                             "ok   centre reachable: 200\nok   room lookup: 200\n"},
                    TokenRun{"standard_input_first_line_only", "-", std::nullopt, "good-token\nbad-token\n",
                             "ok   centre reachable: 200\n"},
                    TokenRun{"standard_input_over_the_environment", "-", "bad-token", "good-token\n",
                             "ok   centre reachable: 200\n"},
                    TokenRun{"argument_over_the_environment", "bad-token", "good-token", "",
                             "FAIL centre reachable: 401\n"},
                    TokenRun{"no_token_anywhere", "", std::nullopt, "good-token\n", "FAIL centre reachable: 401\n"}));

}  // namespace
}  // namespace kestrelon
