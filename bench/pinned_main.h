// pinned_main.h - shared main() and timing helpers for the service benchmarks.
//
// Each benchmark program pins itself to one core (core 2, or $BENCH_CPU) so
// that a run compares like with like, and quiets debug log lines.
#pragma once

#include <benchmark/benchmark.h>
#include <sched.h>

#include <chrono>
#include <cstdlib>

#include "platform/log.h"

namespace benchutil {

using Clock = std::chrono::steady_clock;
inline double since(Clock::time_point t0) {
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

inline int pinned_main(int argc, char** argv) {
  cpu_set_t set;
  CPU_ZERO(&set);
  const char* cpu = std::getenv("BENCH_CPU");
  CPU_SET(cpu ? std::atoi(cpu) : 2, &set);
  sched_setaffinity(0, sizeof set, &set);
  eng::logging::set_stderr_level(eng::LogLevel::warning);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchutil
