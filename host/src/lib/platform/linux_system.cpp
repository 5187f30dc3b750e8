// The Linux implementation of the operating-system services (GLib and GIO).
#include <gio/gio.h>
#include <glib.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/glib_ptr.h"
#include "platform/system.h"

namespace kestrelon::platform {

namespace {

// Reads the file's bytes exactly, keeping any trailing newline. It gives nullopt only when the
// file cannot be opened; an empty file gives an empty string.
std::optional<std::string> read_whole(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class LinuxSystem final : public System {
public:
    std::optional<std::string> env(std::string_view name) const override {
        // getenv needs a NUL-terminated name, hence the copy. A variable set to the empty string
        // gives an empty string, not nullopt.
        const char* value = std::getenv(std::string(name).c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    }

    Result<std::filesystem::path> user_data_home() const override {
        // XDG_DATA_HOME when set, else ~/.local/share (GLib applies the XDG rules).
        const char* dir = g_get_user_data_dir();
        // An empty folder name counts as unknown, like a null one.
        if (!dir || !*dir) return fail("the user's data folder is unknown");
        return std::filesystem::path(dir);
    }

    std::optional<std::filesystem::path> documents_dir() const override {
        const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
        if (!dir || !*dir) return std::nullopt;
        return std::filesystem::path(dir);
    }

    std::filesystem::path temp_dir() const override { return std::filesystem::path(g_get_tmp_dir()); }

    std::optional<std::string> machine_guid() const override { return read_whole("/etc/machine-id"); }

    std::vector<std::string> host_name_records() const override {
        // The administrator's name for the machine, then the kernel's.
        std::vector<std::string> records;
        // The order sets authority, /etc/hostname first. An unreadable file is skipped, so the
        // list holds zero, one or two records.
        for (const char* path : {"/etc/hostname", "/proc/sys/kernel/hostname"})
            if (auto text = read_whole(path)) records.push_back(std::move(*text));
        return records;
    }

    void random_bytes(std::span<std::uint8_t> out) const override {
        std::size_t filled = 0;
        // getrandom may fill less than asked, so the loop resumes at the first unfilled byte. A
        // signal interruption retries; any other error leaves the rest to the device below.
        while (filled < out.size()) {
            const ssize_t n = ::getrandom(out.data() + filled, out.size() - filled, 0);
            if (n < 0) {
                if (errno == EINTR) continue;
                break;
            }
            filled += static_cast<std::size_t>(n);
        }
        if (filled == out.size()) return;
        // Kernels older than getrandom (3.17) still have the device.
        std::ifstream urandom("/dev/urandom", std::ios::binary);
        // Only the tail that getrandom left unfilled is read.
        urandom.read(reinterpret_cast<char*>(out.data() + filled), static_cast<std::streamsize>(out.size() - filled));
    }

    Result<void> open_uri(const std::string& uri) override {
        GError* raw = nullptr;
        if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw)) {
            // Owns the GError so it is freed on return; the fixed text covers a failure that set
            // none.
            GErrorPtr error(raw);
            return fail(error ? error->message : "no application can open the address");
        }
        return {};
    }

    Result<void> open_folder(const std::filesystem::path& folder) override {
        // GIO turns the path into a file URI, escaping characters a URI cannot hold, and that URI
        // goes to the default handler.
        const GObjectPtr<GFile> file(g_file_new_for_path(folder.c_str()));
        const GCharPtr uri(g_file_get_uri(file.get()));
        return open_uri(uri.get());
    }
};

}  // namespace

System& host_system() {
    // Built on the first call, once even across threads, and shared for the program's life.
    static LinuxSystem system;
    return system;
}

}  // namespace kestrelon::platform
