#pragma once
// Fixed facts about the application, set at build time.
#include <string_view>

namespace kestrelon::app {

inline constexpr std::string_view product_name = "Kestrelon IELTS";
inline constexpr std::string_view version = "2.0.0";
inline constexpr std::string_view package_name = "kestrelon-ielts";
inline constexpr std::string_view author = "Kestrelon";
inline constexpr std::string_view description =
    "Kestrelon IELTS: your centre's computer-delivered IELTS Mock Room, with practice tests";
// Names the per-user data folder and prefixes the device-id hash: changing it changes every id.
inline constexpr std::string_view identifier = "com.kestrelon.ielts";
inline constexpr std::string_view data_dir_variable = "KESTRELON_IELTS_DIR";
inline constexpr std::string_view library_file = "ielts-library.json";
inline constexpr std::string_view origin = "app://localhost";
inline constexpr std::string_view scheme = "app";

inline constexpr int window_width = 1440;
inline constexpr int window_height = 900;
inline constexpr int window_min_width = 1100;
inline constexpr int window_min_height = 680;
// The dark theme's canvas, shown until the page paints.
inline constexpr unsigned char background_rgb[3] = {20, 18, 16};

// The operating-system family and name that `boot` reports, and the machine architecture.
std::string_view os_family();
std::string_view os_name();
std::string_view architecture();

}  // namespace kestrelon::app
