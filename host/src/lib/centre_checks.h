#pragma once
// The self-test's checks against a centre, made through the relay exactly as the page would:
//   "centre reachable": GET ielts/attempts/ with the second argument as the access token;
//   "room lookup" (only with a third argument, a room code): GET ielts/rooms/<code>/.
// Each passes on a 2xx answer; its detail is the status, or the relay's failure text.
#include "http_client.h"
#include "self_test.h"

namespace kestrelon {

// The checks, for run_self_test. `client` must outlive them.
CentreChecks make_centre_checks(net::HttpClient& client);

}  // namespace kestrelon
