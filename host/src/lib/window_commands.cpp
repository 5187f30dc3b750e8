#include "window_commands.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>

namespace kestrelon {

void Revealer::reveal() {
    if (m_flag.exchange(true)) return;
    m_desktop.post([&desktop = m_desktop] {
        if (desktop.has_main_window()) desktop.show_and_focus();
    });
}

void Revealer::reveal_after(std::chrono::milliseconds delay) {
    // The Revealer lives for the whole run of the application, so the thread may outlive nothing
    // it uses; it is detached so that a quick exit never waits for it.
    std::thread([this, delay] {
        std::this_thread::sleep_for(delay);
        reveal();
    }).detach();
}

void register_window_commands(CommandRegistry& registry, platform::Desktop& desktop, Revealer& revealer) {
    auto simple = [&registry](std::string name, std::function<void()> action) {
        registry.add_json(std::move(name), [action = std::move(action)](const json::Arguments&) -> Result<std::string> {
            action();
            return std::string("null");
        });
    };
    simple("app_ready", [&revealer] {
        // The start-up benchmark reads this moment from standard error.
        static const bool trace = std::getenv("KESTRELON_IELTS_TRACE") != nullptr;
        if (trace && !revealer.revealed()) std::cerr << "kestrelon: app_ready" << std::endl;
        revealer.reveal();
    });
    simple("window_minimize", [&desktop] { desktop.minimize(); });
    simple("window_toggle_maximize", [&desktop] { desktop.toggle_maximize(); });
    simple("window_start_drag", [&desktop] { desktop.begin_drag(); });
    // Destroying the window from inside its own request handler would tear the web view down
    // under the request: answer first, destroy on the next turn of the loop.
    simple("window_destroy", [&desktop] { desktop.post([&desktop] { desktop.destroy(); }); });
    simple("window_close", [&desktop] { desktop.post([&desktop] { forward_close_request(desktop); }); });
    registry.add_json("window_set_fullscreen", [&desktop](const json::Arguments& args) -> Result<std::string> {
        auto on = args.boolean("on");
        if (!on) return fail(on.error());
        if (!on.value()) return fail("invalid args `on`: expected a boolean");
        desktop.set_fullscreen(*on.value());
        return std::string("null");
    });
}

void forward_close_request(platform::Desktop& desktop) {
    desktop.evaluate(
        "typeof window.__kestrelonCloseRequested === 'function' ? (window.__kestrelonCloseRequested(), true) : false",
        [&desktop](bool handled) {
            if (!handled) desktop.destroy();
        });
}

}  // namespace kestrelon
