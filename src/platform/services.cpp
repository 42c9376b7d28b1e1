// services.cpp - the installer list.
#include "platform/services.h"

#include <algorithm>
#include <vector>

namespace eng {
namespace {
struct Entry {
  std::string name;
  int order;
  ServiceInstaller::Fn fn;
};
std::vector<Entry>& entries() {
  // Built on first use, so installers constructed during static initialisation find the list ready
  // whatever order the .cpp files initialise in.
  static std::vector<Entry> e;
  return e;
}
}  // namespace

ServiceInstaller::ServiceInstaller(std::string name, int order, Fn fn) {
  entries().push_back({std::move(name), order, std::move(fn)});
}

void install_services(World& w, const ServiceOptions& o) {
  // Sorts a copy, so an installer that registers another one does not disturb this loop.
  auto list = entries();
  std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
    return a.order != b.order ? a.order < b.order : a.name < b.name;
  });
  for (auto& e : list) e.fn(w, o);
}

}  // namespace eng
