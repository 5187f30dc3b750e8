#pragma once
// Small ASCII text helpers shared by the whole host, the platform included (it includes nothing
// of ours). Pure functions; any thread.
#include <string>
#include <string_view>

namespace kestrelon::text {

// The white space of C's isspace in the "C" locale.
inline constexpr std::string_view ascii_whitespace = " \t\n\v\f\r";

// 'A'-'Z' become 'a'-'z'; every other byte, UTF-8 included, is kept. Never depends on the locale.
char to_lower_ascii(char c);
std::string to_lower_ascii(std::string_view s);

// True when both texts are equal once ASCII letters are lower-cased.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

// `s` without the leading and/or trailing bytes found in `characters`.
std::string_view trim(std::string_view s, std::string_view characters = ascii_whitespace);
std::string_view trim_start(std::string_view s, std::string_view characters = ascii_whitespace);
std::string_view trim_end(std::string_view s, std::string_view characters = ascii_whitespace);

}  // namespace kestrelon::text
