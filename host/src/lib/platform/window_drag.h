#pragma once
// When the window may start following the pointer. The page asks for a move only after a press on
// its title bar has travelled a few pixels; by the time the request arrives the button may be up
// again. A move begun then has no release left to end it: the window would follow the pointer and
// hold it (and with it every click and key) until the next click. So a move begins only while the
// primary button is still held. Pure; any thread.

namespace kestrelon::platform {

struct DragFacts {
    bool window = false;        // the main window exists
    bool fullscreen = false;    // a full-screen window stays where it is
    bool primary_held = false;  // the primary button is down now, as the windowing system says
};

inline bool may_begin_move(const DragFacts& facts) { return facts.window && !facts.fullscreen && facts.primary_held; }

}  // namespace kestrelon::platform
