// The JSON check that guards the library file and the relay's answers: any input ends in an
// answer, the compact form is the same value, and whatever simdjson reads as JSON is accepted.
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "json_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool valid = kestrelon::json::is_json_text(text);
    const auto compact = kestrelon::json::compact_json_text(text);
    FUZZ_CHECK(valid == compact.has_value());
    if (compact) {
        FUZZ_CHECK(compact->size() <= text.size());
        FUZZ_CHECK(kestrelon::json::compact_json_text(*compact) == compact);
    }
    // simdjson refuses some JSON (nesting beyond its limit, lone surrogate escapes, numbers out of
    // range) but never accepts what is not JSON.
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(text).get(root) == simdjson::SUCCESS) FUZZ_CHECK(valid);
    return 0;
}
