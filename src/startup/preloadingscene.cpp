// preloadingscene.cpp - start-up order, the consent answer and the stored defaults.
#include "startup/preloadingscene.h"

#include <string>
#include <vector>

#include "ads/advertising_service.h"
#include "platform/log.h"
#include "startup/game_manager1.h"
#include "startup/stored_keys.h"

// Runs start-up as two tracks that meet at the menu's activation. One track settles consent, from
// the stored answer or from the prompt through yes_consent, and then shows the loading panel,
// whose full bar calls now_start. The other, in start, writes the defaults and begins loading the
// menu with activation held. activation_released_ joins them, so the tracks may finish in either
// order. awake must run before start, because it picks the default_coins that set_player_prefs
// stores.
bool preloadingscene::ignore_country = false;

namespace {

const eng::Name k_InitializeAds{"InitializeAds"};
const eng::Name k_Click{"Click"};
const eng::Name k_MainCamera{"MainCamera"};
constexpr const char* k_menu_scene = "main_menu";

// A stored default: written only when the key is missing.
void default_int(eng::Settings& s, std::string_view key, int v) {
  // Presence is tested, not the value, so a stored 0 survives: a player who has spent every air
  // strike is not given 2 again at the next launch.
  if (!s.has_key(key)) s.set_int(key, v);
}
void default_float(eng::Settings& s, std::string_view key, float v) {
  if (!s.has_key(key)) s.set_float(key, v);
}
void default_string(eng::Settings& s, std::string_view key, std::string_view v) {
  if (!s.has_key(key)) s.set_string(key, v);
}

}  // namespace

// Both branches overwrite can_ignour_country and default_coins, so values set for them in the
// scene data do not last past creation. doNotIncreaseCoins is only read, and only in the testing
// branch.
void preloadingscene::awake() {
  if (world().dev_build()) {
    MakeTestingModeEnable();
  } else {
    can_ignour_country = false;
    default_coins = 10;
  }
}

// Changes only the two fields. Called after start, it alters neither the stored balance, since
// total_coins exists by then, nor ignore_country, which has already been copied.
void preloadingscene::MakeTestingModeEnable() {
  can_ignour_country = true;
  default_coins = doNotIncreaseCoins ? 20 : 999999;
}

void preloadingscene::start() {
  // A stored refusal (0) counts as answered just like a 1, so the prompt does not return after a
  // "no".
  if (world().settings().has_key(keys::PlayerConsent)) {
    if (dialog) dialog->set_active(false);
    consent_taken();
  } else if (dialog) {
    dialog->set_active(true);
  } else {
    // Without a prompt the question cannot be answered: start-up would never go on.
    eng::log_warning("STARTUP", "the start-up scene has no consent dialog; the menu cannot load");
  }
  ignore_country = can_ignour_country;
  set_player_prefs();
  asyncOperation = world().load_scene_async(k_menu_scene);
  // Normally false here, which holds the loaded menu back; it is true if now_start has already
  // run.
  asyncOperation->allow_scene_activation = activation_released_;
}

// The answer reaches the advertising service before consent_taken sends InitializeAds, so the ads
// start with it already set. Any non-zero temp counts as yes and is stored as 1.
void preloadingscene::yes_consent(int temp) {
  hand_consent_to_ads(temp != 0);
  world().settings().set_int(keys::PlayerConsent, temp != 0 ? 1 : 0);
  if (dialog) dialog->set_active(false);
  consent_taken();
  if (eng::SceneObject* cam = world().find_with_tag(k_MainCamera))
    world().send_message(cam, k_Click, {}, false);
}

void preloadingscene::hand_consent_to_ads(bool given) {
  AdvertisingService::MetaData gdpr("gdpr");
  gdpr.set("consent", given ? "true" : "false");
  if (auto* ads = world().system<AdvertisingService>())
    ads->set_metadata(gdpr);
  else
    eng::log_warning("ADS", "no advertising service; the consent answer stays stored only");
}

// Reached from start when an answer is stored, otherwise from yes_consent. Without an ads object
// the panel is still shown, so the menu can be released without ads.
void preloadingscene::consent_taken() {
  if (ads_obj) world().send_message(ads_obj.get(), k_InitializeAds);
  start_loading();
}

// Activating the panel triggers fake_loading's on_enable, which empties the bar and starts its
// count.
void preloadingscene::start_loading() {
  if (loading_panel) loading_panel->set_active(true);
}

void preloadingscene::now_start() {
  // The bar may in principle fill before the load was started; remember it.
  activation_released_ = true;
  if (asyncOperation) asyncOperation->allow_scene_activation = true;
}

// Can be run again without losing progress: a balance of 37 stays 37 even when default_coins is
// 10. Weapon 1 is the exception, being written on every call.
void preloadingscene::set_player_prefs() {
  eng::Settings& s = world().settings();
  for (int n = 1; n <= 5; ++n) default_int(s, keys::level_fail_count(n), 1);
  // The count comes first in this constructor: 61 characters, each '0'.
  const std::string no_stars(61, '0');
  for (const char* k : {keys::stars_value1, keys::stars_value2, keys::stars_value3})
    default_string(s, k, no_stars);
  default_int(s, keys::tutorial, 0);
  s.set_int(keys::weapons_unlocked(1), 1);  // weapon 1 is always owned
  for (const char* k : {keys::Quillo_ad_count, keys::Vanta_ad_count, keys::Home_ad_count,
                        keys::Reward_ad_count})
    default_int(s, k, 1);
  default_int(s, keys::level_start_count, 1);
  default_int(s, keys::consent, -1);
  default_string(s, keys::which_country, "");
  default_float(s, keys::fake_loading_time_factor, 6.f);
  default_int(s, keys::total_coins, default_coins);
  default_float(s, keys::level_end_total_fps, 60.f);
  default_int(s, keys::air_strike_count, 2);
  default_int(s, keys::medic_pack_count, 3);
  default_int(s, keys::yes_no_rate_us, can_show_direct_rate_us ? 1 : -1);
  if (!s.has_key(keys::sound_value)) {
    s.set_float(keys::sound_value, 0.5f);
    // The live level starts at 0, which silences sound players, so a first run must set it along
    // with the stored value.
    GameManager1::sound_volume = 0.5f;
  }
  if (!s.has_key(keys::music_value)) {
    s.set_float(keys::music_value, 0.5f);
    GameManager1::music_volume = 0.5f;
  }
  default_int(s, keys::grenade_count, 2);
  default_int(s, keys::tut, 0);
  default_int(s, keys::rate_us_pressed, 0);
  default_float(s, keys::sen_value, 0.5f);
  refresh_value_displays();
}

void preloadingscene::refresh_value_displays() {
  // The value displays belong to the results screens; the start-up scene may
  // carry some, reached by class name so that this scene needs none.
  static const eng::Name k_show{"show"};
  // Looked up at run time, so the result is null when no class of that name is registered, and the
  // refresh is then skipped.
  const eng::ClassInfo* display = eng::registry::find("show_values");
  if (!display) return;
  std::vector<eng::Behaviour*> found;
  world().find_objects_of_type(*display, found, false);
  for (eng::Behaviour* b : found) world().call(b, k_show);
}

void preloadingscene::reflect(eng::ClassBuilder<preloadingscene>& c) {
  c.field("can_show_direct_rate_us", &preloadingscene::can_show_direct_rate_us)
      .field("can_ignour_country", &preloadingscene::can_ignour_country)
      .field("doNotIncreaseCoins", &preloadingscene::doNotIncreaseCoins)
      .field("doNotAlterDateChecker", &preloadingscene::doNotAlterDateChecker)
      .field("ads_obj", &preloadingscene::ads_obj)
      .field("loading_panel", &preloadingscene::loading_panel)
      .field("dialog", &preloadingscene::dialog)
      .field("default_coins", &preloadingscene::default_coins)
      .static_field("ignore_country", &preloadingscene::ignore_country)
      .op("yes_consent", &preloadingscene::yes_consent)
      .op("consent_taken", &preloadingscene::consent_taken)
      .op("start_loading", &preloadingscene::start_loading)
      .op("now_start", &preloadingscene::now_start)
      .op("MakeTestingModeEnable", &preloadingscene::MakeTestingModeEnable)
      .op("set_player_prefs", &preloadingscene::set_player_prefs);
}

ENG_REGISTER(preloadingscene);
