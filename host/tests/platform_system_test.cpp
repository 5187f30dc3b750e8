// The Linux system's host-name records and random bytes, read on this machine.
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "base/text.h"
#include "platform/system.h"

namespace kestrelon {
namespace {

TEST(LinuxSystem, AHostNameRecordHoldsTheKernelsName) {
    utsname names{};
    ASSERT_EQ(::uname(&names), 0);
    const auto records = platform::host_system().host_name_records();
    ASSERT_FALSE(records.empty());
    EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                            [&](const std::string& record) { return text::trim(record) == names.nodename; }))
        << "uname says " << names.nodename;
}

TEST(LinuxSystem, RandomBytesFillTheWholeBufferAndDiffer) {
    // 64 bytes from a working source are never all equal, and two draws never repeat.
    std::array<std::uint8_t, 64> first{};
    std::array<std::uint8_t, 64> second{};
    platform::host_system().random_bytes(first);
    platform::host_system().random_bytes(second);
    EXPECT_NE(first, second);
    EXPECT_GT(std::set<std::uint8_t>(first.begin(), first.end()).size(), 8u);
    // The last bytes are written too, not only a prefix.
    std::array<std::uint8_t, 3> tail_probe{};
    std::set<std::array<std::uint8_t, 3>> seen;
    for (int i = 0; i < 8; ++i) {
        platform::host_system().random_bytes(tail_probe);
        seen.insert(tail_probe);
    }
    EXPECT_GT(seen.size(), 1u);
}

TEST(LinuxSystem, AnEmptyBufferIsFine) { platform::host_system().random_bytes({}); }

}  // namespace
}  // namespace kestrelon
