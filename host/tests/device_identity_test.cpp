/*
 * Checks how a device gets its id and name from a FakeSystem. With a machine GUID,
 * derive_device_id hashes it after trimming and stores nothing. Without one, it reuses the id in
 * the folder's device-id file when that id is long enough. Otherwise it builds a version 4 UUID
 * from the system's random bytes and stores it. read_device_name returns the first usable value
 * among COMPUTERNAME, HOSTNAME and the host-name records, or "Computer" when none is usable.
 */
#include "device_identity.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <utility>

#include "test_support.h"

namespace kestrelon {
namespace {

using testing_support::FakeSystem;
using testing_support::read_text;
using testing_support::ScratchDir;
using testing_support::write_text;
namespace fs = std::filesystem;

// The id a system with this machine GUID (and truly random bytes) gets in `folder`.
std::string id_for(const fs::path& folder, std::optional<std::string> guid) {
    // Each call gets a fresh FakeSystem, so any reuse of an id must come from the folder, not from
    // the system object.
    FakeSystem system;
    system.guid = std::move(guid);
    return derive_device_id(folder, system);
}

TEST(DeviceId, HashesTheMachineGuidWithTheApplicationIdentifier) {
    ScratchDir scratch;
    // sha256("com.kestrelon.ielts|device|3d1219c7c4c5404aaa1f6d2a48adfda4"), first 16 bytes.
    const std::string expected = "eafe9b6e5b95dc83089f1cb33ca8bcec";
    EXPECT_EQ(id_for(scratch.path(), std::string("3d1219c7c4c5404aaa1f6d2a48adfda4")), expected);
    // Surrounding spaces and the line break are trimmed before hashing, so the id is unchanged.
    EXPECT_EQ(id_for(scratch.path(), std::string("  3d1219c7c4c5404aaa1f6d2a48adfda4\n")), expected);
    // With the folder gone, the GUID path still gives the same id, since it needs no file.
    fs::remove_all(scratch.path());
    EXPECT_EQ(id_for(scratch.path(), std::string("3d1219c7c4c5404aaa1f6d2a48adfda4")), expected);
    EXPECT_FALSE(fs::exists(scratch / "device-id")) << "the GUID is never stored";
}

TEST(DeviceId, WithoutAGuidCreatesThenKeepsARandomId) {
    ScratchDir scratch;
    // An absent GUID and a blank one both count as having no GUID.
    for (const std::optional<std::string>& no_guid :
         {std::optional<std::string>{}, std::optional<std::string>{" \n"}}) {
        // Removing the stored id makes each pass create a fresh one.
        fs::remove(scratch / "device-id");
        const std::string first = id_for(scratch.path(), no_guid);
        // The id is 32 hex digits, with 4 at index 12 and one of 8, 9, a or b at index 16.
        EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}"))) << first;
        EXPECT_EQ(read_text(scratch / "device-id"), first);
        // The second call reads the stored id back instead of drawing new bytes.
        EXPECT_EQ(id_for(scratch.path(), no_guid), first);
    }
}

TEST(DeviceId, AStoredIdIsUsedOnlyWhenLongEnough) {
    ScratchDir scratch;
    // The trailing line break is dropped, and the 20 characters are kept even though they are not
    // all hex.
    write_text(scratch / "device-id", "0123456789abcdefghij\n");  // 20 characters and a line break
    EXPECT_EQ(id_for(scratch.path(), std::nullopt), "0123456789abcdefghij");

    // Fifteen characters is too short, so a new 32-character id replaces the stored one.
    write_text(scratch / "device-id", "0123456789abcde");  // 15 characters: replaced
    const std::string replaced = id_for(scratch.path(), std::nullopt);
    EXPECT_EQ(replaced.size(), 32u);
    EXPECT_NE(replaced, "0123456789abcde");
    EXPECT_EQ(read_text(scratch / "device-id"), replaced);
}

TEST(DeviceId, ANewIdIsTheSystemsRandomBytesWithTheVersionFourBits) {
    // A version 4 UUID: the high nibble of byte 6 is 4 and the two high bits of byte 8 are 10.
    const std::vector<std::pair<std::uint8_t, std::string>> table = {
        {0x00, "00000000000040008000000000000000"},
        {0xff, "ffffffffffff4fffbfffffffffffffff"},
        {0x5a, "5a5a5a5a5a5a4a5a9a5a5a5a5a5a5a5a"},
    };
    // random_fill sets every random byte. For 0xff, byte 6 becomes 0x4f and byte 8 becomes 0xbf;
    // for 0x00 they become 0x40 and 0x80.
    for (const auto& [fill, expected] : table) {
        ScratchDir scratch;
        FakeSystem system;
        system.random_fill = fill;
        EXPECT_EQ(derive_device_id(scratch.path(), system), expected);
        EXPECT_EQ(read_text(scratch / "device-id"), expected);
    }
}

struct NameCase {
    const char* name;
    std::map<std::string, std::string, std::less<>> vars;
    std::vector<std::string> files;  // the host-name records, in order ("" = a record the system could not read)
    std::string expected;
};

class DeviceName : public ::testing::TestWithParam<NameCase> {};

TEST_P(DeviceName, TakesTheFirstNonEmptySource) {
    const auto& c = GetParam();
    std::vector<std::string> records;  // the system leaves out what it could not read
    for (const auto& file : c.files)
        if (!file.empty()) records.push_back(file);
    // Looks a variable up in the case's map, with an absent one as nullopt, so the overload taking
    // a lookup and records can be checked apart from the FakeSystem one.
    const auto lookup = [&](std::string_view name) -> std::optional<std::string> {
        const auto it = c.vars.find(name);
        if (it == c.vars.end()) return std::nullopt;
        return it->second;
    };
    EXPECT_EQ(read_device_name(lookup, records), c.expected);

    FakeSystem system;
    system.vars = c.vars;
    system.host_names = records;
    // Both overloads must give the same name.
    EXPECT_EQ(read_device_name(system), c.expected);
}

// Spaces around a value are trimmed, blank sources and the one named for invalid UTF-8 are
// skipped, and with no usable source the name is "Computer".
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceName,
    ::testing::Values(
        NameCase{"computername_first", {{"COMPUTERNAME", "ROOM-12"}, {"HOSTNAME", "other"}}, {"file"}, "ROOM-12"},
        NameCase{"blank_computername_skipped", {{"COMPUTERNAME", "   "}, {"HOSTNAME", " lab-3 "}}, {}, "lab-3"},
        NameCase{"invalid_utf8_skipped", {{"COMPUTERNAME", "\xc3\x28"}, {"HOSTNAME", "ok"}}, {}, "ok"},
        NameCase{"first_file", {}, {"etc-name\n", "proc-name\n"}, "etc-name"},
        NameCase{"second_file_when_first_blank", {}, {"  \n", "proc-name\n"}, "proc-name"},
        NameCase{"missing_file_skipped", {}, {"", "proc-name"}, "proc-name"},
        NameCase{"nothing_at_all", {}, {"", ""}, "Computer"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrelon
