// Figures for the network commands, through the real command path (registry → relay → shared
// client → Reply) against a small HTTP/1.1 server on loopback in this process:
//   - centre_call round trip for a 1 KB JSON answer, and what it adds over a plain libcurl
//     request on a reused connection (medians);
//   - 1, 50 and 100 centre_call requests in flight at once (median batch time, all answered);
//   - media_fetch of 50 and 100 MiB files (throughput and the peak memory it added).
// Prints one line per figure. Usage: relay_bench [rounds]
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "commands/command_registry.h"
#include "commands/command_table.h"
#include "http_client.h"
#include "json_text.h"
#include "relay.h"

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed milliseconds on the steady clock, as a fraction, so sub-millisecond round trips keep
// their precision.
double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes a copy, so sorting leaves the caller's samples alone. For an even count it picks the upper
// middle value: four samples give index 2, the third smallest. It needs at least one value.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A keep-alive HTTP/1.1 server: /public/apps/json answers 1 KB of JSON, /media/<n> n bytes.
class BenchServer {
public:
    // The address is zeroed, so it binds loopback port 0 and the kernel picks a free port, which
    // getsockname then reads back. The backlog of 256 lets a batch of 100 connections queue at
    // once.
    BenchServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 256) != 0) {
            std::perror("the benchmark server cannot listen on loopback");
            std::exit(1);
        }
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        std::string items;
        // Items are added until they reach at least 950 characters, so the whole answer is just
        // over 1 KB; json_size reports the exact figure.
        for (int i = 0; items.size() < 950; ++i)
            items += (i ? "," : "") + std::string("{\"n\":") + std::to_string(i) + "}";
        m_json = "{\"items\":[" + items + "]}";
        // One 1 MiB block of 'm' bytes is reused for every media body instead of building the
        // whole file in memory.
        m_block.assign(1 << 20, 'm');
        std::thread([this] { accept_loop(); }).detach();
    }
    int port() const { return m_port; }
    std::size_t json_size() const { return m_json.size(); }

private:
    // Each connection gets its own detached thread, so 100 requests in flight are served side by
    // side rather than one after another.
    void accept_loop() {
        for (;;) {
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0) continue;
            std::thread([this, connection] { serve(connection); }).detach();
        }
    }
    // send may write only part of the buffer, so it loops until everything is gone. MSG_NOSIGNAL
    // turns a peer that has closed into an error return instead of a SIGPIPE that would end the
    // process.
    bool send_all(int fd, const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0) return false;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    // Keep-alive loop: it reads until a blank line ends the head and ignores any request body.
    // Bytes that arrive after the head stay in `pending` for the next request on the same
    // connection.
    void serve(int fd) {
        std::string pending;
        char buffer[16 * 1024];
        for (;;) {
            std::size_t end;
            while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) return (void)::close(fd);
                pending.append(buffer, static_cast<std::size_t>(n));
            }
            const std::string head = pending.substr(0, end);
            pending.erase(0, end + 4);
            const std::size_t space = head.find(' ');
            // The path sits between the first and second spaces of the request line: "GET
            // /media/52428800 HTTP/1.1" gives "/media/52428800".
            const std::string path = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
            if (path.starts_with("/media/")) {
                std::size_t left = std::stoull(path.substr(7));
                const std::string header =
                    "HTTP/1.1 200 OK\r\nContent-Type: audio/ogg\r\nContent-Length: " + std::to_string(left) +
                    "\r\n\r\n";
                if (!send_all(fd, header.data(), header.size())) return (void)::close(fd);
                while (left > 0) {
                    // The body goes out in pieces of at most 1 MiB: a 50 MiB file takes 50 full
                    // blocks.
                    const std::size_t piece = std::min(left, m_block.size());
                    if (!send_all(fd, m_block.data(), piece)) return (void)::close(fd);
                    left -= piece;
                }
            } else {
                const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                           std::to_string(m_json.size()) + "\r\n\r\n" + m_json;
                if (!send_all(fd, answer.data(), answer.size())) return (void)::close(fd);
            }
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::string m_json;
    std::string m_block;
};

// Turns the registry's callback reply into a blocking call. It waits on the future until the Reply
// has delivered its response.
kestrelon::HttpResponse dispatch(const kestrelon::CommandRegistry& registry, const std::string& name,
                                 const std::string& body) {
    std::promise<kestrelon::HttpResponse> promise;
    auto answer = promise.get_future();
    kestrelon::CommandInput input{name, "application/json", {}, body};
    registry.dispatch(input,
                      kestrelon::Reply([&promise](kestrelon::HttpResponse r) { promise.set_value(std::move(r)); }));
    return answer.get();
}

// Finds the line that starts with `field` and parses the number after it; stol skips the padding,
// so "VmRSS:   12345 kB" gives 12345. It returns 0 when no line matches.
long status_kib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field)) return std::stol(line.substr(std::string(field).size()));
    return 0;
}

// A libcurl write callback that reports every byte as taken, so the transfer goes on while the
// body is dropped. Without it libcurl would print the body to standard output.
std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

}  // namespace

int main(int argc, char** argv) {
    // Defaults to 400 rounds, and a given count is raised to at least 5.
    const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 400;
    BenchServer server;
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port());

    auto made = kestrelon::net::HttpClient::create(kestrelon::net::default_client_settings());
    if (!made) {
        std::fprintf(stderr, "no client: %s\n", made.error().c_str());
        return 1;
    }
    kestrelon::CommandRegistry registry;
    kestrelon::CommandServices services;
    services.client = made.value().get();
    // Only the network family is registered: these benchmarks need no library, desktop or token
    // services.
    if (auto registered = kestrelon::register_family(registry, kestrelon::CommandFamily::network, services);
        !registered) {
        std::fprintf(stderr, "%s\n", registered.error().c_str());
        return 1;
    }

    // media_fetch first, so that the peak of the process is the download's.
    for (const std::size_t mib : {50u, 100u}) {
        std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to the current size
        const long before = status_kib("VmRSS:");
        const auto start = Clock::now();
        kestrelon::HttpResponse answer =
            dispatch(registry, "media_fetch", "{\"url\":\"" + base + "/media/" + std::to_string(mib << 20) + "\"}");
        const double elapsed = ms_since(start);
        const long peak = status_kib("VmHWM:");
        const bool complete = answer.status == 200 && answer.body.size() == (mib << 20);
        // Throughput divides MiB by seconds: 50 MiB in 500 ms gives 100 MiB/s. The peak added is
        // VmHWM minus the earlier VmRSS, in KiB divided by 1024.
        std::printf("media_fetch %zu MiB: %.0f ms, %.0f MiB/s, peak memory added %.1f MiB (%.2fx the file)%s\n", mib,
                    elapsed, static_cast<double>(mib) / (elapsed / 1000.0), static_cast<double>(peak - before) / 1024.0,
                    static_cast<double>(peak - before) / 1024.0 / static_cast<double>(mib),
                    complete ? "" : "  INCOMPLETE");
    }

    const std::string call = "{\"method\":\"GET\",\"url\":\"" + base + "/public/apps/json\",\"token\":\"t\"}";

    // Direct libcurl on one reused connection: the floor the relay is measured against.
    CURL* easy = curl_easy_init();
    const std::string direct_url = base + "/public/apps/json";
    curl_easy_setopt(easy, CURLOPT_URL, direct_url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
    std::vector<double> direct, relayed;
    // Warm-up requests, rounds/10 of them (40 by default), open the connection so that the timed
    // rounds measure reuse only.
    for (int i = 0; i < rounds / 10; ++i) curl_easy_perform(easy);  // warm up
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        curl_easy_perform(easy);
        direct.push_back(ms_since(start));
    }
    curl_easy_cleanup(easy);

    // The relay gets the same warm-up, so its connection set-up is also left out of the
    // comparison.
    for (int i = 0; i < rounds / 10; ++i) dispatch(registry, "centre_call", call);
    int wrong = 0;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        const auto answer = dispatch(registry, "centre_call", call);
        relayed.push_back(ms_since(start));
        // An answer counts as wrong when the command fails or its body does not carry "status":200
        // from the server.
        if (answer.status != 200 || answer.body.find("\"status\":200") == std::string::npos) ++wrong;
    }
    std::printf(
        "centre_call 1 KB JSON (%zu bytes), %d rounds: median %.3f ms; direct libcurl %.3f ms; added %.3f ms%s\n",
        server.json_size(), rounds, median(relayed), median(direct), median(relayed) - median(direct),
        wrong ? "  SOME WRONG" : "");

    for (const int in_flight : {1, 50, 100}) {
        std::vector<double> batches;
        long answered = 0, expected = 0;
        // Each width runs max(5, rounds/20) batches, which is 20 at the default 400 rounds.
        for (int batch = 0; batch < std::max(5, rounds / 20); ++batch) {
            std::vector<std::future<kestrelon::HttpResponse>> answers;
            std::vector<std::shared_ptr<std::promise<kestrelon::HttpResponse>>> promises;
            const auto start = Clock::now();
            for (int i = 0; i < in_flight; ++i) {
                auto promise = std::make_shared<std::promise<kestrelon::HttpResponse>>();
                answers.push_back(promise->get_future());
                kestrelon::CommandInput input{"centre_call", "application/json", {}, call};
                // Each Reply holds a shared_ptr to its promise, so the promise stays alive for as
                // long as the Reply does, whichever thread answers.
                registry.dispatch(input, kestrelon::Reply([promise](kestrelon::HttpResponse r) {
                                      promise->set_value(std::move(r));
                                  }));
            }
            // The batch time runs until the last future is answered, so the slowest call sets it.
            for (auto& answer : answers) {
                const auto response = answer.get();
                if (response.status == 200 && response.body.find("\"status\":200") != std::string::npos) ++answered;
                ++expected;
            }
            batches.push_back(ms_since(start));
        }
        // The per-call figure divides the median batch by its width: 100 in flight taking 20 ms
        // gives 0.200 ms per call.
        std::printf("centre_call %3d in flight: median batch %.2f ms (%.3f ms per call), %ld of %ld answered\n",
                    in_flight, median(batches), median(batches) / in_flight, answered, expected);
    }
    return 0;
}
