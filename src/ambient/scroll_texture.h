// scroll_texture.h - slides its renderer's main texture sideways (water, clouds).
//
// Every frame the "_MainTex" offset of its own MeshRenderer's material (its
// own copy, so other users of the material stay still) becomes
// (time x scrollSpeed, 0), time being the game's scaled time.
#pragma once

#include "platform/object.h"

class scrollTexture : public eng::Behaviour {
 public:
  float scrollSpeed = 0.5f;  // texture widths per second
  void update() override;
  static void reflect(eng::ClassBuilder<scrollTexture>& c);
};
