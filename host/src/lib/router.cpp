#include "router.h"

#include "base/app_info.h"
#include "content_policy.h"
#include "json_text.h"

namespace kestrelon {

namespace {

HttpResponse refusal(int status, std::string_view text) { return {status, "application/json", {}, json::quote(text)}; }

}  // namespace

void Router::handle(HttpRequest request, Respond respond) const {
    if (!request.from_app_page) return respond(refusal(403, "forbidden"));

    if (request.path.starts_with("/ipc/")) {
        std::string name = request.path.substr(5);
        if (request.method != "POST") return respond(refusal(405, "method_not_allowed"));
        // Only the application's own page may use the channel. WebKit sends no Origin with the
        // page's same-origin requests; any Origin given must be exactly the application's. A
        // sandboxed frame inside the page sends "null", a page of another origin its own.
        for (const auto& [key, value] : request.headers)
            if (key == "origin" && value != app::origin) return respond(refusal(403, "forbidden"));
        CommandInput input;
        input.name = std::move(name);
        for (const auto& [key, value] : request.headers)
            if (key == "content-type") input.content_type = value;
        input.headers = std::move(request.headers);
        input.body = std::move(request.body);
        return m_commands.dispatch(input, Reply(std::move(respond)));
    }

    if (request.method != "GET" && request.method != "HEAD") return respond(refusal(405, "method_not_allowed"));
    const auto asset = m_assets.find(request.path);
    if (!asset) return respond(HttpResponse{404, "text/plain; charset=utf-8", {}, "not found"});
    auto bytes = decompress(*asset);
    if (!bytes) return respond(HttpResponse{500, "text/plain; charset=utf-8", {}, bytes.error()});
    HttpResponse response{200, std::string(asset->content_type), {}, std::move(bytes).value()};
    if (asset->path == "/index.html") {
        response.headers.emplace_back("Content-Security-Policy", std::string(m_assets.start_page_policy()));
    } else if (asset->path.ends_with(".html")) {
        response.headers.emplace_back("Content-Security-Policy", content_security_policy());
    }
    response.headers.emplace_back("Cache-Control", "no-store");
    respond(std::move(response));
}

}  // namespace kestrelon
