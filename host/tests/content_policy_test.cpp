/*
 * Checks the Content-Security-Policy text: its fixed base, how script hashes are appended to
 * script-src, and how inline script bodies are taken out of HTML. It also checks that the embedded
 * start page's policy equals the one built from the hashes of that page's own inline scripts.
 */
#include "content_policy.h"

#include <gtest/gtest.h>

#include "assets.h"

namespace kestrelon {
namespace {

TEST(ContentPolicy, BaseTextIsExact) {
    EXPECT_EQ(content_security_policy(),
              "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
              "media-src 'self' blob:; font-src 'self' data:; connect-src 'self' app://localhost/ipc/; "
              "object-src 'none'; base-uri 'none'; form-action 'none'");
}

// Hashes are appended after 'self' in the order given, each after a single space and all before ";
// style-src".
TEST(ContentPolicy, HashesExtendScriptSrcInOrder) {
    const std::vector<std::string> hashes = {script_hash_source("alert(1)"), script_hash_source("")};
    EXPECT_EQ(hashes[0], "'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI='");
    EXPECT_EQ(hashes[1], "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
    EXPECT_NE(content_security_policy(hashes).find("script-src 'self' " + hashes[0] + " " + hashes[1] + "; style-src"),
              std::string::npos);
}

struct ScriptsCase {
    const char* name;
    std::string html;
    std::vector<std::string> scripts;
};

class InlineScripts : public ::testing::TestWithParam<ScriptsCase> {};

// Each body is taken exactly, whitespace included. A tag with a src attribute is skipped, but
// data-src does not count as src. Tag names match in any case, <scripts> and <noscript> are not
// script elements, and an unclosed script gives nothing.
TEST_P(InlineScripts, TakesTheExactTextBetweenTheTags) {
    EXPECT_EQ(inline_scripts(GetParam().html), GetParam().scripts);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InlineScripts,
    ::testing::Values(
        ScriptsCase{
            "two_inline", "<head><script>\n  a();\n</script></head><body><script>b()</script>", {"\n  a();\n", "b()"}},
        ScriptsCase{"src_skipped",
                    "<script type=\"module\" crossorigin src=\"/assets/x.js\"></script><script>c</script>",
                    {"c"}},
        ScriptsCase{"module_inline_kept", "<script type=\"module\">import './x.js'</script>", {"import './x.js'"}},
        ScriptsCase{"upper_case_tags", "<SCRIPT>d</SCRIPT>", {"d"}},
        ScriptsCase{"data_src_is_not_src", "<script data-src=\"x\">e</script>", {"e"}},
        ScriptsCase{"not_a_script_element", "<scripts>no</scripts><noscript>n</noscript>", {}},
        ScriptsCase{"unclosed", "<script>never closed", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Decompresses /index.html from the embedded table, hashes each inline script in page order, and
// requires the table's start_page_policy to equal the policy built from those hashes. At least two
// inline scripts are expected.
TEST(ContentPolicy, TheBuiltStartPageIsServedWithItsOwnScriptHashes) {
    const AssetTable& table = embedded_assets();
    const auto page = table.find("/index.html");
    ASSERT_TRUE(page);
    auto html = decompress(*page);
    ASSERT_TRUE(html);
    std::vector<std::string> hashes;
    for (const auto& script : inline_scripts(html.value())) hashes.push_back(script_hash_source(script));
    EXPECT_GE(hashes.size(), 2u) << "the pre-paint and splash scripts";
    EXPECT_EQ(table.start_page_policy(), content_security_policy(hashes));
}

}  // namespace
}  // namespace kestrelon
