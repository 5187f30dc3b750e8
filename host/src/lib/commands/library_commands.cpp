#include "commands/library_commands.h"

#include "library_store.h"

namespace kestrelon::commands {

Result<std::string> library_load(const CommandServices& services, const json::Arguments&) {
    auto text = services.library->load();
    if (!text) return fail(text.error());
    if (!text.value()) return std::string("null");
    return json::quote(*text.value());
}

void library_save(const CommandServices& services, const CommandInput& input, const Reply& reply) {
    LibraryStore& library = *services.library;
    if (input.content_type.starts_with("text/plain")) {
        auto saved = library.save(input.body);
        return saved ? reply.json("null") : reply.failure(saved.error());
    }
    auto args = json::Arguments::parse(input.body);
    if (!args) return reply.failure(args.error(), 400);
    auto contents = args.value().text("contents");
    if (!contents) return reply.failure(contents.error(), 400);
    if (!contents.value()) return reply.failure("invalid args `contents`: expected a string", 400);
    auto saved = library.save(*contents.value());
    saved ? reply.json("null") : reply.failure(saved.error());
}

}  // namespace kestrelon::commands
