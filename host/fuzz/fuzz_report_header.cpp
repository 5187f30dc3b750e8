// The percent-encoded x-… headers of save_pdf.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "json_text.h"
#include "report_save.h"

// A byte counts as plain only if it is a tab or visible ASCII from 32 to 126.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const std::string decoded = kestrelon::decode_report_header(raw);
    FUZZ_CHECK(kestrelon::json::is_valid_utf8(decoded));
    FUZZ_CHECK(decoded.size() <= raw.size() * 3);  // at most one U+FFFD per byte
    bool plain = true;
    for (const char c : raw) {
        const auto u = static_cast<unsigned char>(c);
        if (c != '\t' && (u < 32 || u > 126)) plain = false;
    }
    // A single byte outside that set, such as a line feed, must make the whole header decode to
    // empty rather than to a partial value.
    if (!plain) FUZZ_CHECK(decoded.empty());
    // With no percent sign there is nothing to decode, so a plain header must come back unchanged.
    if (plain && raw.find('%') == std::string::npos) FUZZ_CHECK(decoded == raw);
    return 0;
}
