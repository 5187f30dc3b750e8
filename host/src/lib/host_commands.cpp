#include "host_commands.h"

#include "data_dir.h"
#include "json_text.h"
#include "url.h"

namespace kestrelon {

Result<std::string> checked_https_url(std::string_view text) {
    auto parsed = parse_url(text);
    if (!parsed || parsed.value().scheme != "https") return fail("bad_url");
    return std::move(parsed).value().text;
}

void register_host_commands(CommandRegistry& registry, platform::System& system, LibraryStore& library) {
    registry.add_json("boot", [&system](const json::Arguments&) { return boot_facts_json(system); });

    registry.add_json("library_load", [&library](const json::Arguments&) -> Result<std::string> {
        auto text = library.load();
        if (!text) return fail(text.error());
        if (!text.value()) return std::string("null");
        return json::quote(*text.value());
    });

    registry.add_json("library_save", [&library](const json::Arguments& args) -> Result<std::string> {
        auto contents = args.text("contents");
        if (!contents) return fail(contents.error());
        if (!contents.value()) return fail("invalid args `contents`: expected a string");
        auto saved = library.save(*contents.value());
        if (!saved) return fail(saved.error());
        return std::string("null");
    });

    registry.add_json("open_url", [&system](const json::Arguments& args) -> Result<std::string> {
        auto url = args.text("url");
        if (!url) return fail(url.error());
        if (!url.value()) return fail("bad_url");
        auto checked = checked_https_url(*url.value());
        if (!checked) return fail(checked.error());
        auto opened = system.open_uri(checked.value());
        if (!opened) return fail(opened.error());
        return std::string("null");
    });

    registry.add_json("open_data_dir", [&system](const json::Arguments&) -> Result<std::string> {
        auto folder = resolve_data_dir(system);
        if (!folder) return fail(folder.error());
        auto opened = system.open_folder(folder.value());
        if (!opened) return fail(opened.error());
        return std::string("null");
    });
}

}  // namespace kestrelon
