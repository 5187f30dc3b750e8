#pragma once
// What the command line asks for, read before anything else starts: the window (the default), the
// self-test, the usage text or the version. Pure functions; any thread.
#include <string>
#include <vector>

namespace kestrelon {

enum class StartMode { window, self_test, help, version };

struct CommandLine {
    StartMode mode = StartMode::window;
    bool automation = false;                       // "--automation": WebDriver may drive the window
    std::vector<std::string> self_test_arguments;  // what follows "--selftest", as given
};

// `arguments` without the program's name. "--selftest" anywhere wins, and everything after it is
// the self-test's; otherwise the first of "--help" and "--version" wins. Any other argument is
// left to the window's toolkit (GTK takes its own, such as "--display=:1", and ignores the rest).
CommandLine parse_command_line(const std::vector<std::string>& arguments);

// The text "--help" prints: every option the program takes, and the environment it reads.
std::string usage_text();
// The text "--version" prints: the product's name and version, one line.
std::string version_text();

}  // namespace kestrelon
