// hud_parts.h - small helpers for the optional parts of the mission screens.
//
// Panels and labels are set in scene data and any of them may be missing;
// these helpers skip a missing one. The share button and the link table of
// the menus are reached by class name, so the results work (and say so in
// the log) in scenes and builds without them.
#pragma once

#include <string>
#include <string_view>

#include "platform/object.h"

namespace eng {
class Text;
}

namespace hud {

// Shows or hides the object when it is there.
void show(const eng::Ref<eng::SceneObject>& o, bool on);
// Sets the label's text when it is there.
void set_text(const eng::Ref<eng::Text>& t, std::string text);

// The first active behaviour of the named class in the world, or null.
eng::Behaviour* find_component(eng::World& w, std::string_view class_name);
// Calls the operation on that behaviour; false when there is none.
bool call(eng::SceneObject* o, std::string_view class_name, eng::Name op,
          const eng::Value& arg = {});
// A bool field of a behaviour read by name (false when it has none).
bool bool_field(const eng::Behaviour& b, eng::Name field);
// A static of a class read by name (0 / "" when the class or field is missing).
int static_int(std::string_view class_name, eng::Name field);
std::string static_string(std::string_view class_name, eng::Name field);
// Opens a store page or web link (rate us, more games); an empty link is skipped.
void open_link(eng::World& w, const std::string& url);

}  // namespace hud
