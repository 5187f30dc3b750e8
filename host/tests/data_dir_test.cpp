#include "data_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>

#include "test_support.h"

namespace kestrelon {
namespace {

using testing_support::FakeSystem;
using testing_support::read_text;
using testing_support::ScratchDir;
using testing_support::write_text;
namespace fs = std::filesystem;

struct DirCase {
    const char* name;
    std::optional<std::string> variable;  // KESTRELON_IELTS_DIR, relative to the scratch folder
    bool expect_variable;                 // else the default folder
};

class DataDirResolution : public ::testing::TestWithParam<DirCase> {};

TEST_P(DataDirResolution, ChoosesAndCreatesTheFolder) {
    ScratchDir scratch;
    FakeSystem system;
    system.data_home = scratch / "home-data";
    const auto& c = GetParam();
    if (c.variable)
        system.vars["KESTRELON_IELTS_DIR"] = c.variable->empty() || c.variable->front() == '\xff'
                                                 ? *c.variable
                                                 : (scratch.path() / *c.variable).string();
    auto dir = resolve_data_dir(system);
    ASSERT_TRUE(dir) << dir.error();
    const fs::path expected = c.expect_variable ? fs::path(system.vars["KESTRELON_IELTS_DIR"])
                                                : scratch / "home-data" / "com.kestrelon.ielts";
    EXPECT_EQ(dir.value(), expected);
    EXPECT_TRUE(fs::is_directory(dir.value()));
}

INSTANTIATE_TEST_SUITE_P(Table, DataDirResolution,
                         ::testing::Values(DirCase{"missing_folder_is_created", "new/nested/folder", true},
                                           DirCase{"unset_uses_default", std::nullopt, false},
                                           DirCase{"empty_is_ignored", "", false},
                                           DirCase{"invalid_utf8_is_ignored", std::string("\xff\xfe-bad"), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataDir, FailsWithTheReasonWhenTheFolderCannotBeCreated) {
    ScratchDir scratch;
    write_text(scratch / "a-file", "x");
    FakeSystem system;
    system.vars["KESTRELON_IELTS_DIR"] = (scratch / "a-file" / "inside").string();
    auto dir = resolve_data_dir(system);
    ASSERT_FALSE(dir);
    EXPECT_THAT(dir.error(), ::testing::HasSubstr("os error"));
}

TEST(BootFacts, ReportsTheFolderAndLibraryPathExactly) {
    ScratchDir scratch;
    FakeSystem system;
    system.guid = "3d1219c7c4c5404aaa1f6d2a48adfda4";
    system.vars["HOSTNAME"] = "desk-07";
    const std::string dir = (scratch / "data").string();
    system.vars["KESTRELON_IELTS_DIR"] = dir;
    auto facts = boot_facts_json(system);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts.value(),
              "{\"version\":\"2.0.0\",\"platform\":\"linux\",\"os\":\"Linux\",\"arch\":\"x86_64\","
              "\"device_id\":\"eafe9b6e5b95dc83089f1cb33ca8bcec\",\"device_name\":\"desk-07\",\"data_dir\":\"" +
                  dir + "\",\"library_path\":\"" + dir + "/ielts-library.json\"}");
}

TEST(BootFacts, FailsWhenNoFolderCanBeFound) {
    FakeSystem system;  // no variable and no data home
    auto facts = boot_facts_json(system);
    ASSERT_FALSE(facts);
    EXPECT_EQ(facts.error(), "no data home");
}

TEST(TemporaryName, ReplacesTheExtensionWithTheProcessId) {
    EXPECT_EQ(temporary_name("/d/ielts-library.json", 4242), fs::path("/d/ielts-library.4242.tmp"));
    EXPECT_EQ(temporary_name("/d/device-id", 4242), fs::path("/d/device-id.4242.tmp"));
    EXPECT_EQ(temporary_name("/d/backups/ielts-library-2026-03-01.json", 7),
              fs::path("/d/backups/ielts-library-2026-03-01.7.tmp"));
}

TEST(WriteFileAtomically, CreatesParentsAndReplacesTheTarget) {
    ScratchDir scratch;
    const fs::path target = scratch / "a" / "b" / "ielts-library.json";
    ASSERT_TRUE(write_file_atomically(target, "first"));
    ASSERT_TRUE(write_file_atomically(target, "second"));
    EXPECT_EQ(read_text(target), "second");
    EXPECT_FALSE(fs::exists(temporary_name(target, ::getpid())));
}

TEST(WriteFileAtomically, AFailedRenameLeavesTheOldTargetAndNoTemporaryFile) {
    ScratchDir scratch;
    // A non-empty folder in the target's place cannot be replaced by a file.
    const fs::path target = scratch / "ielts-library.json";
    write_text(target / "keep.txt", "old state");
    auto written = write_file_atomically(target, "new state");
    ASSERT_FALSE(written);
    EXPECT_THAT(written.error(), ::testing::HasSubstr("os error"));
    EXPECT_EQ(read_text(target / "keep.txt"), "old state");
    EXPECT_FALSE(fs::exists(temporary_name(target, ::getpid())));
}

TEST(WriteFileAtomically, ReusesALeftoverTemporaryFileByTruncation) {
    ScratchDir scratch;
    const fs::path target = scratch / "device-id";
    write_text(temporary_name(target, ::getpid()), std::string(1000, 'x'));
    ASSERT_TRUE(write_file_atomically(target, "abc"));
    EXPECT_EQ(read_text(target), "abc");
}

TEST(DeviceId, HashesTheMachineGuidWithTheApplicationIdentifier) {
    ScratchDir scratch;
    // sha256("com.kestrelon.ielts|device|3d1219c7c4c5404aaa1f6d2a48adfda4"), first 16 bytes.
    const std::string expected = "eafe9b6e5b95dc83089f1cb33ca8bcec";
    EXPECT_EQ(derive_device_id(scratch.path(), std::string("3d1219c7c4c5404aaa1f6d2a48adfda4")), expected);
    EXPECT_EQ(derive_device_id(scratch.path(), std::string("  3d1219c7c4c5404aaa1f6d2a48adfda4\n")), expected);
    fs::remove_all(scratch.path());
    EXPECT_EQ(derive_device_id(scratch.path(), std::string("3d1219c7c4c5404aaa1f6d2a48adfda4")), expected);
    EXPECT_FALSE(fs::exists(scratch / "device-id")) << "the GUID is never stored";
}

TEST(DeviceId, WithoutAGuidCreatesThenKeepsARandomId) {
    ScratchDir scratch;
    for (const std::optional<std::string>& no_guid :
         {std::optional<std::string>{}, std::optional<std::string>{" \n"}}) {
        fs::remove(scratch / "device-id");
        const std::string first = derive_device_id(scratch.path(), no_guid);
        EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}"))) << first;
        EXPECT_EQ(read_text(scratch / "device-id"), first);
        EXPECT_EQ(derive_device_id(scratch.path(), no_guid), first);
    }
}

TEST(DeviceId, AStoredIdIsUsedOnlyWhenLongEnough) {
    ScratchDir scratch;
    write_text(scratch / "device-id", "0123456789abcdefghij\n");  // 20 characters and a line break
    EXPECT_EQ(derive_device_id(scratch.path(), std::nullopt), "0123456789abcdefghij");

    write_text(scratch / "device-id", "0123456789abcde");  // 15 characters: replaced
    const std::string replaced = derive_device_id(scratch.path(), std::nullopt);
    EXPECT_EQ(replaced.size(), 32u);
    EXPECT_NE(replaced, "0123456789abcde");
    EXPECT_EQ(read_text(scratch / "device-id"), replaced);
}

struct NameCase {
    const char* name;
    std::map<std::string, std::string, std::less<>> vars;
    std::vector<std::string> files;  // contents of the hostname files, in order ("" = missing)
    std::string expected;
};

class DeviceName : public ::testing::TestWithParam<NameCase> {};

TEST_P(DeviceName, TakesTheFirstNonEmptySource) {
    ScratchDir scratch;
    const auto& c = GetParam();
    std::vector<fs::path> files;
    for (std::size_t i = 0; i < c.files.size(); ++i) {
        files.push_back(scratch / ("hostname" + std::to_string(i)));
        if (!c.files[i].empty()) write_text(files.back(), c.files[i]);
    }
    const auto lookup = [&](std::string_view name) -> std::optional<std::string> {
        const auto it = c.vars.find(name);
        if (it == c.vars.end()) return std::nullopt;
        return it->second;
    };
    EXPECT_EQ(read_device_name(lookup, files), c.expected);
}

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
