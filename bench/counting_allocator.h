// counting_allocator.h - replaces the global allocator of one benchmark
// program with one that counts, so a benchmark can show that its steady state
// allocates nothing. Include it in exactly one .cpp per program.
//
// To find where a window of frames still allocates, a benchmark can also
// record the call stack of each allocation inside the window
// (`alloc_stacks::start()` / `stop()`) and print the commonest ones
// (`alloc_stacks::print()`); bench_mission does so with $BENCH_ALLOC_STACKS.
#pragma once

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// The replacements pair malloc with free; GCC cannot see that through inlined
// static initialisers and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

inline std::atomic<uint64_t> g_allocations{0};

namespace alloc_stacks {

constexpr int kDepth = 24;
constexpr size_t kSlots = 1 << 14;  // distinct stacks kept; more are counted as lost

struct Stack {
  uint64_t hash = 0;
  uint64_t count = 0;
  int depth = 0;
  void* pc[kDepth];
};

// Fixed storage: recording must not allocate itself.
inline Stack g_table[kSlots];
inline std::atomic<bool> g_on{false};
inline std::atomic<uint64_t> g_lost{0};
inline thread_local bool t_inside = false;

inline void record() {
  if (t_inside) return;
  t_inside = true;
  void* pc[kDepth + 2];
  int n = backtrace(pc, kDepth + 2);
  // Drop this function and operator new.
  int skip = std::min(n, 2);
  uint64_t h = 1469598103934665603ull;
  for (int i = skip; i < n; ++i) h = (h ^ uint64_t(reinterpret_cast<uintptr_t>(pc[i]))) * 1099511628211ull;
  if (h == 0) h = 1;
  size_t at = size_t(h) & (kSlots - 1);
  for (size_t probe = 0; probe < kSlots; ++probe, at = (at + 1) & (kSlots - 1)) {
    Stack& s = g_table[at];
    if (s.hash == h) {
      ++s.count;
      t_inside = false;
      return;
    }
    if (s.hash == 0) {
      s.hash = h;
      s.count = 1;
      s.depth = n - skip;
      std::memcpy(s.pc, pc + skip, sizeof(void*) * size_t(s.depth));
      t_inside = false;
      return;
    }
  }
  g_lost.fetch_add(1, std::memory_order_relaxed);
  t_inside = false;
}

// Recording is for one thread at a time (the frame thread); the first
// backtrace loads the unwinder, so it is taken here, outside any window.
inline void start() {
  void* pc[4];
  backtrace(pc, 4);
  g_on.store(true);
}
inline void stop() { g_on.store(false); }
inline void clear() {
  for (Stack& s : g_table) s.hash = 0;
  g_lost.store(0);
}

// Prints the `top` commonest stacks, most allocations first: each frame as
// function + offset in its module (`addr2line -Cfi -e MODULE OFFSET` gives
// the source line of an offset).
inline void print(FILE* out, int top, uint64_t frames) {
  static Stack* order[kSlots];
  size_t used = 0;
  uint64_t total = 0;
  for (Stack& s : g_table)
    if (s.hash) order[used++] = &s, total += s.count;
  std::sort(order, order + used, [](const Stack* a, const Stack* b) { return a->count > b->count; });
  std::fprintf(out, "%llu allocations in %llu frames, %zu distinct stacks (%llu lost)\n",
               (unsigned long long)total, (unsigned long long)frames, used,
               (unsigned long long)g_lost.load());
  for (size_t i = 0; i < used && int(i) < top; ++i) {
    const Stack& s = *order[i];
    std::fprintf(out, "--- %llu allocations\n", (unsigned long long)s.count);
    for (int f = 0; f < s.depth; ++f) {
      Dl_info info{};
      if (!dladdr(s.pc[f], &info) || !info.dli_fname) {
        std::fprintf(out, "    %p\n", s.pc[f]);
        continue;
      }
      // A return address points after its call: step back one byte.
      uintptr_t off = reinterpret_cast<uintptr_t>(s.pc[f]) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1;
      int status = 1;
      char* name = info.dli_sname ? abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status) : nullptr;
      const char* shown = status == 0 && name ? name : info.dli_sname ? info.dli_sname : "?";
      const char* module = std::strrchr(info.dli_fname, '/');
      std::fprintf(out, "    %.160s  [%s+0x%lx]\n", shown, module ? module + 1 : info.dli_fname,
                   (unsigned long)off);
      std::free(name);
    }
  }
}

}  // namespace alloc_stacks

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (alloc_stacks::g_on.load(std::memory_order_relaxed)) alloc_stacks::record();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
