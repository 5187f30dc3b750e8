/*
 * Keeps the library document as one file in the data folder. Every write goes through write(): a
 * size check, a JSON check, the day's backup, a copy of an existing file that does not parse, the
 * atomic replacement, and then a note of the file's size and time. A numbered save keeps its text
 * in memory, and patch() splices a byte range into that kept text before saving it under a new
 * number. A plain save drops the kept text, so a patch then fails with "stale_base" until the next
 * numbered save.
 */
#include "library_store.h"

#include <algorithm>
#include <vector>

#include "base/app_info.h"
#include "data_dir.h"
#include "file_io.h"
#include "json_text.h"

namespace kestrelon {

namespace fs = std::filesystem;

LocalStamp local_stamp_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[16];
    char time[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    std::strftime(time, sizeof time, "%H%M%S", &local);
    return {date, time};
}

bool is_managed_backup_name(std::string_view name) {
    // The prefix alone is 14 bytes. Names beginning "unreadable-" never match, so pruning never
    // removes the copies of unreadable files.
    return name.size() >= 14 && name.starts_with("ielts-library-") && json::is_valid_utf8(name);
}

void make_daily_backup(const fs::path& data_dir, const fs::path& library_path, const LocalStamp& stamp) {
    std::error_code ec;
    if (!fs::exists(library_path, ec) || ec) return;
    const fs::path folder = data_dir / "backups";
    const fs::path backup = folder / ("ielts-library-" + stamp.date + ".json");
    // One backup per date: once the day's file exists, nothing is copied or pruned until the date
    // changes.
    if (fs::exists(backup, ec) || ec) return;
    if (!create_private_folders(folder)) return;
    // A failed read or write is ignored, and pruning still runs.
    if (auto bytes = read_file(library_path)) (void)write_file_atomically(backup, bytes.value());

    std::vector<fs::path> managed;
    fs::directory_iterator it(folder, ec);
    if (ec) return;
    for (const auto& entry : it) {
        if (is_managed_backup_name(entry.path().filename().native())) managed.push_back(entry.path());
    }
    // With the zero-padded %Y-%m-%d date, name order is date order, so the oldest backups come
    // first.
    std::sort(managed.begin(), managed.end(),
              [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
    // Removes from the front until backups_kept remain; for example, 9 managed files remove
    // indices 0 and 1, and the loop stops at 9 - 2 = 7.
    for (std::size_t i = 0; managed.size() - i > backups_kept; ++i) fs::remove(managed[i], ec);
}

Result<std::optional<std::string>> LibraryStore::load() {
    auto folder = resolve_data_dir(m_system);
    if (!folder) return fail(folder.error());
    const fs::path library = folder.value() / std::string(app::library_file);
    std::error_code ec;
    // Only a missing path means "no library yet"; anything else at the path, a dangling link
    // included, goes on to read_file.
    if (fs::symlink_status(library, ec).type() == fs::file_type::not_found) return std::optional<std::string>{};
    auto text = read_file(library);
    if (!text) return fail(text.error());
    // Load checks only the encoding, not the JSON.
    if (!json::is_valid_utf8(text.value())) return fail("stream did not contain valid UTF-8");
    return std::optional<std::string>{std::move(text).value()};
}

Result<void> LibraryStore::save(std::string_view contents) { return save(contents, local_stamp_now()); }

Result<void> LibraryStore::save(std::string_view contents, const LocalStamp& stamp) {
    // A whole document without a number: patches must start again from a numbered save.
    m_kept.reset();
    return write(contents, stamp);
}

Result<void> LibraryStore::save_numbered(std::string contents, std::uint64_t number) {
    // m_kept changes only after a successful write, so a failed save leaves the previous base in
    // place.
    if (auto written = write(contents, local_stamp_now()); !written) return written;
    m_kept = Kept{number, std::move(contents)};
    return {};
}

Result<void> LibraryStore::patch(std::uint64_t base, std::uint64_t number, std::size_t start, std::size_t end,
                                 std::string_view middle) {
    // end <= size and start <= end keep the size sum below from wrapping; for example, 100 kept
    // bytes, range [10, 20) and a 5-byte middle give 95 bytes.
    if (!m_kept || m_kept->number != base || start > end || end > m_kept->text.size()) return fail("stale_base");
    const std::string& old = m_kept->text;
    if (old.size() - (end - start) + middle.size() > library_max_bytes) return fail("library_too_large");
    std::string text;
    text.reserve(old.size() - (end - start) + middle.size());
    // The bytes before start, then middle, then the bytes from end to the end of the kept text.
    text.append(old, 0, start).append(middle).append(old, end);
    // A refused or failed write keeps the base: the file still holds it.
    return save_numbered(std::move(text), number);
}

Result<void> LibraryStore::write(std::string_view contents, const LocalStamp& stamp) {
    if (contents.size() > library_max_bytes) return fail("library_too_large");
    if (!json::is_json_text(contents)) return fail("library_invalid");
    auto folder = resolve_data_dir(m_system);
    if (!folder) return fail(folder.error());
    const fs::path library = folder.value() / std::string(app::library_file);
    // Both run before the replacement, so they see the file as it was before this save.
    make_daily_backup(folder.value(), library, stamp);
    keep_unreadable_copy(folder.value(), library, stamp);
    if (auto written = write_file_atomically(library, contents); !written) return written;
    std::error_code ec;
    Written now{fs::file_size(library, ec), fs::last_write_time(library, ec), library};
    // When the size or time cannot be read, the note is dropped, so the next save re-reads and
    // checks the file.
    if (ec) m_last_written.reset();
    else m_last_written = now;
    return {};
}

void LibraryStore::keep_unreadable_copy(const fs::path& data_dir, const fs::path& library, const LocalStamp& stamp) {
    std::error_code ec;
    if (!fs::is_regular_file(library, ec)) return;
    // A file this process wrote itself was valid JSON; skip re-reading it on every save.
    if (m_last_written && m_last_written->path == library) {
        std::error_code size_ec, time_ec;
        const auto size = fs::file_size(library, size_ec);
        const auto modified = fs::last_write_time(library, time_ec);
        if (!size_ec && !time_ec && size == m_last_written->size && modified == m_last_written->modified) return;
    }
    auto bytes = read_file(library);
    // Nothing is kept when the read fails or the file parses; a file over library_max_bytes counts
    // as unreadable.
    if (!bytes || (bytes.value().size() <= library_max_bytes && json::is_json_text(bytes.value()))) return;
    const fs::path folder = data_dir / "backups";
    const std::string stem = "unreadable-ielts-library-" + stamp.date + "-" + stamp.time;
    fs::path copy = folder / (stem + ".json");
    // Tries the suffixes -2 to -999; once n reaches 1000 the loop stops, and the -999 name is
    // written even if it exists.
    for (int n = 2; fs::exists(copy, ec) && n < 1000; ++n) copy = folder / (stem + "-" + std::to_string(n) + ".json");
    (void)write_file_atomically(copy, bytes.value());
}

}  // namespace kestrelon
