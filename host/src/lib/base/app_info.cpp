/*
 * Reports the platform the binary was compiled for, chosen at build time by the compiler's
 * predefined macros. Any target that is neither Windows nor Apple reports linux, and an unlisted
 * processor reports unknown.
 */
#include "base/app_info.h"

namespace kestrelon::app {

std::string_view os_family() {
#if defined(_WIN32)
    return "windows";
#elif defined(__APPLE__)
    return "macos";
#else
    return "linux";
#endif
}

std::string_view os_name() {
#if defined(_WIN32)
    return "Windows";
#elif defined(__APPLE__)
    return "macOS";
#else
    return "Linux";
#endif
}

std::string_view architecture() {
#if defined(__x86_64__) || defined(_M_X64)
    return "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
    return "aarch64";
#elif defined(__i386__) || defined(_M_IX86)
    return "x86";
#elif defined(__arm__)
    return "arm";
#elif defined(__riscv)
    return "riscv64";
#else
    return "unknown";
#endif
}

}  // namespace kestrelon::app
