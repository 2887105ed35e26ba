// Handing memory back to the system after a flood (many connections, large bodies, a large
// pull): glibc keeps freed pages in its arenas otherwise, and the host would stay at its peak.
// Process-wide, as the allocator is. Trimming costs a few milliseconds, only after a flood.
#pragma once

#include <cstddef>

namespace lan::memoire {

// `n` connections are open now; a flood of them is worth a trim once they are gone.
void noterConnexions(std::size_t n);

// Large allocations were made that will be freed soon (large bodies, a large pull).
void signaler();

// A quiet moment: gives freed memory back when a flood was noted since the last time.
void auRepos();

// Called once at process start by the programs that run the service: large buffers (snapshot
// texts, page files, bodies) are mapped on their own and go back to the system when freed, and
// two arenas instead of one per thread hold less freed memory between floods.
void reglerAllocateur();

}  // namespace lan::memoire
