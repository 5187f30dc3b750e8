#pragma once
// The window family: the reveal rule and the window operations the page may ask for.
#include <atomic>
#include <chrono>
#include <string>

#include "base/result.h"
#include "commands/command_services.h"
#include "json_text.h"
#include "platform/desktop.h"

namespace kestrelon {

// Shows the main window once: whichever of the page's app_ready and the timer comes first.
class Revealer {
public:
    explicit Revealer(platform::Desktop& desktop) : m_desktop(desktop) {}
    // Any thread. The atomic exchange decides; the showing itself runs on the event loop.
    void reveal();
    // Starts the detached timer thread that reveals after `delay`.
    void reveal_after(std::chrono::milliseconds delay);
    // Any thread. Another start of the program on this data folder asked for the window: show it
    // now, whether or not the page is ready, and bring it to the front.
    void bring_forward(std::string activation_id);
    bool revealed() const { return m_flag.load(); }

private:
    platform::Desktop& m_desktop;
    std::atomic<bool> m_flag{false};
};

inline constexpr std::chrono::milliseconds reveal_delay{2500};

// Asks the page about a close request: if the page has installed its handler it decides (and
// calls window_destroy); otherwise the window closes.
void forward_close_request(platform::Desktop& desktop);

// The commands; each answers null. Event-loop thread.
namespace commands {
Result<std::string> app_ready(const CommandServices& services, const json::Arguments& args);
Result<std::string> window_minimize(const CommandServices& services, const json::Arguments& args);
Result<std::string> window_toggle_maximize(const CommandServices& services, const json::Arguments& args);
Result<std::string> window_start_drag(const CommandServices& services, const json::Arguments& args);
Result<std::string> window_set_fullscreen(const CommandServices& services, const json::Arguments& args);
Result<std::string> window_destroy(const CommandServices& services, const json::Arguments& args);
Result<std::string> window_close(const CommandServices& services, const json::Arguments& args);
}  // namespace commands

}  // namespace kestrelon
