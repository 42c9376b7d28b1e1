// custom_interstitial.cpp - showing, closing and following the promoted game.
#include "ads/custom_interstitial.h"

#include "ads/ad_helpers.h"
#include "ads/ad_manager.h"
#include "ads/banner_handler_script.h"
#include "ads/cross_promotion_table.h"
#include "ads/get_data_from_server.h"
#include "platform/world.h"

// Shows a full-screen promoted game and puts the banners back when it closes. The ad manager's
// event leads to Show_Custom_Interstitial, which refreshes the pictures, hides the network banner,
// picks a slot and activates the picture's object. open_game, open_privacy and UI_Close_btn all
// end in close, which calls restore_banner. The static custom_ins_started tells other classes,
// such as check, that the ad is up.
bool Custom_Interstitial::custom_ins_started = false;

namespace {
constexpr int k_slots = 5;
}

void Custom_Interstitial::awake() {
  ads_obj = ads::find_ads_obj(world());
  // The flag belongs to the class, not the object, so a value left by an earlier instance has to
  // be reset.
  custom_ins_started = false;
  close();
}

void Custom_Interstitial::take_downloads() {
  // Index 0 is unused, so slots 1 to 5 need six entries. Scene defaults already in the lists
  // survive the resize.
  inst_images.resize(k_slots + 1);
  links.resize(k_slots + 1);
  const Get_Data_From_Server* store = Get_Data_From_Server::find(world());
  if (!store) return;
  // The store sizes its selected lists to 3 in awake, so only slots 1 and 2 can be replaced;
  // before that they are empty and the loop does nothing.
  for (size_t i = 1; i < store->Selected_Inst_images.size() && i <= k_slots; ++i) {
    // A slot without a download keeps both its default picture and its default link, so the two
    // still belong to the same game.
    if (store->Selected_Inst_images[i].empty()) continue;
    inst_images[i] = store->Selected_Inst_images[i];
    links[i] = store->Selected_inst_links[i];
  }
}

void Custom_Interstitial::start() {
  take_downloads();
  const eng::Ref<eng::SceneObject>* panels[] = {&LevelStartPanel, &PausePanel, &VictoryPanel,
                                                &FailPanel,       &SettingsPanel, &RateUsPanel};
  // One unset panel is enough to make IsInGame false, even if another panel is showing. The result
  // is worked out once, here, and not updated as panels open and close.
  bool all = true, one_showing = false;
  for (const auto* p : panels) {
    all = all && bool(*p);
    one_showing = one_showing || (*p && (*p)->active_in_hierarchy());
  }
  IsInGame = all && one_showing;
}

void Custom_Interstitial::on_enable() {
  AdManager::On_Show_Custom_Interstitial.add(this, [this] { Show_Custom_Interstitial(); });
  if (!ads::network_reachable(world())) close();
}

void Custom_Interstitial::on_disable() { AdManager::On_Show_Custom_Interstitial.remove(this); }

void Custom_Interstitial::Show_Custom_Interstitial() {
  if (!ads::network_reachable(world())) {
    close();
    return;
  }
  // The one on the ads object starts before any picture can have arrived.
  take_downloads();
  if (TimerImageObj) TimerImageObj->set_active(true);
  // Stays set until UI_Close_btn clears it; meanwhile check leaves animators alone.
  custom_ins_started = true;
  if (AdManager* ads = AdManager::find(world())) ads->HideBanner();
  const Get_Data_From_Server* store = Get_Data_From_Server::find(world());
  std::string own = store ? store->own_store_page() : std::string();
  slot_ = ads::pick_promoted(links, 1, k_slots, own);
  // Picture and link change together or not at all. If slot 4 has a picture but no link, the
  // previous pair stays, so a press does not open a page for a different picture.
  if (slot_ > 0 && slot_ < int(inst_images.size()) && !inst_images[size_t(slot_)].empty() &&
      !links[size_t(slot_)].empty()) {
    if (inst_bg) inst_bg->sprite = inst_images[size_t(slot_)];
    SelectedLink = links[size_t(slot_)];
  }
  // Done even when no slot qualified; the object then appears with the sprite it already had.
  if (inst_bg) inst_bg->object()->set_active(true);
}

void Custom_Interstitial::close() {
  if (inst_bg) inst_bg->object()->set_active(false);
  restore_banner();
}

void Custom_Interstitial::restore_banner() {
  AdManager* ads = AdManager::find(world());
  if (IsInGame) {
    for (const auto* p : {&LevelStartPanel, &PausePanel, &VictoryPanel, &FailPanel, &SettingsPanel,
                          &RateUsPanel}) {
      // The first showing panel in this order decides, and the search ends there even if it has no
      // BannerHandlerScript; the network banner is then left as it is.
      if (!*p || !(*p)->active_in_hierarchy()) continue;
      if (auto* policy = (*p)->get_component<BannerHandlerScript>()) policy->apply_policy();
      return;
    }
  }
  // Reached outside a mission, or in one when none of the six panels is showing.
  if (ads) ads->HideBanner();
}

void Custom_Interstitial::open_game() {
  ads::open_link(world(), SelectedLink);
  UI_Close_btn();
}

void Custom_Interstitial::UI_Close_btn() {
  // Cleared before close, so the flag is already down when the panel's banner policy is applied
  // again.
  custom_ins_started = false;
  close();
}

void Custom_Interstitial::open_privacy() {
  ads::open_link(world(), cross_promotion_table(world()).privacy_link);
  UI_Close_btn();
}

void Custom_Interstitial::reflect(eng::ClassBuilder<Custom_Interstitial>& c) {
  using C = Custom_Interstitial;
  c.field("inst_bg", &C::inst_bg)
      .field("inst_images", &C::inst_images)
      .field("links", &C::links)
      .field("TimerImageObj", &C::TimerImageObj)
      .field("LevelStartPanel", &C::LevelStartPanel)
      .field("PausePanel", &C::PausePanel)
      .field("VictoryPanel", &C::VictoryPanel)
      .field("FailPanel", &C::FailPanel)
      .field("SettingsPanel", &C::SettingsPanel)
      .field("RateUsPanel", &C::RateUsPanel)
      .field("IsInGame", &C::IsInGame)
      .field("SelectedLink", &C::SelectedLink)
      .static_field("custom_ins_started", &C::custom_ins_started)
      .op("Show_Custom_Interstitial", &C::Show_Custom_Interstitial)
      .op("open_game", &C::open_game)
      .op("UI_Close_btn", &C::UI_Close_btn)
      .op("open_privacy", &C::open_privacy)
      .op("close", &C::close);
}

ENG_REGISTER(Custom_Interstitial);
