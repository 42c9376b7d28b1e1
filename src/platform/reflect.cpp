// reflect.cpp - the class registry, argument conversion and field readers.
#include "platform/reflect.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/world.h"

namespace eng {

// Turns loosely typed argument values into the types operations take, keeps the table of reflected
// classes, and moves fields between JSON and C++ objects. Registration fills the class table
// first; finalize_all then flattens each class's operations into a look-up table, and has to run
// after the last registration because those tables point into the classes' method vectors. Field
// readers report through a LoadContext: false with an error when a value does not fit, true with a
// warning when the default is kept. set_field brings its own context, so a single value takes the
// same path at run time as scene data does.
void LoadContext::warn(std::string message) { log_error("SCENE", "{}", message); }


// ---------------------------------------------------------------- Value

const char* arg_type_name(ArgType t) {
  switch (t) {
    case ArgType::none: return "none";
    case ArgType::boolean: return "bool";
    case ArgType::integer: return "int";
    case ArgType::number: return "float";
    case ArgType::string: return "string";
    case ArgType::object: return "object";
    case ArgType::vector: return "vector";
  }
  return "?";
}

// A null object still makes a value of type object, so it matches an operation that takes a
// SceneObject* instead of counting as a missing argument.
Value::Value(SceneObject* obj) : type(ArgType::object), i(0) {
  if (obj) o = obj->handle();
}

// Booleans, integers and numbers convert freely among themselves; strings, objects and vectors
// match only their own type. A value of type none fits nothing but an operation without argument.
bool Value::converts_slow(ArgType t) const {
  if (t == ArgType::none) return true;  // an operation without argument ignores it
  switch (type) {
    case ArgType::none: return false;
    case ArgType::boolean:
    case ArgType::integer:
    case ArgType::number:
      return t == ArgType::boolean || t == ArgType::integer || t == ArgType::number;
    case ArgType::string: return t == ArgType::string;
    case ArgType::object: return t == ArgType::object;
    case ArgType::vector: return t == ArgType::vector;
  }
  return false;
}

bool Value::as_bool() const {
  switch (type) {
    case ArgType::boolean: return b;
    case ArgType::integer: return i != 0;
    case ArgType::number: return f != 0;
    default: return false;
  }
}

int Value::as_int() const {
  switch (type) {
    case ArgType::boolean: return b ? 1 : 0;
    // Saturated: a number beyond int's range (a float of 1e30 from data) has no
    // whole-number meaning, and converting it unchecked is undefined.
    case ArgType::integer: return static_cast<int>(std::clamp<int64_t>(i, INT_MIN, INT_MAX));
    case ArgType::number:
      // NaN has to go first: it compares false with both limits below and would reach the cast,
      // which is undefined for it. Other values are cut toward zero, so -2.7 gives -2.
      if (std::isnan(f)) return 0;
      return f <= double(INT_MIN) ? INT_MIN : f >= double(INT_MAX) ? INT_MAX : static_cast<int>(std::trunc(f));
    default: return 0;
  }
}

float Value::as_float() const {
  switch (type) {
    case ArgType::boolean: return b ? 1.f : 0.f;
    case ArgType::integer: return static_cast<float>(i);
    case ArgType::number: return static_cast<float>(f);
    default: return 0.f;
  }
}

SceneObject* Value::as_object() const {
  // The value holds a handle, looked up anew at each call. The cast is unchecked and relies on an
  // object value carrying a SceneObject's handle, as the constructor above stores.
  return type == ArgType::object ? static_cast<SceneObject*>(resolve(o)) : nullptr;
}

// ---------------------------------------------------------------- registry

namespace registry {
namespace {
struct Reg {
  // ClassInfo is held by pointer so that its address survives a rehash: class_of keeps a reference
  // to it for good, and base links and by_name point at it too.
  std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>> by_type;
  // Found by a string_view with no temporary string (a bound call per press).
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, ClassInfo*, NameHash, std::equal_to<>> by_name;
  std::vector<ClassInfo*> all;
};
Reg& reg() {
  // Built on first use, because classes register from static initialisers, which may run before
  // those of this file.
  static Reg r;
  return r;
}
}  // namespace

ClassInfo& info_for(std::type_index t) {
  auto& r = reg();
  auto& slot = r.by_type[t];
  // An empty entry is made for a type not registered yet. A derived class can thus link to its
  // base before the base's own registration runs and fills the same entry in.
  if (!slot) slot = std::make_unique<ClassInfo>();
  return *slot;
}
ClassInfo* find(std::string_view name) {
  auto& r = reg();
  auto it = r.by_name.find(name);
  return it == r.by_name.end() ? nullptr : it->second;
}
void add(ClassInfo& ci) {
  auto& r = reg();
  // The first class to take a name keeps it. A later one with the same name joins neither by_name
  // nor the list, so finalize_all does not reach it.
  if (r.by_name.emplace(ci.name, &ci).second) r.all.push_back(&ci);
}
void finalize_all() {
  for (ClassInfo* c : reg().all) c->finalize();
}
const std::vector<ClassInfo*>& all() { return reg().all; }
}  // namespace registry

namespace {
struct AssetReaders {
  std::unordered_map<std::string, AssetReader> one, each;
};
AssetReaders& asset_readers() {
  // Also built on first use, since services add their readers from static initialisers.
  static AssetReaders r;
  return r;
}
}  // namespace

void add_asset_reader(const char* type_name, const char* vector_type_name, AssetReader r) {
  asset_readers().one[type_name] = r;
  asset_readers().each[vector_type_name] = r;
}

// The result tells only whether the type is an asset type, not whether anything was read: a list
// field whose value is not an array gives true with no element read.
bool read_asset_field(const std::string& type_name, const Json& j, LoadContext& c) {
  const AssetReaders& r = asset_readers();
  if (auto it = r.one.find(type_name); it != r.one.end()) {
    it->second(j, c);
    return true;
  }
  if (auto it = r.each.find(type_name); it != r.each.end()) {
    if (j.is_array())
      for (const Json& e : j) it->second(e, c);
    return true;
  }
  return false;
}

void ClassInfo::finalize() {
  by_name_.clear();
  // Base first, so that a derived class's own operation replaces the base's.
  std::vector<const ClassInfo*> chain;
  for (const ClassInfo* c = this; c; c = c->base) chain.insert(chain.begin(), c);
  msg_bloom = 0;
  for (const ClassInfo* c : chain)
    for (const MethodInfo& m : c->methods) {
      // Names whose ids differ by a multiple of 64 share a bit: 5 and 69 both set bit 5. A clear
      // bit therefore proves that the class has no such operation, while a set bit still needs the
      // look-up.
      msg_bloom |= uint64_t(1) << (m.name.id() & 63);
      // The table is indexed directly by name id, with null where the class has no operation of
      // that name. The entries point into the methods vectors, so adding an operation later calls
      // for another finalize.
      if (m.name.id() >= by_name_.size()) by_name_.resize(m.name.id() + 1, nullptr);
      by_name_[m.name.id()] = &m;
    }
  // Pad to the current name count so look-ups of names interned before now
  // take the fast path.
  if (by_name_.size() < Name::count()) by_name_.resize(Name::count(), nullptr);
}

// Reached for names interned after finalize, whose ids lie past the end of the table. It goes from
// the class up to its base, so a derived operation still hides the base's.
const MethodInfo* ClassInfo::slow_method(Name n) const {
  for (const ClassInfo* c = this; c; c = c->base)
    for (const MethodInfo& m : c->methods)
      if (m.name == n) return &m;
  return nullptr;
}

const FieldInfo* ClassInfo::field(Name n) const {
  for (const ClassInfo* c = this; c; c = c->base)
    for (const FieldInfo& f : c->fields)
      if (f.name == n) return &f;
  return nullptr;
}

// ---------------------------------------------------------------- field IO

namespace {
bool number(const Json& j, double& out, LoadContext& c) {
  if (j.is_number()) {
    out = j.get<double>();
    return true;
  }
  if (j.is_boolean()) {
    out = j.get<bool>() ? 1 : 0;
    return true;
  }
  c.error(std::string("expected a number, found ") + j.type_name());
  return false;
}
// `out` needs room for max_n floats, and `got` tells the caller which length came. A failure can
// leave `out` half filled; the callers pass a local array and copy it only on success, so the
// field stays untouched.
bool floats(const Json& j, float* out, size_t min_n, size_t max_n, size_t& got, LoadContext& c) {
  if (!j.is_array() || j.size() < min_n || j.size() > max_n) {
    c.error("expected an array of " + std::to_string(min_n) +
            (min_n == max_n ? "" : " to " + std::to_string(max_n)) + " numbers");
    return false;
  }
  got = j.size();
  for (size_t i = 0; i < got; ++i) {
    if (!json_float(j[i], out[i])) {
      c.error(j[i].is_number() ? "a number in the array is out of range" : "expected numbers in the array");
      return false;
    }
  }
  return true;
}
int hex(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}
}  // namespace

bool read_field(const Json& j, bool& v, LoadContext& c) {
  if (j.is_boolean()) {
    v = j.get<bool>();
    return true;
  }
  // Integers count as flags, so 2 reads as true; a number written with a fraction, even 0.0, is
  // refused.
  if (j.is_number_integer()) {
    v = j.get<int64_t>() != 0;
    return true;
  }
  c.error(std::string("expected true or false, found ") + j.type_name());
  return false;
}
bool read_field(const Json& j, int& v, LoadContext& c) {
  if (j.is_boolean()) {
    v = j.get<bool>() ? 1 : 0;
    return true;
  }
  if (json_int(j, v)) return true;
  // A whole number beyond int's range has no value the field can hold: it
  // keeps its default, with a line naming the place.
  if (j.is_number() && std::trunc(j.get<double>()) == j.get<double>()) {
    // Returning true lets the build go on. 3000000000 equals its own truncation and ends here,
    // while 2.5 differs from 2 and goes on to the error below.
    c.warn(j.dump() + " is out of range for a whole number; the default " + std::to_string(v) + " is kept");
    return true;
  }
  c.error(std::string("expected a whole number, found ") + (j.is_number() ? j.dump() : j.type_name()));
  return false;
}
bool read_field(const Json& j, float& v, LoadContext& c) {
  if (j.is_boolean()) {
    v = j.get<bool>() ? 1.f : 0.f;
    return true;
  }
  if (json_float(j, v)) return true;
  if (j.is_number()) {
    c.warn(j.dump() + " is out of range for a number; the default " + fmt::format("{}", v) + " is kept");
    return true;
  }
  c.error(std::string("expected a number, found ") + j.type_name());
  return false;
}
bool read_field(const Json& j, double& v, LoadContext& c) { return number(j, v, c); }
bool read_field(const Json& j, std::string& v, LoadContext& c) {
  if (!j.is_string()) {
    c.error(std::string("expected a string, found ") + j.type_name());
    return false;
  }
  v = j.get<std::string>();
  return true;
}
bool read_field(const Json& j, Name& v, LoadContext& c) {
  std::string s;
  if (!read_field(j, s, c)) return false;
  v = Name(s);
  return true;
}
bool read_field(const Json& j, Vec2& v, LoadContext& c) {
  float f[2];
  size_t n;
  if (!floats(j, f, 2, 2, n, c)) return false;
  v = {f[0], f[1]};
  return true;
}
bool read_field(const Json& j, Vec3& v, LoadContext& c) {
  float f[3];
  size_t n;
  if (!floats(j, f, 3, 3, n, c)) return false;
  v = {f[0], f[1], f[2]};
  return true;
}
bool read_field(const Json& j, Quat& v, LoadContext& c) {
  float f[4];
  size_t n;
  if (!floats(j, f, 3, 4, n, c)) return false;
  // The length picks the meaning: three numbers are Euler angles, four are x, y, z, w and are
  // normalized, so data need not give a unit quaternion.
  v = n == 3 ? Quat::euler(f[0], f[1], f[2]) : Quat{f[0], f[1], f[2], f[3]}.normalized();
  return true;
}
bool read_field(const Json& j, Color& v, LoadContext& c) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6 && s.size() != 8) {
      c.error("expected a colour as \"#rrggbb\" or \"#rrggbbaa\"");
      return false;
    }
    // Alpha starts at 1 and stays so for six digits. "#ff8000" loses its '#', then its pairs 255,
    // 128 and 0 divided by 255 give 1, about 0.502 and 0.
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < s.size() / 2; ++i) {
      int hi = hex(s[2 * i]), lo = hex(s[2 * i + 1]);
      if (hi < 0 || lo < 0) {
        c.error("bad hexadecimal digit in colour");
        return false;
      }
      ch[i] = (hi * 16 + lo) / 255.f;
    }
    v = {ch[0], ch[1], ch[2], ch[3]};
    return true;
  }
  float f[4] = {1, 1, 1, 1};
  size_t n;
  if (!floats(j, f, 3, 4, n, c)) return false;
  v = {f[0], f[1], f[2], n == 4 ? f[3] : 1.f};
  return true;
}

void write_field(Json& out, const bool& v) { out = v; }
void write_field(Json& out, const int& v) { out = v; }
void write_field(Json& out, const float& v) { out = v; }
void write_field(Json& out, const double& v) { out = v; }
void write_field(Json& out, const std::string& v) { out = v; }
void write_field(Json& out, const Name& v) { out = std::string(v.str()); }
void write_field(Json& out, const Vec2& v) { out = {v.x, v.y}; }
void write_field(Json& out, const Vec3& v) { out = {v.x, v.y, v.z}; }
void write_field(Json& out, const Quat& v) {
  // Written as three Euler angles, the form the reader takes for an array of three.
  Vec3 e = v.euler_angles();
  out = {e.x, e.y, e.z};
}
void write_field(Json& out, const Color& v) { out = {v.r, v.g, v.b, v.a}; }
void write_object_ref(Json& out, Object* o) {
  if (!o) {
    out = nullptr;
    return;
  }
  if (auto* so = dynamic_cast<SceneObject*>(o)) {
    out = so->path();
  } else if (auto* b = dynamic_cast<Behaviour*>(o)) {
    // A component is named by its object's path, a colon and its class, which tells it from the
    // object itself.
    out = b->object()->path() + ":" + b->class_info().name;
  } else {
    out = "object";
  }
}

namespace detail {
// The header sees only nlohmann's forward declarations, so its templates reach JSON through these
// functions. `is_array` tells an empty array from a value that is no array, as both give 0.
size_t json_array_size(const Json& j, bool& is_array) {
  is_array = j.is_array();
  return is_array ? j.size() : 0;
}
const Json& json_at(const Json& j, size_t i) { return j[i]; }
Json& json_push(Json& arr) {
  arr.push_back(nullptr);
  // The reference holds only until the next push, which may move the elements; the list writers
  // finish each element before pushing another.
  return arr.back();
}
void json_make_array(Json& j) { j = Json::array(); }
void error_not_array(LoadContext& c) { c.error("expected an array"); }

bool read_struct(const Json& j, void* obj, const ClassInfo& ci, LoadContext& c) {
  if (!j.is_object()) {
    c.error("expected an object with the fields of " + ci.name);
    return false;
  }
  // Walks the keys of the data, not the fields of the class: a field left out keeps its value, and
  // an unknown key fails the read. Fields read before a failure keep what they were given.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const FieldInfo* f = ci.field(Name::find(it.key()));
    if (!f) {
      c.error(ci.name + " has no field \"" + it.key() + "\"");
      return false;
    }
    if (!f->read(*f, obj, it.value(), c)) return false;
  }
  return true;
}
void write_struct(Json& out, const void* obj, const ClassInfo& ci) {
  out = Json::object();
  for (const ClassInfo* k = &ci; k; k = k->base)
    for (const FieldInfo& f : k->fields) f.write(f, obj, out[std::string(f.name.str())]);
}
}  // namespace detail

bool set_field(Behaviour& b, Name field, const Json& value) {
  struct Ctx final : LoadContext {
    World& w;
    std::string err;
    explicit Ctx(World& world) : w(world) {}
    void error(std::string m) override {
      // Keeps the first message, the one nearest the cause.
      if (err.empty()) err = std::move(m);
    }
    // At run time a reference names a live object by its path.
    void defer_ref(const Json& j, const ClassInfo* want, std::function<void(Object*)> assign) override {
      // Takes a plain string or {"ref": "path"}. Anything else, null included, leaves the path
      // empty and clears the reference without an error.
      std::string path = j.is_string() ? j.get<std::string>()
                         : j.is_object() && j.contains("ref") && j["ref"].is_string() ? j["ref"].get<std::string>()
                                                                                       : std::string();
      SceneObject* o = path.empty() ? nullptr : w.find(path, true);
      if (!path.empty() && !o) error("no object \"" + path + "\"");
      // Runs at once, as the objects already exist. A path that is not found has recorded its
      // error and still assigns null.
      if (o && want) assign(o->get_component(*want));
      else assign(o);
    }
    const std::string& data_dir() const override { return w.config().data_dir; }
    World& world() override { return w; }
  } ctx(b.world());
  const FieldInfo* f = b.class_info().field(field);
  if (!f) {
    log_debug("REFLECT", "{} has no field {}", b.class_info().name, field.str());
    return false;
  }
  // The reader of a reference returns true even when its path is not found, so `err` has to be
  // checked as well. The behaviour's address travels as void* and is cast to the field's class, so
  // Behaviour must sit at the start of the object. An out-of-range number only warns: the field
  // keeps its value and the result is true.
  if (!f->read(*f, &b, value, ctx) || !ctx.err.empty()) {
    log_debug("REFLECT", "{}.{}: {}", b.class_info().name, field.str(), ctx.err);
    return false;
  }
  return true;
}

}  // namespace eng
