#pragma once
// The window, its web view and the event loop. The Linux implementation uses GTK 3 and
// WebKitGTK; nothing outside platform/ sees them. Every method but post() is for the event-loop
// thread only.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/channel.h"

namespace kestrelon::platform {

// Which addresses are the application's own. The host decides; the platform only asks, so the
// rules are plain code that runs without a display. A missing rule refuses everything.
struct AddressRules {
    // A request to the application's scheme that comes from the application's origin.
    std::function<bool(std::string_view uri)> is_app_origin;
    // A navigation the web view may follow; every other one is ignored (outside addresses open
    // through open_url instead).
    std::function<bool(std::string_view uri)> may_navigate;
};

struct WindowSettings {
    std::string label = "main";
    std::string title;
    int width = 0;
    int height = 0;
    int min_width = 0;
    int min_height = 0;
    unsigned char background[3] = {0, 0, 0};
    std::string start_url;  // e.g. app://localhost/index.html
    // The application icon: PNG files of the same picture at several sizes. The bytes must
    // outlive the window (the host passes its compiled-in files).
    std::vector<std::string_view> icon_pngs;
    bool allow_automation = false;  // only with the explicit command-line switch
    AddressRules addresses;
};

class Desktop {
public:
    virtual ~Desktop() = default;

    // Runs `task` on the event loop; callable from any thread.
    virtual void post(std::function<void()> task) = 0;

    // Creates the window (hidden, undecorated, centred) and its web view, and starts loading.
    // Requests to the application's origin go to `on_request` on the event loop.
    virtual Result<void> create_main_window(const WindowSettings& settings,
                                            std::function<void(HttpRequest, Respond)> on_request) = 0;
    // Called when the user or the system asks to close the window. The handler decides;
    // the window stays open unless it calls destroy().
    virtual void on_close_request(std::function<void()> handler) = 0;
    // Runs script in the page; `done` gets whether it ran and returned a true value.
    virtual void evaluate(const std::string& script, std::function<void(bool)> done) = 0;

    virtual bool has_main_window() const = 0;
    virtual void show_and_focus() = 0;
    // Shows the window and brings it to the front because another start of the program asked;
    // `activation_id` is the desktop's startup notification id of that start (may be empty),
    // which lets the window manager give this window the focus.
    virtual void bring_forward(const std::string& activation_id) = 0;
    virtual void minimize() = 0;
    virtual void toggle_maximize() = 0;
    virtual void set_fullscreen(bool on) = 0;
    virtual void begin_drag() = 0;
    virtual void destroy() = 0;

    // Runs the event loop until the window is gone.
    virtual void run() = 0;
};

// Prepares the windowing system; fails without a display.
Result<std::unique_ptr<Desktop>> create_desktop(int& argc, char**& argv);

struct SaveDialogOptions {
    std::string title;
    std::string filter_name;
    std::string filter_extension;  // without the dot, e.g. "pdf"
    std::string suggested_name;
    std::optional<std::filesystem::path> folder;  // where the dialog opens; the system's choice when absent
};

// What the user chose in a save dialog: nothing, a local path, or an address (a file: URI) when
// the dialog could not give a path.
struct SaveDialogChoice {
    enum class Kind { cancelled, path, address };
    Kind kind = Kind::cancelled;
    std::string value;
};

// The native file dialogs and the file manager.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Event-loop thread. Shows the save dialog over the main window without blocking the loop;
    // `done` runs once, on the event loop, when the user has answered.
    virtual void choose_save_location(const SaveDialogOptions& options, std::function<void(SaveDialogChoice)> done) = 0;
    // Event-loop thread. Asks over the main window whether the existing `file` may be replaced,
    // without blocking the loop; `done` runs once, on the event loop, with the answer (true:
    // replace it).
    virtual void confirm_replace(const std::filesystem::path& file, std::function<void(bool)> done) = 0;
    // Any thread. Shows the file selected in the file manager (the desktop's file-manager
    // interface where it answers, else its folder opened). Failures are ignored.
    virtual void show_file(const std::filesystem::path& file) = 0;
};

// The dialogs of the desktop's windowing system; `desktop` must outlive them.
std::unique_ptr<FileDialogs> create_file_dialogs(Desktop& desktop);

}  // namespace kestrelon::platform
