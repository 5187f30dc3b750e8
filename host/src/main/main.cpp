// Kestrelon IELTS: the native host. "--selftest" checks the installation instead of opening the
// window (its access token may come from standard input or the environment instead of the command
// line); "--automation" lets WebDriver drive the window (used by the tests, never by users).
#include <iostream>
#include <string>
#include <vector>

#include "application.h"
#include "centre_checks.h"
#include "http_client.h"
#include "platform/system.h"
#include "self_test.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--selftest") {
            std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            auto client = kestrelon::net::HttpClient::create(kestrelon::net::default_client_settings());
            if (!client) {
                std::cerr << "Kestrelon IELTS could not start: an HTTP client" << std::endl;
                return 101;
            }
            auto& system = kestrelon::platform::host_system();
            auto self_test_args = kestrelon::self_test_args(rest);
            kestrelon::take_self_test_token(self_test_args, system, std::cin);
            return kestrelon::run_self_test(system, self_test_args, std::cout,
                                            kestrelon::make_centre_checks(*client.value()));
        }
    }
    kestrelon::StartOptions options;
    for (const auto& arg : args)
        if (arg == "--automation") options.automation = true;
    return kestrelon::run_application(argc, argv, options);
}
