// The back key presses the first shown, pressable button of its list.
#include <gtest/gtest.h>

#include "menus/back_key.h"
#include "platform/input.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "ui", "components": [{"type": "Canvas"}], "children": [
    {"name": "dialog", "active": false, "children": [
      {"name": "close", "components": [{"type": "RectTransform"}, {"type": "Button"}]}]},
    {"name": "locked", "components": [{"type": "RectTransform"}, {"type": "Button", "interactable": false}]},
    {"name": "pause", "components": [{"type": "RectTransform"}, {"type": "Button"}]}]},
  {"name": "back", "components": [{"type": "back_key", "buttons": [
    {"ref": "ui/dialog/close"}, {"ref": "ui/locked"}, {"ref": "ui/pause"}]}]}]})";

TEST(BackKey, PressesTheFirstShownPressableButtonOnTheKeyOnly) {
  eng::World w;
  eng::install_services(w, {});
  ASSERT_TRUE(w.add_scene_from_text(kScene, "back key"));
  auto clicks = [&](const char* path) {
    return w.find(path, true)->get_component<eng::Button>()->click_count;
  };
  auto* in = w.system<eng::Input>();
  w.step(1.f / 60);
  EXPECT_EQ(clicks("ui/pause"), 0);  // nothing without the key
  // The dialog is hidden and the next button cannot be pressed: pause it is.
  in->feed_key(eng::Key::escape, true);
  w.step(1.f / 60);
  in->feed_key(eng::Key::escape, false);
  w.step(1.f / 60);
  EXPECT_EQ(clicks("ui/pause"), 1);
  // With the dialog shown, its close button goes first.
  w.find("ui/dialog", true)->set_active(true);
  EXPECT_TRUE(w.find("back")->get_component<back_key>()->press());
  EXPECT_EQ(clicks("ui/dialog/close"), 1);
  EXPECT_EQ(clicks("ui/pause"), 1);
  // None shown: nothing is pressed.
  w.find("ui")->set_active(false);
  EXPECT_FALSE(w.find("back")->get_component<back_key>()->press());
}

}  // namespace
