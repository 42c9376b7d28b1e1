// ad_helpers.h - small shared steps of the advertising behaviours.
//
// The link table `links` (rate-us, more-games and privacy links) belongs to
// the menus; its statics are read and written here by class and field name,
// so the advertising code works whether or not a menu scene was loaded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"
#include "platform/random.h"

class AnalyticsService;

namespace ads {

// The object tagged "ads_obj", or null.
eng::SceneObject* find_ads_obj(eng::World& w);
// Whether the device reports internet reachability.
bool network_reachable(eng::World& w);

// A static string of the link table ("" when the table or field is missing).
std::string link(std::string_view field);
// Replaces a static string of the link table; false when it is missing.
bool set_link(std::string_view field, const std::string& value);
// Opens a web or store link; an empty one is logged and skipped.
void open_link(eng::World& w, std::string_view url);

// The Android store page of an application identifier.
std::string store_page(std::string_view package_id);
// The Apple store page of an application number.
std::string apple_store_page(std::string_view app_number);

// A random index in [lo, hi] whose link is not `own` (the game's own store
// page is never promoted); -1 when every link there is `own` or the range is
// empty. Indices past the end of `links` count as empty links.
// Draws from `gen` (the game's seeded generator unless told otherwise).
int pick_promoted(const std::vector<std::string>& links, int lo, int hi, const std::string& own,
                  eng::Random& gen = eng::rng());

// The generator of what the rotating banners and tiles show: one of their
// own, so showing them (on the menus, for as long as a player stays) never
// moves the game's seeded draws.
eng::Random& promo_rng();

// Sends one custom event with one integer parameter (skipped, with a log
// line, when there is no analytics service).
void send_event(eng::World& w, const std::string& name, const char* param, int value);

}  // namespace ads
