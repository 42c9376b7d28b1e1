// reflect.h - per-class reflection: fields, operations and registration.
//
// Every behaviour class (game or engine) registers once, in its .cpp:
//
//   class fake_loading : public eng::Behaviour {
//    public:
//     float timeToLoad = 5.0f;
//     eng::Ref<eng::SceneObject> buttonToLoad;
//     void now_start();
//     static void reflect(eng::ClassBuilder<fake_loading>& c) {
//       c.field("timeToLoad", &fake_loading::timeToLoad)
//        .field("buttonToLoad", &fake_loading::buttonToLoad)
//        .op("now_start", &fake_loading::now_start);
//     }
//   };
//   ENG_REGISTER(fake_loading);              // or ENG_REGISTER_BASE(T, Base)
//
// Fields can then be set by name from scene data and read by scenario `get`
// steps; `static_field` shows a process-wide static the same way. Operations are what named messages, button bindings and scheduled
// calls reach; each has at most one argument whose declared type comes from
// the member function's signature (bool, int, float, a string, a Vec3, or
// SceneObject*). Plain data structs used as fields register the same way with
// ENG_REGISTER_STRUCT and a static reflect().
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/name.h"
#include "platform/value.h"

namespace eng {

using Json = nlohmann::json;
class Behaviour;
class SceneObject;
class World;
struct ClassInfo;

// Passed to field readers while a scene or prefab is built. Errors carry the
// JSON location; references to other objects are resolved once the whole file
// has been built.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Records a problem at the current JSON location; the build fails.
  virtual void error(std::string message) = 0;
  // Logs a problem the build survives with a sound fallback (an error line,
  // at the current JSON location where the context knows it).
  virtual void warn(std::string message);
  // `j` is a reference ({"ref":"path/in/file"} or null). `want` names the
  // component type wanted on the target object (null: the object itself).
  // `assign` runs with the resolved Object (or nullptr for null).
  virtual void defer_ref(const Json& j, const ClassInfo* want,
                         std::function<void(Object*)> assign) = 0;
  // The same for a reference kept in a Ref (its handle at `slot`): a prefab's
  // template records where its references live, so that a copy of it can
  // point them at its own objects.
  virtual void defer_ref_slot(const Json& j, const ClassInfo* want, Handle* slot) {
    defer_ref(j, want, [slot](Object* o) { *slot = o ? o->handle() : Handle{}; });
  }
  // Where the current data lives (used by asset loaders for relative names).
  virtual const std::string& data_dir() const = 0;
  virtual World& world() = 0;
  // False while a field whose prefabs are not read ahead is being read.
  bool read_ahead = true;
};

// Field readers / writers for the supported field types. Service headers add
// overloads for their own asset types in namespace eng.
bool read_field(const Json& j, bool& v, LoadContext& c);
bool read_field(const Json& j, int& v, LoadContext& c);
bool read_field(const Json& j, float& v, LoadContext& c);
bool read_field(const Json& j, double& v, LoadContext& c);
bool read_field(const Json& j, std::string& v, LoadContext& c);
bool read_field(const Json& j, Vec2& v, LoadContext& c);
bool read_field(const Json& j, Vec3& v, LoadContext& c);
bool read_field(const Json& j, Quat& v, LoadContext& c);  // Euler [x,y,z] or [x,y,z,w]
bool read_field(const Json& j, Color& v, LoadContext& c);  // [r,g,b(,a)] 0..1 or "#rrggbb(aa)"
bool read_field(const Json& j, Name& v, LoadContext& c);
void write_field(Json& out, const bool& v);
void write_field(Json& out, const int& v);
void write_field(Json& out, const float& v);
void write_field(Json& out, const double& v);
void write_field(Json& out, const std::string& v);
void write_field(Json& out, const Vec2& v);
void write_field(Json& out, const Vec3& v);
void write_field(Json& out, const Quat& v);
void write_field(Json& out, const Color& v);
void write_field(Json& out, const Name& v);
void write_object_ref(Json& out, Object* o);

namespace detail {
size_t json_array_size(const Json& j, bool& is_array);
const Json& json_at(const Json& j, size_t i);
Json& json_push(Json& arr);
void json_make_array(Json& j);
bool read_struct(const Json& j, void* obj, const ClassInfo& ci, LoadContext& c);
void write_struct(Json& out, const void* obj, const ClassInfo& ci);
void error_not_array(LoadContext& c);
}  // namespace detail

template <class T>
struct FieldIO;

template <class T>
concept Reflected = requires { T::reflect; };

template <class T>
ClassInfo& class_of();

template <class T>
struct FieldIO {
  static bool read(const Json& j, T& v, LoadContext& c) {
    if constexpr (std::is_enum_v<T>) {
      int i = 0;
      if (!read_field(j, i, c)) return false;
      v = static_cast<T>(i);
      return true;
    } else if constexpr (Reflected<T> && !std::is_base_of_v<Behaviour, T>) {
      return detail::read_struct(j, &v, class_of<T>(), c);
    } else {
      return read_field(j, v, c);
    }
  }
  static void write(Json& out, const T& v) {
    if constexpr (std::is_enum_v<T>) {
      write_field(out, static_cast<int>(v));
    } else if constexpr (Reflected<T> && !std::is_base_of_v<Behaviour, T>) {
      detail::write_struct(out, &v, class_of<T>());
    } else {
      write_field(out, v);
    }
  }
};

template <class T>
struct FieldIO<std::vector<T>> {
  static bool read(const Json& j, std::vector<T>& v, LoadContext& c) {
    bool is_array = false;
    size_t n = detail::json_array_size(j, is_array);
    if (!is_array) {
      detail::error_not_array(c);
      return false;
    }
    v.clear();
    v.resize(n);  // sized first: deferred references keep element addresses
    for (size_t i = 0; i < n; ++i)
      if (!FieldIO<T>::read(detail::json_at(j, i), v[i], c)) return false;
    return true;
  }
  static void write(Json& out, const std::vector<T>& v) {
    detail::json_make_array(out);
    for (const T& e : v) FieldIO<T>::write(detail::json_push(out), e);
  }
};

// std::vector<bool> packs its elements, so it gets its own reader / writer
// (lists of flags, such as lock lists, are common fields).
template <>
struct FieldIO<std::vector<bool>> {
  static bool read(const Json& j, std::vector<bool>& v, LoadContext& c) {
    bool is_array = false;
    size_t n = detail::json_array_size(j, is_array);
    if (!is_array) {
      detail::error_not_array(c);
      return false;
    }
    v.assign(n, false);
    for (size_t i = 0; i < n; ++i) {
      bool b = false;
      if (!read_field(detail::json_at(j, i), b, c)) return false;
      v[i] = b;
    }
    return true;
  }
  static void write(Json& out, const std::vector<bool>& v) {
    detail::json_make_array(out);
    for (bool b : v) write_field(detail::json_push(out), b);
  }
};

template <class T>
struct FieldIO<Ref<T>> {
  static bool read(const Json& j, Ref<T>& v, LoadContext& c) {
    const ClassInfo* want = nullptr;
    if constexpr (!std::is_same_v<T, SceneObject>) want = &class_of<T>();
    c.defer_ref_slot(j, want, v.handle_slot());
    return true;
  }
  static void write(Json& out, const Ref<T>& v) { write_object_ref(out, v.get()); }
};

struct FieldInfo {
  Name name;
  std::string type_name;
  bool (*read)(const FieldInfo&, void* obj, const Json&, LoadContext&) = nullptr;
  void (*write)(const FieldInfo&, const void* obj, Json&) = nullptr;
  // For a reference field (a Ref or a list of them): its handles in `obj`
  // and how many; null for other fields.
  Handle* (*refs)(const FieldInfo&, void* obj, size_t& count) = nullptr;
  // Whether the assets of the prefabs it names are read with the scene (see
  // ClassBuilder::made_at_start).
  bool read_ahead = true;
  // A name field naming a picture of data/<picture_dir>/ (see
  // ClassBuilder::picture_in), or null.
  const char* picture_dir = nullptr;
  alignas(16) unsigned char member[16] = {};  // the pointer-to-member, type-erased
};

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
}  // namespace detail

struct MethodInfo {
  Name name;
  ArgType arg = ArgType::none;
  void (*call)(const MethodInfo&, Behaviour*, const Value&) = nullptr;
  alignas(16) unsigned char member[16] = {};
};

// Per-class metadata. One per C++ type, created on first use.
struct ClassInfo {
  std::string name;
  ClassInfo* base = nullptr;
  Behaviour* (*create)() = nullptr;  // null for abstract classes and structs
  // Copies of a behaviour of this class (null when the class cannot be
  // copied): a new one, and one made equal to another in place.
  Behaviour* (*clone)(const Behaviour&) = nullptr;
  void (*assign)(Behaviour&, const Behaviour&) = nullptr;
  size_t size = 0;  // sizeof the class
  bool is_struct = false;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // Hook overrides seen absent at run time (the base hook reports it once).
  bool no_update = false, no_late_update = false, no_fixed_update = false;
  // Bit (id % 64) set for every own or inherited operation name.
  uint64_t msg_bloom = 0;
  bool may_answer(Name n) const { return msg_bloom & (uint64_t(1) << (n.id() & 63)); }

  bool is_a(const ClassInfo* other) const {
    for (const ClassInfo* c = this; c; c = c->base)
      if (c == other) return true;
    return false;
  }
  // Own or inherited operation by name; null when the class has none.
  const MethodInfo* method(Name n) const {
    return n.id() < by_name_.size() ? by_name_[n.id()] : slow_method(n);
  }
  const FieldInfo* field(Name n) const;
  // Rebuilds the flattened look-up tables (after registration).
  void finalize();

 private:
  const MethodInfo* slow_method(Name n) const;
  std::vector<const MethodInfo*> by_name_;
};

namespace registry {
ClassInfo& info_for(std::type_index t);
// Registered classes by name (as written in data files).
ClassInfo* find(std::string_view name);
void add(ClassInfo& ci);
// Builds every class's look-up tables; the World calls it at creation.
void finalize_all();
const std::vector<ClassInfo*>& all();
}  // namespace registry

// Asset fields (clips, materials, models, pictures, prefabs...) can be read
// ahead of use: a scene's build reads every asset its prefabs name, so that
// nothing is loaded from disk the first time a prefab is instantiated in play.
// Services register their asset types once, from a static initialiser:
//   const bool k_clip_asset = eng::register_asset_field<AudioClipRef>();
using AssetReader = void (*)(const Json& j, LoadContext& c);
void add_asset_reader(const char* type_name, const char* vector_type_name, AssetReader r);
// Reads an asset field's value (loading and caching what it names); false
// when `type_name` (a FieldInfo's) is no asset type.
bool read_asset_field(const std::string& type_name, const Json& j, LoadContext& c);
template <class T>
bool register_asset_field() {
  add_asset_reader(typeid(T).name(), typeid(std::vector<T>).name(),
                   [](const Json& j, LoadContext& c) {
                     T v{};
                     read_field(j, v, c);
                   });
  return true;
}

template <class T>
ClassInfo& class_of() {
  static ClassInfo& ci = registry::info_for(std::type_index(typeid(T)));
  return ci;
}

namespace detail {
template <class A>
struct ArgOf;
template <>
struct ArgOf<void> {
  static constexpr ArgType t = ArgType::none;
};
template <>
struct ArgOf<bool> {
  static constexpr ArgType t = ArgType::boolean;
  static bool get(const Value& v) { return v.as_bool(); }
};
template <>
struct ArgOf<int> {
  static constexpr ArgType t = ArgType::integer;
  static int get(const Value& v) { return v.as_int(); }
};
template <>
struct ArgOf<float> {
  static constexpr ArgType t = ArgType::number;
  static float get(const Value& v) { return v.as_float(); }
};
template <>
struct ArgOf<std::string_view> {
  static constexpr ArgType t = ArgType::string;
  static std::string_view get(const Value& v) { return v.s; }
};
template <>
struct ArgOf<std::string> {
  static constexpr ArgType t = ArgType::string;
  static std::string get(const Value& v) { return std::string(v.s); }
};
template <>
struct ArgOf<Vec3> {
  static constexpr ArgType t = ArgType::vector;
  static Vec3 get(const Value& v) { return v.as_vector(); }
};
template <>
struct ArgOf<SceneObject*> {
  static constexpr ArgType t = ArgType::object;
  static SceneObject* get(const Value& v) { return v.as_object(); }
};
template <class M>
M member_of(const unsigned char* storage) {
  M m;
  std::memcpy(&m, storage, sizeof(M));
  return m;
}
}  // namespace detail

template <class C>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& ci) : ci_(ci) {}

  template <class F>
  ClassBuilder& field(const char* name, F C::*member) {
    static_assert(sizeof(member) <= 16);
    FieldInfo f;
    f.name = Name(name);
    f.type_name = typeid(F).name();
    std::memcpy(f.member, &member, sizeof(member));
    f.read = [](const FieldInfo& fi, void* obj, const Json& j, LoadContext& c) {
      auto m = detail::member_of<F C::*>(fi.member);
      return FieldIO<F>::read(j, static_cast<C*>(obj)->*m, c);
    };
    f.write = [](const FieldInfo& fi, const void* obj, Json& out) {
      auto m = detail::member_of<F C::*>(fi.member);
      FieldIO<F>::write(out, static_cast<const C*>(obj)->*m);
    };
    if constexpr (detail::IsRef<F>::value) {
      f.refs = [](const FieldInfo& fi, void* obj, size_t& n) -> Handle* {
        n = 1;
        return (static_cast<C*>(obj)->*detail::member_of<F C::*>(fi.member)).handle_slot();
      };
    } else if constexpr (requires { typename F::value_type; }) {
      if constexpr (detail::IsRef<typename F::value_type>::value &&
                    std::is_same_v<F, std::vector<typename F::value_type>>) {
        f.refs = [](const FieldInfo& fi, void* obj, size_t& n) -> Handle* {
          auto& v = static_cast<C*>(obj)->*detail::member_of<F C::*>(fi.member);
          n = v.size();
          return n ? v[0].handle_slot() : nullptr;
        };
      }
    }
    ci_.fields.push_back(std::move(f));
    return *this;
  }

  // The prefabs the last field names are made only while the scene starts
  // (an awake that picks one of them, such as the level's environment): the
  // scene's build does not read their assets ahead; the one made is read as
  // it is made, and what it names in turn is read ahead right after the start.
  ClassBuilder& made_at_start() {
    if (!ci_.fields.empty()) ci_.fields.back().read_ahead = false;
    return *this;
  }

  // The last field (a name) names a picture of data/<dir>/ that the component
  // reads when it wakes: the scene's build (and the read-ahead of prefabs)
  // reads the picture then, so that waking reads no file.
  ClassBuilder& picture_in(const char* dir) {
    if (!ci_.fields.empty()) ci_.fields.back().picture_dir = dir;
    return *this;
  }

  // A process-wide static shown as a field of the class, so scenario steps
  // and tools can read and set it through any instance. Every instance reads
  // and writes the same variable; scene data setting it sets it for all.
  template <class F>
  ClassBuilder& static_field(const char* name, F* var) {
    static_assert(sizeof(var) <= 16);
    FieldInfo f;
    f.name = Name(name);
    f.type_name = typeid(F).name();
    std::memcpy(f.member, &var, sizeof(var));
    f.read = [](const FieldInfo& fi, void*, const Json& j, LoadContext& c) {
      return FieldIO<F>::read(j, *detail::member_of<F*>(fi.member), c);
    };
    f.write = [](const FieldInfo& fi, const void*, Json& out) {
      FieldIO<F>::write(out, *detail::member_of<F*>(fi.member));
    };
    ci_.fields.push_back(std::move(f));
    return *this;
  }

  // An operation with no argument, or one argument of a supported type. The
  // return value, if any, is dropped when reached by message or binding.
  template <class R>
  ClassBuilder& op(const char* name, R (C::*fn)()) {
    MethodInfo m = make(name, ArgType::none, fn);
    m.call = [](const MethodInfo& mi, Behaviour* b, const Value&) {
      auto f = detail::member_of<R (C::*)()>(mi.member);
      (static_cast<C*>(b)->*f)();
    };
    ci_.methods.push_back(m);
    return *this;
  }
  template <class R, class A>
  ClassBuilder& op(const char* name, R (C::*fn)(A)) {
    using D = std::remove_cvref_t<A>;
    MethodInfo m = make(name, detail::ArgOf<D>::t, fn);
    m.call = [](const MethodInfo& mi, Behaviour* b, const Value& v) {
      auto f = detail::member_of<R (C::*)(A)>(mi.member);
      (static_cast<C*>(b)->*f)(detail::ArgOf<D>::get(v));
    };
    ci_.methods.push_back(m);
    return *this;
  }

 private:
  template <class F>
  MethodInfo make(const char* name, ArgType t, F fn) {
    static_assert(sizeof(fn) <= 16);
    MethodInfo m;
    m.name = Name(name);
    m.arg = t;
    std::memcpy(m.member, &fn, sizeof(fn));
    return m;
  }
  ClassInfo& ci_;
};

// Sets a field of a behaviour by name from a data value, as scene data would.
// For code that works with a class it does not include (a panel's optional
// handler, another subsystem's behaviour). References to other objects are
// set to none here. False, with a debug line naming the class and the field,
// when the class has no such field or the value does not fit it.
bool set_field(Behaviour& b, Name field, const Json& value);

template <class T, class Base = void>
bool register_class(const char* name) {
  ClassInfo& ci = class_of<T>();
  ci.name = name;
  if constexpr (!std::is_void_v<Base>) ci.base = &class_of<Base>();
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    if constexpr (!std::is_abstract_v<T>) ci.create = []() -> Behaviour* { return new T(); };
    if constexpr (!std::is_abstract_v<T> && std::is_copy_constructible_v<T> &&
                  std::is_copy_assignable_v<T>) {
      ci.clone = [](const Behaviour& b) -> Behaviour* { return new T(static_cast<const T&>(b)); };
      ci.assign = [](Behaviour& d, const Behaviour& s) { static_cast<T&>(d) = static_cast<const T&>(s); };
    }
    ci.size = sizeof(T);
  } else {
    ci.is_struct = true;
  }
  if constexpr (requires(ClassBuilder<T>& b) { T::reflect(b); }) {
    ClassBuilder<T> b(ci);
    T::reflect(b);
  }
  registry::add(ci);
  return true;
}

}  // namespace eng

#define ENG_CONCAT_(a, b) a##b
#define ENG_CONCAT(a, b) ENG_CONCAT_(a, b)
// Registers a behaviour or engine component class under its C++ name.
#define ENG_REGISTER(T) \
  static const bool ENG_CONCAT(eng_registered_, __COUNTER__) = ::eng::register_class<T>(#T)
// Registers a class that inherits fields and operations from a registered base.
#define ENG_REGISTER_BASE(T, B) \
  static const bool ENG_CONCAT(eng_registered_, __COUNTER__) = ::eng::register_class<T, B>(#T)
// Registers a plain data struct used as a field type.
#define ENG_REGISTER_STRUCT(T) ENG_REGISTER(T)
