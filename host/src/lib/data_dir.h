#pragma once
// The data folder: where the library, its backups and the device id live.
#include <filesystem>

#include "base/result.h"
#include "platform/system.h"

namespace kestrelon {

// KESTRELON_IELTS_DIR when set, valid UTF-8 and not empty; otherwise the application identifier
// inside the user's data home. The folder is created (with parents, each 0700) on every call,
// and made private (0700) when this user owns it and others may read it (tighten_private_folder).
Result<std::filesystem::path> resolve_data_dir(const platform::System& system);

}  // namespace kestrelon
