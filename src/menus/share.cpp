// share.cpp - the share call.
#include "menus/share.h"

#include "menus/links.h"
#include "platform/http.h"
#include "platform/log.h"

// Passes the fixed title, subject and text to the http system's share call, the link following the
// space that ends kText; without that system it only logs a warning.
void Share::share_game() {
  eng::log_debug("share call start");
  if (auto* web = world().system<eng::Http>())
    web->share(kTitle, kSubject, std::string(kText) + links::rate_us_link);
  else
    eng::log_warning("MENU", "no share facility in this build");
  eng::log_debug("share call end");
}

void Share::reflect(eng::ClassBuilder<Share>& c) {
  c.field("title", &Share::title).field("content", &Share::content).op("share_game", &Share::share_game);
}

ENG_REGISTER(Share);
