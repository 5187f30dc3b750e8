// The centre token's rules: which tokens are accepted, the private file, and which store holds
// the token (the secret store here is a fake; secret_store_test.cpp runs a real keyring).
#include "centre_token.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "file_io.h"
#include "secret_fakes.h"
#include "test_support.h"

namespace kestrelon {
namespace {

namespace fs = std::filesystem;
using platform::SecretOutcome;
using testing_support::FakeSecretStore;
using testing_support::FakeSystem;
using testing_support::read_text;
using testing_support::ScratchDir;
using testing_support::write_text;

// Returns only the permission and special bits (mask 07777) of the entry itself. lstat does not
// follow a final symlink, so a link reports its own mode. A failed lstat is recorded as a test
// failure, and the zeroed struct then gives 0.
mode_t mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// One row of the check table: name labels the generated test, token is the exact bytes given to
// check_centre_token, and accepted is the expected ok() result.
struct TokenCase {
    std::string name;
    std::string token;
    bool accepted = false;
};
// Lets gtest print a row by its name instead of its token bytes, which may hold control
// characters.
std::ostream& operator<<(std::ostream& out, const TokenCase& c) { return out << c.name; }

class CentreTokenCheck : public ::testing::TestWithParam<TokenCase> {};

// Every refused token must carry the single error code "token_invalid", whatever rule refused it.
TEST_P(CentreTokenCheck, AcceptsOnlyPrintableTextUpTo4096Bytes) {
    const auto checked = check_centre_token(GetParam().token);
    EXPECT_EQ(checked.ok(), GetParam().accepted);
    if (!checked) {
        EXPECT_EQ(checked.error(), "token_invalid");
    }
}

// Boundaries in the table: 4096 bytes pass and 4097 fail. Non-ASCII UTF-8 passes. Control bytes
// (newline, CR, tab, NUL, ESC, DEL), the two-byte C1 next-line character, a lone 0xff and a cut
// two-byte sequence are refused. The NUL row uses the length-taking string constructor, or the
// token would end after "ab".
INSTANTIATE_TEST_SUITE_P(
    Table, CentreTokenCheck,
    ::testing::Values(TokenCase{"plain", "kl_live_3f9a", true}, TokenCase{"one_byte", "x", true},
                      TokenCase{"exactly_4096", std::string(4096, 'a'), true},
                      TokenCase{"spaces_quotes_markup", R"(a b "c" </script> ../x)", true},
                      TokenCase{"cyrillic_and_uzbek", "токен-oʻzbek", true}, TokenCase{"empty", "", false},
                      TokenCase{"4097_bytes", std::string(4097, 'a'), false},
                      TokenCase{"line_break", "abc\ndef", false}, TokenCase{"carriage_return", "abc\r", false},
                      TokenCase{"tab", "a\tb", false}, TokenCase{"nul_inside", std::string("ab\0cd", 5), false},
                      TokenCase{"escape", "a\x1b[2Jb", false}, TokenCase{"delete", "ab\x7f", false},
                      TokenCase{"c1_next_line", "ab\xc2\x85", false}, TokenCase{"not_utf8", "ab\xff", false},
                      TokenCase{"cut_utf8", "ab\xd0", false}),
    [](const auto& info) { return info.param.name; });

// The file starts at 0644 with other content, and umask 0 turns off the process's own masking, so
// the 0600 result can only come from write_token_file itself.
TEST(TokenFile, IsCreatedOwnerOnlyWhateverTheUmaskAndReplacesAnOpenFile) {
    ScratchDir scratch;
    const fs::path file = scratch / "centre-token";
    write_text(file, "old");
    ::chmod(file.c_str(), 0644);
    // The mask is changed only around the write and restored before any ASSERT, so a failing
    // assertion cannot leave it changed for later tests.
    const mode_t old_mask = ::umask(0);
    const auto written = write_token_file(file, "secret-123");
    ::umask(old_mask);
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_EQ(read_text(file), "secret-123");
    // Only the target is left: no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 1);
    // Reading back goes through read_token_file, so the file just written must also pass that
    // reader's own checks on mode and ownership.
    auto read = read_token_file(file);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read.value(), "secret-123");
}

TEST(TokenFile, ALinkPlantedOnTheTemporaryNameIsNotFollowed) {
    ScratchDir scratch;
    const fs::path file = scratch / "centre-token";
    const fs::path elsewhere = scratch / "elsewhere";
    write_text(elsewhere, "untouched");
    // temporary_name(file, pid) gives the name the writer would use in this process. A symlink to
    // "elsewhere" is placed there first, and the write must still succeed without writing through
    // it.
    fs::create_symlink(elsewhere, temporary_name(file, static_cast<long>(::getpid())));
    ASSERT_TRUE(write_token_file(file, "secret-123"));
    EXPECT_EQ(read_text(elsewhere), "untouched");
    EXPECT_EQ(read_text(file), "secret-123");
    EXPECT_EQ(mode_of(file), 0600u);
}

TEST(TokenFile, AMissingFileReadsAsNone) {
    ScratchDir scratch;
    auto read = read_token_file(scratch / "centre-token");
    ASSERT_TRUE(read) << read.error();
    // A missing file is not an error: the read succeeds with an empty optional. Removing a file
    // that is not there also succeeds.
    EXPECT_FALSE(read.value());
    EXPECT_TRUE(remove_token_file(scratch / "centre-token"));
}

// A file that others could read (or plant) is refused and left exactly as it was.
struct UnsafeCase {
    std::string name;
    // Used only by Kind::file. The folder is always set to 0700 and the fifo is made with 0600,
    // whatever this field holds.
    mode_t mode = 0600;
    enum class Kind { file, symlink, folder, fifo } kind = Kind::file;
};
std::ostream& operator<<(std::ostream& out, const UnsafeCase& c) { return out << c.name; }

class UnsafeTokenFile : public ::testing::TestWithParam<UnsafeCase> {};

// For every kind the read must fail with "token_file_unsafe" and leave the entry's mode as it was.
// The content is compared only for the regular-file kind.
TEST_P(UnsafeTokenFile, IsRefusedAndLeftAlone) {
    ScratchDir scratch;
    const fs::path file = scratch / "centre-token";
    const fs::path target = scratch / "target";
    // The target holds the same secret at a safe mode, so the symlink row is refused because the
    // entry is a link, not because of what it points at.
    write_text(target, "secret-123");
    ::chmod(target.c_str(), 0600);
    switch (GetParam().kind) {
        case UnsafeCase::Kind::file:
            write_text(file, "secret-123");
            ::chmod(file.c_str(), GetParam().mode);
            break;
        case UnsafeCase::Kind::symlink:
            fs::create_symlink(target, file);
            break;
        case UnsafeCase::Kind::folder:
            fs::create_directory(file);
            ::chmod(file.c_str(), 0700);
            break;
        case UnsafeCase::Kind::fifo:
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
            break;
    }
    // Taken with lstat before the read, so any chmod on the entry itself, the link included, would
    // show up in the later comparison.
    const mode_t before = mode_of(file);
    const auto read = read_token_file(file);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), "token_file_unsafe");
    EXPECT_EQ(mode_of(file), before);
    if (GetParam().kind == UnsafeCase::Kind::file) {
        EXPECT_EQ(read_text(file), "secret-123");
    }
    EXPECT_EQ(read_text(target), "secret-123");
}

// Each mode row sets one forbidden bit or more: 0640 has group read (040), 0604 other read (004),
// 0620 group write (020), and 0666 all of these.
INSTANTIATE_TEST_SUITE_P(Table, UnsafeTokenFile,
                         ::testing::Values(UnsafeCase{"group_readable", 0640}, UnsafeCase{"world_readable", 0604},
                                           UnsafeCase{"group_writable", 0620}, UnsafeCase{"everyone", 0666},
                                           UnsafeCase{"symlink", 0600, UnsafeCase::Kind::symlink},
                                           UnsafeCase{"folder", 0700, UnsafeCase::Kind::folder},
                                           UnsafeCase{"fifo", 0600, UnsafeCase::Kind::fifo}),
                         [](const auto& info) { return info.param.name; });

TEST(TokenFile, AFileOfAnotherUserIsRefused) {
    // Only root can give a file to another user, so without root the test is skipped instead of
    // failing.
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    ScratchDir scratch;
    const fs::path file = scratch / "centre-token";
    write_text(file, "secret-123");
    ::chmod(file.c_str(), 0600);
    // The mode stays 0600, which would pass on its own, so only the owner being uid/gid 65534
    // instead of the test's user can cause the refusal.
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    const auto read = read_token_file(file);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), "token_file_unsafe");
}

// The store's choice between the secret store and the file.
class TokenStore : public ::testing::Test {
protected:
    // The fake system's KESTRELON_IELTS_DIR points the store at the scratch folder, which is why
    // file() is where the store keeps its file.
    TokenStore() { system.vars["KESTRELON_IELTS_DIR"] = scratch.path().string(); }
    fs::path file() const { return scratch / "centre-token"; }
    // The secret-store key is the data folder's canonical path. canonical resolves any symlink in
    // the scratch path, so the tests index the fake's map with the same string the store is
    // expected to use.
    std::string owner() const { return fs::canonical(scratch.path()).string(); }

    ScratchDir scratch;
    FakeSystem system;
    std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>();
    // The store is built from system and secrets. Members initialise in declaration order, so it
    // must stay below them.
    CentreTokenStore store{system, secrets};
};

// An older token file exists first. A save that reaches the secret store must remove that file,
// not leave it beside the keyring item, and clear must then empty the store so that load gives
// none.
TEST_F(TokenStore, WithTheSecretStoreTheTokenIsNeverWrittenToAFile) {
    ASSERT_TRUE(write_token_file(file(), "older-token"));
    ASSERT_TRUE(store.save("secret-123"));
    EXPECT_EQ(secrets->secrets.at(owner()), "secret-123");
    EXPECT_EQ(secrets->labels, std::vector<std::string>{"Kestrelon IELTS centre access code"});
    EXPECT_FALSE(fs::exists(fs::symlink_status(file())));
    auto loaded = store.load();
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded.value(), "secret-123");
    ASSERT_TRUE(store.clear());
    EXPECT_TRUE(secrets->secrets.empty());
    EXPECT_EQ(store.load().value(), std::nullopt);
}

// Both stores share one fake secret store but have different data folders. Their keys differ, so
// each load returns its own token and the map ends with two items.
TEST_F(TokenStore, TwoDataFoldersKeepTwoTokens) {
    ScratchDir other;
    FakeSystem other_system;
    other_system.vars["KESTRELON_IELTS_DIR"] = other.path().string();
    CentreTokenStore second{other_system, secrets};
    ASSERT_TRUE(store.save("first-token"));
    ASSERT_TRUE(second.save("second-token"));
    EXPECT_EQ(store.load().value(), "first-token");
    EXPECT_EQ(second.load().value(), "second-token");
    EXPECT_EQ(secrets->secrets.size(), 2u);
}

// Without a usable secret store (or with one that fails) the private file keeps the token.
class TokenStoreFallback : public TokenStore, public ::testing::WithParamInterface<SecretOutcome> {};

// With the secret store unavailable or failing, save still succeeds, writes the 0600 file, and
// puts nothing in the secret store.
TEST_P(TokenStoreFallback, KeepsTheTokenOnlyInTheOwnerOnlyFile) {
    secrets->outcome = GetParam();
    ASSERT_TRUE(store.save("secret-123"));
    EXPECT_TRUE(secrets->secrets.empty());
    EXPECT_EQ(read_text(file()), "secret-123");
    EXPECT_EQ(mode_of(file()), 0600u);
    // A store that is usable again later: the file is the newer word and still wins.
    secrets->outcome = SecretOutcome::done;
    secrets->secrets[owner()] = "stale-token";
    EXPECT_EQ(store.load().value(), "secret-123");
}

// The keyring already holds a stale item. A clear that cannot reach the keyring leaves an empty
// 0600 file, and load then reports none even though the keyring answers with that item. A later
// clear with a working keyring deletes both.
TEST_P(TokenStoreFallback, AClearLeavesAnEmptyFileThatHidesAStaleKeyringItem) {
    secrets->secrets[owner()] = "stale-token";
    secrets->outcome = GetParam();
    const auto cleared = store.clear();
    // Only the failed outcome turns clear into the error "token_store_failed". With an unavailable
    // store, clear succeeds using just the empty file.
    if (GetParam() == SecretOutcome::failed) {
        ASSERT_FALSE(cleared);
        EXPECT_EQ(cleared.error(), "token_store_failed");
    } else {
        ASSERT_TRUE(cleared) << cleared.error();
    }
    EXPECT_EQ(read_text(file()), "");
    EXPECT_EQ(mode_of(file()), 0600u);
    secrets->outcome = SecretOutcome::done;
    EXPECT_EQ(store.load().value(), std::nullopt);
    // Once the keyring answers, a clear removes both.
    ASSERT_TRUE(store.clear());
    EXPECT_TRUE(secrets->secrets.empty());
    EXPECT_FALSE(fs::exists(file()));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, TokenStoreFallback,
                         ::testing::Values(SecretOutcome::unavailable, SecretOutcome::failed), [](const auto& info) {
                             return std::string(info.param == SecretOutcome::failed ? "failed" : "unavailable");
                         });

// A failed lookup with no file is the error "token_store_failed", not an empty optional, so a
// caller can tell "no token" from "could not ask".
TEST_F(TokenStore, AFailingLookupWithNoFileIsReportedNotTakenForNone) {
    secrets->outcome = SecretOutcome::failed;
    const auto loaded = store.load();
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), "token_store_failed");
}

// write_token_file accepts a token with a newline, but load checks the file's content, reports
// "token_file_invalid", and never calls the secret store (calls stays 0).
TEST_F(TokenStore, AFileHoldingSomethingElseThanATokenIsReported) {
    ASSERT_TRUE(write_token_file(file(), "line\nbreak"));
    const auto loaded = store.load();
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), "token_file_invalid");
    EXPECT_EQ(secrets->calls, 0);
}

// A 0644 file makes load fail with "token_file_unsafe" even though the keyring holds a token. The
// file keeps both its content and its mode.
TEST_F(TokenStore, AnUnsafeFileIsRefusedBeforeTheSecretStoreIsAsked) {
    write_text(file(), "secret-123");
    ::chmod(file().c_str(), 0644);
    secrets->secrets[owner()] = "keyring-token";
    const auto loaded = store.load();
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), "token_file_unsafe");
    EXPECT_EQ(read_text(file()), "secret-123");
    EXPECT_EQ(mode_of(file()), 0644u);
}

}  // namespace
}  // namespace kestrelon
