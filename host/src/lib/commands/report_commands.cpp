/*
 * Saves a page-built PDF. save_pdf checks the body, fills the save dialog options from the request
 * headers and opens the dialog. It carries a PendingReport holding the reply, the shared bytes and
 * the reveal flag into the dialog's callback. on_location_chosen turns the answer into a path and
 * adds the PDF extension. If that new name already exists, it asks a second replace question.
 * write_report then writes the file through the offload and answers the path, or null on cancel.
 */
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
    // Only a JSON media type is refused here. Any other content type, including none, goes on to
    // the byte checks.
    if (media_type_essence(input.content_type) == "application/json") return fail("expected_bytes");
    const std::string& body = input.body;
    // The size bounds are inclusive, and the body must begin with the four bytes %PDF.
    if (body.size() < smallest_pdf || body.size() > largest_pdf || !body.starts_with("%PDF")) return fail("not_a_pdf");
    return {};
}

bool needs_replace_question(const std::filesystem::path& chosen, const std::filesystem::path& target) {
    std::error_code error;
    // When target equals chosen, nothing is asked. symlink_status counts a dangling link as
    // existing, so a name held by a broken link still asks. On a status error the returned status
    // reads as not existing, so the write goes ahead unasked.
    return target != chosen && std::filesystem::exists(std::filesystem::symlink_status(target, error));
}

Offload detached_thread_offload() {
    // Each task gets its own detached thread, so tasks run in no fixed order and none is joined.
    return [](std::function<void()> task) { std::thread(std::move(task)).detach(); };
}

namespace commands {

namespace {

// What save_pdf carries from the request to the dialog's answer.
struct PendingReport {
    Reply reply;
    std::shared_ptr<const std::string> bytes;
    bool reveal = false;
    Offload offload;
    platform::FileDialogs* dialogs = nullptr;
};

// Writes the report away from the event loop and answers the path it was written to.
void write_report(const PendingReport& report, const std::filesystem::path& target) {
    // The lambda copies report, which keeps the shared bytes and the reply alive until the write
    // ends.
    report.offload([report, target] {
        if (auto written = write_file(target, *report.bytes); !written) return report.reply.failure(written.error());
        if (report.reveal) report.dialogs->show_file(target);
        report.reply.json(json::quote(json::to_valid_utf8(target.string())));
    });
}

void on_location_chosen(const PendingReport& report, const platform::SaveDialogChoice& choice) {
    using Kind = platform::SaveDialogChoice::Kind;
    // Cancelling is not a failure: the page gets null.
    if (choice.kind == Kind::cancelled) return report.reply.json("null");
    std::filesystem::path chosen = choice.value;
    // An answer given as a file address is turned into a local path; one that cannot be turned
    // into a path fails the command.
    if (choice.kind == Kind::address) {
        auto local = path_from_file_address(choice.value);
        if (!local) return report.reply.failure(local.error());
        chosen = std::move(local).value();
    }
    const std::filesystem::path target = with_pdf_extension(chosen);
    if (!needs_replace_question(chosen, target)) return write_report(report, target);
    // The dialog asked about the name it returned, nobody yet about the one with ".pdf" added.
    report.dialogs->confirm_replace(target, [report, target](bool replace) {
        if (!replace) return report.reply.json("null");
        write_report(report, target);
    });
}

}  // namespace

void save_pdf(const CommandServices& services, const CommandInput& input, const Reply& reply) {
    if (auto checked = check_pdf_body(input); !checked) return reply.failure(checked.error(), 400);

    platform::SaveDialogOptions options;
    options.title = decode_report_header(input.header("x-title"));
    options.filter_name = decode_report_header(input.header("x-label"));
    options.filter_extension = "pdf";
    options.suggested_name = sanitize_report_name(decode_report_header(input.header("x-name"))) + ".pdf";
    // If the report subfolder under Documents cannot be created, the dialog opens with no preset
    // folder instead of failing.
    if (auto documents = services.system->documents_dir()) {
        const std::filesystem::path folder = *documents / report_folder_name;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (!error) options.folder = folder;
    }

    // Reveal only when x-reveal decodes to exactly "1". Without a services offload, each write
    // gets its own detached thread.
    PendingReport report{reply, std::make_shared<const std::string>(input.body),
                         decode_report_header(input.header("x-reveal")) == "1",
                         services.offload ? services.offload : detached_thread_offload(), services.dialogs};
    services.dialogs->choose_save_location(
        options, [report](const platform::SaveDialogChoice& choice) { on_location_chosen(report, choice); });
}

}  // namespace commands

}  // namespace kestrelon
