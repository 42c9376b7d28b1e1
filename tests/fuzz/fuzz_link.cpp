// Any text as a link to open and as a feed identifier: only http(s) links
// with a host are accepted, and an identifier only ever makes a store page.
#include <cctype>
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
  static eng::Http http(false);  // headless: links are recorded, never launched
  std::string text(reinterpret_cast<const char*>(data), size);
  if (http.open_url(text)) {
    std::string scheme;
    for (char c : text.substr(0, text.find(':'))) scheme += char(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") std::abort();
    for (unsigned char c : text)
      if (c <= 0x20 || c == 0x7f) std::abort();
  }
  std::string id = Get_Data_From_Server::clean_id(text);
  if (!id.empty()) {
    std::string page = ads::store_page(id);
    if (!eng::Http::is_web_url(page) || page.find_first_of(" \n\r\t#") != std::string::npos) std::abort();
  }
  eng::logging::clear_capture();
  return 0;
}
