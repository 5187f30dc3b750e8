/*
 * Registers the page's commands for boot facts, loading and saving the library document, opening
 * an https address and opening the data folder. Each handler captures the system or the library by
 * reference, so both must outlive the registry's use of them. Failures come back as error texts,
 * either through Result or through the reply.
 */
#include "host_commands.h"

#include "data_dir.h"
#include "json_text.h"
#include "url.h"

namespace kestrelon {

Result<std::string> checked_https_url(std::string_view text) {
    auto parsed = parse_url(text);
    // A parse failure or any scheme other than https, such as http or file, gives "bad_url". The
    // parser's rewritten text is returned rather than the caller's input.
    if (!parsed || parsed.value().scheme != "https") return fail("bad_url");
    return std::move(parsed).value().text;
}

void register_host_commands(CommandRegistry& registry, platform::System& system, LibraryStore& library) {
    registry.add_json("boot", [&system](const json::Arguments&) { return boot_facts_json(system); });

    registry.add_json("library_load", [&library](const json::Arguments&) -> Result<std::string> {
        auto text = library.load();
        if (!text) return fail(text.error());
        // A library with nothing stored answers JSON null; otherwise the whole document goes out
        // as one quoted JSON string.
        if (!text.value()) return std::string("null");
        return json::quote(*text.value());
    });

    // The document may be tens of megabytes: besides the usual {"contents": text} record, the
    // page may send the text itself as a text/plain body, which spares both sides a JSON string
    // escape and unescape of the whole document.
    registry.add("library_save", [&library](const CommandInput& input, const Reply& reply) {
        // starts_with also accepts a type with parameters, such as "text/plain;charset=UTF-8", and
        // the raw body is saved as it is.
        if (input.content_type.starts_with("text/plain")) {
            auto saved = library.save(input.body);
            return saved ? reply.json("null") : reply.failure(saved.error());
        }
        auto args = json::Arguments::parse(input.body);
        // Malformed arguments are answered with status 400, while a failed save uses the reply's
        // default failure status.
        if (!args) return reply.failure(args.error(), 400);
        auto contents = args.value().text("contents");
        if (!contents) return reply.failure(contents.error(), 400);
        if (!contents.value()) return reply.failure("invalid args `contents`: expected a string", 400);
        auto saved = library.save(*contents.value());
        saved ? reply.json("null") : reply.failure(saved.error());
    });

    registry.add_json("open_url", [&system](const json::Arguments& args) -> Result<std::string> {
        auto url = args.text("url");
        if (!url) return fail(url.error());
        // A missing url argument is reported as bad_url, the same as one that cannot be parsed.
        if (!url.value()) return fail("bad_url");
        auto checked = checked_https_url(*url.value());
        if (!checked) return fail(checked.error());
        auto opened = system.open_uri(checked.value());
        if (!opened) return fail(opened.error());
        return std::string("null");
    });

    registry.add_json("open_data_dir", [&system](const json::Arguments&) -> Result<std::string> {
        // The folder is resolved afresh on every call, which also creates it when it is missing.
        auto folder = resolve_data_dir(system);
        if (!folder) return fail(folder.error());
        auto opened = system.open_folder(folder.value());
        if (!opened) return fail(opened.error());
        return std::string("null");
    });
}

}  // namespace kestrelon
