/*
 * Each table row pairs an address with the answers expected from is_app_address (a request counted
 * as the application's own origin) and from may_navigate (a page the web view may load), and the
 * parameterised test checks both for every row. Rows can be app and navigate at once, navigate
 * only (own blob and about:blank), or neither.
 */
#include "app_addresses.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrelon {
namespace {

struct AddressCase {
    std::string uri;
    bool app;       // a request from the application's origin
    bool navigate;  // a page the web view may load
};
// Lets gtest name a failing row by its address instead of printing the struct's bytes.
std::ostream& operator<<(std::ostream& out, const AddressCase& c) { return out << c.uri; }

class AppAddresses : public ::testing::TestWithParam<AddressCase> {};
TEST_P(AppAddresses, OnlyTheOwnOriginAndItsObjectsLoad) {
    EXPECT_EQ(is_app_address(GetParam().uri), GetParam().app);
    EXPECT_EQ(may_navigate(GetParam().uri), GetParam().navigate);
}
// A path that climbs with ".." is still the own origin, because the origin is judged apart from
// the path. An origin with no path at all, a look-alike host, user info, capitals, an IP in place
// of the name and a leading space are all refused. So are a fragment on about:blank, a blob with
// no path, other schemes and the empty string.
INSTANTIATE_TEST_SUITE_P(
    Table, AppAddresses,
    ::testing::Values(
        AddressCase{"app://localhost/index.html", true, true}, AddressCase{"app://localhost/", true, true},
        AddressCase{"app://localhost/ipc/boot", true, true},
        AddressCase{"app://localhost/../../etc/passwd", true, true},  // still the own origin
        AddressCase{"blob:app://localhost/5b1f0c2e-8d0a-4a57-9c1b-0f3e2d1c4b5a", false, true},
        AddressCase{"about:blank", false, true},
        // look-alikes of the origin
        AddressCase{"app://localhost", false, false}, AddressCase{"app://localhost.evil/", false, false},
        AddressCase{"app://localhost@evil/", false, false}, AddressCase{"APP://LOCALHOST/index.html", false, false},
        AddressCase{"app://127.0.0.1/index.html", false, false}, AddressCase{" app://localhost/", false, false},
        // other pages and schemes
        AddressCase{"about:blank#x", false, false}, AddressCase{"about:srcdoc", false, false},
        AddressCase{"blob:https://example.com/uuid", false, false}, AddressCase{"blob:app://localhost", false, false},
        AddressCase{"https://example.com/", false, false}, AddressCase{"http://localhost/", false, false},
        AddressCase{"file:///etc/passwd", false, false}, AddressCase{"javascript:alert(1)", false, false},
        AddressCase{"data:text/html,<script>alert(1)</script>", false, false}, AddressCase{"", false, false}));

}  // namespace
}  // namespace kestrelon
