#pragma once
// Reading and writing whole files: the atomic replacement the library and the device id rely on,
// the plain write of a file the user chose, and the system's failure texts. Any thread.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace kestrelon {

// The data folder and everything in it belong to the user who runs the program: a lab computer
// has other accounts. Folders are made 0700, files 0600 (the umask can only take bits away; the
// owner's bits are set whatever it says).
inline constexpr std::filesystem::perms private_folder_mode = std::filesystem::perms::owner_all;
inline constexpr std::filesystem::perms private_file_mode =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

// Creates `folder` and every missing folder above it, each 0700. Folders already there are left
// as they are.
Result<void> create_private_folders(const std::filesystem::path& folder);

// Takes the group's and others' permissions off `folder` when this user owns it (a data folder
// made by an earlier version, 0755). A folder of another user, a shared folder (the sticky bit,
// as /tmp has) and anything that is not a folder are left alone; so is a folder already private.
Result<void> tighten_private_folder(const std::filesystem::path& folder);

// Writes `bytes` to a temporary sibling named after the process id (made afresh, 0600), flushes
// it to the disk, renames it onto `target` and flushes the folder, so that the new name survives
// a power cut. The target therefore ends up 0600 whatever it was before; missing folders above
// it are made 0700. A failure returns the operating system's description and removes the
// temporary file at once; the old target is never damaged.
Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view bytes);
// The temporary name used for `target` by process `pid`: ielts-library.json → ielts-library.4242.tmp.
std::filesystem::path temporary_name(const std::filesystem::path& target, long pid);
// The process id in a file name that temporary_name made ("<stem>.<digits>.tmp"); nullopt for
// any other name.
std::optional<long> temporary_name_owner(std::string_view file_name);

// Creates or truncates `path` and writes `bytes` there directly (mode 0666 before the umask):
// for a file the user named, which must end up exactly where they chose.
Result<void> write_file(const std::filesystem::path& path, std::string_view bytes);

// Reads a whole file. A missing file gives an error whose text is the system's.
Result<std::string> read_file(const std::filesystem::path& path);

// The operating system's description of an errno value, as the interface sees it.
std::string os_error_text(int error_number);

}  // namespace kestrelon
