// The session family through the registry: centre_token_load, centre_token_save and
// centre_token_clear, with their fixed failure codes.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "centre_token.h"
#include "commands/command_table.h"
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

// The tests expect this token to be accepted, so it serves the happy cases. Some refusal rows
// embed it to show that the refusal never echoes it back.
constexpr std::string_view token = "kl_live_7Hq2-secret";

// Counts the Reply invocations, so call can check that each command answered exactly once.
struct Answer {
    int calls = 0;
    HttpResponse last;
};

class SessionCommands : public ::testing::Test {
protected:
    SessionCommands() {
        // This puts the token file at scratch/"centre-token", where the tests read it or plant it.
        system.vars["KESTRELON_IELTS_DIR"] = scratch.path().string();
        CommandServices services;
        // The store is built over the fake system and the fake secret store, so each test steers
        // it by changing vars or secrets->outcome.
        services.tokens = std::make_shared<CentreTokenStore>(system, secrets);
        // The worker's job runs in place, so the answer is there when dispatch returns.
        services.offload = [](const std::function<void()>& task) { task(); };
        EXPECT_TRUE(register_family(registry, CommandFamily::session, services));
    }
    Answer call(const std::string& name, const std::string& body = "{}") {
        Answer answer;
        CommandInput in;
        in.name = name;
        in.content_type = "application/json";
        in.body = body;
        // The reply captures answer by reference. This is only sound because offload runs the task
        // in place, before dispatch returns.
        registry.dispatch(in, Reply([&answer](HttpResponse r) {
                              ++answer.calls;
                              answer.last = std::move(r);
                          }));
        // A reply that never came, or came twice, fails here and names the command.
        EXPECT_EQ(answer.calls, 1) << name;
        return answer;
    }
    // json::quote escapes the text, so tokens that contain quotes, backslashes or non-ASCII
    // letters still make a valid JSON body.
    std::string save_body(std::string_view text) const { return "{\"token\":" + json::quote(text) + "}"; }

    // Declared first, the scratch folder is destroyed last, after the registry and the fake system
    // that point at it.
    ScratchDir scratch;
    FakeSystem system;
    // This is shared between the token store and the test, which reads its secrets and sets its
    // outcome.
    std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>();
    CommandRegistry registry;
};

TEST_F(SessionCommands, SaveLoadClearRoundTripThroughTheSecretStore) {
    // With nothing saved, a load answers null.
    EXPECT_EQ(call("centre_token_load").last.body, "null");
    // The quotes, the closing script tag, the backslash and the Cyrillic letters must all come
    // back byte for byte.
    const std::string awkward = R"(tok "quoted" </script> \ токен)";
    const auto saved = call("centre_token_save", save_body(awkward));
    EXPECT_EQ(saved.last.status, 200);
    EXPECT_EQ(saved.last.body, "null");
    // With a working store, a save adds exactly one entry there, and no file is written.
    EXPECT_EQ(secrets->secrets.size(), 1u);
    const auto loaded = call("centre_token_load");
    EXPECT_EQ(loaded.last.status, 200);
    EXPECT_EQ(loaded.last.body, json::quote(awkward));
    EXPECT_EQ(call("centre_token_clear").last.body, "null");
    EXPECT_EQ(call("centre_token_load").last.body, "null");
    // Clearing removes that entry from the store.
    EXPECT_TRUE(secrets->secrets.empty());
}

TEST_F(SessionCommands, WithoutASecretStoreTheTokenGoesToTheOwnerOnlyFile) {
    // When the store is unavailable, saving falls back to the file.
    secrets->outcome = SecretOutcome::unavailable;
    EXPECT_EQ(call("centre_token_save", save_body(token)).last.body, "null");
    const fs::path file = scratch / "centre-token";
    EXPECT_EQ(read_text(file), token);
    // The mode must be exactly owner read and write (0600); any group or other bit fails the test.
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(call("centre_token_load").last.body, json::quote(token));
}

// Every refusal is the one code, with status 400, and never echoes what was sent.
struct BadSave {
    std::string name;
    std::string body;
};
std::ostream& operator<<(std::ostream& out, const BadSave& c) { return out << c.name; }

class SessionSaveRefusal : public SessionCommands, public ::testing::WithParamInterface<BadSave> {};

// Each refusal must leave nothing behind, neither a secret nor a file.
TEST_P(SessionSaveRefusal, AnswersTokenInvalidAndKeepsNothing) {
    const auto answer = call("centre_token_save", GetParam().body);
    EXPECT_EQ(answer.last.status, 400);
    EXPECT_EQ(answer.last.body, "\"token_invalid\"");
    EXPECT_TRUE(secrets->secrets.empty());
    EXPECT_FALSE(fs::exists(scratch / "centre-token"));
}

// The rows cover non-string or empty tokens, broken JSON, a body that is not an object, a line
// break, NUL or C1 control inside the token, and a token of 4097 characters. The lambda names each
// generated test after its row.
INSTANTIATE_TEST_SUITE_P(Table, SessionSaveRefusal,
                         ::testing::Values(BadSave{"no_arguments", "{}"}, BadSave{"null_token", R"({"token":null})"},
                                           BadSave{"empty", R"({"token":""})"}, BadSave{"number", R"({"token":7})"},
                                           BadSave{"object", R"({"token":{"a":"kl_live_7Hq2-secret"}})"},
                                           BadSave{"broken_json", R"({"token":"kl_live_7Hq2-secret)"},
                                           BadSave{"array_body", R"(["kl_live_7Hq2-secret"])"},
                                           BadSave{"line_break", R"({"token":"kl_live\n7Hq2-secret"})"},
                                           BadSave{"nul", R"({"token":"kl_live\u00007Hq2-secret"})"},
                                           BadSave{"c1_control", R"({"token":"kl_live\u00857Hq2-secret"})"},
                                           BadSave{"too_long", "{\"token\":\"" + std::string(4097, 'k') + "\"}"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SessionCommands, AnOpenTokenFileIsRefusedWithoutShowingTheToken) {
    const fs::path file = scratch / "centre-token";
    testing_support::write_text(file, std::string(token));
    ::chmod(file.c_str(), 0640);
    // The answer is status 500 and the fixed code, never the token, which stays on disk unchanged.
    const auto answer = call("centre_token_load");
    EXPECT_EQ(answer.last.status, 500);
    EXPECT_EQ(answer.last.body, "\"token_file_unsafe\"");
    EXPECT_EQ(read_text(file), token);
}

TEST_F(SessionCommands, AFailingSecretStoreAnswersItsCode) {
    secrets->outcome = SecretOutcome::failed;
    const auto loaded = call("centre_token_load");
    // A failing store surfaces its own code on load, rather than null.
    EXPECT_EQ(loaded.last.body, "\"token_store_failed\"");
    // A save still keeps the token, in the file.
    EXPECT_EQ(call("centre_token_save", save_body(token)).last.body, "null");
    // The load finds the token even though the store still fails, so the file is read in that case
    // too.
    EXPECT_EQ(call("centre_token_load").last.body, json::quote(token));
}

TEST_F(SessionCommands, AnUnusableDataFolderAnswersTheFileCode) {
    // A file where the folder should be.
    const fs::path blocked = scratch / "not-a-folder";
    // write_text creates the parent folders and then a plain file named not-a-folder.
    testing_support::write_text(blocked, "x");
    // The fixture's constructor has already run, so the store has to look up the folder again for
    // each call for this change to matter.
    system.vars["KESTRELON_IELTS_DIR"] = blocked.string();
    // All three session commands answer the same file code.
    for (const auto& [name, body] : {std::pair<std::string, std::string>{"centre_token_load", "{}"},
                                     {"centre_token_save", save_body(token)},
                                     {"centre_token_clear", "{}"}})
        EXPECT_EQ(call(name, body).last.body, "\"token_file_failed\"") << name;
}

}  // namespace
}  // namespace kestrelon
