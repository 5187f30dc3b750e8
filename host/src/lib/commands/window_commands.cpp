#include "commands/window_commands.h"

#include <cstdlib>
#include <iostream>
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

void Revealer::bring_forward(std::string activation_id) {
    m_flag.store(true);
    m_desktop.post([&desktop = m_desktop, id = std::move(activation_id)] {
        if (desktop.has_main_window()) desktop.bring_forward(id);
    });
}

void forward_close_request(platform::Desktop& desktop) {
    desktop.evaluate(
        "typeof window.__kestrelonCloseRequested === 'function' ? (window.__kestrelonCloseRequested(), true) : false",
        [&desktop](bool handled) {
            if (!handled) desktop.destroy();
        });
}

namespace commands {

namespace {
Result<std::string> done() { return std::string("null"); }
}  // namespace

Result<std::string> app_ready(const CommandServices& services, const json::Arguments&) {
    // The start-up benchmark reads this moment from standard error.
    static const bool trace = std::getenv("KESTRELON_IELTS_TRACE") != nullptr;
    if (trace && !services.revealer->revealed()) std::cerr << "kestrelon: app_ready" << std::endl;
    services.revealer->reveal();
    return done();
}

Result<std::string> window_minimize(const CommandServices& services, const json::Arguments&) {
    services.desktop->minimize();
    return done();
}

Result<std::string> window_toggle_maximize(const CommandServices& services, const json::Arguments&) {
    services.desktop->toggle_maximize();
    return done();
}

Result<std::string> window_start_drag(const CommandServices& services, const json::Arguments&) {
    services.desktop->begin_drag();
    return done();
}

Result<std::string> window_set_fullscreen(const CommandServices& services, const json::Arguments& args) {
    auto on = args.boolean("on");
    if (!on) return fail(on.error());
    if (!on.value()) return fail("invalid args `on`: expected a boolean");
    services.desktop->set_fullscreen(*on.value());
    return done();
}

// Destroying the window from inside its own request handler would tear the web view down under
// the request: answer first, destroy on the next turn of the loop.
Result<std::string> window_destroy(const CommandServices& services, const json::Arguments&) {
    platform::Desktop& desktop = *services.desktop;
    desktop.post([&desktop] { desktop.destroy(); });
    return done();
}

Result<std::string> window_close(const CommandServices& services, const json::Arguments&) {
    platform::Desktop& desktop = *services.desktop;
    desktop.post([&desktop] { forward_close_request(desktop); });
    return done();
}

}  // namespace commands

}  // namespace kestrelon
