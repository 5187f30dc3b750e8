#include "data_dir.h"

#include <cerrno>

#include "base/app_info.h"
#include "file_io.h"
#include "json_text.h"

namespace kestrelon {

namespace fs = std::filesystem;

Result<fs::path> resolve_data_dir(const platform::System& system) {
    fs::path folder;
    const auto configured = system.env(app::data_dir_variable);
    if (configured && !configured->empty() && json::is_valid_utf8(*configured)) {
        folder = fs::path(*configured);
    } else {
        auto home = system.user_data_home();
        if (!home) return fail(home.error());
        folder = home.value() / std::string(app::identifier);
    }
    if (auto created = create_private_folders(folder); !created) return fail(created.error());
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return fail(os_error_text(ENOTDIR));
    // A folder that an earlier version made readable by everyone is made private; a failure to
    // do so leaves it usable as it was.
    (void)tighten_private_folder(folder);
    return folder;
}

}  // namespace kestrelon
