// reward_video_interface.cpp - showing the offer, asking for the video, paying.
#include "ads/reward_video_interface.h"

#include "ads/ad_helpers.h"
#include "ads/ad_manager.h"
#include "menus/menu_common.h"
#include "menus/mission_sel_locking.h"
#include "mission/in_game_gui.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/world.h"
#include "startup/stored_keys.h"

namespace {
// Runs a rewarded-video offer from display to payment. check_for_video, run on enabling and by the
// poll, chooses between OnMe and OffMe from the network state, the ad manager and the offer's
// flags. A press records this object with the ad manager and asks for the video; VideoAdCompleted
// then pays according to the flags. poll_ holds the single polling coroutine: poll_for_next_video
// starts it, OnMe stops it, and disabling the behaviour resets it.
const eng::Name k_reward_video_add_coins{"reward_video_add_coins"};
const eng::Name k_reward_video_add_revive{"reward_video_add_revive"};
const eng::Name k_store{"store"};
const eng::Name k_refresh_counts{"refresh_counts"};
constexpr float k_poll_seconds = 1.f;
}  // namespace

std::string reward_video_interface::video_key() const {
  // The two numbers are added, not joined: 3 and 2 give "5VideoAds". Offers with equal sums
  // therefore share one counter.
  return std::to_string(CalledFromWeaponNumber + num) + "VideoAds";
}

bool reward_video_interface::all_levels_open() const {
  return world().settings().get_int(keys::levels_unlocked) >= mission_sel_locking::levels_in_mission;
}

void reward_video_interface::show_new_counts() {
  menu::refresh_value_displays(world());
  if (eng::SceneObject* store = world().find_with_tag(k_store))
    world().send_message(store, k_refresh_counts, {}, false);
}

bool reward_video_interface::video_loaded() const {
  // A missing ads object or ad manager counts as no video loaded.
  AdManager* ads = Ads_Obj ? Ads_Obj->get_component<AdManager>() : nullptr;
  return ads && ads->IsRewardedVideiLoaded_NotEnoughCoins();
}

void reward_video_interface::show_children(bool on) {
  // Switches the children and not the object itself: deactivating the object would disable this
  // behaviour and end its polling.
  for (eng::SceneObject* c : object()->children()) c->set_active(on);
}

void reward_video_interface::hide_ammo_panel() {
  if (PanelToOffAfterAd_GetAmmo) PanelToOffAfterAd_GetAmmo->set_active(false);
}

void reward_video_interface::OnMe() {
  // poll_video reaches this through check_for_video, so the task being stopped can be the one now
  // running.
  if (poll_ != eng::TaskId::none) stop_coroutine(poll_);
  poll_ = eng::TaskId::none;
  if (auto* img = get_component<eng::Image>()) img->set_enabled(true);
  show_children(true);
}

void reward_video_interface::OffMe() {
  // Leaves poll_ alone, so a hidden offer can keep looking for a video.
  if (auto* img = get_component<eng::Image>()) img->set_enabled(false);
  show_children(false);
}

void reward_video_interface::start() {
  // With a network, visibility stays as check_for_video left it.
  if (ads::network_reachable(world())) return;
  if (IsGetAmmoButton)
    hide_ammo_panel();
  else
    OffMe();
}

void reward_video_interface::check_for_video() {
  eng::Settings& s = world().settings();
  if (IsUnlockCarsOrWeapons) {
    std::string key = video_key();
    // Creates the counter on first sight, so a new offer needing three videos reads "0/3".
    if (!s.has_key(key)) s.set_int(key, 0);
    if (NumberText) NumberText->text = std::to_string(s.get_int(key)) + "/" + std::to_string(HowManyAds);
  }
  // A failed search keeps the reference already held.
  if (eng::SceneObject* o = ads::find_ads_obj(world())) Ads_Obj = o;
  if (IsUnlockLevels && all_levels_open()) {
    OffMe();  // nothing left to unlock
    return;
  }
  // There is no return here: the checks below still run, so an offer hidden for want of a network
  // can go on polling and reappear later.
  if (!ads::network_reachable(world())) {
    if (IsGetAmmoButton)
      hide_ammo_panel();
    else
      OffMe();
  }
  if (Ads_Obj) {
    // Unlock offers skip both inner tests and go straight to the show-or-poll step, as item offers
    // do after passing them.
    if (!unlocks()) {
      // The ammunition offer starts no poll, so a missing video hides it until another check is
      // made, for instance when it is next enabled.
      if (IsGetAmmoButton) {
        if (video_loaded()) {
          OnMe();
        } else {
          hide_ammo_panel();
          OffMe();
        }
        return;
      }
      if (!pays_item()) return;  // double coins: visibility unchanged
    }
    if (video_loaded()) {
      OnMe();
      return;
    }
    // Hidden until a video is ready: look again once a second, so an offer
    // already on screen shows as soon as one has loaded.
    OffMe();
    // When the poll itself made this check, poll_ is already set and no second loop starts.
    poll_for_next_video();
    return;
  }
  // Without an ads object there is nothing to ask, so this path starts no poll.
  OffMe();
}

void reward_video_interface::double_coins_pressed() {
  // Level and weapon offers match neither branch: they stay visible on a press and still ask for
  // the video. An offer with no matching flag returns without asking.
  if (is_double_coins || is_any_panel_to_enable || is_revive) {
    OffMe();  // one use per showing
  } else if (!unlocks()) {
    if (IsGetAmmoButton)
      hide_ammo_panel();
    else if (pays_item())
      OffMe();
    else
      return;
  }
  if (!Ads_Obj) return;
  if (AdManager* ads = Ads_Obj->get_component<AdManager>()) {
    // This offer is the one paid when the video completes; the ad manager
    // forgets it at once when no video can be shown, so a later video
    // (another offer's) never pays this one.
    ads->DoubleCoinsButtonObj = object();
    // Must follow the assignment above, because the call itself can clear the pending offer.
    ads->ShowRewardVideoAd_NotEnoughCoins();
  }
  // A hidden offer comes back with the next loaded video, also after a video
  // closed early (which pays nothing) or one that could not be shown.
  if (pays_item()) poll_for_next_video();
}

// ---------------------------------------------------------------- paying

void reward_video_interface::VideoAdCompleted() {
  eng::Settings& s = world().settings();
  if (is_double_coins || is_revive) {
    // Looked up at payment time; the in-game interface does the paying, through a call by name.
    // Without one nothing is paid, but the offer is still hidden.
    ingameGUI_script = world().find_object_of_type<InGameGUI>();
    if (ingameGUI_script)
      world().call(ingameGUI_script.get(), is_double_coins ? k_reward_video_add_coins
                                                           : k_reward_video_add_revive);
    OffMe();
  } else if (is_any_panel_to_enable) {
    pay_coins();
  } else if (IsUnlockLevels) {
    // Checked again at payment so that levels_unlocked doesn't climb past levels_in_mission.
    if (all_levels_open()) {
      eng::log_debug("ADS", "every level is open; the level video pays nothing more");
      OffMe();
      return;
    }
    s.set_int(keys::levels_unlocked, s.get_int(keys::levels_unlocked) + 1);
    if (panel_to_enable_for_reward) panel_to_enable_for_reward->set_active(true);
    if (LevelSelection) LevelSelection->set_active(false);
  } else if (IsUnlockCarsOrWeapons) {
    pay_weapon_step();
  } else if (IsGetAmmoButton) {
    // The ammunition offer's reward is its panel; nothing is stored.
  } else if (ifMedicKit || IfAirstrike) {
    // Hidden first, then polled: the poll waits a second before its first check, so the offer
    // can't reappear at once.
    OffMe();
    // With both flags set, the medic kit wins and no air strike is added.
    const char* key = ifMedicKit ? keys::medic_pack_count : keys::air_strike_count;
    s.set_int(key, s.get_int(key) + 1);
    show_new_counts();
    poll_for_next_video();
  }
}

void reward_video_interface::pay_coins() {
  if (panel_to_enable_for_reward) panel_to_enable_for_reward->set_active(true);
  // The upper bound is excluded: with the default range of 0 to 10 the payment is 0 to 9 coins.
  int amount = random_coins_or_not ? eng::rng().range(random_range_start, random_range_end)
                                   : how_much_coins_to_give;
  if (coins_text) coins_text->text = std::to_string(amount);
  eng::Settings& s = world().settings();
  s.set_int(keys::total_coins, s.get_int(keys::total_coins) + amount);
  // Comes after the total is stored, so the refreshed displays read the new amount.
  show_new_counts();
  poll_for_next_video();  // back as soon as the next video is loaded
}

void reward_video_interface::pay_weapon_step() {
  eng::Settings& s = world().settings();
  std::string key = video_key();
  int watched = s.get_int(key) + 1;
  // Lives to the end of the function, so the counter, the unlock and the selection are stored
  // within one settings group.
  eng::Settings::Group step(s);
  s.set_int(key, watched);
  // With HowManyAds at 3, the first two videos only raise the counter to 1 and 2; the third makes
  // it 3 and unlocks. The counter isn't reset, so a later video would pass this test too.
  if (watched >= HowManyAds) {
    if (panel_to_enable_for_reward) panel_to_enable_for_reward->set_active(true);
    // Uses `num` alone, unlike the counter key, which also adds CalledFromWeaponNumber.
    s.set_int(keys::weapons_unlocked(num), 1);
    s.set_int(keys::weapon_sel_1, num);
  }
  OffMe();
  // A press starts no poll for weapon offers, so it has to start here for the button to return.
  poll_for_next_video();
}

void reward_video_interface::poll_for_next_video() {
  // The guard keeps repeated requests, such as one from the press and one from the payment, down
  // to a single loop.
  if (poll_ == eng::TaskId::none) poll_ = start_coroutine(poll_video());
}

eng::Task reward_video_interface::poll_video() {
  // The loop has no exit of its own: it ends when OnMe stops it or the behaviour is disabled.
  for (;;) {
    co_await eng::wait_unscaled(k_poll_seconds);
    check_for_video();
  }
}

void reward_video_interface::panel_close_button() {
  // Closes the reward panel only; the offer button keeps its current visibility and polling.
  if (panel_to_enable_for_reward) panel_to_enable_for_reward->set_active(false);
}

void reward_video_interface::Weaponpanel_close_button() { panel_close_button(); }

void reward_video_interface::OffPanelIfAdGetAmmoNotAvailable() { hide_ammo_panel(); }

void reward_video_interface::reflect(eng::ClassBuilder<reward_video_interface>& c) {
  using R = reward_video_interface;
  c.field("is_double_coins", &R::is_double_coins)
      .field("is_revive", &R::is_revive)
      .field("is_any_panel_to_enable", &R::is_any_panel_to_enable)
      .field("random_coins_or_not", &R::random_coins_or_not)
      .field("how_much_coins_to_give", &R::how_much_coins_to_give)
      .field("random_range_start", &R::random_range_start)
      .field("random_range_end", &R::random_range_end)
      .field("IsUnlockLevels", &R::IsUnlockLevels)
      .field("IsUnlockCarsOrWeapons", &R::IsUnlockCarsOrWeapons)
      .field("num", &R::num)
      .field("CalledFromWeaponNumber", &R::CalledFromWeaponNumber)
      .field("HowManyAds", &R::HowManyAds)
      .field("NumberText", &R::NumberText)
      .field("ifMedicKit", &R::ifMedicKit)
      .field("IfAirstrike", &R::IfAirstrike)
      .field("IsGetAmmoButton", &R::IsGetAmmoButton)
      .field("PanelToOffAfterAd_GetAmmo", &R::PanelToOffAfterAd_GetAmmo)
      .field("PanelForGetAmmo", &R::PanelForGetAmmo)
      .field("panel_to_enable_for_reward", &R::panel_to_enable_for_reward)
      .field("coins_text", &R::coins_text)
      .field("LevelSelection", &R::LevelSelection)
      .field("ScriptWeaponSelection", &R::ScriptWeaponSelection)
      .field("Ads_Obj", &R::Ads_Obj)
      .field("ingameGUI_script", &R::ingameGUI_script)
      .op("double_coins_pressed", &R::double_coins_pressed)
      .op("VideoAdCompleted", &R::VideoAdCompleted)
      .op("panel_close_button", &R::panel_close_button)
      .op("Weaponpanel_close_button", &R::Weaponpanel_close_button)
      .op("OffPanelIfAdGetAmmoNotAvailable", &R::OffPanelIfAdGetAmmoNotAvailable)
      .op("OnMe", &R::OnMe)
      .op("OffMe", &R::OffMe)
      .op("MakeEnemiesAllowAttack", &R::MakeEnemiesAllowAttack)
      .op("check_for_video", &R::check_for_video);
}

ENG_REGISTER(reward_video_interface);
