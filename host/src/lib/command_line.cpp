/*
 * Turns the program's arguments into one start mode plus its options, and builds the fixed texts
 * printed for --help and --version from the application's build-time facts.
 */
#include "command_line.h"

#include <algorithm>

#include "base/app_info.h"

namespace kestrelon {

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
    CommandLine line;
    const auto self_test = std::find(arguments.begin(), arguments.end(), "--selftest");
    // This is checked before the loop so that "--selftest" wins over "--help" wherever it appears:
    // ["--help", "--selftest", "x"] gives self_test with arguments ["x"].
    if (self_test != arguments.end()) {
        line.mode = StartMode::self_test;
        line.self_test_arguments.assign(self_test + 1, arguments.end());
        return line;
    }
    // The usage and the version print and end: nothing else on the line matters.
    const auto printed = [](StartMode mode) {
        // Starts from a fresh CommandLine, so a "--automation" seen earlier is dropped:
        // ["--automation", "--version"] gives version with automation false.
        CommandLine only;
        only.mode = mode;
        return only;
    };
    // Arguments are scanned in order, and the first "--help" or "--version" returns at once;
    // unknown arguments are skipped here.
    for (const auto& argument : arguments) {
        if (argument == "--help") return printed(StartMode::help);
        if (argument == "--version") return printed(StartMode::version);
        if (argument == "--automation") line.automation = true;
    }
    return line;
}

std::string usage_text() {
    const std::string name(app::package_name);
    std::string text;
    text += "Usage: " + name + " [--automation]\n";
    text += "       " + name + " --selftest [BASE [TOKEN [ROOM]]]\n";
    text += "       " + name + " --help | --version\n";
    text += "\n";
    text += std::string(app::description) + ".\n";
    text += "Without an option it opens the window.\n";
    text += "\n";
    text += "Options:\n";
    text += "  --selftest [BASE [TOKEN [ROOM]]]\n";
    text += "                 check the installation without opening the window, in a throw-away\n";
    text += "                 folder, and against the centre whose API address is BASE; a TOKEN of\n";
    text += "                 \"-\" is read from standard input, an absent or empty one from\n";
    text += "                 KESTRELON_IELTS_TOKEN; ROOM (such as KL-4827) adds the room lookup.\n";
    text += "                 Exit status 0 when every check passed, 1 otherwise.\n";
    text += "  --automation   let WebDriver drive the window (for tests only)\n";
    text += "  --help         print this text and exit\n";
    text += "  --version      print the version and exit\n";
    text += "GTK's own options, such as --display=DISPLAY, are passed to GTK.\n";
    text += "\n";
    text += "Environment:\n";
    // The variable's name and the default folder's identifier come from app_info's constants,
    // unlike KESTRELON_IELTS_GPU below, which is spelled out.
    text += "  " + std::string(app::data_dir_variable) + "    the data folder (default $XDG_DATA_HOME/" +
            std::string(app::identifier) + ")\n";
    text += "  KESTRELON_IELTS_GPU    \"always\" turns the web view's hardware acceleration on\n";
    return text;
}

// One line ending in a newline, such as "Kestrelon IELTS 2.0.0".
std::string version_text() { return std::string(app::product_name) + " " + std::string(app::version) + "\n"; }

}  // namespace kestrelon
