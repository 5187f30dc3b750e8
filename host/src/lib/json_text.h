#pragma once
// Small JSON helpers around simdjson: writing quoted strings, reading command arguments,
// and validating whole documents without building a tree.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace kestrelon::json {

// Replaces every malformed UTF-8 sequence by U+FFFD.
std::string to_valid_utf8(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);

// A JSON string literal for the text (which must be valid UTF-8; call to_valid_utf8 first).
std::string quote(std::string_view text);
void append_quoted(std::string& out, std::string_view text);

// True when `text` is valid UTF-8 and exactly one JSON value with optional surrounding white
// space. One pass with an explicit stack, nothing built: any nesting depth ends in an answer.
// Escapes of lone surrogates ("\ud800") are accepted, as the JSON grammar allows.
bool is_json_text(std::string_view text);
// The same check; when it holds, the value without the white space between its tokens.
std::optional<std::string> compact_json_text(std::string_view text);

// The command argument record: a JSON object (an empty body counts as {}).
class Arguments {
public:
    static Result<Arguments> parse(std::string_view body);

    // Absent and null are the same. A value of another type is an error naming the argument.
    Result<std::optional<std::string>> text(std::string_view name) const;
    Result<std::optional<bool>> boolean(std::string_view name) const;
    // The raw JSON text of a value (compact), absent or null → nullopt.
    Result<std::optional<std::string>> raw(std::string_view name) const;

private:
    struct Impl;
    std::shared_ptr<const Impl> m_impl;
};

}  // namespace kestrelon::json
