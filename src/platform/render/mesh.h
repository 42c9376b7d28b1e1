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

namespace eng {

enum class PrimitiveMesh : uint8_t { box, sphere, capsule, cylinder, plane, quad, count };

const char* primitive_name(PrimitiveMesh m);
// False when `name` is none of "box", "sphere", "capsule", "cylinder", "plane", "quad".
bool primitive_from_name(std::string_view name, PrimitiveMesh& out);

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles
  Vec3 bounds_min, bounds_max;
  // Radius of the sphere about the origin that holds the mesh.
  float bounding_radius() const;
};

MeshData build_primitive(PrimitiveMesh m);

}  // namespace eng
