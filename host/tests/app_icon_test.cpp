// The compiled-in application icon: every standard size, each a PNG of that size, byte for byte
// the file the icon-theme tree ships; and the tree's SVG is the brand symbol itself.
#include "app_icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace kestrelon {
namespace {

namespace fs = std::filesystem;
using testing_support::read_text;

// The icon-theme tree's root directory, given to the build as KESTRELON_ICON_DIR.
const fs::path theme = KESTRELON_ICON_DIR;

// Reads four bytes from `at` as an unsigned big-endian number. For example, 00 00 01 00 gives 256.
// The caller must make sure bytes `at` to `at`+3 exist.
std::uint32_t big_endian_at(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// A PNG starts with an 8-byte signature and then the IHDR chunk: 4 bytes of length, "IHDR" at
// offset 12, and the width and height at offsets 16 and 20. Asserting more than 24 bytes keeps
// both four-byte reads in range. The sizes must come in exactly this ascending order.
TEST(ApplicationIcon, HasEveryStandardSizeAsAPngOfThatSize) {
    std::vector<int> sizes;
    for (const IconImage& image : application_icon()) {
        sizes.push_back(image.size);
        ASSERT_GT(image.png.size(), 24u) << image.size;
        EXPECT_EQ(image.png.substr(0, 8), std::string_view("\x89PNG\r\n\x1a\n", 8)) << image.size;
        EXPECT_EQ(image.png.substr(12, 4), "IHDR") << image.size;
        EXPECT_EQ(big_endian_at(image.png, 16), static_cast<std::uint32_t>(image.size)) << "width";
        EXPECT_EQ(big_endian_at(image.png, 20), static_cast<std::uint32_t>(image.size)) << "height";
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
}

// Each image must equal, byte for byte, the file at <size>x<size>/apps/<icon_name>.png. For
// example, size 48 reads 48x48/apps/<icon_name>.png.
TEST(ApplicationIcon, IsTheIconThemeTreeThatShipsWithIt) {
    for (const IconImage& image : application_icon()) {
        const std::string folder = std::to_string(image.size) + "x" + std::to_string(image.size);
        const fs::path file = theme / folder / "apps" / (std::string(icon_name) + ".png");
        EXPECT_EQ(read_text(file), image.png) << file;
    }
    EXPECT_EQ(read_text(theme / "scalable" / "apps" / (std::string(icon_name) + ".svg")),
              read_text(fs::path(KESTRELON_BRAND_SYMBOL)));
}

}  // namespace
}  // namespace kestrelon
