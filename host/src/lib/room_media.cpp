/*
 * Keeps media files for an attempt's section on disk under room-media/ in the data folder, with
 * every path component a SHA-256 hex digest: of the attempt, of the section, and of the section
 * and name joined by '|'. The check_ functions validate each key part and the content type before
 * any path is built, and store_room_media, load_room_media and drop_room_media run them first. A
 * stored file is the content type, a newline, then the raw bytes. Load splits the file at the
 * first newline and checks the type again. A store is refused when the file or the whole folder
 * would pass its size limit, which is measured by walking the folder before each write.
 */
#include "room_media.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>

#include "file_io.h"
#include "json_text.h"

namespace kestrelon {

namespace fs = std::filesystem;

namespace {

Error refused(std::string_view failure) { return fail(std::string(failure)); }

// Lowercase hex of the SHA-256 digest, so 32 bytes become 64 characters and a byte 0xA7 gives
// "a7". Returns an empty string when EVP_Digest fails.
std::string sha256_hex(std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) return {};
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(std::size_t{length} * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(digits[digest[i] >> 4]);
        out.push_back(digits[digest[i] & 0xF]);
    }
    return out;
}

bool is_control(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

// An attempt id or a media name: UTF-8 of 1-200 bytes without control characters.
bool is_plain_text(std::string_view text) {
    return !text.empty() && text.size() <= room_media_longest_text && json::is_valid_utf8(text) &&
           std::none_of(text.begin(), text.end(), is_control);
}

bool is_token_char(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The first line of a stored file names its content type.
constexpr char header_end = '\n';

// Digests keep the page's text out of file names, so any byte the checks allow, such as ':' or
// non-ASCII text, causes no trouble on disk.
fs::path attempt_folder(const fs::path& data_dir, std::string_view attempt) {
    return data_dir / std::string(room_media_folder) / sha256_hex(attempt);
}

fs::path section_folder(const fs::path& data_dir, std::string_view attempt, std::string_view section) {
    return attempt_folder(data_dir, attempt) / sha256_hex(section);
}

// The bytes room-media/ holds now, leaving out `replaced` (the file a store is about to replace).
Result<std::uintmax_t> folder_size(const fs::path& folder, const fs::path& replaced) {
    std::uintmax_t total = 0;
    std::error_code ec;
    // A folder that has never been created holds nothing, so the first store sees 0 bytes.
    if (!fs::exists(folder, ec)) return total;
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code entry_ec;
        // A per-entry error skips that entry rather than failing the walk. Only an error from the
        // iterator itself, left in ec, ends in a failure. Skipping `replaced` keeps a file that is
        // about to be overwritten from counting twice.
        if (!it->is_regular_file(entry_ec) || it->path() == replaced) continue;
        const auto size = it->file_size(entry_ec);
        if (!entry_ec) total += size;
    }
    if (ec) return fail(os_error_text(ec.value()));
    return total;
}

Result<void> check_key(const RoomMediaKey& key) {
    if (auto checked = check_room_media_attempt(key.attempt); !checked) return checked;
    if (auto checked = check_room_media_section(key.section); !checked) return checked;
    return check_room_media_name(key.name);
}

}  // namespace

Result<void> check_room_media_attempt(std::string_view attempt) {
    if (!is_plain_text(attempt)) return refused(room_media_failure::bad_request);
    return {};
}

Result<void> check_room_media_section(std::string_view section) {
    if (section != "listening" && section != "reading" && section != "writing")
        return refused(room_media_failure::bad_request);
    return {};
}

// Besides the plain-text rule, a name cannot be "." or ".." or hold a separator, so "a/b.ogg" is
// refused even though the name is only ever hashed.
Result<void> check_room_media_name(std::string_view name) {
    if (!is_plain_text(name) || name == "." || name == ".." || name.find_first_of("/\\") != std::string_view::npos)
        return refused(room_media_failure::bad_request);
    return {};
}

Result<void> check_room_media_content_type(std::string_view content_type) {
    if (content_type.empty() || content_type.size() > room_media_longest_type)
        return refused(room_media_failure::bad_request);
    const std::size_t slash = content_type.find('/');
    if (slash == std::string_view::npos || slash == 0) return refused(room_media_failure::bad_request);
    std::size_t i = 0;
    // Walks type and subtype up to the first ';'. Only the first slash is exempt from the token
    // test, so "audio/ogg/x" is refused at its second '/'.
    for (; i < content_type.size() && content_type[i] != ';'; ++i) {
        if (i != slash && !is_token_char(content_type[i])) return refused(room_media_failure::bad_request);
    }
    // With "audio/;x", the loop stops at the ';' at index 6, right after the slash at 5.
    if (i == slash + 1) return refused(room_media_failure::bad_request);  // no subtype
    for (; i < content_type.size(); ++i) {
        const auto u = static_cast<unsigned char>(content_type[i]);
        if (u < 0x20 || u > 0x7E) return refused(room_media_failure::bad_request);
    }
    return {};
}

// Builds the decoded text in one pass, so "caf%C3%A9" becomes the bytes 63 61 66 C3 A9. A space is
// refused along with control bytes because u <= 0x20.
std::optional<std::string> decode_room_media_header(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto u = static_cast<unsigned char>(value[i]);
        if (u <= 0x20 || u > 0x7E) return std::nullopt;
        if (value[i] != '%') {
            out.push_back(value[i]);
            continue;
        }
        // Both hex digits must lie inside the value, so a trailing "%4" or "%" fails the bounds
        // test and gives nullopt.
        const int high = i + 2 < value.size() ? hex_value(value[i + 1]) : -1;
        const int low = i + 2 < value.size() ? hex_value(value[i + 2]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    if (!json::is_valid_utf8(out)) return std::nullopt;
    return out;
}

// The file name digests section and name together, as in "reading|part1.ogg", so the same name in
// two sections yields two different file names even apart from the folder.
fs::path room_media_path(const fs::path& data_dir, const RoomMediaKey& key) {
    std::string pair = key.section;
    pair += '|';
    pair += key.name;
    return section_folder(data_dir, key.attempt, key.section) / sha256_hex(pair);
}

Result<void> store_room_media(const fs::path& data_dir, const RoomMediaKey& key, std::string_view content_type,
                              std::string_view bytes) {
    if (auto checked = check_key(key); !checked) return checked;
    if (auto checked = check_room_media_content_type(content_type); !checked) return checked;
    if (bytes.empty()) return refused(room_media_failure::bad_request);
    if (bytes.size() > room_media_file_limit) return refused(room_media_failure::too_large);
    const fs::path target = room_media_path(data_dir, key);
    std::string contents;
    // The body limit applies to the bytes alone, while the folder limit counts the whole file
    // including its header line.
    contents.reserve(content_type.size() + 1 + bytes.size());
    contents.append(content_type).push_back(header_end);
    contents.append(bytes);
    // The walk leaves out the target, so replacing a 10 MiB file with a 12 MiB one counts 12 MiB,
    // not 22.
    auto held = folder_size(data_dir / std::string(room_media_folder), target);
    if (!held) return fail(held.error());
    if (held.value() + contents.size() > room_media_folder_limit) return refused(room_media_failure::too_large);
    return write_file_atomically(target, contents);
}

Result<RoomMediaFile> load_room_media(const fs::path& data_dir, const RoomMediaKey& key) {
    if (auto checked = check_key(key); !checked) return fail(checked.error());
    const fs::path path = room_media_path(data_dir, key);
    std::error_code ec;
    if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) return refused(room_media_failure::not_found);
    auto contents = read_file(path);
    if (!contents) return fail(contents.error());
    std::string& text = contents.value();
    const std::size_t end = text.find(header_end);
    // A file with no newline in its first 128 bytes cannot carry a valid header, so it is reported
    // as not stored. The same goes for a file whose header fails the content-type check.
    if (end == std::string::npos || end > room_media_longest_type) return refused(room_media_failure::not_found);
    RoomMediaFile file;
    file.content_type = text.substr(0, end);
    if (!check_room_media_content_type(file.content_type)) return refused(room_media_failure::not_found);
    text.erase(0, end + 1);
    file.bytes = std::move(text);
    return file;
}

Result<void> drop_room_media(const fs::path& data_dir, std::string_view attempt,
                             std::optional<std::string_view> section) {
    if (auto checked = check_room_media_attempt(attempt); !checked) return checked;
    if (section) {
        if (auto checked = check_room_media_section(*section); !checked) return checked;
    }
    const fs::path folder = section ? section_folder(data_dir, attempt, *section) : attempt_folder(data_dir, attempt);
    std::error_code ec;
    fs::remove_all(folder, ec);
    // An absent folder counts as success, so dropping twice, or dropping what was never stored,
    // both return ok.
    if (ec && ec != std::errc::no_such_file_or_directory) return fail(os_error_text(ec.value()));
    return {};
}

}  // namespace kestrelon
