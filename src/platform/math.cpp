// math.cpp - quaternion and matrix maths behind math.h.
#include "platform/math.h"

namespace eng {

// Builds, combines and converts rotations and transforms, keeping no state between calls. Euler
// angles, axis and angle pairs and basis vectors all become quaternions; products and slerp
// combine these, and Mat4::trs expands one into a column-major matrix that operator* chains and
// inverse undoes. Callers pass degrees, which are turned into radians just before the
// trigonometry. Several functions test for degenerate input, such as a zero-length vector or a
// near-singular matrix, and return a fixed fallback.
Vec3 move_towards(Vec3 from, Vec3 to, float max_delta) {
  Vec3 d = to - from;
  float len = d.length();
  // Returning the target itself makes arrival exact: with a step of 2, going from 0 to 10 gives 2,
  // and from 9 gives 10.
  if (len <= max_delta || len < 1e-6f) return to;
  return from + d / len * max_delta;
}

float angle_between(Vec3 a, Vec3 b) {
  float denom = std::sqrt(a.sqr_length() * b.sqr_length());
  if (denom < 1e-12f) return 0;
  // Rounding can push the cosine of parallel vectors just past 1, where acos would return NaN,
  // hence the clamp.
  return std::acos(clamp(dot(a, b) / denom, -1.f, 1.f)) * kRad2Deg;
}

// The right operand is applied first: (a * b) * v equals a * (b * v).
Quat operator*(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates without building a matrix; q must be unit length. For 90 degrees about Y and v =
// (0,0,1), t is (1.414,0,0), so t * w adds (1,0,0) and the last cross product adds (0,0,-1),
// giving (1,0,0).
Vec3 operator*(Quat q, Vec3 v) {
  Vec3 u{q.x, q.y, q.z};
  Vec3 t = cross(u, v) * 2.f;
  return v + t * q.w + cross(u, t);
}

Quat Quat::normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  // Too short to carry a direction: the result is the identity.
  if (l < 1e-12f) return {};
  return {x / l, y / l, z / l, w / l};
}

Quat Quat::angle_axis(float deg, Vec3 axis) {
  Vec3 a = axis.normalized();
  // A quaternion stores half the angle, so 90 degrees about Y gives y = w = 0.7071.
  float h = deg * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat Quat::euler(float xd, float yd, float zd) {
  // Applied Z first, then X, then Y: q = qy * qx * qz.
  return angle_axis(yd, Vec3::up()) * angle_axis(xd, Vec3::right()) *
         angle_axis(zd, Vec3::forward());
}

// Wraps into [0, 360). fmod keeps the sign of its input, so -90 stays -90 and then becomes 270.
static float wrap360(float d) {
  d = std::fmod(d, 360.f);
  if (d < 0) d += 360.f;
  // A tiny negative such as -1e-6 rounds to exactly 360 when 360 is added; this brings it back to
  // 0.
  if (d >= 360.f) d -= 360.f;
  return d;
}

Vec3 Quat::euler_angles() const {
  // Inverse of the Z-X-Y composition above.
  Quat q = normalized();
  float sinx = 2.f * (q.w * q.x - q.y * q.z);
  float ex, ey, ez;
  // Within about 0.8 degrees of straight up or down, Y and Z turn about the same line and cannot
  // be told apart. The whole turn goes to Y: euler(90, 30, 10) reads back as (90, 20, 0), the same
  // rotation.
  if (std::fabs(sinx) >= 0.9999f) {
    ex = std::copysign(kPi / 2.f, sinx);
    ey = 2.f * std::atan2(q.y, q.w);
    ez = 0;
  } else {
    ex = std::asin(sinx);
    ey = std::atan2(2.f * (q.w * q.y + q.x * q.z), 1.f - 2.f * (q.x * q.x + q.y * q.y));
    ez = std::atan2(2.f * (q.w * q.z + q.x * q.y), 1.f - 2.f * (q.x * q.x + q.z * q.z));
  }
  return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), wrap360(ez * kRad2Deg)};
}

Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f.sqr_length() < 1e-12f) return {};
  Vec3 r = cross(up, f);
  // When up is parallel to f the cross product vanishes, so world forward stands in for it, and X
  // is taken if f lies along that too.
  if (r.sqr_length() < 1e-12f) r = cross(Vec3::forward(), f);
  if (r.sqr_length() < 1e-12f) r = Vec3::right();
  r = r.normalized();
  // Up is recomputed from f and r, so the three columns are unit length and perpendicular even
  // when the given up was tilted.
  return Quat::from_basis(r, cross(f, r), f);
}

Quat Quat::from_basis(Vec3 r, Vec3 u, Vec3 f) {
  // Rotation matrix with columns r, u, f to quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float tr = m00 + m11 + m22;
  Quat q;
  // Each branch solves first for a component known to be large, with s four times its size, so the
  // divisions stay away from zero. The identity has tr = 3, so s = 4 and w = 1; a half turn about
  // Y has tr = -1 and m11 largest, so y = 1.
  if (tr > 0) {
    float s = std::sqrt(tr + 1.f) * 2.f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quat slerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // b and -b are the same rotation; flipping the sign takes the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal inputs sin(th) approaches zero, so a straight blend, normalized again,
  // replaces the division by it.
  if (d > 0.9995f) {
    Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
           a.w + (b.w - a.w) * t};
    return r.normalized();
  }
  float th = std::acos(d);
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float angle_between(Quat a, Quat b) {
  // The absolute value treats q and -q as equal. The dot product is the cosine of half the angle,
  // hence the doubling below.
  float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.f * std::acos(std::min(d, 1.f)) * kRad2Deg;
}

Quat rotate_towards(Quat from, Quat to, float max_deg) {
  float ang = angle_between(from, to);
  if (ang < 1e-4f) return to;
  // With 90 degrees to go and max_deg 30, t is 1/3. A negative max_deg is clamped to 0 in slerp,
  // so it does not turn away.
  return slerp(from, to, std::min(1.f, max_deg / ang));
}

float wrap_angle(float deg) {
  // fmod leaves a value within (-360, 360), so one correction is enough: 270 becomes -90 and -180
  // becomes 180.
  deg = std::fmod(deg, 360.f);
  if (deg > 180.f) deg -= 360.f;
  if (deg <= -180.f) deg += 360.f;
  return deg;
}

float delta_angle(float a, float b) { return wrap_angle(b - a); }

// Takes the short way round and does not wrap the result: from 350 to 10 at t = 1 gives 370.
float lerp_angle(float a, float b, float t) { return a + delta_angle(a, b) * clamp01(t); }

Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
  Mat4 r;
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  // Each rotation column is multiplied by one scale component, so points are scaled, then rotated,
  // then moved. q must be unit length.
  r.m[0] = (1 - 2 * (yy + zz)) * s.x;
  r.m[1] = (2 * (xy + wz)) * s.x;
  r.m[2] = (2 * (xz - wy)) * s.x;
  r.m[3] = 0;
  r.m[4] = (2 * (xy - wz)) * s.y;
  r.m[5] = (1 - 2 * (xx + zz)) * s.y;
  r.m[6] = (2 * (yz + wx)) * s.y;
  r.m[7] = 0;
  r.m[8] = (2 * (xz + wy)) * s.z;
  r.m[9] = (2 * (yz - wx)) * s.z;
  r.m[10] = (1 - 2 * (xx + yy)) * s.z;
  r.m[11] = 0;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  r.m[15] = 1;
  return r;
}

Mat4 Mat4::perspective(float fov_y_deg, float aspect, float n, float f) {
  // Left-handed view space (+Z forward) to OpenGL clip space.
  Mat4 r;
  float t = 1.f / std::tan(fov_y_deg * kDeg2Rad * 0.5f);
  // A fresh Mat4 is the identity, whose m[15] = 1 would otherwise be added to clip w.
  for (float& v : r.m) v = 0;
  r.m[0] = t / aspect;
  r.m[5] = t;
  r.m[10] = (f + n) / (f - n);
  // Copies view z into clip w, so the later divide shrinks with distance; z = n then lands on -1
  // and z = f on +1.
  r.m[11] = 1;
  r.m[14] = -2 * f * n / (f - n);
  return r;
}

Mat4 Mat4::ortho(float l, float r_, float b, float t, float n, float f) {
  Mat4 r;
  // The rest stays identity, so w remains 1 and there is no perspective divide.
  r.m[0] = 2 / (r_ - l);
  r.m[5] = 2 / (t - b);
  r.m[10] = 2 / (f - n);
  r.m[12] = -(r_ + l) / (r_ - l);
  r.m[13] = -(t + b) / (t - b);
  r.m[14] = -(f + n) / (f - n);
  return r;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      // Elements are stored as m[column * 4 + row]; the product applies b first, then a.
      for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  return r;
}

// Takes w as 1 and ignores the bottom row, so it suits affine matrices, not projections.
Vec3 Mat4::transform_point(Vec3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
          m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out translation but keeps scale, so a unit direction may come back with another length.
Vec3 Mat4::transform_dir(Vec3 d) const {
  return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
          m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

Mat4 Mat4::inverse() const {
  // General 4x4 inverse by cofactors.
  const float* a = m;
  Mat4 r;
  float* inv = r.m;
  // r first holds the transposed cofactors; they become the inverse once divided by the
  // determinant.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
           a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
           a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
           a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
           a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
            a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] +
           a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
           a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
            a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
            a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
           a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] +
           a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] -
            a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] +
            a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // A singular matrix, for example one with a zero scale axis, yields the identity, and the caller
  // gets no other sign of it.
  if (std::fabs(det) < 1e-20f) return Mat4{};
  det = 1.f / det;
  for (float& v : r.m) v *= det;
  return r;
}

}  // namespace eng
