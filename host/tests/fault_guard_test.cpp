// The fault guard around library calls that fault on some input (platform/fault_guard.h).
#include "platform/fault_guard.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

namespace kestrelon::platform {
namespace {

// A pointer the compiler cannot see is null.
volatile int* volatile g_nowhere = nullptr;

// runs shows the function was entered once before the fault ended it; value shows that a normal
// return completed.
struct Call {
    int runs = 0;
    int value = 0;
};

// Reading through the volatile null pointer faults at run time.
void reads_through_null(void* data) {
    ++static_cast<Call*>(data)->runs;
    static_cast<Call*>(data)->value = *g_nowhere;
}

void returns(void* data) {
    ++static_cast<Call*>(data)->runs;
    static_cast<Call*>(data)->value = 7;
}

TEST(FaultGuard, AFaultEndsTheCallAndTheProgramGoesOn) {
    // Three rounds, each a fault followed by a normal call, show the guard works again after a
    // fault.
    for (int i = 0; i < 3; ++i) {
        Call faulting;
        EXPECT_FALSE(run_guarding_faults(&reads_through_null, &faulting));
        EXPECT_EQ(faulting.runs, 1);
        Call fine;
        EXPECT_TRUE(run_guarding_faults(&returns, &fine));
        EXPECT_EQ(fine.value, 7);
    }
}

void note_signal(int) {}

// A handler installed before the guarded call must be the one in force after it. Swapping the
// saved handler back in reports the current handler in after.
TEST(FaultGuard, PutsBackTheHandlersItFound) {
    struct sigaction mine {};
    mine.sa_handler = &note_signal;
    sigemptyset(&mine.sa_mask);
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGSEGV, &mine, &before), 0);
    Call faulting;
    EXPECT_FALSE(run_guarding_faults(&reads_through_null, &faulting));
    struct sigaction after {};
    ASSERT_EQ(sigaction(SIGSEGV, &before, &after), 0);
    EXPECT_EQ(after.sa_handler, &note_signal);
}

// Outside a guarded call, and on another thread during one, a fault is what it always was.
TEST(FaultGuard, FaultsOutsideTheGuardedCallStillEndTheProcess) {
    for (const bool from_other_thread : {false, true}) {
        // Each case runs in a child process, so its fault ends the child and not the test run.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The default action is restored so that nothing installed in the test process catches
            // the fault.
            std::signal(SIGSEGV, SIG_DFL);
            if (!from_other_thread) {
                Call faulting;
                // With the default action this read ends the child; reaching the _exit below would
                // fail the checks on its status.
                reads_through_null(&faulting);
                ::_exit(0);
            }
            // The guarded task waits on a thread that faults. The guard covers only the calling
            // thread, so the child must still die of SIGSEGV.
            struct Waiting {
                static void task(void*) {
                    std::thread([] {
                        Call faulting;
                        reads_through_null(&faulting);
                    }).join();
                }
            };
            (void)run_guarding_faults(&Waiting::task, nullptr);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "other thread: " << from_other_thread;
        EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    }
}

}  // namespace
}  // namespace kestrelon::platform
