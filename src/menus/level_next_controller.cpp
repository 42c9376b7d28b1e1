// level_next_controller.cpp - opening the newest level's page, filling pages, turning them.
#include "menus/level_next_controller.h"

#include <string>

#include "menus/level_unlocked_handler.h"
#include "menus/main_menu_1.h"
#include "menus/mission_sel_locking.h"
#include "platform/animation.h"
#include "platform/input.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "startup/stored_keys.h"

// Pages through the levels with one set of tiles that is refilled for each page. on_enable works
// out the slot count, the page count and the starting page; turn then hides the panel, has
// fill_page rewrite the tiles from the stored progress and fires the animation trigger. The arrow
// handlers and swipes change count and go through the same turn, so the page sizes must be known
// before them.
void level_next_controller::on_enable() {
  LevelsInPanel = static_cast<int>(unlocked_levels.size()) - 1;
  // An empty list gives -1 and a list with just the unused entry gives 0. Leaving here keeps zero
  // out of the divisions below.
  if (LevelsInPanel <= 0) {
    eng::log_warning("MENU", "{}: no level slots on the page", object()->name());
    return;
  }
  // Integer division counts full pages: 10 slots and 50 levels would make 5.
  TotalPanels = mission_sel_locking::levels_in_mission / LevelsInPanel;
  menu::show(PanelToOpen, false);
  level_no = world().settings().get_int(keys::levels_unlocked);
  panel_no = static_cast<float>(level_no) / static_cast<float>(LevelsInPanel);
  // The float quotient keeps a page's last level on that page. With 10 slots, level 10 gives 1.0
  // and page 1, level 11 gives 1.1 and page 2, level 20 gives 2.0 and still page 2.
  for (int i = 1; i <= TotalPanels; ++i) {
    if (panel_no <= 1)
      count = 1;
    else if (i < panel_no && panel_no <= i + 1)
      count = i + 1;
  }
  // With 5 pages of 10, a stored level 51 gives 5.1, which the loop turns into page 6; that falls
  // back to page 1.
  if (count > TotalPanels || count < 1) count = 1;
  turn("next");
}

namespace {
// The last level is the shooting range: its tile names it (child "range")
// in place of a mission number.
void show_range(eng::SceneObject* tile, bool range) {
  if (!tile) return;
  if (eng::SceneObject* r = tile->find_child("range")) r->set_active(range);
  if (eng::SceneObject* n = tile->find_child("number")) n->set_active(!range);
}

// Shows `term` on the label (hidden when the term is empty).
void show_term(eng::SceneObject* label, const std::string& term) {
  if (!label) return;
  if (auto* t = label->get_component<eng::Localize>()) t->set_term(term);
  label->set_active(!term.empty());
}

// The result is a reference, so the empty fallback is static and outlives the call. An index
// outside the list yields it, and show_term then hides the label.
const std::string& entry(const std::vector<std::string>& list, int i) {
  static const std::string none;
  return i >= 0 && i < int(list.size()) ? list[size_t(i)] : none;
}
}  // namespace

void level_next_controller::fill_page(int p) {
  const int c = mission_sel_locking::effective_unlocked(
      world().settings().get_int(keys::levels_unlocked), main_menu_1::mission_no);
  for (int s = 1; s <= LevelsInPanel; ++s) {
    // With 10 slots, slot 3 of page 2 is level 13.
    const int d = (p - 1) * LevelsInPanel + s;
    const size_t i = static_cast<size_t>(s);
    eng::SceneObject* open = i < unlocked_levels.size() ? unlocked_levels[i].get() : nullptr;
    // The loop runs by the length of unlocked_levels, so locked_levels needs its own bounds check.
    eng::SceneObject* locked = i < locked_levels.size() ? locked_levels[i].get() : nullptr;
    if (open) {
      if (d <= c) {
        if (auto* h = open->get_component<LevelUnlockedHandler>()) h->set_level(d);
        // Set both ways, since the same tile may have carried the marker on the page shown before.
        if (eng::SceneObject* marker = open->child(0)) marker->set_active(d == c);
      }
      show_range(open, d == mission_sel_locking::levels_in_mission);
      show_term(open->find_child("map"), entry(level_maps, d));
      open->set_active(d <= c);
    }
    if (locked) {
      // A locked tile gets its number as text only; set_level is kept for open ones.
      if (d > c)
        if (auto* h = locked->get_component<LevelUnlockedHandler>())
          if (h->MyText) h->MyText->set_text(std::to_string(d));
      show_range(locked, d == mission_sel_locking::levels_in_mission);
      show_term(locked->find_child("map"), entry(level_maps, d));
      locked->set_active(d > c);
    }
  }
  // Without any titles the label is left alone; an empty term would hide it.
  if (!page_titles.empty()) show_term(page_title.get(), entry(page_titles, p));
  menu::show(PanelToOpen, true);
}

// The panel is hidden while its tiles change. fill_page ends by showing it, so the trigger is set
// after that.
void level_next_controller::turn(const char* trigger) {
  menu::show(PanelToOpen, false);
  fill_page(count);
  if (PanelToOpen)
    if (auto* anim = PanelToOpen->get_component<eng::Animator>()) anim->set_trigger(eng::Name(trigger));
}

void level_next_controller::next_btn_click() {
  if (TotalPanels <= 0) return;
  count = count >= TotalPanels ? 1 : count + 1;
  turn("next");
  menu::click(world());
}

void level_next_controller::pre_btn_click() {
  if (TotalPanels <= 0) return;
  count = count <= 1 ? TotalPanels : count - 1;
  turn("pre");
  menu::click(world());
}

// A swipe calls the arrow handlers, so it wraps and clicks just as a press does.
void level_next_controller::update() {
  auto* in = world().system<eng::Input>();
  if (!in) return;
  switch (swipe_.update(*in)) {
    case menu::Swipe::previous: pre_btn_click(); break;
    case menu::Swipe::next: next_btn_click(); break;
    default: break;
  }
}

void level_next_controller::reflect(eng::ClassBuilder<level_next_controller>& c) {
  c.field("PanelToOpen", &level_next_controller::PanelToOpen)
      .field("unlocked_levels", &level_next_controller::unlocked_levels)
      .field("locked_levels", &level_next_controller::locked_levels)
      .field("LevelsInPanel", &level_next_controller::LevelsInPanel)
      .field("TotalPanels", &level_next_controller::TotalPanels)
      .field("count", &level_next_controller::count)
      .field("level_no", &level_next_controller::level_no)
      .field("panel_no", &level_next_controller::panel_no)
      .field("firstPressPos", &level_next_controller::firstPressPos)
      .field("secondPressPos", &level_next_controller::secondPressPos)
      .field("currentSwipe", &level_next_controller::currentSwipe)
      .field("level_maps", &level_next_controller::level_maps)
      .field("page_titles", &level_next_controller::page_titles)
      .field("page_title", &level_next_controller::page_title)
      .op("next_btn_click", &level_next_controller::next_btn_click)
      .op("pre_btn_click", &level_next_controller::pre_btn_click);
}

ENG_REGISTER(level_next_controller);
