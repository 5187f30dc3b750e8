/*
 * Checks that a Reply answers exactly once, and how CommandRegistry turns a throwing handler, a
 * failed JSON handler and an unknown name into JSON-string bodies with their statuses. reply_into
 * counts every call of the reply callback in an Answer, so each test sees exactly how many answers
 * went out and what the last one was.
 */
#include "commands/command_registry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>
#include <vector>

namespace kestrelon {
namespace {

struct Answer {
    int calls = 0;
    HttpResponse last;
};

Reply reply_into(Answer& answer) {
    // Captures answer by reference, so the Answer must outlive the Reply, including the Reply's
    // destruction, which can itself answer.
    return Reply([&answer](HttpResponse r) {
        ++answer.calls;
        answer.last = std::move(r);
    });
}

CommandInput input(std::string name, std::string body = "{}") {
    CommandInput in;
    in.name = std::move(name);
    in.content_type = "application/json";
    in.body = std::move(body);
    return in;
}

// The first json call wins, and the later json and failure calls are ignored. A Reply destroyed
// without answering sends status 500 with body "no_answer".
TEST(Reply, AnswersExactlyOnceAndADroppedReplyAnswersAFailure) {
    Answer answer;
    {
        Reply reply = reply_into(answer);
        reply.json("1");
        reply.json("2");
        reply.failure("late");
    }
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.last.body, "1");

    Answer dropped;
    { Reply reply = reply_into(dropped); }
    EXPECT_EQ(dropped.calls, 1);
    EXPECT_EQ(dropped.last.status, 500);
    EXPECT_EQ(dropped.last.body, "\"no_answer\"");
}

TEST(Registry, FailuresAreJsonStringsWithANon2xxStatus) {
    CommandRegistry registry;
    registry.add("throws", [](const CommandInput&, const Reply&) { throw std::runtime_error("secret detail"); });
    registry.add_json("fails", [](const json::Arguments&) -> Result<std::string> { return fail("bad \"thing\""); });

    // The thrown message never reaches the body, which is only "internal_error". A failed result's
    // message is JSON-escaped, so its quotes become \", and an unknown name gives 404.
    for (const auto& [name, status, body] :
         std::vector<std::tuple<std::string, int, std::string>>{{"throws", 500, "\"internal_error\""},
                                                                {"fails", 500, R"("bad \"thing\"")"},
                                                                {"nope", 404, "\"unknown_command\""}}) {
        Answer answer;
        registry.dispatch(input(name), reply_into(answer));
        EXPECT_EQ(answer.calls, 1) << name;
        EXPECT_EQ(answer.last.status, status) << name;
        EXPECT_EQ(answer.last.body, body) << name;
    }
}

}  // namespace
}  // namespace kestrelon
