// bench_core - costs of the engine core next to their plain C++ baselines.
//
//   named message to an object with 8 behaviours   vs  a direct virtual call
//   scheduled call (invoke) round trip             (allocations counted)
//   one engine frame of 1,000 objects x 3 behaviours
//   one settings write on the frame loop, and the worst write seen
//
// The process pins itself to one core. "allocs" counters are heap allocations
// per iteration, counted by a replaced global operator new.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "platform/log.h"
#include "platform/world.h"

#include "counting_allocator.h"

namespace {

// Eight distinct behaviour classes; only the last answers "hit".
template <int N>
class B : public eng::Behaviour {
 public:
  int hits = 0;
  void hit(int v) { hits += v; }
  static void reflect(eng::ClassBuilder<B>& c) {
    if (N == 7) c.op("hit", &B::hit);
  }
};
using B0 = B<0>; using B1 = B<1>; using B2 = B<2>; using B3 = B<3>;
using B4 = B<4>; using B5 = B<5>; using B6 = B<6>; using B7 = B<7>;
ENG_REGISTER(B0); ENG_REGISTER(B1); ENG_REGISTER(B2); ENG_REGISTER(B3);
ENG_REGISTER(B4); ENG_REGISTER(B5); ENG_REGISTER(B6); ENG_REGISTER(B7);

struct Iface {
  virtual ~Iface() = default;
  virtual void hit(int v) = 0;
};
struct Impl final : Iface {
  int hits = 0;
  __attribute__((noinline)) void hit(int v) override { hits += v; }
};

eng::SceneObject* make_target(eng::World& w) {
  eng::SceneObject* o = w.create_object("target");
  o->add_component<B0>(); o->add_component<B1>(); o->add_component<B2>(); o->add_component<B3>();
  o->add_component<B4>(); o->add_component<B5>(); o->add_component<B6>(); o->add_component<B7>();
  return o;
}

void BM_NamedMessage8Behaviours(benchmark::State& st) {
  eng::World w;
  eng::SceneObject* o = make_target(w);
  static const eng::Name k_hit{"hit"};
  eng::Value one(1);
  uint64_t a0 = g_allocations.load();
  for (auto _ : st) benchmark::DoNotOptimize(w.send_message(o, k_hit, one));
  st.counters["allocs"] = benchmark::Counter(double(g_allocations.load() - a0) / double(st.iterations()));
}
BENCHMARK(BM_NamedMessage8Behaviours);

void BM_DirectVirtualCall(benchmark::State& st) {
  Impl impl;
  Iface* p = &impl;
  for (auto _ : st) {
    benchmark::DoNotOptimize(p);  // the call stays a real indirect call
    p->hit(1);
  }
}
BENCHMARK(BM_DirectVirtualCall);

// A receiver with a zero-argument operation for scheduled calls.
class Ticker : public eng::Behaviour {
 public:
  int ticks = 0;
  void tick() { ++ticks; }
  void update() override {}
  static void reflect(eng::ClassBuilder<Ticker>& c) { c.op("tick", &Ticker::tick); }
};
ENG_REGISTER(Ticker);

void BM_InvokeScheduleAndRun(benchmark::State& st) {
  eng::World w;
  auto* t = w.create_object("t")->add_component<Ticker>();
  static const eng::Name k_tick{"tick"};
  for (int i = 0; i < 10; ++i) w.step(1.f / 60.f);  // warm the tables
  uint64_t a0 = g_allocations.load();
  for (auto _ : st) {
    t->invoke(k_tick, 0.f);
    w.step(1.f / 60.f);
  }
  st.counters["allocs"] = benchmark::Counter(double(g_allocations.load() - a0) / double(st.iterations()));
}
BENCHMARK(BM_InvokeScheduleAndRun);

// Three small behaviours per object, the kind of per-frame work soldiers do.
class Spin : public eng::Behaviour {
 public:
  void update() override {
    object()->set_local_rotation(object()->local_rotation() *
                                 eng::Quat::euler(0, 30.f * world().delta_time(), 0));
  }
};
class Counter : public eng::Behaviour {
 public:
  int frames = 0;
  void update() override {
    if (++frames % 5 == 0) benchmark::DoNotOptimize(frames);
  }
};
class Follow : public eng::Behaviour {
 public:
  float t = 0;
  void late_update() override { t += world().delta_time(); }
};
ENG_REGISTER(Spin);
ENG_REGISTER(Counter);
ENG_REGISTER(Follow);

void BM_EngineFrame1000x3(benchmark::State& st) {
  eng::World w;
  for (int i = 0; i < 1000; ++i) {
    eng::SceneObject* o = w.create_object("o");
    o->add_component<Spin>();
    o->add_component<Counter>();
    o->add_component<Follow>();
  }
  for (int i = 0; i < 5; ++i) w.step(1.f / 60.f);
  uint64_t a0 = g_allocations.load();
  for (auto _ : st) w.step(1.f / 60.f);
  st.counters["allocs"] = benchmark::Counter(double(g_allocations.load() - a0) / double(st.iterations()));
}
BENCHMARK(BM_EngineFrame1000x3)->Unit(benchmark::kMicrosecond);

// The same per-frame work as plain virtual calls over a flat array.
void BM_BaselineFrame1000x3(benchmark::State& st) {
  eng::World w;
  std::vector<eng::Behaviour*> upd, late;
  for (int i = 0; i < 1000; ++i) {
    eng::SceneObject* o = w.create_object("o");
    upd.push_back(o->add_component<Spin>());
    upd.push_back(o->add_component<Counter>());
    late.push_back(o->add_component<Follow>());
  }
  for (auto _ : st) {
    for (auto* b : upd) b->update();
    for (auto* b : late) b->late_update();
  }
}
BENCHMARK(BM_BaselineFrame1000x3)->Unit(benchmark::kMicrosecond);

void BM_SettingsWrite(benchmark::State& st) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "sniper_bench_settings";
  fs::create_directories(dir);
  std::string path = (dir / "settings.db").string();
  for (const char* s : {"", "-wal", "-shm"}) fs::remove(path + s);
  eng::Settings s(path);
  std::vector<double> us;
  us.reserve(1 << 20);
  int i = 0;
  for (auto _ : st) {
    auto t0 = std::chrono::steady_clock::now();
    s.set_int("total_coins", i++);
    if (i % 64 == 0) s.save();  // checkpoints run on the background thread
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(us.begin(), us.end());
  st.counters["median_us"] = us[us.size() / 2];
  st.counters["p999_us"] = us[std::min(us.size() - 1, us.size() * 999 / 1000)];
  st.counters["max_us"] = us.back();
}
BENCHMARK(BM_SettingsWrite)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(0, &set);
  sched_setaffinity(0, sizeof set, &set);
  eng::logging::set_stderr_enabled(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
