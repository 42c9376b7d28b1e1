// scene.cpp - building objects from scene and prefab data, scene switching.
#include "platform/scene.h"

#include <nlohmann/json.hpp>

#include <future>
#include <sstream>
#include <unordered_map>

#include "platform/files.h"
#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/prefab_pool.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace eng {

// Turns JSON text into trees of objects and puts them into the world. A SceneBuilder builds a
// file's objects outside the world, notes references as paths and resolves them once the objects
// exist; one error drops the whole build. Scene loads then swap the staged roots in through
// switch_scene, while instantiate copies a template kept in a PrefabPool or, when that cannot be
// done, builds from the data again. activate_trees is where objects enter the world and awake.
// warm_prefabs reads the assets that prefabs name before play needs them.
std::string text_location(std::string_view text, size_t off) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < off && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

namespace {

bool read_file(const std::string& path, std::string& out) { return content::read(path, out); }

// Parses JSON text; on failure `err` holds "line L, column C: what".
std::shared_ptr<Json> parse(std::string_view text, std::string& err) {
  auto doc = std::make_shared<Json>();
  if (!parse_json(text, *doc, err)) return nullptr;
  return doc;
}

}  // namespace

namespace {
// A picture a name field names (ClassBuilder::picture_in), read into the
// picture cache now rather than when its component wakes.
void read_picture_ahead(World& w, const FieldInfo& f, const Json& v) {
  if (v.is_string() && !v.get_ref<const std::string&>().empty())
    load_picture(w, f.picture_dir, v.get<std::string>());
}
}  // namespace

// Builds one file's objects, staged outside the world until commit.
class SceneBuilder final : public LoadContext {
 public:
  SceneBuilder(World& w, std::string file, std::shared_ptr<const Json> doc)
      : world_(w), file_(std::move(file)), doc_(std::move(doc)) {}

  void error(std::string message) override {
    // The first error is kept, as later ones tend to follow from it. pointer() is taken now
    // because where_ shrinks again on the way out; the text reads like "file: at
    // /objects/0/components/1/speed: ...". Loops in the builder test failed_ and stop.
    if (!failed_) first_error_ = file_ + ": at " + pointer() + ": " + message;
    failed_ = true;
  }
  void warn(std::string message) override {
    log_error("SCENE", "{}: at {}: {}", file_, pointer(), message);
  }
  void defer_ref(const Json& j, const ClassInfo* want, std::function<void(Object*)> assign) override {
    // References wait until the file is built, since they can name objects that come later in it.
    // Without a slot, pool_for cannot tell where the handle ends up, and the prefab is then built
    // from its data for each instance instead of being copied.
    add_ref(j, want, std::move(assign), nullptr);
  }
  void defer_ref_slot(const Json& j, const ClassInfo* want, Handle* slot) override {
    // The slot is written at the end of the build, so it must not move until then: a list has to
    // have its final size before its elements are deferred.
    add_ref(j, want, [slot](Object* o) { *slot = o ? o->handle() : Handle{}; }, slot);
  }
  const std::string& data_dir() const override { return world_.config().data_dir; }
  World& world() override { return world_; }

  // Builds every object of {"objects": [...]}.
  bool build_all(std::vector<SceneObject*>& out) {
    const Json& d = *doc_;
    if (!d.is_object() || !d.contains("objects") || !d["objects"].is_array()) {
      error("expected {\"objects\": [ ... ]} at the top of the file");
      return finish(out);
    }
    push("objects");
    const Json& objs = d["objects"];
    for (size_t i = 0; i < objs.size() && !failed_; ++i) {
      push(std::to_string(i));
      if (SceneObject* o = build_object(objs[i], nullptr, "")) out.push_back(o);
      pop();
    }
    pop();
    return finish(out);
  }

  // Builds the subtree of one node (prefab root or a template copy).
  SceneObject* build_one(const Json& node, const std::string& parent_path) {
    // parent_path goes in front of the paths noted for this subtree. For a copy of Orc under
    // Level/Enemies the root is filed as "Level/Enemies/Orc", so references written for the
    // original find the copy's own objects first.
    SceneObject* o = build_object(node, nullptr, parent_path);
    // A root left out (an instance of an unusable prefab) leaves nothing to build.
    if (!o && !failed_) error("the root object is left out");
    std::vector<SceneObject*> v;
    if (o) v.push_back(o);
    if (!finish(v)) return nullptr;
    return v.empty() ? nullptr : v[0];
  }
  // When copying a template, references outside the copied subtree resolve
  // against the live world by path.
  void allow_world_refs() { world_refs_ = true; }
  // A resolved reference of the build: where its handle lives and what it
  // names. A prefab's template records them all (nested prefabs included);
  // `unslotted` is set when one lives where no slot is known.
  struct RefSlot {
    Handle* slot;
    Object* target;
  };
  // Both pointers are set or neither: resolve_refs writes through unslotted_ when recorded_ is set
  // and a slot is missing. The builder raises the flag but does not clear it, so the caller starts
  // it at false.
  void record_refs(std::vector<RefSlot>* out, bool* unslotted) {
    recorded_ = out;
    unslotted_ = unslotted;
  }
  const std::string& first_error() const { return first_error_; }

 private:
  // A reference to resolve later. `where` is stored because the current position in the file is
  // another one by then, and a null `want` means that the object itself is meant rather than a
  // component.
  struct PendingRef {
    std::string path;
    const ClassInfo* want;
    std::function<void(Object*)> assign;
    std::string where;
    Handle* slot;
  };

  void add_ref(const Json& j, const ClassInfo* want, std::function<void(Object*)> assign, Handle* slot) {
    if (j.is_null()) {
      assign(nullptr);
      return;
    }
    std::string path;
    if (j.is_object() && j.contains("ref") && j["ref"].is_string())
      path = j["ref"].get<std::string>();
    else if (j.is_string())
      path = j.get<std::string>();
    else {
      error("expected a reference {\"ref\": \"path/of/object\"} or null");
      return;
    }
    refs_.push_back({path, want, std::move(assign), pointer(), slot});
  }

  void push(std::string s) { where_.push_back(std::move(s)); }
  void pop() { where_.pop_back(); }
  std::string pointer() const {
    std::string p;
    for (auto& s : where_) p += "/" + s;
    return p.empty() ? "/" : p;
  }

  // Last step of a build. References are resolved only if nothing failed before; if they or the
  // build failed, the staged roots are deleted and the list is emptied, so callers get either a
  // complete result or none.
  bool finish(std::vector<SceneObject*>& out) {
    if (!failed_) resolve_refs();
    if (failed_) {
      for (SceneObject* o : out) delete o;
      out.clear();
      return false;
    }
    return true;
  }

  void resolve_refs() {
    for (auto& r : refs_) {
      SceneObject* target = nullptr;
      // The file's own objects win over the world's. In a copy this keeps references inside the
      // subtree on the copy, and world_refs_ lets the rest go to live objects.
      auto it = by_path_.find(r.path);
      if (it != by_path_.end())
        target = it->second;
      else if (world_refs_)
        target = world_.find(r.path);
      if (!target) {
        first_error_ = file_ + ": at " + r.where + ": no object \"" + r.path + "\" in this file";
        failed_ = true;
        return;
      }
      Object* result = target;
      if (r.want) {
        Behaviour* b = target->get_component(*r.want);
        if (!b) {
          first_error_ = file_ + ": at " + r.where + ": \"" + r.path + "\" has no " + r.want->name;
          failed_ = true;
          return;
        }
        result = b;
      }
      r.assign(result);
      if (recorded_) {
        if (r.slot)
          recorded_->push_back({r.slot, result});
        else
          *unslotted_ = true;
      }
    }
  }

  // An array of n numbers that fit a float.
  static bool is_vec(const Json& j, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    float f;
    for (auto& e : j)
      if (!json_float(e, f)) return false;
    return true;
  }

  void apply_common(const Json& node, SceneObject* o) {
    // For a prefab instance this runs over an object that is already built: keys in the node
    // replace the prefab's values, absent ones leave them. A key that neither this loop nor the
    // caller knows is an error, so a misspelt one does not go by in silence.
    for (auto it = node.begin(); it != node.end() && !failed_; ++it) {
      const std::string& k = it.key();
      const Json& v = it.value();
      push(k);
      if (k == "name") {
        if (v.is_string()) o->name_ = v.get<std::string>();
        else error("expected a string");
      } else if (k == "tag") {
        if (v.is_string()) o->tag_ = Name(v.get<std::string>());
        else error("expected a string");
      } else if (k == "layer") {
        int layer = -1;
        if (json_int(v, layer) && layer >= 0 && layer <= 31) o->layer_ = layer;
        else error("expected a layer number 0..31");
      } else if (k == "active") {
        if (v.is_boolean()) o->active_self_ = v.get<bool>();
        else error("expected true or false");
      } else if (k == "position") {
        if (is_vec(v, 3)) o->local_pos_ = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        else error("expected [x, y, z]");
      } else if (k == "rotation") {
        if (is_vec(v, 3))
          o->local_rot_ = Quat::euler(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
        else if (is_vec(v, 4))
          o->local_rot_ = Quat{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()}.normalized();
        else error("expected Euler angles [x, y, z] in degrees");
      } else if (k == "scale") {
        if (is_vec(v, 3)) o->local_scale_ = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        else if (float f; json_float(v, f)) o->local_scale_ = Vec3::one() * f;
        else error("expected [x, y, z]");
      } else if (k == "components" || k == "children" || k == "prefab" || k == "set" ||
                 k == "comment" || k == "static") {
        // handled by the caller
      } else {
        error("unknown object key \"" + k + "\"");
      }
      pop();
    }
  }

  // Field readers of every type (the game's own included) end here: a JSON
  // error one of them throws is this file's error, never the game's end.
  void read_one(const FieldInfo& f, Behaviour* b, const Json& v) {
    // The flag holds for this one read: a PrefabRef field looks at it to decide whether to queue
    // its prefab for warm_prefabs. It goes back to true below, also after a caught exception, so
    // the next field starts from the default.
    read_ahead = f.read_ahead;
    try {
      f.read(f, b, v, *this);
    } catch (const std::exception& e) {
      error(std::string("cannot be read: ") + e.what());
    }
    read_ahead = true;
    if (f.picture_dir) read_picture_ahead(world_, f, v);
  }

  bool read_fields(const Json& comp, Behaviour* b, const ClassInfo& ci, bool skip_meta) {
    for (auto it = comp.begin(); it != comp.end() && !failed_; ++it) {
      const std::string& k = it.key();
      // At the component's own level these keys describe the component. Inside "fields" skip_meta
      // is false, so {"type": "Door", "fields": {"type": 2}} makes a Door and sets its field named
      // type to 2.
      if (skip_meta && (k == "type" || k == "enabled" || k == "comment")) continue;
      // Fields named like a meta key ("type", "enabled") are set inside "fields".
      if (skip_meta && k == "fields" && it.value().is_object() && !ci.field(Name::find(k))) {
        push(k);
        read_fields(it.value(), b, ci, false);
        pop();
        continue;
      }
      push(k);
      const FieldInfo* f = ci.field(Name::find(k));
      if (!f)
        error(ci.name + " has no field \"" + k + "\"");
      else
        read_one(*f, b, it.value());
      pop();
    }
    return !failed_;
  }

  void build_components(const Json& comps, SceneObject* o) {
    if (!comps.is_array()) {
      error("expected an array of components");
      return;
    }
    for (size_t i = 0; i < comps.size() && !failed_; ++i) {
      push(std::to_string(i));
      const Json& c = comps[i];
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        error("a component needs \"type\": \"ClassName\"");
        pop();
        return;
      }
      std::string type = c["type"].get<std::string>();
      ClassInfo* ci = registry::find(type);
      if (!ci || !ci->create) {
        push("type");
        error(ci ? type + " cannot be created from data" : "unknown component type \"" + type + "\"");
        pop();
        pop();
        return;
      }
      Behaviour* b = ci->create();
      // Attached before its fields are read, so that when one of them fails the behaviour goes
      // with its object and is not left behind.
      o->attach_behaviour(b, *ci);
      if (c.contains("enabled")) {
        if (c["enabled"].is_boolean()) b->enabled_ = c["enabled"].get<bool>();
        else error("\"enabled\" must be true or false");
      }
      read_fields(c, b, *ci, true);
      pop();
    }
  }

  void apply_sets(const Json& sets, SceneObject* root) {
    if (!sets.is_object()) {
      error("expected {\"ClassName\": {fields}} or {\"child/path:ClassName\": {fields}}");
      return;
    }
    for (auto it = sets.begin(); it != sets.end() && !failed_; ++it) {
      push(it.key());
      std::string key = it.key(), path, cls = key;
      // Splits at the last colon: "turret/barrel:Gun" sets fields of Gun on the child
      // turret/barrel, while "Health" has no path and means the root.
      if (size_t colon = key.rfind(':'); colon != std::string::npos) {
        path = key.substr(0, colon);
        cls = key.substr(colon + 1);
      }
      SceneObject* target = path.empty() ? root : root->find_child(path);
      ClassInfo* ci = registry::find(cls);
      Behaviour* b = target && ci ? target->get_component(*ci) : nullptr;
      if (!target)
        error("the prefab has no child \"" + path + "\"");
      else if (!b)
        error("no " + cls + " there to set");
      else if (!it.value().is_object())
        error("expected an object of field values");
      else
        read_fields(it.value(), b, b->class_info(), false);
      pop();
    }
  }

  // Builds a node and what is below it. The order matters: the object has its name before its path
  // is filed, and its own path is known before its children are built, whose paths start with it.
  // Null without failed_ means left out, not broken; a child that fails after it was linked stays
  // with its parent for the root to clean up.
  SceneObject* build_object(const Json& node, SceneObject* parent, const std::string& parent_path) {
    if (!node.is_object()) {
      error("expected an object");
      return nullptr;
    }
    SceneObject* o = nullptr;
    if (node.contains("prefab")) {
      push("prefab");
      if (!node["prefab"].is_string()) {
        error("expected a prefab name");
        pop();
        return nullptr;
      }
      PrefabRef p = world_.prefab(node["prefab"].get<std::string>());
      if (!p) {
        // The prefab's own file is bad or missing (its error is logged):
        // the scene goes on without this object.
        warn("no usable prefab \"" + node["prefab"].get<std::string>() + "\"; the object is left out");
        pop();
        return nullptr;
      }
      pop();
      // The prefab gets a builder of its own, so its references resolve inside its own file and
      // before the name given here is applied; renaming an instance cannot break them. The
      // recorder is passed on, so a template with nested prefabs learns of their references too.
      SceneBuilder inner(world_, p->file, p->doc);
      inner.record_refs(recorded_, unslotted_);
      o = inner.build_one(*p->root, "");
      if (!o) {
        error("prefab \"" + p->name + "\" failed: " + inner.first_error());
        return nullptr;
      }
      apply_common(node, o);
      if (node.contains("set")) {
        push("set");
        apply_sets(node["set"], o);
        pop();
      }
    } else {
      o = new SceneObject(world_, "GameObject");
      // source_node_ points into the document, so the object holds the document as well to keep
      // the node alive for later copies.
      o->source_doc_ = doc_;
      o->source_node_ = &node;
      apply_common(node, o);
    }
    if (parent) {
      o->parent_ = parent;
      parent->children_.push_back(o);
    }
    std::string my_path = parent_path.empty() ? o->name_ : parent_path + "/" + o->name_;
    // emplace keeps the first entry: of two siblings with the same name the second is built as
    // usual, but a reference by path finds the first.
    by_path_.emplace(my_path, o);
    if (node.contains("prefab")) register_paths(o, my_path);
    if (!failed_ && node.contains("components")) {
      push("components");
      build_components(node["components"], o);
      pop();
    }
    if (!failed_ && node.contains("children")) {
      push("children");
      const Json& ch = node["children"];
      if (!ch.is_array()) error("expected an array of objects");
      for (size_t i = 0; ch.is_array() && i < ch.size() && !failed_; ++i) {
        push(std::to_string(i));
        build_object(ch[i], o, my_path);
        pop();
      }
      pop();
    }
    // Only the root is deleted, and its children go with it. A child that failed after being
    // linked returns normally, because its parent already points at it.
    if (failed_ && !parent) {
      delete o;
      return nullptr;
    }
    return o;
  }

  // Objects inside a prefab instance can be referred to from the scene.
  void register_paths(SceneObject* o, const std::string& p) {
    for (SceneObject* c : o->children_) {
      std::string cp = p + "/" + c->name_;
      by_path_.emplace(cp, c);
      register_paths(c, cp);
    }
  }

  World& world_;
  std::string file_;
  std::shared_ptr<const Json> doc_;
  // Keys and indices from the top of the file down to the value being read, for messages. Each
  // push needs its pop, on early returns too, or later messages name the wrong place.
  std::vector<std::string> where_;
  std::vector<PendingRef> refs_;
  std::unordered_map<std::string, SceneObject*> by_path_;
  bool failed_ = false;
  bool world_refs_ = false;
  std::vector<RefSlot>* recorded_ = nullptr;
  bool* unslotted_ = nullptr;
  std::string first_error_;
};

// ---------------------------------------------------------------- PrefabRef fields

bool read_field(const Json& j, PrefabRef& v, LoadContext& c) {
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
    v.reset();
    return true;
  }
  std::string name;
  if (j.is_string())
    name = j.get<std::string>();
  else if (j.is_object() && j.contains("prefab") && j["prefab"].is_string())
    name = j["prefab"].get<std::string>();
  else {
    c.error("expected a prefab name");
    return false;
  }
  v = c.world().prefab(name);
  // A bad or missing prefab file (its error is logged) leaves the field empty;
  // what reads it then takes its fallback.
  if (!v) c.warn("no usable prefab \"" + name + "\"; left empty");
  if (c.read_ahead) c.world().note_prefab(v);
  return true;
}

const bool k_prefab_asset = register_asset_field<PrefabRef>();

// ---------------------------------------------------------------- reading assets ahead

namespace {

// Reads the asset fields of a prefab's objects and nothing else: references
// and problems are the real build's business (which reports them).
class WarmContext final : public LoadContext {
 public:
  explicit WarmContext(World& w) : w_(w), dir_(w.config().data_dir) {}
  void error(std::string) override {}
  void warn(std::string) override {}
  void defer_ref(const Json&, const ClassInfo*, std::function<void(Object*)>) override {}
  const std::string& data_dir() const override { return dir_; }
  World& world() override { return w_; }

  static const FieldInfo* field_of(const ClassInfo& ci, Name key) {
    for (const ClassInfo* c = &ci; c; c = c->base)
      for (const FieldInfo& f : c->fields)
        if (f.name == key) return &f;
    return nullptr;
  }
  void fields(const Json& values, const ClassInfo& ci) {
    if (!values.is_object()) return;
    for (auto it = values.begin(); it != values.end(); ++it)
      if (const FieldInfo* f = field_of(ci, Name(it.key())); f && f->read_ahead) {
        read_asset_field(f->type_name, it.value(), *this);
        if (f->picture_dir) read_picture_ahead(w_, *f, it.value());
      }
  }
  void object(const Json& o) {
    if (!o.is_object()) return;
    // A named prefab is queued and not walked from here, so prefabs that name each other cannot
    // recurse without end.
    if (o.contains("prefab") && o["prefab"].is_string()) w_.note_prefab(w_.prefab(o["prefab"].get<std::string>()));
    if (o.contains("components") && o["components"].is_array())
      for (const Json& comp : o["components"])
        if (comp.is_object() && comp.contains("type") && comp["type"].is_string())
          if (const ClassInfo* ci = registry::find(comp["type"].get<std::string>())) fields(comp, *ci);
    if (o.contains("set") && o["set"].is_object())
      for (auto it = o["set"].begin(); it != o["set"].end(); ++it) {
        std::string cls = it.key();
        // No instance exists to follow the child path in, and the class alone tells which fields
        // are assets: "turret/barrel:Gun" is read as Gun.
        if (size_t colon = cls.rfind(':'); colon != std::string::npos) cls = cls.substr(colon + 1);
        if (const ClassInfo* ci = registry::find(cls)) fields(it.value(), *ci);
      }
    if (o.contains("children") && o["children"].is_array())
      for (const Json& c : o["children"]) object(c);
  }

 private:
  World& w_;
  std::string dir_;
};

}  // namespace

void World::note_prefab(const PrefabRef& p) {
  if (p && !p->warmed) prefabs_to_warm_.push_back(p);
}

void World::warm_prefabs() {
  WarmContext c(*this);
  // Reading one prefab notes the prefabs it names: the list grows as it goes.
  for (size_t i = 0; i < prefabs_to_warm_.size(); ++i) {
    // A copy, not a reference: c.object() can grow the vector and move its elements. The loop
    // counts by index for the same reason.
    PrefabRef p = prefabs_to_warm_[i];
    if (p->warmed) continue;
    // Set before the walk, so a prefab that names itself is not queued again.
    p->warmed = true;
    if (p->root) c.object(*p->root);
  }
  prefabs_to_warm_.clear();
}
void write_field(Json& out, const PrefabRef& v) {
  if (v)
    out = v->name;
  else
    out = nullptr;
}

// ---------------------------------------------------------------- World: prefabs

PrefabRef World::prefab(std::string_view name) {
  std::string key(name);
  auto it = prefabs_.find(key);
  if (it != prefabs_.end()) return it->second;
  std::string file = cfg_.data_dir + "/prefabs/" + key + ".json";
  std::string text;
  if (!read_file(file, text)) {
    log_error("SCENE", "{}: no such prefab file", file);
    prefabs_[key] = nullptr;  // one error line per missing prefab
    return nullptr;
  }
  PrefabRef p = add_prefab_from_text(key, text);
  if (p) std::const_pointer_cast<Prefab>(p)->file = file;
  return p;
}

PrefabRef World::add_prefab_from_text(std::string_view name, std::string_view text) {
  std::string key(name);
  std::string err;
  auto doc = parse(text, err);
  std::string file = cfg_.data_dir + "/prefabs/" + key + ".json";
  if (!doc) {
    log_error("SCENE", "{}: at {}", file, err);
    prefabs_[key] = nullptr;
    return nullptr;
  }
  const Json* root = nullptr;
  if (doc->is_object() && doc->contains("objects") && (*doc)["objects"].is_array() &&
      (*doc)["objects"].size() == 1)
    root = &(*doc)["objects"][0];
  if (!root) {
    log_error("SCENE", "{}: at /objects: a prefab needs exactly one root object", file);
    prefabs_[key] = nullptr;
    return nullptr;
  }
  auto p = std::make_shared<Prefab>();
  p->name = key;
  p->file = file;
  p->doc = doc;
  p->root = root;
  // Replaces an earlier entry of this name. Whoever holds the old prefab keeps it, and pools are
  // found by the prefab's address, so instances of the two do not mix.
  prefabs_[key] = p;
  return p;
}

// ---------------------------------------------------------------- World: instantiate

void World::activate_tree(SceneObject* root) { activate_trees(&root, 1); }

void World::activate_trees(SceneObject* const* roots, size_t count) {
  // First every flag of every tree, so that awake() of one object finds the
  // others, wherever they are in the file (a scene's roots come in together).
  // An awake below may instantiate: each depth has its own work lists.
  if (activate_scratch_.size() <= activate_depth_)
    activate_scratch_.push_back(std::make_unique<std::vector<SceneObject*>[]>(2));
  // These references stay good while a nested call appends to activate_scratch_, because each pair
  // of lists is its own heap block and only the pointer to it moves.
  std::vector<SceneObject*>& stack = activate_scratch_[activate_depth_][0];
  std::vector<SceneObject*>& order = activate_scratch_[activate_depth_][1];
  ++activate_depth_;
  stack.clear();
  order.clear();
  // Pushed backwards so they come off in file order. With roots A (child A1) and B the order
  // becomes A, A1, B: parents before children, which the activity flag below depends on.
  for (size_t r = count; r-- > 0;) stack.push_back(roots[r]);
  while (!stack.empty()) {
    SceneObject* s = stack.back();
    stack.pop_back();
    s->in_world_ = true;
    if (!s->tag_.empty()) tag_changed(s, Name(), s->tag_);
    // The parent's flag is already set here: it came off the stack earlier or was activated before
    // this call. An inactive parent makes its whole subtree inactive, whatever active_self_ says.
    bool parent_active = s->parent_ ? s->parent_->active_in_hierarchy_ : true;
    s->active_in_hierarchy_ = parent_active && s->active_self_;
    order.push_back(s);
    for (auto it = s->children_.rbegin(); it != s->children_.rend(); ++it) stack.push_back(*it);
  }
  for (SceneObject* s : order) {
    // By index with the size read each time, since an awake can add components to this object.
    for (size_t i = 0; i < s->behaviour_ptrs_.size(); ++i) {
      Behaviour* b = s->behaviour_ptrs_[i];
      // Tested before each behaviour: the awake of an earlier one may have switched the object off
      // or marked this behaviour for destruction.
      if (!s->active_in_hierarchy_ || b->destroy_pending_) break;
      awake_behaviour(b);
      // The awake may also have disabled the behaviour or already made it live, for instance by
      // switching its object off and on; it must not go live twice.
      if (b->enabled_ && !b->live_ && s->active_in_hierarchy_) on_behaviour_live(b);
    }
  }
  order.clear();
  --activate_depth_;
}

void World::commit_objects(std::vector<SceneObject*>& staged, SceneObject* parent) {
  for (SceneObject* o : staged) {
    if (parent) {
      o->parent_ = parent;
      parent->children_.push_back(o);
    } else {
      roots_.push_back(o);
    }
  }
  // The roots are linked first and woken together, so an awake in the first can find the last.
  activate_trees(staged.data(), staged.size());
}

// The parent is linked first because the position is given in world space, and the object is
// placed before it wakes so that its awake sees it where it belongs.
SceneObject* World::place_and_activate(SceneObject* o, Vec3 pos, Quat rot, SceneObject* parent) {
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
  } else {
    roots_.push_back(o);
  }
  o->set_position_and_rotation(pos, rot);
  activate_tree(o);
  return o;
}

// ---------------------------------------------------------------- World: prefab templates

PrefabPool::~PrefabPool() {
  clear_free();
  delete tmpl;
}

void PrefabPool::clear_free() {
  for (SceneObject* o : free) delete o;
  free.clear();
}

namespace {

// Depth first, children in order: the walk that matches a copy's objects to
// its template's.
void flatten(SceneObject* o, std::vector<SceneObject*>& out) {
  out.push_back(o);
  for (SceneObject* c : o->children()) flatten(c, out);
}

}  // namespace

PrefabPool* World::pool_for(const PrefabRef& p) {
  auto it = pools_.find(p.get());
  if (it != pools_.end()) return it->second.get();
  auto pool = std::make_unique<PrefabPool>();
  // Pools are keyed by the prefab's address; holding the prefab here keeps that address from being
  // reused by another one.
  pool->prefab = p;
  std::vector<SceneBuilder::RefSlot> refs;
  bool unslotted = false;
  SceneBuilder b(*this, p->file, p->doc);
  b.record_refs(&refs, &unslotted);
  pool->tmpl = b.build_one(*p->root, "");
  if (pool->tmpl) {
    flatten(pool->tmpl, pool->objects);
    // Copying takes three things: a known slot for each reference, a clone function in each class
    // to build copies, and an assign function to reset them in recycle().
    bool ok = !unslotted;
    for (SceneObject* o : pool->objects)
      for (const ClassInfo* ci : o->classes_) ok = ok && ci->clone && ci->assign;
    // Where each reference lives (which behaviour, how far in) and what it names.
    auto index_of = [&](const SceneObject* o) -> int64_t {
      for (size_t i = 0; i < pool->objects.size(); ++i)
        if (pool->objects[i] == o) return int64_t(i);
      return -1;
    };
    for (const auto& r : refs) {
      if (!ok) break;
      PrefabPool::Fix f;
      bool owned = false;
      // Compared as byte addresses to find the behaviour that contains the slot. For a behaviour
      // at 1000 of size 64 and a slot at 1040 the offset is 40, and the same offset holds in a
      // copy, which has the same class.
      auto slot = reinterpret_cast<const char*>(r.slot);
      for (size_t i = 0; i < pool->objects.size() && !owned; ++i) {
        const auto& bs = pool->objects[i]->behaviour_ptrs_;
        for (size_t j = 0; j < bs.size() && !owned; ++j) {
          f.owner_obj = uint32_t(i);
          f.owner_beh = uint32_t(j);
          auto at = reinterpret_cast<const char*>(bs[j]);
          if (slot >= at && slot + sizeof(Handle) <= at + bs[j]->class_->size) {
            f.offset = uint32_t(slot - at);
            owned = true;
          }
          // A list of references lives outside its behaviour.
          for (const ClassInfo* c = bs[j]->class_; c && !owned; c = c->base)
            for (const FieldInfo& fi : c->fields) {
              size_t n = 0;
              // refs gives the first handle of the list and its length in n. Here the offset
              // counts elements, not bytes: the third handle gets 2. fix_refs tells the two kinds
              // apart by f.list.
              Handle* h = fi.refs ? fi.refs(fi, bs[j], n) : nullptr;
              if (h && r.slot >= h && r.slot < h + n) {
                f.list = &fi;
                f.offset = uint32_t(r.slot - h);
                owned = true;
                break;
              }
            }
        }
      }
      int64_t target = -1;
      if (auto* so = dynamic_cast<SceneObject*>(r.target)) {
        target = index_of(so);
      } else if (auto* tb = dynamic_cast<Behaviour*>(r.target)) {
        target = index_of(tb->object_);
        const auto& bs = tb->object_->behaviour_ptrs_;
        f.target_beh = int32_t(std::find(bs.begin(), bs.end(), tb) - bs.begin());
      }
      // A slot that no behaviour holds or a target outside the template cannot be redirected in a
      // copy, and one such reference makes the whole prefab uncopyable.
      if (!owned || target < 0) ok = false;
      f.target_obj = uint32_t(target);
      pool->fixes.push_back(f);
    }
    pool->copyable = ok;
    if (!ok)
      log_debug("SCENE", "{}: instances are built from the data each time (not copyable)", p->file);
  }
  PrefabPool* raw = pool.get();
  pools_.emplace(p.get(), std::move(pool));
  return raw;
}

// A copy of a template object and its subtree, not yet in the world.
SceneObject* World::copy_object(const SceneObject* t) {
  auto* o = new SceneObject(*this, t->name_);
  o->tag_ = t->tag_;
  o->layer_ = t->layer_;
  o->active_self_ = t->active_self_;
  o->local_pos_ = t->local_pos_;
  o->local_rot_ = t->local_rot_;
  o->local_scale_ = t->local_scale_;
  o->source_doc_ = t->source_doc_;
  o->source_node_ = t->source_node_;
  // classes_ runs parallel to behaviour_ptrs_, and the copy keeps the order so that the indices in
  // the fixes fit it. Cloned references still name the template's objects until fix_refs runs.
  for (size_t j = 0; j < t->behaviour_ptrs_.size(); ++j)
    o->attach_behaviour(t->classes_[j]->clone(*t->behaviour_ptrs_[j]), *t->classes_[j]);
  o->children_.reserve(t->children_.size());
  for (const SceneObject* c : t->children_) {
    SceneObject* k = copy_object(c);
    k->parent_ = o;
    o->children_.push_back(k);
  }
  return o;
}

namespace {

// Points the references of a copy (its objects in template order) at its own objects.
void fix_refs(const PrefabPool& pool, const std::vector<SceneObject*>& objs) {
  for (const PrefabPool::Fix& f : pool.fixes) {
    Behaviour* owner = objs[f.owner_obj]->behaviours()[f.owner_beh];
    SceneObject* t = objs[f.target_obj];
    Object* target = f.target_beh < 0 ? static_cast<Object*>(t) : t->behaviours()[size_t(f.target_beh)];
    Handle* slot = nullptr;
    if (f.list) {
      size_t n = 0;
      Handle* h = f.list->refs(*f.list, owner, n);
      // A list in the copy may be shorter than the recorded one; such an entry is skipped rather
      // than written past the end.
      if (f.offset < n) slot = h + f.offset;
    } else {
      slot = reinterpret_cast<Handle*>(reinterpret_cast<char*>(owner) + f.offset);
    }
    if (slot) *slot = target->handle();
  }
}

}  // namespace

SceneObject* World::copy_of_template(PrefabPool& pool) {
  if (!pool.free.empty()) {
    SceneObject* o = pool.free.back();
    pool.free.pop_back();
    ++pool.reused;
    return o;
  }
  SceneObject* o = copy_object(pool.tmpl);
  pool.scratch.clear();
  flatten(o, pool.scratch);
  fix_refs(pool, pool.scratch);
  o->pool_ = &pool;
  ++pool.built;
  return o;
}

// Called by the destruction of a pooled instance's root, after its hooks ran
// and it left the world: true when it went back to its pool.
bool World::recycle(SceneObject* o) {
  PrefabPool& pool = *o->pool_;
  pool.scratch.clear();
  flatten(o, pool.scratch);
  for (SceneObject* s : pool.scratch) s->unpark_behaviours();
  // Play may have added or removed children or components. Then the indices of the fixes no longer
  // fit, and false leaves the destruction to the caller.
  if (pool.scratch.size() != pool.objects.size()) return false;
  // In a depth-first walk equal child counts at each place mean the same tree shape. This loop
  // checks the whole tree before the next one resets names, placement and fields, so a refused
  // instance is not left half reset.
  for (size_t i = 0; i < pool.objects.size(); ++i) {
    const SceneObject* s = pool.scratch[i];
    const SceneObject* t = pool.objects[i];
    if (s->children_.size() != t->children_.size() || s->classes_ != t->classes_) return false;
  }
  for (size_t i = 0; i < pool.objects.size(); ++i) {
    SceneObject* s = pool.scratch[i];
    const SceneObject* t = pool.objects[i];
    // New handles are needed before fix_refs below, which stores handle() of the targets in the
    // slots.
    s->renew_handle();
    s->name_ = t->name_;
    s->tag_ = t->tag_;
    s->layer_ = t->layer_;
    s->active_self_ = t->active_self_;
    s->active_in_hierarchy_ = false;
    s->in_world_ = false;
    s->destroy_pending_ = false;
    s->dont_destroy_on_load_ = false;
    s->local_pos_ = t->local_pos_;
    s->local_rot_ = t->local_rot_;
    s->local_scale_ = t->local_scale_;
    s->mark_dirty();
    for (size_t j = 0; j < s->behaviour_ptrs_.size(); ++j) {
      Behaviour* b = s->behaviour_ptrs_[j];
      b->renew_handle();
      // Brings back the template's field values, and with them references to the template's
      // objects; fix_refs has to follow.
      b->class_->assign(*b, *t->behaviour_ptrs_[j]);
      // Cleared so that the next activate_trees wakes it like a newly built one.
      b->awoken_ = b->started_ = b->live_ = b->destroy_pending_ = b->start_queued_ = false;
      for (int32_t& li : b->list_index_) li = -1;
    }
  }
  fix_refs(pool, pool.scratch);
  pool.free.push_back(o);
  return true;
}

World::PrefabCounts World::prefab_counts(const PrefabRef& p) const {
  auto it = pools_.find(p.get());
  if (it == pools_.end()) return {};
  return {it->second->built, it->second->reused, it->second->copyable};
}

SceneObject* World::instantiate(const PrefabRef& p, Vec3 pos, Quat rot, SceneObject* parent) {
  if (!p) {
    log_error("SCENE", "instantiate: no prefab given");
    return nullptr;
  }
  make_current();
  PrefabPool* pool = pool_for(p);
  if (pool->copyable) return place_and_activate(copy_of_template(*pool), pos, rot, parent);
  SceneBuilder b(*this, p->file, p->doc);
  SceneObject* o = b.build_one(*p->root, "");
  if (!o) {
    log_error("SCENE", "{}", b.first_error());
    return nullptr;
  }
  return place_and_activate(o, pos, rot, parent);
}

SceneObject* World::instantiate(const PrefabRef& p) {
  if (!p) return instantiate(p, {}, {});
  // The position and rotation passed here replace those of the prefab's root, so they are read
  // again from its data below. Scale was not touched and needs nothing.
  SceneObject* o = instantiate(p, Vec3{}, Quat{}, nullptr);
  if (!o) return nullptr;
  // Keep the prefab's own root placement.
  const Json& r = *p->root;
  if (r.contains("position") && r["position"].is_array() && r["position"].size() == 3)
    o->set_local_position({r["position"][0].get<float>(), r["position"][1].get<float>(),
                           r["position"][2].get<float>()});
  if (r.contains("rotation") && r["rotation"].is_array() && r["rotation"].size() == 3)
    o->set_local_rotation(Quat::euler(r["rotation"][0].get<float>(), r["rotation"][1].get<float>(),
                                      r["rotation"][2].get<float>()));
  return o;
}

SceneObject* World::instantiate(SceneObject* original, Vec3 pos, Quat rot, SceneObject* parent) {
  if (!original) {
    log_error("SCENE", "instantiate: no template object given");
    return nullptr;
  }
  if (!original->source_node_) {
    log_error("SCENE", "instantiate: {} was not built from data and cannot be copied",
              original->name());
    return nullptr;
  }
  make_current();
  // Component fields come from the data, not from the live original: a value changed during play
  // is not carried over. The lines after the build take over the name, activity, tag, layer and
  // scale the original has now.
  SceneBuilder b(*this, "copy of " + original->path(), original->source_doc_);
  b.allow_world_refs();
  std::string parent_path = original->parent_ ? original->parent_->path() : "";
  SceneObject* o = b.build_one(*original->source_node_, parent_path);
  if (!o) {
    log_error("SCENE", "{}", b.first_error());
    return nullptr;
  }
  o->name_ = original->name_ + "(Clone)";
  o->active_self_ = original->active_self_;
  o->tag_ = original->tag_;
  o->layer_ = original->layer_;
  o->local_scale_ = original->local_scale_;
  return place_and_activate(o, pos, rot, parent);
}

// ---------------------------------------------------------------- World: scenes

std::string World::scene_path(std::string_view name) const {
  return cfg_.data_dir + "/scenes/" + std::string(name) + ".json";
}

namespace {
bool build_scene_text(World& w, const std::string& file, std::string_view text,
                      std::vector<SceneObject*>& out) {
  std::string err;
  auto doc = parse(text, err);
  if (!doc) {
    log_error("SCENE", "{}: at {}", file, err);
    return false;
  }
  SceneBuilder b(w, file, doc);
  if (!b.build_all(out)) {
    log_error("SCENE", "{}", b.first_error());
    return false;
  }
  return true;
}
}  // namespace

void World::switch_scene(std::string_view name, std::vector<SceneObject*>& staged) {
  for (auto& s : systems_) s->on_scene_unload(*this);
  bool was = in_frame_;
  // With in_frame_ set, a load_scene called from a destruction hook is only noted in
  // pending_scene_ and does not start a second switch inside this one. The old value returns
  // below, before the new objects awake.
  in_frame_ = true;
  for (SceneObject* r : std::vector<SceneObject*>(roots_))
    if (!r->dont_destroy_on_load_) destroy_now(r);
  delayed_destroys_.clear();
  // Instances waiting in the pools belong to the old scene's play; the
  // templates stay, like the parsed prefab files.
  for (auto& [prefab, pool] : pools_) pool->clear_free();
  in_frame_ = was;
  active_scene_ = std::string(name);
  commit_objects(staged, nullptr);
  for (auto& s : systems_) s->on_scene_loaded(*this);
  // What the start made (a prefab picked in an awake) may name prefabs of
  // its own: they are read now, still before the first frame of play.
  warm_prefabs();
}

bool World::load_scene(std::string_view name) {
  std::string file = scene_path(name), text, err;
  if (!read_file(file, text)) {
    log_error("SCENE", "{}: no such scene file", file);
    return false;
  }
  // The parsed result is thrown away: this pass lets the caller learn of a missing or malformed
  // file at once. load_scene_now reads the file again to build it, so true during a frame means
  // noted, not loaded.
  if (!parse(text, err)) {
    log_error("SCENE", "{}: at {}", file, err);
    return false;
  }
  if (!in_frame_) return load_scene_now(name);
  pending_scene_ = std::string(name);
  return true;
}

bool World::load_scene_now(std::string_view name) {
  make_current();
  std::string file = scene_path(name), text;
  if (!read_file(file, text)) {
    log_error("SCENE", "{}: no such scene file", file);
    return false;
  }
  std::vector<SceneObject*> staged;
  // Built before anything is torn down: a file that fails leaves the running scene as it was.
  if (!build_scene_text(*this, file, text, staged)) return false;
  warm_prefabs();
  switch_scene(name, staged);
  return true;
}

bool World::add_scene_from_text(std::string_view text, std::string_view label) {
  make_current();
  std::vector<SceneObject*> staged;
  if (!build_scene_text(*this, std::string(label), text, staged)) return false;
  warm_prefabs();
  commit_objects(staged, nullptr);
  warm_prefabs();
  return true;
}

// ---------------------------------------------------------------- async loads

struct AsyncLoad::Pending {
  struct Result {
    std::shared_ptr<Json> doc;
    std::string error;
  };
  // A future from std::async waits in its destructor, so dropping a load blocks until its reader
  // is done.
  std::future<Result> result;
  std::string file;
  // Built while the activation is held, outside the world until it switches.
  std::vector<SceneObject*> staged;
};

float AsyncLoad::progress() const {
  if (done_) return 1.f;
  // The steps are 0 while reading, 0.9 once the file is in and 1 when the switch is made or the
  // load has failed.
  return loaded_ ? 0.9f : 0.f;
}

std::shared_ptr<AsyncLoad> World::load_scene_async(std::string_view name) {
  auto a = std::make_shared<AsyncLoad>();
  a->scene_ = std::string(name);
  a->pending_ = std::make_shared<AsyncLoad::Pending>();
  a->pending_->file = scene_path(name);
  // Reading and parsing happen off the frame loop; building happens on it.
  // The reader holds only its own copy of the file name, so a load dropped
  // unfinished leaves nothing behind.
  a->pending_->result = std::async(std::launch::async, [file = a->pending_->file]() {
    AsyncLoad::Pending::Result r;
    std::string text;
    if (!read_file(file, text))
      r.error = "no such scene file";
    else
      r.doc = parse(text, r.error);
    return r;
  });
  // The world holds the load too, so it goes on if the caller drops the returned pointer.
  async_loads_.push_back(a);
  return a;
}

// Takes a load one step further and returns true once it is over, failed or not; false asks for
// another call. loaded_ and built_ remember the steps done, so a load held for many frames is
// built once.
bool World::finish_async(AsyncLoad& a) {
  auto& p = *a.pending_;
  if (!a.loaded_) {
    // Waiting here keeps the frame in which the load finishes from depending on how fast the disk
    // is.
    if (cfg_.deterministic) p.result.wait();
    if (p.result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    a.loaded_ = true;
  }
  if (!a.built_) {
    // The objects are built (and the assets of their prefabs read) as soon as
    // the file is in, while the activation may still be held: that work falls
    // in a frame behind the loading panel, and the switch itself only wakes
    // the objects up.
    a.built_ = true;
    // get() can be called once, which is why built_ is set before it.
    AsyncLoad::Pending::Result r = p.result.get();
    std::shared_ptr<Json> doc = std::move(r.doc);
    if (!doc) {
      a.done_ = a.failed_ = true;
      log_error("SCENE", "{}: {}", p.file, r.error);
      return true;
    }
    SceneBuilder b(*this, p.file, doc);
    if (!b.build_all(p.staged)) {
      a.done_ = a.failed_ = true;
      log_error("SCENE", "{}", b.first_error());
      return true;
    }
    warm_prefabs();
  }
  if (!a.allow_scene_activation) return false;
  // Set before the switch, so an awake in the new scene sees the load as done.
  a.done_ = true;
  // Taken out of the load, because after the switch the world owns these objects and
  // drop_async_loads would delete them again.
  std::vector<SceneObject*> staged = std::move(p.staged);
  p.staged.clear();
  switch_scene(a.scene_, staged);
  return true;
}

void World::drop_async_loads() {
  for (auto& a : async_loads_) {
    if (!a->pending_) continue;
    for (SceneObject* o : a->pending_->staged) delete o;
    a->pending_->staged.clear();
  }
  async_loads_.clear();
}

}  // namespace eng
