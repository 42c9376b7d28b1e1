// ad_helpers.cpp - link table access, links, events.
#include "ads/ad_helpers.h"

#include <nlohmann/json.hpp>

#include "ads/analytics_service.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/world.h"

namespace ads {

namespace {
// Gives the advertising code its shared steps: finding the ads object, reading and replacing links
// by field name, opening pages, picking a promotion and sending events. Link access goes through
// the class registry, so a missing class or field yields an empty string or false. The web and
// analytics steps look up their service on each call and do without it when it is absent.
const eng::Name k_ads_obj{"ads_obj"};
constexpr const char* k_links_class = "links";

const eng::FieldInfo* link_field(std::string_view field) {
  const eng::ClassInfo* ci = eng::registry::find(k_links_class);
  return ci ? ci->field(eng::Name(field)) : nullptr;
}

// Field readers want a context only for references and assets; a string needs none.
class NoContext : public eng::LoadContext {
 public:
  explicit NoContext(eng::World& w) : w_(w) {}
  void error(std::string m) override { eng::log_warning("ADS", "link table: {}", m); }
  void defer_ref(const eng::Json&, const eng::ClassInfo*, std::function<void(eng::Object*)>) override {}
  const std::string& data_dir() const override { return w_.config().data_dir; }
  eng::World& world() override { return w_; }

 private:
  // Only a reference is kept, so the world must outlive the context; set_link holds both just for
  // one call.
  eng::World& w_;
};
}  // namespace

eng::SceneObject* find_ads_obj(eng::World& w) { return w.find_with_tag(k_ads_obj); }

bool network_reachable(eng::World& w) {
  const auto* web = w.system<eng::Http>();
  return web && web->network_available();
}

std::string link(std::string_view field) {
  const eng::FieldInfo* f = link_field(field);
  if (!f) return {};
  eng::Json out;
  f->write(*f, nullptr, out);  // a static ignores the instance
  // A field that is not written as a string also reads as empty.
  return out.is_string() ? out.get<std::string>() : std::string();
}

// Needs a current world as well as the field, because the reader takes a context; without either,
// nothing is written.
bool set_link(std::string_view field, const std::string& value) {
  const eng::FieldInfo* f = link_field(field);
  eng::World* w = eng::World::current();
  if (!f || !w) return false;
  NoContext ctx(*w);
  return f->read(*f, nullptr, eng::Json(value), ctx);
}

void open_link(eng::World& w, std::string_view url) {
  if (url.empty()) {
    eng::log_debug("ADS", "no link to open");
    return;
  }
  if (auto* web = w.system<eng::Http>())
    web->open_url(url);
  else
    eng::log_debug("ADS", "open link {}", url);
}

std::string store_page(std::string_view package_id) {
  return "https://play.google.com/store/apps/details?id=" + std::string(package_id);
}

std::string apple_store_page(std::string_view app_number) {
  return "https://apps.apple.com/app/id" + std::string(app_number);
}

eng::Random& promo_rng() {
  static eng::Random gen;
  return gen;
}

// Draws at random first, then scans upwards from lo. For lo = 0 and hi = 4 it makes up to 10
// draws, and if all hit `own` the scan returns the lowest other index. An index past the end of
// `links` counts as empty and so can be returned when `own` is not empty: callers must check it
// before indexing.
int pick_promoted(const std::vector<std::string>& links, int lo, int hi, const std::string& own,
                  eng::Random& gen) {
  auto link_at = [&](int i) -> std::string_view {
    return i >= 0 && i < int(links.size()) ? std::string_view(links[size_t(i)]) : std::string_view();
  };
  if (hi < lo) return -1;
  // A few draws almost always find one; the walk keeps the pick finite.
  for (int tries = 0; tries < 2 * (hi - lo + 1); ++tries) {
    // The bound is hi + 1 so that hi itself can be drawn.
    int i = gen.range(lo, hi + 1);
    if (link_at(i) != own) return i;
  }
  for (int i = lo; i <= hi; ++i)
    if (link_at(i) != own) return i;
  return -1;
}

void send_event(eng::World& w, const std::string& name, const char* param, int value) {
  auto* analytics = w.system<AnalyticsService>();
  if (!analytics) {
    eng::log_debug("ANALYTICS", "no analytics service; {} not sent", name);
    return;
  }
  analytics->custom_event(name, {{param, value}});
}

}  // namespace ads
