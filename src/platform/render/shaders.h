// shaders.h - GLSL ES 3.00 sources of the renderer's programs (internal).
#pragma once

#include <string>

namespace eng::shaders {

// The source with `defines` ("#define LIT\n..." lines) placed after its
// #version line.
inline std::string with_defines(const char* src, const std::string& defines) {
  std::string s(src);
  size_t nl = s.find('\n');
  s.insert(nl == std::string::npos ? s.size() : nl + 1, defines);
  return s;
}

// Light shared by every lit program (meshes, skinned models, water). Colours
// are authored as seen on screen; lighting adds up their squares (close to
// linear light), then a soft shoulder rolls bright values off towards white
// instead of clipping them (below the knee it changes nothing) and a square
// root brings the result back to the screen. Squares and roots cost a
// software rasterizer far less than powers of 2.2.
inline constexpr const char* kLighting = R"(
uniform vec3 u_ambient_sky;     // linear, from above
uniform vec3 u_ambient_ground;  // linear, from below
vec3 to_linear(vec3 c) { return c * c; }
vec3 to_display(vec3 c) {
  const float knee = 0.8;
  vec3 over = max(c - knee, 0.0);
  c = c - over + over / (1.0 + over * (1.0 / (1.0 - knee)));
  return sqrt(c);
}
// Hemisphere ambient: the sky's light on faces turned up, the ground's bounce
// on faces turned down.
vec3 ambient_light(vec3 n) { return mix(u_ambient_ground, u_ambient_sky, n.y * 0.5 + 0.5); }
)";

// The source with kLighting placed after its #version and precision lines.
inline std::string with_lighting(const std::string& src) {
  size_t at = src.find("out vec4 o_color;");
  std::string s = src;
  s.insert(at == std::string::npos ? s.size() : at, kLighting);
  return s;
}

// Meshes: per-vertex position/normal/uv, per-instance model matrix, colour,
// texture scale+offset and the receive-shadows flag. The mesh and shadow
// vertex shaders take kSkinning after their defines: with SKINNED (the
// variant of skinned model parts) a vertex adds four joints and weights and
// an instance its bone palette, rows of 3x4 matrices in the RGBA32F texture
// u_bones, three texels a joint from texel i_bone_base, 1024 texels a row.
inline constexpr const char* kSkinning = R"(
#ifdef SKINNED
layout(location = 10) in vec4 a_joints;
layout(location = 11) in vec4 a_weights;
layout(location = 12) in float i_bone_base;
uniform highp sampler2D u_bones;
vec4 bone_row(int texel) { return texelFetch(u_bones, ivec2(texel & 1023, texel >> 10), 0); }
// Position and normal in the model's frame: the weighted joint matrices.
void skin(inout vec3 pos, inout vec3 normal) {
  int base = int(i_bone_base + 0.5);
  ivec4 j = ivec4(a_joints + 0.5) * 3 + base;
  vec4 r0 = a_weights.x * bone_row(j.x) + a_weights.y * bone_row(j.y) +
            a_weights.z * bone_row(j.z) + a_weights.w * bone_row(j.w);
  vec4 r1 = a_weights.x * bone_row(j.x + 1) + a_weights.y * bone_row(j.y + 1) +
            a_weights.z * bone_row(j.z + 1) + a_weights.w * bone_row(j.w + 1);
  vec4 r2 = a_weights.x * bone_row(j.x + 2) + a_weights.y * bone_row(j.y + 2) +
            a_weights.z * bone_row(j.z + 2) + a_weights.w * bone_row(j.w + 2);
  vec4 p = vec4(pos, 1.0);
  pos = vec3(dot(r0, p), dot(r1, p), dot(r2, p));
  normal = vec3(dot(r0.xyz, normal), dot(r1.xyz, normal), dot(r2.xyz, normal));
}
#else
void skin(inout vec3 pos, inout vec3 normal) {}
#endif
)";

inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec4 i_uvst;
layout(location = 9) in float i_receive;
uniform mat4 u_view_proj;
uniform mat4 u_light_vp;
uniform vec3 u_cam_pos;
uniform float u_fog_density;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_shadow;
out float v_dist;
out float v_fog;
out float v_receive;
#ifdef WATER
uniform float u_time;
out vec3 v_world;
out vec2 v_uv0;
#endif
#ifdef SPLAT
// Terrain: the splat map is read at the vertices (one read less a pixel).
uniform sampler2D u_splat;
uniform vec4 u_splat_st;     // splat uv = uv * xy + zw
out vec4 v_splat;
#endif
#ifdef VERTEX_LIGHT
// Opaque one-sided surfaces without a shadow map: diffuse light changes
// slowly across a triangle (the terrain's over metres, a model's over its
// small faces), so it is worked out at the vertices and only blended across
// the pixels.
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient_sky;
uniform vec3 u_ambient_ground;
out vec3 v_light;
#endif
void main() {
  mat4 m = mat4(i_m0, i_m1, i_m2, i_m3);
#ifdef SPLAT
  v_splat = textureLod(u_splat, a_uv * u_splat_st.xy + u_splat_st.zw, 0.0);
  v_splat /= max(v_splat.r + v_splat.g + v_splat.b + v_splat.a, 1e-3);
#endif
  vec3 pos = a_pos, nrm = a_normal;
  skin(pos, nrm);
  vec4 wp = m * vec4(pos, 1.0);
  // Normals of a scaled object: divide by the squared column lengths.
  vec3 inv = vec3(1.0 / max(dot(i_m0.xyz, i_m0.xyz), 1e-12),
                  1.0 / max(dot(i_m1.xyz, i_m1.xyz), 1e-12),
                  1.0 / max(dot(i_m2.xyz, i_m2.xyz), 1e-12));
  v_normal = mat3(m) * (nrm * inv);
#ifdef VERTEX_LIGHT
  vec3 vn = normalize(v_normal);
  // The instance's colour (in linear light) goes in too: one input less a pixel.
  v_light = (mix(u_ambient_ground, u_ambient_sky, vn.y * 0.5 + 0.5) +
             u_light_color * max(dot(vn, u_light_dir), 0.0)) * (i_color.rgb * i_color.rgb);
#endif
  v_uv = a_uv * i_uvst.xy + i_uvst.zw;
  v_color = i_color;
  vec4 sp = u_light_vp * wp;
  v_shadow = sp.xyz * 0.5 + 0.5;
#ifdef WATER
  // A long, slow swell lifts the surface; the ripples are worked out per pixel.
  wp.y += 0.12 * sin(dot(wp.xz, vec2(0.21, 0.13)) + u_time * 1.1);
  v_world = wp.xyz;
  v_uv0 = a_uv;
#endif
  v_dist = length(wp.xyz - u_cam_pos);
  // Fog changes slowly over a triangle: worked out per vertex, it saves an
  // exponential on every pixel.
  v_fog = exp(-u_fog_density * v_dist);
  v_receive = i_receive;
  gl_Position = u_view_proj * wp;
}
)";

// Built in variants by with_defines(): LIT (the standard shader; unlit
// otherwise), SHADOWS (a shadow map is bound), ADDITIVE (the blend adds
// light, so fog fades it out instead of tinting it), TEXTURED (a main texture
// to look up; without one the surface is the colour alone) and SPLAT (terrain
// layers). Every texture look-up costs a software rasterizer dearly, and it
// runs both sides of a branch, so choices made per draw are defines, not
// uniforms.
inline constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_shadow;
in float v_dist;
in float v_fog;
in float v_receive;
uniform sampler2D u_tex;
uniform sampler2DShadow u_shadow_map;
uniform vec3 u_light_dir;    // towards the light
uniform vec3 u_light_color;  // linear, intensity applied
uniform vec3 u_fog_color;    // as seen on screen
uniform float u_shadow_strength;
uniform float u_shadow_bias;
#ifdef SPLAT
// Terrain: four ground layers weighed by the splat map (read per vertex),
// their brightness packed in the channels of one texture: one texture read
// a pixel, as any textured mesh (see material.h).
in vec4 v_splat;               // weights adding up to 1
uniform sampler2D u_layers;
uniform float u_layer_scale;
uniform mat4 u_layer_colors;   // columns: the layers' colours, doubled
vec4 surface() {
  return vec4((u_layer_colors * (v_splat * texture(u_layers, v_uv * u_layer_scale))).rgb, 1.0);
}
#elif defined(TEXTURED)
vec4 surface() { return texture(u_tex, v_uv); }
#else
vec4 surface() { return vec4(1.0); }
#endif
out vec4 o_color;
#ifdef WATER
// Water (the harbour): a few travelling waves summed into the surface normal,
// the sky mirrored by Fresnel's rule (little looking down, nearly all at a
// grazing angle), the sun's glint, and foam where the water meets its edges.
uniform float u_time;
uniform vec3 u_cam_pos;
uniform vec3 u_sky_top;      // as seen on screen
uniform vec3 u_sky_horizon;
in vec3 v_world;
in vec2 v_uv0;
float foam_amount() {
  vec2 p = v_world.xz;
  float e = min(min(v_uv0.x, 1.0 - v_uv0.x), min(v_uv0.y, 1.0 - v_uv0.y));
  float reach = 0.014 + 0.008 * sin(p.x * 1.3 + u_time) * sin(p.y * 1.1 - u_time * 0.7);
  return 1.0 - smoothstep(reach * 0.35, reach, e);
}
vec3 water_light(vec3 albedo, float lit) {
  vec2 p = v_world.xz;
  float t = u_time;
  vec2 g = vec2(0.9, 0.3) * (0.06 * cos(dot(p, vec2(0.9, 0.3)) + t * 1.6)) +
           vec2(-0.4, 1.1) * (0.05 * cos(dot(p, vec2(-0.4, 1.1)) + t * 2.1)) +
           vec2(1.7, -1.2) * (0.025 * cos(dot(p, vec2(1.7, -1.2)) + t * 3.3)) +
           vec2(-2.6, -1.9) * (0.015 * cos(dot(p, vec2(-2.6, -1.9)) + t * 4.1));
  vec3 n = normalize(vec3(-g.x, 1.0, -g.y));
  vec3 v = normalize(u_cam_pos - v_world);
  float f = 1.0 - max(dot(n, v), 0.0);
  float f2 = f * f;
  float fresnel = 0.03 + 0.97 * f2 * f2 * f;
  vec3 r = reflect(-v, n);
  vec3 sky = to_linear(mix(u_sky_horizon, u_sky_top, sqrt(clamp(r.y, 0.0, 1.0))));
  float s = max(dot(r, u_light_dir), 0.0);
  s *= s; s *= s; s *= s; s *= s; s *= s; s *= s;  // a tight glint: s to the 64th
  vec3 body = albedo * (ambient_light(n) + u_light_color * (max(dot(n, u_light_dir), 0.0) * lit));
  vec3 c = mix(body, sky, fresnel) + u_light_color * (2.0 * s * lit);
  vec3 foam = to_linear(vec3(0.88, 0.91, 0.93)) * (ambient_light(vec3(0.0, 1.0, 0.0)) + u_light_color * (u_light_dir.y * lit));
  return mix(c, foam, 0.85 * foam_amount());
}
#endif
#ifdef VERTEX_LIGHT
in vec3 v_light;
#endif
void main() {
#if defined(VERTEX_LIGHT)
  vec4 base = vec4(1.0);
  vec3 c = to_display(mix(to_linear(u_fog_color), to_linear(surface().rgb) * v_light, v_fog));
#else
  vec4 base = surface() * v_color;
  vec3 c = base.rgb;
#endif
#if defined(VERTEX_LIGHT)
#elif defined(LIT)
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  float ndl = max(dot(n, u_light_dir), 0.0);
  float lit = 1.0;
#ifdef SHADOWS
  if (v_receive > 0.5 && ndl > 0.0 && all(greaterThan(v_shadow, vec3(0.0))) &&
      all(lessThan(v_shadow, vec3(1.0)))) {
    float slope = u_shadow_bias * (1.0 + 2.0 * (1.0 - ndl));
    lit = texture(u_shadow_map, vec3(v_shadow.xy, v_shadow.z - slope));
    lit = mix(1.0, lit, u_shadow_strength);
  }
#endif
#ifdef WATER
  c = water_light(to_linear(base.rgb), lit);
  base.a = mix(base.a, 1.0, foam_amount());
#else
  c = to_linear(base.rgb) * (ambient_light(n) + u_light_color * (ndl * lit));
#endif
#ifdef ADDITIVE
  c = to_display(c * v_fog);
#else
  c = to_display(mix(to_linear(u_fog_color), c, v_fog));
#endif
#else
  // Unlit colours are shown as authored.
#ifdef ADDITIVE
  c *= v_fog;
#else
  c = mix(u_fog_color, c, v_fog);
#endif
#endif
  o_color = vec4(c, base.a);
}
)";

// Shadow map: depth only.
inline constexpr const char* kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
uniform mat4 u_view_proj;
void main() {
  vec3 pos = a_pos, nrm = vec3(0.0);
  skin(pos, nrm);
  gl_Position = u_view_proj * (mat4(i_m0, i_m1, i_m2, i_m3) * vec4(pos, 1.0));
}
)";

inline constexpr const char* kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Sky: one triangle over the viewport at the far plane; the view ray is
// rebuilt from the inverse view-projection.
inline constexpr const char* kSkyVertex = R"(#version 300 es
uniform mat4 u_inv_view_proj;
out vec4 v_ray;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_ray = u_inv_view_proj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec4 v_ray;
uniform vec3 u_cam_pos;
uniform int u_mode;          // 0 colour, 1 gradient, 2 panorama
uniform vec4 u_tint;
uniform vec4 u_top;
uniform vec4 u_horizon;
uniform vec4 u_bottom;
uniform float u_exponent;
uniform float u_exposure;
uniform float u_rotation;    // radians about +Y
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
  vec3 d = normalize(v_ray.xyz / v_ray.w - u_cam_pos);
  float cr = cos(u_rotation), sr = sin(u_rotation);
  d = vec3(cr * d.x - sr * d.z, d.y, sr * d.x + cr * d.z);
  vec3 c;
  if (u_mode == 2) {
    float u = atan(d.x, d.z) / 6.2831853 + 0.5;
    float v = asin(clamp(d.y, -1.0, 1.0)) / 3.1415927 + 0.5;
    c = textureLod(u_tex, vec2(u, v), 0.0).rgb * u_tint.rgb;
  } else if (u_mode == 1) {
    float up = pow(clamp(d.y, 0.0, 1.0), u_exponent);
    float down = pow(clamp(-d.y, 0.0, 1.0), u_exponent);
    c = mix(mix(u_horizon.rgb, u_top.rgb, up), u_bottom.rgb, down);
  } else {
    c = u_tint.rgb;
  }
  o_color = vec4(c * u_exposure, 1.0);
}
)";

// The sky dome: rings of directions around the camera, drawn at the far
// plane after the opaque meshes. The gradient, the haze at the horizon and
// the broad glow around the sun are worked out per vertex; per pixel there is
// only the sun's disc and, with CLOUDS, one look-up in a tiling cloud texture
// projected on a plane overhead.
inline constexpr const char* kSkyDomeVertex = R"(#version 300 es
layout(location = 0) in vec3 a_dir;
uniform mat4 u_view_proj;
uniform vec3 u_cam_pos;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
uniform float u_exponent;
uniform vec4 u_haze;          // rgb: the fog's colour; a: how much of it the horizon takes
uniform vec3 u_sun_dir;       // towards the sun, in the sky's frame
uniform vec3 u_sun_color;
uniform vec4 u_cloud_st;      // plane scale, wind offset (x, z), unused
uniform float u_rotation;     // radians about +Y
out vec3 v_sky;
out vec3 v_dir;
out vec2 v_cloud_uv;
out float v_cloud_fade;
out float v_cloud_sun;
void main() {
  float cr = cos(u_rotation), sr = sin(u_rotation);
  vec3 d = vec3(cr * a_dir.x - sr * a_dir.z, a_dir.y, sr * a_dir.x + cr * a_dir.z);
  float up = pow(clamp(d.y, 0.0, 1.0), u_exponent);
  float down = pow(clamp(-d.y, 0.0, 1.0), u_exponent);
  vec3 c = mix(mix(u_horizon, u_top, up), u_bottom, down);
  // Distant ground fades into the fog: the sky near the horizon does the same.
  c = mix(c, u_haze.rgb, u_haze.a * (1.0 - smoothstep(0.0, 0.3, abs(d.y))));
  float s = max(dot(d, u_sun_dir), 0.0);
  c += u_sun_color * (0.22 * pow(s, 5.0) + 0.18 * pow(s, 24.0));
  v_sky = c;
  v_dir = d;
  // A cloud plane overhead: uv from where the ray meets it.
  v_cloud_uv = d.xz / max(d.y, 0.06) * u_cloud_st.x + u_cloud_st.yz;
  v_cloud_fade = smoothstep(0.03, 0.3, d.y);
  v_cloud_sun = s;
  vec4 p = u_view_proj * vec4(u_cam_pos + a_dir * 10.0, 1.0);
  gl_Position = p.xyww;  // on the far plane
}
)";

inline constexpr const char* kSkyDomeFragment = R"(#version 300 es
precision highp float;
in vec3 v_sky;
in vec3 v_dir;
in vec2 v_cloud_uv;
in float v_cloud_fade;
in float v_cloud_sun;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec2 u_sun_disc;      // cosines of the disc's outer and inner radius
uniform sampler2D u_clouds;
uniform vec4 u_cloud_light;   // rgb lit side; a: cover 0..1
uniform vec3 u_cloud_shade;
out vec4 o_color;
void main() {
  float s = dot(normalize(v_dir), u_sun_dir);
  vec3 c = v_sky + u_sun_color * (3.0 * smoothstep(u_sun_disc.x, u_sun_disc.y, s));
#ifdef CLOUDS
  float n = texture(u_clouds, v_cloud_uv).r;
  float cover = u_cloud_light.a;
  float a = smoothstep(1.0 - cover, 1.0 - cover * 0.45, n) * v_cloud_fade;
  vec3 cloud = mix(u_cloud_shade, u_cloud_light.rgb, n * n + 0.35 * v_cloud_sun);
  c = mix(c, cloud, a);
#endif
  o_color = vec4(c, 1.0);
}
)";

// Dear ImGui draw lists.
inline constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_proj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_proj * vec4(a_pos, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
  o_color = v_color * texture(u_tex, v_uv);
}
)";

}  // namespace eng::shaders
