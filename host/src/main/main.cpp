// Kestrelon IELTS: the native host. "--help" and "--version" print and end before anything else
// starts; "--selftest" checks the installation instead of opening the window (its access token
// may come from standard input or the environment instead of the command line); "--automation"
// lets WebDriver drive the window (used by the tests, never by users).
#include <iostream>
#include <string>
#include <vector>

#include "application.h"
#include "centre_checks.h"
#include "command_line.h"
#include "http_client.h"
#include "platform/system.h"
#include "self_test.h"

namespace {

// Prints a text the command line asked for; a standard output that cannot be written fails.
int print(const std::string& text) {
    std::cout << text << std::flush;
    return std::cout ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args =
        argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
    const kestrelon::CommandLine command_line = kestrelon::parse_command_line(args);
    switch (command_line.mode) {
        case kestrelon::StartMode::help:
            return print(kestrelon::usage_text());
        case kestrelon::StartMode::version:
            return print(kestrelon::version_text());
        case kestrelon::StartMode::self_test: {
            auto client = kestrelon::net::HttpClient::create(kestrelon::net::default_client_settings());
            if (!client) {
                std::cerr << "Kestrelon IELTS could not start: an HTTP client" << std::endl;
                return 101;
            }
            auto& system = kestrelon::platform::host_system();
            auto self_test_args = kestrelon::self_test_args(command_line.self_test_arguments);
            kestrelon::take_self_test_token(self_test_args, system, std::cin);
            return kestrelon::run_self_test(system, self_test_args, std::cout,
                                            kestrelon::make_centre_checks(*client.value()));
        }
        case kestrelon::StartMode::window:
            break;
    }
    kestrelon::StartOptions options;
    options.automation = command_line.automation;
    return kestrelon::run_application(argc, argv, options);
}
