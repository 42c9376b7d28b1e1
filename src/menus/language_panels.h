// language_panels.h - the pages of the language panel, turned by arrows.
//
// Pages are numbered from 0, but the arrows cycle through pages 1 to n - 1
// only; the page shown is kept in the stored "LangPanel".
#pragma once

#include <vector>

#include "platform/object.h"

class language_panels : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::SceneObject>> language_panel;
  std::vector<eng::Ref<eng::SceneObject>> langauge_btns;  // not used
  int count = 1;
  int lang_count = 1;  // not used

  void on_enable() override;
  void next_btn_click();
  void prev_btn_click();

  static void reflect(eng::ClassBuilder<language_panels>& c);

 private:
  void show_page(int page, bool on);
  int last_page() const { return static_cast<int>(language_panel.size()) - 1; }
};
