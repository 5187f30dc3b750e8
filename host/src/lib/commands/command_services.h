#pragma once
// What the commands act on. The application fills in every service; a test may fill in only those
// of the families it registers (see register_family).
#include <functional>
#include <memory>

#include "relay.h"

namespace kestrelon {

class CentreTokenStore;
class LibraryStore;
class Revealer;
namespace net {
class HttpClient;
}
namespace platform {
class Desktop;
class FileDialogs;
class System;
}  // namespace platform

// Runs a task away from the event loop (a file write, a keyring call). Tests run it in place.
using Offload = std::function<void(std::function<void()>)>;
// Each task on a thread of its own, detached.
Offload detached_thread_offload();

// Not owned: each must outlive the registry it is given to.
struct CommandServices {
    platform::System* system = nullptr;           // desktop, report and room media commands
    LibraryStore* library = nullptr;              // library commands
    platform::Desktop* desktop = nullptr;         // window commands
    Revealer* revealer = nullptr;                 // window commands
    net::HttpClient* client = nullptr;            // network commands
    MediaLimits media_limits;                     // network commands
    platform::FileDialogs* dialogs = nullptr;     // report commands
    Offload offload = detached_thread_offload();  // report and session commands
    // The library's saves leave the event loop here, one at a time and in order; empty: in place.
    Offload library_offload;
    // The room media family's reads and writes leave the event loop here, one at a time and in
    // order; empty: in place.
    Offload room_media_offload;
    // Shared: a worker still answering keeps it alive.
    std::shared_ptr<CentreTokenStore> tokens;  // session commands
};

}  // namespace kestrelon
