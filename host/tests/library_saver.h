#pragma once
// The library documents of the crash-safety test's child (library_saver.cpp) and how the test
// reads them back.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "json_text.h"

namespace kestrelon::testing_support {

// The library at one revision: an attempt per revision (up to 400, so the file grows to a few
// hundred kilobytes), each with an essay, a lone surrogate escape and non-ASCII text.
inline std::string library_at(std::int64_t revision) {
    std::string doc = "{\"format\":\"ielts.library\",\"version\":1,\"revision\":" + std::to_string(revision) +
                      ",\"rooms\":[],\"practice\":[";
    for (std::int64_t i = 0; i < std::min<std::int64_t>(revision, 400); ++i) {
        if (i > 0) doc += ',';
        doc += "{\"id\":\"attempt-" + std::to_string(i) + "\",\"note\":\"\\ud800 o\xca\xbbzbek\",\"essay\":\"";
        for (int k = 0; k < 12; ++k) doc += "Working from home suits some teams better than others. ";
        doc += "\"}";
    }
    doc += "]}";
    return doc;
}

// The revision of a document library_at wrote; -1 when the text is not JSON or not such a document.
inline std::int64_t library_revision(std::string_view text) {
    constexpr std::string_view prefix = "{\"format\":\"ielts.library\",\"version\":1,\"revision\":";
    if (!json::is_json_text(text) || !text.starts_with(prefix)) return -1;
    std::int64_t revision = -1;
    const char* start = text.data() + prefix.size();
    if (std::from_chars(start, text.data() + text.size(), revision).ec != std::errc()) return -1;
    return revision;
}

}  // namespace kestrelon::testing_support
