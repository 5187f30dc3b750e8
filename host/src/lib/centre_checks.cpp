/*
 * Builds the self-test's centre checks. Each check sends one GET through centre_call, waits for
 * its callback, and turns the answer into a pass or fail line named after the check.
 */
#include "centre_checks.h"

#include <future>

#include "relay.h"

namespace kestrelon {

namespace {

// A room code goes into the path as one segment, whatever the user typed.
std::string path_segment(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Unreserved characters pass unchanged; everything else, slashes included, becomes %XX, so
        // "KL 48/27" turns into "KL%2048%2F27". A dot is kept unless the whole code is "." or
        // "..", which become "%2E" and "%2E%2E" rather than a dot segment.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '~' || (c == '.' && text != "." && text != "..")) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 0xF]);
        }
    }
    return out;
}

CheckLine get_check(net::HttpClient& client, std::string name, const std::string& url, const std::string& token) {
    std::promise<Result<CentreAnswer>> answer;
    auto arrived = answer.get_future();
    CentreCall call;
    call.method = "GET";
    call.url = url;
    if (!token.empty()) call.token = token;
    centre_call(client, call, [&answer](Result<CentreAnswer> result) { answer.set_value(std::move(result)); });
    // Blocks this thread until the callback fires; capturing the promise by reference is sound
    // only because of this wait.
    const Result<CentreAnswer> result = arrived.get();
    if (!result) return {false, std::move(name), result.error()};
    const int status = result.value().status;
    return {status >= 200 && status <= 299, std::move(name), std::to_string(status)};
}

}  // namespace

CentreChecks make_centre_checks(net::HttpClient& client) {
    return [&client](const SelfTestArgs& args, const std::string&) {
        const std::string api = args.base + "public/apps/";
        std::vector<CheckLine> lines;
        lines.push_back(get_check(client, "centre reachable", api + "ielts/attempts/", args.second));
        // The room lookup runs only when a room code was given, and always after the reachability
        // check.
        if (args.third)
            lines.push_back(
                get_check(client, "room lookup", api + "ielts/rooms/" + path_segment(*args.third) + "/", args.second));
        return lines;
    };
}

}  // namespace kestrelon
