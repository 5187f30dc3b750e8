/*
 * Builds the allow-list of commands the page may call and registers them in a CommandRegistry.
 * Each entry pairs a name with a family and a handler of one of two kinds: JSON in and JSON out,
 * or one that reads the request and answers later through a Reply. Registration runs in two
 * passes. The first checks that every wanted family has its services; if any lack them, it fails
 * and names each such family without touching the registry. The second copies the services once
 * and wraps each entry in a closure that holds that shared copy.
 */
#include "commands/command_table.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "commands/desktop_commands.h"
#include "commands/library_commands.h"
#include "commands/network_commands.h"
#include "commands/report_commands.h"
#include "commands/room_media_commands.h"
#include "commands/session_commands.h"
#include "commands/window_commands.h"

namespace kestrelon {

namespace {

using Family = CommandFamily;

// Every command the page may call. Its handler lives in commands/<family>_commands.cpp.
// clang-format off
const std::array<CommandEntry, 22> table = {{
    // name                      family            handler
    {"boot",                     Family::desktop,  &commands::boot},
    {"open_url",                 Family::desktop,  &commands::open_url},
    {"open_data_dir",            Family::desktop,  &commands::open_data_dir},

    {"library_load",             Family::library,  &commands::library_load},
    {"library_save",             Family::library,  &commands::library_save},
    {"library_patch",            Family::library,  &commands::library_patch},

    {"app_ready",                Family::window,   &commands::app_ready},
    {"window_minimize",          Family::window,   &commands::window_minimize},
    {"window_toggle_maximize",   Family::window,   &commands::window_toggle_maximize},
    {"window_start_drag",        Family::window,   &commands::window_start_drag},
    {"window_set_fullscreen",    Family::window,   &commands::window_set_fullscreen},
    {"window_destroy",           Family::window,   &commands::window_destroy},
    {"window_close",             Family::window,   &commands::window_close},

    {"centre_call",              Family::network,  &commands::centre_call},
    {"media_fetch",              Family::network,  &commands::media_fetch},

    {"save_pdf",                 Family::report,   &commands::save_pdf},

    {"centre_token_load",        Family::session,  &commands::centre_token_load},
    {"centre_token_save",        Family::session,  &commands::centre_token_save},
    {"centre_token_clear",       Family::session,  &commands::centre_token_clear},

    {"room_media_store",         Family::room_media, &commands::room_media_store},
    {"room_media_load",          Family::room_media, &commands::room_media_load},
    {"room_media_drop",          Family::room_media, &commands::room_media_drop},
}};
// clang-format on

// The services a family's handlers use, present or not.
bool has_services(Family family, const CommandServices& s) {
    // There is no default case. A new enumerator without a case falls to the false below, so that
    // family is reported missing whenever it is registered.
    switch (family) {
        case Family::library:
            return s.library != nullptr;
        case Family::desktop:
            return s.system != nullptr;
        case Family::window:
            return s.desktop != nullptr && s.revealer != nullptr;
        case Family::network:
            return s.client != nullptr;
        case Family::report:
            return s.system != nullptr && s.dialogs != nullptr;
        case Family::session:
            return s.tokens != nullptr;
        case Family::room_media:
            return s.system != nullptr;
    }
    return false;
}

// Each wrapper holds the shared_ptr, so the services copy lives as long as any registered closure,
// after the caller's CommandServices is gone.
void add(CommandRegistry& registry, const CommandEntry& entry, const std::shared_ptr<const CommandServices>& services) {
    std::visit(
        [&](auto handler) {
            // The lambda takes the handler by value, so decltype gives the exact alternative. The
            // else branch is therefore the RequestCommand case, the variant's only other type.
            if constexpr (std::is_same_v<decltype(handler), JsonCommand>) {
                registry.add_json(std::string(entry.name), [services, handler](const json::Arguments& args) {
                    return handler(*services, args);
                });
            } else {
                registry.add(std::string(entry.name),
                             [services, handler](const CommandInput& input, const Reply& reply) {
                                 handler(*services, input, reply);
                             });
            }
        },
        entry.handler);
}

// The whole table, or one family of it.
Result<void> register_entries(CommandRegistry& registry, const CommandServices& services, std::optional<Family> only) {
    // Without a family every entry is wanted, so register_family checks only the services of the
    // family it registers.
    const auto wanted = [only](const CommandEntry& entry) { return !only || entry.family == *only; };
    std::vector<Family> missing;  // the families that cannot run, each once
    // The find lists each family once, though several entries share it. For example, with s.system
    // null the failure reads "commands without their services: desktop report room_media", in
    // table order.
    for (const auto& entry : table)
        if (wanted(entry) && !has_services(entry.family, services) &&
            std::find(missing.begin(), missing.end(), entry.family) == missing.end())
            missing.push_back(entry.family);
    if (!missing.empty()) {
        std::string text = "commands without their services:";
        for (const auto family : missing) text += " " + std::string(family_name(family));
        return fail(std::move(text));
    }
    // The copy is made only after the check passes, and one copy serves every handler registered
    // in this call.
    const auto shared = std::make_shared<const CommandServices>(services);
    for (const auto& entry : table)
        if (wanted(entry)) add(registry, entry, shared);
    return {};
}

}  // namespace

std::string_view family_name(CommandFamily family) {
    switch (family) {
        case Family::library:
            return "library";
        case Family::desktop:
            return "desktop";
        case Family::window:
            return "window";
        case Family::network:
            return "network";
        case Family::report:
            return "report";
        case Family::session:
            return "session";
        case Family::room_media:
            return "room_media";
    }
    return "unknown";
}

// The span views the static array, so it stays valid for the whole program.
std::span<const CommandEntry> command_table() { return table; }

Result<void> register_commands(CommandRegistry& registry, const CommandServices& services) {
    return register_entries(registry, services, std::nullopt);
}

Result<void> register_family(CommandRegistry& registry, CommandFamily family, const CommandServices& services) {
    return register_entries(registry, services, family);
}

}  // namespace kestrelon
