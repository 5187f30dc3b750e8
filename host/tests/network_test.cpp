// centre_call, media_fetch and the self-test's centre checks against real servers on loopback
// (tests/servers/test_server.py, plain and TLS), through the command registry as the page calls
// them. Time limits are shortened by the tests; the rules are the real ones.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <sstream>
#include <string>

#include "centre_checks.h"
#include "commands/command_table.h"
#include "http_client.h"
#include "json_text.h"
#include "network_support.h"
#include "relay.h"
#include "self_test.h"
#include "test_support.h"

namespace kestrelon {
namespace {

using testing_support::call_command;
using testing_support::LoopbackServer;
using testing_support::ScratchDir;

// The media limit is longer than the request limit, so MediaMayTakeLongerThanACentreCall fits a
// four-second download between the two.
constexpr std::chrono::milliseconds short_request_limit{2500};
constexpr std::chrono::milliseconds short_media_limit{8000};

// Starts from the program's defaults and shortens only the two timeouts, so silent routes fail
// within seconds.
net::ClientSettings short_limits() {
    net::ClientSettings settings = net::default_client_settings();
    settings.connect_timeout = std::chrono::milliseconds(2000);
    settings.request_timeout = short_request_limit;
    return settings;
}

// A parsed JSON answer, kept alive with its parser.
struct Json {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
};
std::unique_ptr<Json> parse_json(const std::string& text) {
    auto json = std::make_unique<Json>();
    // On failure, the first 200 characters are reported and null is returned, which callers stop
    // on with ASSERT_TRUE.
    if (json->parser.parse(text).get(json->root) != simdjson::SUCCESS) {
        ADD_FAILURE() << "not JSON: " << text.substr(0, 200);
        return nullptr;
    }
    return json;
}

// One server, certificate, set of clients and set of registries are built once for the suite and
// shared as statics by every test.
class Network : public testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch = new ScratchDir();
        const auto cert = (scratch->path() / "cert.pem").string();
        const auto key = (scratch->path() / "key.pem").string();
        const std::string make_cert =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost -keyout '" + key + "' -out '" +
            cert + "' -addext subjectAltName=DNS:localhost,IP:127.0.0.1 >/dev/null 2>&1";
        ASSERT_EQ(std::system(make_cert.c_str()), 0) << "openssl could not make a test certificate";
        server = new LoopbackServer({"--cert", cert, "--key", key});
        ASSERT_GT(server->port(), 0) << "the test server did not start";

        auto made = net::HttpClient::create(short_limits());
        ASSERT_TRUE(made) << made.error();
        // Ownership moves to the static raw pointer, which TearDownTestSuite deletes.
        client = made.value().release();
        // The shortened media time, but the program's own media_size_limit.
        registry = network_registry(*client, MediaLimits{short_media_limit, media_size_limit});

        // The same client rules with small media limits, for the boundaries.
        small_registry = network_registry(*client, MediaLimits{std::chrono::milliseconds(1000), 1000});

        // Trusts the test authority instead of the built-in roots: only tests build such a client.
        net::ClientSettings trusting = short_limits();
        trusting.trusted_roots_pem = testing_support::read_text(cert);
        auto trusting_made = net::HttpClient::create(trusting);
        ASSERT_TRUE(trusting_made) << trusting_made.error();
        trusting_client = trusting_made.value().release();
        // Default MediaLimits, so media through this registry keeps the program's own limits.
        trusting_registry = network_registry(*trusting_client, MediaLimits{});
    }
    // Registries go before the clients they were given, and the server goes before the folder
    // holding its certificate and key.
    static void TearDownTestSuite() {
        delete trusting_registry;
        delete trusting_client;
        delete small_registry;
        delete registry;
        delete client;
        delete server;
        delete scratch;
    }

    // The network family of the command table, with this client and these limits.
    static CommandRegistry* network_registry(net::HttpClient& with, MediaLimits limits) {
        // Only the network family is registered. A failed registration is reported but still
        // returns the registry, so the test fails instead of crashing.
        auto* made = new CommandRegistry();
        CommandServices services;
        services.client = &with;
        services.media_limits = limits;
        EXPECT_TRUE(register_family(*made, CommandFamily::network, services));
        return made;
    }

    // rest is raw JSON text that must begin with a comma, for example ,"token":"t", and is placed
    // just before the closing brace.
    static std::string args(const std::string& method, const std::string& url, const std::string& rest = "") {
        return "{\"method\":" + json::quote(method) + ",\"url\":" + json::quote(url) + rest + "}";
    }
    // With no registry given, calls go through the suite's default one.
    static HttpResponse centre(const std::string& arguments, const CommandRegistry* through = nullptr) {
        return call_command(through ? *through : *registry, "centre_call", arguments);
    }
    static HttpResponse media(const std::string& url, const CommandRegistry* through = nullptr) {
        return call_command(through ? *through : *registry, "media_fetch", "{\"url\":" + json::quote(url) + "}");
    }
    // The request the echo route saw, from a successful centre_call answer.
    static std::unique_ptr<Json> echoed(const HttpResponse& response) {
        // A relayed answer is {"status":…,"body":…} with the echo's report as body, which is why
        // header and field look under "body".
        EXPECT_EQ(response.status, 200) << response.body;
        return parse_json(response.body);
    }
    // Refusals come back as a JSON string, so the expected text is quoted the same way.
    static std::string failure(const std::string& text) { return json::quote(text); }

    static inline ScratchDir* scratch = nullptr;
    static inline LoopbackServer* server = nullptr;
    static inline net::HttpClient* client = nullptr;
    static inline net::HttpClient* trusting_client = nullptr;
    static inline CommandRegistry* registry = nullptr;
    static inline CommandRegistry* small_registry = nullptr;
    static inline CommandRegistry* trusting_registry = nullptr;
};

// The echo lists each header, by lower-case name, as an array of values. Each value is followed by
// '|', so one value x reads "x|", and a header that was not sent reads "<absent>".
std::string header(const Json& json, const char* name) {
    simdjson::dom::array values;
    if (json.root["body"]["headers"][name].get(values) != simdjson::SUCCESS) return "<absent>";
    std::string out;
    for (auto value : values) out += std::string(value.get_string().value()) + "|";
    return out;
}

// Strings come back unquoted, null as "<null>", and anything else as minified JSON, so an echoed
// object compares as compact text.
std::string field(const Json& json, const char* name) {
    simdjson::dom::element value;
    if (json.root["body"][name].get(value) != simdjson::SUCCESS) return "<absent>";
    if (value.is_null()) return "<null>";
    if (value.is_string()) return std::string(value.get_string().value());
    return simdjson::minify(value);
}

// The echo route reports the body's bytes as Latin-1 characters.
std::string as_latin1(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            out.push_back(c);
        } else {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

// --- centre_call: what is sent ------------------------------------------------------------

TEST_F(Network, GetSendsTheFixedHeadersTheTokenAndTheKeyAndNoBody) {
    // The raw arguments text gives the token, the idempotency key and a null body together.
    auto sent = echoed(centre(
        args("GET", server->http("/public/apps/echo"), R"(,"token":"tok-1","idempotency":"key-1","body":null)")));
    ASSERT_TRUE(sent);
    EXPECT_EQ(field(*sent, "method"), "GET");
    EXPECT_EQ(header(*sent, "accept"), "application/json|");
    EXPECT_EQ(header(*sent, "authorization"), "Bearer tok-1|");
    EXPECT_EQ(header(*sent, "idempotency-key"), "key-1|");
    // Sent with every centre call, as MediaSendsNoHeadersButTheClientsOwn also shows for media.
    EXPECT_EQ(header(*sent, "user-agent"), "KestrelonIELTS/2.0.0 (linux)|");
    EXPECT_EQ(header(*sent, "content-type"), "<absent>");
    // No Expect header, so no 100-continue round trip.
    EXPECT_EQ(header(*sent, "expect"), "<absent>");
    EXPECT_EQ(field(*sent, "body"), "<null>");
}

TEST_F(Network, WithoutTokenOrKeyNeitherHeaderIsSent) {
    auto sent = echoed(centre(args("GET", server->http("/public/apps/echo"))));
    ASSERT_TRUE(sent);
    EXPECT_EQ(header(*sent, "authorization"), "<absent>");
    EXPECT_EQ(header(*sent, "idempotency-key"), "<absent>");
}

// With a null body, both methods send no content type; the echo may report the empty body as
// either null or "".
TEST_F(Network, NullBodySendsNothingAndNoContentType) {
    for (const char* method : {"POST", "PUT"}) {
        auto sent = echoed(centre(args(method, server->http("/public/apps/echo"), R"(,"body":null)")));
        ASSERT_TRUE(sent);
        EXPECT_EQ(field(*sent, "method"), method);
        EXPECT_EQ(header(*sent, "content-type"), "<absent>") << method;
        const std::string body = field(*sent, "body");
        EXPECT_TRUE(body == "<null>" || body.empty()) << method << ": " << body;
    }
}

// An empty object is still a body: two bytes, with the JSON content type.
TEST_F(Network, EmptyObjectBodySendsTwoCharacters) {
    auto sent = echoed(centre(args("POST", server->http("/public/apps/echo"), R"(,"body":{})")));
    ASSERT_TRUE(sent);
    EXPECT_EQ(field(*sent, "body"), "{}");
    EXPECT_EQ(header(*sent, "content-type"), "application/json|");
}

TEST_F(Network, BodyIsSentCompact) {
    auto sent = echoed(centre(
        args("PUT", server->http("/public/apps/echo"), ",\"body\" : { \"a\" : [ 1, 2 ],\n \"s\" : \"x y\\u00e9\" }")));
    ASSERT_TRUE(sent);
    EXPECT_EQ(field(*sent, "body"), as_latin1("{\"a\":[1,2],\"s\":\"x y\xc3\xa9\"}"));
    // A large body goes in one request, without a 100-continue round trip.
    const std::string big(200'000, 'z');
    auto large = echoed(centre(args("POST", server->http("/public/apps/echo"), ",\"body\":\"" + big + "\"")));
    ASSERT_TRUE(large);
    EXPECT_EQ(field(*large, "body"), "\"" + big + "\"");
    EXPECT_EQ(header(*large, "expect"), "<absent>");
}

TEST_F(Network, AddressIsRelayedAsParsed) {
    const std::string base = "127.0.0.1:" + std::to_string(server->port());
    // The echo's target shows the user info and fragment dropped, echo/.. removed, and the query
    // kept as written.
    auto sent = echoed(centre(args("GET", "http://user:pw@" + base + "/public/apps/echo/../echo2?x=1&y=%20#frag")));
    ASSERT_TRUE(sent);
    EXPECT_EQ(field(*sent, "target"), "/public/apps/echo2?x=1&y=%20");
    // Percent-encoded dots count as dot segments: x/../y/../echo resolves to /public/apps/echo.
    auto encoded = echoed(centre(args("GET", "http://" + base + "/public/apps/x/%2E%2e/y/.%2e/echo")));
    ASSERT_TRUE(encoded);
    EXPECT_EQ(field(*encoded, "target"), "/public/apps/echo");
    EXPECT_EQ(header(*sent, "authorization"), "Basic dXNlcjpwdw==|");  // the address's own credentials
    // A token replaces the address's credentials with a Bearer header.
    auto with_token = echoed(centre(args("GET", "http://user:pw@" + base + "/public/apps/echo", R"(,"token":"t")")));
    ASSERT_TRUE(with_token);
    EXPECT_EQ(header(*with_token, "authorization"), "Bearer t|");
}

// Any-case names ending in .localhost are reached on the loopback server; the Host header carries
// the name lower-cased with its port.
TEST_F(Network, LocalhostNamesGoToTheLoopbackAddressWithTheirHostHeader) {
    const std::string port = std::to_string(server->port());
    for (const auto& [host, written] :
         {std::pair{"localhost", "localhost"}, std::pair{"room.localhost", "room.localhost"},
          std::pair{"Room.LocalHost", "room.localhost"}}) {
        auto sent = echoed(centre(args("GET", std::string("http://") + host + ":" + port + "/public/apps/echo")));
        ASSERT_TRUE(sent) << host;
        EXPECT_EQ(header(*sent, "host"), written + (":" + port) + "|");
    }
}

// --- centre_call: refusals before anything is sent -----------------------------------------

struct RefusalCase {
    std::string name;
    std::string arguments;
    std::string failure;
};
std::ostream& operator<<(std::ostream& out, const RefusalCase& c) { return out << c.name; }

class CentreRefusal : public Network, public testing::WithParamInterface<RefusalCase> {};
// Each of these is answered with its refusal text and a non-200 status.
TEST_P(CentreRefusal, AnswersItsFailureText) {
    const HttpResponse response = centre(GetParam().arguments);
    EXPECT_NE(response.status, 200);
    EXPECT_EQ(response.body, failure(GetParam().failure));
}
// The table shows the order of checks. The address is checked before the method, and the path rule
// before the security rule. The method must be exactly GET, POST or PUT. Header values with line
// breaks or control bytes are refused, and wrong argument types get the argument reader's own
// text.
INSTANTIATE_TEST_SUITE_P(
    Table, CentreRefusal,
    testing::Values(
        RefusalCase{"lower_case_get", R"({"method":"get","url":"https://c.example/public/apps/x"})", "bad_method"},
        RefusalCase{"delete", R"({"method":"DELETE","url":"https://c.example/public/apps/x"})", "bad_method"},
        RefusalCase{"patch", R"({"method":"PATCH","url":"https://c.example/public/apps/x"})", "bad_method"},
        RefusalCase{"no_method", R"({"url":"https://c.example/public/apps/x"})", "bad_method"},
        RefusalCase{"method_not_text", R"({"method":true,"url":"https://c.example/public/apps/x"})", "bad_method"},
        RefusalCase{"bad_url_before_bad_method", R"({"method":"get","url":"nonsense"})", "bad_url"},
        RefusalCase{"lan_with_path", R"({"method":"GET","url":"http://192.168.1.10/public/apps/rooms/"})",
                    "insecure_url"},
        RefusalCase{"lan_without_path", R"({"method":"GET","url":"http://192.168.1.10/rooms/"})", "bad_url"},
        RefusalCase{"path_rule", R"({"method":"GET","url":"https://c.example/public/app/x"})", "bad_url"},
        RefusalCase{"path_without_slash", R"({"method":"GET","url":"https://c.example/public/apps"})", "bad_url"},
        RefusalCase{"path_only_in_query", R"({"method":"GET","url":"https://c.example/x?/public/apps/"})", "bad_url"},
        RefusalCase{"encoded_dots_out_of_path",
                    R"({"method":"GET","url":"https://c.example/public/apps/%2e%2E/.%2e/x/"})", "bad_url"},
        RefusalCase{"ftp", R"({"method":"GET","url":"ftp://c.example/public/apps/"})", "bad_url"},
        RefusalCase{"no_url", R"({"method":"GET"})", "bad_url"},
        RefusalCase{"url_not_text", R"({"method":"GET","url":5})", "bad_url"},
        RefusalCase{"token_line_break",
                    R"({"method":"GET","url":"https://c.example/public/apps/x","token":"t\r\nX-Evil: 1"})",
                    "bad_header"},
        RefusalCase{"key_control_byte",
                    R"({"method":"POST","url":"https://c.example/public/apps/x","idempotency":"k\u0000"})",
                    "bad_header"},
        RefusalCase{"token_not_text", R"({"method":"GET","url":"https://c.example/public/apps/x","token":5})",
                    "invalid args `token`: expected a string"},
        RefusalCase{"not_an_object", R"([1,2])", "the arguments are not a JSON object"},
        RefusalCase{"not_json", R"({"method":)", "the arguments are not JSON"}));

// --- centre_call: answers ------------------------------------------------------------------

struct StatusCase {
    int status;
    std::string body;
};
std::ostream& operator<<(std::ostream& out, const StatusCase& c) { return out << c.status; }

class CentreStatus : public Network, public testing::WithParamInterface<StatusCase> {};
// The relay succeeds whatever status the centre answers and passes that status and the parsed body
// on; 204 carries no body, so it is null.
TEST_P(CentreStatus, IsASuccessOfTheRelayWithItsBody) {
    const HttpResponse response =
        centre(args("GET", server->http("/public/apps/status/" + std::to_string(GetParam().status))));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "{\"status\":" + std::to_string(GetParam().status) + ",\"body\":" + GetParam().body + "}");
}
INSTANTIATE_TEST_SUITE_P(Table, CentreStatus,
                         testing::Values(StatusCase{200, R"({"code":200})"}, StatusCase{201, R"({"code":201})"},
                                         StatusCase{204, "null"}, StatusCase{401, R"({"code":401})"},
                                         StatusCase{404, R"({"code":404})"}, StatusCase{429, R"({"code":429})"},
                                         StatusCase{500, R"({"code":500})"}, StatusCase{503, R"({"code":503})"}));

struct DecodedCase {
    std::string path;
    std::string answer;
};
std::ostream& operator<<(std::ostream& out, const DecodedCase& c) { return out << c.path; }

class CentreDecoding : public Network, public testing::WithParamInterface<DecodedCase> {};
// The answer is decoded before parsing: by its byte-order mark, its declared charset, or the
// cp1251 route. An unknown charset gives the replacement character, and an HTML answer becomes a
// null body.
TEST_P(CentreDecoding, ParsesTheDecodedText) {
    const HttpResponse response = centre(args("GET", server->http(GetParam().path)));
    EXPECT_EQ(response.body, GetParam().answer);
}
INSTANTIATE_TEST_SUITE_P(
    Table, CentreDecoding,
    testing::Values(DecodedCase{"/public/apps/cp1251", R"({"status":200,"body":{"name":"Привет, мир"}})"},
                    DecodedCase{"/public/apps/bom", R"({"status":200,"body":{"bom":true}})"},
                    DecodedCase{"/public/apps/utf16-bom", R"({"status":200,"body":{"wide":"Ж"}})"},
                    DecodedCase{"/public/apps/charset/latin1", R"({"status":200,"body":{"text":"é"}})"},
                    DecodedCase{"/public/apps/charset/klingon", R"({"status":200,"body":{"text":"�"}})"},
                    DecodedCase{"/public/apps/html", R"({"status":200,"body":null})"}));

TEST_F(Network, ServerThatNeverAnswersTimesOut) {
    // Nothing answers within the shortened request limit, so the answer is timeout.
    EXPECT_EQ(centre(args("GET", server->http("/public/apps/silent"))).body, failure("timeout"));
}

TEST_F(Network, BodyThatStallsIsANetworkFailure) {
    // A body that stops part way is reported as network rather than timeout.
    EXPECT_EQ(centre(args("GET", server->http("/public/apps/stall-body"))).body, failure("network"));
}

TEST_F(Network, TenRedirectsAreFollowedAndTheEleventhFails) {
    // Ten hops end at redirect/0, which the echo reports as the target; the POST and its body are
    // carried through every hop.
    auto sent = echoed(centre(args("POST", server->http("/public/apps/redirect/10"), R"(,"body":{"a":1})")));
    ASSERT_TRUE(sent);
    EXPECT_EQ(field(*sent, "target"), "/public/apps/redirect/0");
    EXPECT_EQ(centre(args("GET", server->http("/public/apps/redirect/11"))).body, failure("network"));
}

// --- redirects: each target must pass the rules of the first address -------------------------

// For a query value: everything but unreserved characters percent-encoded.
std::string percent_encoded(std::string_view text) {
    // Unreserved characters are kept and everything else becomes %XX in upper-case hex; for
    // example ':' (0x3A) becomes "%3A" and '/' becomes "%2F".
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 0xF]);
        }
    }
    return out;
}

// An address on `from` that answers `status` with Location: `to`.
std::string redirect(const std::string& from, int status, const std::string& to) {
    // The target goes into the query percent-encoded, so its own ':', '/', '?' and '&' do not end
    // the outer query.
    return from + "/public/apps/redirect-to/" + std::to_string(status) + "?to=" + percent_encoded(to);
}

// "{plain}", "{tls}", "{witness}" and "{named}" (a *.localhost name on the plain server: another
// origin that the rules allow) stand for the test servers' addresses; "{named-then-plain-echo}"
// for an address on "{named}" that sends on to the plain server's echo.
std::string with_servers(std::string text, const LoopbackServer& s) {
    // The witness port is what is left of witness("") once its scheme and host are removed.
    const std::pair<std::string, std::string> names[] = {
        {"{plain}", "http://127.0.0.1:" + std::to_string(s.port())},
        {"{tls}", "https://127.0.0.1:" + std::to_string(s.tls_port())},
        {"{witness}", s.witness("")},
        {"{named}", "http://other.localhost:" + std::to_string(s.port())},
        {"{witness-port}", s.witness("").substr(std::string_view("http://127.0.0.2:").size())},
    };
    const std::string plain_echo = "http://127.0.0.1:" + std::to_string(s.port()) + "/public/apps/echo";
    // A hop on another origin that comes back to the plain echo, for the case where the origin
    // changes and then returns.
    const std::string back = redirect("http://other.localhost:" + std::to_string(s.port()), 307, plain_echo);
    // Each loop replaces every occurrence, so one text can hold a placeholder more than once.
    for (std::size_t at; (at = text.find("{named-then-plain-echo}")) != std::string::npos;)
        text.replace(at, std::string_view("{named-then-plain-echo}").size(), back);
    for (const auto& [name, value] : names)
        for (std::size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, name.size(), value);
    return text;
}

struct RedirectCase {
    std::string name;
    std::string from;  // the first address's server
    int status;
    std::string to;
    std::string failure;
};
std::ostream& operator<<(std::ostream& out, const RedirectCase& c) { return out << c.name; }

class CentreRedirectRefusal : public Network, public testing::WithParamInterface<RedirectCase> {};
TEST_P(CentreRedirectRefusal, FailsWithTheRulesTextAndSendsNothingThere) {
    const RedirectCase& c = GetParam();
    // Both the first server and the target go through with_servers, and the target ends up
    // percent-encoded in the redirect's query.
    const std::string url = redirect(with_servers(c.from, *server), c.status, with_servers(c.to, *server));
    // Through the trusting registry so that a TLS origin can be reached, with a token, a key and a
    // body that must not leak to the refused target.
    const HttpResponse response = centre(
        args("POST", url, R"(,"token":"tok-1","idempotency":"key-1","body":{"answers":[1,2]})"), trusting_registry);
    EXPECT_NE(response.status, 200);
    EXPECT_EQ(response.body, failure(c.failure));
    // An empty list from the witnessed route shows that the refused target never received a
    // request.
    EXPECT_EQ(call_command(*registry, "centre_call", args("GET", server->http("/public/apps/witnessed"))).body,
              R"({"status":200,"body":[]})");
}
INSTANTIATE_TEST_SUITE_P(
    Table, CentreRedirectRefusal,
    testing::Values(
        RedirectCase{"https_302_to_plain_http_elsewhere", "{tls}", 302, "{witness}/public/apps/echo", "insecure_url"},
        RedirectCase{"https_307_to_plain_http_elsewhere", "{tls}", 307, "{witness}/public/apps/echo", "insecure_url"},
        RedirectCase{"http_308_to_plain_http_elsewhere", "{plain}", 308, "{witness}/public/apps/echo", "insecure_url"},
        RedirectCase{"scheme_relative_to_elsewhere", "{plain}", 307, "//127.0.0.2:{witness-port}/public/apps/echo",
                     "insecure_url"},
        RedirectCase{"outside_public_apps", "{plain}", 302, "{plain}/media/bytes/10", "bad_url"},
        RedirectCase{"relative_outside_public_apps", "{tls}", 307, "/private/echo", "bad_url"},
        RedirectCase{"encoded_dots_out_of_public_apps", "{plain}", 307, "/public/apps/%2e%2e/%2E%2e/media/bytes/10",
                     "bad_url"},
        RedirectCase{"ftp", "{plain}", 302, "ftp://127.0.0.1/public/apps/echo", "bad_url"},
        RedirectCase{"not_an_address", "{plain}", 302, "http://exa mple/public/apps/", "bad_url"}));

// What reaches the final address: the method and body as browsers carry them over, the token and
// the key only while the origin has never changed.
struct FollowedCase {
    std::string name;
    std::string from;
    int status;
    std::string method;
    std::string to;
    std::string sent_method;
    // Whether the target saw the body together with its JSON content type.
    bool body_kept;
    // Whether the target saw the Bearer token and the idempotency key.
    bool credentials_kept;
};
std::ostream& operator<<(std::ostream& out, const FollowedCase& c) { return out << c.name; }

class CentreRedirectFollowed : public Network, public testing::WithParamInterface<FollowedCase> {};
TEST_P(CentreRedirectFollowed, CarriesOnlyWhatTheTargetMayHave) {
    const FollowedCase& c = GetParam();
    const std::string url = redirect(with_servers(c.from, *server), c.status, with_servers(c.to, *server));
    auto sent = echoed(
        centre(args(c.method, url, R"(,"token":"tok-1","idempotency":"key-1","body":{"a":1})"), trusting_registry));
    ASSERT_TRUE(sent);
    EXPECT_EQ(field(*sent, "method"), c.sent_method);
    EXPECT_EQ(field(*sent, "body"), c.body_kept ? R"({"a":1})" : "<null>");
    EXPECT_EQ(header(*sent, "content-type"), c.body_kept ? "application/json|" : "<absent>");
    EXPECT_EQ(header(*sent, "authorization"), c.credentials_kept ? "Bearer tok-1|" : "<absent>");
    EXPECT_EQ(header(*sent, "idempotency-key"), c.credentials_kept ? "key-1|" : "<absent>");
}
// 307 and 308 keep the method and body. 302 turns POST into GET, and 303 does the same to PUT,
// dropping the body, while 302 keeps PUT. The token and key go once the origin changes, even if
// the chain later returns to the first origin.
INSTANTIATE_TEST_SUITE_P(
    Table, CentreRedirectFollowed,
    testing::Values(
        FollowedCase{"same_origin_relative_307", "{plain}", 307, "POST", "/public/apps/echo", "POST", true, true},
        FollowedCase{"same_origin_absolute_308", "{plain}", 308, "PUT", "{plain}/public/apps/echo", "PUT", true, true},
        FollowedCase{"same_origin_302_turns_post_into_get", "{plain}", 302, "POST", "/public/apps/echo", "GET", false,
                     true},
        FollowedCase{"same_origin_303_turns_put_into_get", "{plain}", 303, "PUT", "/public/apps/echo", "GET", false,
                     true},
        FollowedCase{"same_origin_302_keeps_put", "{plain}", 302, "PUT", "/public/apps/echo", "PUT", true, true},
        FollowedCase{"other_loopback_origin_307", "{plain}", 307, "POST", "{named}/public/apps/echo", "POST", true,
                     false},
        FollowedCase{"https_to_plain_loopback", "{tls}", 307, "POST", "{plain}/public/apps/echo", "POST", true, false},
        FollowedCase{"away_and_back_again", "{plain}", 307, "POST", "{named-then-plain-echo}", "POST", true, false}));

TEST_F(Network, RedirectToALocalhostNameIsPinnedWithItsHostHeader) {
    // The first address's path is empty; the redirect goes to a .localhost name, which is then
    // reached on the loopback server.
    auto sent =
        echoed(centre(args("GET", redirect(server->http(""), 302, with_servers("{named}/public/apps/echo", *server)))));
    ASSERT_TRUE(sent);
    EXPECT_EQ(header(*sent, "host"), "other.localhost:" + std::to_string(server->port()) + "|");
}

// --- answers nested far beyond simdjson's depth limit --------------------------------------

struct NestedCase {
    std::string kind;  // the test server's /nested/<kind>/ route
    bool value;        // relayed as the value, else as null
};
std::ostream& operator<<(std::ostream& out, const NestedCase& c) { return out << c.kind; }

class CentreNestedAnswer : public Network, public testing::WithParamInterface<NestedCase> {};
// A million closed levels are relayed as the same value. A million open arrays are not JSON, so
// the body is null. The status is 200 in every case.
TEST_P(CentreNestedAnswer, IsRelayedAsAValueOrNull) {
    const HttpResponse response =
        centre(args("GET", server->http("/nested/" + GetParam().kind + "/1000000/public/apps/x")));
    EXPECT_EQ(response.status, 200);
    const std::string body =
        GetParam().value ? testing_support::nested_json(1'000'000, GetParam().kind == "objects") : "null";
    // Compared with EXPECT_TRUE so that a failure prints the first 100 bytes and the size rather
    // than megabytes.
    EXPECT_TRUE(response.body == "{\"status\":200,\"body\":" + body + "}")
        << response.body.substr(0, 100) << " … (" << response.body.size() << " bytes)";
}
INSTANTIATE_TEST_SUITE_P(Table, CentreNestedAnswer,
                         testing::Values(NestedCase{"arrays", true}, NestedCase{"objects", true},
                                         NestedCase{"open-arrays", false}));

TEST_F(Network, NothingListeningIsANetworkFailure) {
    // Nothing listens on port 1 of the loopback address, so the connection is refused.
    EXPECT_EQ(centre(args("GET", "http://127.0.0.1:1/public/apps/x")).body, failure("network"));
}

TEST_F(Network, HugeAddressIsAnsweredNotCrashedOn) {
    const HttpResponse response =
        centre(args("GET", server->http("/public/apps/echo/" + std::string(100 * 1024, 'a'))));
    // The server refuses a 100 KiB path, and that refusal comes back as an ordinary answer whose
    // status is read from the JSON.
    auto answer = parse_json(response.body);
    ASSERT_TRUE(answer);
    int64_t status = 0;
    ASSERT_EQ(answer->root["status"].get(status), simdjson::SUCCESS);
    EXPECT_EQ(status, 414);  // the server's refusal comes back as an answer
}

TEST_F(Network, ManyCallsAtOnceAreAllAnswered) {
    std::vector<std::future<HttpResponse>> answers;
    // A hundred calls run on their own threads at once; each checks that its own n comes back, so
    // answers are never crossed.
    for (int i = 0; i < 100; ++i)
        answers.push_back(std::async(std::launch::async, [i] {
            return centre(args("GET", server->http("/public/apps/echo?n=" + std::to_string(i))));
        }));
    for (int i = 0; i < 100; ++i) {
        auto sent = echoed(answers[static_cast<std::size_t>(i)].get());
        ASSERT_TRUE(sent);
        EXPECT_EQ(field(*sent, "target"), "/public/apps/echo?n=" + std::to_string(i));
    }
}

// --- TLS: only the built-in roots --------------------------------------------------------

TEST_F(Network, SelfSignedServerIsRefused) {
    // The default client trusts only the built-in roots, so the self-signed server fails both
    // commands with each command's own failure text.
    EXPECT_EQ(centre(args("GET", server->https("/public/apps/echo"))).body, failure("network"));
    EXPECT_EQ(media(server->https("/media/bytes/10")).body, failure("media_unavailable"));
}

TEST_F(Network, ServerOfATrustedAuthorityIsReached) {
    auto sent = echoed(centre(args("GET", server->https("/public/apps/echo")), trusting_registry));
    ASSERT_TRUE(sent);
    EXPECT_EQ(field(*sent, "method"), "GET");
}

// The defaults carry a PEM bundle of over 10,000 bytes, and a client with no roots cannot be
// created at all.
TEST(TrustedRoots, AreBuiltInAndRequired) {
    const auto settings = net::default_client_settings();
    EXPECT_GT(settings.trusted_roots_pem.size(), 10'000u);
    EXPECT_NE(settings.trusted_roots_pem.find("-----BEGIN CERTIFICATE-----"), std::string::npos);
    net::ClientSettings none = settings;
    none.trusted_roots_pem.clear();
    EXPECT_FALSE(net::HttpClient::create(none));
}

// --- media_fetch ----------------------------------------------------------------------------

std::string pattern_bytes(std::size_t n) {
    // Byte i is i modulo 256; the tests compare the media routes' bytes with this.
    std::string out(n, '\0');
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>(i % 256);
    return out;
}

TEST_F(Network, MediaIsAnsweredAsRawBytes) {
    // 300,000 bytes come back as the body itself with an octet-stream type, not wrapped in JSON.
    const HttpResponse response = media(server->http("/media/bytes/300000"));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.content_type, "application/octet-stream");
    EXPECT_EQ(response.body, pattern_bytes(300000));
}

TEST_F(Network, EmptyMediaIsEmptyBytes) {
    const HttpResponse response = media(server->http("/media/bytes/0"));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.content_type, "application/octet-stream");
    EXPECT_TRUE(response.body.empty());
}

TEST_F(Network, MediaSendsNoHeadersButTheClientsOwn) {
    const HttpResponse response = media(server->http("/public/apps/echo"));
    // The media answer is the echo's report itself, so it is wrapped in a body field for header to
    // read.
    auto sent = parse_json("{\"body\":" + response.body + "}");
    ASSERT_TRUE(sent);
    EXPECT_EQ(header(*sent, "accept"), "<absent>");
    EXPECT_EQ(header(*sent, "authorization"), "<absent>");
    EXPECT_EQ(header(*sent, "user-agent"), "KestrelonIELTS/2.0.0 (linux)|");
}

TEST_F(Network, MediaOnALocalhostNameIsPinned) {
    const HttpResponse response = media("http://media.localhost:" + std::to_string(server->port()) + "/media/bytes/10");
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, pattern_bytes(10));
}

struct MediaCase {
    std::string name;
    std::string url;  // "{plain}" stands for the plain server's address
    std::string failure;
};
std::ostream& operator<<(std::ostream& out, const MediaCase& c) { return out << c.name; }

class MediaRefusal : public Network, public testing::WithParamInterface<MediaCase> {};
TEST_P(MediaRefusal, AnswersItsFailureText) {
    std::string url = GetParam().url;
    // Replaces only the first "{plain}"; 7 is its length.
    if (const auto at = url.find("{plain}"); at != std::string::npos)
        url.replace(at, 7, "http://127.0.0.1:" + std::to_string(server->port()));
    const HttpResponse response = media(url);
    EXPECT_NE(response.status, 200);
    EXPECT_EQ(response.body, failure(GetParam().failure));
}
// 167,772,161 is one byte over 160 × 1,048,576. An announced length that large, or one too long
// for any integer, is refused before anything is read. Error statuses, a redirect loop and a
// refused connection are all media_unavailable.
INSTANTIATE_TEST_SUITE_P(
    Table, MediaRefusal,
    testing::Values(MediaCase{"not_found", "{plain}/media/status/404", "media_unavailable"},
                    MediaCase{"expired_link", "{plain}/media/status/403", "media_unavailable"},
                    MediaCase{"server_error", "{plain}/media/status/500", "media_unavailable"},
                    MediaCase{"redirect_loop", "{plain}/public/apps/redirect/11", "media_unavailable"},
                    MediaCase{"nothing_listening", "http://127.0.0.1:1/x.ogg", "media_unavailable"},
                    MediaCase{"announced_one_byte_too_many", "{plain}/media/announce/167772161", "media_too_large"},
                    MediaCase{"announced_far_too_many", "{plain}/media/announce/99999999999999999999999",
                              "media_too_large"},
                    MediaCase{"lan_address", "http://192.168.1.10/media/part1.ogg", "insecure_url"},
                    MediaCase{"ftp", "ftp://127.0.0.1/x.ogg", "bad_url"},
                    MediaCase{"not_an_address", "part1.ogg", "bad_url"}));

TEST_F(Network, MediaOfUnannouncedLengthIsRefusedOnceItGrowsTooLarge) {
    // The program's own time limit: 160 MiB over loopback can outlast the tests' short one on a
    // loaded machine, which would answer media_unavailable instead of the size refusal.
    const std::unique_ptr<CommandRegistry> full_limits(network_registry(*client, MediaLimits{}));
    EXPECT_EQ(media(server->http("/media/chunked/167772161"), full_limits.get()).body, failure("media_too_large"));
}

TEST_F(Network, MediaSizeBoundaryAnnouncedAndRead) {
    // With the 1000-byte limit, exactly 1000 bytes pass and 1001 are refused, both with an
    // announced length and chunked without one.
    EXPECT_EQ(media(server->http("/media/bytes/1000"), small_registry).body, pattern_bytes(1000));
    EXPECT_EQ(media(server->http("/media/bytes/1001"), small_registry).body, failure("media_too_large"));
    EXPECT_EQ(media(server->http("/media/chunked/1000"), small_registry).body, pattern_bytes(1000));
    EXPECT_EQ(media(server->http("/media/chunked/1001"), small_registry).body, failure("media_too_large"));
}

TEST_F(Network, MediaOutOfTimeIsUnavailable) {
    // With the one-second media limit, an answer that never comes and a body that stalls are both
    // media_unavailable.
    EXPECT_EQ(media(server->http("/public/apps/silent"), small_registry).body, failure("media_unavailable"));
    EXPECT_EQ(media(server->http("/public/apps/stall-body"), small_registry).body, failure("media_unavailable"));
}

TEST_F(Network, MediaMayTakeLongerThanACentreCall) {
    // Four seconds of download: longer than the shortened request limit, within the media limit.
    const HttpResponse response = media(server->http("/media/slow/20000/4000"));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, std::string(20000, 'x'));
}

TEST_F(Network, MediaArgumentsOfTheWrongKind) {
    // A url that is missing or not a string is bad_url; arguments that are not an object get the
    // argument reader's text.
    EXPECT_EQ(call_command(*registry, "media_fetch", R"({"url":5})").body, failure("bad_url"));
    EXPECT_EQ(call_command(*registry, "media_fetch", R"({})").body, failure("bad_url"));
    EXPECT_EQ(call_command(*registry, "media_fetch", R"("x")").body, failure("the arguments are not a JSON object"));
}

class MediaRedirect : public Network, public testing::WithParamInterface<RedirectCase> {};
TEST_P(MediaRedirect, FollowsOnlyToAllowedAddresses) {
    const RedirectCase& c = GetParam();
    const HttpResponse response =
        media(redirect(with_servers(c.from, *server), c.status, with_servers(c.to, *server)), trusting_registry);
    // An empty failure text marks a case whose redirect is followed to the ten pattern bytes.
    if (c.failure.empty()) {
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, pattern_bytes(10));
    } else {
        EXPECT_EQ(response.body, failure(c.failure));
    }
    // Whatever the outcome, the witness must have received nothing.
    EXPECT_EQ(call_command(*registry, "centre_call", args("GET", server->http("/public/apps/witnessed"))).body,
              R"({"status":200,"body":[]})");
}
INSTANTIATE_TEST_SUITE_P(
    Table, MediaRedirect,
    testing::Values(
        RedirectCase{"https_to_plain_http_elsewhere", "{tls}", 302, "{witness}/media/bytes/10", "insecure_url"},
        RedirectCase{"plain_to_plain_http_elsewhere", "{plain}", 307, "{witness}/media/bytes/10", "insecure_url"},
        RedirectCase{"ftp", "{plain}", 302, "ftp://127.0.0.1/media/bytes/10", "bad_url"},
        RedirectCase{"relative", "{plain}", 302, "/media/bytes/10", ""},
        RedirectCase{"another_loopback_origin", "{plain}", 301, "{named}/media/bytes/10", ""},
        RedirectCase{"https_to_plain_loopback", "{tls}", 308, "{plain}/media/bytes/10", ""}));

// --- the self-test's centre checks ---------------------------------------------------------

struct SelfTestCase {
    std::string name;
    std::vector<std::string> after_switch;  // "{base}" is the test centre's address
    std::vector<std::string> lines;         // the centre check lines, in order
};
std::ostream& operator<<(std::ostream& out, const SelfTestCase& c) { return out << c.name; }

class CentreChecksRun : public Network, public testing::WithParamInterface<SelfTestCase> {};
TEST_P(CentreChecksRun, PrintsOneLinePerCheck) {
    std::vector<std::string> after = GetParam().after_switch;
    // Only an argument that is exactly "{base}" is replaced.
    for (auto& arg : after)
        if (arg == "{base}") arg = "http://127.0.0.1:" + std::to_string(server->port());
    // The checks are built over the suite's client and run with the parsed arguments and a run id;
    // each result is formatted into the line the program prints.
    const auto lines = make_centre_checks(*client)(self_test_args(after), "selftest-x");
    std::vector<std::string> printed;
    for (const auto& line : lines) printed.push_back(format_check_line(line));
    EXPECT_EQ(printed, GetParam().lines);
}
// The token decides 401 against 200. A room code cannot climb out of its path segment, so
// "../attempts" is a 404. No base is bad_url and a LAN base is insecure_url, and an unreachable
// centre fails every check with network.
INSTANTIATE_TEST_SUITE_P(
    Table, CentreChecksRun,
    testing::Values(SelfTestCase{"reachable", {"{base}", "good-token"}, {"ok   centre reachable: 200"}},
                    SelfTestCase{"with_room",
                                 {"{base}", "good-token", "KL-1234"},
                                 {"ok   centre reachable: 200", "ok   room lookup: 200"}},
                    SelfTestCase{"wrong_token",
                                 {"{base}", "bad-token", "KL-1234"},
                                 {"FAIL centre reachable: 401", "ok   room lookup: 200"}},
                    SelfTestCase{"unknown_room",
                                 {"{base}", "good-token", "KL-9999"},
                                 {"ok   centre reachable: 200", "FAIL room lookup: 404"}},
                    SelfTestCase{"room_code_cannot_leave_its_segment",
                                 {"{base}", "good-token", "../attempts"},
                                 {"ok   centre reachable: 200", "FAIL room lookup: 404"}},
                    SelfTestCase{"no_base", {}, {"FAIL centre reachable: bad_url"}},
                    SelfTestCase{"lan_base", {"http://192.168.1.10/api"}, {"FAIL centre reachable: insecure_url"}},
                    SelfTestCase{"unreachable",
                                 {"http://127.0.0.1:1/", "good-token", "KL-1234"},
                                 {"FAIL centre reachable: network", "FAIL room lookup: network"}}));

// The real program, as an installer's script would run it; -1 when it did not exit by itself.
std::pair<int, std::string> run_program(const std::string& arguments, const std::string& environment = "") {
    // environment is prefixed as shell assignments, and stderr is merged so out holds everything
    // the program printed.
    const std::string command = environment + (environment.empty() ? "" : " ") + std::string(KESTRELON_BINARY) +
                                " --selftest " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {-1, {}};
    std::string out;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    const int status = ::pclose(pipe);
    // A program that ends by a signal, not by exiting, gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST_F(Network, SelfTestProgramPassesAgainstALocalCentre) {
    const auto [status, out] =
        run_program("http://127.0.0.1:" + std::to_string(server->port()) + " good-token KL-1234");
    EXPECT_EQ(status, 0) << out;
    // The search starts with a line break, so the first expected line must begin a line of its
    // own.
    EXPECT_NE(
        out.find("\nok   centre reachable: 200\nok   room lookup: 200\nok   record round trip: 73 bytes, 1 backup\n"
                 "selftest passed\n"),
        std::string::npos)
        << out;
}

// A centre whose answer is nested a million levels deep: the program still ends with its lines
// and removes its throw-away folder.
class SelfTestNestedCentre : public Network, public testing::WithParamInterface<std::string> {};
TEST_P(SelfTestNestedCentre, EndsNormallyAndCleansUp) {
    // TMPDIR points at a fresh folder, so an empty folder afterwards shows the program removed its
    // throw-away folder.
    const ScratchDir temp;
    const auto [status, out] =
        run_program("http://127.0.0.1:" + std::to_string(server->port()) + "/nested/" + GetParam() + "/1000000/",
                    "TMPDIR='" + temp.path().string() + "'");
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("\nok   centre reachable: 200\n"), std::string::npos) << out;
    EXPECT_TRUE(out.ends_with("selftest passed\n")) << out;
    EXPECT_TRUE(std::filesystem::is_empty(temp.path())) << "the throw-away folder is left behind";
}
INSTANTIATE_TEST_SUITE_P(Table, SelfTestNestedCentre, testing::Values("arrays", "objects", "open-arrays"));

TEST_F(Network, SelfTestProgramFailsWithoutACentre) {
    // Exit status 1 and a final FAILED line when the centre cannot be reached.
    const auto [status, out] = run_program("http://127.0.0.1:1/ good-token");
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("FAIL centre reachable: network\n"), std::string::npos) << out;
    EXPECT_TRUE(out.ends_with("selftest FAILED\n")) << out;
}

}  // namespace
}  // namespace kestrelon
