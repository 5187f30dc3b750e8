// The Linux implementation of the operating-system services (GLib and GIO).
#include <gio/gio.h>
#include <glib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/system.h"

namespace kestrelon::platform {

namespace {

struct GErrorFree {
    void operator()(GError* e) const { g_error_free(e); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

class LinuxSystem final : public System {
public:
    std::optional<std::string> env(std::string_view name) const override {
        const char* value = std::getenv(std::string(name).c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    }

    Result<std::filesystem::path> user_data_home() const override {
        // XDG_DATA_HOME when set, else ~/.local/share (GLib applies the XDG rules).
        const char* dir = g_get_user_data_dir();
        if (!dir || !*dir) return fail("the user's data folder is unknown");
        return std::filesystem::path(dir);
    }

    std::optional<std::filesystem::path> documents_dir() const override {
        const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
        if (!dir || !*dir) return std::nullopt;
        return std::filesystem::path(dir);
    }

    std::filesystem::path temp_dir() const override { return std::filesystem::path(g_get_tmp_dir()); }

    std::optional<std::string> machine_guid() const override {
        std::ifstream file("/etc/machine-id", std::ios::binary);
        if (!file) return std::nullopt;
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    Result<void> open_uri(const std::string& uri) override {
        GError* raw = nullptr;
        if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw)) {
            GErrorPtr error(raw);
            return fail(error ? error->message : "no application can open the address");
        }
        return {};
    }

    Result<void> open_folder(const std::filesystem::path& folder) override {
        GFile* file = g_file_new_for_path(folder.c_str());
        char* uri = g_file_get_uri(file);
        g_object_unref(file);
        auto result = open_uri(uri);
        g_free(uri);
        return result;
    }
};

}  // namespace

System& host_system() {
    static LinuxSystem system;
    return system;
}

}  // namespace kestrelon::platform
