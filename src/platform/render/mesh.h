// mesh.h - the primitive shapes every renderer draws, built on the CPU.
//
// Sizes follow the usual engine primitives, centred on the object's origin:
//   box      1 x 1 x 1
//   sphere   diameter 1
//   capsule  height 2 (along Y), radius 0.5
//   cylinder height 2 (along Y), radius 0.5
//   plane    10 x 10 in XZ, facing +Y, 10 x 10 cells
//   quad     1 x 1 in XY, facing -Z (towards a camera looking along +Z)
// Triangles wind clockwise seen from the front (left-handed world). UVs run
// 0..1 across each face (plane and quad: across the whole shape).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/ui.h"  // EnumNames: enum fields by name

namespace eng {

enum class PrimitiveMesh : uint8_t { box, sphere, capsule, cylinder, plane, quad, count };

template <>
struct EnumNames<PrimitiveMesh> {
  static constexpr const char* names[] = {"box", "sphere", "capsule", "cylinder", "plane", "quad"};
  static constexpr int count = 6;
};

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

struct MeshGeometry {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles
  Vec3 bounds_min, bounds_max;
  // Radius of the sphere about the origin that holds the mesh.
  float bounding_radius() const;
};

// Curved shapes come in three levels of detail: 0 (fine, for close views),
// 1 (coarse, for distant objects) and 2 (rough, for shadow maps). Boxes,
// planes and quads are the same at every level.
inline constexpr int kMeshDetailLevels = 3;
MeshGeometry build_primitive(PrimitiveMesh m, int detail = 0);

}  // namespace eng
