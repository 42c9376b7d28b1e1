// material.h - how a surface looks: a shader kind and named properties.
//
// Materials are data. A material asset lives in data/materials/NAME.json:
//   {"shader": "standard",            // standard (lit) | unlit | sky | terrain
//    "blend": "opaque",               // opaque | alpha | additive
//    "double_sided": false,
//    "_Color": [1, 1, 1, 1],          // any "_Name" key is a property:
//    "_TintColor": "#ffffff80",       //   colour: [r,g,b(,a)] or "#rrggbb(aa)"
//    "_MainTex": {"texture": "grass", "offset": [0, 0], "scale": [8, 8]},
//    "_Rotation": 0}                  //   number: a float property
// A component field of type MaterialRef takes an asset name ("ground") or the
// same object inline. Textures are pictures in data/textures/ (PNG or JPEG,
// named without the extension); a missing one logs a line and draws as plain
// colour.
//
// The surface colour is _MainTex x _Color x _TintColor (each white when
// absent). Sky materials draw behind everything: a panorama from _MainTex
// (equirectangular), else a gradient from _TopColor / _HorizonColor /
// _BottomColor (_Exponent sharpens the horizon), else the solid _Tint; all
// turned about the vertical axis by _Rotation degrees and scaled by _Exposure.
//
// Terrain materials (lit) blend four ground layers by a splat map in one
// texture read a pixel (software rasterizers pay for every read): _Splat's
// red, green, blue and alpha weigh the layers, read at the mesh's vertices;
// _Layers holds the four layers' brightness in its four channels (0.5 = the
// layer's own colour), each tinted by _Layer0Color.._Layer3Color. Texture
// coordinates are the mesh's own (for a custom mesh, one per 4 units of X
// and Z); the splat map is read at uv * _Splat.scale + _Splat.offset, the
// layers at uv * _Layers' scale x. Terrain is drawn from its top side only.
//
// Game code changes properties at run time (a fade writes "_TintColor", a
// scroller moves the "_MainTex" offset); the renderer reads them every frame.
// Assets are shared: changing one changes every user. MeshRenderer::material()
// gives a renderer its own copy first, as a per-object change needs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/name.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace eng {

enum class ShaderKind : uint8_t { standard, unlit, sky, terrain, water };
enum class BlendMode : uint8_t { opaque, alpha, additive };

// Well-known property names, interned once.
namespace prop {
extern const Name color;          // "_Color"
extern const Name tint_color;     // "_TintColor"
extern const Name main_tex;       // "_MainTex"
extern const Name rotation;       // "_Rotation"
extern const Name exposure;       // "_Exposure"
extern const Name tint;           // "_Tint"
extern const Name top_color;      // "_TopColor"
extern const Name horizon_color;  // "_HorizonColor"
extern const Name bottom_color;   // "_BottomColor"
extern const Name exponent;       // "_Exponent"
extern const Name splat;          // "_Splat"
extern const Name layers;        // "_Layers"
extern const Name layer_colors[4];  // "_Layer0Color" .. "_Layer3Color"
}  // namespace prop

class Material {
 public:
  std::string name;
  ShaderKind shader = ShaderKind::standard;
  BlendMode blend = BlendMode::opaque;
  bool double_sided = false;

  // --- properties; getters of a missing property return the neutral value
  // (white, 0, no texture, offset 0, scale 1)
  bool has_property(Name n) const;
  void set_color(Name n, Color c);
  Color get_color(Name n) const;
  void set_float(Name n, float v);
  float get_float(Name n, float fallback = 0) const;
  void set_texture(Name n, PictureRef t);
  PictureRef get_texture(Name n) const;
  void set_texture_offset(Name n, Vec2 offset);
  Vec2 get_texture_offset(Name n) const;
  void set_texture_scale(Name n, Vec2 scale);
  Vec2 get_texture_scale(Name n) const;

  // The common ones.
  Color color() const { return get_color(prop::color); }
  void set_color(Color c) { set_color(prop::color, c); }
  PictureRef main_texture() const { return get_texture(prop::main_tex); }

  bool transparent() const { return blend != BlendMode::opaque; }
  std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }
  // Bumped by every change (lets tests and caches notice edits).
  uint32_t revision() const { return revision_; }

  // Builds a material from its JSON description; problems go to `c.error`.
  static std::shared_ptr<Material> from_json(const Json& j, LoadContext& c);
  // data/materials/NAME.json, parsed once per process and shared. A missing or
  // bad file logs one "RENDER:" line and returns null.
  static std::shared_ptr<Material> load(const std::string& data_dir, std::string_view name);

 private:
  struct ColorProp {
    Name name;
    Color value;
  };
  struct FloatProp {
    Name name;
    float value;
  };
  struct TexProp {
    Name name;
    PictureRef texture;
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
  };
  TexProp* tex_slot(Name n, bool create);
  const TexProp* tex_slot(Name n) const;
  std::vector<ColorProp> colors_;
  std::vector<FloatProp> floats_;
  std::vector<TexProp> textures_;
  uint32_t revision_ = 0;
};
using MaterialRef = std::shared_ptr<Material>;

// A material field: an asset name, an inline description, or null.
bool read_field(const Json& j, MaterialRef& v, LoadContext& c);
void write_field(Json& out, const MaterialRef& v);

}  // namespace eng
