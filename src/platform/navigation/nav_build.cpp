// nav_build.cpp - level geometry to a Detour mesh, and the mesh cache.
//
// Sections:
//   [geometry]  walkable triangles from the level's static colliders
//   [recast]    the voxel build (one tile for the whole level)
//   [cache]     memory and disk copies of built meshes, keyed by geometry
#include <Recast.h>
#include <DetourNavMeshBuilder.h>

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/navigation/nav_impl.h"
#include "platform/physics.h"

namespace eng::navigation_detail {

// ================================================================ [geometry]

void Geometry::add_triangle(Vec3 a, Vec3 b, Vec3 c) {
  // Vertices are three floats each and are not shared between triangles. With two triangles stored
  // there are 18 floats, so base is 6 and the new indices are 6, 7 and 8.
  int base = static_cast<int>(verts.size() / 3);
  for (Vec3 v : {a, b, c}) verts.insert(verts.end(), {v.x, v.y, v.z});
  tris.insert(tris.end(), {base, base + 1, base + 2});
}

namespace {

// Recast treats a triangle as facing up when cross(b - a, c - a) has a
// positive y; faces are wound to point away from the box's middle that way.
void add_face(Geometry& g, Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
  // Swapping two corners reverses the normal. Only the sign of the dot product counts, so outward
  // need not be unit length.
  if (dot(cross(b - a, c - a), outward) < 0) std::swap(b, c);
  g.add_triangle(a, b, c);
}

void add_box(Geometry& g, const SceneObject& o, Vec3 center, Vec3 half) {
  Vec3 p[8];
  // Bits of the corner number pick the side: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5 is
  // therefore +x, -y, +z. Corners are transformed one by one, so the box follows the object's
  // rotation.
  for (int i = 0; i < 8; ++i) {
    Vec3 l{center.x + (i & 1 ? half.x : -half.x), center.y + (i & 2 ? half.y : -half.y),
           center.z + (i & 4 ? half.z : -half.z)};
    p[i] = o.transform_point(l);
  }
  Vec3 mid = o.transform_point(center);
  // Each face by its corner bits: axis bit fixed, the other two varying.
  static const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                  {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& f : faces) {
    // The outward direction is measured between transformed points, so it stays right even when
    // the object's scale mirrors the box.
    Vec3 fc = (p[f[0]] + p[f[1]] + p[f[2]] + p[f[3]]) * 0.25f;
    Vec3 out = fc - mid;
    add_face(g, p[f[0]], p[f[1]], p[f[2]], out);
    // Corners in the face table run around the rim, so cutting along the diagonal from entry 0 to
    // entry 2 covers the whole face with two triangles.
    add_face(g, p[f[0]], p[f[2]], p[f[3]], out);
  }
}

// Spheres and capsules go in as boxes that enclose them, turned with the object. Mesh triangles
// keep the winding of their mesh, since they bypass add_face.
void add_collider(Geometry& g, const Collider& c) {
  const SceneObject& o = *c.object();
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    add_box(g, o, c.center, box->size * 0.5f);
  } else if (auto* s = dynamic_cast<const SphereCollider*>(&c)) {
    add_box(g, o, c.center, Vec3::one() * s->radius);
  } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
    Vec3 half = Vec3::one() * cap->radius;
    // The height includes the round ends, so half of it is the reach from the centre, but never
    // less than the radius. Radius 0.5 and height 2 give 1; height 0.6 gives 0.5.
    float along = std::max(cap->radius, cap->height * 0.5f);
    (cap->direction == 0 ? half.x : cap->direction == 2 ? half.z : half.y) = along;
    add_box(g, o, c.center, half);
  } else if (auto* m = dynamic_cast<const MeshCollider*>(&c); m && m->mesh) {
    const MeshData& md = *m->mesh;
    // The bound leaves out an incomplete triangle at the end: with 8 indices only the first 6 are
    // used.
    for (size_t i = 0; i + 2 < md.triangles.size(); i += 3)
      g.add_triangle(o.transform_point(md.vertices[md.triangles[i]]),
                     o.transform_point(md.vertices[md.triangles[i + 1]]),
                     o.transform_point(md.vertices[md.triangles[i + 2]]));
  }
}

}  // namespace

// Appends to out without clearing it. Triggers and colliders with an attached rigidbody are left
// out, so the mesh covers only fixed, solid shapes.
void gather_geometry(World& w, Geometry& out) {
  std::vector<Collider*> all;
  w.find_objects_of_type<Collider>(all, false);
  for (Collider* c : all)
    if (c->navigation_static && !c->is_trigger && c->is_active_and_enabled() &&
        !c->attached_rigidbody())
      add_collider(out, *c);
}

// Folds in one byte at a time, so order matters: the same colliders gathered in another order give
// another key. Settings are part of it, so a changed agent size also leads to a different mesh.
uint64_t geometry_key(const Geometry& g, const NavBuildSettings& s) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  // Raising this number changes the keys, so meshes cached under the old one no longer match.
  const uint32_t version = 1;
  mix(&version, sizeof version);
  mix(&s, sizeof s);
  mix(g.verts.data(), g.verts.size() * sizeof(float));
  mix(g.tris.data(), g.tris.size() * sizeof(int));
  return h;
}

// ================================================================ [recast]

namespace {
// Recast objects come from Recast's own allocator and must go back through its matching free call.
// The overloads let one deleter serve each RcPtr type.
struct RcFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RcFree>;
}  // namespace

// Returns a buffer allocated by Detour, which the caller then owns, or null with size left at 0.
unsigned char* build_tile(const Geometry& g, const NavBuildSettings& s, int& size) {
  size = 0;
  if (g.tris.empty()) return nullptr;
  rcContext ctx(false);
  rcConfig cfg{};
  cfg.cs = s.cell_size;
  cfg.ch = s.cell_height;
  cfg.walkableSlopeAngle = s.agent_max_slope;
  // Height and radius round up and climb rounds down, so rounding never lets the agent through
  // where it would not fit. With 0.2 high cells, a height of 1.9 becomes 10 cells and a climb of
  // 0.5 becomes 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
  // Recast wants this in cells: 12 world units at a cell size of 0.25 is 48.
  cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region areas are counted in cells, so their world size shrinks with cell_size: 64 cells of
  // 0.25 cover 4 square units.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = 6 * cfg.cs;
  cfg.detailSampleMaxError = cfg.ch;
  const int nverts = static_cast<int>(g.verts.size() / 3);
  const int ntris = static_cast<int>(g.triangle_count());
  rcCalcBounds(g.verts.data(), nverts, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  RcPtr<rcHeightfield> hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    log_error("NAVIGATION", "level too large for one mesh ({} x {} cells)", cfg.width, cfg.height);
    return nullptr;
  }
  // Zero means not walkable. The marking call only writes to triangles that face up and are flat
  // enough, so the rest rely on this starting value.
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), nverts, g.tris.data(),
                          ntris, areas.data());
  if (!rcRasterizeTriangles(&ctx, g.verts.data(), nverts, g.tris.data(), areas.data(), ntris, *hf,
                            cfg.walkableClimb))
    return nullptr;
  // This filter can turn spans walkable, while the next two only take walkability away. It runs
  // first so that the spans it adds are checked for ledges and headroom too.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  RcPtr<rcContourSet> cset(rcAllocContourSet());
  RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
  RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  // Each stage reads what the one before produced, and && stops at the first failure. Erosion
  // comes before the regions so that polygons keep the agent's radius away from walls.
  bool ok = chf && cset && pmesh && dmesh &&
            rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) &&
            rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) &&
            rcBuildDistanceField(&ctx, *chf) &&
            rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
            rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) &&
            rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) &&
            rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                  cfg.detailSampleMaxError, *dmesh);
  if (!ok || pmesh->npolys == 0) {
    log_warning("NAVIGATION", "no walkable surface in {} triangles", ntris);
    return nullptr;
  }
  for (int i = 0; i < pmesh->npolys; ++i) {
    // The flag must be set before the next line changes the area id it tests. Detour queries skip
    // polygons whose flags match none of the filter's include bits, so 0 would make a polygon
    // unusable.
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
  }
  dtNavMeshCreateParams p{};
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  // These three are in world units, unlike the cell counts in cfg.
  p.walkableHeight = s.agent_height;
  p.walkableRadius = s.agent_radius;
  p.walkableClimb = s.agent_max_climb;
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  if (!dtCreateNavMeshData(&p, &data, &size)) {
    log_error("NAVIGATION", "mesh data could not be made ({} polygons)", pmesh->npolys);
    return nullptr;
  }
  return data;
}

// ================================================================ [cache]

namespace {

// Written to disk as raw memory, 24 bytes in all. The defaults double as the values read_file
// expects.
struct FileHeader {
  char magic[4] = {'S', 'N', 'A', 'V'};
  uint32_t version = 1;
  uint64_t key = 0;
  uint32_t size = 0;
  uint32_t reserved = 0;
};

std::unordered_map<uint64_t, std::vector<unsigned char>>& memory_cache() {
  static std::unordered_map<uint64_t, std::vector<unsigned char>> m;
  return m;
}

// The cache keeps its own bytes and the mesh gets a separate buffer from Detour's allocator.
// Returns null if that allocation fails.
unsigned char* copy_out(const std::vector<unsigned char>& v) {
  auto* d = static_cast<unsigned char*>(dtAlloc(static_cast<int>(v.size()), DT_ALLOC_PERM));
  if (d) std::memcpy(d, v.data(), v.size());
  return d;
}

// Scene "Level 1" with key 0x2a becomes nav_Level_1_000000000000002a.bin. Names that turn out
// alike are still told apart by the key.
std::string cache_file(const std::string& dir, const std::string& scene, uint64_t key) {
  std::string safe;
  for (char ch : scene) safe += std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' ? ch : '_';
  if (safe.empty()) safe = "scene";
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
  return dir + "/nav_" + safe + "_" + hex + ".bin";
}

void write_file(const std::string& path, uint64_t key, const unsigned char* data, int size) {
  FileHeader h;
  h.key = key;
  h.size = static_cast<uint32_t>(size);
  std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
  bytes.append(reinterpret_cast<const char*>(data), size_t(size));
  if (std::string why; !user_files::write(path, bytes, &why))
    log_warning("NAVIGATION", "{}: could not write the mesh cache: {}", path, why);
}

bool read_file(const std::string& path, uint64_t key, std::vector<unsigned char>& out,
               bool quiet_if_missing, bool shipped = false) {
  std::vector<unsigned char> bytes;
  if (!(shipped ? content::read(path, bytes) : user_files::read(path, bytes))) {
    if (!quiet_if_missing) log_warning("NAVIGATION", "{}: no such mesh cache file", path);
    return false;
  }
  FileHeader h, want;
  bool good = bytes.size() >= sizeof h;
  if (good) std::memcpy(&h, bytes.data(), sizeof h);
  // The length test at the end is reached only if a whole header was read, so the subtraction
  // cannot wrap. A header promising 1024 bytes needs a file of exactly 1048. A key of 0 accepts
  // any geometry.
  good = good && std::memcmp(h.magic, want.magic, 4) == 0 && h.version == want.version &&
         h.size > 0 && h.size < (1u << 30) && (key == 0 || h.key == key) &&
         bytes.size() - sizeof h == h.size;
  if (good) out.assign(bytes.begin() + sizeof h, bytes.end());
  if (!good) log_warning("NAVIGATION", "{}: mesh cache is damaged or for other geometry; ignoring it", path);
  return good;
}

}  // namespace

bool Impl::load_file(const std::string& path, uint64_t expected_key) {
  std::vector<unsigned char> bytes;
  if (!read_file(path, expected_key, bytes, false)) return false;
  unsigned char* d = copy_out(bytes);
  if (!d || !install(d, static_cast<int>(bytes.size()))) return false;
  last_source = "disk";
  return true;
}

void forget_memory_cache() { memory_cache().clear(); }

// Tries the cheapest source first: the mesh in place, memory, shipped content, the disk cache,
// then a full build. A mesh that install turns down falls through to the next source.
bool Impl::rebuild(World& w, const NavBuildSettings& s, const std::string& cache_dir,
                   const std::string& shipped_dir) {
  dirty = false;
  Geometry g;
  gather_geometry(w, g);
  if (g.tris.empty()) {
    drop_mesh();
    key = 0;
    last_source.clear();
    return false;
  }
  uint64_t k = geometry_key(g, s);
  // The key alone is not enough, because it is set before a mesh exists and stays set when a build
  // fails.
  if (k == key && mesh_) return true;
  key = k;
  auto& mem = memory_cache();
  std::string file = cache_dir.empty() ? std::string() : cache_file(cache_dir, w.active_scene(), k);
  if (auto it = mem.find(k); it != mem.end()) {
    if (unsigned char* d = copy_out(it->second); d && install(d, static_cast<int>(it->second.size()))) {
      // Built earlier in this run for another scene name or cache folder:
      // leave a copy on disk for the next run too.
      if (!file.empty() && !user_files::exists(file))
        write_file(file, k, it->second.data(), static_cast<int>(it->second.size()));
      last_source = "memory";
      return true;
    }
  }
  std::vector<unsigned char> bytes;
  // Made with the game's content for this very geometry: nothing to build
  // and nothing to write (a level that changed since has another key).
  std::string shipped = shipped_dir.empty() ? std::string() : cache_file(shipped_dir, w.active_scene(), k);
  if (!shipped.empty() && content::exists(shipped) && read_file(shipped, k, bytes, true, true)) {
    unsigned char* d = copy_out(bytes);
    if (d && install(d, static_cast<int>(bytes.size()))) {
      // The move comes last because install still needs the size of bytes.
      mem[k] = std::move(bytes);
      last_source = "shipped";
      return true;
    }
  }
  // Drops shipped bytes that were read but could not be installed.
  bytes.clear();
  if (!file.empty() && read_file(file, k, bytes, true)) {
    unsigned char* d = copy_out(bytes);
    if (d && install(d, static_cast<int>(bytes.size()))) {
      mem[k] = std::move(bytes);
      last_source = "disk";
      return true;
    }
    log_warning("NAVIGATION", "{}: cached mesh rejected; building it again", file);
  }
  int size = 0;
  unsigned char* data = build_tile(g, s, size);
  if (!data) {
    drop_mesh();
    return false;
  }
  // Memory and disk copies are taken before install, since Detour writes links into a tile's
  // buffer when the tile is added. The write also replaces a cached file rejected above.
  mem[k] = std::vector<unsigned char>(data, data + size);
  if (!file.empty()) write_file(file, k, data, size);
  if (!install(data, size)) return false;
  last_source = "built";
  log_debug("NAVIGATION", "built a mesh from {} triangles ({} bytes)", g.triangle_count(), size);
  return true;
}

}  // namespace eng::navigation_detail
