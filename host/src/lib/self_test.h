#pragma once
// `--selftest`: checks an installation without opening the window, in a throw-away data folder.
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"

namespace kestrelon {

struct CheckLine {
    bool passed = false;
    std::string name;
    std::string detail;
};
std::string format_check_line(const CheckLine& line);

struct SelfTestArgs {
    std::string base;  // the centre's base address ("/" appended when missing)
    std::string second;
    std::optional<std::string> third;
};
// Collects the arguments that follow "--selftest" (each absent when the command line ends).
SelfTestArgs self_test_args(const std::vector<std::string>& after_switch);

// The access token kept off the command line, where every user of the machine can read it:
// a TOKEN of "-" is replaced by the first line of `input` (without its line break); an absent or
// empty TOKEN by this environment variable, when it is set.
inline constexpr std::string_view self_test_token_variable = "KESTRELON_IELTS_TOKEN";
void take_self_test_token(SelfTestArgs& args, const platform::System& system, std::istream& input);

// The checks against a centre, run through the relay with the device name from the device-id check.
using CentreChecks = std::function<std::vector<CheckLine>(const SelfTestArgs& args, const std::string& device_name)>;

// The device-id check: "selftest-" + the id must be at least 16 characters.
CheckLine device_id_check(const std::filesystem::path& folder, const platform::System& system, std::string& name_out);
// The record round trip in `folder`: two atomic replacements with a daily backup between them.
CheckLine record_round_trip_check(const std::filesystem::path& folder);

// Runs every check, prints one line each and the verdict; returns the exit status (0 or 1).
int run_self_test(const platform::System& system, const SelfTestArgs& args, std::ostream& out,
                  const CentreChecks& centre_checks = {});

}  // namespace kestrelon
