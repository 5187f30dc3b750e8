#pragma once
// Survives a memory fault inside a call into a library that is known to fault on some input,
// where the input cannot be checked beforehand. WebKitGTK 2.50, asked for the body of a
// request to our scheme that the page gave a Blob (fetch, XMLHttpRequest, a FormData holding
// one), resolves the Blob through a registry that does not exist in this process and reads
// through a null pointer; nothing in the request tells such a body apart from bytes.
//
// The call is abandoned where it faulted: whatever it had allocated is never freed and none of
// its destructors run, so this is only for calls that hold no lock when they fault and whose
// leak is small. Never for our own code.
namespace kestrelon::platform {

// Runs task(data) on the calling thread. A SIGSEGV or SIGBUS raised by the processor on this
// thread during the call ends the call and gives false; true when it returned normally.
// Faults of other threads, and the signals another process sends, go to the handlers that were
// there before. Calls from several threads take turns.
bool run_guarding_faults(void (*task)(void*), void* data);

}  // namespace kestrelon::platform
