// language_panels.cpp
#include "menus/language_panels.h"

#include "menus/menu_common.h"
#include "startup/stored_keys.h"

// Shows one page of a list at a time and keeps its number in the settings. on_enable hides the
// pages and shows the stored one; the arrow handlers hide the current page, step and store count,
// then show the new page. show_page skips a number outside the list.
void language_panels::show_page(int page, bool on) {
  if (page >= 0 && page < static_cast<int>(language_panel.size()))
    menu::show(language_panel[static_cast<size_t>(page)], on);
}

void language_panels::on_enable() {
  eng::Settings& s = world().settings();
  if (!s.has_key(keys::LangPanel)) s.set_int(keys::LangPanel, count);
  for (auto& p : language_panel) menu::show(p, false);
  count = s.get_int(keys::LangPanel, count);
  show_page(count, true);
}

void language_panels::next_btn_click() {
  show_page(count, false);
  // With 4 pages last_page() is 3, so 2 goes to 3 and 3 goes to 1.
  count = count + 1 > last_page() ? 1 : count + 1;
  world().settings().set_int(keys::LangPanel, count);
  show_page(count, true);
}

void language_panels::prev_btn_click() {
  show_page(count, false);
  // With 4 pages, 1 goes to 3; a stored 0 does too, because 0 - 1 is negative.
  count = (count == 1 || count - 1 < 0) ? last_page() : count - 1;
  world().settings().set_int(keys::LangPanel, count);
  show_page(count, true);
}

void language_panels::reflect(eng::ClassBuilder<language_panels>& c) {
  c.field("language_panel", &language_panels::language_panel)
      .field("langauge_btns", &language_panels::langauge_btns)
      .field("count", &language_panels::count)
      .field("lang_count", &language_panels::lang_count)
      .op("next_btn_click", &language_panels::next_btn_click)
      .op("prev_btn_click", &language_panels::prev_btn_click);
}

ENG_REGISTER(language_panels);
