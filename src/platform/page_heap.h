#pragma once
// How much garbage the page's script engine lets build up before it collects. JavaScriptCore collects
// a page's young objects once a set amount has been allocated since the last collection: at least
// 32 MiB, or more once the heap that stays alive is large. The page's start and a fast stream's first
// second (the list's first large drawings, the first texts formatted) reach it, and the collection
// paused the page for about 10 ms inside the stream's longest frame. With a floor of 64 MiB the
// page collects about half as often, and a 10,000-event stream runs through without a collection; the
// memory the window holds idle, or with a task of 5,000 messages open, did not change.
//
// The web process reads the floor from JSC_largeHeapSize in the environment it is started with, so it
// is set before the first web view exists. A value the user set is kept.

namespace vorendale::platform {

inline constexpr const char* kPageHeapVariable = "JSC_largeHeapSize";
inline constexpr const char* kPageHeapFloor = "67108864";  // bytes: 64 MiB

// Sets the floor for web processes started from now on, unless the environment names one already.
// Call it before any thread starts: it changes the process's environment.
void set_page_heap_floor();

}  // namespace vorendale::platform
