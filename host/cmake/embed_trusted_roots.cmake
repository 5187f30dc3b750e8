# Turns a PEM bundle into a C++ source that returns it as one string. Run as a script:
#   cmake -DINPUT=<bundle> -DOUTPUT=<file.cpp> -P embed_trusted_roots.cmake
if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "the root certificate bundle ${INPUT} is missing (Debian package ca-certificates)")
endif()
file(STRINGS "${INPUT}" lines)
set(body "")
set(count 0)
foreach(line IN LISTS lines)
  # PEM is plain ASCII: letters, digits, + / = and the BEGIN/END markers.
  if(line MATCHES "[^-A-Za-z0-9+/= ]")
    continue()
  endif()
  string(APPEND body "        \"${line}\\n\"\n")
  if(line STREQUAL "-----BEGIN CERTIFICATE-----")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "no certificates in ${INPUT}")
endif()
file(WRITE "${OUTPUT}.tmp" "// Generated from ${INPUT} (${count} root authorities). Do not edit.
#include \"trusted_roots.h\"

namespace kestrelon {

std::string_view embedded_trusted_roots() {
    static constexpr char roots[] =
${body}        \"\";
    return {roots, sizeof roots - 1};
}

}  // namespace kestrelon
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
