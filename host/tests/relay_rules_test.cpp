// The pure rules behind centre_call, media_fetch and save_pdf: address checks, loopback pinning,
// answer decoding, header decoding, report names, the extension rule and file addresses.
#include <gtest/gtest.h>

#include <string>

#include "commands/report_commands.h"
#include "relay.h"
#include "report_save.h"
#include "test_support.h"
#include "text_decoding.h"
#include "url.h"

namespace kestrelon {
namespace {

// Reduces one address to the single verdict the table compares. The verdict is parse_url's own
// error when the text does not parse, otherwise check_remote_url's error, or "ok" when both
// accept. A "bad_url" row therefore does not say which of the two stages refused it.
std::string check(std::string_view text) {
    auto url = parse_url(text);
    if (!url) return url.error();
    auto checked = check_remote_url(url.value());
    return checked ? "ok" : checked.error();
}

// One row of the remote-address table: the text given to parse_url and the verdict check returns
// for it.
struct UrlCase {
    std::string url;
    std::string expected;
};
// Lets gtest name a failing row by its address rather than dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const UrlCase& c) { return out << c.url; }

class RemoteUrl : public testing::TestWithParam<UrlCase> {};
TEST_P(RemoteUrl, IsJudgedByItsParsedSchemeAndHost) { EXPECT_EQ(check(GetParam().url), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(
    Table, RemoteUrl,
    testing::Values(
        UrlCase{"https://centre.example/public/apps/x", "ok"}, UrlCase{"HTTPS://CENTRE.EXAMPLE/", "ok"},
        UrlCase{"https://192.168.1.10:8443/", "ok"}, UrlCase{"http://127.0.0.1:8000/", "ok"},
        UrlCase{"http://[::1]:8000/", "ok"}, UrlCase{"http://localhost/", "ok"}, UrlCase{"http://LOCALHOST/", "ok"},
        UrlCase{"http://room.localhost:8000/", "ok"}, UrlCase{"http://Room.LocalHost/", "ok"},
        // the parser writes these numeric forms as 127.0.0.1, and they are judged so
        UrlCase{"http://0x7f.0.0.1/", "ok"}, UrlCase{"http://2130706433/", "ok"},
        UrlCase{"http://192.168.1.10/public/apps/", "insecure_url"}, UrlCase{"http://centre.example/", "insecure_url"},
        UrlCase{"http://localhost.evil.example/", "insecure_url"}, UrlCase{"http://evillocalhost/", "insecure_url"},
        UrlCase{"http://localhost./", "insecure_url"}, UrlCase{"http://127.0.0.2/", "insecure_url"},
        UrlCase{"http://[::ffff:127.0.0.1]/", "insecure_url"}, UrlCase{"http://[::2]/", "insecure_url"},
        UrlCase{"ftp://localhost/", "bad_url"}, UrlCase{"file:///etc/passwd", "bad_url"},
        UrlCase{"ws://localhost/", "bad_url"}, UrlCase{"javascript:alert(1)", "bad_url"},
        UrlCase{"not an address", "bad_url"}, UrlCase{"", "bad_url"}, UrlCase{"http://exa\nmple/", "bad_url"},
        UrlCase{"//centre.example/public/apps/", "bad_url"}, UrlCase{"https://centre.example:99999/", "bad_url"},
        // written by the parser as 2130706433, which it would then read as 127.0.0.1
        UrlCase{"https://%32130706433/public/apps/", "bad_url"},
        UrlCase{"http://%32130706433/public/apps/", "bad_url"}));

// centre_call's path rule is judged on the path a server reads: dot segments percent-encoded in
// any case, or written with backslashes, are removed before "/public/apps/" is looked for, and
// the address is sent in that form.
struct CentrePathCase {
    // The address as written, with its encoded or backslashed dot segments still in it.
    std::string url;
    std::string expected;  // check_centre_url's verdict
    std::string path;      // the path that is checked and sent
};
// Prints a failing row by its address.
std::ostream& operator<<(std::ostream& out, const CentrePathCase& c) { return out << c.url; }

class CentrePath : public testing::TestWithParam<CentrePathCase> {};
TEST_P(CentrePath, IsJudgedWithoutItsDotSegments) {
    const auto& c = GetParam();
    auto url = parse_url(c.url);
    ASSERT_TRUE(url) << url.error();
    // The parser itself has already rewritten the path, so the dot segments are gone before any
    // rule looks at it.
    EXPECT_EQ(url.value().path, c.path);
    // Parsing the written-out text a second time must give the same path. A server that re-reads
    // the sent address then cannot meet a dot segment the check never saw.
    auto reread = parse_url(url.value().text);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread.value().path, c.path) << "the form checked is the form sent";
    // Only now is the centre rule applied, and to the normalised path. For example,
    // "/public/apps/%2E%2E/x" has become "/public/x" and is refused.
    const auto checked = check_centre_url(url.value());
    EXPECT_EQ(checked ? std::string("ok") : checked.error(), c.expected);
}
// The rows show that query and fragment are not part of the path, and that "/public/apps/" need
// not start it ("/api/public/apps/" passes). A path that passes still meets the scheme rule, as
// the last row's insecure_url shows.
INSTANTIATE_TEST_SUITE_P(
    Table, CentrePath,
    testing::Values(
        // escapes out of /public/apps/
        CentrePathCase{"https://c.uz/public/apps/%2e%2e/%2e%2e/elsewhere/", "bad_url", "/elsewhere/"},
        CentrePathCase{"https://c.uz/public/apps/%2E%2E/x", "bad_url", "/public/x"},
        CentrePathCase{"https://c.uz/public/apps/.%2e/x", "bad_url", "/public/x"},
        CentrePathCase{"https://c.uz/public/apps/%2E./x", "bad_url", "/public/x"},
        CentrePathCase{"https://c.uz/public/apps/%2e%2E", "bad_url", "/public/"},
        CentrePathCase{"https://c.uz/api/public/apps/%2e%2e/%2e%2e/%2e%2e/admin/", "bad_url", "/admin/"},
        CentrePathCase{"https://c.uz/public/apps/../../elsewhere/", "bad_url", "/elsewhere/"},
        CentrePathCase{"https://c.uz/public/apps/..\\..\\elsewhere/", "bad_url", "/elsewhere/"},
        CentrePathCase{"https://c.uz/public/apps/%2e%2e\\x", "bad_url", "/public/x"},
        CentrePathCase{"http://localhost:8000/public/apps/%2e%2e/?next=/public/apps/", "bad_url", "/public/"},
        CentrePathCase{"https://c.uz/public/%2e/apps/%2e%2e/x", "bad_url", "/public/x"},
        // moves that stay inside, sent without their dots
        CentrePathCase{"https://c.uz/public/apps/ielts/%2e%2e/rooms/", "ok", "/public/apps/rooms/"},
        CentrePathCase{"https://c.uz/public/apps/%2e/rooms/%2E", "ok", "/public/apps/rooms/"},
        CentrePathCase{"https://c.uz/api/public/apps/x/.%2E", "ok", "/api/public/apps/"},
        CentrePathCase{"https://c.uz/x/%2e%2e/public/apps/rooms/", "ok", "/public/apps/rooms/"},
        // not dot segments: kept as written
        CentrePathCase{"https://c.uz/public/apps/%2e%2e%2e/x", "ok", "/public/apps/%2e%2e%2e/x"},
        CentrePathCase{"https://c.uz/public/apps/..%2f..%2fx", "ok", "/public/apps/..%2f..%2fx"},
        CentrePathCase{"https://c.uz/public/apps/%252e%252e/x", "ok", "/public/apps/%252e%252e/x"},
        CentrePathCase{"https://c.uz/public/apps/a.%2e/x", "ok", "/public/apps/a.%2e/x"},
        CentrePathCase{"https://c.uz/public/apps/rooms/?q=/%2e%2e/%2e%2e/", "ok", "/public/apps/rooms/"},
        CentrePathCase{"https://c.uz/public/apps/rooms/#/%2e%2e/%2e%2e/", "ok", "/public/apps/rooms/"},
        // the rest of the rules still apply after the path
        CentrePathCase{"http://c.uz/public/apps/%2e/x", "insecure_url", "/public/apps/x"}));

struct NormalizeCase {
    std::string path;
    // When true, backslashes count as segment separators: "/a\\..\\b" becomes "/b" with true and
    // is left unchanged with false. Percent-encoded dots are removed either way.
    bool special;
    std::string expected;
};
std::ostream& operator<<(std::ostream& out, const NormalizeCase& c) { return out << c.path; }

class PathNormalization : public testing::TestWithParam<NormalizeCase> {};
TEST_P(PathNormalization, RemovesDotSegmentsAsBrowsersDo) {
    // normalize_path is called directly, without parse_url, so these rows isolate the dot-segment
    // rule. "/a//b/" keeps its empty segment and "/.." cannot climb above the root, giving "/".
    // "%2e%2" and "%2e%2e%2e" are not dot segments and stay, and text without a leading slash
    // comes back as given.
    EXPECT_EQ(normalize_path(GetParam().path, GetParam().special), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Table, PathNormalization,
    testing::Values(NormalizeCase{"/", true, "/"}, NormalizeCase{"/a/b", true, "/a/b"},
                    NormalizeCase{"/a//b/", true, "/a//b/"}, NormalizeCase{"/..", true, "/"},
                    NormalizeCase{"/%2e%2e/%2e%2e/a", true, "/a"}, NormalizeCase{"/a/%2E", true, "/a/"},
                    NormalizeCase{"/a/%2e/b", true, "/a/b"}, NormalizeCase{"/a/b/.%2E", true, "/a/"},
                    NormalizeCase{"/a\\..\\b", true, "/b"}, NormalizeCase{"/a\\..\\b", false, "/a\\..\\b"},
                    NormalizeCase{"/a/%2e%2e/", false, "/"}, NormalizeCase{"alert(1)", true, "alert(1)"},
                    NormalizeCase{"/%2e%2", true, "/%2e%2"}, NormalizeCase{"/%2e%2e%2e", true, "/%2e%2e%2e"}));

struct PinCase {
    std::string url;
    // The Host header value pin_loopback_host reports, or nullopt when the host is not a localhost
    // name and the address is left alone.
    std::optional<std::string> host_header;
    // The url's text after the call. The test reads it from the same object it passed, so the
    // rewrite happens in place.
    std::string sent;
};
std::ostream& operator<<(std::ostream& out, const PinCase& c) { return out << c.url; }

class LoopbackPin : public testing::TestWithParam<PinCase> {};
TEST_P(LoopbackPin, RewritesOnlyLocalhostNames) {
    auto url = parse_url(GetParam().url);
    ASSERT_TRUE(url);
    // Called on url.value(); the later check of url.value().text shows that this object is
    // changed, not a copy.
    auto pinned = pin_loopback_host(url.value());
    ASSERT_TRUE(pinned) << pinned.error();
    EXPECT_EQ(pinned.value(), GetParam().host_header);
    EXPECT_EQ(url.value().text, GetParam().sent);
}
// The header keeps the port only when it is not the scheme's default: ":80" is dropped for http
// and ":443" for https, but ":80" is kept for https. The name is lower-cased, and user info stays
// in the sent text but never enters the header. Literal loopback addresses and names that merely
// contain "localhost" are left untouched.
INSTANTIATE_TEST_SUITE_P(
    Table, LoopbackPin,
    testing::Values(PinCase{"http://localhost/public/apps/x", "localhost", "http://127.0.0.1/public/apps/x"},
                    PinCase{"http://localhost:80/a", "localhost", "http://127.0.0.1:80/a"},
                    PinCase{"http://room.localhost:8000/a?q=1#f", "room.localhost:8000",
                            "http://127.0.0.1:8000/a?q=1#f"},
                    PinCase{"https://app.localhost:443/", "app.localhost", "https://127.0.0.1:443/"},
                    PinCase{"https://app.localhost:80/", "app.localhost:80", "https://127.0.0.1:80/"},
                    PinCase{"http://LocalHost:8000/", "localhost:8000", "http://127.0.0.1:8000/"},
                    PinCase{"http://user:pw@localhost:9/x", "localhost:9", "http://user:pw@127.0.0.1:9/x"},
                    PinCase{"http://127.0.0.1:8000/", std::nullopt, "http://127.0.0.1:8000/"},
                    PinCase{"http://[::1]/", std::nullopt, "http://[::1]/"},
                    PinCase{"https://centre.example/", std::nullopt, "https://centre.example/"},
                    PinCase{"http://localhost.example/", std::nullopt, "http://localhost.example/"},
                    PinCase{"http://notlocalhost/", std::nullopt, "http://notlocalhost/"}));

struct LabelCase {
    std::string label;
    // The canonical encoding name expected, or nullopt when the label is not recognised.
    std::optional<std::string> encoding;
};
std::ostream& operator<<(std::ostream& out, const LabelCase& c) { return out << c.label; }

class EncodingLabel : public testing::TestWithParam<LabelCase> {};
TEST_P(EncodingLabel, NamesTheBrowsersEncoding) {
    const auto found = encoding_for_label(GetParam().label);
    // The found name is copied into an optional string so that a name and nullopt compare in one
    // EXPECT_EQ.
    EXPECT_EQ(found ? std::optional<std::string>(std::string(*found)) : std::nullopt, GetParam().encoding);
}
// Labels are matched without case after trimming surrounding white space (" Windows-1251\t"). Any
// other trailing text, a ";" or an embedded NUL makes the label unknown. Several labels collapse
// onto one name: "latin1" and "US-ASCII" both give "windows-1252", and "utf-16" and "unicode" give
// "utf-16le".
INSTANTIATE_TEST_SUITE_P(
    Table, EncodingLabel,
    testing::Values(LabelCase{"windows-1251", "windows-1251"}, LabelCase{" Windows-1251\t", "windows-1251"},
                    LabelCase{"x-cp1251", "windows-1251"}, LabelCase{"utf8", "utf-8"},
                    LabelCase{"unicode-1-1-utf-8", "utf-8"}, LabelCase{"latin1", "windows-1252"},
                    LabelCase{"US-ASCII", "windows-1252"}, LabelCase{"iso-8859-9", "windows-1254"},
                    LabelCase{"tis-620", "windows-874"}, LabelCase{"koi8_r", "koi8-r"},
                    LabelCase{"logical", "iso-8859-8-i"}, LabelCase{"x-mac-ukrainian", "x-mac-cyrillic"},
                    LabelCase{"gb2312", "gbk"}, LabelCase{"big5-hkscs", "big5"}, LabelCase{"x-sjis", "shift_jis"},
                    LabelCase{"korean", "euc-kr"}, LabelCase{"hz-gb-2312", "replacement"},
                    LabelCase{"unicode", "utf-16le"}, LabelCase{"utf-16", "utf-16le"},
                    LabelCase{"utf-16be", "utf-16be"}, LabelCase{"x-user-defined", "x-user-defined"},
                    LabelCase{"klingon", std::nullopt}, LabelCase{"", std::nullopt}, LabelCase{"utf-8 x", std::nullopt},
                    LabelCase{std::string("utf-8\0", 6), std::nullopt}, LabelCase{"windows-1251;", std::nullopt}));

struct DecodeCase {
    std::string name;
    // The Content-Type header value; the row "no_header" passes an empty one.
    std::string content_type;
    // The raw answer bytes before decoding.
    std::string bytes;
    // The UTF-8 text decode_answer_text must return.
    std::string text;
};
// Prints a failing row by its name.
std::ostream& operator<<(std::ostream& out, const DecodeCase& c) { return out << c.name; }

class AnswerText : public testing::TestWithParam<DecodeCase> {};
TEST_P(AnswerText, DecodesByCharsetAndMark) {
    EXPECT_EQ(decode_answer_text(GetParam().bytes, GetParam().content_type), GetParam().text);
}
// A byte-order mark wins over the label ("utf8_mark_beats_label", "utf16le_mark" under
// charset=utf-8). Otherwise the first charset parameter is used. A missing or unknown label, or a
// header that is not a clean media type (a non-ASCII or control byte, no slash, an empty subtype),
// falls back to UTF-8. Undecodable or truncated sequences become the replacement character, and
// "iso-2022-kr" maps to the replacement encoding, which yields a single one.
INSTANTIATE_TEST_SUITE_P(
    Table, AnswerText,
    testing::Values(
        DecodeCase{"windows_1251", "application/json; charset=windows-1251", "\xcf\xf0\xe8\xe2\xe5\xf2", "Привет"},
        DecodeCase{"quoted_mixed_case", "application/json;charset=\"Windows-1251\"", "\xcf\xf0", "Пр"},
        DecodeCase{"spaced_value", "text/plain; charset= cp1251 ", "\xcf", "П"},
        DecodeCase{"first_charset_wins", "text/plain; charset=koi8-r; charset=windows-1251", "\xf0\xd2", "Пр"},
        DecodeCase{"koi8_r", "text/plain; charset=koi8-r", "\xf0\xd2\xc9\xd7\xc5\xd4", "Привет"},
        DecodeCase{"no_charset_is_utf8", "application/json", "caf\xc3\xa9", "café"},
        DecodeCase{"no_header", "", "caf\xc3\xa9", "café"},
        DecodeCase{"unknown_label_is_utf8", "application/json; charset=klingon", "caf\xc3\xa9", "café"},
        DecodeCase{"latin1_is_windows_1252", "text/plain; charset=iso-8859-1", "\xe9\x80", "é€"},
        DecodeCase{"windows_1252_unassigned_byte", "text/plain; charset=windows-1252", "\x81", "\xc2\x81"},
        DecodeCase{"shift_jis", "text/plain; charset=shift_jis", "\x82\xa0", "あ"},
        DecodeCase{"gbk", "text/plain; charset=gbk", "\xc4\xe3\xba\xc3", "你好"},
        DecodeCase{"big5", "text/plain; charset=big5", "\xa4\xa4", "中"},
        DecodeCase{"euc_kr", "text/plain; charset=euc-kr", "\xc7\xd1", "한"},
        DecodeCase{"utf16_label_is_le", "text/plain; charset=utf-16", std::string("A\x00", 2), "A"},
        DecodeCase{"utf16be", "text/plain; charset=utf-16be",
                   std::string("\x00"
                               "A",
                               2),
                   "A"},
        DecodeCase{"x_user_defined", "text/plain; charset=x-user-defined", "a\x80", "a\xef\x9e\x80"},
        DecodeCase{"replacement", "text/plain; charset=iso-2022-kr", "abc", "\xef\xbf\xbd"},
        DecodeCase{"utf8_mark_beats_label", "text/plain; charset=windows-1251", "\xef\xbb\xbf\xd0\x96", "Ж"},
        DecodeCase{"utf16be_mark", "application/json", "\xfe\xff\x04\x16", "Ж"},
        DecodeCase{"utf16le_mark", "text/plain; charset=utf-8", "\xff\xfe\x16\x04", "Ж"},
        DecodeCase{"malformed_utf8", "application/json",
                   "a\xff"
                   "b",
                   "a\xef\xbf\xbd"
                   "b"},
        DecodeCase{"truncated_utf8", "application/json", "\xe2\x82", "\xef\xbf\xbd"},
        DecodeCase{"lone_surrogate", "text/plain; charset=utf-16le",
                   std::string("\x00\xd8"
                               "A\x00",
                               4),
                   "\xef\xbf\xbd"
                   "A"},
        DecodeCase{"odd_utf16_byte", "text/plain; charset=utf-16le",
                   std::string("A\x00"
                               "B",
                               3),
                   "A\xef\xbf\xbd"},
        DecodeCase{"truncated_shift_jis", "text/plain; charset=shift_jis", "a\x82", "a\xef\xbf\xbd"},
        DecodeCase{"invalid_gbk_byte", "text/plain; charset=gbk",
                   "a\xff"
                   "b",
                   "a\xef\xbf\xbd"
                   "b"},
        DecodeCase{"non_ascii_header_ignored", "text/plain; charset=windows-1251\xff", "\xd0\x96", "Ж"},
        DecodeCase{"control_byte_header_ignored", "text/plain; charset=windows-1251\r", "\xd0\x96", "Ж"},
        DecodeCase{"not_a_media_type", "charset=windows-1251", "\xd0\x96", "Ж"},
        DecodeCase{"empty_subtype", "text/; charset=windows-1251", "\xd0\x96", "Ж"}));

// answer_body_json re-serialises the body as compact JSON. It gives "null" when the body is not
// exactly one JSON value: empty, HTML, text after the value, or a raw control byte inside a
// string.
TEST(AnswerBody, IsCompactJsonOrNull) {
    EXPECT_EQ(answer_body_json("{ \"a\" : [1, 2] }", "application/json"), R"({"a":[1,2]})");
    // A leading UTF-8 byte-order mark is dropped before parsing.
    EXPECT_EQ(answer_body_json("\xef\xbb\xbf{\"bom\":true}", "application/json"), R"({"bom":true})");
    // The charset is decoded first, so windows-1251 bytes come back as UTF-8 inside the JSON
    // string.
    EXPECT_EQ(answer_body_json("{\"name\":\"\xcf\xf0\"}", "application/json; charset=windows-1251"),
              R"({"name":"Пр"})");
    EXPECT_EQ(answer_body_json("", "application/json"), "null");
    EXPECT_EQ(answer_body_json("<html></html>", "text/html"), "null");
    EXPECT_EQ(answer_body_json("{\"a\":1} trailing", "application/json"), "null");
    EXPECT_EQ(answer_body_json("\"</script>\\u2028\"", "application/json"), "\"</script>\u2028\"");
    EXPECT_EQ(answer_body_json("null", "application/json"), "null");
    EXPECT_EQ(answer_body_json("42", "application/json"), "42");
    // Numbers beyond 64-bit integers, and beyond double range as in "1e400", are copied digit for
    // digit rather than rounded or refused.
    EXPECT_EQ(answer_body_json("{\"n\":123456789012345678901234567890}", "application/json"),
              "{\"n\":123456789012345678901234567890}");
    EXPECT_EQ(answer_body_json("[1e400]", "application/json"), "[1e400]");
    EXPECT_EQ(answer_body_json("\"raw\x01control\"", "application/json"), "null");
}

// Answers that simdjson refuses but that are JSON all the same come back compact; the rest null.
struct AnswerCase {
    std::string name;
    // The raw body, always sent as application/json.
    std::string bytes;
    // The compact JSON expected, or "null".
    std::string body;
};
std::ostream& operator<<(std::ostream& out, const AnswerCase& c) { return out << c.name; }

class AnswerBodyBeyondTheParser : public testing::TestWithParam<AnswerCase> {};
TEST_P(AnswerBodyBeyondTheParser, IsAValueOrNull) {
    EXPECT_EQ(answer_body_json(GetParam().bytes, "application/json"), GetParam().body);
}
// Escaped lone or reversed surrogates are kept as escapes, while a valid escaped pair is written
// out as the four-byte UTF-8 character. Raw surrogate bytes are replaced before parsing, one
// replacement per byte, three here.
INSTANTIATE_TEST_SUITE_P(Table, AnswerBodyBeyondTheParser,
                         testing::Values(AnswerCase{"lone_high_surrogate", R"({ "n" : "a\ud800" })",
                                                    R"({"n":"a\ud800"})"},
                                         AnswerCase{"lone_low_surrogate", R"(["\udc00"])", R"(["\udc00"])"},
                                         AnswerCase{"reversed_pair", R"(["\ude00\ud83d"])", R"(["\ude00\ud83d"])"},
                                         AnswerCase{"valid_pair", R"(["\ud83d\ude00"])", "[\"\xf0\x9f\x98\x80\"]"},
                                         AnswerCase{"raw_surrogate_bytes_are_replaced", "[\"\xed\xa0\x80\"]",
                                                    "[\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\"]"}));

// A million levels, far beyond simdjson's depth limit: a value (compact) or null, never a crash.
struct NestedAnswerCase {
    std::string name;
    // testing_support::Nesting builds the deep input; the test reads it through text() and the
    // expected compact value through closed().
    testing_support::Nesting nesting;
    bool spaced;  // white space around the value
    // Whether the nesting's closed() form is expected rather than "null"; the rows named "_open"
    // expect null.
    bool value;
};
std::ostream& operator<<(std::ostream& out, const NestedAnswerCase& c) { return out << c.name; }

class AnswerBodyNested : public testing::TestWithParam<NestedAnswerCase> {};
TEST_P(AnswerBodyNested, IsAValueOrNull) {
    const NestedAnswerCase& c = GetParam();
    // A spaced row wraps the text in a leading space and a trailing newline, which the value must
    // survive.
    const std::string text = c.spaced ? " " + c.nesting.text() + "\n" : c.nesting.text();
    const std::string body = answer_body_json(text, "application/json");
    // EXPECT_TRUE is used here instead of EXPECT_EQ so that a failure prints only the first 40
    // characters and the size, not a megabyte of brackets.
    EXPECT_TRUE(body == (c.value ? c.nesting.closed() : "null")) << body.substr(0, 40) << " (" << body.size() << ")";
}
INSTANTIATE_TEST_SUITE_P(Table, AnswerBodyNested,
                         testing::Values(NestedAnswerCase{"arrays", {1'000'000, false}, false, true},
                                         NestedAnswerCase{"objects", {1'000'000, true}, false, true},
                                         NestedAnswerCase{"arrays_with_spaces", {1'000'000, false}, true, true},
                                         NestedAnswerCase{"arrays_one_open", {1'000'000, false, 1}, false, false},
                                         NestedAnswerCase{
                                             "objects_all_open", {1'000'000, true, 1'000'000}, false, false}));

struct HeaderCase {
    // The header as received, or nullopt when it was absent.
    std::optional<std::string> raw;
    std::string decoded;
};
// An absent header prints as "<absent>".
std::ostream& operator<<(std::ostream& out, const HeaderCase& c) { return out << c.raw.value_or("<absent>"); }

class ReportHeader : public testing::TestWithParam<HeaderCase> {};
TEST_P(ReportHeader, DecodesPercentEscapesOnly) {
    const auto& raw = GetParam().raw;
    // Converts the row's optional string into the optional string_view decode_report_header takes.
    EXPECT_EQ(decode_report_header(raw ? std::optional<std::string_view>(*raw) : std::nullopt), GetParam().decoded);
}
// Only well-formed %XX escapes are decoded, in either case. A lone "%" or bad hex stays literal,
// so in "%%41" the first "%" stays and "%41" decodes. A raw non-ASCII byte, a CR or a DEL anywhere
// makes the whole result empty, though a tab is allowed. Escapes that decode to invalid UTF-8 give
// the replacement character, and "%00" yields a real NUL byte.
INSTANTIATE_TEST_SUITE_P(
    Table, ReportHeader,
    testing::Values(HeaderCase{std::nullopt, ""}, HeaderCase{"", ""},
                    HeaderCase{"Band%207.5%3A%20Reading%2FListening", "Band 7.5: Reading/Listening"},
                    HeaderCase{"%d0%96%D0%96", "ЖЖ"}, HeaderCase{"100%", "100%"}, HeaderCase{"%zz%4", "%zz%4"},
                    HeaderCase{"%%41", "%A"}, HeaderCase{"a\xc3\xa9", ""}, HeaderCase{"a\rb", ""},
                    HeaderCase{"a\x7f", ""}, HeaderCase{"tab\there", "tab\there"}, HeaderCase{"%ff", "\xef\xbf\xbd"},
                    HeaderCase{"%00x", std::string("\0x", 2)}, HeaderCase{"1", "1"}));

struct NameCase {
    std::string in;
    std::string out;
};
std::ostream& operator<<(std::ostream& out, const NameCase& c) { return out << c.in; }

class ReportName : public testing::TestWithParam<NameCase> {};
TEST_P(ReportName, CleansAndCuts) { EXPECT_EQ(sanitize_report_name(GetParam().in), GetParam().out); }
// Characters not allowed in file names, control characters and Unicode spaces become separators.
// Runs of separators collapse to one space, the ends are trimmed, and an empty result becomes a
// fixed default name. The cut to 90 code points comes after collapsing: 88 'a' + " :: bcd" becomes
// 88 'a' + " bcd" and is cut to 88 'a' + " b". A trailing space is kept when the cut lands after
// one.
INSTANTIATE_TEST_SUITE_P(Table, ReportName,
                         testing::Values(NameCase{"Band 7.5: Reading/Listening", "Band 7.5 Reading Listening"},
                                         NameCase{"<>:\"/\\|?*", "Kestrelon IELTS"}, NameCase{"", "Kestrelon IELTS"},
                                         NameCase{" \t\n ", "Kestrelon IELTS"}, NameCase{"  a   b  ", "a b"},
                                         NameCase{"a\tb\nc\rd", "a b c d"}, NameCase{"x\x7fy", "x y"},
                                         NameCase{"x\xc2\x85y", "x y"}, NameCase{"x\xc2\xa0y\xe3\x80\x80z", "x y z"},
                                         NameCase{"../../etc/passwd", ".. .. etc passwd"},
                                         NameCase{"<script>alert(1)</script>", "script alert(1) script"},
                                         NameCase{"Имя: Тест", "Имя Тест"},
                                         NameCase{std::string(120, 'a'), std::string(90, 'a')},
                                         NameCase{std::string(90, 'b'), std::string(90, 'b')},
                                         NameCase{std::string(89, 'a') + " bcd", std::string(89, 'a') + " "},
                                         NameCase{std::string(88, 'a') + " :: bcd", std::string(88, 'a') + " b"},
                                         NameCase{[] {
                                                      std::string s;
                                                      // Each letter is two bytes in UTF-8, so this input
                                                      // is 100 letters and 200 bytes.
                                                      for (int i = 0; i < 100; ++i) s += "Ж";
                                                      return s;
                                                  }(),
                                                  [] {
                                                      std::string s;
                                                      // 90 letters, 180 bytes: the cut counts characters,
                                                      // not bytes.
                                                      for (int i = 0; i < 90; ++i) s += "Ж";
                                                      return s;
                                                  }()}));

struct ExtensionCase {
    std::string chosen;
    std::string saved;
};
std::ostream& operator<<(std::ostream& out, const ExtensionCase& c) { return out << c.chosen; }

class PdfExtension : public testing::TestWithParam<ExtensionCase> {};
TEST_P(PdfExtension, IsAddedUnlessPresentInAnyCase) {
    // Compared through .string() of the std::filesystem::path returned.
    EXPECT_EQ(with_pdf_extension(GetParam().chosen).string(), GetParam().saved);
}
// Only a final ".pdf", in any case, is kept as is. Everything else gets ".pdf" appended, including
// a name ending in a bare dot, ".pdf" earlier in the name, and a file named just ".pdf".
INSTANTIATE_TEST_SUITE_P(
    Table, PdfExtension,
    testing::Values(ExtensionCase{"/d/report", "/d/report.pdf"}, ExtensionCase{"/d/report.txt", "/d/report.txt.pdf"},
                    ExtensionCase{"/d/report.PDF", "/d/report.PDF"}, ExtensionCase{"/d/report.Pdf", "/d/report.Pdf"},
                    ExtensionCase{"/d/report.pdf", "/d/report.pdf"}, ExtensionCase{"/d/report.", "/d/report..pdf"},
                    ExtensionCase{"/d/archive.pdf.zip", "/d/archive.pdf.zip.pdf"},
                    ExtensionCase{"/d/.pdf", "/d/.pdf.pdf"}));

struct AddressCase {
    std::string address;
    // The local path expected, or nullopt when an error is expected.
    std::optional<std::string> path;
};
std::ostream& operator<<(std::ostream& out, const AddressCase& c) { return out << c.address; }

class FileAddress : public testing::TestWithParam<AddressCase> {};
TEST_P(FileAddress, BecomesALocalPathOrAnError) {
    const auto path = path_from_file_address(GetParam().address);
    if (GetParam().path) {
        ASSERT_TRUE(path) << path.error();
        EXPECT_EQ(path.value().string(), *GetParam().path);
    } else {
        ASSERT_FALSE(path);
        // A refusal must also carry a non-empty message.
        EXPECT_FALSE(path.error().empty());
    }
}
// Scheme and host are matched without case, and an empty host or "localhost" means this machine.
// Any other host, any other scheme, an address with no path, and a "%00" escape are refused. Other
// escapes are decoded, multibyte UTF-8 included.
INSTANTIATE_TEST_SUITE_P(Table, FileAddress,
                         testing::Values(AddressCase{"file:///home/u/a%20b.pdf", "/home/u/a b.pdf"},
                                         AddressCase{"file://localhost/tmp/x.pdf", "/tmp/x.pdf"},
                                         AddressCase{"FILE://LOCALHOST/tmp/x", "/tmp/x"},
                                         AddressCase{"file:///tmp/%D0%96.pdf", "/tmp/Ж.pdf"},
                                         AddressCase{"file://server/share/x.pdf", std::nullopt},
                                         AddressCase{"smb://server/x.pdf", std::nullopt},
                                         AddressCase{"file:", std::nullopt}, AddressCase{"file://", std::nullopt},
                                         AddressCase{"file:///tmp/%00x", std::nullopt}));

struct BodyCase {
    std::string name;
    std::string content_type;
    std::string body;
    std::string expected;
};
std::ostream& operator<<(std::ostream& out, const BodyCase& c) { return out << c.name; }

class PdfBody : public testing::TestWithParam<BodyCase> {};
TEST_P(PdfBody, IsCheckedBeforeAnythingIsShown) {
    // The braces fill name, content type, headers (empty here) and body, in that order.
    CommandInput input{"save_pdf", GetParam().content_type, {}, GetParam().body};
    const auto checked = check_pdf_body(input);
    EXPECT_EQ(checked ? "ok" : checked.error(), GetParam().expected);
}
// The body must start with exactly "%PDF" (case matters) and be at most largest_pdf bytes;
// largest_pdf - 3 filler bytes after the four is one too many. A JSON content type, matched
// without case and with parameters, is refused as expected_bytes even when the body is a PDF. A
// missing content type is accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, PdfBody,
    testing::Values(BodyCase{"smallest", "application/octet-stream", "%PDF", "ok"},
                    BodyCase{"three_bytes", "application/octet-stream", "%PD", "not_a_pdf"},
                    BodyCase{"empty", "application/octet-stream", "", "not_a_pdf"},
                    BodyCase{"largest", "application/pdf", "%PDF" + std::string(largest_pdf - 4, 'x'), "ok"},
                    BodyCase{"one_byte_more", "application/pdf", "%PDF" + std::string(largest_pdf - 3, 'x'),
                             "not_a_pdf"},
                    BodyCase{"lower_case_start", "application/pdf", "%pdf-1.7", "not_a_pdf"},
                    BodyCase{"json_record", "application/json", R"({"bytes":"%PDF"})", "expected_bytes"},
                    BodyCase{"json_even_if_pdf", "Application/JSON; charset=utf-8", "%PDF-1.7", "expected_bytes"},
                    BodyCase{"no_content_type", "", "%PDF-1.7", "ok"}));

}  // namespace
}  // namespace kestrelon
