/*
 * Implements the desktop commands. They collect the boot facts (version, platform, device identity
 * and data paths) as a JSON object. They also open an https address or the data folder through the
 * platform System. Each command answers JSON text or a failure text.
 */
#include "commands/desktop_commands.h"

#include "base/app_info.h"
#include "data_dir.h"
#include "device_identity.h"
#include "url.h"

namespace kestrelon {

namespace fs = std::filesystem;

// The only failure is a data folder that cannot be resolved. The paths pass through to_valid_utf8
// because native paths need not be valid UTF-8, and the answer must be JSON text.
Result<std::string> boot_facts_json(const platform::System& system) {
    auto folder = resolve_data_dir(system);
    if (!folder) return fail(folder.error());
    const fs::path& dir = folder.value();
    const std::string device_id = derive_device_id(dir, system);
    const std::string device_name = read_device_name(system);
    const std::string data_dir = json::to_valid_utf8(dir.native());
    const std::string library_path = json::to_valid_utf8((dir / std::string(app::library_file)).native());

    std::string out = "{";
    // Each field writes "key":"value" and then a comma unless last is set, so only library_path
    // ends without one. A field added after it must take over last=true.
    auto field = [&](std::string_view key, std::string_view value, bool last = false) {
        json::append_quoted(out, key);
        out.push_back(':');
        json::append_quoted(out, value);
        if (!last) out.push_back(',');
    };
    field("version", app::version);
    field("platform", app::os_family());
    field("os", app::os_name());
    field("arch", app::architecture());
    field("device_id", device_id);
    field("device_name", device_name);
    field("data_dir", data_dir);
    field("library_path", library_path, true);
    out.push_back('}');
    return out;
}

Result<std::string> checked_https_url(std::string_view text) {
    auto parsed = parse_url(text);
    // Refuses anything that does not parse or whose parsed scheme is not exactly "https", such as
    // an http or mailto address. The text answered is the parser's form, not the caller's.
    if (!parsed || parsed.value().scheme != "https") return fail("bad_url");
    return std::move(parsed).value().text;
}

namespace commands {

Result<std::string> boot(const CommandServices& services, const json::Arguments&) {
    return boot_facts_json(*services.system);
}

Result<std::string> open_url(const CommandServices& services, const json::Arguments& args) {
    auto url = args.text("url");
    if (!url) return fail(url.error());
    // A url that is absent or null (the inner optional is empty) is bad_url. A url of the wrong
    // type keeps the error text from text().
    if (!url.value()) return fail("bad_url");
    auto checked = checked_https_url(*url.value());
    if (!checked) return fail(checked.error());
    auto opened = services.system->open_uri(checked.value());
    if (!opened) return fail(opened.error());
    // Success answers the JSON literal null.
    return std::string("null");
}

Result<std::string> open_data_dir(const CommandServices& services, const json::Arguments&) {
    auto folder = resolve_data_dir(*services.system);
    if (!folder) return fail(folder.error());
    auto opened = services.system->open_folder(folder.value());
    if (!opened) return fail(opened.error());
    return std::string("null");
}

}  // namespace commands

}  // namespace kestrelon
