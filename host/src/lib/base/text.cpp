/*
 * Provides locale-free ASCII helpers for lower-casing, case-blind comparison and trimming; the
 * trims return views into the caller's text rather than copies.
 */
#include "base/text.h"

#include <algorithm>

namespace kestrelon::text {

char to_lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string to_lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = to_lower_ascii(c);
    return out;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return to_lower_ascii(x) == to_lower_ascii(y); });
}

std::string_view trim_start(std::string_view s, std::string_view characters) {
    const auto first = s.find_first_not_of(characters);
    // When every byte is trimmable, such as "   ", the result is an empty view rather than s.
    return first == std::string_view::npos ? std::string_view() : s.substr(first);
}

std::string_view trim_end(std::string_view s, std::string_view characters) {
    const auto last = s.find_last_not_of(characters);
    return last == std::string_view::npos ? std::string_view() : s.substr(0, last + 1);
}

std::string_view trim(std::string_view s, std::string_view characters) {
    // Trims the front first, then the back: "  a b\n" becomes "a b".
    return trim_end(trim_start(s, characters), characters);
}

}  // namespace kestrelon::text
