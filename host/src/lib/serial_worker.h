#pragma once
// One thread that runs tasks one after another, in the order they were given: for work that must
// leave the event loop but keep its order (the library's saves, where an older document must
// never land after a newer one).
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kestrelon {

class SerialWorker {
public:
    SerialWorker();
    // Runs what was given before, then ends the thread.
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void post(std::function<void()> task);

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace kestrelon
