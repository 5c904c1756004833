#pragma once
// How long the web engine's real-time threads may run without a pause. Where the system allows it,
// the engine runs a few of its threads at real-time priority: the window's IPC receivers, the page's
// event dispatcher, the storage thread of its network process. A real-time thread that spins waiting
// for a lock, whose holder it has pushed off the same CPU, never gives way to it: the window then
// showed nothing for 100-270 ms while every other thread waited (traced: a receiver spinning on the
// engine's memory allocator's lock, held by the allocator's thread that returns pages to the system).
//
// The kernel sends SIGXCPU to a process one of whose real-time threads has run RLIMIT_RTTIME
// microseconds without blocking, and the engine answers the signal by moving all its real-time
// threads back to ordinary scheduling. With no limit (the default wherever the program may use
// real-time priority by itself), nothing ends such a spin but the kernel moving the other thread to
// another CPU; with a soft limit of 10 ms it ends a few clock ticks later. The engine's processes,
// started after it is set, inherit it. The page's process reaches the limit in about half of a fast
// stream's runs; its threads then run as ordinary ones, and the stream's frames and pace stay the same.
//
// A lower limit already in force is kept. The hard limit, whose reaching kills the process, is left as
// it is. Only engines measured to answer the signal get the limit: to one that did not, the signal
// would end the program.
#include <sys/resource.h>

#include "common/result.h"

namespace vorendale::platform {

// Microseconds a real-time thread may run without blocking before the kernel signals its process.
inline constexpr rlim_t kRealTimeRunLimit = 10'000;

struct EngineVersion {
  unsigned major = 0;
  unsigned minor = 0;
  auto operator<=>(const EngineVersion&) const = default;
};

// The soft limit to set over `current`: at most kRealTimeRunLimit, never above the hard limit.
rlim_t lowered_soft_limit(const rlimit& current);

// The version of the web engine this program runs with.
EngineVersion running_engine();

// Sets the limit for this process, and so for the processes it starts from now on, when `engine`
// answers the signal (else leaves it); the message when the system refuses.
Result<void> limit_real_time_runs(EngineVersion engine);

}  // namespace vorendale::platform
