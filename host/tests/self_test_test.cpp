/*
 * Checks the --selftest mode by running the real executable through the shell with popen and a
 * chosen environment, then matching its merged output and exit status. The pieces behind it are
 * also tested directly: argument parsing, where the token comes from, the device id line and the
 * record round trip line. A run passes with status 0 and ends "selftest passed" exactly when no
 * line begins "FAIL "; any failure gives status 1 and "selftest FAILED".
 */
#include "self_test.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <future>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

#include "test_support.h"

namespace kestrelon {
namespace {

using testing_support::ScratchDir;
using testing_support::write_text;

struct BinaryRun {
    // Stays -1 when the pipe cannot be opened or the process does not exit normally.
    int status = -1;
    std::string out;
};

// Runs the real executable through the shell with the given environment prefix.
BinaryRun run_binary(const std::string& env_prefix, const std::string& args) {
    // The prefix is shell words placed before the quoted binary path. stderr is merged into stdout
    // so failure text is captured too.
    const std::string command = env_prefix + " '" + std::string(KESTRELON_BINARY) + "' " + args + " 2>&1";
    BinaryRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), n);
    const int raw = ::pclose(pipe);
    // The exit code is kept only for a normal exit; a process ended by a signal is recorded as -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// The verdict is "passed" with status 0 exactly when no check line failed.
void expect_consistent_verdict(const BinaryRun& run) {
    // A failed check line may be the first line or start after any newline.
    const bool any_failed = run.out.find("\nFAIL ") != std::string::npos || run.out.starts_with("FAIL ");
    EXPECT_EQ(run.status, any_failed ? 1 : 0) << run.out;
    EXPECT_THAT(run.out, ::testing::EndsWith(any_failed ? "selftest FAILED\n" : "selftest passed\n"));
}

TEST(SelfTestBinary, PrintsTheDeviceAndRecordLines) {
    ScratchDir tmp;
    const BinaryRun run = run_binary("TMPDIR='" + tmp.path().string() + "'", "--selftest");
    // The id shows nine characters of "selftest-" plus eight hex digits, then an ellipsis and the
    // full length. 41 is "selftest-" (9) plus 32 hex digits.
    EXPECT_TRUE(std::regex_search(run.out, std::regex("^ok   device id: selftest-[0-9a-f]{8}\u2026 \\(41 chars\\)\n")))
        << run.out;
    EXPECT_THAT(run.out, ::testing::HasSubstr("\nok   record round trip: 73 bytes, 1 backup\nselftest "));
    expect_consistent_verdict(run);
    // Only TMPDIR is redirected, so an empty scratch folder shows the self-test removed its own
    // throw-away folder.
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "the throw-away folder is removed";
}

TEST(SelfTestBinary, TwoRunsAtOnceUseTheirOwnFolders) {
    ScratchDir tmp;
    const std::string env = "TMPDIR='" + tmp.path().string() + "'";
    // Both processes share one TMPDIR at the same time. Each must still report its own 73-byte
    // round trip, so their folders cannot collide.
    auto a = std::async(std::launch::async, [&] { return run_binary(env, "--selftest"); });
    auto b = std::async(std::launch::async, [&] { return run_binary(env, "--selftest"); });
    for (const BinaryRun& run : {a.get(), b.get()}) {
        EXPECT_THAT(run.out, ::testing::HasSubstr("ok   record round trip: 73 bytes, 1 backup\n"));
        expect_consistent_verdict(run);
    }
}

TEST(SelfTestBinary, FailsWhenTheThrowAwayFolderCannotBeMade) {
    ScratchDir tmp;
    // TMPDIR names a regular file, so no folder can be created under it. The record line then
    // reports 0 bytes and 0 backup.
    write_text(tmp / "not-a-folder", "x");
    const BinaryRun run = run_binary("TMPDIR='" + (tmp / "not-a-folder").string() + "'", "--selftest");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, ::testing::HasSubstr("FAIL record round trip: 0 bytes, 0 backup\n"));
    EXPECT_THAT(run.out, ::testing::EndsWith("selftest FAILED\n"));
}

TEST(StartFailure, WithoutADisplayTheProcessEndsWith101AndTheReason) {
    ScratchDir tmp;
    // env -u removes both display variables, so the window cannot open. The process exits with 101
    // and prints the reason, and the data folder must stay empty.
    const BinaryRun run =
        run_binary("env -u DISPLAY -u WAYLAND_DISPLAY KESTRELON_IELTS_DIR='" + tmp.path().string() + "'", "");
    EXPECT_EQ(run.status, 101);
    EXPECT_THAT(run.out, ::testing::StartsWith("Kestrelon IELTS could not start: "));
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "nothing is written to the data folder";
}

TEST(RecordCheck, FailsWithNoBackupWhenTheBackupCannotBeWritten) {
    ScratchDir folder;
    // A file named backups blocks the backup folder: the 73-byte record is still written, but no
    // backup is made.
    write_text(folder / "backups", "a file where the folder should be");
    const CheckLine line = record_round_trip_check(folder.path());
    EXPECT_FALSE(line.passed);
    EXPECT_EQ(format_check_line(line), "FAIL record round trip: 73 bytes, 0 backup");
}

TEST(SelfTestArgs, AppendsTheSlashAndKeepsAbsentArgumentsAbsent) {
    // A slash is appended only when missing, so an empty argument list gives "/".
    EXPECT_EQ(self_test_args({}).base, "/");
    EXPECT_EQ(self_test_args({"https://centre.example/api"}).base, "https://centre.example/api/");
    EXPECT_EQ(self_test_args({"https://centre.example/api/"}).base, "https://centre.example/api/");
    const auto all = self_test_args({"b", "token", "KL-4827"});
    EXPECT_EQ(all.second, "token");
    EXPECT_EQ(all.third, "KL-4827");
    EXPECT_FALSE(self_test_args({"b", "token"}).third.has_value());
}

struct TokenCase {
    std::string name;
    std::vector<std::string> after_switch;
    std::optional<std::string> variable;  // KESTRELON_IELTS_TOKEN
    std::string input;                    // standard input
    std::string token;
    std::string input_left;  // what the rule leaves unread
};
std::ostream& operator<<(std::ostream& out, const TokenCase& c) { return out << c.name; }

class SelfTestToken : public testing::TestWithParam<TokenCase> {};
TEST_P(SelfTestToken, ComesFromTheArgumentStandardInputOrTheEnvironment) {
    const TokenCase& c = GetParam();
    testing_support::FakeSystem system;
    if (c.variable) system.vars[std::string(self_test_token_variable)] = *c.variable;
    std::istringstream input(c.input);
    SelfTestArgs args = self_test_args(c.after_switch);
    take_self_test_token(args, system, input);
    EXPECT_EQ(args.second, c.token);
    std::string left;
    // Reading up to a NUL collects everything the token rule left unread.
    std::getline(input, left, '\0');
    EXPECT_EQ(left, c.input_left);
}
// The argument wins. An absent or empty argument takes the variable; with neither, the token is
// empty and input is not read. "-" reads exactly one line, dropping a trailing carriage return and
// leaving "next\n" unread. On empty input "-" gives an empty token even when the variable is set.
INSTANTIATE_TEST_SUITE_P(
    Table, SelfTestToken,
    testing::Values(
        TokenCase{"argument", {"b", "arg-token"}, "env-token", "in-token\n", "arg-token", "in-token\n"},
        TokenCase{"absent_takes_the_variable", {"b"}, "env-token", "in-token\n", "env-token", "in-token\n"},
        TokenCase{"empty_takes_the_variable", {"b", "", "KL-1"}, "env-token", "", "env-token", ""},
        TokenCase{"neither", {"b"}, std::nullopt, "in-token\n", "", "in-token\n"},
        TokenCase{"dash_reads_one_line", {"b", "-"}, "env-token", "in-token\nnext\n", "in-token", "next\n"},
        TokenCase{"dash_drops_a_carriage_return", {"b", "-", "KL-1"}, std::nullopt, "in-token\r\n", "in-token", ""},
        TokenCase{"dash_without_line_break", {"b", "-"}, std::nullopt, "in-token", "in-token", ""},
        TokenCase{"dash_on_empty_input_is_no_token", {"b", "-"}, "env-token", "", "", ""}));

TEST(DeviceIdCheck, ShowsTheFirstSeventeenCharactersAndTheLength) {
    ScratchDir folder;
    testing_support::FakeSystem system;
    system.guid = "3d1219c7c4c5404aaa1f6d2a48adfda4";
    std::string name;
    const CheckLine line = device_id_check(folder.path(), system, name);
    // The name is derived from the guid, not copied: 9 characters of "selftest-" plus 32 hex
    // digits make 41.
    EXPECT_EQ(name, "selftest-eafe9b6e5b95dc83089f1cb33ca8bcec");
    // The first 17 characters are "selftest-" (9) plus 8 hex digits, matching the binary's device
    // id line.
    EXPECT_EQ(format_check_line(line), "ok   device id: selftest-eafe9b6e\u2026 (41 chars)");
}

}  // namespace
}  // namespace kestrelon
