#include "json_text.h"

#include <simdjson.h>

#include <memory>
#include <vector>

namespace kestrelon::json {

namespace {

// Length of the UTF-8 sequence starting at s[i] if it is well formed, else 0.
std::size_t utf8_sequence(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return 1;
    auto cont = [&](std::size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        if (b0 == 0xE0 && b1 < 0xA0) return 0;  // overlong
        if (b0 == 0xED && b1 > 0x9F) return 0;  // surrogates
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        if (b0 == 0xF0 && b1 < 0x90) return 0;
        if (b0 == 0xF4 && b1 > 0x8F) return 0;
        return 4;
    }
    return 0;
}

// Length of the longest prefix of a malformed sequence, so that it becomes one U+FFFD
// (the "maximal subpart" practice of the encoding standard).
std::size_t malformed_length(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) need = 1;
    else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else return 1;
    std::size_t n = 1;
    while (n <= need && i + n < s.size()) {
        const auto b = static_cast<unsigned char>(s[i + n]);
        if (b < lo || b > hi) break;
        lo = 0x80;
        hi = 0xBF;
        ++n;
    }
    return n;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) { return simdjson::validate_utf8(bytes.data(), bytes.size()); }

std::string to_valid_utf8(std::string_view bytes) {
    if (is_valid_utf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 16);
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t n = utf8_sequence(bytes, i);
        if (n > 0) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            out.append("\xEF\xBF\xBD");
            i += malformed_length(bytes, i);
        }
    }
    return out;
}

void append_quoted(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out.reserve(out.size() + text.size() + 2);
    out.push_back('"');
    std::size_t run = 0;  // start of the current run of characters that need no escape
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.substr(run, i - run));
        run = i + 1;
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            case '\b':
                out.append("\\b");
                break;
            case '\f':
                out.append("\\f");
                break;
            default:
                out.append("\\u00");
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 0xF]);
        }
    }
    out.append(text.substr(run));
    out.push_back('"');
}

std::string quote(std::string_view text) {
    std::string out;
    append_quoted(out, text);
    return out;
}

namespace {

// The grammar of RFC 8259 in one pass over the bytes, with the open containers on an explicit
// stack (one bit a level), so that any depth the size allows ends in an answer rather than a
// deep recursion. Escapes may name any code unit, lone surrogates included, as the grammar
// allows (JSON.stringify writes them for a lone surrogate in a string); raw bytes must be UTF-8,
// which the caller checks first.
class Checker {
public:
    Checker(std::string_view text, std::string* compact) : m_text(text), m_out(compact) {}

    bool run() {
        skip_space();
        if (!value()) return false;
        skip_space();
        if (m_out) m_out->append(m_text.substr(m_run, m_i - m_run));
        return m_i == m_text.size();
    }

private:
    // The byte at `i`, or NUL past the end (NUL is wrong wherever a byte is looked at).
    char at(std::size_t i) const { return i < m_text.size() ? m_text[i] : '\0'; }

    void skip_space() {
        std::size_t j = m_i;
        while (j < m_text.size() && (m_text[j] == ' ' || m_text[j] == '\n' || m_text[j] == '\r' || m_text[j] == '\t'))
            ++j;
        if (j == m_i) return;
        if (m_out) {
            m_out->append(m_text.substr(m_run, m_i - m_run));
            m_run = j;
        }
        m_i = j;
    }

    // One value, containers included: every level's state is in `m_open`.
    bool value() {
        for (;;) {
            // At the start of a value.
            const char c = at(m_i);
            if (c == '[' || c == '{') {
                ++m_i;
                skip_space();
                const char close = c == '[' ? ']' : '}';
                if (at(m_i) == close) {
                    ++m_i;
                } else {
                    m_open.push_back(c == '{');
                    if (c == '{' && !member_name()) return false;
                    continue;
                }
            } else if (!scalar(c)) {
                return false;
            }
            // After a value: close every container that ends here, then the next element or done.
            for (;;) {
                if (m_open.empty()) return true;
                skip_space();
                const bool object = m_open.back();
                const char next = at(m_i);
                if (next == ',') {
                    ++m_i;
                    skip_space();
                    if (object && !member_name()) return false;
                    break;
                }
                if (next != (object ? '}' : ']')) return false;
                ++m_i;
                m_open.pop_back();
            }
        }
    }

    // A member's name and its colon, leaving the position at the start of its value.
    bool member_name() {
        if (at(m_i) != '"' || !string()) return false;
        skip_space();
        if (at(m_i) != ':') return false;
        ++m_i;
        skip_space();
        return true;
    }

    bool scalar(char c) {
        switch (c) {
            case '"':
                return string();
            case 't':
                return literal("true");
            case 'f':
                return literal("false");
            case 'n':
                return literal("null");
            default:
                return number();
        }
    }

    bool literal(std::string_view word) {
        if (m_text.substr(m_i, word.size()) != word) return false;
        m_i += word.size();
        return true;
    }

    bool digits() {
        const std::size_t start = m_i;
        while (at(m_i) >= '0' && at(m_i) <= '9') ++m_i;
        return m_i > start;
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    bool number() {
        if (at(m_i) == '-') ++m_i;
        if (at(m_i) == '0') ++m_i;
        else if (!digits()) return false;
        if (at(m_i) == '.') {
            ++m_i;
            if (!digits()) return false;
        }
        if (at(m_i) == 'e' || at(m_i) == 'E') {
            ++m_i;
            if (at(m_i) == '+' || at(m_i) == '-') ++m_i;
            if (!digits()) return false;
        }
        return true;
    }

    static bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    // From the opening quote to past the closing one.
    bool string() {
        ++m_i;
        for (;;) {
            // Most of a library is string content: skip plain bytes in one tight loop.
            while (m_i < m_text.size() && plain_in_string(m_text[m_i])) ++m_i;
            const char c = at(m_i);
            if (c == '"') {
                ++m_i;
                return true;
            }
            if (c != '\\') return false;  // a control character, or the end of the text
            const char e = at(m_i + 1);
            if (e == 'u') {
                if (!is_hex(at(m_i + 2)) || !is_hex(at(m_i + 3)) || !is_hex(at(m_i + 4)) || !is_hex(at(m_i + 5)))
                    return false;
                m_i += 6;
            } else if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't') {
                m_i += 2;
            } else {
                return false;
            }
        }
    }

    static bool plain_in_string(char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && c != '"' && c != '\\';
    }

    std::string_view m_text;
    std::string* m_out;
    std::size_t m_i = 0;
    std::size_t m_run = 0;     // start of the bytes not yet copied to m_out
    std::vector<bool> m_open;  // the open containers, innermost last: true for an object
};

}  // namespace

bool is_json_text(std::string_view text) { return is_valid_utf8(text) && Checker(text, nullptr).run(); }

std::optional<std::string> compact_json_text(std::string_view text) {
    if (!is_valid_utf8(text)) return std::nullopt;
    std::string out;
    out.reserve(text.size());
    if (!Checker(text, &out).run()) return std::nullopt;
    return out;
}

struct Arguments::Impl {
    simdjson::dom::parser parser;
    simdjson::dom::object object;
};

Result<Arguments> Arguments::parse(std::string_view body) {
    auto impl = std::make_shared<Impl>();
    const std::string_view source = body.find_first_not_of(" \t\r\n") == std::string_view::npos ? "{}" : body;
    simdjson::dom::element root;
    if (impl->parser.parse(source.data(), source.size(), true).get(root) != simdjson::SUCCESS)
        return fail("the arguments are not JSON");
    if (root.get_object().get(impl->object) != simdjson::SUCCESS) return fail("the arguments are not a JSON object");
    Arguments args;
    args.m_impl = std::move(impl);
    return args;
}

namespace {
std::optional<simdjson::dom::element> member(const simdjson::dom::object& object, std::string_view name) {
    simdjson::dom::element value;
    if (object.at_key(name).get(value) != simdjson::SUCCESS || value.is_null()) return std::nullopt;
    return value;
}
}  // namespace

Result<std::optional<std::string>> Arguments::text(std::string_view name) const {
    const auto value = member(m_impl->object, name);
    if (!value) return std::optional<std::string>{};
    std::string_view s;
    if (value->get_string().get(s) != simdjson::SUCCESS)
        return fail("invalid args `" + std::string(name) + "`: expected a string");
    return std::optional<std::string>{std::string(s)};
}

Result<std::optional<bool>> Arguments::boolean(std::string_view name) const {
    const auto value = member(m_impl->object, name);
    if (!value) return std::optional<bool>{};
    bool b = false;
    if (value->get_bool().get(b) != simdjson::SUCCESS)
        return fail("invalid args `" + std::string(name) + "`: expected a boolean");
    return std::optional<bool>{b};
}

Result<std::optional<std::string>> Arguments::raw(std::string_view name) const {
    const auto value = member(m_impl->object, name);
    if (!value) return std::optional<std::string>{};
    return std::optional<std::string>{simdjson::minify(*value)};
}

}  // namespace kestrelon::json
