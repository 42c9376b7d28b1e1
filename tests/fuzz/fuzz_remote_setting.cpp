// Any answer as the remote configuration: read or refused, and every
// integer asked of it is a value or the default, never an undefined cast.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ads/remote_config_service.h"
#include "platform/log.h"
#include "platform/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (eng::logging::set_stderr_enabled(false), true);
  (void)quiet;
  static eng::World& w = *new eng::World{eng::WorldConfig{}};  // lives until the process ends
  RemoteConfigService config(w);
  config.answer(std::string(reinterpret_cast<const char*>(data), size), "remote");
  volatile int sink = config.get_int("Priority", 0) + config.get_int("", -1);
  (void)sink;
  eng::logging::clear_capture();
  return 0;
}
