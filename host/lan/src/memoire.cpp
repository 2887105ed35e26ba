#include "lan/memoire.hpp"

#include <malloc.h>

#include <atomic>

namespace lan::memoire {

namespace {

constexpr std::size_t kConnexionsNotables = 32;
// Trims still due: a flood's garbage comes back in waves (the publications that follow a large
// pull), so the next few quiet moments trim too.
constexpr int kReposApresFlot = 5;
std::atomic<int> restants{0};

}  // namespace

void noterConnexions(std::size_t n) {
    if (n >= kConnexionsNotables) signaler();
}

void signaler() {
    restants.store(kReposApresFlot, std::memory_order_relaxed);
}

void auRepos() {
    int n = restants.load(std::memory_order_relaxed);
    while (n > 0 && !restants.compare_exchange_weak(n, n - 1, std::memory_order_relaxed)) {
    }
    if (n > 0) ::malloc_trim(0);
}

void reglerAllocateur() {
    // A fixed threshold also stops glibc from raising it after each large free, which would
    // put the next snapshot text in the heap, where it fragments and stays.
    (void)::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    (void)::mallopt(M_ARENA_MAX, 2);
}

}  // namespace lan::memoire
