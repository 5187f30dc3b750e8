/*
 * Table tests for the ASCII text helpers: lower-casing a byte or a text, comparing texts while
 * ignoring ASCII case, and trimming from either end or both. Each table row becomes its own
 * parameterised test. Rows with bytes above 127, embedded NULs, no-break spaces and neighbouring
 * punctuation check that only ASCII letters, or the chosen characters, are touched.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrelon {
namespace {

struct LowerCase {
    std::string in;
    std::string out;
};
// Failing rows are named by their input in the test output.
std::ostream& operator<<(std::ostream& out, const LowerCase& c) { return out << c.in; }

class ToLowerAscii : public ::testing::TestWithParam<LowerCase> {};
// Each row is checked twice: in folds to out, and in compares equal to out when case is ignored.
TEST_P(ToLowerAscii, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(text::to_lower_ascii(GetParam().in), GetParam().out);
    EXPECT_TRUE(text::equals_ignoring_ascii_case(GetParam().in, GetParam().out));
}
INSTANTIATE_TEST_SUITE_P(Table, ToLowerAscii,
                         ::testing::Values(LowerCase{"", ""}, LowerCase{"Content-Type", "content-type"},
                                           LowerCase{"HTTPS://EXAMPLE.COM/Path", "https://example.com/path"},
                                           LowerCase{"@[`{", "@[`{"},  // the neighbours of 'A'-'Z' and 'a'-'z' stay
                                           LowerCase{"AZaz09", "azaz09"},
                                           // UTF-8 and Latin-1 capitals are bytes above 127: never changed
                                           LowerCase{"\xC3\x89T\xC3\x89", "\xC3\x89t\xC3\x89"},
                                           LowerCase{"\xC0\xDE", "\xC0\xDE"},
                                           LowerCase{std::string("A\0B", 3), std::string("a\0b", 3)},
                                           LowerCase{"</SCRIPT>", "</script>"}, LowerCase{"../ETC", "../etc"}));

// This runs over all 256 byte values, not just the table.
TEST(ToLowerAscii, EveryByteMapsAsTheAsciiTableSays) {
    for (int b = 0; b < 256; ++b) {
        // Where char is signed, bytes 128 to 255 become negative values here; they must still come
        // back unchanged.
        const char c = static_cast<char>(b);
        // Capitals sit 32 below their small letters: 'M' is 77, so it becomes 109, 'm'.
        const char expected = (b >= 'A' && b <= 'Z') ? static_cast<char>(b + 32) : c;
        EXPECT_EQ(text::to_lower_ascii(c), expected) << b;
    }
}

struct EqualsCase {
    std::string a;
    std::string b;
    bool equal;
};
class EqualsIgnoringAsciiCase : public ::testing::TestWithParam<EqualsCase> {};
TEST_P(EqualsIgnoringAsciiCase, ComparesWholeTexts) {
    EXPECT_EQ(text::equals_ignoring_ascii_case(GetParam().a, GetParam().b), GetParam().equal);
    // Swapping the arguments must give the same answer.
    EXPECT_EQ(text::equals_ignoring_ascii_case(GetParam().b, GetParam().a), GetParam().equal);
}
// "@"/"`" (64/96) and "["/"{" (91/123) differ by 32, just as letter pairs do, so a fold that
// ignored the 0x20 bit everywhere would wrongly match them. "localhost." shows that the lengths
// must match too.
INSTANTIATE_TEST_SUITE_P(Table, EqualsIgnoringAsciiCase,
                         ::testing::Values(EqualsCase{"file://", "FILE://", true}, EqualsCase{"", "", true},
                                           EqualsCase{"localhost", "LocalHost", true},
                                           EqualsCase{"localhost", "localhost.", false},
                                           EqualsCase{"http", "https", false}, EqualsCase{"@", "`", false},
                                           EqualsCase{"[", "{", false}, EqualsCase{"\xC3\xA9", "\xC3\x89", false}));

struct TrimCase {
    std::string in;
    std::string characters;  // empty: the default, ASCII white space
    std::string both;
    std::string start;
    std::string end;
};
// The quotes make leading and trailing spaces visible when a row fails.
std::ostream& operator<<(std::ostream& out, const TrimCase& c) { return out << '"' << c.in << '"'; }

class Trim : public ::testing::TestWithParam<TrimCase> {};
TEST_P(Trim, RemovesOnlyTheGivenCharactersAtTheEnds) {
    const auto& c = GetParam();
    // An empty set means the overloads are called without a set, testing the default.
    if (c.characters.empty()) {
        EXPECT_EQ(text::trim(c.in), c.both);
        EXPECT_EQ(text::trim_start(c.in), c.start);
        EXPECT_EQ(text::trim_end(c.in), c.end);
    } else {
        EXPECT_EQ(text::trim(c.in, c.characters), c.both);
        EXPECT_EQ(text::trim_start(c.in, c.characters), c.start);
        EXPECT_EQ(text::trim_end(c.in, c.characters), c.end);
    }
}
// The NUL row shows that NUL is not white space. The "xxxx" row shows that trimming can empty a
// text from either side.
INSTANTIATE_TEST_SUITE_P(
    Table, Trim,
    ::testing::Values(TrimCase{"", "", "", "", ""}, TrimCase{" \t\n\v\f\r", "", "", "", ""},
                      TrimCase{"abc", "", "abc", "abc", "abc"},
                      TrimCase{"  desk-07\n", "", "desk-07", "desk-07\n", "  desk-07"},
                      TrimCase{" a b ", "", "a b", "a b ", " a b"},  // inner white space stays
                      TrimCase{"\xC2\xA0name\xC2\xA0", "", "\xC2\xA0name\xC2\xA0", "\xC2\xA0name\xC2\xA0",
                               "\xC2\xA0name\xC2\xA0"},  // no-break space is not ASCII white space
                      TrimCase{std::string("\0x\0", 3), "", std::string("\0x\0", 3), std::string("\0x\0", 3),
                               std::string("\0x\0", 3)},
                      // a chosen set: HTTP's white space leaves the vertical tab and form feed
                      TrimCase{"\v text/html \f", " \t\r\n", "\v text/html \f", "\v text/html \f", "\v text/html \f"},
                      TrimCase{"\t value \r\n", " \t\r\n", "value", "value \r\n", "\t value"},
                      TrimCase{"xxaxx", "x", "a", "axx", "xxa"}, TrimCase{"xxxx", "x", "", "", ""}));

}  // namespace
}  // namespace kestrelon
