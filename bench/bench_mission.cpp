// bench_mission.cpp - whole missions as the game plays them, headless.
//
//   Mission_Allocations/level:7/field:0   the bot plays level 7 to its end
//   Mission_Allocations/level:7/field:1   the same mission with its field
//                                         filled to 66 soldiers
// Every frame's heap allocations are counted (the program's allocator counts)
// from 15 seconds into the mission on, when the first wave has been built,
// seen and fought and the first vehicles have come in: the counters give the share of frames that
// allocate nothing, the median, mean, 99th percentile and worst frame, and
// the frame time (thread CPU) at the 99.9th percentile and worst, and the
// sound the mission keeps decoded in memory. With $BENCH_ALLOC_STACKS=N the
// N commonest call stacks of those allocations are printed (to stderr).
//
//   Mission_Floor/level:N/field:F   the same missions (levels 3, 7, 13, 20, and
//                             level 7's field of 66) beside their raw-library
//                             floor: the frame's Bullet and Detour calls alone
//
//   Startup_MenuActivation    the frames from the start-up scene to the menu
//
//   Mission_WaveSpawn        a wave of 10 soldiers (soldier_wave) made in the
//                            running mission of level 7, and removed again,
//                            over and over: allocations and thread CPU time of
//                            making one wave (the instantiations), the first
//                            wave apart from the later ones.
//
//   Mission_Process/level:N   the whole game as a process: `sniper --headless
//                             --bot --level N`, best of 3 (pinned like the
//                             rest): mission time over wall time (the speed-up
//                             on real time) and the peak resident memory;
//                             with $SNIPER_BASELINE naming another build of
//                             the game, that one too, in the same run.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>

#include <filesystem>
#include <numeric>
#include <vector>

#include "app/app.h"
#include "app/bot.h"
#include "counting_allocator.h"
#include "pinned_main.h"
#include "platform/audio.h"
#include "platform/library_time.h"
#include "platform/world.h"

extern char** environ;

namespace {

constexpr float kFrame = 1.f / 60.f;

double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

template <class T>
T at_share(std::vector<T> v, double share) {
  if (v.empty()) return T{};
  std::sort(v.begin(), v.end());
  size_t i = std::min(v.size() - 1, size_t(share * double(v.size())));
  return v[i];
}

// Fills the field up to `total` soldiers: copies of the soldiers already
// there, beside them.
void fill_field(eng::World& w, int total) {
  static const eng::Name k_enemy_soldier{"enemy_soldier"};
  std::vector<eng::SceneObject*> now;
  w.find_all_with_tag(k_enemy_soldier, now);
  if (now.empty()) return;
  int have = int(now.size());
  for (int i = 0; have < total; ++i, ++have) {
    eng::SceneObject* o = now[size_t(i) % now.size()];
    float a = float(i) * 2.4f;
    eng::Vec3 at = o->position() + eng::Vec3{std::cos(a), 0, std::sin(a)} * (1.5f + float(i % 5));
    w.instantiate(o, at, o->rotation());
  }
}

// The whole-process runs come first: a child's peak memory counts the
// memory of the process that started it, which is small only before the
// in-process missions have run.
struct ProcessRun {
  double wall = 0, mission = 0, peak_mb = 0;
  bool ok = false;
};

// Runs the game binary on one mission and reads the bot's closing line.
ProcessRun run_process(const char* exe, int level) {
  ProcessRun r;
  std::string dir = (std::filesystem::temp_directory_path() / "bench_mission_process").string();
  std::string lv = std::to_string(level);
  std::vector<std::string> args = {exe, "--headless", "--bot", "--level", lv, "--seed", "1",
                                   "--fresh-data", "--data-dir", dir};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return r;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  auto t0 = benchutil::Clock::now();
  pid_t pid = 0;
  int err = posix_spawn(&pid, exe, &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(out[1]);
  if (err != 0) {
    close(out[0]);
    return r;
  }
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  close(out[0]);
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  r.wall = benchutil::since(t0) / 1e9;
  r.peak_mb = double(ru.ru_maxrss) / 1024.0;
  // The bot's closing line (its keys come in any order).
  size_t mark = text.find("\"bot\":\"done\"");
  if (mark == std::string::npos) return r;
  size_t at = text.rfind('\n', mark);
  at = at == std::string::npos ? 0 : at + 1;
  nlohmann::json j = nlohmann::json::parse(text.substr(at, text.find('\n', at) - at), nullptr, false);
  if (j.is_discarded() || !j.contains("mission_time")) return r;
  r.mission = j["mission_time"].get<double>();
  r.ok = r.wall > 0;
  return r;
}

ProcessRun best_of_3(const char* exe, int level) {
  ProcessRun best;
  for (int i = 0; i < 3; ++i) {
    ProcessRun r = run_process(exe, level);
    if (!r.ok) continue;
    if (!best.ok || r.mission / r.wall > best.mission / best.wall) best = r;
  }
  return best;
}

void Mission_Process(benchmark::State& st) {
  const int level = int(st.range(0));
  const char* baseline = std::getenv("SNIPER_BASELINE");
  ProcessRun best, base;
  for (auto _ : st) {
    best = best_of_3(SNIPER_EXE, level);
    if (baseline) base = best_of_3(baseline, level);
  }
  if (!best.ok) {
    st.SkipWithError("the game did not report a mission");
    return;
  }
  st.counters["mission_s"] = best.mission;
  st.counters["wall_s"] = best.wall;
  st.counters["speedup"] = best.mission / best.wall;
  st.counters["peak_rss_mb"] = best.peak_mb;
  if (base.ok) {
    st.counters["base_speedup"] = base.mission / base.wall;
    st.counters["base_peak_rss_mb"] = base.peak_mb;
  }
}
BENCHMARK(Mission_Process)->ArgName("level")->Arg(3)->Arg(7)->Arg(13)->Iterations(1)->Unit(benchmark::kSecond);

// The game from its first scene to the main menu, as a returning player
// (consent given): the frames of the loading panel (while the menu loads
// and waits), the frame the menu becomes active and the menu's first second,
// in thread CPU time. It runs first, so that its assets are read from disk as
// in a real start.
void Startup_MenuActivation(benchmark::State& st) {
  double activation = 0, loading_max = 0, menu_max = 0;
  int loading_frames = 0;
  for (auto _ : st) {
    app::Options o;
    o.headless = true;
    o.seed = 1;
    o.fresh_data = true;
    o.data_dir = (std::filesystem::temp_directory_path() / "bench_startup").string();
    auto w = app::make_world(o);
    w->settings().set_int("PlayerConsent", 1);
    if (!w->load_scene_now(app::kStartupScene)) {
      st.SkipWithError("no start-up scene");
      return;
    }
    activation = loading_max = menu_max = 0;
    loading_frames = 0;
    int after = -1;
    for (int f = 0; f < 60 * 30 && after < 60; ++f) {
      std::string before = w->active_scene();
      double t0 = thread_cpu_ms();
      w->step(kFrame);
      double spent = thread_cpu_ms() - t0;
      if (after >= 0) {
        menu_max = std::max(menu_max, spent);
        ++after;
      } else if (w->active_scene() != before && w->active_scene() == "main_menu") {
        activation = spent;
        after = 0;
      } else {
        loading_max = std::max(loading_max, spent);
        ++loading_frames;
      }
    }
    if (after < 0) {
      st.SkipWithError("the main menu never became active");
      return;
    }
  }
  st.counters["activation_ms"] = activation;
  st.counters["loading_max_ms"] = loading_max;
  st.counters["loading_frames"] = loading_frames;
  st.counters["menu_first_second_max_ms"] = menu_max;
}
BENCHMARK(Startup_MenuActivation)->Iterations(1)->Unit(benchmark::kMillisecond);

void Mission_Allocations(benchmark::State& st) {
  const int level = int(st.range(0));
  const bool field = st.range(1) != 0;
  std::vector<uint64_t> allocs;
  std::vector<double> cpu;
  int soldiers = 0;
  const char* stacks = std::getenv("BENCH_ALLOC_STACKS");
  // Room for the longest run: the records of the window allocate nothing.
  allocs.reserve(size_t(400 / kFrame) + 1);
  cpu.reserve(size_t(400 / kFrame) + 1);
  for (auto _ : st) {
    app::Options o;
    o.headless = true;
    o.level = level;
    o.seed = 1;
    o.fresh_data = true;
    o.data_dir = (std::filesystem::temp_directory_path() / "bench_mission").string();
    auto w = app::make_world(o);
    auto bot = app::BotPlayer::start(*w, "");
    if (!bot) {
      st.SkipWithError("the bot could not start the mission");
      return;
    }
    bool filled = !field;
    bool counting = false;
    while (bot->think() && w->time().time < 400) {
      if (counting && stacks) alloc_stacks::start();
      uint64_t before = g_allocations.load(std::memory_order_relaxed);
      double t0 = thread_cpu_ms();
      w->step(kFrame);
      double spent = thread_cpu_ms() - t0;
      uint64_t n = g_allocations.load(std::memory_order_relaxed) - before;
      alloc_stacks::stop();
      if (!counting) {
        if (!filled && w->time().time > 5) {
          fill_field(*w, 66);
          filled = true;
          soldiers = int(w->count_with_tag(eng::Name("enemy_soldier")));
        }
        counting = w->time().time > 15;
        continue;
      }
      allocs.push_back(n);
      cpu.push_back(spent);
    }
  }
  if (stacks) {
    alloc_stacks::print(stderr, std::atoi(stacks), allocs.size());
    alloc_stacks::clear();
  }
  if (allocs.empty()) {
    st.SkipWithError("the mission ended within 15 seconds");
    return;
  }
  double zero = double(std::count(allocs.begin(), allocs.end(), 0u)) / double(allocs.size());
  st.counters["frames"] = double(allocs.size());
  st.counters["zero_alloc_share"] = zero;
  st.counters["allocs_median"] = double(at_share(allocs, 0.5));
  st.counters["allocs_mean"] =
      double(std::accumulate(allocs.begin(), allocs.end(), uint64_t(0))) / double(allocs.size());
  st.counters["allocs_p99"] = double(at_share(allocs, 0.99));
  st.counters["allocs_max"] = double(*std::max_element(allocs.begin(), allocs.end()));
  st.counters["cpu_ms_p999"] = at_share(cpu, 0.999);
  st.counters["cpu_ms_max"] = *std::max_element(cpu.begin(), cpu.end());
  if (field) st.counters["soldiers"] = soldiers;
  st.counters["sound_mb"] = double(eng::loaded_clip_bytes()) / (1 << 20);
}
BENCHMARK(Mission_Allocations)
    ->ArgNames({"level", "field"})
    ->Args({7, 0})
    ->Args({7, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The mission frame beside its raw-library floor: the bot plays level N (with
// field 1 the field filled to 66 soldiers, as in Mission_Allocations); from 15
// seconds in, every frame's World::step is timed, and within it the time spent
// in the libraries' own calls (Bullet's step, rays and contact queries, Detour's
// crowd update: platform/library_time.h). The floor is what those calls cost
// with no game around them; `ratio` is the whole frame over it.
void Mission_Floor(benchmark::State& st) {
  const int level = int(st.range(0));
  const bool field = st.range(1) != 0;
  double frame_ns = 0, floor_ns = 0;
  size_t frames = 0;
  int soldiers = 0;
  for (auto _ : st) {
    app::Options o;
    o.headless = true;
    o.level = level;
    o.seed = 1;
    o.fresh_data = true;
    o.data_dir = (std::filesystem::temp_directory_path() / "bench_mission").string();
    auto w = app::make_world(o);
    auto bot = app::BotPlayer::start(*w, "");
    if (!bot) {
      st.SkipWithError("the bot could not start the mission");
      return;
    }
    bool filled = !field;
    eng::library_time::set_enabled(true);
    while (bot->think() && w->time().time < 400) {
      eng::library_time::reset();
      auto t0 = benchutil::Clock::now();
      w->step(kFrame);
      double spent = benchutil::since(t0);
      if (!filled && w->time().time > 5) {
        fill_field(*w, 66);
        filled = true;
        soldiers = int(w->count_with_tag(eng::Name("enemy_soldier")));
      }
      if (w->time().time <= 15) continue;
      frame_ns += spent;
      floor_ns += double(eng::library_time::total_ns());
      ++frames;
    }
    eng::library_time::set_enabled(false);
  }
  if (frames == 0 || floor_ns <= 0) {
    st.SkipWithError("the mission ended within 15 seconds");
    return;
  }
  st.counters["frames"] = double(frames);
  st.counters["frame_ms"] = frame_ns / double(frames) / 1e6;
  st.counters["floor_ms"] = floor_ns / double(frames) / 1e6;
  st.counters["ratio"] = frame_ns / floor_ns;
  if (field) st.counters["soldiers"] = soldiers;
}
BENCHMARK(Mission_Floor)
    ->ArgNames({"level", "field"})
    ->Args({3, 0})
    ->Args({7, 0})
    ->Args({13, 0})
    ->Args({20, 0})
    ->Args({7, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void Mission_WaveSpawn(benchmark::State& st) {
  app::Options o;
  o.headless = true;
  o.level = 7;
  o.seed = 1;
  o.fresh_data = true;
  o.data_dir = (std::filesystem::temp_directory_path() / "bench_mission_wave").string();
  auto w = app::make_world(o);
  auto bot = app::BotPlayer::start(*w, "");
  if (!bot) {
    st.SkipWithError("the bot could not start the mission");
    return;
  }
  while (bot->think() && w->time().time < 3) w->step(kFrame);
  eng::PrefabRef soldier = w->prefab("soldier_wave");
  if (!soldier) {
    st.SkipWithError("no soldier_wave prefab");
    return;
  }
  std::vector<eng::SceneObject*> wave;
  wave.reserve(10);
  uint64_t first_allocs = 0, later_allocs = 0;
  double first_ms = 0, later_ms = 0;
  int64_t waves = 0;
  const char* stacks = std::getenv("BENCH_ALLOC_STACKS");
  for (auto _ : st) {
    if (stacks && waves > 0) alloc_stacks::start();
    uint64_t a0 = g_allocations.load(std::memory_order_relaxed);
    double t0 = thread_cpu_ms();
    for (int i = 0; i < 10; ++i)
      wave.push_back(w->instantiate(soldier, {float(i) * 2.f - 10.f, 0, 40.f}, eng::Quat::identity()));
    double spent = thread_cpu_ms() - t0;
    uint64_t n = g_allocations.load(std::memory_order_relaxed) - a0;
    alloc_stacks::stop();
    (waves == 0 ? first_allocs : later_allocs) += n;
    (waves == 0 ? first_ms : later_ms) += spent;
    ++waves;
    w->step(kFrame);
    for (eng::SceneObject* s : wave)
      if (s) w->destroy(s);
    wave.clear();
    w->step(kFrame);
  }
  if (stacks) {
    alloc_stacks::print(stderr, std::atoi(stacks), uint64_t(waves - 1));
    alloc_stacks::clear();
  }
  st.counters["first_wave_allocs"] = double(first_allocs);
  st.counters["first_wave_ms"] = first_ms;
  if (waves > 1) {
    st.counters["wave_allocs"] = double(later_allocs) / double(waves - 1);
    st.counters["wave_ms"] = later_ms / double(waves - 1);
  }
}
BENCHMARK(Mission_WaveSpawn)->Iterations(50)->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv) { return benchutil::pinned_main(argc, argv); }
