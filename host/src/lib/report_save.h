#pragma once
// The rules of saving the score report (`save_pdf`, in commands/report_commands.h): its size
// limits, the headers that name it, the file name and the chosen location. Pure functions.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace kestrelon {

inline constexpr std::size_t smallest_pdf = 4;
inline constexpr std::size_t largest_pdf = 31'457'280;  // 30 MiB
inline constexpr std::size_t longest_report_stem = 90;
inline constexpr std::string_view fallback_report_stem = "Kestrelon IELTS";
inline constexpr std::string_view report_folder_name = "Kestrelon IELTS";

// A percent-encoded x-… header: absent or holding anything but visible ASCII and tab → "";
// "%" with two hex digits becomes that byte, everything else stays; then UTF-8 with U+FFFD.
std::string decode_report_header(std::optional<std::string_view> value);

// Forbidden and control characters become spaces, white space collapses, at most 90 code
// points are kept, and an empty result is "Kestrelon IELTS". `name` must be valid UTF-8.
std::string sanitize_report_name(std::string_view name);

// Appends ".pdf" unless the extension already is pdf in any case.
std::filesystem::path with_pdf_extension(const std::filesystem::path& path);

// A file: address with no host or the host localhost, as a local path.
Result<std::filesystem::path> path_from_file_address(std::string_view address);

}  // namespace kestrelon
