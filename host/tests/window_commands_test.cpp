#include "window_commands.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace kestrelon {
namespace {

// A desktop that records what it was asked and runs posted tasks when told to.
class RecordingDesktop : public platform::Desktop {
public:
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    std::vector<std::string> calls;
    bool window = true;
    bool page_handles_close = true;

    void post(std::function<void()> task) override {
        std::lock_guard lock(mutex);
        posted.push_back(std::move(task));
    }
    void run_posted() {
        std::vector<std::function<void()>> tasks;
        {
            std::lock_guard lock(mutex);
            tasks.swap(posted);
        }
        for (auto& t : tasks) t();
    }
    Result<void> create_main_window(const platform::WindowSettings&,
                                    std::function<void(HttpRequest, Respond)>) override {
        return {};
    }
    void on_close_request(std::function<void()>) override {}
    void evaluate(const std::string&, std::function<void(bool)> done) override {
        calls.push_back("evaluate");
        done(page_handles_close);
    }
    bool has_main_window() const override { return window; }
    void show_and_focus() override { calls.push_back("show"); }
    void minimize() override { calls.push_back("minimize"); }
    void toggle_maximize() override { calls.push_back("maximize"); }
    void set_fullscreen(bool on) override { calls.push_back(on ? "fullscreen" : "windowed"); }
    void begin_drag() override { calls.push_back("drag"); }
    void destroy() override { calls.push_back("destroy"); }
    void run() override {}
};

TEST(Revealer, ShowsOnceWhicheverComesFirstAndOnTheEventLoop) {
    RecordingDesktop desktop;
    Revealer revealer(desktop);
    std::vector<std::thread> racers;
    for (int i = 0; i < 8; ++i) racers.emplace_back([&] { revealer.reveal(); });
    for (auto& t : racers) t.join();
    EXPECT_TRUE(desktop.calls.empty()) << "nothing is shown off the event loop";
    desktop.run_posted();
    EXPECT_EQ(desktop.calls, std::vector<std::string>{"show"});
    revealer.reveal();
    desktop.run_posted();
    EXPECT_EQ(desktop.calls, std::vector<std::string>{"show"}) << "a second app_ready changes nothing";
}

TEST(Revealer, AMissingWindowIsIgnoredAndTheFlagStaysSet) {
    RecordingDesktop desktop;
    desktop.window = false;
    Revealer revealer(desktop);
    revealer.reveal();
    desktop.run_posted();
    EXPECT_TRUE(desktop.calls.empty());
    EXPECT_TRUE(revealer.revealed());
}

Reply quiet_reply(HttpResponse& out) {
    return Reply([&out](HttpResponse r) { out = std::move(r); });
}

TEST(WindowCommands, EachOperationReachesTheWindow) {
    RecordingDesktop desktop;
    Revealer revealer(desktop);
    CommandRegistry registry;
    register_window_commands(registry, desktop, revealer);
    const std::vector<std::pair<std::string, std::string>> table = {
        {"window_minimize", "minimize"}, {"window_toggle_maximize", "maximize"}, {"window_start_drag", "drag"}};
    for (const auto& [command, call] : table) {
        HttpResponse answer;
        registry.dispatch({command, "application/json", {}, "{}"}, quiet_reply(answer));
        EXPECT_EQ(answer.body, "null");
        EXPECT_EQ(desktop.calls.back(), call);
    }
    HttpResponse answer;
    registry.dispatch({"window_set_fullscreen", "application/json", {}, R"({"on":true})"}, quiet_reply(answer));
    EXPECT_EQ(desktop.calls.back(), "fullscreen");
    registry.dispatch({"window_set_fullscreen", "application/json", {}, R"({"on":"yes"})"}, quiet_reply(answer));
    EXPECT_EQ(answer.body, "\"invalid args `on`: expected a boolean\"");
    registry.dispatch({"window_set_fullscreen", "application/json", {}, R"({})"}, quiet_reply(answer));
    EXPECT_NE(answer.status, 200);
}

TEST(WindowCommands, DestroyIsDeferredUntilTheRequestIsAnswered) {
    RecordingDesktop desktop;
    Revealer revealer(desktop);
    CommandRegistry registry;
    register_window_commands(registry, desktop, revealer);
    HttpResponse answer;
    registry.dispatch({"window_destroy", "application/json", {}, "{}"}, quiet_reply(answer));
    EXPECT_EQ(answer.body, "null");
    EXPECT_TRUE(desktop.calls.empty());
    desktop.run_posted();
    EXPECT_EQ(desktop.calls, std::vector<std::string>{"destroy"});
}

TEST(CloseRequest, ThePageDecidesWhenItHasAHandlerElseTheWindowCloses) {
    RecordingDesktop with_page;
    forward_close_request(with_page);
    EXPECT_EQ(with_page.calls, std::vector<std::string>{"evaluate"});

    RecordingDesktop without_page;
    without_page.page_handles_close = false;
    forward_close_request(without_page);
    EXPECT_EQ(without_page.calls, (std::vector<std::string>{"evaluate", "destroy"}));
}

}  // namespace
}  // namespace kestrelon
