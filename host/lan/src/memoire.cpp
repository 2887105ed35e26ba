#include "lan/memoire.hpp"

#include <atomic>

#include "lan/plateforme.hpp"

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
    if (n > 0) plateforme::rendreMemoireLibre();
}

void reglerAllocateur() {
    plateforme::reglerAllocateur();
}

}  // namespace lan::memoire
