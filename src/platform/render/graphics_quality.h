// graphics_quality.h - the player's quality preset and render scale.
//
// Stored in Settings, so the choice outlives the game: "gfx_quality" (int:
// 0 low, 1 medium, 2 high; default medium) and "render_scale" (float, 0.5 to
// 1; default 1). The window reads them every frame and hands a change to the
// Renderer at once (Renderer::set_quality).
//
//   preset   shadows            texture filtering          sky clouds
//   low      none               nearest mip level          none
//   medium   none               nearest mip level          yes
//   high     2048-texel map     blended mip levels         yes
//
// The render scale draws the 3D view at that fraction of the screen's width
// and height and stretches it over the screen; the UI keeps every pixel. A
// slow phone keeps its frame rate at 0.7 with a slightly softer picture.
#pragma once

#include <cstdint>

#include "platform/ui.h"  // EnumNames

namespace eng {

class Settings;

enum class QualityPreset : uint8_t { low, medium, high };
template <>
struct EnumNames<QualityPreset> {
  static constexpr const char* names[] = {"low", "medium", "high"};
  static constexpr int count = 3;
};

struct GraphicsQuality {
  static constexpr const char* kPresetKey = "gfx_quality";
  static constexpr const char* kRenderScaleKey = "render_scale";
  static constexpr float kMinScale = 0.5f, kMaxScale = 1.f;

  QualityPreset preset = QualityPreset::medium;
  float render_scale = 1;

  int shadow_map_size() const;  // texels a side; 0: no shadows
  bool blended_mips() const { return preset == QualityPreset::high; }
  bool clouds() const { return preset != QualityPreset::low; }
  bool operator==(const GraphicsQuality&) const = default;

  // From stored values: a preset outside 0..2 becomes medium, a scale outside
  // 0.5..1 (or not a number) the nearest allowed one, each with a "GRAPHICS:"
  // warning line.
  static GraphicsQuality from_stored(int preset, float render_scale);
  static GraphicsQuality load(const Settings& s);
  // Writes both keys (clamped as above).
  void store(Settings& s) const;
};

}  // namespace eng
