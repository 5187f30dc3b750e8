#include "commands/report_commands.h"

#include <filesystem>
#include <memory>
#include <thread>

#include "file_io.h"
#include "json_text.h"
#include "platform/desktop.h"
#include "platform/system.h"
#include "report_save.h"
#include "text_decoding.h"

namespace kestrelon {

Result<void> check_pdf_body(const CommandInput& input) {
    if (media_type_essence(input.content_type) == "application/json") return fail("expected_bytes");
    const std::string& body = input.body;
    if (body.size() < smallest_pdf || body.size() > largest_pdf || !body.starts_with("%PDF")) return fail("not_a_pdf");
    return {};
}

Offload detached_thread_offload() {
    return [](std::function<void()> task) { std::thread(std::move(task)).detach(); };
}

namespace commands {

void save_pdf(const CommandServices& services, const CommandInput& input, const Reply& reply) {
    if (auto checked = check_pdf_body(input); !checked) return reply.failure(checked.error(), 400);

    platform::SaveDialogOptions options;
    options.title = decode_report_header(input.header("x-title"));
    options.filter_name = decode_report_header(input.header("x-label"));
    options.filter_extension = "pdf";
    options.suggested_name = sanitize_report_name(decode_report_header(input.header("x-name"))) + ".pdf";
    const bool reveal = decode_report_header(input.header("x-reveal")) == "1";
    if (auto documents = services.system->documents_dir()) {
        const std::filesystem::path folder = *documents / report_folder_name;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (!error) options.folder = folder;
    }

    platform::FileDialogs& dialogs = *services.dialogs;
    const Offload offload = services.offload ? services.offload : detached_thread_offload();
    auto bytes = std::make_shared<const std::string>(input.body);
    dialogs.choose_save_location(options,
                                 [reply, bytes, reveal, offload, &dialogs](const platform::SaveDialogChoice& choice) {
                                     using Kind = platform::SaveDialogChoice::Kind;
                                     if (choice.kind == Kind::cancelled) return reply.json("null");
                                     std::filesystem::path chosen = choice.value;
                                     if (choice.kind == Kind::address) {
                                         auto local = path_from_file_address(choice.value);
                                         if (!local) return reply.failure(local.error());
                                         chosen = std::move(local).value();
                                     }
                                     const std::filesystem::path target = with_pdf_extension(chosen);
                                     offload([reply, bytes, reveal, target, &dialogs] {
                                         if (auto written = write_file(target, *bytes); !written)
                                             return reply.failure(written.error());
                                         if (reveal) dialogs.show_file(target);
                                         reply.json(json::quote(json::to_valid_utf8(target.string())));
                                     });
                                 });
}

}  // namespace commands

}  // namespace kestrelon
