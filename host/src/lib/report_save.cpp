/*
 * Turns the inputs of saving a report into usable values: percent-encoded header text becomes
 * valid UTF-8, a free-form name becomes a file stem, any path gains a .pdf ending, and a file URI
 * becomes a local path. percent_decode serves both the header and the file address, while
 * code_point_at and the two character tests serve only the name. The functions keep no state.
 */
#include "report_save.h"

#include <algorithm>
#include <cstdint>

#include "base/text.h"
#include "json_text.h"

namespace kestrelon {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' is decoded only when two hex digits follow it, so "%41b" gives "Ab" while "%4" or
        // "%zz" stay as written. The decoded byte may be anything, even NUL.
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The code point at s[i] of valid UTF-8 and its length.
std::pair<std::uint32_t, std::size_t> code_point_at(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
    if (b0 < 0x80) return {b0, 1};
    // The lead byte picks the length, and a sequence that would run past the end gives U+FFFD of
    // one byte. For example, C3 A9 gives (0x03 << 6) | 0x29 = U+00E9.
    if (b0 < 0xE0 && i + 1 < s.size()) return {((b0 & 0x1Fu) << 6) | cont(1), 2};
    if (b0 < 0xF0 && i + 2 < s.size()) return {((b0 & 0x0Fu) << 12) | (cont(1) << 6) | cont(2), 3};
    if (i + 3 < s.size()) return {((b0 & 0x07u) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3), 4};
    return {0xFFFD, 1};
}

bool is_forbidden(std::uint32_t cp) {
    switch (cp) {
        case '<':
        case '>':
        case ':':
        case '"':
        case '/':
        case '\\':
        case '|':
        case '?':
        case '*':
            return true;
        default:
            return cp < 32 || cp == 127 || (cp >= 128 && cp <= 159);
    }
}

// Unicode's White_Space property, which is what splitting "at white space" means for a name.
bool is_white_space(std::uint32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

}  // namespace

std::string decode_report_header(std::optional<std::string_view> value) {
    if (!value) return {};
    // Any byte outside tab and visible ASCII, raw UTF-8 included, empties the result, so non-ASCII
    // must arrive percent-encoded, as "Caf%C3%A9" does for "Café".
    const bool plain = std::all_of(value->begin(), value->end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '\t' || (u >= 32 && u <= 126);
    });
    if (!plain) return {};
    return json::to_valid_utf8(percent_decode(*value));
}

std::string sanitize_report_name(std::string_view name) {
    // Forbidden characters become spaces, then words are joined by single spaces.
    std::string joined;
    bool pending_space = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < name.size() && kept < longest_report_stem;) {
        const auto [cp, length] = code_point_at(name, i);
        if (is_forbidden(cp) || is_white_space(cp)) {
            // A separator is remembered only after some kept text, so leading and repeated
            // separators vanish: "  a::b " gives "a b".
            pending_space = !joined.empty();
        } else {
            if (pending_space) {
                joined.push_back(' ');
                pending_space = false;
                // The joining space counts toward the 90 code points, so the loop can stop right
                // after it.
                if (++kept == longest_report_stem) break;
            }
            joined.append(name.substr(i, length));
            ++kept;
        }
        i += length;
    }
    if (joined.empty()) return std::string(fallback_report_stem);
    return joined;
}

std::filesystem::path with_pdf_extension(const std::filesystem::path& path) {
    // The extension compares without ASCII case, and += appends rather than replaces: "r.PDF"
    // stays as it is, while "r.txt" becomes "r.txt.pdf".
    if (text::to_lower_ascii(path.extension().string()) == ".pdf") return path;
    std::filesystem::path out = path;
    out += ".pdf";
    return out;
}

Result<std::filesystem::path> path_from_file_address(std::string_view address) {
    const Error not_local{"the chosen location is not a file on this computer"};
    if (address.size() < 7) return not_local;
    if (!text::equals_ignoring_ascii_case(address.substr(0, 7), "file://")) return not_local;
    const std::string_view rest = address.substr(7);
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return not_local;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !text::equals_ignoring_ascii_case(host, "localhost")) return not_local;
    std::string_view encoded = rest.substr(slash);
    // Query and fragment are cut before decoding, so an encoded %3F stays part of the name.
    encoded = encoded.substr(0, encoded.find_first_of("?#"));
    const std::string path = percent_decode(encoded);
    // A decoded %00 is refused, since a file path cannot hold a NUL byte.
    if (path.find('\0') != std::string::npos) return not_local;
    return std::filesystem::path(path);
}

}  // namespace kestrelon
