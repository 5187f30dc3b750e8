#include "file_io.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "test_support.h"

namespace kestrelon {
namespace {

using testing_support::read_text;
using testing_support::ScratchDir;
using testing_support::write_text;
namespace fs = std::filesystem;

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

// A write the file system refuses part way (here the file size limit, which fails the write as a
// full disk does) leaves the old file as it was and no temporary file behind.
TEST(WriteFileAtomically, AWriteThatFailsPartWayRemovesItsTemporaryFileAtOnce) {
    ScratchDir scratch;
    const fs::path target = scratch / "ielts-library.json";
    write_text(target, "old state");
    const int outcome = testing_support::run_under_file_size_limit(4096, [&] {
        const auto written = write_file_atomically(target, std::string(64 * 1024, 'n'));
        if (written) return 1;
        return written.error() == os_error_text(EFBIG) ? 0 : 2;
    });
    ASSERT_EQ(outcome, 0) << "1: the write succeeded; 2: another failure than EFBIG";
    EXPECT_EQ(read_text(target), "old state");
    EXPECT_THAT(testing_support::names_in(scratch.path()), ::testing::ElementsAre("ielts-library.json"));
}

TEST(WriteFileAtomically, ReusesALeftoverTemporaryFileByTruncation) {
    ScratchDir scratch;
    const fs::path target = scratch / "device-id";
    write_text(temporary_name(target, ::getpid()), std::string(1000, 'x'));
    ASSERT_TRUE(write_file_atomically(target, "abc"));
    EXPECT_EQ(read_text(target), "abc");
}

// A reader at any moment finds the old document or the new one, whole: never a part, a mix or
// no file at all.
TEST(WriteFileAtomically, AReaderAlwaysSeesOneWholeDocument) {
    ScratchDir scratch;
    const fs::path target = scratch / "ielts-library.json";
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
    while (writing || reads == 0) {
        auto read = read_file(target);
        ++reads;
        if (!read || (read.value() != first && read.value() != second)) ++torn;
    }
    writer.join();
    EXPECT_EQ(failed_writes, 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(read_text(target), first);
    EXPECT_FALSE(fs::exists(temporary_name(target, ::getpid())));
}

// The folder that is flushed after the rename is the current one for a bare file name.
TEST(WriteFileAtomically, ABareFileNameIsWrittenInTheCurrentFolder) {
    ScratchDir scratch;
    const fs::path before = fs::current_path();
    fs::current_path(scratch.path());
    const auto written = write_file_atomically("device-id", "abc");
    fs::current_path(before);
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(read_text(scratch / "device-id"), "abc");
}

TEST(WriteFile, CreatesOrTruncatesTheFileInPlace) {
    ScratchDir scratch;
    const fs::path target = scratch / "Band 7.5.pdf";
    ASSERT_TRUE(write_file(target, std::string(5000, 'x')));
    ASSERT_TRUE(write_file(target, "%PDF-short"));
    EXPECT_EQ(read_text(target), "%PDF-short");
    EXPECT_FALSE(fs::exists(temporary_name(target, ::getpid()))) << "no temporary sibling is used";
}

TEST(WriteFile, AMissingFolderIsTheSystemsFailure) {
    ScratchDir scratch;
    auto written = write_file(scratch / "no-such-folder" / "report.pdf", "%PDF");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), os_error_text(ENOENT));
}

TEST(ReadFile, ReturnsTheBytesOrTheSystemsFailure) {
    ScratchDir scratch;
    const std::string bytes("a\0b\xff\n", 5);
    write_text(scratch / "f", bytes);
    auto read = read_file(scratch / "f");
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value(), bytes);
    EXPECT_EQ(read_file(scratch / "missing").error(), os_error_text(ENOENT));
    EXPECT_EQ(read_file(scratch.path()).error(), os_error_text(EISDIR));
}

TEST(OsErrorText, NamesTheErrorAndItsNumber) {
    EXPECT_THAT(os_error_text(ENOENT), ::testing::EndsWith(" (os error " + std::to_string(ENOENT) + ")"));
    EXPECT_THAT(os_error_text(ENOENT), ::testing::StartsWith(std::strerror(ENOENT)));
}

}  // namespace
}  // namespace kestrelon
