// navigation.h - navigation meshes and the agents that walk them.
//
// The navigation service lets soldiers and vehicles find their way around a
// level: it builds a navigation mesh (Recast) from the level's static
// geometry when the level loads, and moves every NavMeshAgent along paths on
// it (a Detour crowd: paths, steering, and agents keeping out of each
// other's way) once per frame after every update().
//
// What the mesh is built from: every active, enabled, non-trigger Collider
// with `navigation_static` set and no Rigidbody on it or above it. Boxes and
// meshes count by their faces, spheres and capsules by their bounding boxes.
// Mesh faces that should be walked on must face up (see MeshData).
//
// When: at the first frame after a scene has loaded (so that levels placed by
// awake()/start() are included), at the first frame that has agents and no
// mesh, and on rebuild(). The result is cached per level geometry: in memory
// for the process, and on disk under the cache folder (by default "navcache"
// beside the settings file; none for in-memory settings), so loading a level
// the second time only reads its mesh.
//
// Agents are placed on the mesh when they are enabled (or when the mesh
// appears); an agent far from any walkable surface logs one line and stays
// put. A destination off the mesh or out of reach is replaced by the nearest
// reachable point; nothing fails loudly.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/world.h"

namespace eng {

namespace navigation_detail {
struct AgentSlot;
class Impl;
}  // namespace navigation_detail

class NavMeshAgent : public Behaviour {
 public:
  ~NavMeshAgent() override;
  float speed = 3.5f;           // top speed, units per second
  float angular_speed = 120.f;  // degrees per second turning toward the way it moves
  float acceleration = 8.f;     // units per second squared
  float stopping_distance = 0;  // stops this far (along the path) from the destination
  float radius = 0.5f;
  float height = 2.f;
  float base_offset = 0;        // the object's origin sits this far above the mesh
  bool update_position = true;  // write the agent's position to the object
  bool update_rotation = true;

  // Asks for a path. True when a destination on (or near) the mesh was
  // found; the path itself is ready after the next frame (path_pending()).
  bool set_destination(Vec3 target);
  // Where the agent is going (on the mesh: the nearest point to the request).
  Vec3 destination() const;
  // Distance along the path to the destination; 0 with no path.
  float remaining_distance() const;
  bool path_pending() const;
  bool has_path() const;
  // A stopped agent keeps its path and does not move until resumed.
  bool is_stopped() const;
  void set_is_stopped(bool s);
  void stop() { set_is_stopped(true); }
  void resume() { set_is_stopped(false); }
  void reset_path();
  Vec3 velocity() const;
  // Moves the agent (and its object) to the nearest mesh point at once.
  bool warp(Vec3 position);
  bool is_on_navmesh() const;

  void on_enable() override;
  void on_disable() override;
  static void reflect(ClassBuilder<NavMeshAgent>& c);

 private:
  friend class navigation_detail::Impl;
  navigation_detail::AgentSlot* slot_ = nullptr;
  void set_destination_op(Vec3 t) { set_destination(t); }
};

struct NavBuildSettings {
  float cell_size = 0.3f;     // horizontal voxel size
  float cell_height = 0.2f;
  float agent_height = 2.f;
  float agent_radius = 0.5f;  // walls are kept this far from the mesh edge
  float agent_max_climb = 0.5f;
  float agent_max_slope = 45.f;  // degrees
};

class Navigation : public System {
 public:
  Navigation();
  ~Navigation() override;

  // Builds (or loads from the cache) the mesh for the world's current
  // geometry now. False when there is no walkable geometry.
  bool rebuild(World& w);
  bool has_mesh() const;
  // Nearest point on the mesh within `max_distance` (horizontally and up/down).
  bool sample_position(Vec3 p, float max_distance, Vec3& out) const;
  // Corner points of the path from `from` to `to` (or to the nearest
  // reachable point), written into `out` (at most `capacity`). Returns the
  // number written; 0 when either end is off the mesh.
  int calculate_path(Vec3 from, Vec3 to, Vec3* out, int capacity) const;

  NavBuildSettings settings;
  // Folder of the on-disk cache; empty keeps the cache in memory only.
  std::string cache_dir;
  // Folder of the meshes made with the game's content (data/navcache, read
  // only; tools/make_navcache.sh writes it): a mesh there for the level's
  // geometry is taken before the on-disk cache, so a first run builds
  // nothing. A level whose geometry changed since is built (and cached) anew.
  std::string shipped_dir;
  // What the last rebuild did: "built", "memory", "shipped" or "disk".
  const std::string& last_source() const;
  // Forgets the meshes kept in memory, as a new start of the game would.
  static void forget_memory_cache();
  uint64_t geometry_key() const;
  // Loads a mesh file written by a rebuild (the cache format). False, with a
  // "NAVIGATION:" line, when it is missing, damaged or for other geometry.
  bool load_cache_file(const std::string& path, uint64_t expected_key);

  void post_update(World& w) override;
  void on_scene_loaded(World& w) override;

  navigation_detail::Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<navigation_detail::Impl> impl_;
};

}  // namespace eng
