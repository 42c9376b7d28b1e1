// nav_impl.h - the Recast/Detour side of the navigation service (internal).
#pragma once

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/navigation.h"

namespace eng::navigation_detail {

// Empties the process-wide store of built meshes.
void forget_memory_cache();

// Triangles gathered from a level, in world space.
struct Geometry {
  std::vector<float> verts;  // x,y,z per vertex
  std::vector<int> tris;     // three indices per triangle
  void add_triangle(Vec3 a, Vec3 b, Vec3 c);
  size_t triangle_count() const { return tris.size() / 3; }
};

// Collects the walkable geometry of a world (see navigation.h).
void gather_geometry(World& w, Geometry& out);
// A key for the geometry and the settings (FNV-1a over their bytes).
uint64_t geometry_key(const Geometry& g, const NavBuildSettings& s);
// Runs Recast over the geometry. Returns Detour tile data (dtAlloc'd) or
// null with a "NAVIGATION:" line.
unsigned char* build_tile(const Geometry& g, const NavBuildSettings& s, int& size);

struct DtFree {
  void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
  void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

struct AgentSlot {
  NavMeshAgent* agent = nullptr;
  int idx = -1;         // crowd index, -1 when not placed
  bool placed_failed = false;
  bool has_target = false;
  bool want_request = false;  // a destination waits for the mesh or a re-plan
  bool holding = false;       // arrived within the stopping distance
  bool stopped = false;
  Vec3 target{};
  dtPolyRef target_ref = 0;
  Vec3 written{};
  // Parameters as last given to the crowd.
  float speed = -1, accel = -1, radius = -1, height = -1;
};

class Impl {
 public:
  Impl();
  ~Impl();

  // --- mesh
  bool rebuild(World& w, const NavBuildSettings& s, const std::string& cache_dir,
               const std::string& shipped_dir);
  bool install(unsigned char* data, int size);  // takes ownership of data
  bool load_file(const std::string& path, uint64_t expected_key);
  void drop_mesh();
  bool has_mesh() const { return mesh_ != nullptr; }
  bool nearest(Vec3 p, Vec3 half_extents, dtPolyRef& ref, Vec3& out) const;
  bool nearest_widening(Vec3 p, float start, float max_distance, dtPolyRef& ref, Vec3& out) const;
  int path(Vec3 from, Vec3 to, Vec3* out, int capacity) const;

  // --- agents
  void add(NavMeshAgent* a);
  void remove(NavMeshAgent* a);
  bool set_destination(AgentSlot& s, Vec3 target);
  void request(AgentSlot& s);
  void reset_path(AgentSlot& s);
  void set_stopped(AgentSlot& s, bool stopped);
  bool warp(AgentSlot& s, Vec3 p);
  float remaining(const AgentSlot& s) const;
  bool pending(const AgentSlot& s) const;
  bool has_path(const AgentSlot& s) const;
  Vec3 velocity(const AgentSlot& s) const;
  Vec3 destination(const AgentSlot& s) const;
  void update(World& w, float dt);

  bool dirty = false;  // rebuild at the next frame
  std::string last_source;
  uint64_t key = 0;

 private:
  bool place(AgentSlot& s);
  void unplace(AgentSlot& s);
  void sync_params(AgentSlot& s, bool force);
  float corner_distance(const dtCrowdAgent& ag, bool& complete) const;
  void arrive(AgentSlot& s);
  void clamp_to_reachable(AgentSlot& s);
  void write_back(AgentSlot& s, float dt);

  std::unique_ptr<dtNavMesh, DtFree> mesh_;
  std::unique_ptr<dtNavMeshQuery, DtFree> query_;
  std::unique_ptr<dtCrowd, DtFree> crowd_;
  dtQueryFilter filter_;
  std::vector<AgentSlot*> agents_;
};

}  // namespace eng::navigation_detail
