#pragma once
// The reveal rule and the window operations the page may ask for.
#include <atomic>
#include <chrono>

#include "commands.h"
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
    bool revealed() const { return m_flag.load(); }

private:
    platform::Desktop& m_desktop;
    std::atomic<bool> m_flag{false};
};

inline constexpr std::chrono::milliseconds reveal_delay{2500};

// app_ready and the window_* commands. The close request goes to the page: if the page has
// installed its handler it decides (and calls window_destroy); otherwise the window closes.
void register_window_commands(CommandRegistry& registry, platform::Desktop& desktop, Revealer& revealer);
// Asks the page about a close request (see above).
void forward_close_request(platform::Desktop& desktop);

}  // namespace kestrelon
