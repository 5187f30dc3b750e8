#include "commands/room_media_commands.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "data_dir.h"
#include "json_text.h"
#include "room_media.h"

namespace kestrelon::commands {

namespace {

int status_of(std::string_view failure) {
    if (failure == room_media_failure::bad_request) return 400;
    if (failure == room_media_failure::not_found) return 404;
    if (failure == room_media_failure::too_large) return 413;
    return 500;
}

void answer_failure(const Reply& reply, const std::string& failure) { reply.failure(failure, status_of(failure)); }

// Runs `work` with the data folder away from the event loop, in order with the family's other
// operations (in place when the services give no offload).
void run_in_order(const CommandServices& services, const Reply& reply,
                  std::function<void(const std::filesystem::path&)> work) {
    auto task = [system = services.system, reply, work = std::move(work)] {
        auto folder = resolve_data_dir(*system);
        if (!folder) return answer_failure(reply, folder.error());
        work(folder.value());
    };
    if (services.room_media_offload) return services.room_media_offload(std::move(task));
    task();
}

// A header decoded as encodeURIComponent wrote it, or "" when it is missing or not so written
// (which the checks then refuse).
std::string decoded_header(const CommandInput& input, std::string_view name) {
    const auto value = input.header(name);
    if (!value) return {};
    return decode_room_media_header(*value).value_or(std::string());
}

// A text argument, or nullopt when it is absent, null or not a text.
std::optional<std::string> text_argument(const json::Arguments& args, std::string_view name) {
    auto value = args.text(name);
    if (!value || !value.value()) return std::nullopt;
    return *std::move(value).value();
}

}  // namespace

void room_media_store(const CommandServices& services, const CommandInput& input, const Reply& reply) {
    RoomMediaKey key{decoded_header(input, "x-attempt"), decoded_header(input, "x-section"),
                     decoded_header(input, "x-name")};
    const std::string content_type(input.header("x-content-type").value_or(""));
    // Checked here too, so that a refusal costs no copy of the bytes and no wait in the queue.
    if (!check_room_media_attempt(key.attempt) || !check_room_media_section(key.section) ||
        !check_room_media_name(key.name) || !check_room_media_content_type(content_type) || input.body.empty())
        return answer_failure(reply, std::string(room_media_failure::bad_request));
    if (input.body.size() > room_media_file_limit)
        return answer_failure(reply, std::string(room_media_failure::too_large));
    run_in_order(services, reply,
                 [reply, key = std::move(key), content_type,
                  bytes = std::make_shared<const std::string>(input.body)](const std::filesystem::path& folder) {
                     auto stored = store_room_media(folder, key, content_type, *bytes);
                     if (!stored) return answer_failure(reply, stored.error());
                     reply.json("{}");
                 });
}

void room_media_load(const CommandServices& services, const CommandInput& input, const Reply& reply) {
    auto args = json::Arguments::parse(input.body);
    if (!args) return answer_failure(reply, std::string(room_media_failure::bad_request));
    RoomMediaKey key{text_argument(args.value(), "attempt").value_or(""),
                     text_argument(args.value(), "section").value_or(""),
                     text_argument(args.value(), "name").value_or("")};
    run_in_order(services, reply, [reply, key = std::move(key)](const std::filesystem::path& folder) {
        auto file = load_room_media(folder, key);
        if (!file) return answer_failure(reply, file.error());
        reply.bytes(std::move(file.value().bytes), std::move(file.value().content_type));
    });
}

void room_media_drop(const CommandServices& services, const CommandInput& input, const Reply& reply) {
    auto args = json::Arguments::parse(input.body);
    if (!args) return answer_failure(reply, std::string(room_media_failure::bad_request));
    const auto attempt = text_argument(args.value(), "attempt");
    auto section = args.value().text("section");
    // A section that is given must be a text; absent or null means the whole attempt.
    if (!attempt || !section) return answer_failure(reply, std::string(room_media_failure::bad_request));
    run_in_order(
        services, reply,
        [reply, attempt = *attempt, section = std::move(section).value()](const std::filesystem::path& folder) {
            const auto only = section ? std::optional<std::string_view>(*section) : std::nullopt;
            auto dropped = drop_room_media(folder, attempt, only);
            if (!dropped) return answer_failure(reply, dropped.error());
            reply.json("{}");
        });
}

}  // namespace kestrelon::commands
