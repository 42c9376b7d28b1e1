// reward_coins.cpp - remembering and restoring the panel it covers.
#include "ads/reward_coins.h"

#include "ads/ad_helpers.h"
#include "platform/world.h"

namespace {
// Swaps the free-coins panel with the menu panel beneath it. Enabling it hides the showing panels
// and stores one in prev_panel; ok_pressed sends the click message, closes this panel and
// reactivates the stored one.
const eng::Name k_Click{"Click"};
const eng::Name k_MainCamera{"MainCamera"};
}  // namespace

void reward_coins::on_enable() {
  ads_obj = ads::find_ads_obj(world());
  for (const auto* p : {&main_menu_panel, &setting_menu_panel, &level_selection_panel,
                        &character_Selection, &nec_panel}) {
    eng::SceneObject* panel = p->get();
    // Tests visibility through the parents, so a panel under a hidden parent is not remembered. If
    // two are showing, both are hidden but only the later in the list comes back.
    if (panel && panel->active_in_hierarchy()) {
      prev_panel = panel;
      panel->set_active(false);
    }
  }
}

void reward_coins::ok_pressed() {
  if (eng::SceneObject* cam = world().find_with_tag(k_MainCamera))
    world().send_message(cam, k_Click, {}, false);
  object()->set_active(false);
  // Stays empty when no panel has been remembered or set, and then nothing is reopened.
  if (prev_panel) prev_panel->set_active(true);
}

void reward_coins::reflect(eng::ClassBuilder<reward_coins>& c) {
  c.field("main_menu_panel", &reward_coins::main_menu_panel)
      .field("setting_menu_panel", &reward_coins::setting_menu_panel)
      .field("level_selection_panel", &reward_coins::level_selection_panel)
      .field("character_Selection", &reward_coins::character_Selection)
      .field("nec_panel", &reward_coins::nec_panel)
      .field("prev_panel", &reward_coins::prev_panel)
      .field("ads_obj", &reward_coins::ads_obj)
      .op("set_prev_panel", &reward_coins::set_prev_panel)
      .op("ok_pressed", &reward_coins::ok_pressed)
      .op("Show_Banner", &reward_coins::Show_Banner)
      .op("Hide_Banner", &reward_coins::Hide_Banner);
}

ENG_REGISTER(reward_coins);
