/*
 * Tests for the window side of the host, using RecordingDesktop, whose calls list records the
 * operations reaching the desktop and whose posted work runs only at run_posted. Revealer tests
 * call reveal and bring_forward from other threads and check that nothing reaches calls until
 * run_posted, and that showing happens once. Registry tests dispatch each window command and
 * compare the last recorded call. may_begin_move and forward_close_request are tested directly.
 */
#include "commands/window_commands.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "commands/command_table.h"
#include "platform/window_drag.h"
#include "platform_fakes.h"

namespace kestrelon {
namespace {

using testing_support::RecordingDesktop;

TEST(Revealer, ShowsOnceWhicheverComesFirstAndOnTheEventLoop) {
    RecordingDesktop desktop;
    Revealer revealer(desktop);
    std::vector<std::thread> racers;
    // Eight threads race to reveal; they are all joined before the revealer goes out of scope.
    for (int i = 0; i < 8; ++i) racers.emplace_back([&] { revealer.reveal(); });
    for (auto& t : racers) t.join();
    EXPECT_TRUE(desktop.calls.empty()) << "nothing is shown off the event loop";
    desktop.run_posted();
    EXPECT_EQ(desktop.calls, std::vector<std::string>{"show"});
    // A reveal after the window is shown records nothing more.
    revealer.reveal();
    desktop.run_posted();
    EXPECT_EQ(desktop.calls, std::vector<std::string>{"show"}) << "a second app_ready changes nothing";
}

TEST(Revealer, AMissingWindowIsIgnoredAndTheFlagStaysSet) {
    RecordingDesktop desktop;
    // With no window, the show is skipped, yet revealed() still reports true.
    desktop.window = false;
    Revealer revealer(desktop);
    revealer.reveal();
    desktop.run_posted();
    EXPECT_TRUE(desktop.calls.empty());
    EXPECT_TRUE(revealer.revealed());
}

TEST(Revealer, AnotherStartBringsTheWindowForwardEveryTimeOnTheEventLoop) {
    RecordingDesktop desktop;
    Revealer revealer(desktop);
    // The argument is recorded with the call, as "forward:menu_TIME5".
    std::thread other_start([&] { revealer.bring_forward("menu_TIME5"); });
    other_start.join();
    EXPECT_TRUE(desktop.calls.empty()) << "nothing is shown off the event loop";
    // bring_forward also sets the revealed flag, so the later reveal call adds no "show".
    EXPECT_TRUE(revealer.revealed()) << "the page's app_ready no longer shows it a second time";
    revealer.bring_forward("");
    revealer.reveal();
    desktop.run_posted();
    // Both forwards are kept in order, including the empty argument.
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"forward:menu_TIME5", "forward:"}));
}

// Only desktop and revealer are set, as plain pointers to the caller's objects. Each test declares
// these objects before its registry, so they outlive it.
CommandServices services_for(platform::Desktop& desktop, Revealer& revealer) {
    CommandServices services;
    services.desktop = &desktop;
    services.revealer = &revealer;
    return services;
}

// Each dispatch overwrites out with its response.
Reply quiet_reply(HttpResponse& out) {
    return Reply([&out](HttpResponse r) { out = std::move(r); });
}

TEST(WindowCommands, EachOperationReachesTheWindow) {
    RecordingDesktop desktop;
    Revealer revealer(desktop);
    CommandRegistry registry;
    ASSERT_TRUE(register_family(registry, CommandFamily::window, services_for(desktop, revealer)));
    // Each command is paired with the call string it must leave as the last entry in calls.
    const std::vector<std::pair<std::string, std::string>> table = {
        {"window_minimize", "minimize"}, {"window_toggle_maximize", "maximize"}, {"window_start_drag", "drag"}};
    for (const auto& [command, call] : table) {
        HttpResponse answer;
        // The input lists name, content type, a third member left empty, and then the body.
        registry.dispatch({command, "application/json", {}, "{}"}, quiet_reply(answer));
        EXPECT_EQ(answer.body, "null");
        EXPECT_EQ(desktop.calls.back(), call);
    }
    HttpResponse answer;
    registry.dispatch({"window_set_fullscreen", "application/json", {}, R"({"on":true})"}, quiet_reply(answer));
    EXPECT_EQ(desktop.calls.back(), "fullscreen");
    // A non-boolean "on" is answered with this error text as the JSON body.
    registry.dispatch({"window_set_fullscreen", "application/json", {}, R"({"on":"yes"})"}, quiet_reply(answer));
    EXPECT_EQ(answer.body, "\"invalid args `on`: expected a boolean\"");
    // A missing "on" is checked only for a status other than 200.
    registry.dispatch({"window_set_fullscreen", "application/json", {}, R"({})"}, quiet_reply(answer));
    EXPECT_NE(answer.status, 200);
}

TEST(WindowCommands, DestroyIsDeferredUntilTheRequestIsAnswered) {
    RecordingDesktop desktop;
    Revealer revealer(desktop);
    CommandRegistry registry;
    ASSERT_TRUE(register_family(registry, CommandFamily::window, services_for(desktop, revealer)));
    HttpResponse answer;
    // The answer null arrives before the desktop sees destroy, which waits in the posted queue
    // until run_posted.
    registry.dispatch({"window_destroy", "application/json", {}, "{}"}, quiet_reply(answer));
    EXPECT_EQ(answer.body, "null");
    EXPECT_TRUE(desktop.calls.empty());
    desktop.run_posted();
    EXPECT_EQ(desktop.calls, std::vector<std::string>{"destroy"});
}

TEST(WindowDrag, AMoveBeginsOnlyWhileThePrimaryButtonIsHeldInAWindowThatMayMove) {
    // Going by the case names, the three facts are: a window exists, it is full screen, and the
    // primary button is held.
    struct Case {
        const char* what;
        platform::DragFacts facts;
        bool begins;
    };
    const std::vector<Case> cases = {
        {"the button still held", {true, false, true}, true},
        {"the button released before the request arrived", {true, false, false}, false},
        {"full screen, button held", {true, true, true}, false},
        {"full screen, button released", {true, true, false}, false},
        {"no window", {false, false, true}, false},
    };
    // Only the first row, with a window that is not full screen and the button held, may begin a
    // move.
    for (const auto& c : cases) EXPECT_EQ(platform::may_begin_move(c.facts), c.begins) << c.what;
}

TEST(CloseRequest, ThePageDecidesWhenItHasAHandlerElseTheWindowCloses) {
    RecordingDesktop with_page;
    // With a page that handles close, only the page evaluation is recorded.
    forward_close_request(with_page);
    EXPECT_EQ(with_page.calls, std::vector<std::string>{"evaluate"});

    RecordingDesktop without_page;
    without_page.page_handles_close = false;
    // When the page does not handle close, destroy follows the evaluation.
    forward_close_request(without_page);
    EXPECT_EQ(without_page.calls, (std::vector<std::string>{"evaluate", "destroy"}));
}

}  // namespace
}  // namespace kestrelon
