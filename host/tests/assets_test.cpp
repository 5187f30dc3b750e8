/*
 * Checks four things. Content types are chosen by file extension. An AssetTable and a Router
 * behave as expected on a two-file table compressed here with Brotli. IPC command requests are
 * accepted only from the application's own origin. Every entry of the embedded asset table
 * decompresses to its recorded size.
 */
#include "assets.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include "router.h"

namespace kestrelon {
namespace {

struct TypeCase {
    const char* path;
    const char* type;
};

class ContentTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ContentTypes, FollowTheExtension) { EXPECT_EQ(content_type_for(GetParam().path), GetParam().type); }

// "/dir.v2/file" shows that a dot in a directory name is not taken as the file's extension.
INSTANTIATE_TEST_SUITE_P(Table, ContentTypes,
                         ::testing::Values(TypeCase{"/index.html", "text/html; charset=utf-8"},
                                           TypeCase{"/assets/index-DZAUPLex.js", "text/javascript; charset=utf-8"},
                                           TypeCase{"/assets/index-x.css", "text/css; charset=utf-8"},
                                           TypeCase{"/practice/academic-1/task1-chart.svg", "image/svg+xml"},
                                           TypeCase{"/assets/figtree-latin-400-normal-x.woff", "font/woff"},
                                           TypeCase{"/assets/onest-cyrillic-wght-normal-x.woff2", "font/woff2"},
                                           TypeCase{"/practice/soundcheck.ogg", "audio/ogg"},
                                           TypeCase{"/no-extension", "application/octet-stream"},
                                           TypeCase{"/dir.v2/file", "application/octet-stream"}));

// A table of two files built here, so that lookup and the router can be checked on known bytes.
class SmallTable : public ::testing::Test {
protected:
    // The table is built only after both files are appended, because appending to `blob` may
    // reallocate it and move the bytes the pointer points at. "POLICY" is the policy text the
    // start page is expected to carry.
    SmallTable() {
        add("/a.css", "body{}");
        add("/index.html", "<html>start</html>");
        table = std::make_unique<AssetTable>(entries, reinterpret_cast<const std::uint8_t*>(blob.data()), "POLICY");
    }
    // `size` starts as the encoder's worst-case bound plus slack, and BrotliEncoderCompress sets
    // it to the real compressed length. The entry then records the file's offset in `blob` (its
    // length before the append), the compressed length and the raw length.
    void add(const char* path, const std::string& raw) {
        std::size_t size = BrotliEncoderMaxCompressedSize(raw.size()) + 16;
        std::string out(size, '\0');
        BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, raw.size(),
                              reinterpret_cast<const std::uint8_t*>(raw.data()), &size,
                              reinterpret_cast<std::uint8_t*>(out.data()));
        entries.push_back({path, blob.size(), size, raw.size()});
        blob.append(out.data(), size);
    }
    // Each call builds a fresh registry holding one "echo" command that returns the JSON-quoted
    // argument `t`, a router over the table, and a request whose body is always {"t":"hi"}. The
    // answer is read right after handle() returns, so the test expects the callback to have run by
    // then. A status of 0 means no answer came.
    HttpResponse get(const std::string& path, const std::string& method = "GET", bool own_page = true,
                     platform::Headers headers = {{"origin", "app://localhost"}}) {
        HttpResponse answer{0, {}, {}, {}};
        CommandRegistry registry;
        registry.add_json("echo", [](const json::Arguments& args) -> Result<std::string> {
            auto t = args.text("t");
            if (!t) return fail(t.error());
            return json::quote(t.value().value_or(""));
        });
        Router router(*table, registry);
        HttpRequest request{method, path, std::move(headers), "{\"t\":\"hi\"}", own_page};
        router.handle(std::move(request), [&](HttpResponse r) { answer = std::move(r); });
        return answer;
    }
    // Exact, case-sensitive name match, first hit wins. A header that is absent and one that is
    // empty both give "".
    static std::string header(const HttpResponse& r, const std::string& name) {
        for (const auto& [k, v] : r.headers)
            if (k == name) return v;
        return {};
    }

    // `table` is given a pointer into `blob`, so `blob` is not appended to once the table exists.
    std::vector<AssetEntry> entries;
    std::string blob;
    std::unique_ptr<AssetTable> table;
};

// "/" finds index.html. The misses cover case, a trailing slash, a missing leading slash, "..", a
// near-miss extension, the empty path and a query string.
TEST_F(SmallTable, LooksUpExactPathsOnly) {
    EXPECT_TRUE(table->find("/a.css"));
    EXPECT_EQ(table->find("/")->path, "/index.html");
    for (const char* miss : {"/A.css", "/a.css/", "a.css", "/../a.css", "/a.cs", "", "/index.html?x"})
        EXPECT_FALSE(table->find(miss)) << miss;
}

// Only the start page carries the Content-Security-Policy, and the CSS file gets none.
TEST_F(SmallTable, RouterServesDecompressedFilesAndThePolicyOnTheStartPage) {
    const auto page = get("/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<html>start</html>");
    EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
    EXPECT_EQ(header(page, "Content-Security-Policy"), "POLICY");
    const auto css = get("/a.css");
    EXPECT_EQ(css.body, "body{}");
    EXPECT_EQ(header(css, "Content-Security-Policy"), "");
    EXPECT_EQ(get("/missing.js").status, 404);
}

// An unknown command gets 404 with "unknown_command". A GET to a command and a POST to a file both
// get 405. A request that is not from the own page gets 403.
TEST_F(SmallTable, RouterDispatchesCommandsAndRefusesEverythingElse) {
    const auto ok = get("/ipc/echo", "POST");
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "\"hi\"");
    const auto unknown = get("/ipc/format_disk", "POST");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.body, "\"unknown_command\"");
    EXPECT_EQ(get("/ipc/echo", "GET").status, 405);
    EXPECT_EQ(get("/index.html", "POST").status, 405);
    EXPECT_EQ(get("/ipc/echo", "POST", false).status, 403) << "not the application's own page";
}

// The Origin of a command request. WebKit sends none with the page's own same-origin requests
// (checked in WebKitGTK 2.50: fetch POSTs of JSON, text and bytes from the page and from a frame of
// the page's origin); a sandboxed frame inside the page sends "null".
struct OriginCase {
    std::string name;
    platform::Headers headers;
    int status;
};
std::ostream& operator<<(std::ostream& out, const OriginCase& c) { return out << c.name; }

// Combines the two-file fixture with a parameter, so each origin row runs its own request through
// a fresh router.
class CommandOrigin : public SmallTable, public ::testing::WithParamInterface<OriginCase> {};

// Every refusal answers with the same "forbidden" body.
TEST_P(CommandOrigin, OnlyTheApplicationsOwnIsAccepted) {
    const auto answer = get("/ipc/echo", "POST", true, GetParam().headers);
    EXPECT_EQ(answer.status, GetParam().status);
    EXPECT_EQ(answer.body, GetParam().status == 200 ? "\"hi\"" : "\"forbidden\"");
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandOrigin,
    ::testing::Values(OriginCase{"absent_as_webkit_sends_same_origin", {{"content-type", "application/json"}}, 200},
                      OriginCase{"own_origin", {{"origin", "app://localhost"}}, 200},
                      OriginCase{"sandboxed_frame", {{"origin", "null"}}, 403},
                      OriginCase{"another_site", {{"origin", "https://centre.example"}}, 403},
                      OriginCase{"own_origin_with_slash", {{"origin", "app://localhost/"}}, 403},
                      OriginCase{"own_origin_in_capitals", {{"origin", "APP://LOCALHOST"}}, 403},
                      OriginCase{"own_origin_with_port", {{"origin", "app://localhost:443"}}, 403},
                      OriginCase{"look_alike_host", {{"origin", "app://localhost.example"}}, 403},
                      OriginCase{"empty", {{"origin", ""}}, 403},
                      OriginCase{"own_then_null", {{"origin", "app://localhost"}, {"origin", "null"}}, 403}));

// Paths must be strictly ascending. Because `previous` starts empty, the first path must also be
// non-empty. Each entry must be findable and decompress to its recorded size, and the table must
// hold more than three entries, including /favicon.svg.
TEST(EmbeddedAssets, EveryEntryDecompressesToItsSizeInPathOrder) {
    const AssetTable& table = embedded_assets();
    ASSERT_GT(table.size(), 3u);
    std::string previous;
    for (const auto& entry : table.entries()) {
        EXPECT_LT(previous, entry.path);
        previous = entry.path;
        const auto asset = table.find(entry.path);
        ASSERT_TRUE(asset) << entry.path;
        auto bytes = decompress(*asset);
        ASSERT_TRUE(bytes) << entry.path;
        EXPECT_EQ(bytes.value().size(), entry.size) << entry.path;
    }
    EXPECT_TRUE(table.find("/favicon.svg"));
}

}  // namespace
}  // namespace kestrelon
