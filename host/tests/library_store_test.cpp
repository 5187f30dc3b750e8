/*
 * Exercises LibraryStore's load and save against a real scratch folder, which the store finds
 * through a variable set on a FakeSystem. The tests cover what load answers: no file, an empty
 * file, bytes that are not UTF-8, and a folder in the file's place. They check that size and JSON
 * are checked before anything is written, and that a save that fails part way leaves no trace.
 * They also cover the daily backup taken before a day's first save, its rotation, the timed copy
 * kept of an unreadable library, and the owner-only modes of what the store writes. A table of
 * files found at start, some nested a million levels deep, checks that none of them stops the
 * first save.
 */
#include "library_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "data_dir.h"
#include "file_io.h"
#include "test_support.h"

namespace kestrelon {
namespace {

using testing_support::FakeSystem;
using testing_support::mode_of;
using testing_support::read_text;
using testing_support::ScratchDir;
using testing_support::write_text;
namespace fs = std::filesystem;

// Each test gets its own scratch folder and a store over it, so no test sees another's files or
// backups.
class LibraryStoreTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so store already exists when this body sets the
    // variable; the folder reaches the store through system, not through the store's construction.
    LibraryStoreTest() { system.vars["KESTRELON_IELTS_DIR"] = scratch.path().string(); }
    LocalStamp day(const std::string& date, const std::string& time = "120000") { return {date, time}; }
    fs::path library() const { return scratch / "ielts-library.json"; }
    // Sorted so the tests can compare against exact lists whatever order the directory iterator
    // yields; an absent backups folder is an empty list rather than an error.
    std::vector<std::string> backups() const {
        std::vector<std::string> names;
        if (!fs::exists(scratch / "backups")) return names;
        for (const auto& e : fs::directory_iterator(scratch / "backups")) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchDir scratch;
    FakeSystem system;
    LibraryStore store{system};
};

// No file is a successful load holding nothing, which is kept apart from an existing empty file
// whose text is the empty string.
TEST_F(LibraryStoreTest, LoadOnAFreshFolderIsNullAndAnEmptyFileIsTheEmptyText) {
    auto fresh = store.load();
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh.value().has_value());
    write_text(library(), "");
    auto empty = store.load();
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty.value(), "");
}

// Bytes that are not UTF-8 are a failed load; a directory at the library's path is also a failure,
// and its text carries the system's error.
TEST_F(LibraryStoreTest, LoadRefusesTextThatIsNotUtf8AndAFolderInPlace) {
    write_text(library(), "{\"a\":\"\xff\"}");
    EXPECT_FALSE(store.load());
    fs::remove(library());
    fs::create_directories(library());
    auto folder = store.load();
    ASSERT_FALSE(folder);
    EXPECT_THAT(folder.error(), ::testing::HasSubstr("os error"));
}

TEST_F(LibraryStoreTest, SizeLimitIsCheckedBeforeParsing) {
    // Exactly 40 MiB of valid JSON: a string literal padded to the limit.
    std::string exact = "\"" + std::string(library_max_bytes - 2, 'a') + "\"";
    // The limit is 40 × 1024 × 1024 = 41,943,040 bytes; two quotes plus limit − 2 letters land
    // exactly on it, so a save at the limit is accepted.
    ASSERT_EQ(exact.size(), 41'943'040u);
    ASSERT_TRUE(store.save(exact, day("2026-03-01")));
    EXPECT_EQ(fs::file_size(library()), 41'943'040u);

    // One byte over, and all '{', which is not JSON: the refusal reads library_too_large rather
    // than library_invalid, so the size check runs first.
    const std::string one_more_not_json(library_max_bytes + 1, '{');
    auto refused = store.save(one_more_not_json, day("2026-03-01"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "library_too_large");
    EXPECT_EQ(fs::file_size(library()), 41'943'040u) << "a refused document changes nothing";
}

// A save that the file system refuses part way (the size limit standing in for a full disk) is a
// failure with the system's text; the library, its backup and the folder are as they were, with
// no temporary file left for the next start to find.
TEST_F(LibraryStoreTest, ASaveThatFailsPartWayLeavesTheLibraryAndNoTemporaryFile) {
    const std::string before = R"({"attempts":[1,2,3]})";
    ASSERT_TRUE(store.save(before, day("2026-03-01")));
    const std::string large = "\"" + std::string(256 * 1024, 'x') + "\"";
    // The 64 KiB file-size limit stands in for a full disk under a body of 256 KiB + 2 bytes. The
    // lambda returns 0 only when the save fails with the text for EFBIG.
    const int outcome = testing_support::run_under_file_size_limit(64 * 1024, [&] {
        const auto saved = store.save(large, day("2026-03-02"));
        if (saved) return 1;
        return saved.error() == os_error_text(EFBIG) ? 0 : 2;
    });
    ASSERT_EQ(outcome, 0) << "1: the save succeeded; 2: another failure than EFBIG";
    EXPECT_EQ(read_text(library()), before);
    // Only the backups folder and the library remain at the top, so the half-written temporary
    // file was removed.
    EXPECT_THAT(testing_support::names_in(scratch.path()), ::testing::ElementsAre("backups", "ielts-library.json"));
    // The backup for the new day is taken before the write that then fails, and it holds the state
    // from before.
    EXPECT_THAT(backups(), ::testing::ElementsAre("ielts-library-2026-03-02.json"));
    EXPECT_EQ(read_text(scratch / "backups" / "ielts-library-2026-03-02.json"), before);
    auto loaded = store.load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded.value(), before);
}

TEST_F(LibraryStoreTest, InvalidDocumentsTouchNothing) {
    // An empty text, text trailing a value, a truncated array and a bare word are each refused
    // before any file or folder is created.
    for (const std::string bad : {"", "{\"a\":1}x", "[1,", "undefined"}) {
        auto refused = store.save(bad, day("2026-03-01"));
        ASSERT_FALSE(refused) << bad;
        EXPECT_EQ(refused.error(), "library_invalid");
    }
    EXPECT_FALSE(fs::exists(library()));
    EXPECT_FALSE(fs::exists(scratch / "backups"));
    // Bare scalars and a value with surrounding spaces are valid JSON and are written byte for
    // byte, spaces included.
    for (const std::string good : {"null", "[]", "7", " {\"format\":\"ielts.library\"} "}) {
        EXPECT_TRUE(store.save(good, day("2026-03-01"))) << good;
        EXPECT_EQ(read_text(library()), good) << "stored exactly as sent";
    }
}

// The first save finds no file, so there is nothing to back up. The first save of the next day
// backs up "v1". The second save that day leaves the backup alone, so it still holds "v1", not
// "v2".
TEST_F(LibraryStoreTest, FirstSaveMakesNoBackupAndTheDaysBackupHoldsTheStateBeforeItsFirstSave) {
    ASSERT_TRUE(store.save("\"v1\"", day("2026-03-01")));
    EXPECT_FALSE(fs::exists(scratch / "backups"));
    ASSERT_TRUE(store.save("\"v2\"", day("2026-03-02")));
    ASSERT_TRUE(store.save("\"v3\"", day("2026-03-02")));
    EXPECT_EQ(read_text(scratch / "backups" / "ielts-library-2026-03-02.json"), "\"v1\"");
    EXPECT_EQ(read_text(library()), "\"v3\"");
}

TEST_F(LibraryStoreTest, RotationKeepsTheSevenNewestAndNotesOutliveThem) {
    write_text(scratch / "backups" / "ielts-library-notes.txt", "notes");
    // Saves on 1, 2, 3, 5, 6, 8, 9 and 10 March, several a day.
    int version = 0;
    for (const char* date : {"2026-03-01", "2026-03-02", "2026-03-03", "2026-03-05", "2026-03-06", "2026-03-08",
                             "2026-03-09", "2026-03-10"}) {
        // Twenty-four saves write 1 to 24, three a day. The last day's saves write 22 to 24, so
        // its backup holds 21, the file before that day's first save.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(store.save(std::to_string(++version), day(date)));
    }
    // The first save of 1 March found no file; the notes file sorts last and counts as newest.
    EXPECT_EQ(backups(), (std::vector<std::string>{"ielts-library-2026-03-03.json", "ielts-library-2026-03-05.json",
                                                   "ielts-library-2026-03-06.json", "ielts-library-2026-03-08.json",
                                                   "ielts-library-2026-03-09.json", "ielts-library-2026-03-10.json",
                                                   "ielts-library-notes.txt"}));
    // Seven days after the first each leave a dated backup; with the notes file that makes eight
    // managed names, and the oldest dated one is removed to leave seven.
    EXPECT_EQ(read_text(scratch / "backups" / "ielts-library-2026-03-10.json"), "21");
}

// Seven earlier backups plus the one this save takes make eight managed names; rotation drops the
// oldest, and the new one holds the file as it was before this save.
TEST_F(LibraryStoreTest, SevenPastBackupsPlusTodaysLeavesSevenWithTheOldestGone) {
    write_text(library(), "\"current\"");
    for (int d = 1; d <= 7; ++d)
        write_text(scratch / "backups" / ("ielts-library-2026-02-0" + std::to_string(d) + ".json"), "old");
    ASSERT_TRUE(store.save("\"new\"", day("2026-03-01")));
    const auto kept = backups();
    EXPECT_EQ(kept.size(), 7u);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), "ielts-library-2026-02-01.json"), 0);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), "ielts-library-2026-03-01.json"), 1);
    EXPECT_EQ(read_text(scratch / "backups" / "ielts-library-2026-03-01.json"), "\"current\"");
}

TEST_F(LibraryStoreTest, AnUnreadableLibraryIsKeptBeforeItIsReplaced) {
    write_text(library(), "{\"practice\":[ damaged");
    write_text(scratch / "backups" / "ielts-library-2026-03-01.json", "today's backup already exists");
    // The damaged file is kept under a name carrying the save's day and time. This happens even
    // though the day's backup already exists, so the copy does not depend on that backup.
    ASSERT_TRUE(store.save("{\"ok\":true}", day("2026-03-01", "093015")));
    EXPECT_EQ(read_text(scratch / "backups" / "unreadable-ielts-library-2026-03-01-093015.json"),
              "{\"practice\":[ damaged");
    EXPECT_EQ(read_text(library()), "{\"ok\":true}");

    // The copy is not a managed backup: eight more days of saves never prune it.
    for (int d = 2; d <= 9; ++d) ASSERT_TRUE(store.save("1", day("2026-03-0" + std::to_string(d))));
    EXPECT_TRUE(fs::exists(scratch / "backups" / "unreadable-ielts-library-2026-03-01-093015.json"));
    // A file the store wrote itself is not copied again.
    const auto names = backups();
    // The later saves find a valid file the store wrote, so they make no second copy.
    EXPECT_EQ(
        std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.starts_with("unreadable-"); }),
        1);
}

// Everything the store writes is its owner's alone, whatever the umask: the library, the backups
// folder, each backup and the copy of an unreadable library.
TEST_F(LibraryStoreTest, EveryFileAndFolderItWritesIsTheOwnersAlone) {
    // A umask of 022 would give 0644 files and 0755 folders, so 0600 and 0700 show the store sets
    // the modes itself.
    const testing_support::UmaskScope umask(022);
    ASSERT_TRUE(store.save("{\"day\":1}", day("2026-03-01")));
    EXPECT_EQ(mode_of(library()), 0600u);
    // Damaging the file and widening its mode to others_read shows that the replacement carries
    // its own mode rather than the old file's.
    write_text(library(), "{\"damaged");
    fs::permissions(library(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    ASSERT_TRUE(store.save("{\"day\":2}", day("2026-03-02", "101500")));
    EXPECT_EQ(mode_of(library()), 0600u) << "the new file replaces the old one's mode";
    EXPECT_EQ(mode_of(scratch / "backups"), 0700u);
    EXPECT_THAT(backups(), ::testing::ElementsAre("ielts-library-2026-03-02.json",
                                                  "unreadable-ielts-library-2026-03-02-101500.json"));
    for (const auto& name : backups()) EXPECT_EQ(mode_of(scratch / "backups" / name), 0600u) << name;
}

// A file written outside the store that is still valid JSON is overwritten without an unreadable
// copy.
TEST_F(LibraryStoreTest, AHandEditedValidFileIsNotCopied) {
    write_text(library(), "{\"edited\":1}");
    ASSERT_TRUE(store.save("2", day("2026-03-01")));
    for (const auto& name : backups()) EXPECT_FALSE(name.starts_with("unreadable-")) << name;
}

// A library file found on disk at start: the first save re-checks it to decide whether to keep
// an unreadable copy. Whatever it holds, that save goes through, and only a file that is not
// JSON is kept aside.
struct FoundFileCase {
    std::string name;
    std::string contents;  // or, when given, the nesting's text
    std::optional<testing_support::Nesting> nesting;
    bool unreadable = false;
    // A case uses either literal contents or a generated nesting; the nesting's text wins when it
    // is set.
    std::string text() const { return nesting ? nesting->text() : contents; }
};
// Lets gtest name each instance by the case's name.
std::ostream& operator<<(std::ostream& out, const FoundFileCase& c) { return out << c.name; }

class FoundLibraryFile : public LibraryStoreTest, public ::testing::WithParamInterface<FoundFileCase> {};

TEST_P(FoundLibraryFile, NeverStopsTheFirstSave) {
    const std::string found = GetParam().text();
    write_text(library(), found);
    write_text(scratch / "backups" / "ielts-library-2026-03-01.json", "today's backup already exists");
    // A second store built here is a fresh start, so its first save runs the check of the file it
    // found.
    LibraryStore started{system};  // a fresh start: nothing written by this process yet
    ASSERT_TRUE(started.save("{\"ok\":true}", day("2026-03-01", "093015")));
    EXPECT_EQ(read_text(library()), "{\"ok\":true}");
    const fs::path copy = scratch / "backups" / "unreadable-ielts-library-2026-03-01-093015.json";
    EXPECT_EQ(fs::exists(copy), GetParam().unreadable);
    if (GetParam().unreadable) {
        EXPECT_TRUE(read_text(copy) == found) << "the copy holds the file as it was";
    }
    // The check happens once, and a following save in the same second also succeeds.
    ASSERT_TRUE(started.save("{\"ok\":2}", day("2026-03-01", "093016"))) << "and every save after it";
}

// A million balanced arrays or objects still count as JSON, and nothing is copied. The open cases
// are not JSON and are copied. A lone surrogate escape is accepted as JSON, while a raw 0xff byte
// is not UTF-8 and is copied.
INSTANTIATE_TEST_SUITE_P(
    Table, FoundLibraryFile,
    ::testing::Values(FoundFileCase{"million_arrays", "", testing_support::Nesting{1'000'000, false}, false},
                      FoundFileCase{"million_objects", "", testing_support::Nesting{1'000'000, true}, false},
                      FoundFileCase{"million_arrays_one_open", "", testing_support::Nesting{1'000'000, false, 1}, true},
                      FoundFileCase{"million_objects_all_open", "",
                                    testing_support::Nesting{1'000'000, true, 1'000'000}, true},
                      FoundFileCase{"lone_surrogate_escape", R"({"note":"\ud800"})", {}, false},
                      FoundFileCase{"raw_bytes_not_utf8", "{\"note\":\"\xff\"}", {}, true}));

// A name is managed when it begins with the dated-backup prefix including its dash, even if
// nothing follows. A name that is not UTF-8, or that has anything before the prefix, is left
// alone.
TEST(BackupNames, OnlyDatedLibraryNamesAreManaged) {
    EXPECT_TRUE(is_managed_backup_name("ielts-library-2026-03-01.json"));
    EXPECT_TRUE(is_managed_backup_name("ielts-library-notes.txt"));
    EXPECT_TRUE(is_managed_backup_name("ielts-library-"));
    EXPECT_FALSE(is_managed_backup_name("ielts-library"));
    EXPECT_FALSE(is_managed_backup_name("unreadable-ielts-library-2026-03-01-093015.json"));
    EXPECT_FALSE(is_managed_backup_name("ielts-library-\xff.json"));
}

}  // namespace
}  // namespace kestrelon
