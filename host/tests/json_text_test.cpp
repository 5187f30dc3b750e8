/*
 * Tests the JSON text helpers. is_json_text accepts one whole value amid whitespace, and
 * compact_json_text drops whitespace between tokens and gives nullopt exactly when the text is
 * refused. Both are driven to a million nesting levels without a depth limit. Further tests cover
 * quote's escaping, to_valid_utf8's replacement of malformed bytes, and Arguments, which reads
 * typed members of an object body.
 */
#include "json_text.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrelon::json {
namespace {

struct JsonCase {
    std::string text;
    bool accepted;
};

class JsonTexts : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonTexts, AcceptsExactlyOneJsonValue) {
    EXPECT_EQ(is_json_text(GetParam().text), GetParam().accepted) << GetParam().text;
}

// The rows reject a leading byte-order mark, a leading zero, single quotes, trailing commas and
// trailing content. They accept numbers too large for any machine type, so the check is grammar
// only.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonTexts,
    ::testing::Values(JsonCase{"null", true}, JsonCase{"[]", true}, JsonCase{"42", true}, JsonCase{"-0.5e-3", true},
                      JsonCase{"\"text\"", true}, JsonCase{"true", true},
                      JsonCase{" \n\t{\"a\":[1,{\"b\":null}]} \r\n", true},
                      JsonCase{R"({"format":"ielts.library","version":1,"practice":[],"rooms":[]})", true},
                      JsonCase{"18446744073709551616123", true},  // beyond 64 bits, still a number
                      JsonCase{"[1e400]", true},                  // beyond double range, still a number
                      JsonCase{"\"caf\xc3\xa9 \\u00e9 \\ud83d\\ude00\"", true}, JsonCase{"", false},
                      JsonCase{"   ", false}, JsonCase{"{} x", false}, JsonCase{"{}{}", false}, JsonCase{"[1,]", false},
                      JsonCase{"{\"a\":}", false}, JsonCase{"tru", false}, JsonCase{"nul", false}, JsonCase{"-", false},
                      JsonCase{"01", false}, JsonCase{"[1 2]", false}, JsonCase{"{'a':1}", false},
                      JsonCase{"\"unterminated", false}, JsonCase{"\"bad \\x escape\"", false},
                      JsonCase{std::string("\"\x01\""), false},  // raw control character in a string
                      JsonCase{"\"\xff\"", false},               // not UTF-8
                      JsonCase{"[", false}, JsonCase{"]", false}, JsonCase{"\xEF\xBB\xBF{}", false}));

// Escapes may name any UTF-16 code unit, paired or not (JSON.stringify writes a lone surrogate
// as its escape); the raw bytes must still be UTF-8.
struct SurrogateCase {
    std::string name;
    std::string text;
    bool accepted;
};
std::ostream& operator<<(std::ostream& out, const SurrogateCase& c) { return out << c.name; }

class SurrogateEscapes : public ::testing::TestWithParam<SurrogateCase> {};

TEST_P(SurrogateEscapes, FollowTheGrammarAndRawBytesMustBeUtf8) {
    // Each case sits inside a member string of an object, and both functions must agree on it.
    const std::string document = "{\"note\":\"" + GetParam().text + "\"}";
    EXPECT_EQ(is_json_text(document), GetParam().accepted) << document;
    EXPECT_EQ(compact_json_text(document).has_value(), GetParam().accepted) << document;
}

// A lone, reversed or doubled surrogate escape is accepted, while a short or non-hex escape is
// refused. Raw bytes that are not well-formed UTF-8 are refused: an encoded surrogate, an overlong
// form, a truncated sequence or a value beyond U+10FFFF.
INSTANTIATE_TEST_SUITE_P(Table, SurrogateEscapes,
                         ::testing::Values(SurrogateCase{"lone_high", "a\\ud800b", true},
                                           SurrogateCase{"lone_low", "\\udc00", true},
                                           SurrogateCase{"high_at_the_end", "x\\uDBFF", true},
                                           SurrogateCase{"reversed_pair", "\\ude00\\ud83d", true},
                                           SurrogateCase{"valid_pair", "\\ud83d\\ude00", true},
                                           SurrogateCase{"two_highs", "\\ud800\\ud800", true},
                                           SurrogateCase{"short_escape", "\\ud80", false},
                                           SurrogateCase{"escape_not_hex", "\\ud80g", false},
                                           SurrogateCase{"raw_surrogate_bytes", "\xed\xa0\x80", false},
                                           SurrogateCase{"raw_byte_ff", "\xff", false},
                                           SurrogateCase{"raw_overlong_slash", "\xc0\xaf", false},
                                           SurrogateCase{"raw_truncated_sequence", "\xe2\x82", false},
                                           SurrogateCase{"raw_beyond_unicode", "\xf4\x90\x80\x80", false}));

// Nesting far beyond any parser's depth limit, checked without recursion: a value or a refusal.
struct NestingCase {
    std::string name;
    bool objects;
    // Counted from the innermost container; the tail can add closers to test mismatches.
    std::size_t unclosed;  // containers left open at the end
    std::string tail;      // appended after the text
    bool accepted;
};
std::ostream& operator<<(std::ostream& out, const NestingCase& c) { return out << c.name; }

class DeepNesting : public ::testing::TestWithParam<NestingCase> {};

TEST_P(DeepNesting, AMillionLevelsEndInAnAnswer) {
    const NestingCase& c = GetParam();
    // A million levels exceeds any ordinary stack-recursion depth, so an answer at all shows the
    // parsers keep their own stack.
    const std::string text = testing_support::nested_json(1'000'000, c.objects, c.unclosed) + c.tail;
    EXPECT_EQ(is_json_text(text), c.accepted);
    const auto compact = compact_json_text(text);
    ASSERT_EQ(compact.has_value(), c.accepted);
    if (compact) {
        // A fully closed nesting of the same kind is expected, so the compact result of the
        // trailing-space row has lost " \n".
        EXPECT_EQ(*compact, testing_support::nested_json(1'000'000, c.objects));
    }
}

// A closer too many, an array closed by a brace and an object closed by a bracket must each be
// refused, as must any container left open.
INSTANTIATE_TEST_SUITE_P(Table, DeepNesting,
                         ::testing::Values(NestingCase{"arrays", false, 0, "", true},
                                           NestingCase{"objects", true, 0, "", true},
                                           NestingCase{"arrays_then_space", false, 0, " \n", true},
                                           NestingCase{"arrays_one_open", false, 1, "", false},
                                           NestingCase{"objects_one_open", true, 1, "", false},
                                           NestingCase{"arrays_all_open", false, 1'000'000, "", false},
                                           NestingCase{"objects_all_open", true, 1'000'000, "", false},
                                           NestingCase{"arrays_one_too_many_closed", false, 0, "]", false},
                                           NestingCase{"objects_closed_by_bracket", true, 1, "]", false},
                                           NestingCase{"arrays_closed_by_brace", false, 1, "}", false}));

TEST(CompactJson, DeepMixedContainersLoseOnlyTheirSpaces) {
    std::string text;
    std::string compact;
    // Even levels open an object with key "k", odd levels an array, with spaces and tabs around
    // every token.
    for (int i = 0; i < 100'000; ++i) {
        text += i % 2 ? "[ " : "{ \"k\" :\t";
        compact += i % 2 ? "[" : "{\"k\":";
    }
    text += "\"x y\"";
    compact += "\"x y\"";
    // The closers run from the innermost level outwards, so each one matches its opener's kind.
    for (int i = 100'000; i-- > 0;) {
        text += i % 2 ? " ]" : "\n}";
        compact += i % 2 ? "]" : "}";
    }
    EXPECT_EQ(compact_json_text(text), compact);
}

TEST(CompactJson, DropsOnlyTheSpaceBetweenTokens) {
    EXPECT_EQ(compact_json_text(" { \"a b\" : [ 1 , -2.5e+3 , \" \\\" \" ] ,\"c\":null } "),
              R"({"a b":[1,-2.5e+3," \" "],"c":null})");
    EXPECT_EQ(compact_json_text("\t7\n"), "7");
    // Whitespace between two values is not something compaction may join: the text is refused.
    EXPECT_EQ(compact_json_text("[1 2]"), std::nullopt);
}

TEST(Quote, EscapesWhatJsonRequires) {
    EXPECT_EQ(quote("plain"), "\"plain\"");
    EXPECT_EQ(quote("a\"b\\c\nd\te\x01"), R"("a\"b\\c\nd\te\u0001")");
    // The slash is left alone, and non-ASCII text passes through unescaped.
    EXPECT_EQ(quote("</script>"), "\"</script>\"");
    EXPECT_EQ(quote("Oʻzbek"), "\"Oʻzbek\"");
    // The length 4 keeps the embedded NUL; the quoted result must still be valid JSON.
    EXPECT_TRUE(is_json_text(quote(std::string("\x00\x1f x", 4))));
}

TEST(Utf8, MalformedSequencesBecomeReplacementCharacters) {
    EXPECT_EQ(to_valid_utf8("ok"), "ok");
    EXPECT_EQ(to_valid_utf8("a\xff"
                            "b"),
              "a\xEF\xBF\xBD"
              "b");
    // A truncated sequence becomes one replacement character.
    EXPECT_EQ(to_valid_utf8("\xE2\x82"), "\xEF\xBF\xBD");  // truncated sequence: one replacement
    // An encoded surrogate becomes three replacement characters, one per byte.
    EXPECT_EQ(to_valid_utf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
    EXPECT_TRUE(is_valid_utf8(to_valid_utf8("\xC0\xAF\xF5\x80")));
}

TEST(Arguments, ReadsTextsAndRefusesOtherTypesClearly) {
    auto args = Arguments::parse(R"({"contents":"{}","url":42,"on":true,"none":null})");
    ASSERT_TRUE(args);
    // Each getter returns an error or an optional value, and absent and null both come back as no
    // value.
    EXPECT_EQ(*args.value().text("contents").value(), "{}");
    EXPECT_FALSE(args.value().text("missing").value().has_value());
    EXPECT_FALSE(args.value().text("none").value().has_value()) << "null and absent are the same";
    auto wrong = args.value().text("url");
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error(), "invalid args `url`: expected a string");
    EXPECT_EQ(*args.value().boolean("on").value(), true);
    // A member of another type is an error, as with text.
    EXPECT_FALSE(args.value().boolean("contents"));
    // raw returns the member's value as its JSON text.
    EXPECT_EQ(*args.value().raw("url").value(), "42");
}

TEST(Arguments, AnEmptyBodyIsAnEmptyRecordAndOtherValuesAreRefused) {
    // An empty body parses as a record with no members. A non-object, non-JSON text or trailing
    // content is refused.
    EXPECT_TRUE(Arguments::parse(""));
    EXPECT_FALSE(Arguments::parse("[]"));
    EXPECT_FALSE(Arguments::parse("not json"));
    EXPECT_FALSE(Arguments::parse("{\"a\":1} trailing"));
}

}  // namespace
}  // namespace kestrelon::json
