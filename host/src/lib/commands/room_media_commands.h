#pragma once
// The room media family: a room section's recordings kept in the data folder (room_media.h), so
// that a section reopened without a connection still plays. Commands arrive on the event loop;
// the files are read and written on the room media offload, one operation at a time and in the
// order they came (a drop never overtakes the store before it).
#include "commands/command_registry.h"
#include "commands/command_services.h"

namespace kestrelon::commands {

// The bytes as the raw body; headers x-attempt, x-section, x-name (percent-encoded as
// encodeURIComponent writes them) and x-content-type. Answers {}; failures "bad_request" (400),
// "too_large" (413) or the system's text.
void room_media_store(const CommandServices& services, const CommandInput& input, const Reply& reply);
// {attempt, section, name} → the bytes, answered with their content type; "not_found" (404)
// when none are kept.
void room_media_load(const CommandServices& services, const CommandInput& input, const Reply& reply);
// {attempt, section?} → {}: removes the section's files, or all of the attempt's without a
// section. Nothing there is success.
void room_media_drop(const CommandServices& services, const CommandInput& input, const Reply& reply);

}  // namespace kestrelon::commands
