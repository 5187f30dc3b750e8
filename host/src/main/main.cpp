// Kestrelon IELTS: the native host. "--selftest" checks the installation instead of opening the
// window; "--automation" lets WebDriver drive the window (used by the tests, never by users).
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
            return kestrelon::run_self_test(kestrelon::platform::host_system(), kestrelon::self_test_args(rest),
                                            std::cout, kestrelon::make_centre_checks(*client.value()));
        }
    }
    kestrelon::StartOptions options;
    for (const auto& arg : args)
        if (arg == "--automation") options.automation = true;
    return kestrelon::run_application(argc, argv, options);
}
