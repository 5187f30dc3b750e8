#include "platform/fault_guard.h"

#include <csetjmp>
#include <csignal>
#include <mutex>

namespace kestrelon::platform {

namespace {

// Where the guarded call on this thread returns to after a fault; null outside a guarded call.
thread_local sigjmp_buf* t_return_point = nullptr;

// The handlers in place before the guard's, restored when the call ends.
struct sigaction g_previous_segv {};
struct sigaction g_previous_bus {};

void hand_on(int signal_number, siginfo_t* info, void* context) {
    const struct sigaction& previous = signal_number == SIGSEGV ? g_previous_segv : g_previous_bus;
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr)
        return previous.sa_sigaction(signal_number, info, context);
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler != nullptr)
        return previous.sa_handler(signal_number);
    // The default action: once this handler returns, the instruction runs again and faults
    // again, and the process ends as it would have without the guard.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal_number, &fallback, nullptr);
}

void on_fault(int signal_number, siginfo_t* info, void* context) {
    // si_code > 0: raised by the processor (SEGV_MAPERR, BUS_ADRERR …), not sent by kill().
    sigjmp_buf* return_point = t_return_point;
    if (return_point != nullptr && info != nullptr && info->si_code > 0) {
        t_return_point = nullptr;
        siglongjmp(*return_point, 1);
    }
    hand_on(signal_number, info, context);
}

std::mutex g_turns;

}  // namespace

bool run_guarding_faults(void (*task)(void*), void* data) {
    const std::lock_guard turn(g_turns);
    struct sigaction guard {};
    guard.sa_sigaction = &on_fault;
    guard.sa_flags = SA_SIGINFO;
    sigemptyset(&guard.sa_mask);
    if (sigaction(SIGSEGV, &guard, &g_previous_segv) != 0) {
        task(data);
        return true;
    }
    if (sigaction(SIGBUS, &guard, &g_previous_bus) != 0) {
        sigaction(SIGSEGV, &g_previous_segv, nullptr);
        task(data);
        return true;
    }
    sigjmp_buf return_point;
    // volatile: the value must survive the jump back into this frame.
    volatile bool completed = false;
    if (sigsetjmp(return_point, 1) == 0) {
        t_return_point = &return_point;
        task(data);
        completed = true;
    }
    t_return_point = nullptr;
    sigaction(SIGBUS, &g_previous_bus, nullptr);
    sigaction(SIGSEGV, &g_previous_segv, nullptr);
    return completed;
}

}  // namespace kestrelon::platform
