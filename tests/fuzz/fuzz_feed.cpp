// Any answer as the cross-promotion feed: it is taken or refused whole, and
// every link it leaves is an https store page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ads/ad_helpers.h"
#include "ads/get_data_from_server.h"
#include "platform/http.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (eng::logging::set_stderr_enabled(false), true);
  (void)quiet;
  Get_Data_From_Server store;
  store.native_links.assign(17, {});
  store.native_names.assign(17, {});
  store.inst_links.assign(6, {});
  store.top_new_games_links.assign(6, {});
  bool taken = store.parse_feed(std::string(reinterpret_cast<const char*>(data), size));
  const std::string page = ads::store_page("");
  for (const auto* list : {&store.native_links, &store.inst_links, &store.top_new_games_links})
    for (const std::string& link : *list) {
      if (link.empty()) continue;
      if (!taken || link.rfind(page, 0) != 0 || link.size() == page.size() || !eng::Http::is_web_url(link))
        std::abort();
    }
  eng::logging::clear_capture();
  return 0;
}
