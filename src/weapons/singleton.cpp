// singleton.cpp - the duplicate report shared by every Singleton<T>.
#include "weapons/singleton.h"

namespace singleton_detail {

void report_duplicates(const std::string& type_name) {
  eng::log_error("You have more than one " + type_name +
                 " in the scene. You only need 1, it's a singleton!");
}

}  // namespace singleton_detail
