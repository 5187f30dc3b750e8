// The room media family through the registry: a section's recordings stored, loaded and dropped
// in a real data folder, the names on disk, their modes, and the refusals.
#include "room_media.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <set>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "json_text.h"
#include "serial_worker.h"
#include "test_support.h"

namespace kestrelon {
namespace {

using testing_support::FakeSystem;
using testing_support::mode_of;
using testing_support::ScratchDir;
namespace fs = std::filesystem;

// Defaults for one stored item; tests copy the struct and change single fields.
struct Store {
    std::string attempt = "att-7f3a";
    std::string section = "listening";
    std::string name = "part1.ogg";
    // Sent in x-content-type on store and returned as the content type on load.
    std::string content_type = "audio/ogg; codecs=opus";
};

// encodeURIComponent: everything but A-Z a-z 0-9 - _ . ! ~ * ' ( ) as %XX.
std::string uri_component(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // isalnum gets the unsigned value, because a negative char is undefined behaviour there.
        // Under the default C locale, it matches only ASCII letters and digits.
        if (std::isalnum(u) != 0 || std::string_view("-_.!~*'()").find(c) != std::string_view::npos) {
            out.push_back(c);
        } else {
            out.push_back('%');
            // High nibble, then low nibble. A space (0x20) becomes "%20", and each byte of a
            // multibyte UTF-8 character is escaped on its own.
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 0xF]);
        }
    }
    return out;
}

class RoomMedia : public ::testing::Test {
protected:
    RoomMedia() {
        // Points the data folder at a fresh scratch directory through FakeSystem's variables, so
        // every test starts with no room-media folder.
        system.vars["KESTRELON_IELTS_DIR"] = scratch.path().string();
        CommandServices services;
        services.system = &system;
        // Registers only the room media family. A failure is reported, but construction goes on.
        EXPECT_TRUE(register_family(registry, CommandFamily::room_media, services));
    }

    HttpResponse send(const CommandInput& in) {
        HttpResponse answer;
        int calls = 0;
        // The handler must answer exactly once before dispatch returns here, since no offload is
        // given; the count below catches a late or repeated reply.
        registry.dispatch(in, Reply([&](HttpResponse r) {
                              ++calls;
                              answer = std::move(r);
                          }));
        EXPECT_EQ(calls, 1);
        return answer;
    }
    // The headers as the bridge writes them: attempt and name percent-encoded.
    HttpResponse store(const Store& s, std::string bytes) {
        // Percent-encodes the attempt and the name the way the page's encodeURIComponent does,
        // while the section goes as is.
        return store_raw(uri_component(s.attempt), s.section, uri_component(s.name), s.content_type, std::move(bytes));
    }
    // Sends the headers exactly as given, so refusal rows can use raw text or broken escapes.
    HttpResponse store_raw(const std::string& attempt, const std::string& section, const std::string& name,
                           const std::string& content_type, std::string bytes) {
        CommandInput in;
        in.name = "room_media_store";
        // The command's own content type is always octet-stream. The media type travels in
        // x-content-type and is left out when empty.
        in.content_type = "application/octet-stream";
        in.headers = {{"x-attempt", attempt}, {"x-section", section}, {"x-name", name}};
        if (!content_type.empty()) in.headers.emplace_back("x-content-type", content_type);
        in.body = std::move(bytes);
        return send(in);
    }
    HttpResponse load(const Store& s) {
        // Load sends attempt and name unencoded inside JSON, while store percent-encodes them in
        // headers. The round trip shows that both forms reach the same file.
        return json_command("room_media_load", R"({"attempt":)" + json::quote(s.attempt) + R"(,"section":)" +
                                                   json::quote(s.section) + R"(,"name":)" + json::quote(s.name) + "}");
    }
    HttpResponse drop(const std::string& body) { return json_command("room_media_drop", body); }
    HttpResponse json_command(std::string name, std::string body) {
        CommandInput in;
        in.name = std::move(name);
        in.content_type = "application/json";
        in.body = std::move(body);
        return send(in);
    }

    // Every path under room-media/, relative to it.
    std::vector<std::string> stored_paths() const {
        std::vector<std::string> out;
        const fs::path root = scratch / "room-media";
        // With no folder there, nothing is stored, which the refusal tests read as an empty list.
        if (!fs::exists(root)) return out;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            out.push_back(fs::relative(entry.path(), root).string());
        // Sorted, a parent comes before its children, so paths[0], [1] and [2] are the attempt
        // folder, the section folder and the file.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Declared first, so the scratch folder is destroyed last, after the registry that writes into
    // it.
    ScratchDir scratch;
    FakeSystem system;
    CommandRegistry registry;
};

// The six-byte head is given its length explicitly so the embedded NUL survives. The round trip
// then shows bodies are handled as bytes, not as C strings.
const std::string recording = std::string("OggS\0\x02", 6) + std::string(3000, '\xA5') + "end";

TEST_F(RoomMedia, StoreLoadDropRoundTrip) {
    const Store part1;
    const HttpResponse stored = store(part1, recording);
    EXPECT_EQ(stored.status, 200) << stored.body;
    // Success is an empty JSON object; errors come back as a JSON string, as "\"not_found\""
    // below.
    EXPECT_EQ(stored.body, "{}");

    const HttpResponse loaded = load(part1);
    EXPECT_EQ(loaded.status, 200);
    EXPECT_EQ(loaded.content_type, "audio/ogg; codecs=opus");
    EXPECT_EQ(loaded.body, recording);

    // A second store replaces the first.
    Store replaced = part1;
    replaced.content_type = "audio/mpeg";
    ASSERT_EQ(store(replaced, "ID3 newer").status, 200);
    EXPECT_EQ(load(part1).body, "ID3 newer");
    // A replacing store also replaces the stored media type.
    EXPECT_EQ(load(part1).content_type, "audio/mpeg");

    EXPECT_EQ(drop(R"({"attempt":"att-7f3a","section":"listening"})").body, "{}");
    const HttpResponse gone = load(part1);
    EXPECT_EQ(gone.status, 404);
    EXPECT_EQ(gone.body, "\"not_found\"");
}

// On disk every name is a digest: no attempt id, section or media name appears in a path.
TEST_F(RoomMedia, NamesOnDiskAreDigestsAndOnlyTheOwnerCanRead) {
    // With umask 022, new files would be readable by others, so the 0700 and 0600 modes checked
    // below must be set explicitly by the store.
    const testing_support::UmaskScope umask(022);
    Store s;
    s.attempt = "../../Ali Valiyev";
    s.name = "Part 1 — Oʻzbek.ogg";
    ASSERT_EQ(store(s, recording).status, 200);
    const auto paths = stored_paths();
    ASSERT_EQ(paths.size(), 3u);  // attempt folder, section folder, file
    for (const auto& path : paths) {
        for (const auto& part : fs::path(path)) {
            // Each path component is exactly 64 lowercase hex characters, whatever the attempt or
            // name contained.
            EXPECT_EQ(part.string().size(), 64u) << path;
            EXPECT_EQ(part.string().find_first_not_of("0123456789abcdef"), std::string::npos) << path;
        }
    }
    EXPECT_EQ(mode_of(scratch / "room-media"), 0700u);
    EXPECT_EQ(mode_of(scratch / "room-media" / paths[0]), 0700u);
    EXPECT_EQ(mode_of(scratch / "room-media" / paths[1]), 0700u);
    EXPECT_EQ(mode_of(scratch / "room-media" / paths[2]), 0600u);
    EXPECT_EQ(load(s).body, recording);
    // room_media_path gives the same place from the decoded names; later tests use it to find or
    // plant files.
    EXPECT_EQ(room_media_path(scratch.path(), {s.attempt, s.section, s.name}), scratch / "room-media" / paths[2]);
}

TEST_F(RoomMedia, DropRemovesASectionOrAWholeAttemptAndNothingElse) {
    const Store listening;
    Store reading = listening;
    reading.section = "reading";
    reading.name = "map.png";
    reading.content_type = "image/png";
    Store other = listening;
    other.attempt = "att-other";
    for (const auto& s : {listening, reading, other}) ASSERT_EQ(store(s, recording).status, 200);

    // Dropping one section leaves the attempt's other sections in place.
    EXPECT_EQ(drop(R"({"attempt":"att-7f3a","section":"reading"})").status, 200);
    EXPECT_EQ(load(reading).status, 404);
    EXPECT_EQ(load(listening).status, 200);

    // Dropping without a section removes the whole attempt, but not another attempt's files.
    EXPECT_EQ(drop(R"({"attempt":"att-7f3a"})").status, 200);
    EXPECT_EQ(load(listening).status, 404);
    EXPECT_EQ(load(other).body, recording);

    // Nothing there: success, for a section and for an attempt.
    for (const std::string body : {R"({"attempt":"att-7f3a"})", R"({"attempt":"att-7f3a","section":null})",
                                   R"({"attempt":"never-stored","section":"writing"})"}) {
        const HttpResponse answer = drop(body);
        EXPECT_EQ(answer.status, 200) << body;
        EXPECT_EQ(answer.body, "{}") << body;
    }
}

struct BadStore {
    std::string name;
    std::string attempt;  // as sent in the header
    std::string section;
    // The name header as sent, escapes included.
    std::string media_name;
    std::string content_type;
    std::string body;
};
std::ostream& operator<<(std::ostream& out, const BadStore& c) { return out << c.name; }

class RoomMediaRefusal : public RoomMedia, public ::testing::WithParamInterface<BadStore> {};
TEST_P(RoomMediaRefusal, IsABadRequestThatStoresNothing) {
    const BadStore& c = GetParam();
    const HttpResponse answer = store_raw(c.attempt, c.section, c.media_name, c.content_type, c.body);
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.body, "\"bad_request\"");
    // A refusal leaves nothing on disk, not even the attempt folder.
    EXPECT_THAT(stored_paths(), ::testing::IsEmpty());
}
// 200 bytes is the longest accepted name; longest + "n" is one over.
const std::string longest(200, 'n');
// Names must be well-formed encodeURIComponent output whose decoded text is not empty, "." or
// "..", and holds no slash, backslash, control byte or invalid UTF-8, at most 200 bytes. Sections
// are matched exactly, so "Listening" and "speaking" fail. The type needs a non-empty subtype, no
// space in its essence, and at most 127 characters. The last argument names each instance after
// its row.
INSTANTIATE_TEST_SUITE_P(
    Table, RoomMediaRefusal,
    ::testing::Values(BadStore{"name_climbing_up", "a1", "listening", "..%2Fx", "audio/ogg", "x"},
                      BadStore{"name_with_slash_as_is", "a1", "listening", "../x", "audio/ogg", "x"},
                      BadStore{"name_with_backslash", "a1", "listening", "a%5Cb", "audio/ogg", "x"},
                      BadStore{"name_dot_dot", "a1", "listening", "..", "audio/ogg", "x"},
                      BadStore{"name_dot", "a1", "listening", ".", "audio/ogg", "x"},
                      BadStore{"name_empty", "a1", "listening", "", "audio/ogg", "x"},
                      BadStore{"name_too_long", "a1", "listening", longest + "n", "audio/ogg", "x"},
                      BadStore{"name_with_control", "a1", "listening", "part%0A1.ogg", "audio/ogg", "x"},
                      BadStore{"name_not_utf8", "a1", "listening", "part%FF.ogg", "audio/ogg", "x"},
                      BadStore{"name_broken_escape", "a1", "listening", "part%2", "audio/ogg", "x"},
                      BadStore{"name_raw_space", "a1", "listening", "part 1.ogg", "audio/ogg", "x"},
                      BadStore{"attempt_empty", "", "listening", "p.ogg", "audio/ogg", "x"},
                      BadStore{"attempt_too_long", std::string(201, 'a'), "listening", "p.ogg", "audio/ogg", "x"},
                      BadStore{"attempt_with_control", "a%001", "listening", "p.ogg", "audio/ogg", "x"},
                      BadStore{"section_unknown", "a1", "speaking", "p.ogg", "audio/ogg", "x"},
                      BadStore{"section_in_capitals", "a1", "Listening", "p.ogg", "audio/ogg", "x"},
                      BadStore{"section_empty", "a1", "", "p.ogg", "audio/ogg", "x"},
                      BadStore{"type_missing", "a1", "listening", "p.ogg", "", "x"},
                      BadStore{"type_without_subtype", "a1", "listening", "p.ogg", "audio/", "x"},
                      BadStore{"type_without_slash", "a1", "listening", "p.ogg", "audio", "x"},
                      BadStore{"type_with_space_in_essence", "a1", "listening", "p.ogg", "audio/o gg", "x"},
                      BadStore{"type_too_long", "a1", "listening", "p.ogg", "audio/" + std::string(122, 'x'), "x"},
                      BadStore{"empty_body", "a1", "listening", "p.ogg", "audio/ogg", ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(RoomMedia, TheLongestNamesAndTypeAreAccepted) {
    Store s;
    s.attempt = std::string(200, 'a');
    s.name = longest;
    // "audio/" is 6 characters, so 6 + 121 = 127 is the longest type accepted; the refusal row's 6
    // + 122 = 128 is one over.
    s.content_type = "audio/" + std::string(121, 'x');
    ASSERT_EQ(s.content_type.size(), 127u);
    EXPECT_EQ(store(s, "x").status, 200);
    EXPECT_EQ(load(s).content_type, s.content_type);
}

TEST_F(RoomMedia, LoadAndDropRefuseBadArgumentsAndMissingFilesAreNotFound) {
    EXPECT_EQ(json_command("room_media_load", "not json").status, 400);
    // A load without a name is refused, not treated as a folder.
    EXPECT_EQ(json_command("room_media_load", R"({"attempt":"a1","section":"listening"})").status, 400);
    EXPECT_EQ(json_command("room_media_load", R"({"attempt":"a1","section":"listening","name":"../x"})").status, 400);
    EXPECT_EQ(json_command("room_media_load", R"({"attempt":"a1","section":"speaking","name":"p.ogg"})").status, 400);
    EXPECT_EQ(drop(R"({"section":"listening"})").status, 400);
    EXPECT_EQ(drop(R"({"attempt":"a1","section":"speaking"})").status, 400);
    // The section must be a string or null; a number is a bad request.
    EXPECT_EQ(drop(R"({"attempt":"a1","section":5})").status, 400);
    EXPECT_EQ(drop(R"({"attempt":""})").status, 400);

    Store missing;
    const HttpResponse answer = load(missing);
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.body, "\"not_found\"");
    // A file that is not one this store wrote reads as not found too.
    const fs::path path = room_media_path(scratch.path(), {missing.attempt, missing.section, missing.name});
    // A file planted at the exact path still loads as not found. Load therefore tells its own
    // files apart by more than their path.
    testing_support::write_text(path, std::string(500, 'x'));
    EXPECT_EQ(load(missing).status, 404);
}

TEST_F(RoomMedia, OneFileHoldsAtMost64MiB) {
    const Store s;
    // Exactly room_media_file_limit bytes is accepted; one byte more answers 413 and leaves no
    // file behind.
    const HttpResponse exact = store(s, std::string(room_media_file_limit, 'a'));
    EXPECT_EQ(exact.status, 200) << exact.body;
    EXPECT_EQ(load(s).body.size(), room_media_file_limit);
    Store next = s;
    next.name = "part2.ogg";
    const HttpResponse over = store(next, std::string(room_media_file_limit + 1, 'a'));
    EXPECT_EQ(over.status, 413);
    EXPECT_EQ(over.body, "\"too_large\"");
    EXPECT_EQ(load(next).status, 404);
}

// The folder's limit counts what is there (a sparse file stands in for hundreds of megabytes),
// except the file a store replaces.
TEST_F(RoomMedia, TheFolderHoldsAtMost512MiB) {
    const Store s;
    ASSERT_EQ(store(s, std::string(1000, 'a')).status, 200);
    // The size on disk is read rather than assumed, since the stored file may hold more than the
    // 1000 body bytes.
    const std::uintmax_t stored = fs::file_size(room_media_path(scratch.path(), {s.attempt, s.section, s.name}));
    // The filler lies under room-media but outside any attempt, and still counts toward the
    // folder's limit.
    const fs::path filler = scratch / "room-media" / "f0" / "f1" / "filler";
    testing_support::write_text(filler, "");
    // Leaves the folder 10 bytes short of the limit, counting the current file, without writing
    // hundreds of megabytes.
    fs::resize_file(filler, room_media_folder_limit - stored - 10);

    // Replacing the file with one of the same size fits; a new file of 11 bytes does not.
    EXPECT_EQ(store(s, std::string(1000, 'b')).status, 200);
    // Storing 1010 bytes adds exactly 10 over the replaced file, so the folder is now full: filler
    // plus the stored file equals room_media_folder_limit. The limit is therefore inclusive, and
    // any new file is refused while the old content stays.
    EXPECT_EQ(store(s, std::string(1010, 'c')).status, 200) << "exactly at the limit";
    Store next = s;
    next.name = "part2.ogg";
    const HttpResponse over = store(next, "x");
    EXPECT_EQ(over.status, 413);
    EXPECT_EQ(over.body, "\"too_large\"");
    EXPECT_EQ(load(s).body, std::string(1010, 'c'));

    // Dropping makes room again.
    EXPECT_EQ(drop(R"({"attempt":"att-7f3a"})").status, 200);
    // Dropping the attempt frees its file while the filler stays, and that is room enough.
    EXPECT_EQ(store(next, "x").status, 200);
}

// With the application's ordered worker, a drop sent after a store lands after it, and a load
// after both finds nothing.
TEST(RoomMediaOrder, OperationsRunInTheOrderTheyCame) {
    ScratchDir scratch;
    FakeSystem system;
    system.vars["KESTRELON_IELTS_DIR"] = scratch.path().string();
    std::vector<std::string> answers;
    std::promise<void> last;
    {
        SerialWorker worker;
        CommandServices services;
        services.system = &system;
        // Each handler hands its work to the one SerialWorker, which runs tasks in the order they
        // were posted.
        services.room_media_offload = [&worker](std::function<void()> task) { worker.post(std::move(task)); };
        CommandRegistry registry;
        ASSERT_TRUE(register_family(registry, CommandFamily::room_media, services));
        std::mutex mutex;
        // Replies arrive on the worker thread, hence the lock around the shared list; bodies are
        // cut to 20 characters.
        const auto record = [&](const HttpResponse& r) {
            const std::lock_guard lock(mutex);
            answers.push_back(std::to_string(r.status) + " " + r.body.substr(0, 20));
        };
        CommandInput put;
        put.name = "room_media_store";
        put.headers = {{"x-attempt", "a1"}, {"x-section", "writing"}, {"x-name", "n"}, {"x-content-type", "a/b"}};
        put.body = std::string(2'000'000, 'r');
        registry.dispatch(put, Reply(record));
        // The braces fill name, content type, headers and body, in that order.
        registry.dispatch({"room_media_drop", "application/json", {}, R"({"attempt":"a1"})"}, Reply(record));
        registry.dispatch(
            {"room_media_load", "application/json", {}, R"({"attempt":"a1","section":"writing","name":"n"})"},
            Reply(record));
    }  // the worker finishes what it was given
    EXPECT_THAT(answers, ::testing::ElementsAre("200 {}", "200 {}", "404 \"not_found\""));
}

struct HeaderCase {
    std::string value;
    std::optional<std::string> decoded;
};
std::ostream& operator<<(std::ostream& out, const HeaderCase& c) { return out << c.value; }

class RoomMediaHeader : public ::testing::TestWithParam<HeaderCase> {};
TEST_P(RoomMediaHeader, IsDecodedOnlyWhenWrittenAsEncodeUriComponentWrites) {
    // Returns nullopt for any text encodeURIComponent could not have produced, rather than keeping
    // it literally.
    EXPECT_EQ(decode_room_media_header(GetParam().value), GetParam().decoded);
}
// Escapes are accepted in either case, and empty text decodes to empty. A lone "%", non-hex
// digits, an escape ending inside a UTF-8 character, a raw space, a tab and raw non-ASCII bytes
// are all refused. This is stricter than decode_report_header, which keeps bad escapes and allows
// a tab.
INSTANTIATE_TEST_SUITE_P(Table, RoomMediaHeader,
                         ::testing::Values(HeaderCase{"part1.ogg", "part1.ogg"}, HeaderCase{"a%2Fb", "a/b"},
                                           HeaderCase{"O%CA%BBzbek", "Oʻzbek"}, HeaderCase{"%e2%80%94", "—"},
                                           HeaderCase{"", ""}, HeaderCase{"100%", std::nullopt},
                                           HeaderCase{"%G0", std::nullopt}, HeaderCase{"%C3", std::nullopt},
                                           HeaderCase{"a b", std::nullopt}, HeaderCase{"a\tb", std::nullopt},
                                           HeaderCase{"\xC3\xA9", std::nullopt}));

}  // namespace
}  // namespace kestrelon
