#pragma once
// Turning the bytes of an HTTP answer into UTF-8 text the way a browser would: the charset of the
// content type, looked up among the labels browsers know, a byte-order mark overriding it, and
// U+FFFD for anything malformed. Pure functions; any thread.
#include <optional>
#include <string>
#include <string_view>

namespace kestrelon {

// The encoding a label names, by the encoding standard's canonical name ("windows-1251",
// "utf-16le", ...), or nullopt when browsers do not know the label. Surrounding ASCII white
// space and letter case are ignored.
std::optional<std::string_view> encoding_for_label(std::string_view label);

// The `charset` parameter of a Content-Type value, or nullopt when there is none or the value
// holds bytes other than visible ASCII and tab, or does not parse as a media type.
std::optional<std::string> charset_parameter(std::string_view content_type);

// The media type's essence in lower case ("application/json"), or nullopt when it does not parse.
std::optional<std::string> media_type_essence(std::string_view content_type);

// Decodes `bytes` in the encoding named by `encoding` (a canonical name from encoding_for_label),
// after a byte-order mark, which wins over the encoding and is removed.
std::string decode_to_utf8(std::string_view bytes, std::string_view encoding);

// The text of an answer body: charset from the content type (UTF-8 when absent or unknown).
std::string decode_answer_text(std::string_view bytes, std::string_view content_type);

}  // namespace kestrelon
