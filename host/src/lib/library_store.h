#pragma once
// The library file: one JSON document in the data folder, replaced atomically, with one backup
// per day (seven kept). The host treats the document as opaque text that must be JSON.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/system.h"

namespace kestrelon {

inline constexpr std::size_t library_max_bytes = 41'943'040;  // 40 MiB
inline constexpr std::size_t backups_kept = 7;

struct LocalStamp {
    std::string date;  // %Y-%m-%d
    std::string time;  // %H%M%S
};
LocalStamp local_stamp_now();

// Copies the library as it is now to backups/ielts-library-<date>.json once a day, then prunes
// the backups to seven. Every failure only ends it early.
void make_daily_backup(const std::filesystem::path& data_dir, const std::filesystem::path& library_path,
                       const LocalStamp& stamp);

// Counts the entries that pruning manages (valid UTF-8 names of at least 14 bytes beginning
// "ielts-library-").
bool is_managed_backup_name(std::string_view file_name);

// One command at a time: saves run in order on one worker (see library_save); the document is
// loaded at boot, and a load during a save reads the old or the new file, never a mix.
class LibraryStore {
public:
    explicit LibraryStore(platform::System& system) : m_system(system) {}

    // The document text, or nullopt when there is no library file yet.
    Result<std::optional<std::string>> load();
    // Size check, then JSON check, then the backup, then the atomic replacement.
    Result<void> save(std::string_view contents);
    Result<void> save(std::string_view contents, const LocalStamp& stamp);
    // The same, and once written the document is kept as the base of later patches, under the
    // number the page gave this save.
    Result<void> save_numbered(std::string contents, std::uint64_t number);
    // The kept document with its bytes [start, end) replaced by `middle`, saved and kept under
    // `number`. "stale_base" when the kept document is not save `base` or the range does not fit
    // it: the page then sends the whole document.
    Result<void> patch(std::uint64_t base, std::uint64_t number, std::size_t start, std::size_t end,
                       std::string_view middle);

private:
    // A file on disk that does not parse (damaged, or edited by hand) would be lost by the
    // next save once the day's backup exists; keep a copy that pruning never removes.
    void keep_unreadable_copy(const std::filesystem::path& data_dir, const std::filesystem::path& library,
                              const LocalStamp& stamp);

    struct Written {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified;
        std::filesystem::path path;
    };
    Result<void> write(std::string_view contents, const LocalStamp& stamp);

    struct Kept {
        std::uint64_t number = 0;
        std::string text;
    };
    platform::System& m_system;
    std::optional<Written> m_last_written;  // the file as this process last wrote it
    std::optional<Kept> m_kept;             // the base of patches: the last numbered save written
};

}  // namespace kestrelon
