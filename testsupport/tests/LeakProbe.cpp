// A library that tst_leakcheck's probe loads and closes again, holding
// memory the two ways a library can: kept for its lifetime behind a global
// (as Mesa's GL driver keeps its CPU topology, made once under
// pthread_once) or lost.

#include <pthread.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kProbeBytes = 128;

void *s_held = nullptr;
pthread_once_t s_holdOnce = PTHREAD_ONCE_INIT;

void hold()
{
    s_held = std::malloc(kProbeBytes);
    std::memset(s_held, 0, kProbeBytes);
}

} // namespace

extern "C" {

// Makes, once, memory the library owns until it is unloaded.
__attribute__((visibility("default"))) void leakProbeHold()
{
    pthread_once(&s_holdOnce, hold);
}

// Allocates memory and drops its only pointer: a leak of this library.
__attribute__((visibility("default"), noinline)) void leakProbeLose()
{
    void *volatile lost = std::malloc(kProbeBytes);
    std::memset(lost, 1, kProbeBytes);
    lost = nullptr;
}

} // extern "C"
