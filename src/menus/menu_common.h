// menu_common.h - what every menu screen does alike: button sounds, showing
// panels, refreshing the value displays, reading prices and swipes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/world.h"

namespace menu {

// Sends `sound` ("Click", "LOCKED_Click", "buy") to the main camera; no
// receiver is required. False when the scene has no main camera.
bool play_sound(eng::World& w, eng::Name sound);
bool click(eng::World& w);

// Shows or hides a panel that may be empty.
void show(const eng::Ref<eng::SceneObject>& panel, bool on);
bool showing(const eng::Ref<eng::SceneObject>& panel);
// Hides every entry, then shows entry `index` (when it exists).
void show_only(const std::vector<eng::Ref<eng::SceneObject>>& list, int index);

// Shows the loading panel and hands it the scene change (start_loading with
// `scene`, or start_loading_loaded to reload the active scene when `scene` is
// null). Without a panel that answers, the scene switches at the frame's end.
void load_through(eng::World& w, const eng::Ref<eng::SceneObject>& loading_panel, const char* scene);

// Runs show() on every value display (show_values) in the scene, when that
// class is part of the game.
void refresh_value_displays(eng::World& w);

// A stored int, first written with `def` when missing.
int stored_int(eng::Settings& s, std::string_view key, int def);
float stored_float(eng::Settings& s, std::string_view key, float def);

// The whole-number price written in a label's text ("1500"); nothing when
// the text is not a whole non-negative number (logged under "MENU").
std::optional<int> price_of(const eng::SceneObject* label_obj);
std::optional<int> parse_price(std::string_view text);

// A horizontal swipe of the first touch: remembered where it began, judged
// where it ended. A mostly horizontal swipe (normalised y strictly between
// -0.5 and 0.5) to the right is "previous", to the left "next".
class Swipe {
 public:
  enum Result { none = 0, previous = -1, next = 1 };
  Result update(const eng::Input& in);
  // Forgets a touch under way: frames the screen did not watch (a message
  // over it, another screen) must not join its start to a later end.
  void cancel() { tracking_ = false; }

 private:
  eng::Vec2 first_{};
  bool tracking_ = false;
};

}  // namespace menu
