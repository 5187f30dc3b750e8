/*
 * Turns answer bytes into UTF-8 text the way browsers decode a response. decode_answer_text takes
 * the charset parameter from the Content-Type through parse_media_type, maps that label to an
 * encoding name with encoding_for_label, and hands both to decode_to_utf8. That function lets a
 * byte-order mark override the encoding and handles UTF-16, replacement and x-user-defined itself.
 * It decodes single-byte encodings through a per-encoding table, built once from iconv and cached,
 * and sends the multi-byte ones through iconv directly. Anything without an iconv converter, UTF-8
 * included, is only made valid UTF-8.
 */
#include "text_decoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include "base/text.h"
#include "json_text.h"

namespace kestrelon {

namespace {

// One encoding's canonical name and every label that selects it. The labels are lowercase because
// the lookup lowercases its key first.
struct EncodingLabels {
    std::string_view name;
    std::initializer_list<std::string_view> labels;
};

// Every label of the encoding standard's table, by encoding.
const EncodingLabels encoding_table[] = {
    {"utf-8", {"unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8", "x-unicode20utf8"}},
    {"ibm866", {"866", "cp866", "csibm866", "ibm866"}},
    {"iso-8859-2",
     {"csisolatin2", "iso-8859-2", "iso-ir-101", "iso8859-2", "iso88592", "iso_8859-2", "iso_8859-2:1987", "l2",
      "latin2"}},
    {"iso-8859-3",
     {"csisolatin3", "iso-8859-3", "iso-ir-109", "iso8859-3", "iso88593", "iso_8859-3", "iso_8859-3:1988", "l3",
      "latin3"}},
    {"iso-8859-4",
     {"csisolatin4", "iso-8859-4", "iso-ir-110", "iso8859-4", "iso88594", "iso_8859-4", "iso_8859-4:1988", "l4",
      "latin4"}},
    {"iso-8859-5",
     {"csisolatincyrillic", "cyrillic", "iso-8859-5", "iso-ir-144", "iso8859-5", "iso88595", "iso_8859-5",
      "iso_8859-5:1988"}},
    {"iso-8859-6",
     {"arabic", "asmo-708", "csiso88596e", "csiso88596i", "csisolatinarabic", "ecma-114", "iso-8859-6", "iso-8859-6-e",
      "iso-8859-6-i", "iso-ir-127", "iso8859-6", "iso88596", "iso_8859-6", "iso_8859-6:1987"}},
    {"iso-8859-7",
     {"csisolatingreek", "ecma-118", "elot_928", "greek", "greek8", "iso-8859-7", "iso-ir-126", "iso8859-7", "iso88597",
      "iso_8859-7", "iso_8859-7:1987", "sun_eu_greek"}},
    {"iso-8859-8",
     {"csiso88598e", "csisolatinhebrew", "hebrew", "iso-8859-8", "iso-8859-8-e", "iso-ir-138", "iso8859-8", "iso88598",
      "iso_8859-8", "iso_8859-8:1988", "visual"}},
    {"iso-8859-8-i", {"csiso88598i", "iso-8859-8-i", "logical"}},
    {"iso-8859-10", {"csisolatin6", "iso-8859-10", "iso-ir-157", "iso8859-10", "iso885910", "l6", "latin6"}},
    {"iso-8859-13", {"iso-8859-13", "iso8859-13", "iso885913"}},
    {"iso-8859-14", {"iso-8859-14", "iso8859-14", "iso885914"}},
    {"iso-8859-15", {"csisolatin9", "iso-8859-15", "iso8859-15", "iso885915", "iso_8859-15", "l9"}},
    {"iso-8859-16", {"iso-8859-16"}},
    {"koi8-r", {"cskoi8r", "koi", "koi8", "koi8-r", "koi8_r"}},
    {"koi8-u", {"koi8-ru", "koi8-u"}},
    {"macintosh", {"csmacintosh", "mac", "macintosh", "x-mac-roman"}},
    {"windows-874", {"dos-874", "iso-8859-11", "iso8859-11", "iso885911", "tis-620", "windows-874"}},
    {"windows-1250", {"cp1250", "windows-1250", "x-cp1250"}},
    {"windows-1251", {"cp1251", "windows-1251", "x-cp1251"}},
    {"windows-1252",
     {"ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819", "iso-8859-1", "iso-ir-100", "iso8859-1",
      "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1", "latin1", "us-ascii", "windows-1252", "x-cp1252"}},
    {"windows-1253", {"cp1253", "windows-1253", "x-cp1253"}},
    {"windows-1254",
     {"cp1254", "csisolatin5", "iso-8859-9", "iso-ir-148", "iso8859-9", "iso88599", "iso_8859-9", "iso_8859-9:1989",
      "l5", "latin5", "windows-1254", "x-cp1254"}},
    {"windows-1255", {"cp1255", "windows-1255", "x-cp1255"}},
    {"windows-1256", {"cp1256", "windows-1256", "x-cp1256"}},
    {"windows-1257", {"cp1257", "windows-1257", "x-cp1257"}},
    {"windows-1258", {"cp1258", "windows-1258", "x-cp1258"}},
    {"x-mac-cyrillic", {"x-mac-cyrillic", "x-mac-ukrainian"}},
    {"gbk", {"chinese", "csgb2312", "csiso58gb231280", "gb2312", "gb_2312", "gb_2312-80", "gbk", "iso-ir-58", "x-gbk"}},
    {"gb18030", {"gb18030"}},
    {"big5", {"big5", "big5-hkscs", "cn-big5", "csbig5", "x-x-big5"}},
    {"euc-jp", {"cseucpkdfmtjapanese", "euc-jp", "x-euc-jp"}},
    {"iso-2022-jp", {"csiso2022jp", "iso-2022-jp"}},
    {"shift_jis", {"csshiftjis", "ms932", "ms_kanji", "shift-jis", "shift_jis", "sjis", "windows-31j", "x-sjis"}},
    {"euc-kr",
     {"cseuckr", "csksc56011987", "euc-kr", "iso-ir-149", "korean", "ks_c_5601-1987", "ks_c_5601-1989", "ksc5601",
      "ksc_5601", "windows-949"}},
    {"replacement", {"csiso2022kr", "hz-gb-2312", "iso-2022-cn", "iso-2022-cn-ext", "iso-2022-kr", "replacement"}},
    {"utf-16be", {"unicodefffe", "utf-16be"}},
    {"utf-16le", {"csunicode", "iso-10646-ucs-2", "ucs-2", "unicode", "unicodefeff", "utf-16", "utf-16le"}},
    {"x-user-defined", {"x-user-defined"}},
};

// glibc's converter for each encoding that iconv handles. The browsers' gbk decoder is the
// gb18030 decoder, their big5 is Big5-HKSCS, shift_jis is Windows-31J and euc-kr is Windows-949.
const std::pair<std::string_view, const char*> iconv_names[] = {
    {"ibm866", "IBM866"},
    {"iso-8859-2", "ISO-8859-2"},
    {"iso-8859-3", "ISO-8859-3"},
    {"iso-8859-4", "ISO-8859-4"},
    {"iso-8859-5", "ISO-8859-5"},
    {"iso-8859-6", "ISO-8859-6"},
    {"iso-8859-7", "ISO-8859-7"},
    {"iso-8859-8", "ISO-8859-8"},
    {"iso-8859-8-i", "ISO-8859-8"},
    {"iso-8859-10", "ISO-8859-10"},
    {"iso-8859-13", "ISO-8859-13"},
    {"iso-8859-14", "ISO-8859-14"},
    {"iso-8859-15", "ISO-8859-15"},
    {"iso-8859-16", "ISO-8859-16"},
    {"koi8-r", "KOI8-R"},
    {"koi8-u", "KOI8-U"},
    {"macintosh", "MACINTOSH"},
    {"windows-874", "CP874"},
    {"windows-1250", "CP1250"},
    {"windows-1251", "CP1251"},
    {"windows-1252", "CP1252"},
    {"windows-1253", "CP1253"},
    {"windows-1254", "CP1254"},
    {"windows-1255", "CP1255"},
    {"windows-1256", "CP1256"},
    {"windows-1257", "CP1257"},
    {"windows-1258", "CP1258"},
    {"x-mac-cyrillic", "MAC-CYRILLIC"},
    {"gbk", "GB18030"},
    {"gb18030", "GB18030"},
    {"big5", "BIG5-HKSCS"},
    {"euc-jp", "EUC-JP"},
    {"iso-2022-jp", "ISO-2022-JP"},
    {"shift_jis", "CP932"},
    {"euc-kr", "CP949"},
};

// U+FFFD in UTF-8, appended wherever input cannot be decoded.
constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// The encoding standard's ASCII white space (no vertical tab) and HTTP's.
constexpr std::string_view label_whitespace = " \t\n\f\r";
constexpr std::string_view http_whitespace = " \t\n\r";

// Encodes one code point as UTF-8 by length class, so U+00E9 gives C3 A9 and U+20AC gives E2 82
// AC. Every caller here passes a value below 0x110000.
void append_code_point(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Reads two-byte units in the given order and joins a high surrogate with a following low one.
// D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
std::string decode_utf16(std::string_view bytes, bool big_endian) {
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return big_endian ? (a << 8 | b) : (b << 8 | a);
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const std::uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            // A pair needs four bytes starting at i. A high surrogate at the end, or one not
            // followed by a low surrogate, becomes U+FFFD on its own, and the next unit is then
            // read normally.
            if (i + 3 < bytes.size()) {
                const std::uint32_t low = unit(i + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    append_code_point(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                    i += 2;
                    continue;
                }
            }
            out.append(replacement_character);
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            // A low surrogate with no high surrogate before it is also replaced.
            out.append(replacement_character);
        } else {
            append_code_point(out, u);
        }
    }
    if (i < bytes.size()) out.append(replacement_character);  // an odd last byte
    return out;
}

// Owns one iconv descriptor converting from the given encoding to UTF-8 and closes it when it goes
// out of scope. It cannot be copied, so the descriptor is closed exactly once.
struct IconvHandle {
    iconv_t cd;
    explicit IconvHandle(const char* from) : cd(iconv_open("UTF-8", from)) {}
    ~IconvHandle() {
        if (valid()) iconv_close(cd);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): (iconv_t)-1 is iconv_open's documented failure value
    bool valid() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

// Converts with iconv; every byte iconv refuses becomes U+FFFD and conversion goes on after it.
std::string decode_with_iconv(std::string_view bytes, const char* iconv_name) {
    IconvHandle converter(iconv_name);
    // An encoding that glibc cannot open falls back to treating the bytes as UTF-8.
    if (!converter.valid()) return json::to_valid_utf8(bytes);
    std::string out;
    std::array<char, 16 * 1024> buffer{};
    // iconv takes a non-const char** for its input but does not write through it.
    auto* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    for (;;) {
        char* next = buffer.data();
        // Each pass writes into a 16 KiB buffer and appends what was produced, so output of any
        // length is built in pieces.
        std::size_t room = buffer.size();
        if (in_left == 0) {
            // Whatever state the converter still holds (ISO-2022-JP's shifts) is flushed.
            iconv(converter.cd, nullptr, nullptr, &next, &room);
            out.append(buffer.data(), static_cast<std::size_t>(next - buffer.data()));
            break;
        }
        const std::size_t rc = iconv(converter.cd, &in, &in_left, &next, &room);
        // errno is read right after the failing call, before the append can change it.
        const int error = rc == static_cast<std::size_t>(-1) ? errno : 0;
        out.append(buffer.data(), static_cast<std::size_t>(next - buffer.data()));
        // E2BIG only means the buffer filled up; the next pass starts with an empty buffer at the
        // point where this one stopped.
        if (error == 0 || error == E2BIG) continue;
        out.append(replacement_character);
        if (error != EILSEQ) break;  // EINVAL: a sequence cut off by the end of the input
        // Skips only the first byte of an invalid sequence, so the bytes after it are decoded
        // again from a reset state.
        ++in;
        --in_left;
        iconv(converter.cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    }
    return json::to_valid_utf8(out);
}

// Single-byte encodings are decoded through a table of 256 entries built once from iconv.
// In the Windows code pages the browsers give the unassigned bytes of 0x80 to 0x9F the C1
// control of the same value rather than an error.
using ByteTable = std::array<std::string, 256>;

// Opens a fresh converter for every high byte so that no shift state carries from one byte to the
// next. The flush call and the non-empty test make sure the byte produced a complete character.
ByteTable build_byte_table(std::string_view encoding, const char* iconv_name) {
    ByteTable table;
    const bool windows = encoding.starts_with("windows-");
    for (int b = 0; b < 256; ++b) {
        if (b < 0x80) {
            table[b] = std::string(1, static_cast<char>(b));
            continue;
        }
        IconvHandle converter(iconv_name);
        char in_byte = static_cast<char>(b);
        char* in = &in_byte;
        std::size_t in_left = 1;
        std::array<char, 16> out{};
        char* next = out.data();
        std::size_t room = out.size();
        const bool ok =
            converter.valid() && iconv(converter.cd, &in, &in_left, &next, &room) != static_cast<std::size_t>(-1) &&
            iconv(converter.cd, nullptr, nullptr, &next, &room) != static_cast<std::size_t>(-1) && next != out.data();
        if (ok) {
            table[b].assign(out.data(), static_cast<std::size_t>(next - out.data()));
        } else if (windows && b <= 0x9F) {
            append_code_point(table[b], static_cast<std::uint32_t>(b));
        } else {
            table[b] = std::string(replacement_character);
        }
    }
    return table;
}

// Builds each table at most once, under the mutex. std::map nodes never move, so the returned
// reference stays valid while other encodings are added. The transparent std::less<> lets a
// string_view look up a key without building a string.
const ByteTable& byte_table(std::string_view encoding, const char* iconv_name) {
    static std::mutex mutex;
    static std::map<std::string, ByteTable, std::less<>> tables;
    std::lock_guard lock(mutex);
    auto it = tables.find(encoding);
    if (it == tables.end()) it = tables.emplace(std::string(encoding), build_byte_table(encoding, iconv_name)).first;
    return it->second;
}

// Names that take the byte-table path. Each of them is also in iconv_names, so iconv_name_of has
// already found it.
bool is_single_byte(std::string_view encoding) {
    return encoding == "ibm866" || encoding.starts_with("iso-8859-") || encoding.starts_with("koi8-") ||
           encoding == "macintosh" || encoding.starts_with("windows-") || encoding == "x-mac-cyrillic";
}

// A linear lookup that returns nullptr for utf-8 and for any unlisted name, which decode_to_utf8
// then treats as UTF-8.
const char* iconv_name_of(std::string_view encoding) {
    for (const auto& [name, iconv_name] : iconv_names)
        if (name == encoding) return iconv_name;
    return nullptr;
}

bool is_token_char(char c) {
    if (c >= 'a' && c <= 'z') return true;
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= '0' && c <= '9') return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// A token is at least one tchar, so an empty type or subtype fails.
bool is_token(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), is_token_char); }

struct MediaType {
    std::string essence;
    std::optional<std::string> charset;
};

// The media-type grammar browsers use: type "/" subtype, then parameters; a malformed parameter
// is skipped, a malformed type fails the whole value.
std::optional<MediaType> parse_media_type(std::string_view input) {
    // Any byte other than tab and printable ASCII rejects the whole value before parsing starts.
    if (!std::all_of(input.begin(), input.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return c == '\t' || (u >= 32 && u <= 126);
        }))
        return std::nullopt;
    std::string_view s = text::trim(input, http_whitespace);
    const std::size_t slash = s.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view type = s.substr(0, slash);
    s.remove_prefix(slash + 1);
    const std::size_t semicolon = s.find(';');
    const std::string_view subtype = text::trim(s.substr(0, semicolon), http_whitespace);
    // Type and subtype must both be tokens, and the essence is lowercased, so "Text/HTML ; x=1"
    // gives "text/html".
    if (!is_token(type) || !is_token(subtype)) return std::nullopt;
    MediaType media{text::to_lower_ascii(type) + "/" + text::to_lower_ascii(subtype), std::nullopt};
    if (semicolon == std::string_view::npos) return media;
    s.remove_prefix(semicolon);
    bool charset_seen = false;
    while (!s.empty()) {
        s.remove_prefix(1);  // the ';'
        s = text::trim_start(s, http_whitespace);
        // A parameter name runs to the next ';' or '='. It is lowercased but not trimmed at its
        // end.
        const std::size_t name_end = s.find_first_of(";=");
        const std::string name = text::to_lower_ascii(s.substr(0, name_end));
        // A name with neither ';' nor '=' after it ends the parsing, and that trailing text is
        // ignored.
        if (name_end == std::string_view::npos) break;
        s.remove_prefix(name_end);
        // A name followed directly by ';' has no value and is skipped; the loop head then consumes
        // that ';'.
        if (s.front() == ';') continue;
        s.remove_prefix(1);  // the '='
        std::string value;
        // A quoted value keeps backslash-escaped characters literally and may lack its closing
        // quote. Any text between the closing quote and the next ';' is discarded.
        if (!s.empty() && s.front() == '"') {
            s.remove_prefix(1);
            while (!s.empty() && s.front() != '"') {
                if (s.front() == '\\' && s.size() > 1) s.remove_prefix(1);
                value.push_back(s.front());
                s.remove_prefix(1);
            }
            const std::size_t next = s.find(';');
            s = next == std::string_view::npos ? std::string_view() : s.substr(next);
        } else {
            const std::size_t next = s.find(';');
            value = std::string(text::trim(s.substr(0, next), http_whitespace));
            s = next == std::string_view::npos ? std::string_view() : s.substr(next);
            // An empty unquoted value drops the parameter.
            if (value.empty()) continue;
        }
        // Only the first charset counts, so "text/plain;charset=utf-8;charset=latin1" keeps utf-8.
        if (name == "charset" && is_token(name) && !charset_seen) {
            charset_seen = true;
            media.charset = value;
        }
    }
    return media;
}

}  // namespace

std::optional<std::string_view> encoding_for_label(std::string_view label) {
    // Trims label white space and lowercases the label, then searches every table entry, so "
    // Latin1 " finds windows-1252.
    const std::string key = text::to_lower_ascii(text::trim(label, label_whitespace));
    for (const auto& entry : encoding_table)
        for (const auto candidate : entry.labels)
            if (candidate == key) return entry.name;
    return std::nullopt;
}

std::optional<std::string> charset_parameter(std::string_view content_type) {
    auto media = parse_media_type(content_type);
    if (!media) return std::nullopt;
    return media->charset;
}

std::optional<std::string> media_type_essence(std::string_view content_type) {
    auto media = parse_media_type(content_type);
    if (!media) return std::nullopt;
    return media->essence;
}

std::string decode_to_utf8(std::string_view bytes, std::string_view encoding) {
    // A byte-order mark decides the decoding whatever the label says, and it is removed. FF FE
    // with a windows-1252 label still decodes as UTF-16LE.
    if (bytes.starts_with("\xEF\xBB\xBF")) return json::to_valid_utf8(bytes.substr(3));
    if (bytes.starts_with("\xFE\xFF")) return decode_utf16(bytes.substr(2), true);
    if (bytes.starts_with("\xFF\xFE")) return decode_utf16(bytes.substr(2), false);

    if (encoding == "utf-16be") return decode_utf16(bytes, true);
    if (encoding == "utf-16le") return decode_utf16(bytes, false);
    // The replacement encoding turns any non-empty input into a single U+FFFD, and empty input
    // into empty text.
    if (encoding == "replacement") return bytes.empty() ? std::string() : std::string(replacement_character);
    if (encoding == "x-user-defined") {
        std::string out;
        out.reserve(bytes.size());
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            // Bytes 0x80 to 0xFF map to U+F780 to U+F7FF, so 0x80 gives U+F780 and 0xFF gives
            // 0xF780 + 0x7F = U+F7FF.
            append_code_point(out, b < 0x80 ? b : 0xF780u + (b - 0x80u));
        }
        return out;
    }
    const char* iconv_name = iconv_name_of(encoding);
    if (!iconv_name) return json::to_valid_utf8(bytes);
    if (is_single_byte(encoding)) {
        const ByteTable& table = byte_table(encoding, iconv_name);
        std::string out;
        // Single-byte decoding is one table lookup per byte. Reserving twice the input size covers
        // output of up to two bytes per input byte.
        out.reserve(bytes.size() * 2);
        for (const char c : bytes) out.append(table[static_cast<unsigned char>(c)]);
        return out;
    }
    return decode_with_iconv(bytes, iconv_name);
}

// A missing or malformed Content-Type, a missing charset, or a label not in the table all leave
// the default of utf-8. "text/plain; charset=latin1" selects windows-1252.
std::string decode_answer_text(std::string_view bytes, std::string_view content_type) {
    std::string_view encoding = "utf-8";
    if (const auto charset = charset_parameter(content_type))
        if (const auto found = encoding_for_label(*charset)) encoding = *found;
    return decode_to_utf8(bytes, encoding);
}

}  // namespace kestrelon
