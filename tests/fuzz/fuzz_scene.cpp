// Any text as a scene and as a prefab: the loader answers with a line and
// builds nothing of a bad file, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (eng::logging::set_stderr_enabled(false), true);
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // One world for the whole run, never destroyed: the process ends with it,
  // after the object tables it would unregister from are gone.
  static eng::World& w = *new eng::World{[] {
    eng::WorldConfig cfg;
    cfg.data_dir = SNIPER_FUZZ_DATA_DIR;  // the core tests' scenes and prefabs, to be named
    return cfg;
  }()};
  w.add_scene_from_text(text, "fuzz.json");
  if (eng::PrefabRef p = w.add_prefab_from_text("fuzz", text)) w.instantiate(p);
  w.step(1.f / 60.f);
  w.load_scene_now("second");  // a small scene in place of whatever came in
  eng::logging::clear_capture();
  return 0;
}
