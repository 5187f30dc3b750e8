/*
 * Runs the --selftest checks in a data folder under the system temp directory, named with the
 * process id. It runs the device-id check, then any centre checks, then the record round trip,
 * removes the folder, and prints one line per check followed by a verdict. The device-id check
 * runs first because the name it writes is passed to the centre checks.
 */
#include "self_test.h"

#include <unistd.h>

#include "device_identity.h"
#include "file_io.h"
#include "library_store.h"

namespace kestrelon {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view first_document = R"({"format":"ielts.library","version":1,"practice":[],"rooms":[]})";
constexpr std::string_view second_document =
    R"({"format":"ielts.library","version":1,"practice":[{"id":"x"}],"rooms":[]})";

// The first `count` code points of a UTF-8 text.
std::string first_code_points(std::string_view text, std::size_t count) {
    // Steps over each lead byte and then its continuation bytes (10xxxxxx). With "ab€" and a count
    // of 2 the result is "ab", and the three bytes of € are never split.
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size() && n < count; ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return std::string(text.substr(0, i));
}

// Counts lead bytes only, so "€", three bytes long, counts as one.
std::size_t code_point_count(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

std::string format_check_line(const CheckLine& line) {
    return std::string(line.passed ? "ok  " : "FAIL") + " " + line.name + ": " + line.detail;
}

SelfTestArgs self_test_args(const std::vector<std::string>& after_switch) {
    SelfTestArgs args;
    if (!after_switch.empty()) args.base = after_switch[0];
    if (after_switch.size() > 1) args.second = after_switch[1];
    if (after_switch.size() > 2) args.third = after_switch[2];
    // This also runs with no arguments, in which case an empty base becomes "/".
    if (!args.base.ends_with('/')) args.base += '/';
    return args;
}

void take_self_test_token(SelfTestArgs& args, const platform::System& system, std::istream& input) {
    if (args.second == "-") {
        std::string line;
        std::getline(input, line);
        // Strips a trailing carriage return so that a token piped from a file with CRLF line ends
        // still matches.
        if (line.ends_with('\r')) line.pop_back();
        args.second = std::move(line);
    } else if (args.second.empty()) {
        args.second = system.env(self_test_token_variable).value_or("");
    }
}

CheckLine device_id_check(const fs::path& folder, const platform::System& system, std::string& name_out) {
    name_out = "selftest-" + derive_device_id(folder, system);
    const std::size_t length = code_point_count(name_out);
    // The detail shows at most 17 code points, then an ellipsis, then the full length counted in
    // code points, not bytes.
    return {length >= 16, "device id",
            first_code_points(name_out, 17) + "\u2026 (" + std::to_string(length) + " chars)"};
}

CheckLine record_round_trip_check(const fs::path& folder) {
    const fs::path library = folder / "ielts-library.json";
    const bool first = write_file_atomically(library, first_document).ok();
    // The backup falls between the two writes, so it copies the first document, and exactly one
    // file is expected in backups/.
    make_daily_backup(folder, library, local_stamp_now());
    const bool second = write_file_atomically(library, second_document).ok();
    auto read = read_file(library);
    const std::string text = read ? std::move(read).value() : std::string();
    std::size_t backups = 0;
    std::error_code ec;
    fs::directory_iterator it(folder / "backups", ec);
    if (!ec)
        for ([[maybe_unused]] const auto& entry : it) ++backups;
    // The "x" id appears only in the second document, so finding it shows that the second
    // replacement is what was read back.
    const bool passed = first && second && text.find("\"x\"") != std::string::npos && backups == 1;
    return {passed, "record round trip",
            std::to_string(text.size()) + " bytes, " + std::to_string(backups) + " backup"};
}

int run_self_test(const platform::System& system, const SelfTestArgs& args, std::ostream& out,
                  const CentreChecks& centre_checks) {
    const fs::path folder = system.temp_dir() / ("kestrelon-ielts-selftest-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(folder, ec);

    std::vector<CheckLine> lines;
    std::string device_name;
    lines.push_back(device_id_check(folder, system, device_name));
    if (centre_checks)
        for (auto& line : centre_checks(args, device_name)) lines.push_back(std::move(line));
    lines.push_back(record_round_trip_check(folder));

    // The folder is removed before printing and its errors are ignored, so a failed cleanup does
    // not change the verdict.
    fs::remove_all(folder, ec);

    bool all = true;
    for (const auto& line : lines) {
        out << format_check_line(line) << '\n';
        all = all && line.passed;
    }
    out << (all ? "selftest passed" : "selftest FAILED") << '\n';
    out.flush();
    return all ? 0 : 1;
}

}  // namespace kestrelon
