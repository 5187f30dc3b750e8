// The command table: every name once, every family registered only with its services, and
// the registry holding exactly the table's names.
#include "commands/command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "centre_token.h"
#include "commands/window_commands.h"
#include "http_client.h"
#include "library_store.h"
#include "platform_fakes.h"
#include "secret_fakes.h"
#include "test_support.h"

namespace kestrelon {
namespace {

using testing_support::FakeSystem;
using testing_support::RecordingDesktop;
using testing_support::ScriptedDialogs;

// Lists each family once. The tests loop over it, and the family-name test compares the count of
// distinct names with its size.
constexpr CommandFamily all_families[] = {CommandFamily::library,   CommandFamily::desktop, CommandFamily::window,
                                          CommandFamily::network,   CommandFamily::report,  CommandFamily::session,
                                          CommandFamily::room_media};

// With no family it collects every entry, otherwise only that family's. The sort means the
// comparisons with registry.names() below only hold if the registry lists its names in that same
// sorted order.
std::vector<std::string> table_names(std::optional<CommandFamily> family = std::nullopt) {
    std::vector<std::string> names;
    for (const auto& entry : command_table())
        if (!family || entry.family == *family) names.emplace_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

// Every service, for registering; the tests here do not run the commands.
class AllServices {
public:
    // A failure to create the HTTP client is recorded but construction goes on, leaving m_client
    // null.
    AllServices() {
        auto client = net::HttpClient::create(net::default_client_settings());
        EXPECT_TRUE(client) << client.error();
        if (client) m_client = std::move(client).value();
    }
    // Builds fresh services that point at this object's members, so they are valid only while this
    // AllServices lives. tokens shares ownership of the store.
    CommandServices all() {
        CommandServices s;
        s.system = &m_system;
        s.library = &m_library;
        s.desktop = &m_desktop;
        s.revealer = &m_revealer;
        s.client = m_client.get();
        s.dialogs = &m_dialogs;
        s.tokens = m_tokens;
        return s;
    }

private:
    FakeSystem m_system;
    // m_library is built from m_system and m_revealer from m_desktop. Members initialise in
    // declaration order, so each follows what it is built from.
    LibraryStore m_library{m_system};
    RecordingDesktop m_desktop;
    Revealer m_revealer{m_desktop};
    std::unique_ptr<net::HttpClient> m_client;
    ScriptedDialogs m_dialogs;
    std::shared_ptr<CentreTokenStore> m_tokens =
        std::make_shared<CentreTokenStore>(m_system, std::make_shared<testing_support::FakeSecretStore>());
};

// Names must be unique, non-empty, and use only lowercase a to z and underscore: no digits,
// capitals or separators.
TEST(CommandTable, NamesAreUniqueAndLookLikeChannelPaths) {
    const auto names = table_names();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (const auto& name : names) {
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; }))
            << name;
    }
}

// Every family needs at least one command, and family_name must give each family a different name.
TEST(CommandTable, EveryFamilyHasCommandsAndANameOfItsOwn) {
    std::set<std::string_view> family_names;
    for (const auto family : all_families) {
        EXPECT_FALSE(table_names(family).empty()) << family_name(family);
        family_names.insert(family_name(family));
    }
    EXPECT_EQ(family_names.size(), std::size(all_families));
}

TEST(CommandTable, TheRegistryHoldsExactlyTheTablesNames) {
    AllServices services;
    CommandRegistry registry;
    ASSERT_TRUE(register_commands(registry, services.all()));
    EXPECT_EQ(registry.names(), table_names());
}

TEST(CommandTable, AFamilyRegistersOnlyItsOwnCommands) {
    for (const auto family : all_families) {
        AllServices services;
        CommandRegistry registry;
        ASSERT_TRUE(register_family(registry, family, services.all()));
        EXPECT_EQ(registry.names(), table_names(family)) << family_name(family);
    }
}

// Each row nulls one service and names a family that needs it. Nulling system is listed for three
// families, so the single error from register_commands must name each of them. A missing service
// also stops every other family from registering, since the whole registry stays empty.
TEST(CommandTable, AMissingServiceRegistersNothing) {
    AllServices services;
    const std::vector<std::pair<CommandFamily, void (*)(CommandServices&)>> removals = {
        {CommandFamily::library, [](CommandServices& s) { s.library = nullptr; }},
        {CommandFamily::desktop, [](CommandServices& s) { s.system = nullptr; }},
        {CommandFamily::window, [](CommandServices& s) { s.desktop = nullptr; }},
        {CommandFamily::window, [](CommandServices& s) { s.revealer = nullptr; }},
        {CommandFamily::network, [](CommandServices& s) { s.client = nullptr; }},
        {CommandFamily::report, [](CommandServices& s) { s.dialogs = nullptr; }},
        {CommandFamily::report, [](CommandServices& s) { s.system = nullptr; }},
        {CommandFamily::session, [](CommandServices& s) { s.tokens = nullptr; }},
        {CommandFamily::room_media, [](CommandServices& s) { s.system = nullptr; }},
    };
    for (const auto& [family, remove] : removals) {
        CommandServices missing = services.all();
        remove(missing);
        CommandRegistry whole;
        const auto all = register_commands(whole, missing);
        ASSERT_FALSE(all) << family_name(family);
        EXPECT_NE(all.error().find(family_name(family)), std::string::npos) << all.error();
        EXPECT_TRUE(whole.names().empty());

        CommandRegistry one;
        EXPECT_FALSE(register_family(one, family, missing)) << family_name(family);
        EXPECT_TRUE(one.names().empty());
    }
}

// Case changes, a trailing space, a path prefix, the empty name and names not in the table all get
// 404 with "unknown_command".
TEST(CommandTable, AnUnlistedNameIsRefused) {
    AllServices services;
    CommandRegistry registry;
    ASSERT_TRUE(register_commands(registry, services.all()));
    for (const std::string name : {"", "Boot", "boot ", "../boot", "open_file", "eval"}) {
        HttpResponse answer;
        registry.dispatch({name, "application/json", {}, "{}"},
                          Reply([&answer](HttpResponse r) { answer = std::move(r); }));
        EXPECT_EQ(answer.status, 404) << name;
        EXPECT_EQ(answer.body, "\"unknown_command\"") << name;
    }
}

}  // namespace
}  // namespace kestrelon
