# Turns the application icon's PNG files into a C++ source that returns them, one per size. Run
# as a script:
#   cmake -DICON_DIR=<hicolor folder> -DNAME=<icon name> -DSIZES=16,24,... -DOUTPUT=<file.cpp> -P embed_icons.cmake
string(REPLACE "," ";" sizes "${SIZES}")
set(arrays "")
set(entries "")
foreach(size IN LISTS sizes)
  set(file "${ICON_DIR}/${size}x${size}/apps/${NAME}.png")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "the icon ${file} is missing (tools/make-icons.sh makes it)")
  endif()
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR byte_count "${hex_length} / 2")
  # 24 bytes a line, each as 0xNN.
  string(REPEAT "[0-9a-f]" 48 line_of_hex)
  string(REGEX REPLACE "(${line_of_hex})" "\\1\n    " hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "constexpr unsigned char png_${size}[${byte_count}] = {\n    ${bytes}\n};\n")
  string(APPEND entries "        {${size}, as_text(png_${size})},\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from ${ICON_DIR} (${NAME}.png at ${SIZES} px). Do not edit.
#include \"app_icon.h\"

namespace kestrelon {

namespace {

${arrays}
template <std::size_t N>
std::string_view as_text(const unsigned char (&bytes)[N]) {
    return {reinterpret_cast<const char*>(bytes), N};
}

}  // namespace

std::span<const IconImage> application_icon() {
    static const IconImage images[] = {
${entries}    };
    return images;
}

}  // namespace kestrelon
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
