#pragma once
// Shared fixtures for the host's unit tests: a scratch folder and a system whose answers the
// test sets.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"

namespace kestrelon::testing_support {

class ScratchDir {
public:
    ScratchDir() {
        std::random_device rd;
        m_path = std::filesystem::temp_directory_path() /
                 ("kestrelon-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(m_path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

inline void write_text(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `child` in a forked process whose files may not grow beyond `limit` bytes (RLIMIT_FSIZE,
// with SIGXFSZ ignored: a write past the limit fails with EFBIG, as on a full disk). Returns the
// child's exit status (what `child` returned), or -1 when it did not exit normally.
inline int run_under_file_size_limit(rlim_t limit, const std::function<int()>& child) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(120);
        ::_exit(child());
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The names in a folder, sorted; empty when it does not exist.
inline std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The mode bits of a file or folder (not following a final link), e.g. 0600 or 01777.
inline unsigned mode_of(const std::filesystem::path& path) {
    return static_cast<unsigned>(std::filesystem::symlink_status(path).permissions() & std::filesystem::perms::mask);
}

// Sets the process's umask for a scope.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : m_before(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_before); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t m_before;
};

// A JSON text nested `levels` deep: arrays ([[[0]]]) or objects ({"a":{"a":0}}), with every
// container closed or the last `unclosed` left open.
inline std::string nested_json(std::size_t levels, bool objects, std::size_t unclosed = 0) {
    const std::string_view open = objects ? "{\"a\":" : "[";
    std::string text;
    text.reserve(levels * (open.size() + 1) + 1);
    for (std::size_t i = 0; i < levels; ++i) text += open;
    text += '0';
    text.append(levels - std::min(unclosed, levels), objects ? '}' : ']');
    return text;
}

// A nesting in a case table, built only when its test runs (a million levels is megabytes, and
// every test runs in a process of its own).
struct Nesting {
    std::size_t levels = 0;
    bool objects = false;
    std::size_t unclosed = 0;
    std::string text() const { return nested_json(levels, objects, unclosed); }
    // The same value closed and without spaces: what a valid text compacts to.
    std::string closed() const { return nested_json(levels, objects); }
};

class FakeSystem : public platform::System {
public:
    std::map<std::string, std::string, std::less<>> vars;
    std::filesystem::path data_home;
    std::filesystem::path temp;
    std::optional<std::string> guid;
    std::vector<std::string> host_names;
    std::optional<std::uint8_t> random_fill;  // every random byte, when set; else truly random
    std::vector<std::string> opened;

    std::optional<std::string> env(std::string_view name) const override {
        const auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    }
    Result<std::filesystem::path> user_data_home() const override {
        if (data_home.empty()) return fail("no data home");
        return data_home;
    }
    std::optional<std::filesystem::path> documents_dir() const override { return std::nullopt; }
    std::filesystem::path temp_dir() const override { return temp; }
    std::optional<std::string> machine_guid() const override { return guid; }
    std::vector<std::string> host_name_records() const override { return host_names; }
    void random_bytes(std::span<std::uint8_t> out) const override {
        std::random_device source;
        for (auto& byte : out) byte = random_fill ? *random_fill : static_cast<std::uint8_t>(source());
    }
    Result<void> open_uri(const std::string& uri) override {
        opened.push_back(uri);
        return {};
    }
    Result<void> open_folder(const std::filesystem::path& folder) override {
        opened.push_back(folder.string());
        return {};
    }
};

}  // namespace kestrelon::testing_support
