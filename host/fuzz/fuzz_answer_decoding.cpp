// Answer bodies: the Content-Type value up to the first line feed, then the body's bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "json_text.h"
#include "relay.h"
#include "text_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\n');
    const std::string content_type = split == std::string::npos ? "" : input.substr(0, split);
    const std::string body = split == std::string::npos ? input : input.substr(split + 1);

    const std::string text = kestrelon::decode_answer_text(body, content_type);
    FUZZ_CHECK(kestrelon::json::is_valid_utf8(text));
    const std::string json = kestrelon::answer_body_json(body, content_type);
    FUZZ_CHECK(json == "null" || kestrelon::json::is_json_text(json));
    // A charset only ever comes from a header of visible ASCII and tabs.
    if (const auto charset = kestrelon::charset_parameter(content_type))
        for (const char c : *charset) FUZZ_CHECK(c == '\t' || (c >= 32 && c <= 126));
    return 0;
}
