#include "json_text.h"

#include <simdjson.h>

#include <cstring>
#include <memory>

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

using simdjson::ondemand::json_type;

bool walk_value(simdjson::ondemand::value value);

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)? followed only by white space.
bool is_number_grammar(std::string_view t) {
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        return i > start;
    };
    if (i < t.size() && t[i] == '-') ++i;
    if (i < t.size() && t[i] == '0') ++i;
    else if (!digits()) return false;
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return t.substr(i).find_first_not_of(" \t\r\n") == std::string_view::npos;
}

bool walk_scalar(json_type type, auto& v) {
    switch (type) {
        case json_type::string: {
            std::string_view s;
            return v.get_string().get(s) == simdjson::SUCCESS;
        }
        case json_type::number: {
            simdjson::ondemand::number n;
            if (v.get_number().get(n) == simdjson::SUCCESS) return true;
            // simdjson refuses integers beyond 64 bits and exponents beyond double range, which
            // are still JSON numbers: judge the token by the grammar instead.
            std::string_view token;
            simdjson::simdjson_result<std::string_view> raw(v.raw_json_token());
            return std::move(raw).get(token) == simdjson::SUCCESS && is_number_grammar(token);
        }
        case json_type::boolean: {
            bool b = false;
            return v.get_bool().get(b) == simdjson::SUCCESS;
        }
        case json_type::null: {
            bool is_null = false;
            return v.is_null().get(is_null) == simdjson::SUCCESS && is_null;
        }
        default:
            return false;
    }
}

bool walk_container(json_type type, auto& v) {
    if (type == json_type::array) {
        simdjson::ondemand::array array;
        if (v.get_array().get(array) != simdjson::SUCCESS) return false;
        for (auto element : array) {
            simdjson::ondemand::value item;
            if (element.get(item) != simdjson::SUCCESS || !walk_value(item)) return false;
        }
        return true;
    }
    simdjson::ondemand::object object;
    if (v.get_object().get(object) != simdjson::SUCCESS) return false;
    for (auto field : object) {
        std::string_view key;
        if (field.unescaped_key().get(key) != simdjson::SUCCESS) return false;
        simdjson::ondemand::value item;
        if (field.value().get(item) != simdjson::SUCCESS || !walk_value(item)) return false;
    }
    return true;
}

bool walk_value(simdjson::ondemand::value value) {
    json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) return false;
    if (type == json_type::array || type == json_type::object) return walk_container(type, value);
    return walk_scalar(type, value);
}

}  // namespace

bool is_json_text(std::string_view text) {
    // simdjson reads SIMDJSON_PADDING bytes past the end: validate a padded copy. The buffer and
    // the parser are kept per thread and only grow, so repeated saves of a large document do
    // not pay for fresh pages every time.
    thread_local std::unique_ptr<char[]> buffer;
    thread_local std::size_t buffer_size = 0;
    thread_local simdjson::ondemand::parser parser;
    const std::size_t needed = text.size() + simdjson::SIMDJSON_PADDING;
    if (buffer_size < needed) {
        buffer = std::make_unique<char[]>(needed);
        buffer_size = needed;
    }
    std::memcpy(buffer.get(), text.data(), text.size());
    std::memset(buffer.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
    const simdjson::padded_string_view padded(buffer.get(), text.size(), buffer_size);
    if (parser.capacity() < text.size() && parser.allocate(text.size()) != simdjson::SUCCESS) return false;
    simdjson::ondemand::document doc;
    if (parser.iterate(padded).get(doc) != simdjson::SUCCESS) return false;
    json_type type;
    if (doc.type().get(type) != simdjson::SUCCESS) return false;
    if (type == json_type::array || type == json_type::object) {
        simdjson::ondemand::value root;
        if (doc.get_value().get(root) != simdjson::SUCCESS || !walk_container(type, root)) return false;
        // Past the last token there must be nothing but white space: the iterator is then out of bounds.
        const char* rest = nullptr;
        return doc.current_location().get(rest) == simdjson::OUT_OF_BOUNDS;
    }
    // A scalar document must be the only token: nothing but white space may follow it.
    std::string_view token;
    if (doc.raw_json_token().get(token) != simdjson::SUCCESS) return false;
    const auto start = static_cast<std::size_t>(token.data() - padded.data());
    const auto end = token.find_last_not_of(" \t\r\n");
    if (end == std::string_view::npos ||
        text.substr(start + end + 1).find_first_not_of(" \t\r\n") != std::string_view::npos)
        return false;
    return walk_scalar(type, doc);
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
