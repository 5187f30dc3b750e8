#pragma once
// The one HTTP client of the process: libcurl's multi interface driven by one network thread,
// which keeps a pool of connections that every request shares. Requests are handed over from
// any thread; their answers come back on the network thread, so the event loop never waits on
// the network. Redirects are not followed here: a redirect comes back as such, for the caller to
// check its target against the caller's own address rules (relay.h).
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "url.h"

namespace kestrelon::net {

struct ClientSettings {
    std::chrono::milliseconds connect_timeout{12'000};
    std::chrono::milliseconds request_timeout{40'000};  // the whole request, unless a request sets its own
    long max_redirects = 10;                            // followed by the relay, each target checked
    std::string user_agent;
    // The root authorities TLS trusts, as PEM. Never the system's store at run time.
    std::string trusted_roots_pem;
};

// "KestrelonIELTS/2.0.0 (<family>)", the roots embedded at build time and the fixed limits.
ClientSettings default_client_settings();

struct Request {
    std::string method = "GET";        // GET, POST or PUT
    ParsedUrl url;                     // sent exactly as parsed
    std::vector<std::string> headers;  // "Name: value"; "Name:" suppresses one curl would add
    std::optional<std::string> body;   // POST and PUT without a body send an empty one
    std::optional<std::chrono::milliseconds> timeout;
    // Stop before reading the body when the final status is outside 200-299.
    bool only_success = false;
    // Stop when the announced length, or the body read so far, exceeds this many bytes.
    std::uint64_t body_limit = std::numeric_limits<std::uint64_t>::max();
};

enum class Outcome {
    answered,
    timed_out_waiting,  // out of time before the final answer's headers arrived
    failed,             // anything else: connection, TLS, a stalled body
    status_refused,     // only_success and the status was not 2xx
    too_large,          // body_limit exceeded, announced or read
    // A redirect (301, 302, 303, 307 or 308 with a Location): `status` and `location` are set,
    // the body is not read.
    redirected,
};

struct Response {
    Outcome outcome = Outcome::failed;
    int status = 0;
    std::string content_type;  // of the final answer; empty when it had none
    std::string body;
    std::string location;  // a redirect's Location, as sent
};

class HttpClient {
public:
    using Done = std::function<void(Response)>;

    // Fails when libcurl or the network thread cannot be set up, or no roots are given.
    static Result<std::unique_ptr<HttpClient>> create(ClientSettings settings);
    // Stops the network thread; transfers still running finish as failed.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Any thread. `done` runs exactly once, on the network thread.
    void send(Request request, Done done);

    const ClientSettings& settings() const;

private:
    struct Impl;
    explicit HttpClient(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace kestrelon::net
