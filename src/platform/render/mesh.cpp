// mesh.cpp - generating the primitive shapes.
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

struct Builder {
  MeshGeometry d;
  uint32_t vert(Vec3 p, Vec3 n, Vec2 uv) {
    d.vertices.push_back({p, n, uv});
    return uint32_t(d.vertices.size() - 1);
  }
  // Clockwise seen from the side the normal points to.
  void tri(uint32_t a, uint32_t b, uint32_t c) { d.indices.insert(d.indices.end(), {a, b, c}); }
  // a b c d go around the quad clockwise seen from the front.
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t e) {
    tri(a, b, c);
    tri(a, c, e);
  }
  MeshGeometry finish() {
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (auto& v : d.vertices) {
      lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y),
            std::min(lo.z, v.position.z)};
      hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y),
            std::max(hi.z, v.position.z)};
    }
    d.bounds_min = lo;
    d.bounds_max = hi;
    return std::move(d);
  }
};

// A flat grid facing `n`, spanned by `u` (right) and `v` (up) as seen from the front.
void face(Builder& b, Vec3 centre, Vec3 u, Vec3 v, Vec3 n, int cells_u, int cells_v,
          float uv_scale = 1) {
  uint32_t base = uint32_t(b.d.vertices.size());
  for (int j = 0; j <= cells_v; ++j)
    for (int i = 0; i <= cells_u; ++i) {
      float s = float(i) / cells_u, t = float(j) / cells_v;
      b.vert(centre + u * (s - 0.5f) * 2.f + v * (t - 0.5f) * 2.f, n, {s * uv_scale, t * uv_scale});
    }
  auto at = [&](int i, int j) { return base + uint32_t(j * (cells_u + 1) + i); };
  // In a left-handed frame, bottom-left -> top-left -> top-right is clockwise seen from +n.
  for (int j = 0; j < cells_v; ++j)
    for (int i = 0; i < cells_u; ++i)
      b.quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
}

MeshGeometry box() {
  Builder b;
  const float h = 0.5f;
  struct F {
    Vec3 n, u, v;
  };
  const F faces[] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},   // front (towards -Z)
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},   // back
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    // right
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // left
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    // top
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},  // bottom
  };
  for (auto& f : faces) face(b, f.n * h, f.u * h, f.v * h, f.n, 1, 1);
  return b.finish();
}

// A surface of revolution about Y from a profile of (radius, height, normal
// radial part, normal y part, v) points, bottom to top.
struct Ring {
  float r, y, nr, ny, v;
};
void revolve(Builder& b, const std::vector<Ring>& rings, int segments) {
  uint32_t base = uint32_t(b.d.vertices.size());
  for (auto& ring : rings)
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * float(s) / segments;
      float c = std::cos(a), si = std::sin(a);
      Vec3 n = Vec3{c * ring.nr, ring.ny, si * ring.nr}.normalized();
      b.vert({c * ring.r, ring.y, si * ring.r}, n, {1.f - float(s) / segments, ring.v});
    }
  int row = segments + 1;
  for (size_t j = 0; j + 1 < rings.size(); ++j)
    for (int s = 0; s < segments; ++s) {
      uint32_t a = base + uint32_t(j * row + s), c = a + row;
      // Seen from outside, a growing angle moves right (left-handed frame),
      // so bottom-left, top-left, top-right, bottom-right is clockwise.
      b.quad(a, c, c + 1, a + 1);
    }
}

// Hemisphere rings from the equator (k = 0) towards a pole.
void hemisphere_rings(std::vector<Ring>& out, float r, float y0, bool top, int steps, float v0,
                      float v1) {
  for (int k = 0; k <= steps; ++k) {
    int kk = top ? k : steps - k;
    float phi = 0.5f * kPi * float(kk) / steps;  // 0 at the equator
    float c = std::cos(phi), s = std::sin(phi);
    float y = top ? y0 + r * s : y0 - r * s;
    float t = float(k) / steps;
    out.push_back({r * c, y, c, top ? s : -s, v0 + (v1 - v0) * t});
  }
}

// Segments around and rings per half for the two levels of detail.
constexpr int kSegments[kMeshDetailLevels] = {24, 10, 6};
constexpr int kHalfRings[kMeshDetailLevels] = {8, 3, 2};

MeshGeometry sphere(int detail) {
  Builder b;
  std::vector<Ring> rings;
  hemisphere_rings(rings, 0.5f, 0, false, kHalfRings[detail], 0.f, 0.5f);
  rings.pop_back();  // the equator comes again with the top half
  hemisphere_rings(rings, 0.5f, 0, true, kHalfRings[detail], 0.5f, 1.f);
  revolve(b, rings, kSegments[detail]);
  return b.finish();
}

MeshGeometry capsule(int detail) {
  Builder b;
  std::vector<Ring> rings;
  hemisphere_rings(rings, 0.5f, -0.5f, false, kHalfRings[detail], 0.f, 0.25f);
  hemisphere_rings(rings, 0.5f, 0.5f, true, kHalfRings[detail], 0.75f, 1.f);
  revolve(b, rings, kSegments[detail]);
  return b.finish();
}

void disc(Builder& b, float y, bool up, int segments) {
  Vec3 n{0, up ? 1.f : -1.f, 0};
  uint32_t centre = b.vert({0, y, 0}, n, {0.5f, 0.5f});
  uint32_t first = uint32_t(b.d.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * float(s) / segments;
    b.vert({std::cos(a) * 0.5f, y, std::sin(a) * 0.5f}, n,
           {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
  }
  for (int s = 0; s < segments; ++s) {
    uint32_t a = first + s, c = first + s + 1;
    // Seen from above, the angle grows counter-clockwise: (centre, c, a) is clockwise.
    if (up)
      b.tri(centre, c, a);
    else
      b.tri(centre, a, c);
  }
}

MeshGeometry cylinder(int detail) {
  Builder b;
  int seg = kSegments[detail];
  revolve(b, {{0.5f, -1, 1, 0, 0}, {0.5f, 1, 1, 0, 1}}, seg);
  disc(b, 1, true, seg);
  disc(b, -1, false, seg);
  return b.finish();
}

MeshGeometry plane() {
  Builder b;
  face(b, {0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0}, 10, 10);
  return b.finish();
}

MeshGeometry quad() {
  Builder b;
  face(b, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1}, 1, 1);
  return b.finish();
}

}  // namespace

float MeshGeometry::bounding_radius() const {
  float r2 = 0;
  for (auto& v : vertices) r2 = std::max(r2, v.position.sqr_length());
  return std::sqrt(r2);
}

MeshGeometry build_primitive(PrimitiveMesh m, int detail) {
  detail = std::clamp(detail, 0, kMeshDetailLevels - 1);
  switch (m) {
    case PrimitiveMesh::box:
      return box();
    case PrimitiveMesh::sphere:
      return sphere(detail);
    case PrimitiveMesh::capsule:
      return capsule(detail);
    case PrimitiveMesh::cylinder:
      return cylinder(detail);
    case PrimitiveMesh::plane:
      return plane();
    case PrimitiveMesh::quad:
      return quad();
    default:
      return {};
  }
}

}  // namespace eng
