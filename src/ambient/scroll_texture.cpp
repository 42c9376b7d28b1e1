// scroll_texture.cpp
#include "ambient/scroll_texture.h"

#include "platform/render/mesh_renderer.h"
#include "platform/world.h"

// Computes the offset from the total time instead of adding to it, so no state is kept: at 0.5, 3
// s gives 1.5. Without a MeshRenderer it does nothing.
void scrollTexture::update() {
  auto* r = get_component<eng::MeshRenderer>();
  if (!r) return;
  float x = static_cast<float>(world().time().time) * scrollSpeed;
  r->material().set_texture_offset(eng::prop::main_tex, {x, 0});
}

void scrollTexture::reflect(eng::ClassBuilder<scrollTexture>& c) {
  c.field("scrollSpeed", &scrollTexture::scrollSpeed);
}

ENG_REGISTER(scrollTexture);
