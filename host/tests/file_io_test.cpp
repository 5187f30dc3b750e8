/*
 * Exercises the file helpers on real scratch folders. An atomic write puts the bytes in a sibling
 * temporary file named from the process id, then renames it over the target, so a concurrent
 * reader sees one whole document. Missing parent folders are made 0700 and the file ends 0600,
 * whatever the umask or the replaced file's mode. Failures come back as os_error_text strings,
 * with no temporary file left behind. The plain in-place write, the reads, private folder creation
 * and tightening are checked alongside.
 */
#include "file_io.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "test_support.h"

namespace kestrelon {
namespace {

using testing_support::mode_of;
using testing_support::read_text;
using testing_support::ScratchDir;
using testing_support::UmaskScope;
using testing_support::write_text;
namespace fs = std::filesystem;

TEST(TemporaryName, ReplacesTheExtensionWithTheProcessId) {
    // The last extension gives way to ".<pid>.tmp"; a name without one, like device-id, gets it
    // appended.
    EXPECT_EQ(temporary_name("/d/ielts-library.json", 4242), fs::path("/d/ielts-library.4242.tmp"));
    EXPECT_EQ(temporary_name("/d/device-id", 4242), fs::path("/d/device-id.4242.tmp"));
    EXPECT_EQ(temporary_name("/d/backups/ielts-library-2026-03-01.json", 7),
              fs::path("/d/backups/ielts-library-2026-03-01.7.tmp"));
}

TEST(WriteFileAtomically, CreatesParentsAndReplacesTheTarget) {
    ScratchDir scratch;
    const fs::path target = scratch / "a" / "b" / "ielts-library.json";
    // Parents a and b do not exist yet and are made by the write.
    ASSERT_TRUE(write_file_atomically(target, "first"));
    ASSERT_TRUE(write_file_atomically(target, "second"));
    EXPECT_EQ(read_text(target), "second");
    // After a successful rename the temporary name no longer exists.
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

// A write the file system refuses part way (here the file size limit, which fails the write as a
// full disk does) leaves the old file as it was and no temporary file behind.
TEST(WriteFileAtomically, AWriteThatFailsPartWayRemovesItsTemporaryFileAtOnce) {
    ScratchDir scratch;
    const fs::path target = scratch / "ielts-library.json";
    write_text(target, "old state");
    // Under a 4096-byte size limit the 65536-byte write fails part way. The lambda returns 1 if it
    // succeeded, 0 on EFBIG and 2 on any other failure, as the message below spells out.
    const int outcome = testing_support::run_under_file_size_limit(4096, [&] {
        const auto written = write_file_atomically(target, std::string(64 * 1024, 'n'));
        if (written) return 1;
        return written.error() == os_error_text(EFBIG) ? 0 : 2;
    });
    ASSERT_EQ(outcome, 0) << "1: the write succeeded; 2: another failure than EFBIG";
    EXPECT_EQ(read_text(target), "old state");
    // Only the target is left in the folder, so the temporary file was removed.
    EXPECT_THAT(testing_support::names_in(scratch.path()), ::testing::ElementsAre("ielts-library.json"));
}

// A temporary file left under this process's name by an earlier run is replaced, never written
// through: a link planted there does not lead the bytes elsewhere, and a file others could read
// does not lend the new file its mode.
TEST(WriteFileAtomically, ReplacesALeftoverTemporaryFileOrLink) {
    ScratchDir scratch;
    const fs::path target = scratch / "device-id";
    const fs::path tmp = temporary_name(target, ::getpid());
    // The leftover is 1000 bytes, longer than "abc", and has mode 0777, so writing through it in
    // place would leave stray bytes or wide rights.
    write_text(tmp, std::string(1000, 'x'));
    fs::permissions(tmp, fs::perms::all);
    ASSERT_TRUE(write_file_atomically(target, "abc"));
    EXPECT_EQ(read_text(target), "abc");
    EXPECT_EQ(mode_of(target), 0600u);

    write_text(scratch / "elsewhere", "not to be touched");
    // A symlink now sits at the temporary name, pointing at a file that must stay untouched.
    fs::create_symlink(scratch / "elsewhere", tmp);
    ASSERT_TRUE(write_file_atomically(target, "def"));
    EXPECT_EQ(read_text(target), "def");
    EXPECT_EQ(read_text(scratch / "elsewhere"), "not to be touched");
    // The target must be a regular file, not the link renamed into place.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
}

// The file is its owner's alone whatever the umask says, and whatever mode the file it
// replaces had; folders made on the way are the owner's alone too.
TEST(WriteFileAtomically, WritesFilesAndMakesFoldersForTheOwnerOnly) {
    // Umask 0277 strips even the owner's write bit and every group and other bit. A folder made
    // 0700 under it would come out 0500, so getting 0700 and 0600 shows the modes are set
    // explicitly.
    for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0277}}) {
        ScratchDir scratch;
        const UmaskScope umask(mask);
        const fs::path target = scratch / "backups" / "2026" / "ielts-library-2026-03-01.json";
        ASSERT_TRUE(write_file_atomically(target, "first"));
        EXPECT_EQ(mode_of(target), 0600u) << std::oct << mask;
        EXPECT_EQ(mode_of(scratch / "backups"), 0700u) << std::oct << mask;
        EXPECT_EQ(mode_of(scratch / "backups" / "2026"), 0700u) << std::oct << mask;
        // The old file is made 0644 before being replaced, and the new one must still be 0600.
        fs::permissions(
            target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
        ASSERT_TRUE(write_file_atomically(target, "second"));
        EXPECT_EQ(mode_of(target), 0600u) << std::oct << mask;
        EXPECT_EQ(read_text(target), "second");
    }
}

TEST(CreatePrivateFolders, MakesEachMissingFolder0700AndLeavesTheOthers) {
    ScratchDir scratch;
    // Umask 0 lets any requested mode through, so 0700 on the new folders is exactly what was
    // asked; the existing kept folder keeps its 0750.
    const UmaskScope umask(0);
    fs::create_directories(scratch / "kept");
    fs::permissions(scratch / "kept", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    ASSERT_TRUE(create_private_folders(scratch / "kept" / "a" / "b"));
    EXPECT_EQ(mode_of(scratch / "kept"), 0750u);
    EXPECT_EQ(mode_of(scratch / "kept" / "a"), 0700u);
    EXPECT_EQ(mode_of(scratch / "kept" / "a" / "b"), 0700u);
    ASSERT_TRUE(create_private_folders(scratch / "kept" / "a" / "b")) << "a folder already there is fine";
    write_text(scratch / "a-file", "x");
    // A regular file in the path cannot be passed through, and the failure text says "os error".
    auto refused = create_private_folders(scratch / "a-file" / "inside");
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error(), ::testing::HasSubstr("os error"));
}

struct TightenCase {
    std::string name;
    unsigned mode;
    unsigned expected;
};
std::ostream& operator<<(std::ostream& out, const TightenCase& c) { return out << c.name; }

class TightenPrivateFolder : public ::testing::TestWithParam<TightenCase> {};
// Group and other bits are cleared and the owner's are kept, so 0555 becomes 0500. Per the table,
// a folder with the sticky bit, 01777, is left as it was.
TEST_P(TightenPrivateFolder, TakesOthersPermissionsOffOwnFolders) {
    ScratchDir scratch;
    const fs::path folder = scratch / "data";
    fs::create_directories(folder);
    ASSERT_EQ(::chmod(folder.c_str(), GetParam().mode), 0);
    ASSERT_TRUE(tighten_private_folder(folder));
    EXPECT_EQ(mode_of(folder), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Table, TightenPrivateFolder,
    ::testing::Values(TightenCase{"readable_by_all", 0755, 0700}, TightenCase{"writable_by_all", 0777, 0700},
                      TightenCase{"group_only", 0750, 0700}, TightenCase{"others_only", 0705, 0700},
                      TightenCase{"already_private", 0700, 0700}, TightenCase{"owner_cannot_write", 0555, 0500},
                      TightenCase{"shared_with_sticky_bit", 01777, 01777}),
    [](const auto& info) { return info.param.name; });

// A regular file is left at 0604 while the call reports success; a missing path reports failure.
TEST(TightenPrivateFolderOf, AnotherUserOrAFileIsLeftAlone) {
    ScratchDir scratch;
    write_text(scratch / "a-file", "x");
    fs::permissions(scratch / "a-file", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    ASSERT_TRUE(tighten_private_folder(scratch / "a-file"));
    EXPECT_EQ(mode_of(scratch / "a-file"), 0604u);
    EXPECT_FALSE(tighten_private_folder(scratch / "missing"));
    // Changing a folder's owner needs root, so the rest runs only then; a folder owned by another
    // user keeps its 0755.
    if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
    const fs::path theirs = scratch / "theirs";
    fs::create_directories(theirs);
    ASSERT_EQ(::chmod(theirs.c_str(), 0755), 0);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(tighten_private_folder(theirs));
    EXPECT_EQ(mode_of(theirs), 0755u);
}

// A reader at any moment finds the old document or the new one, whole: never a part, a mix or
// no file at all.
TEST(WriteFileAtomically, AReaderAlwaysSeesOneWholeDocument) {
    ScratchDir scratch;
    const fs::path target = scratch / "ielts-library.json";
    // The two documents differ in length and letter, so any torn or mixed read fails both
    // comparisons.
    const std::string first(300000, 'a');
    const std::string second(200000, 'b');
    ASSERT_TRUE(write_file_atomically(target, first));
    std::atomic<bool> writing{true};
    std::atomic<int> failed_writes{0};
    std::thread writer([&] {
        for (int i = 0; i < 60; ++i)
            if (!write_file_atomically(target, i % 2 == 0 ? second : first)) ++failed_writes;
        writing = false;
    });
    int reads = 0;
    int torn = 0;
    // Reads run until the writer stops, and at least once.
    while (writing || reads == 0) {
        auto read = read_file(target);
        ++reads;
        if (!read || (read.value() != first && read.value() != second)) ++torn;
    }
    writer.join();
    EXPECT_EQ(failed_writes, 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    // The 60 writes alternate starting with second; the last, i = 59, is odd and writes first.
    EXPECT_EQ(read_text(target), first);
    EXPECT_FALSE(fs::exists(temporary_name(target, ::getpid())));
}

// The folder that is flushed after the rename is the current one for a bare file name.
TEST(WriteFileAtomically, ABareFileNameIsWrittenInTheCurrentFolder) {
    ScratchDir scratch;
    const fs::path before = fs::current_path();
    fs::current_path(scratch.path());
    // The name has no parent part, yet the write must succeed in the current folder.
    const auto written = write_file_atomically("device-id", "abc");
    // The working folder is put back before any assertion can end the test.
    fs::current_path(before);
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(read_text(scratch / "device-id"), "abc");
}

TEST(WriteFile, CreatesOrTruncatesTheFileInPlace) {
    ScratchDir scratch;
    const fs::path target = scratch / "Band 7.5.pdf";
    // A 5000-byte file is then truncated in place to the short text.
    ASSERT_TRUE(write_file(target, std::string(5000, 'x')));
    ASSERT_TRUE(write_file(target, "%PDF-short"));
    EXPECT_EQ(read_text(target), "%PDF-short");
    EXPECT_FALSE(fs::exists(temporary_name(target, ::getpid()))) << "no temporary sibling is used";
}

TEST(WriteFile, AMissingFolderIsTheSystemsFailure) {
    ScratchDir scratch;
    auto written = write_file(scratch / "no-such-folder" / "report.pdf", "%PDF");
    ASSERT_FALSE(written);
    // The missing folder is not created, and the error is exactly the text for ENOENT.
    EXPECT_EQ(written.error(), os_error_text(ENOENT));
}

TEST(ReadFile, ReturnsTheBytesOrTheSystemsFailure) {
    ScratchDir scratch;
    // The five bytes include a NUL and a 0xff byte, so the read must return them exactly, length
    // included.
    const std::string bytes("a\0b\xff\n", 5);
    write_text(scratch / "f", bytes);
    auto read = read_file(scratch / "f");
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value(), bytes);
    EXPECT_EQ(read_file(scratch / "missing").error(), os_error_text(ENOENT));
    // A folder in place of a file fails with the EISDIR text.
    EXPECT_EQ(read_file(scratch.path()).error(), os_error_text(EISDIR));
}

TEST(OsErrorText, NamesTheErrorAndItsNumber) {
    // The text is strerror's message followed by " (os error N)".
    EXPECT_THAT(os_error_text(ENOENT), ::testing::EndsWith(" (os error " + std::to_string(ENOENT) + ")"));
    EXPECT_THAT(os_error_text(ENOENT), ::testing::StartsWith(std::strerror(ENOENT)));
}

}  // namespace
}  // namespace kestrelon
