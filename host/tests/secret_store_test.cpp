// The token store against real desktop secret stores. secret_env.sh starts each one on a private
// session bus and names it in KESTRELON_SECRET_SCENARIO; CTest runs the Keyring tests with an
// unlocked gnome-keyring and the Fallback tests with a locked one, with a bus that has no
// Secret Service, and with no bus at all.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "centre_token.h"
#include "platform/secret_store.h"
#include "test_support.h"

namespace kestrelon {
namespace {

namespace fs = std::filesystem;
using platform::SecretOutcome;
using testing_support::FakeSystem;
using testing_support::read_text;
using testing_support::ScratchDir;
using testing_support::write_text;

std::string scenario() {
    const char* value = std::getenv("KESTRELON_SECRET_SCENARIO");
    return value ? value : "";
}

// Every file under `folder` whose bytes hold `needle`.
std::vector<fs::path> files_holding(const fs::path& folder, const std::string& needle) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && read_text(entry.path()).find(needle) != std::string::npos)
            found.push_back(entry.path());
    return found;
}

class RealStore : public ::testing::Test {
protected:
    RealStore() { system.vars["KESTRELON_IELTS_DIR"] = (scratch / "data").string(); }
    fs::path data() const { return scratch / "data"; }
    fs::path file() const { return data() / "centre-token"; }
    std::string owner() const { return fs::weakly_canonical(data()).string(); }

    ScratchDir scratch;
    FakeSystem system;
    std::shared_ptr<platform::SecretStore> secrets = platform::create_secret_store();
    CentreTokenStore store{system, secrets};
    // Unique per test, so a find in a file cannot be an earlier test's token.
    std::string token =
        "kl_live_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

class Keyring : public RealStore {
protected:
    void SetUp() override {
        if (scenario() != "keyring") GTEST_SKIP() << "needs secret_env.sh keyring";
    }
};

TEST_F(Keyring, ASavedTokenIsInTheKeyringAndInNoFileOfTheDataFolder) {
    ASSERT_TRUE(store.save(token));
    const auto found = secrets->lookup(owner());
    ASSERT_EQ(found.outcome, SecretOutcome::done);
    EXPECT_EQ(found.secret, token);
    EXPECT_FALSE(fs::exists(fs::symlink_status(file())));
    EXPECT_EQ(files_holding(data(), token), std::vector<fs::path>{});
    auto loaded = store.load();
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded.value(), token);
}

TEST_F(Keyring, SavingReplacesTheItemAndRemovesAnEarlierFallbackFile) {
    fs::create_directories(data());
    ASSERT_TRUE(write_token_file(file(), "from-an-earlier-run"));
    ASSERT_TRUE(store.save("first-" + token));
    ASSERT_TRUE(store.save(token));
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(secrets->lookup(owner()).secret, token);
    EXPECT_EQ(store.load().value(), token);
}

TEST_F(Keyring, TwoDataFoldersKeepTwoTokens) {
    ScratchDir other;
    FakeSystem other_system;
    other_system.vars["KESTRELON_IELTS_DIR"] = other.path().string();
    CentreTokenStore second{other_system, secrets};
    ASSERT_TRUE(store.save(token));
    ASSERT_TRUE(second.save("other-" + token));
    EXPECT_EQ(store.load().value(), token);
    EXPECT_EQ(second.load().value(), "other-" + token);
}

TEST_F(Keyring, ClearRemovesTheItemAndTheFile) {
    ASSERT_TRUE(store.save(token));
    write_text(file(), "left-behind");
    ::chmod(file().c_str(), 0600);
    ASSERT_TRUE(store.clear());
    EXPECT_FALSE(fs::exists(file()));
    const auto found = secrets->lookup(owner());
    EXPECT_EQ(found.outcome, SecretOutcome::done);
    EXPECT_EQ(found.secret, std::nullopt);
    EXPECT_EQ(store.load().value(), std::nullopt);
}

// A locked keyring, a bus without the service, or no bus: every call returns at once without
// asking the store anything, and the token lives only in the owner-only file.
class Fallback : public RealStore {
protected:
    void SetUp() override {
        const std::string s = scenario();
        if (s != "locked" && s != "no_service" && s != "no_bus")
            GTEST_SKIP() << "needs secret_env.sh locked|no_service|no_bus";
    }
};

TEST_F(Fallback, TheSecretStoreSaysUnavailableWithoutBeingAsked) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(secrets->lookup(owner()).outcome, SecretOutcome::unavailable);
    EXPECT_EQ(secrets->store(owner(), token, "test"), SecretOutcome::unavailable);
    EXPECT_EQ(secrets->remove(owner()), SecretOutcome::unavailable);
    const auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
    std::cout << "[ figure ] " << scenario() << ": three unavailable answers in " << took.count() << " ms\n";
}

TEST_F(Fallback, TheTokenIsOnlyInTheOwnerOnlyFile) {
    ASSERT_TRUE(store.save(token));
    struct stat info {};
    ASSERT_EQ(::lstat(file().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(files_holding(data(), token), std::vector<fs::path>{file()});
    auto loaded = store.load();
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded.value(), token);
}

TEST_F(Fallback, ClearEmptiesTheFile) {
    ASSERT_TRUE(store.save(token));
    ASSERT_TRUE(store.clear());
    EXPECT_EQ(read_text(file()), "");
    EXPECT_EQ(store.load().value(), std::nullopt);
}

}  // namespace
}  // namespace kestrelon
