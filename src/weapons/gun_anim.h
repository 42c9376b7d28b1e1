// gun_anim.h - names the running clip of a weapon model; no frame work.
#pragma once

#include <string>

#include "platform/object.h"

class gun_anim : public eng::Behaviour {
 public:
  std::string run_anim = "Run";
  static void reflect(eng::ClassBuilder<gun_anim>& c) { c.field("run_anim", &gun_anim::run_anim); }
};
