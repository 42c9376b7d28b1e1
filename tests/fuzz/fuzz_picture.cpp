// Any bytes as a downloaded picture, decoded as on the network thread: a
// picture of the stated size, or null with a line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/log.h"
#include "platform/ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (eng::logging::set_stderr_enabled(false), true);
  (void)quiet;
  eng::PictureRef p = eng::decode_picture(data, size, "fuzz", 1u << 20);
  if (p && (p->width <= 0 || p->height <= 0 || p->rgba.size() != size_t(p->width) * size_t(p->height) * 4))
    std::abort();
  eng::logging::clear_capture();
  return 0;
}
