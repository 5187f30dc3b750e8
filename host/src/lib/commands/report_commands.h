#pragma once
// The report family: `save_pdf`, the score report the page built, saved where the user chooses in
// the native save dialog and optionally shown in the file manager. The dialog runs on the event
// loop; the file is written through the services' offload.
#include <filesystem>

#include "base/result.h"
#include "commands/command_registry.h"
#include "commands/command_services.h"

namespace kestrelon {

// The body checks: a JSON argument record is "expected_bytes"; a body of the wrong size or
// without the "%PDF" start is "not_a_pdf".
Result<void> check_pdf_body(const CommandInput& input);

// Whether to ask before writing `target`, the name the dialog returned (`chosen`) with ".pdf"
// added: the dialog itself asked about `chosen`, nobody yet about a different existing `target`.
bool needs_replace_question(const std::filesystem::path& chosen, const std::filesystem::path& target);

namespace commands {
void save_pdf(const CommandServices& services, const CommandInput& input, const Reply& reply);
}  // namespace commands

}  // namespace kestrelon
