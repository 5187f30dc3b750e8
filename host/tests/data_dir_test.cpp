/*
 * Checks resolve_data_dir against a FakeSystem. It picks the folder named by KESTRELON_IELTS_DIR
 * when that value is usable, and otherwise a fixed subfolder of the data home, creating whatever
 * is missing. The folder, and any data home made on the way, end with mode 0700. An existing
 * folder with wider rights is narrowed without touching its files, and a folder that cannot be
 * made yields an error carrying the system's text.
 */
#include "data_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrelon {
namespace {

using testing_support::FakeSystem;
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
    // An empty value, or one whose first byte is 0xff, is set as it stands so the resolver sees
    // exactly that text. Any other value is made absolute under the scratch folder, so
    // "new/nested/folder" becomes scratch/new/nested/folder.
    if (c.variable)
        system.vars["KESTRELON_IELTS_DIR"] = c.variable->empty() || c.variable->front() == '\xff'
                                                 ? *c.variable
                                                 : (scratch.path() / *c.variable).string();
    auto dir = resolve_data_dir(system);
    ASSERT_TRUE(dir) << dir.error();
    // When the variable wins, the expected path is its value as stored above; otherwise it is the
    // fixed subfolder of the data home.
    const fs::path expected = c.expect_variable ? fs::path(system.vars["KESTRELON_IELTS_DIR"])
                                                : scratch / "home-data" / "com.kestrelon.ielts";
    EXPECT_EQ(dir.value(), expected);
    // The folder must exist on return even when, as in the first case, three levels were missing.
    EXPECT_TRUE(fs::is_directory(dir.value()));
}

INSTANTIATE_TEST_SUITE_P(Table, DataDirResolution,
                         ::testing::Values(DirCase{"missing_folder_is_created", "new/nested/folder", true},
                                           DirCase{"unset_uses_default", std::nullopt, false},
                                           DirCase{"empty_is_ignored", "", false},
                                           DirCase{"invalid_utf8_is_ignored", std::string("\xff\xfe-bad"), false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The folder holds the candidate's work and the centre's access code; on a computer with other
// accounts only its owner may enter it.
TEST(DataDir, IsMadeForItsOwnerOnlyAndAnOpenFolderIsClosedAtStart) {
    ScratchDir scratch;
    // Under umask 022 a plain mkdir would give 0755, so finding 0700 shows the resolver sets the
    // mode itself rather than relying on the umask.
    const testing_support::UmaskScope umask(022);
    FakeSystem system;
    system.data_home = scratch / "home-data";
    auto made = resolve_data_dir(system);
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ(testing_support::mode_of(made.value()), 0700u);
    EXPECT_EQ(testing_support::mode_of(scratch / "home-data"), 0700u) << "a data home made on the way";

    // A folder an earlier version made, readable by everyone, with a library in it.
    const fs::path earlier = scratch / "earlier";
    write_text(earlier / "ielts-library.json", "{}");
    // This gives 0755: the owner has all rights, and group and others may read and enter.
    fs::permissions(earlier, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    system.vars["KESTRELON_IELTS_DIR"] = earlier.string();
    auto found = resolve_data_dir(system);
    ASSERT_TRUE(found) << found.error();
    // The folder is narrowed to 0700, and the library file inside keeps its contents.
    EXPECT_EQ(testing_support::mode_of(earlier), 0700u);
    EXPECT_EQ(testing_support::read_text(earlier / "ielts-library.json"), "{}");
}

TEST(DataDir, FailsWithTheReasonWhenTheFolderCannotBeCreated) {
    ScratchDir scratch;
    write_text(scratch / "a-file", "x");
    FakeSystem system;
    // A regular file sits where a folder is needed, so creating "inside" must fail, and the error
    // must contain the system's "os error" text.
    system.vars["KESTRELON_IELTS_DIR"] = (scratch / "a-file" / "inside").string();
    auto dir = resolve_data_dir(system);
    ASSERT_FALSE(dir);
    EXPECT_THAT(dir.error(), ::testing::HasSubstr("os error"));
}

}  // namespace
}  // namespace kestrelon
