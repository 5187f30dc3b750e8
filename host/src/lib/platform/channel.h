#pragma once
// The command channel's messages: what the page asks of the application's origin and what it is
// answered. Plain values that the web view and the host exchange; any thread.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kestrelon::platform {

using Headers = std::vector<std::pair<std::string, std::string>>;  // names in lower case

// The largest request body the web view's requests may carry: above the largest command body
// (a recording of 64 MiB, a library of 40 MiB written as a JSON string).
inline constexpr std::size_t request_body_limit = 134'217'728;  // 128 MiB

struct HttpRequest {
    std::string method;
    std::string path;  // without query or fragment
    Headers headers;   // names in lower case
    std::string body;
    bool from_app_page = false;  // the request belongs to the application's own web view
};

struct HttpResponse {
    int status = 200;
    std::string content_type;
    Headers headers;
    std::string body;
};

// Finishes one request. Implementations may be called from any thread and must deliver the
// answer on the event loop.
using Respond = std::function<void(HttpResponse)>;

}  // namespace kestrelon::platform
