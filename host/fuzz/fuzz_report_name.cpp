// The suggested file name of a report.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "json_text.h"
#include "report_save.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input is made valid UTF-8 first, so the checks below test the name cleaning and not the
    // decoding.
    const std::string input = kestrelon::json::to_valid_utf8(std::string(reinterpret_cast<const char*>(data), size));
    const std::string name = kestrelon::sanitize_report_name(input);
    FUZZ_CHECK(kestrelon::json::is_valid_utf8(name));
    FUZZ_CHECK(!name.empty() && name.front() != ' ');
    std::size_t code_points = 0;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Code points are counted by skipping continuation bytes (10xxxxxx), so a two-byte
        // character counts once against longest_report_stem.
        if ((u & 0xC0) != 0x80) ++code_points;
        FUZZ_CHECK(std::string_view("<>:\"/\\|?*").find(c) == std::string_view::npos);
        // No control byte below 32 and no DEL may be left in the name.
        FUZZ_CHECK(u >= 32 && u != 127);
    }
    FUZZ_CHECK(code_points <= kestrelon::longest_report_stem);
    FUZZ_CHECK(name.find("  ") == std::string::npos);
    FUZZ_CHECK(name.find("\xc2\x85") == std::string::npos && name.find("\xc2\x9f") == std::string::npos);
    // Cleaning a clean name changes nothing (unless the cut left a space at the end).
    if (name.back() != ' ') FUZZ_CHECK(kestrelon::sanitize_report_name(name) == name);
    return 0;
}
