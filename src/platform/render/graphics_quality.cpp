// graphics_quality.cpp
#include "platform/render/graphics_quality.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/settings.h"

namespace eng {

int GraphicsQuality::shadow_map_size() const {
  switch (preset) {
    case QualityPreset::low:
      return 0;
    case QualityPreset::medium:
      // No sun shadows: on a phone's GPU (and on a software rasterizer) the
      // shadow pass of the skinned soldiers and models and the per-pixel
      // look-ups cost about a third of the mission frame.
      return 0;
    case QualityPreset::high:
      return 2048;
  }
  return 1024;
}

GraphicsQuality GraphicsQuality::from_stored(int preset, float render_scale) {
  GraphicsQuality q;
  if (preset >= 0 && preset < EnumNames<QualityPreset>::count) {
    q.preset = QualityPreset(preset);
  } else {
    log_warning("GRAPHICS", "stored quality {} is not 0, 1 or 2; medium is used", preset);
  }
  if (std::isnan(render_scale)) {
    log_warning("GRAPHICS", "stored render scale is not a number; 1 is used");
    render_scale = kMaxScale;
  } else if (render_scale < kMinScale || render_scale > kMaxScale) {
    float c = std::clamp(render_scale, kMinScale, kMaxScale);
    log_warning("GRAPHICS", "stored render scale {} is outside {}..{}; {} is used", render_scale,
                kMinScale, kMaxScale, c);
    render_scale = c;
  }
  q.render_scale = render_scale;
  return q;
}

GraphicsQuality GraphicsQuality::load(const Settings& s) {
  GraphicsQuality d;
  return from_stored(s.get_int(kPresetKey, int(d.preset)),
                     s.get_float(kRenderScaleKey, d.render_scale));
}

void GraphicsQuality::store(Settings& s) const {
  GraphicsQuality q = from_stored(int(preset), render_scale);
  Settings::Group g(s);
  s.set_int(kPresetKey, int(q.preset));
  s.set_float(kRenderScaleKey, q.render_scale);
}

}  // namespace eng
