// layers.h - layer masks shared by physics queries and camera culling.
//
// Every object has a layer 0..31. A layer mask has bit (1 << layer) set for
// each layer it takes in: the layers a ray cast may hit, or a camera sees.
// "Every layer except 8" is ~layer_bit(8).
#pragma once

#include <cstdint>

namespace eng {

constexpr uint32_t kAllLayers = 0xffffffffu;
constexpr uint32_t layer_bit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }

}  // namespace eng
