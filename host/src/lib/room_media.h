#pragma once
// A room section's recordings (and pictures) kept on this computer, so that a section reopened
// without a connection still plays: room-media/ in the data folder. Every name there is a
// digest, never the page's text: room-media/<sha256(attempt)>/<sha256(section)>/
// <sha256(section|name)>, each file holding its content type on the first line, then the bytes.
// Folders are 0700, files 0600, written through write_file_atomically. Any thread; the commands
// run one operation at a time (commands/room_media_commands.h).
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace kestrelon {

inline constexpr std::size_t room_media_file_limit = 67'108'864;     // 64 MiB, one file's bytes
inline constexpr std::size_t room_media_folder_limit = 536'870'912;  // 512 MiB, room-media/ in all
inline constexpr std::size_t room_media_longest_text = 200;          // an attempt id or a name, in bytes
inline constexpr std::size_t room_media_longest_type = 127;          // a content type, in bytes
inline constexpr std::string_view room_media_folder = "room-media";

// The failure texts the page may see besides the operating system's.
namespace room_media_failure {
inline constexpr std::string_view bad_request = "bad_request";
inline constexpr std::string_view too_large = "too_large";
inline constexpr std::string_view not_found = "not_found";
}  // namespace room_media_failure

// What names one file; checked by check_room_media_key before any path is made from it.
struct RoomMediaKey {
    std::string attempt;  // the centre's attempt id: 1-200 bytes of UTF-8 without control characters
    std::string section;  // listening, reading or writing
    std::string name;     // the package's media name ("part1.ogg"): as the attempt, and no "/", "\", "." or ".."
};

struct RoomMediaFile {
    std::string bytes;
    std::string content_type;
};

// "bad_request" unless every part is as RoomMediaKey says. `name` may be left out for a section's
// files, and `section` too for an attempt's.
Result<void> check_room_media_attempt(std::string_view attempt);
Result<void> check_room_media_section(std::string_view section);
Result<void> check_room_media_name(std::string_view name);
// A media type as a Content-Type header gives it: type/subtype of token characters, then
// parameters of visible ASCII; at most 127 bytes.
Result<void> check_room_media_content_type(std::string_view content_type);

// A percent-encoded header value (encodeURIComponent): visible ASCII only, every "%" followed by
// two hex digits, decoding to valid UTF-8; nullopt otherwise.
std::optional<std::string> decode_room_media_header(std::string_view value);

// The file's path under `data_dir` (the key must have passed the checks).
std::filesystem::path room_media_path(const std::filesystem::path& data_dir, const RoomMediaKey& key);

// Stores `bytes` for `key`, replacing what was there. "bad_request" for a key, a content type or
// an empty body that does not pass; "too_large" beyond 64 MiB, or when room-media/ would then
// hold more than 512 MiB; otherwise the system's failure text. A refused store changes nothing.
Result<void> store_room_media(const std::filesystem::path& data_dir, const RoomMediaKey& key,
                              std::string_view content_type, std::string_view bytes);
// The bytes stored for `key` and their content type; "not_found" when nothing is stored (or the
// file is not one this store wrote).
Result<RoomMediaFile> load_room_media(const std::filesystem::path& data_dir, const RoomMediaKey& key);
// Removes the files of an attempt's section, or with no section all of the attempt's. Nothing
// there is success.
Result<void> drop_room_media(const std::filesystem::path& data_dir, std::string_view attempt,
                             std::optional<std::string_view> section);

}  // namespace kestrelon
