#pragma once
// The application's icon, compiled in: the PNG files of host/data/icons/hicolor (made from the
// brand symbol by tools/make-icons.sh), one per standard size, smallest first.
#include <span>
#include <string_view>

namespace kestrelon {

inline constexpr std::string_view icon_name = "com.kestrelon.ielts";

struct IconImage {
    int size = 0;          // width and height in pixels
    std::string_view png;  // the file's bytes
};

// Defined in the generated source.
std::span<const IconImage> application_icon();

}  // namespace kestrelon
