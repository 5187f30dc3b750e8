/*
 * Implements the library commands. library_load answers the stored document as a JSON string.
 * library_save and library_patch read the body and number headers on the event loop, then hand a
 * closure to run_save. run_save runs that closure on the library offload when one is set, or in
 * place otherwise, and maps the result to a reply.
 */
#include "commands/library_commands.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "library_store.h"

namespace kestrelon::commands {

Result<std::string> library_load(const CommandServices& services, const json::Arguments&) {
    auto text = services.library->load();
    if (!text) return fail(text.error());
    if (!text.value()) return std::string("null");
    return json::quote(*text.value());
}

namespace {

// A decimal header value, or nullopt when it is missing or not a plain number.
std::optional<std::uint64_t> number_header(const CommandInput& input, std::string_view name) {
    const auto text = input.header(name);
    if (!text || text->empty()) return std::nullopt;
    std::uint64_t value = 0;
    // from_chars takes only decimal digits here, with no sign or space, and the end check refuses
    // trailing text. So "12" gives 12, while "12a", "-1" and " 12" give nullopt. A value above the
    // uint64_t range fails with result_out_of_range.
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc{} || end != text->data() + text->size()) return std::nullopt;
    return value;
}

// A large library takes tens of milliseconds to check and write; away from the event loop the
// window keeps drawing meanwhile. The offload keeps the order of saves.
void run_save(const CommandServices& services, const Reply& reply, std::function<Result<void>()> save) {
    // stale_base becomes 409 so the page can resend the whole document; every other failure is
    // 500. The task owns the save closure, so it may run after this call returns.
    auto task = [reply, save = std::move(save)] {
        auto saved = save();
        if (saved) return reply.json("null");
        reply.failure(saved.error(), saved.error() == "stale_base" ? 409 : 500);
    };
    if (services.library_offload) return services.library_offload(std::move(task));
    task();
}

}  // namespace

void library_save(const CommandServices& services, const CommandInput& input, const Reply& reply) {
    LibraryStore& library = *services.library;
    if (input.content_type.starts_with("text/plain")) {
        // The body goes into a shared_ptr because the save may run later, after input is gone. The
        // store is captured by reference, so it must outlive every queued save.
        auto body = std::make_shared<std::string>(input.body);
        // A missing or malformed x-save header does not refuse the request; it falls back to an
        // unnumbered save.
        if (const auto number = number_header(input, "x-save"))
            return run_save(services, reply,
                            [&library, body, n = *number] { return library.save_numbered(std::move(*body), n); });
        return run_save(services, reply, [&library, body] { return library.save(*body); });
    }
    // The JSON record path calls library.save directly here, not through run_save. Its failures
    // use reply.failure's default status.
    auto args = json::Arguments::parse(input.body);
    if (!args) return reply.failure(args.error(), 400);
    auto contents = args.value().text("contents");
    if (!contents) return reply.failure(contents.error(), 400);
    if (!contents.value()) return reply.failure("invalid args `contents`: expected a string", 400);
    auto saved = library.save(*contents.value());
    saved ? reply.json("null") : reply.failure(saved.error());
}

void library_patch(const CommandServices& services, const CommandInput& input, const Reply& reply) {
    const auto base = number_header(input, "x-base");
    const auto number = number_header(input, "x-save");
    const auto start = number_header(input, "x-start");
    const auto end = number_header(input, "x-end");
    // All four headers must be plain decimals. Any missing or malformed one refuses with 400
    // before the store is touched.
    if (!base || !number || !start || !end) return reply.failure("invalid_patch", 400);
    LibraryStore& library = *services.library;
    run_save(services, reply,
             [&library, middle = std::make_shared<const std::string>(input.body), base = *base, number = *number,
              start = *start, end = *end] { return library.patch(base, number, start, end, *middle); });
}

}  // namespace kestrelon::commands
