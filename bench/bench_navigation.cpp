// bench_navigation.cpp - the navigation service beside raw Detour.
//
// The test level's mesh, 60 agents walking to far destinations that change
// every 5 seconds:
//   Crowd_Service     Navigation update: crowd step, arrivals, transforms written
//   Crowd_RawDetour   dtCrowd::update on a crowd over the same mesh data
//   Crowd_Paired      both back to back in one loop, reporting their ratio
//   CacheLoad         a level's mesh read from its cache file, ready for agents
//   BuildFromScratch  the Recast build the cache saves (for reference)
// Run pinned to one core (the program pins itself to core 2, or $BENCH_CPU).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "app/app.h"
#include "pinned_main.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/navigation/nav_impl.h"
#include "platform/physics.h"
#include "platform/world.h"

using namespace eng;
using namespace eng::navigation_detail;
namespace fs = std::filesystem;

namespace {

constexpr int kAgents = 60;
constexpr float kDt = 1.f / 60.f;
// Counted in steps: 300 steps of 1/60 s make 5 simulated seconds between two sets of destinations.
constexpr int kRetarget = 300;

WorldConfig content() {
  WorldConfig cfg;
  cfg.data_dir = app::default_content_dir();
  return cfg;
}

// The test level with its own patrolling soldier taken out.
void load_level(World& w) {
  // Aborts because without the level there would be no mesh to walk on and the timings would mean
  // nothing.
  if (!w.load_scene_now("test_level")) std::abort();
  if (SceneObject* s = w.find("soldier")) w.destroy(s);
}

// Start points on a grid and destinations drawn once, shared by both sides.
struct Plan {
  std::vector<Vec3> starts;
  std::vector<std::vector<Vec3>> goals;  // per retarget round, per agent
  // The generator has a fixed seed, so every run draws the same destinations. The starts form 10
  // columns and 6 rows, 6 units apart: agent 59 stands at x = -30 + 9 * 6 = 24, z = -30 + 5 * 6 =
  // 0.
  Plan() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-35, 35);
    for (int i = 0; i < kAgents; ++i)
      starts.push_back({-30.f + (i % 10) * 6.f, 0, -30.f + (i / 10) * 6.f});
    // 64 rounds of 300 steps last 19,200 steps; after that retarget() wraps round to the first one
    // through its modulo.
    for (int r = 0; r < 64; ++r) {
      std::vector<Vec3> g;
      for (int i = 0; i < kAgents; ++i) g.push_back({u(rng), 0, u(rng)});
      goals.push_back(g);
    }
  }
};
const Plan& plan() {
  static Plan p;
  return p;
}

struct ServiceCrowd {
  World w{content()};
  Navigation* nav;
  std::vector<NavMeshAgent*> agents;
  int64_t tick = 0;
  ServiceCrowd() {
    nav = w.add_system(std::make_unique<Navigation>());
    // The level has to be in the world before rebuild() makes a mesh from it, and the agents are
    // added only once that mesh exists.
    load_level(w);
    nav->rebuild(w);
    for (Vec3 p : plan().starts) {
      SceneObject* o = w.create_object("agent");
      o->set_position(p);
      agents.push_back(o->add_component<NavMeshAgent>());
    }
    retarget(0);
  }
  void retarget(size_t round) {
    const auto& g = plan().goals[round % plan().goals.size()];
    for (size_t i = 0; i < agents.size(); ++i) agents[i]->set_destination(g[i]);
  }
  void step() {
    // The constructor has already set round 0, so tick 0 is skipped here. Round 1 starts at tick
    // 300, round 2 at tick 600.
    if (tick % kRetarget == 0 && tick) retarget(static_cast<size_t>(tick / kRetarget));
    // Calls the navigation update directly instead of World::step, so no other engine work gets
    // into the timing.
    nav->impl().update(w, kDt);
    ++tick;
  }
};

// Members are destroyed in reverse order, so the crowd and the query go before the mesh they hold
// pointers to. Keep the mesh declared first.
struct RawCrowd {
  std::unique_ptr<dtNavMesh, DtFree> mesh{dtAllocNavMesh()};
  std::unique_ptr<dtNavMeshQuery, DtFree> query{dtAllocNavMeshQuery()};
  std::unique_ptr<dtCrowd, DtFree> crowd{dtAllocCrowd()};
  dtQueryFilter filter;
  std::vector<int> idx;
  int64_t tick = 0;
  RawCrowd() {
    // This world is needed only to collect the level's geometry; the crowd runs on the mesh data
    // built from it and the world goes when the constructor ends.
    World w(content());
    load_level(w);
    Geometry g;
    gather_geometry(w, g);
    int size = 0;
    unsigned char* data = build_tile(g, NavBuildSettings{}, size);
    // The flag hands the buffer to the mesh, which frees it with the tile, so it must not be freed
    // here as well.
    mesh->init(data, size, DT_TILE_FREE_DATA);
    query->init(mesh.get(), 2048);
    crowd->init(256, 3.f, mesh.get());
    dtObstacleAvoidanceParams p;
    // Starts from Detour's own values and changes only four of them. The zeroed agent parameters
    // below select avoidance type 0, which is this slot.
    std::memcpy(&p, crowd->getObstacleAvoidanceParams(0), sizeof p);
    p.velBias = 0.5f;
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &p);
    for (Vec3 s : plan().starts) {
      dtCrowdAgentParams ap{};
      ap.radius = 0.5f;
      ap.height = 2;
      ap.maxAcceleration = 8;
      ap.maxSpeed = 3.5f;
      // With a radius of 0.5 this looks for neighbours within 6 units, and the next line shortens
      // paths within 15.
      ap.collisionQueryRange = ap.radius * 12;
      ap.pathOptimizationRange = ap.radius * 30;
      ap.separationWeight = 2;
      ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                       DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
      idx.push_back(crowd->addAgent(&s.x, &ap));
    }
    retarget(0);
  }
  void retarget(size_t round) {
    const auto& g = plan().goals[round % plan().goals.size()];
    const float ext[3] = {2, 2, 2};
    for (size_t i = 0; i < idx.size(); ++i) {
      // Stays 0 when no polygon lies within the search box, 2 units to each side of the goal; the
      // agent then keeps the target it had.
      dtPolyRef ref = 0;
      float pt[3];
      query->findNearestPoly(&g[i].x, ext, &filter, &ref, pt);
      if (ref) crowd->requestMoveTarget(idx[i], ref, pt);
    }
  }
  void step() {
    if (tick % kRetarget == 0 && tick) retarget(static_cast<size_t>(tick / kRetarget));
    crowd->update(kDt, nullptr);
    ++tick;
  }
};

void Crowd_Service(benchmark::State& st) {
  ServiceCrowd s;
  for (auto _ : st) s.step();
}
BENCHMARK(Crowd_Service);

void Crowd_RawDetour(benchmark::State& st) {
  RawCrowd r;
  for (auto _ : st) r.step();
}
BENCHMARK(Crowd_RawDetour);

using benchutil::Clock;
using benchutil::since;

// Both crowds advance one step per iteration, so their ticks and retarget rounds stay equal. The
// ratio is taken from the summed times, which lets long iterations weigh more than a mean of
// single ratios would.
void Crowd_Paired(benchmark::State& st) {
  ServiceCrowd s;
  RawCrowd r;
  double ours = 0, theirs = 0;
  for (auto _ : st) {
    auto t0 = Clock::now();
    s.step();
    ours += since(t0);
    t0 = Clock::now();
    r.step();
    theirs += since(t0);
  }
  double n = static_cast<double>(st.iterations());
  st.counters["service_ns"] = ours / n;
  st.counters["raw_ns"] = theirs / n;
  st.counters["ratio"] = ours / theirs;
}
BENCHMARK(Crowd_Paired);

void CacheLoad(benchmark::State& st) {
  fs::path dir = fs::temp_directory_path() / "sniper_bench_navcache";
  fs::remove_all(dir);
  std::string file;
  uint64_t key = 0;
  {
    World w(content());
    auto* nav = w.add_system(std::make_unique<Navigation>());
    // Set before rebuild(), which then leaves the cache file in this directory.
    nav->cache_dir = dir.string();
    load_level(w);
    nav->rebuild(w);
    key = nav->geometry_key();
    // The directory was emptied at the start, so what is found here was written by this setup.
    for (const auto& e : fs::directory_iterator(dir)) file = e.path().string();
  }
  for (auto _ : st) {
    // A new service for each iteration makes every load start without a mesh; creating and
    // destroying it is part of the measured time.
    Navigation nav;
    if (!nav.load_cache_file(file, key)) st.SkipWithError("cache file did not load");
    benchmark::DoNotOptimize(nav.has_mesh());
  }
  st.counters["bytes"] = static_cast<double>(fs::file_size(file));
  fs::remove_all(dir);
}
BENCHMARK(CacheLoad)->Unit(benchmark::kMillisecond);

// The geometry is gathered once, outside the loop, so the loop times the build alone and not the
// walk through the scene.
void BuildFromScratch(benchmark::State& st) {
  World w(content());
  load_level(w);
  Geometry g;
  gather_geometry(w, g);
  for (auto _ : st) {
    int size = 0;
    unsigned char* data = build_tile(g, NavBuildSettings{}, size);
    benchmark::DoNotOptimize(data);
    // No mesh takes over this buffer, unlike in RawCrowd, so each iteration has to free its own.
    dtFree(data);
  }
}
BENCHMARK(BuildFromScratch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchutil::pinned_main(argc, argv); }
