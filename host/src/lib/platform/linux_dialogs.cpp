// The save dialog and the file manager on Linux: GTK's native file chooser and the freedesktop
// file-manager interface over D-Bus.
#include <gio/gio.h>
#include <gtk/gtk.h>

#include "platform/desktop.h"
#include "platform/system.h"

namespace kestrelon::platform {

namespace {

GtkWindow* main_window() {
    GList* windows = gtk_window_list_toplevels();
    GtkWindow* found = nullptr;
    for (GList* item = windows; item; item = item->next) {
        GtkWidget* widget = GTK_WIDGET(item->data);
        if (g_strcmp0(gtk_widget_get_name(widget), "main") == 0) found = GTK_WINDOW(widget);
    }
    g_list_free(windows);
    return found;
}

struct PendingDialog {
    GtkFileChooserNative* dialog = nullptr;
    std::function<void(SaveDialogChoice)> done;
};

void on_response(GtkNativeDialog* native, gint response, gpointer data) {
    auto* pending = static_cast<PendingDialog*>(data);
    SaveDialogChoice choice;
    if (response == GTK_RESPONSE_ACCEPT) {
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
        if (gchar* path = gtk_file_chooser_get_filename(chooser)) {
            choice = {SaveDialogChoice::Kind::path, path};
            g_free(path);
        } else if (gchar* uri = gtk_file_chooser_get_uri(chooser)) {
            choice = {SaveDialogChoice::Kind::address, uri};
            g_free(uri);
        }
    }
    auto done = std::move(pending->done);
    g_object_unref(pending->dialog);
    delete pending;
    done(std::move(choice));
}

// Opening the folder is the fall-back when no file manager answers on the bus.
void open_folder_of(const std::string& file) {
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    static_cast<void>(host_system().open_folder(folder));
}

void on_show_items(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::string> file(static_cast<std::string*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply) {
        g_variant_unref(reply);
        return;
    }
    g_clear_error(&error);
    open_folder_of(*file);
}

void on_bus(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::string> file(static_cast<std::string*>(data));
    GDBusConnection* bus = g_bus_get_finish(result, nullptr);
    if (!bus) return open_folder_of(*file);
    GFile* gfile = g_file_new_for_path(file->c_str());
    gchar* uri = g_file_get_uri(gfile);
    g_object_unref(gfile);
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&uris, "s", uri);
    g_free(uri);
    g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &on_show_items, file.release());
    g_object_unref(bus);
}

class LinuxFileDialogs final : public FileDialogs {
public:
    explicit LinuxFileDialogs(Desktop& desktop) : m_desktop(desktop) {}

    void choose_save_location(const SaveDialogOptions& options, std::function<void(SaveDialogChoice)> done) override {
        GtkFileChooserNative* dialog = gtk_file_chooser_native_new(options.title.c_str(), main_window(),
                                                                   GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, options.filter_name.c_str());
        // Patterns are matched with case; the extension is not.
        std::string pattern = "*.";
        for (const char c : options.filter_extension) {
            const char lower = static_cast<char>(g_ascii_tolower(c));
            const char upper = static_cast<char>(g_ascii_toupper(c));
            if (lower == upper) pattern += c;
            else pattern += std::string("[") + lower + upper + "]";
        }
        gtk_file_filter_add_pattern(filter, pattern.c_str());
        gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
        if (options.folder) gtk_file_chooser_set_current_folder(chooser, options.folder->c_str());
        gtk_file_chooser_set_current_name(chooser, options.suggested_name.c_str());
        gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
        auto* pending = new PendingDialog{dialog, std::move(done)};
        g_signal_connect(dialog, "response", G_CALLBACK(&on_response), pending);
        gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
    }

    void show_file(const std::filesystem::path& file) override {
        m_desktop.post([file = file.string()] {
            // Without a session bus GLib would start one of its own that outlives the program.
            if (!g_getenv("DBUS_SESSION_BUS_ADDRESS")) return open_folder_of(file);
            g_bus_get(G_BUS_TYPE_SESSION, nullptr, &on_bus, new std::string(file));
        });
    }

private:
    Desktop& m_desktop;
};

}  // namespace

std::unique_ptr<FileDialogs> create_file_dialogs(Desktop& desktop) {
    return std::make_unique<LinuxFileDialogs>(desktop);
}

}  // namespace kestrelon::platform
