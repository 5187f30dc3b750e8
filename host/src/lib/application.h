#pragma once
// Assembles and runs the application: the context, the window, the commands.
#include "platform/system.h"

namespace kestrelon {

struct StartOptions {
    bool automation = false;  // allow WebDriver to control the web view (tests only)
};

// Returns the process exit status; a start failure prints its reason and returns 101.
int run_application(int& argc, char**& argv, const StartOptions& options);

// Runs `task` on a thread with an 8 MiB stack and waits for it; false when no such thread
// could be created.
bool run_with_large_stack(void (*task)(void*), void* data);

}  // namespace kestrelon
