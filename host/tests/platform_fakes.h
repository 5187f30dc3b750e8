#pragma once
// The platform's window and dialogs for tests: a desktop that records what it is asked and runs
// posted tasks when told to, and dialogs that answer as scripted.
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/desktop.h"

namespace kestrelon::testing_support {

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
                                    std::function<void(platform::HttpRequest, platform::Respond)>) override {
        return {};
    }
    void on_close_request(std::function<void()>) override {}
    void evaluate(const std::string&, std::function<void(bool)> done) override {
        calls.push_back("evaluate");
        done(page_handles_close);
    }
    bool has_main_window() const override { return window; }
    void show_and_focus() override { calls.push_back("show"); }
    void bring_forward(const std::string& activation_id) override { calls.push_back("forward:" + activation_id); }
    void minimize() override { calls.push_back("minimize"); }
    void toggle_maximize() override { calls.push_back("maximize"); }
    void set_fullscreen(bool on) override { calls.push_back(on ? "fullscreen" : "windowed"); }
    void begin_drag() override { calls.push_back("drag"); }
    void destroy() override { calls.push_back("destroy"); }
    void run() override {}
};

// Answers every dialog with the scripted choice and every replace question with the scripted
// answer, and remembers what it was asked.
class ScriptedDialogs : public platform::FileDialogs {
public:
    platform::SaveDialogChoice choice;
    bool replace = true;
    std::vector<platform::SaveDialogOptions> asked;
    std::vector<std::filesystem::path> replace_asked;
    std::vector<std::filesystem::path> shown;

    void choose_save_location(const platform::SaveDialogOptions& options,
                              std::function<void(platform::SaveDialogChoice)> done) override {
        asked.push_back(options);
        done(choice);
    }
    void confirm_replace(const std::filesystem::path& file, std::function<void(bool)> done) override {
        replace_asked.push_back(file);
        done(replace);
    }
    void show_file(const std::filesystem::path& file) override { shown.push_back(file); }
};

}  // namespace kestrelon::testing_support
