// The save dialog and the file manager on Linux: GTK's native file chooser and the freedesktop
// file-manager interface over D-Bus.
#include <gio/gio.h>
#include <gtk/gtk.h>

#include "platform/desktop.h"
#include "platform/glib_ptr.h"
#include "platform/system.h"

namespace kestrelon::platform {

namespace {

GtkWindow* main_window() {
    const GListPtr windows(gtk_window_list_toplevels());
    GtkWindow* found = nullptr;
    for (GList* item = windows.get(); item; item = item->next) {
        GtkWidget* widget = GTK_WIDGET(item->data);
        if (g_strcmp0(gtk_widget_get_name(widget), "main") == 0) found = GTK_WINDOW(widget);
    }
    return found;
}

// A dialog on screen and what to do with its answer; the response handler owns it.
struct PendingDialog {
    GObjectPtr<GtkFileChooserNative> dialog;
    std::function<void(SaveDialogChoice)> done;
};

void on_response(GtkNativeDialog* native, gint response, gpointer data) {
    std::unique_ptr<PendingDialog> pending(static_cast<PendingDialog*>(data));
    SaveDialogChoice choice;
    if (response == GTK_RESPONSE_ACCEPT) {
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
        if (const GCharPtr path{gtk_file_chooser_get_filename(chooser)}) {
            choice = {SaveDialogChoice::Kind::path, path.get()};
        } else if (const GCharPtr uri{gtk_file_chooser_get_uri(chooser)}) {
            choice = {SaveDialogChoice::Kind::address, uri.get()};
        }
    }
    auto done = std::move(pending->done);
    pending.reset();
    done(std::move(choice));
}

// GTK's own words for the question its file chooser asks, so that it reads, and is translated,
// exactly like the question the dialog asks when the typed name already ends in the extension.
const char* gtk_text(const char* message) { return g_dgettext("gtk30", message); }

// The question on screen and what to do with its answer. The dialog owns it: it is freed with
// the signal handler's data when the dialog goes.
struct PendingQuestion {
    std::function<void(bool)> done;
    void answer(bool replace) {
        if (!done) return;
        auto once = std::move(done);
        done = nullptr;
        once(replace);
    }
};

void on_question_response(GtkDialog* dialog, gint response, gpointer data) {
    static_cast<PendingQuestion*>(data)->answer(response == GTK_RESPONSE_ACCEPT);
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

// A question the window took with it when it closed is a "no".
void on_question_destroyed(GtkWidget*, gpointer data) { static_cast<PendingQuestion*>(data)->answer(false); }

void free_question(gpointer data, GClosure*) { delete static_cast<PendingQuestion*>(data); }

// Opening the folder is the fall-back when no file manager answers on the bus.
void open_folder_of(const std::string& file) {
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    static_cast<void>(host_system().open_folder(folder));
}

void on_show_items(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::string> file(static_cast<std::string*>(data));
    GError* raw_error = nullptr;
    const GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw_error));
    const GErrorPtr error(raw_error);
    if (!reply) open_folder_of(*file);
}

void on_bus(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::string> file(static_cast<std::string*>(data));
    const GObjectPtr<GDBusConnection> bus(g_bus_get_finish(result, nullptr));
    if (!bus) return open_folder_of(*file);
    const GObjectPtr<GFile> gfile(g_file_new_for_path(file->c_str()));
    const GCharPtr uri(g_file_get_uri(gfile.get()));
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&uris, "s", uri.get());
    g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &on_show_items, file.release());
}

class LinuxFileDialogs final : public FileDialogs {
public:
    explicit LinuxFileDialogs(Desktop& desktop) : m_desktop(desktop) {}

    void choose_save_location(const SaveDialogOptions& options, std::function<void(SaveDialogChoice)> done) override {
        auto pending = std::make_unique<PendingDialog>();
        pending->dialog.reset(gtk_file_chooser_native_new(options.title.c_str(), main_window(),
                                                          GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr));
        pending->done = std::move(done);
        GtkFileChooserNative* dialog = pending->dialog.get();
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
        g_signal_connect(dialog, "response", G_CALLBACK(&on_response), pending.release());
        gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
    }

    void confirm_replace(const std::filesystem::path& file, std::function<void(bool)> done) override {
        const GCharPtr name(g_filename_display_basename(file.c_str()));
        const GCharPtr folder(g_filename_display_basename(file.parent_path().c_str()));
        const GCharPtr question(
            g_strdup_printf(gtk_text("A file named “%s” already exists.  Do you want to replace it?"), name.get()));
        const GCharPtr detail(g_strdup_printf(
            gtk_text("The file already exists in “%s”.  Replacing it will overwrite its contents."), folder.get()));
        GtkWidget* dialog = gtk_message_dialog_new(
            main_window(), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
            GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", question.get());
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", detail.get());
        gtk_dialog_add_button(GTK_DIALOG(dialog), gtk_text("_Cancel"), GTK_RESPONSE_CANCEL);
        GtkWidget* replace = gtk_dialog_add_button(GTK_DIALOG(dialog), gtk_text("_Replace"), GTK_RESPONSE_ACCEPT);
        gtk_style_context_add_class(gtk_widget_get_style_context(replace), "destructive-action");
        // Return keeps the file: the user has just pressed it to close the save dialog.
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);

        auto* pending = new PendingQuestion{std::move(done)};
        g_signal_connect_data(dialog, "destroy", G_CALLBACK(&on_question_destroyed), pending, &free_question,
                              static_cast<GConnectFlags>(0));
        g_signal_connect(dialog, "response", G_CALLBACK(&on_question_response), pending);
        gtk_window_present(GTK_WINDOW(dialog));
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
