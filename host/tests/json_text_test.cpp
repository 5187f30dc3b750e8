#include "json_text.h"

#include <gtest/gtest.h>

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

TEST(Quote, EscapesWhatJsonRequires) {
    EXPECT_EQ(quote("plain"), "\"plain\"");
    EXPECT_EQ(quote("a\"b\\c\nd\te\x01"), R"("a\"b\\c\nd\te\u0001")");
    EXPECT_EQ(quote("</script>"), "\"</script>\"");
    EXPECT_EQ(quote("Oʻzbek"), "\"Oʻzbek\"");
    EXPECT_TRUE(is_json_text(quote(std::string("\x00\x1f x", 4))));
}

TEST(Utf8, MalformedSequencesBecomeReplacementCharacters) {
    EXPECT_EQ(to_valid_utf8("ok"), "ok");
    EXPECT_EQ(to_valid_utf8("a\xff"
                            "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(to_valid_utf8("\xE2\x82"), "\xEF\xBF\xBD");  // truncated sequence: one replacement
    EXPECT_EQ(to_valid_utf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
    EXPECT_TRUE(is_valid_utf8(to_valid_utf8("\xC0\xAF\xF5\x80")));
}

TEST(Arguments, ReadsTextsAndRefusesOtherTypesClearly) {
    auto args = Arguments::parse(R"({"contents":"{}","url":42,"on":true,"none":null})");
    ASSERT_TRUE(args);
    EXPECT_EQ(*args.value().text("contents").value(), "{}");
    EXPECT_FALSE(args.value().text("missing").value().has_value());
    EXPECT_FALSE(args.value().text("none").value().has_value()) << "null and absent are the same";
    auto wrong = args.value().text("url");
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error(), "invalid args `url`: expected a string");
    EXPECT_EQ(*args.value().boolean("on").value(), true);
    EXPECT_FALSE(args.value().boolean("contents"));
    EXPECT_EQ(*args.value().raw("url").value(), "42");
}

TEST(Arguments, AnEmptyBodyIsAnEmptyRecordAndOtherValuesAreRefused) {
    EXPECT_TRUE(Arguments::parse(""));
    EXPECT_FALSE(Arguments::parse("[]"));
    EXPECT_FALSE(Arguments::parse("not json"));
    EXPECT_FALSE(Arguments::parse("{\"a\":1} trailing"));
}

}  // namespace
}  // namespace kestrelon::json
