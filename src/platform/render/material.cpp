// material.cpp - material properties and material files.
#include "platform/render/material.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/files.h"
#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/world.h"

namespace eng {

namespace prop {
// The extern declarations in material.h give these constants external linkage. Without that
// include, a const at namespace scope would be private to this file and other users would fail to
// link.
const Name color{"_Color"};
const Name tint_color{"_TintColor"};
const Name main_tex{"_MainTex"};
const Name rotation{"_Rotation"};
const Name exposure{"_Exposure"};
const Name tint{"_Tint"};
const Name top_color{"_TopColor"};
const Name horizon_color{"_HorizonColor"};
const Name bottom_color{"_BottomColor"};
const Name exponent{"_Exponent"};
const Name splat{"_Splat"};
const Name layers{"_Layers"};
const Name layer_colors[4] = {Name{"_Layer0Color"}, Name{"_Layer1Color"}, Name{"_Layer2Color"},
                              Name{"_Layer3Color"}};
}  // namespace prop


// ---------------------------------------------------------------------------
// Properties

bool Material::has_property(Name n) const {
  // Colours, floats and textures sit in separate lists, and a setter touches only its own, so one
  // name may exist as more than one kind.
  for (auto& p : colors_)
    if (p.name == n) return true;
  for (auto& p : floats_)
    if (p.name == n) return true;
  return tex_slot(n) != nullptr;
}

void Material::set_color(Name n, Color c) {
  // Counts every call, even one that stores the value already there, so an unchanged revision
  // means no setter ran, while a new one does not prove a difference.
  ++revision_;
  // Overwriting a match in place keeps names unique within the list, which lets the getters stop
  // at the first hit.
  for (auto& p : colors_)
    if (p.name == n) {
      p.value = c;
      return;
    }
  colors_.push_back({n, c});
}

Color Material::get_color(Name n) const {
  for (auto& p : colors_)
    if (p.name == n) return p.value;
  // White is neutral when colours are multiplied, so an absent factor leaves the surface colour as
  // it is.
  return Color::white();
}

void Material::set_float(Name n, float v) {
  ++revision_;
  for (auto& p : floats_)
    if (p.name == n) {
      p.value = v;
      return;
    }
  floats_.push_back({n, v});
}

float Material::get_float(Name n, float fallback) const {
  for (auto& p : floats_)
    if (p.name == n) return p.value;
  return fallback;
}

// Finds the slot the texture setters write through. The pointer is good only until the next slot
// is added, because growing the vector may move its elements.
Material::TexProp* Material::tex_slot(Name n, bool create) {
  // The caller writes through the returned pointer, out of sight of this method, so the change is
  // counted here.
  ++revision_;
  for (auto& p : textures_)
    if (p.name == n) return &p;
  if (!create) return nullptr;
  // Offset and scale take their member defaults, (0, 0) and (1, 1), until a setter changes them.
  textures_.push_back({n, nullptr});
  return &textures_.back();
}

// The const getters resolve to this overload, so a lookup neither adds a slot nor changes the
// revision.
const Material::TexProp* Material::tex_slot(Name n) const {
  for (auto& p : textures_)
    if (p.name == n) return &p;
  return nullptr;
}

void Material::set_texture(Name n, PictureRef t) { tex_slot(n, true)->texture = std::move(t); }
PictureRef Material::get_texture(Name n) const {
  const TexProp* s = tex_slot(n);
  return s ? s->texture : nullptr;
}
// Setting an offset before any texture creates the slot with a null picture, and has_property()
// then returns true for the name.
void Material::set_texture_offset(Name n, Vec2 o) { tex_slot(n, true)->offset = o; }
Vec2 Material::get_texture_offset(Name n) const {
  const TexProp* s = tex_slot(n);
  return s ? s->offset : Vec2{0, 0};
}
void Material::set_texture_scale(Name n, Vec2 sc) { tex_slot(n, true)->scale = sc; }
Vec2 Material::get_texture_scale(Name n) const {
  const TexProp* s = tex_slot(n);
  return s ? s->scale : Vec2{1, 1};
}

// ---------------------------------------------------------------------------
// JSON

namespace {

// Both size limits are inclusive. Checking every element first lets callers convert to float
// without a type exception.
bool is_number_array(const Json& j, size_t lo, size_t hi) {
  if (!j.is_array() || j.size() < lo || j.size() > hi) return false;
  for (auto& e : j)
    if (!e.is_number()) return false;
  return true;
}

// Leaves `v` untouched on failure, so the caller's default stays in force.
bool read_vec2(const Json& j, Vec2& v) {
  if (!is_number_array(j, 2, 2)) return false;
  v = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

// Matches the exact, case-sensitive name and writes `out` only on a match, so a bad value keeps
// the material's default.
template <class E>
bool read_enum(const Json& j, E& out, std::initializer_list<std::pair<const char*, E>> names) {
  if (!j.is_string()) return false;
  for (auto& [n, e] : names)
    if (j.get_ref<const std::string&>() == n) {
      out = e;
      return true;
    }
  return false;
}

// A texture named by its picture file under data/textures, or null.
bool read_texture(const Json& j, PictureRef& out, LoadContext& c) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  if (!j.is_string()) {
    c.error("a texture is the name of a picture in textures/ or null");
    return false;
  }
  const std::string& name = j.get_ref<const std::string&>();
  // An empty name means no texture, the same as null, and skips the load.
  out = name.empty() ? nullptr : load_picture(c.world(), "textures", name);
  return true;  // a missing picture is logged and drawn as plain colour
}

// One "_Name" property: a number, a colour, a texture name or a texture slot.
void read_property(Material& m, Name n, const Json& v, LoadContext& c) {
  if (v.is_number()) {
    m.set_float(n, v.get<float>());
  } else if (is_number_array(v, 3, 4) ||
             (v.is_string() && !v.get_ref<const std::string&>().empty() &&
              v.get_ref<const std::string&>()[0] == '#')) {
    Color col;
    if (read_field(v, col, c)) m.set_color(n, col);
  } else if (v.is_string() || v.is_null()) {
    PictureRef t;
    if (read_texture(v, t, c)) m.set_texture(n, t);
  } else if (v.is_object()) {
    PictureRef t;
    // Keys left out of the object keep these neutral values. All three parts are then stored, so
    // the object form replaces the whole slot, while a bare name sets only the picture.
    Vec2 offset{0, 0}, sc{1, 1};
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (it.key() == "texture") {
        read_texture(it.value(), t, c);
      } else if (it.key() == "offset") {
        if (!read_vec2(it.value(), offset)) c.error("\"offset\" must be [x, y]");
      } else if (it.key() == "scale") {
        if (!read_vec2(it.value(), sc)) c.error("\"scale\" must be [x, y]");
      } else {
        c.error("a texture property takes \"texture\", \"offset\" and \"scale\", not \"" +
                it.key() + "\"");
      }
    }
    m.set_texture(n, t);
    m.set_texture_offset(n, offset);
    m.set_texture_scale(n, sc);
  } else {
    c.error("a property is a number, a colour, a texture name or {\"texture\": ...}");
  }
}

// Reads material files outside a scene build: no references, errors kept.
class FileContext final : public LoadContext {
 public:
  FileContext(std::string data_dir, std::string file)
      : dir_(std::move(data_dir)), file_(std::move(file)) {}
  void error(std::string message) override {
    // Keeps the first message only, so load() logs one line however many problems the file has.
    if (first_.empty()) first_ = message;
  }
  // Reports the reference as an error and drops the callback without running it.
  void defer_ref(const Json&, const ClassInfo*, std::function<void(Object*)>) override {
    error("a material cannot refer to scene objects");
  }
  const std::string& data_dir() const override { return dir_; }
  // A current World must exist while a material file with textures is loading, as the pointer is
  // dereferenced unchecked.
  World& world() override { return *World::current(); }
  const std::string& first_error() const { return first_; }

 private:
  std::string dir_, file_, first_;
};

// Holds weak pointers, so the cache does not keep a material alive. Once its last user lets go,
// the entry expires and the next load() reads the file again.
std::unordered_map<std::string, std::weak_ptr<Material>>& material_cache() {
  static std::unordered_map<std::string, std::weak_ptr<Material>> c;
  return c;
}

}  // namespace

// Reports each bad key to `c` and carries on, so a non-null result may still have had errors. Only
// a value that is not an object returns null.
std::shared_ptr<Material> Material::from_json(const Json& j, LoadContext& c) {
  if (!j.is_object()) {
    c.error("a material is an object such as {\"shader\": \"standard\", \"_Color\": [1, 1, 1]}");
    return nullptr;
  }
  auto m = std::make_shared<Material>();
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const Json& v = it.value();
    if (k == "shader") {
      if (!read_enum(v, m->shader,
                     {{"standard", ShaderKind::standard},
                      {"unlit", ShaderKind::unlit},
                      {"sky", ShaderKind::sky},
                      {"terrain", ShaderKind::terrain},
                      {"water", ShaderKind::water}}))
        c.error("\"shader\" is \"standard\", \"unlit\", \"sky\" or \"terrain\"");
    } else if (k == "blend") {
      if (!read_enum(v, m->blend,
                     {{"opaque", BlendMode::opaque},
                      {"alpha", BlendMode::alpha},
                      {"additive", BlendMode::additive}}))
        c.error("\"blend\" is \"opaque\", \"alpha\" or \"additive\"");
    } else if (k == "double_sided") {
      if (v.is_boolean())
        m->double_sided = v.get<bool>();
      else
        c.error("\"double_sided\" must be true or false");
    } else if (k == "name") {
      if (v.is_string())
        m->name = v.get<std::string>();
      else
        c.error("\"name\" must be a string");
    } else if (k == "comment") {
    } else if (!k.empty() && k[0] == '_') {
      read_property(*m, Name(k), v, c);
    } else {
      c.error("unknown material key \"" + k + "\" (properties start with \"_\")");
    }
  }
  return m;
}

std::shared_ptr<Material> Material::load(const std::string& data_dir, std::string_view name) {
  std::string file = content::path(data_dir, "materials/" + std::string(name) + ".json");
  auto& cache = material_cache();
  // The key is the whole path, so equal names under two data directories stay separate.
  if (auto it = cache.find(file); it != cache.end())
    if (auto live = it->second.lock()) return live;
  std::string text;
  if (!content::read(file, text)) {
    log_error("RENDER", "cannot open material {}", file);
    return nullptr;
  }
  Json j;
  if (std::string err; !parse_json(text, j, err)) {
    log_error("RENDER", "{}: not valid JSON: {}", file, err);
    return nullptr;
  }
  FileContext ctx(data_dir, file);
  std::shared_ptr<Material> m;
  try {
    m = from_json(j, ctx);
  } catch (const Json::exception& e) {
    ctx.error(e.what());  // a value of the wrong type
  }
  // One recorded error rejects the whole material, even if its other keys were read. Failures are
  // not cached, so each later call tries the file again and logs again.
  if (!ctx.first_error().empty() || !m) {
    log_error("RENDER", "{}: {}", file, ctx.first_error());
    return nullptr;
  }
  // The asset name stands in when the file gives none, so write_field() has a name to write.
  if (m->name.empty()) m->name = std::string(name);
  cache[file] = m;
  return m;
}

bool read_field(const Json& j, MaterialRef& v, LoadContext& c) {
  if (j.is_null()) {
    v.reset();
    return true;
  }
  if (j.is_string()) {
    // A missing asset is logged; the renderer then draws the default look.
    v = Material::load(c.data_dir(), j.get_ref<const std::string&>());
    // True even when load() returned null: the field was well formed, and only the asset is
    // unavailable.
    return true;
  }
  if (j.is_object()) {
    v = Material::from_json(j, c);
    return v != nullptr;
  }
  c.error("expected a material name, an inline material {...} or null");
  return false;
}
// The constant exists for its initialiser, which performs the registration during static
// initialisation.
const bool k_materialref_asset = register_asset_field<MaterialRef>();

// Writes the name alone, so property changes made at run time are not part of the output.
void write_field(Json& out, const MaterialRef& v) { out = v ? Json(v->name) : Json(nullptr); }

}  // namespace eng
