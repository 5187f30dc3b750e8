/*
 * Runs HTTP requests through a libcurl multi handle on one network thread. send wraps each request
 * in a Transfer, queues it under the mutex and wakes the thread. run takes the queue, configures
 * and adds each transfer, drives curl, and passes each finished transfer to complete. complete
 * picks the outcome and calls the caller's callback once, on the network thread. The header and
 * body callbacks fill the response and can stop a transfer early for a redirect, a refused status
 * or an oversized body. Destroying the client stops the thread and answers every unfinished
 * transfer as failed.
 */
#include "http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <map>
#include <mutex>
#include <thread>

#include "base/app_info.h"
#include "base/text.h"
#include "trusted_roots.h"

namespace kestrelon::net {

namespace {

// A header line's name or value: blanks around it, and the line's own break at its end, are not
// part of it.
std::string_view trim_line(std::string_view s) { return text::trim_end(text::trim_start(s, " \t"), " \t\r\n"); }

// The statuses that send a request elsewhere; other 3xx answers are final, as in browsers.
bool is_redirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Each deleter lets a unique_ptr release a curl object with curl's own cleanup call.
struct CurlUrlFree {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct SlistFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct EasyFree {
    void operator()(CURL* e) const { curl_easy_cleanup(e); }
};

// One request in flight, owned by the network thread.
struct Transfer {
    Request request;
    // finish clears this, so the callback runs at most once even if finish is reached again.
    HttpClient::Done done;
    std::unique_ptr<CURL, EasyFree> easy;
    std::unique_ptr<CURLU, CurlUrlFree> url;
    std::unique_ptr<curl_slist, SlistFree> headers;

    // The header block being read: 1xx answers come before the final one.
    int block_status = 0;
    std::string block_location;
    std::string block_content_type;
    // Left unset when no usable Content-Length was seen. A length too big for 64 bits is stored as
    // the maximum, so it exceeds any limit.
    std::optional<std::uint64_t> block_length;
    // Any Transfer-Encoding header makes the announced length unusable for the early size check in
    // end_block.
    bool block_transfer_encoded = false;

    // Set when the first non-1xx block ends; until then, on_body discards body bytes.
    bool final_headers = false;
    // Set by a callback that stopped the transfer; in complete it outranks curl's own result code.
    std::optional<Outcome> stopped;
    Response response;

    void finish(Response answer) {
        auto callback = std::move(done);
        done = nullptr;
        if (!callback) return;
        try {
            callback(std::move(answer));
        } catch (...) {
            // A failing answer handler must not take the network thread down with it.
        }
    }

    // Runs for each status line and first clears the previous block's fields. For "HTTP/1.1 200
    // OK" the first space is at 8 and the next three characters give 200; "HTTP/2 404" gives 404.
    // A line with no space or a non-numeric code leaves the status at 0.
    void start_block(std::string_view status_line) {
        block_status = 0;
        block_location.clear();
        block_content_type.clear();
        block_length.reset();
        block_transfer_encoded = false;
        const std::size_t space = status_line.find(' ');
        if (space == std::string_view::npos) return;
        const std::string_view code = status_line.substr(space + 1, 3);
        std::from_chars(code.data(), code.data() + code.size(), block_status);
    }

    void header_field(std::string_view line) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return;
        // Names compare lower-cased. A later Location or Content-Type replaces an earlier one in
        // the same block.
        const std::string name = text::to_lower_ascii(trim_line(line.substr(0, colon)));
        const std::string_view value = trim_line(line.substr(colon + 1));
        if (name == "location") block_location = std::string(value);
        else if (name == "content-type") block_content_type = std::string(value);
        else if (name == "transfer-encoding") block_transfer_encoded = true;
        else if (name == "content-length") {
            std::uint64_t length = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
            // A value with trailing characters, such as "12abc", is ignored and leaves the length
            // unknown.
            if (error == std::errc() && end == value.data() + value.size()) block_length = length;
            else if (error == std::errc::result_out_of_range) block_length = std::numeric_limits<std::uint64_t>::max();
        }
    }

    // The end of a header block; false stops the transfer.
    bool end_block() {
        // Interim answers such as 100 Continue keep the transfer going, and the next status line
        // starts a new block.
        if (block_status >= 100 && block_status < 200) return true;
        final_headers = true;
        response.status = block_status;
        response.content_type = block_content_type;
        // A redirect status without a Location header is treated as the final answer itself.
        if (is_redirect(block_status) && !block_location.empty()) {
            response.location = block_location;
            stopped = Outcome::redirected;
            return false;
        }
        if (request.only_success && (block_status < 200 || block_status > 299)) {
            stopped = Outcome::status_refused;
            return false;
        }
        // With a usable length, an oversized body is refused before any of it arrives: with a
        // limit of 1000 and a Content-Length of 5000, the outcome is too_large. Otherwise the
        // buffer is reserved once.
        if (block_length && !block_transfer_encoded) {
            if (*block_length > request.body_limit) {
                stopped = Outcome::too_large;
                return false;
            }
            response.body.reserve(static_cast<std::size_t>(*block_length));
        }
        return true;
    }
};

// Each call gets one header line. Returning a count other than n makes curl abort the transfer,
// which is how end_block's false stops it.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    const std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        t->start_block(line);
    } else if (line == "\r\n" || line == "\n") {
        return t->end_block() ? n : 0;
    } else {
        t->header_field(line);
    }
    return n;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (!t->final_headers) return n;  // the body of an answer that is not the final one
    // The check comes before appending, so the body never exceeds body_limit: with a limit of 100
    // and 90 bytes held, a 20-byte chunk stops the transfer.
    if (t->response.body.size() + n > t->request.body_limit) {
        t->stopped = Outcome::too_large;
        return 0;
    }
    t->response.body.append(data, n);
    return n;
}

}  // namespace

ClientSettings default_client_settings() {
    ClientSettings settings;
    settings.user_agent = "KestrelonIELTS/" + std::string(app::version) + " (" + std::string(app::os_family()) + ")";
    settings.trusted_roots_pem = std::string(embedded_trusted_roots());
    return settings;
}

// mutex guards incoming and stopping. active is touched only by the network thread and is keyed by
// the easy handle that curl reports back.
struct HttpClient::Impl {
    ClientSettings settings;
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;
    bool stopping = false;
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    std::thread thread;

    // stopping is set under the lock, and the wakeup interrupts curl_multi_poll so run sees it on
    // its next turn. The multi handle is cleaned up only after the join, because run uses it until
    // then.
    ~Impl() {
        if (thread.joinable()) {
            {
                std::lock_guard lock(mutex);
                stopping = true;
            }
            curl_multi_wakeup(multi);
            thread.join();
        }
        if (multi) curl_multi_cleanup(multi);
    }

    // Any false answer makes run fail the transfer without sending anything.
    bool configure(Transfer& t) {
        t.easy.reset(curl_easy_init());
        t.url.reset(curl_url());
        if (!t.easy || !t.url) return false;
        // The address goes to curl as the parsed handle, and only if the parser writes it back
        // unchanged: what was checked is what is fetched.
        if (curl_url_set(t.url.get(), CURLUPART_URL, t.request.url.text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
            return false;
        char* written = nullptr;
        if (curl_url_get(t.url.get(), CURLUPART_URL, &written, 0) != CURLUE_OK || !written) return false;
        // The address must come back character for character; any rewriting by curl's parser
        // refuses the request.
        const bool same = t.request.url.text == written;
        curl_free(written);
        if (!same) return false;

        CURL* e = t.easy.get();
        curl_easy_setopt(e, CURLOPT_CURLU, t.url.get());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // Every address fetched is one the caller checked: a redirect comes back to the caller.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connect_timeout.count()));
        // A per-request timeout, when given, replaces the client-wide one.
        const auto timeout = t.request.timeout.value_or(settings.request_timeout);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
        curl_easy_setopt(e, CURLOPT_USERAGENT, settings.user_agent.c_str());
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);

        // Only the built-in roots: no CA file or folder of the system is read.
        curl_blob roots{settings.trusted_roots_pem.data(), settings.trusted_roots_pem.size(), CURL_BLOB_NOCOPY};
        // CURL_BLOB_NOCOPY makes curl read the PEM text in place, so it rests on settings, which
        // live as long as the Impl.
        curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &roots);
        curl_easy_setopt(e, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);

        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &on_header);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &on_body);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);

        const std::string& method = t.request.method;
        const bool has_body = t.request.body.has_value();
        // The body stays in the transfer until curl is done with it: POSTFIELDS does not copy.
        static const std::string no_body;
        const std::string& body = has_body ? *t.request.body : no_body;
        std::vector<std::string> lines = t.request.headers;
        lines.emplace_back("Expect:");  // no 100-continue round trip for larger bodies
        // Only GET, POST and PUT are accepted; any other method fails the transfer.
        if (method == "GET") {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
            // Setting POSTFIELDS below makes curl send POST, so a GET that carries a body needs
            // its verb named explicitly.
            if (has_body) curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "GET");
        } else if (method == "POST") {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
        } else if (method == "PUT") {
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
        } else {
            return false;
        }
        // POST and PUT always pass POSTFIELDS, even when it is empty, so a bodiless POST or PUT
        // sends a length of zero.
        if (has_body || method != "GET") {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, body.data());
            // curl would label a body form data; without a body there is no content type at all.
            if (!has_body) lines.emplace_back("Content-Type:");
        }
        curl_slist* list = nullptr;
        for (const auto& line : lines) {
            curl_slist* extended = curl_slist_append(list, line.c_str());
            if (!extended) {
                curl_slist_free_all(list);
                return false;
            }
            list = extended;
        }
        // The list is kept in the transfer because curl reads it for the whole transfer.
        t.headers.reset(list);
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers.get());
        return true;
    }

    void complete(CURL* easy, CURLcode code) {
        const auto it = active.find(easy);
        // A handle that is not in active is ignored.
        if (it == active.end()) return;
        std::unique_ptr<Transfer> t = std::move(it->second);
        active.erase(it);
        curl_multi_remove_handle(multi, easy);
        Response answer = std::move(t->response);
        if (t->stopped) {
            answer.outcome = *t->stopped;
        } else if (code == CURLE_OK) {
            answer.outcome = Outcome::answered;
            // If curl finished without end_block seeing a final block, the status is taken from
            // curl itself.
            if (!t->final_headers) {
                long status = 0;
                curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
                answer.status = static_cast<int>(status);
            }
        } else if (code == CURLE_OPERATION_TIMEDOUT && !t->final_headers) {
            answer.outcome = Outcome::timed_out_waiting;
        } else {
            answer.outcome = Outcome::failed;
        }
        // Only an answered response keeps its body. Status, content type and location stay for the
        // others, so a redirected outcome still carries its location.
        if (answer.outcome != Outcome::answered) answer.body.clear();
        t->finish(std::move(answer));
    }

    void run() {
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> starting;
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                // The swap keeps the lock short; configuring transfers and calling callbacks
                // happen outside it.
                starting.swap(incoming);
            }
            for (auto& t : starting) {
                if (!configure(*t) || curl_multi_add_handle(multi, t->easy.get()) != CURLM_OK) {
                    t->finish(Response{Outcome::failed, 0, {}, {}, {}});
                    continue;
                }
                CURL* key = t->easy.get();
                active.emplace(key, std::move(t));
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left))
                if (message->msg == CURLMSG_DONE) complete(message->easy_handle, message->data.result);
            // Waits up to one second for socket activity or for a curl_multi_wakeup from send or
            // the destructor.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // After stopping, every active transfer and every transfer still queued is answered as
        // failed.
        for (auto& [easy, t] : active) {
            curl_multi_remove_handle(multi, easy);
            t->finish(Response{Outcome::failed, 0, {}, {}, {}});
        }
        active.clear();
        std::lock_guard lock(mutex);
        for (auto& t : incoming) t->finish(Response{Outcome::failed, 0, {}, {}, {}});
        incoming.clear();
    }
};

HttpClient::HttpClient(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

HttpClient::~HttpClient() = default;

Result<std::unique_ptr<HttpClient>> HttpClient::create(ClientSettings settings) {
    static std::once_flag global_init;
    static CURLcode init_code = CURLE_OK;
    // Global initialisation runs once per process and its result is remembered, so after a failure
    // every later create fails the same way.
    std::call_once(global_init, [] { init_code = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (init_code != CURLE_OK) return fail("libcurl could not be initialised");
    // The roots must contain at least one PEM certificate, or no https request could ever be
    // verified.
    if (settings.trusted_roots_pem.find("-----BEGIN CERTIFICATE-----") == std::string::npos)
        return fail("no trusted root authorities");
    auto impl = std::make_unique<Impl>();
    impl->settings = std::move(settings);
    impl->multi = curl_multi_init();
    if (!impl->multi) return fail("libcurl could not be initialised");
    try {
        // The thread holds a raw pointer; Impl's destructor joins the thread before the Impl is
        // freed.
        impl->thread = std::thread([raw = impl.get()] { raw->run(); });
    } catch (const std::system_error&) {
        return fail("the network thread could not be started");
    }
    return std::unique_ptr<HttpClient>(new HttpClient(std::move(impl)));
}

// Can be called from any thread. The callback normally runs later on the network thread.
void HttpClient::send(Request request, Done done) {
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->done = std::move(done);
    std::unique_lock lock(m_impl->mutex);
    if (m_impl->stopping) {
        lock.unlock();  // the answer runs outside the lock
        // Once the client is stopping, the request is answered as failed at once, on the caller's
        // thread.
        return t->finish(Response{Outcome::failed, 0, {}, {}, {}});
    }
    m_impl->incoming.push_back(std::move(t));
    lock.unlock();
    // The wakeup comes after unlocking, and it cuts short the network thread's poll so the new
    // transfer starts without waiting out the one-second timeout.
    curl_multi_wakeup(m_impl->multi);
}

const ClientSettings& HttpClient::settings() const { return m_impl->settings; }

}  // namespace kestrelon::net
