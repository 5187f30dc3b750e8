// The desktop and library families through the registry: boot, open_url, open_data_dir,
// library_load and library_save.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "commands/desktop_commands.h"
#include "library_store.h"
#include "serial_worker.h"
#include "test_support.h"

namespace kestrelon {
namespace {

using testing_support::FakeSystem;
using testing_support::read_text;
using testing_support::ScratchDir;

// Collects what a Reply receives: how many times it was called and the last response, so each test
// can check that a command answered exactly once and with what.
struct Answer {
    int calls = 0;
    HttpResponse last;
};

// The Reply holds a reference to answer, so the Answer must outlive every call of the reply; each
// call counts itself and replaces the last response.
Reply reply_into(Answer& answer) {
    return Reply([&answer](HttpResponse r) {
        ++answer.calls;
        answer.last = std::move(r);
    });
}

// Builds a command call with a JSON content type and an empty object as the default body; tests
// that send the document itself as raw text change content_type afterwards.
CommandInput input(std::string name, std::string body = "{}") {
    CommandInput in;
    in.name = std::move(name);
    in.content_type = "application/json";
    in.body = std::move(body);
    return in;
}

// The data folder variable points at the scratch folder, so the library file is
// scratch/ielts-library.json. Both the library and desktop families are registered with services
// pointing at the fake system and the store. The store is built from system, so system must stay
// declared before store.
class HostCommands : public ::testing::Test {
protected:
    HostCommands() {
        system.vars["KESTRELON_IELTS_DIR"] = scratch.path().string();
        CommandServices services;
        services.system = &system;
        services.library = &store;
        EXPECT_TRUE(register_family(registry, CommandFamily::library, services));
        EXPECT_TRUE(register_family(registry, CommandFamily::desktop, services));
    }
    // Dispatches, then reads the answer as soon as dispatch returns; with no library_offload set,
    // the tests here expect the reply to have arrived by then.
    Answer call(const std::string& name, const std::string& body) {
        Answer answer;
        registry.dispatch(input(name, body), reply_into(answer));
        return answer;
    }
    ScratchDir scratch;
    FakeSystem system;
    LibraryStore store{system};
    CommandRegistry registry;
};

TEST_F(HostCommands, LibrarySaveThenLoadRoundTripsTheTextUnchanged) {
    // The document mixes a non-ASCII letter, escaped quotes and a closing script tag, all of which
    // must survive being wrapped in a JSON string on save and unwrapped on load.
    const std::string doc =
        R"({"format":"ielts.library","version":1,"practice":[{"note":"Oʻzbek \"quotes\" </script>"}],"rooms":[]})";
    // In this form the document travels as the string value of "contents", so json::quote escapes
    // it; the file then holds the raw text, and a save answers the JSON null.
    auto saved = call("library_save", "{\"contents\":" + json::quote(doc) + "}");
    EXPECT_EQ(saved.last.status, 200);
    EXPECT_EQ(saved.last.body, "null");
    EXPECT_EQ(read_text(scratch / "ielts-library.json"), doc);
    auto loaded = call("library_load", "{}");
    // library_load answers with the document as one JSON string, not as the parsed object.
    EXPECT_EQ(loaded.last.body, json::quote(doc));
}

TEST_F(HostCommands, LibrarySaveTakesTheTextItselfAsAPlainTextBody) {
    CommandInput in = input("library_save", R"({"practice":[],"rooms":[]})");
    // With a text/plain content type the body is the document itself, not an object holding
    // "contents".
    in.content_type = "text/plain;charset=UTF-8";
    Answer answer;
    registry.dispatch(in, reply_into(answer));
    EXPECT_EQ(answer.last.body, "null");
    EXPECT_EQ(read_text(scratch / "ielts-library.json"), R"({"practice":[],"rooms":[]})");

    // The same Answer is reused here. A damaged body is refused with "library_invalid", and the
    // file from the save before stays as it was.
    in.body = "{damaged";
    registry.dispatch(in, reply_into(answer));
    EXPECT_EQ(answer.last.body, "\"library_invalid\"");
    EXPECT_EQ(read_text(scratch / "ielts-library.json"), R"({"practice":[],"rooms":[]})");
}

// The application saves on one worker, away from the event loop: each save answers once its
// file is written, and saves given one after another land in that order, the newest last.
TEST(LibrarySaveOnTheWorker, AnswersWhenWrittenAndKeepsTheOrderOfSaves) {
    ScratchDir scratch;
    FakeSystem system;
    system.vars["KESTRELON_IELTS_DIR"] = scratch.path().string();
    LibraryStore store{system};
    std::vector<std::string> answers;
    std::mutex answered;
    {
        // The worker lives in this block only, so leaving the block waits for every posted save.
        // Replies arrive on the worker's thread, hence the mutex around answers.
        SerialWorker worker;
        CommandServices services;
        services.system = &system;
        services.library = &store;
        // Saves handed to library_offload run on the one worker in the order posted, away from the
        // dispatching thread.
        services.library_offload = [&worker](std::function<void()> task) { worker.post(std::move(task)); };
        CommandRegistry registry;
        ASSERT_TRUE(register_family(registry, CommandFamily::library, services));
        for (int i = 1; i <= 20; ++i) {
            CommandInput in = input("library_save", R"({"practice":[],"rooms":[],"n":)" + std::to_string(i) + "}");
            in.content_type = "text/plain;charset=UTF-8";
            // The seventh save is damaged and must be refused without stopping the saves behind
            // it.
            if (i == 7) in.body = "{damaged";
            registry.dispatch(in, Reply([&answers, &answered](const HttpResponse& r) {
                                  const std::lock_guard lock(answered);
                                  answers.push_back(r.body);
                              }));
        }
    }  // the worker finishes every save before it ends
    ASSERT_EQ(answers.size(), 20u);
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i], i == 6 ? "\"library_invalid\"" : "null") << "save " << i + 1;
    // The file holds the twentieth save: the saves ran in order, and the refused one wrote
    // nothing.
    EXPECT_EQ(read_text(scratch / "ielts-library.json"), R"({"practice":[],"rooms":[],"n":20})");
}

// A numbered save becomes the base of patches; each patch replaces a byte range of the last
// numbered document written. A patch on another base, or a range outside it, asks for the whole
// document and changes nothing; a refused patch keeps the base.
TEST_F(HostCommands, LibraryPatchesBuildOnTheLastNumberedSave) {
    // Saves go as text and patches as raw bytes. The headers carry the patch's base number
    // (x-base), its own save number (x-save) and the replaced byte range from x-start up to, but
    // not including, x-end.
    const auto send = [this](const std::string& name, std::string body, Headers headers) {
        CommandInput in = input(name, std::move(body));
        in.content_type = name == "library_save" ? "text/plain;charset=UTF-8" : "application/octet-stream";
        in.headers = std::move(headers);
        Answer answer;
        registry.dispatch(in, reply_into(answer));
        return answer.last;
    };
    const auto file = [this] { return read_text(scratch / "ielts-library.json"); };
    const auto patch = [](std::string base, std::string save, std::string start, std::string end) {
        return Headers{{"x-base", base}, {"x-save", save}, {"x-start", start}, {"x-end", end}};
    };

    // A save carrying x-save 1 becomes the base that the first patch names.
    EXPECT_EQ(send("library_save", R"({"practice":[{"a":"Дильноза"}],"rooms":[]})", {{"x-save", "1"}}).body, "null");
    // {"practice":[{"a":"Дильноза"}] … : the quoted name takes bytes 18 to 36.
    EXPECT_EQ(send("library_patch", R"("Oʻzbek")", patch("1", "2", "18", "36")).body, "null");
    EXPECT_EQ(file(), R"({"practice":[{"a":"Oʻzbek"}],"rooms":[]})");
    // After patch 2 the quoted value is 9 bytes, since the ʻ takes two, and it ends at 27, where }
    // sits. The empty range 28..28 therefore inserts just after that brace, making save 3.
    EXPECT_EQ(send("library_patch", R"(,{"b":1})", patch("2", "3", "28", "28")).body, "null");
    EXPECT_EQ(file(), R"({"practice":[{"a":"Oʻzbek"},{"b":1}],"rooms":[]})");

    struct Refused {
        Headers headers;
        std::string body;
        int status;
        std::string error;
    };
    // Each refusal is tried with base 3 or an older base, and none may change the file or the
    // base. A bad base, a backwards range or an end past the document gives 409 stale_base. A
    // patch whose result is not JSON gives 500 library_invalid, while a negative start or missing
    // range headers give 400 invalid_patch.
    for (const Refused& c : {
             Refused{patch("2", "4", "0", "1"), "x", 409, "\"stale_base\""},       // not the last save
             Refused{patch("3", "4", "10", "9"), "x", 409, "\"stale_base\""},      // range backwards
             Refused{patch("3", "4", "0", "9999"), "x", 409, "\"stale_base\""},    // past the end
             Refused{patch("3", "4", "0", "1"), "[", 500, "\"library_invalid\""},  // not JSON after it
             Refused{patch("3", "4", "-1", "1"), "x", 400, "\"invalid_patch\""},
             Refused{{{"x-base", "3"}, {"x-save", "4"}}, "x", 400, "\"invalid_patch\""},
         }) {
        const HttpResponse answer = send("library_patch", c.body, c.headers);
        EXPECT_EQ(answer.body, c.error);
        EXPECT_EQ(answer.status, c.error == "\"stale_base\"" ? 409 : c.status);
        EXPECT_EQ(file(), R"({"practice":[{"a":"Oʻzbek"},{"b":1}],"rooms":[]})");
    }
    // The base survived the refusals; a save without a number ends it.
    EXPECT_EQ(send("library_patch", "2", patch("3", "5", "34", "35")).body, "null");
    EXPECT_EQ(file(), R"({"practice":[{"a":"Oʻzbek"},{"b":2}],"rooms":[]})");
    EXPECT_EQ(send("library_save", R"({"practice":[],"rooms":[]})", {}).body, "null");
    // The unnumbered save cleared the base, so even base 5, the last number used, is stale.
    EXPECT_EQ(send("library_patch", "x", patch("5", "6", "0", "0")).body, "\"stale_base\"");
}

// Documents at the edges of the JSON check, sent as the page sends them (the text itself as the
// body): each is saved or refused, and a refused one leaves the file as it was.
struct DocumentCase {
    std::string name;
    std::string document;  // or, when given, the nesting's text
    std::optional<testing_support::Nesting> nesting;
    bool saved = false;
    std::string text() const { return nesting ? nesting->text() : document; }
};
// Lets gtest print a case by its name instead of its contents, which for the nesting cases run to
// millions of characters.
std::ostream& operator<<(std::ostream& out, const DocumentCase& c) { return out << c.name; }

class LibrarySaveDocuments : public HostCommands, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(LibrarySaveDocuments, AreSavedOrRefusedAndNeverCrashTheHost) {
    const std::string before = R"({"practice":[],"rooms":[]})";
    const std::string document = GetParam().text();
    // Each run starts from a known file, so a refusal can be checked as leaving exactly this text.
    testing_support::write_text(scratch / "ielts-library.json", before);
    CommandInput in = input("library_save", document);
    in.content_type = "text/plain;charset=UTF-8";
    Answer answer;
    registry.dispatch(in, reply_into(answer));
    // There is exactly one answer whether the document is saved or refused.
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.last.body, GetParam().saved ? "null" : "\"library_invalid\"");
    // EXPECT_TRUE on the comparison reports a mismatch without printing both texts, which here can
    // be millions of characters long.
    EXPECT_TRUE(read_text(scratch / "ielts-library.json") == (GetParam().saved ? document : before));
}

INSTANTIATE_TEST_SUITE_P(
    Table, LibrarySaveDocuments,
    ::testing::Values(
        DocumentCase{"lone_high_surrogate", R"({"practice":[{"note":"\ud800"}],"rooms":[]})", {}, true},
        DocumentCase{"lone_low_surrogate", R"({"practice":[{"note":"x\uDC00y"}],"rooms":[]})", {}, true},
        DocumentCase{"reversed_pair", R"({"practice":[{"note":"\ude00\ud83d"}],"rooms":[]})", {}, true},
        DocumentCase{"valid_pair", R"({"practice":[{"note":"\ud83d\ude00"}],"rooms":[]})", {}, true},
        DocumentCase{"raw_surrogate_bytes", "{\"practice\":[{\"note\":\"\xed\xa0\x80\"}],\"rooms\":[]}", {}, false},
        DocumentCase{"raw_byte_that_is_not_utf8", "{\"practice\":[{\"note\":\"\xff\"}],\"rooms\":[]}", {}, false},
        DocumentCase{"million_arrays", "", testing_support::Nesting{1'000'000, false}, true},
        DocumentCase{"million_objects", "", testing_support::Nesting{1'000'000, true}, true},
        DocumentCase{"million_arrays_one_open", "", testing_support::Nesting{1'000'000, false, 1}, false},
        DocumentCase{"million_objects_all_open", "", testing_support::Nesting{1'000'000, true, 1'000'000}, false}));

struct BadArgsCase {
    const char* command;
    const char* body;
    const char* failure;
};

class HostCommandArguments : public HostCommands, public ::testing::WithParamInterface<BadArgsCase> {};

// Each malformed call answers once with a non-200 status and the quoted failure text as its body,
// and nothing is handed to the system to open.
TEST_P(HostCommandArguments, WrongTypesGetAClearFailure) {
    const auto answer = call(GetParam().command, GetParam().body);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_NE(answer.last.status, 200);
    EXPECT_EQ(answer.last.body, json::quote(GetParam().failure));
    EXPECT_TRUE(system.opened.empty());
}

// A wrong type gets the "invalid args" text naming the field, and a body that is not an object
// gets its own text. A contents string that is not JSON gets library_invalid. For open_url only
// https passes; a missing url counts as bad_url, though a missing contents is a type failure.
INSTANTIATE_TEST_SUITE_P(
    Table, HostCommandArguments,
    ::testing::Values(BadArgsCase{"library_save", R"({"contents":42})", "invalid args `contents`: expected a string"},
                      BadArgsCase{"library_save", R"({})", "invalid args `contents`: expected a string"},
                      BadArgsCase{"library_save", R"({"contents":"{oops"})", "library_invalid"},
                      BadArgsCase{"library_save", R"([1,2])", "the arguments are not a JSON object"},
                      BadArgsCase{"open_url", R"({"url":["https://x"]})", "invalid args `url`: expected a string"},
                      BadArgsCase{"open_url", R"({"url":"http://example.com/"})", "bad_url"},
                      BadArgsCase{"open_url", R"({"url":"mailto:a@b.c"})", "bad_url"},
                      BadArgsCase{"open_url", R"({"url":"not an address"})", "bad_url"},
                      BadArgsCase{"open_url", R"({"url":"https://exa mple.com/"})", "bad_url"},
                      BadArgsCase{"open_url", R"({})", "bad_url"}));

TEST_F(HostCommands, OpenUrlOpensTheParsedHttpsAddress) {
    // The address is parsed and written back: scheme and host come out in lower case, while path,
    // query and fragment are kept as given.
    auto answer = call("open_url", R"({"url":"HTTPS://Example.COM/a?b=1#c"})");
    EXPECT_EQ(answer.last.body, "null");
    ASSERT_EQ(system.opened.size(), 1u);
    EXPECT_EQ(system.opened[0], "https://example.com/a?b=1#c");
}

TEST_F(HostCommands, OpenDataDirOpensTheResolvedFolder) {
    // The folder opened is the resolved data folder, here the scratch folder set by the fixture.
    auto answer = call("open_data_dir", "{}");
    EXPECT_EQ(answer.last.body, "null");
    ASSERT_EQ(system.opened.size(), 1u);
    EXPECT_EQ(system.opened[0], scratch.path().string());
}

TEST(BootFacts, ReportsTheFolderAndLibraryPathExactly) {
    ScratchDir scratch;
    FakeSystem system;
    // This is the same GUID as in the device identity test, so device_id below must equal the id
    // that test expects for it.
    system.guid = "3d1219c7c4c5404aaa1f6d2a48adfda4";
    // HOSTNAME is the name source here, since no COMPUTERNAME is set.
    system.vars["HOSTNAME"] = "desk-07";
    const std::string dir = (scratch / "data").string();
    system.vars["KESTRELON_IELTS_DIR"] = dir;
    auto facts = boot_facts_json(system);
    ASSERT_TRUE(facts);
    // library_path is data_dir with "/ielts-library.json" appended, and data_dir is the variable's
    // value exactly.
    EXPECT_EQ(facts.value(),
              "{\"version\":\"2.0.0\",\"platform\":\"linux\",\"os\":\"Linux\",\"arch\":\"x86_64\","
              "\"device_id\":\"eafe9b6e5b95dc83089f1cb33ca8bcec\",\"device_name\":\"desk-07\",\"data_dir\":\"" +
                  dir + "\",\"library_path\":\"" + dir + "/ielts-library.json\"}");
}

TEST(BootFacts, FailsWhenNoFolderCanBeFound) {
    FakeSystem system;  // no variable and no data home
    auto facts = boot_facts_json(system);
    ASSERT_FALSE(facts);
    // The failure comes back as the text "no data home", not as an empty error.
    EXPECT_EQ(facts.error(), "no data home");
}

}  // namespace
}  // namespace kestrelon
