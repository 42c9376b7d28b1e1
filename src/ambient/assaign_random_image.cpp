// assaign_random_image.cpp
#include "ambient/assaign_random_image.h"

#include "platform/random.h"

// Draws anew on each activation, so the same picture can come twice in a row. The upper bound is
// exclusive, keeping the index inside the list.
void AssaignRandomImage::on_enable() {
  auto* img = get_component<eng::Image>();
  if (!img || Images.empty()) return;
  img->sprite = Images[eng::rng().range(0, static_cast<int>(Images.size()))];
}

void AssaignRandomImage::reflect(eng::ClassBuilder<AssaignRandomImage>& c) {
  c.field("Images", &AssaignRandomImage::Images);
}

ENG_REGISTER(AssaignRandomImage);
