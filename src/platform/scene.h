// scene.h - scenes and prefabs as JSON data files.
//
// A scene (data/scenes/NAME.json) or prefab (data/prefabs/NAME.json) is
//   {"objects": [ OBJECT, ... ]}          (a prefab has exactly one root)
// where OBJECT is
//   {"name": "start_panel", "tag": "ingamegui", "layer": 5, "active": true,
//    "position": [x,y,z], "rotation": [ex,ey,ez] (degrees), "scale": [x,y,z],
//    "components": [ {"type": "GameManager", "enabled": true, "FIELD": VALUE, ...} ],
//    "children": [ OBJECT, ... ]}
// or an instance of a prefab with overrides:
//   {"prefab": "soldier", "name": "soldier 2", "position": [...],
//    "set": {"enemy_damage": {"health": 50}, "head:Collider": {...}}}
// A field whose name is a meta key of components ("type", "enabled") is set
// inside "fields": {"type": "show_values", "fields": {"type": 0}}.
// Field values: numbers, strings, booleans, [x,y,z] vectors, colours as
// [r,g,b,a] or "#rrggbb", {"ref": "root/child"} for an object (or a component
// of the field's type on it) of the same file, a prefab by its name.
// Errors name the file, the JSON location and the problem, and nothing of a
// bad file enters the world. A good file that names a prefab which cannot be
// used (missing, or bad itself) still loads: the prefab field is left empty
// and an instance of it is left out, each with an error line.
#pragma once

#include <memory>
#include <string>

#include "platform/reflect.h"

namespace eng {

class World;

class Prefab {
 public:
  std::string name;
  std::string file;
  std::shared_ptr<const Json> doc;  // the whole file
  const Json* root = nullptr;       // its single root object
  // Its assets have been read ahead (World::warm_prefabs).
  mutable bool warmed = false;
};
using PrefabRef = std::shared_ptr<const Prefab>;

// A prefab field: written as the prefab's name; null or "" for none.
bool read_field(const Json& j, PrefabRef& v, LoadContext& c);
void write_field(Json& out, const PrefabRef& v);

// Line and column of a byte offset in text, for error messages.
std::string text_location(std::string_view text, size_t byte_offset);

}  // namespace eng
