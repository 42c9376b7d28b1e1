// i_button_listner_script.cpp
#include "menus/i_button_listner_script.h"

#include "platform/animation.h"
#include "platform/log.h"

namespace {
const eng::Name k_move_back{"move_back"};
const eng::Name k_move_out{"move_out"};
}  // namespace

void i_button_listner_script::i_button_listner() {
  eng::Animator* anim = privacy_policy_button ? privacy_policy_button->get_component<eng::Animator>() : nullptr;
  if (!anim) eng::log_warning("MENU", "the info button has no privacy button with an Animator to slide");
  // The value from before the flip decides this press: `alter` starts true, so the first press
  // sets "move_out" and clears "move_back", and the second does the reverse.
  const bool out = alter;
  // Flipped before the exit below, so a press without an Animator still counts as a turn.
  alter = !alter;
  if (!anim) return;
  anim->set_bool(k_move_back, !out);
  anim->set_bool(k_move_out, out);
}

void i_button_listner_script::reflect(eng::ClassBuilder<i_button_listner_script>& c) {
  c.field("privacy_policy_button", &i_button_listner_script::privacy_policy_button)
      .field("alter", &i_button_listner_script::alter)
      .op("i_button_listner", &i_button_listner_script::i_button_listner);
}

ENG_REGISTER(i_button_listner_script);
