/*
 * Checks how the arguments are parsed into a start mode, an automation flag and the self-test's
 * own arguments, then checks the usage and version texts. Last, it runs the built binary with no
 * display and expects help and version to answer and exit before the data folder is made. The
 * parse cases are table-driven. The program cases go through run_without_display, which builds a
 * shell command, reads stdout through a pipe and reads stderr back from a file.
 */
#include "command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "base/app_info.h"
#include "test_support.h"

namespace kestrelon {
namespace {

using testing_support::read_text;
using testing_support::ScratchDir;

// Expected outcome of one argument list. self_test_arguments defaults to empty, so most rows
// expect nothing kept.
struct ParseCase {
    const char* name;
    std::vector<std::string> arguments;
    StartMode mode;
    bool automation = false;
    std::vector<std::string> self_test_arguments = {};
};

class ParseCommandLine : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLine, ChoosesTheModeAndKeepsTheSelfTestsArguments) {
    const ParseCase& c = GetParam();
    const CommandLine line = parse_command_line(c.arguments);
    EXPECT_EQ(line.mode, c.mode);
    EXPECT_EQ(line.automation, c.automation);
    EXPECT_EQ(line.self_test_arguments, c.self_test_arguments);
}

// Rules shown by the table. Of --help and --version, the first one wins. --selftest anywhere wins,
// and every argument after it is kept as given, even --help. An --automation before --selftest is
// reported as false. Unknown or toolkit options fall through to the window. Matching is exact, so
// case changes, short forms, "=value" and suffixes are ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseCommandLine,
    ::testing::Values(
        ParseCase{"nothing_opens_the_window", {}, StartMode::window},
        ParseCase{"automation", {"--automation"}, StartMode::window, true},
        ParseCase{"help", {"--help"}, StartMode::help}, ParseCase{"version", {"--version"}, StartMode::version},
        ParseCase{"the_first_of_help_and_version_wins", {"--version", "--help"}, StartMode::version},
        ParseCase{"help_after_automation", {"--automation", "--help"}, StartMode::help},
        ParseCase{"self_test_alone", {"--selftest"}, StartMode::self_test},
        ParseCase{"self_test_with_its_three_values",
                  {"--selftest", "https://centre.example/api/", "-", "KL-4827"},
                  StartMode::self_test,
                  false,
                  {"https://centre.example/api/", "-", "KL-4827"}},
        ParseCase{
            "help_after_self_test_is_its_value", {"--selftest", "--help"}, StartMode::self_test, false, {"--help"}},
        ParseCase{"self_test_anywhere_wins", {"--help", "--selftest", "x"}, StartMode::self_test, false, {"x"}},
        ParseCase{"automation_before_self_test_is_not_kept", {"--automation", "--selftest"}, StartMode::self_test},
        ParseCase{"toolkit_option_goes_to_the_window", {"--display=:1"}, StartMode::window},
        ParseCase{"unknown_option_goes_to_the_window", {"--frobnicate", "--automation"}, StartMode::window, true},
        ParseCase{
            "only_the_exact_words_count", {"--HELP", "-h", "--help=yes", "--version2", "help"}, StartMode::window}),
    [](const auto& info) { return std::string(info.param.name); });

// The usage text must name every option and the three environment variables, begin with the
// program's usage line and end with a newline.
TEST(UsageText, NamesEveryOptionTheProgramTakes) {
    const std::string usage = usage_text();
    for (const char* option : {"--selftest [BASE [TOKEN [ROOM]]]", "--automation", "--help", "--version",
                               "KESTRELON_IELTS_TOKEN", "KESTRELON_IELTS_DIR", "KESTRELON_IELTS_GPU"})
        EXPECT_THAT(usage, ::testing::HasSubstr(option));
    EXPECT_THAT(usage, ::testing::StartsWith("Usage: kestrelon-ielts "));
    EXPECT_THAT(usage, ::testing::EndsWith("\n"));
}

TEST(VersionText, IsTheProductAndItsVersionOnOneLine) {
    EXPECT_EQ(version_text(), std::string(app::product_name) + " " + std::string(app::version) + "\n");
    // MatchesRegex must match the whole string, so the version must be exactly three dot-separated
    // numbers, such as 1.2.3.
    EXPECT_THAT(std::string(app::version), ::testing::MatchesRegex("[0-9]+\\.[0-9]+\\.[0-9]+"));
}

// --- the real program, without a display -------------------------------------------------------

struct ProgramAnswer {
    // Stays -1 when popen fails or the program did not exit normally.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the built program with DISPLAY and WAYLAND_DISPLAY unset and a data folder that does not
// exist yet, so that a start that went on towards the window would make the folder (and fail).
ProgramAnswer run_without_display(const ScratchDir& scratch, const std::string& arguments) {
    // env -u removes both display variables for the child only. Stderr goes to a file, so the pipe
    // carries stdout alone.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY KESTRELON_IELTS_DIR='" +
                                (scratch / "data").string() + "' '" + std::string(KESTRELON_BINARY) + "' " + arguments +
                                " 2>'" + (scratch / "stderr").string() + "'";
    ProgramAnswer answer;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return answer;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) answer.out.append(buffer.data(), n);
    const int raw = ::pclose(pipe);
    // The exit code is taken only after a normal exit; a signal death leaves -1.
    answer.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // Read after pclose has waited for the child, so the stderr file is complete.
    answer.err = read_text(scratch / "stderr");
    return answer;
}

struct ProgramCase {
    const char* name;
    const char* arguments;
    std::string expected;
};

class ProgramAnswers : public ::testing::TestWithParam<ProgramCase> {};

// Success here means exit code 0, the exact expected stdout, empty stderr, and no data folder,
// which shows the start stopped before reaching it.
TEST_P(ProgramAnswers, WithoutADisplayOrTheDataFolder) {
    ScratchDir scratch;
    const ProgramAnswer answer = run_without_display(scratch, GetParam().arguments);
    EXPECT_EQ(answer.status, 0) << answer.err;
    EXPECT_EQ(answer.out, GetParam().expected);
    EXPECT_EQ(answer.err, "");
    EXPECT_FALSE(std::filesystem::exists(scratch / "data")) << "the start went on to the data folder";
}

// --automation does not stop --version from answering, and help before version gives the usage
// text, as in the first-wins parse rule.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgramAnswers,
    ::testing::Values(ProgramCase{"help", "--help", usage_text()}, ProgramCase{"version", "--version", version_text()},
                      ProgramCase{"version_with_automation", "--automation --version", version_text()},
                      ProgramCase{"help_before_version", "--help --version", usage_text()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramCommandLine, AnUnknownOptionStillStartsTowardsTheWindow) {
    ScratchDir scratch;
    // As before: no display, so the start fails after claiming the data folder.
    const ProgramAnswer answer = run_without_display(scratch, "--frobnicate");
    // The expected status 101 comes with "could not start" on stderr, empty stdout, and a data
    // folder that now exists.
    EXPECT_EQ(answer.status, 101) << answer.err;
    EXPECT_EQ(answer.out, "");
    EXPECT_THAT(answer.err, ::testing::HasSubstr("could not start"));
    EXPECT_TRUE(std::filesystem::exists(scratch / "data"));
}

}  // namespace
}  // namespace kestrelon
