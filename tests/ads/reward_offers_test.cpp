// Rewarded-video offers: what each kind pays, the weapon video counter, the
// button hiding while no video is loaded and polling for the next one, and
// the free-coins panel.
#include <gtest/gtest.h>

#include <set>

#include "ads/reward_coins.h"
#include "ads/reward_video_interface.h"
#include "ads_fixture.h"
#include "platform/random.h"
#include "startup/stored_keys.h"

namespace {

using adstest::AdsWorld;

// Each test gets a fresh world from this fixture. Offers made in the same test share that world
// and its settings, so a payment by one is visible to the others.
struct Offers : ::testing::Test {
  AdsWorld a;
  // An offer button with an image and a child label, beside its reward panel.
  reward_video_interface* make_offer(const std::string& flags) {
    // The flags are spliced in as the last members of the component, right after a comma, so they
    // must be at least one JSON member with no trailing comma. The reward panel starts inactive
    // and its text doubles as coins_text.
    std::string text = R"({"objects": [{"name": "holder", "children": [
        {"name": "offer", "components": [{"type": "Image"}, {"type": "reward_video_interface",
          "panel_to_enable_for_reward": {"ref": "holder/reward"}, "NumberText": {"ref": "holder/offer/count"},
          "coins_text": {"ref": "holder/reward"}, )" +
                       flags + R"(}], "children": [{"name": "count", "components": [{"type": "Text"}]}]},
        {"name": "reward", "active": false, "components": [{"type": "Text"}]}]}]})";
    // The counter gives every prefab its own name, which lets one test create several offers with
    // different flags.
    a->add_prefab_from_text("offer_" + std::to_string(++made_), text);
    eng::SceneObject* o = a->instantiate(a->prefab("offer_" + std::to_string(made_)));
    return o->find_child("offer")->get_component<reward_video_interface>();
  }
  // Hiding is judged by the image and the first child, here the count label, not by the active
  // state of the offer object, which has to keep polling for the next video.
  static bool shown(reward_video_interface* r) {
    return r->get_component<eng::Image>()->enabled() && r->object()->child(0)->active_self();
  }
  eng::SceneObject* reward_panel(reward_video_interface* r) { return r->panel_to_enable_for_reward.get(); }
  int made_ = 0;
};

TEST_F(Offers, AWeaponNeedsItsNumberOfVideosThenIsUnlockedAndEquipped) {
  a.start_ads(2);
  auto* offer = make_offer(R"("IsUnlockCarsOrWeapons": true, "num": 3, "HowManyAds": 3)");
  eng::Text* label = offer->NumberText.get();
  EXPECT_EQ(offer->video_key(), "3VideoAds");
  // The label is read before any video and before any frame, so "0/3" must already be there when
  // the offer has been created.
  std::vector<std::string> labels{label->text};
  for (int video = 1; video <= 3; ++video) {
    offer->VideoAdCompleted();
    EXPECT_FALSE(shown(offer)) << "hidden until the next video is loaded";
    // Slightly longer than the one-second poll, so at least one look for a video falls inside the
    // wait.
    a.g.seconds(1.1);  // the poll finds the loaded video
    EXPECT_TRUE(shown(offer));
    labels.push_back(label->text);
    // Videos 1 and 2 only move the counter; the panel opens with the third, when the count reaches
    // HowManyAds.
    EXPECT_EQ(reward_panel(offer)->active_self(), video == 3) << video;
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"0/3", "1/3", "2/3", "3/3"}));
  EXPECT_EQ(a->settings().get_int(keys::weapons_unlocked(3)), 1);
  EXPECT_EQ(a->settings().get_int(keys::weapon_sel_1), 3);
}

TEST_F(Offers, EachKindPaysItsOwnReward) {
  // Starting amounts other than zero tell adding from overwriting: 100 coins plus 25 must give
  // 125, and 4 levels must become 5.
  a->settings().set_int(keys::total_coins, 100);
  a->settings().set_int(keys::levels_unlocked, 4);
  a->settings().set_int(keys::medic_pack_count, 1);
  a->settings().set_int(keys::air_strike_count, 1);
  make_offer(R"("is_any_panel_to_enable": true, "how_much_coins_to_give": 25)")->VideoAdCompleted();
  EXPECT_EQ(a->settings().get_int(keys::total_coins), 125);
  make_offer(R"("IsUnlockLevels": true)")->VideoAdCompleted();
  EXPECT_EQ(a->settings().get_int(keys::levels_unlocked), 5);
  make_offer(R"("ifMedicKit": true)")->VideoAdCompleted();
  make_offer(R"("IfAirstrike": true)")->VideoAdCompleted();
  EXPECT_EQ(a->settings().get_int(keys::medic_pack_count), 2);
  EXPECT_EQ(a->settings().get_int(keys::air_strike_count), 2);
  // The ammunition offer and an offer without a reward flag store nothing.
  auto before = a->settings().all();
  make_offer(R"("IsGetAmmoButton": true)")->VideoAdCompleted();
  // An amount of 50 alone pays nothing, because is_any_panel_to_enable is what makes this a coin
  // offer.
  make_offer(R"("how_much_coins_to_give": 50)")->VideoAdCompleted();
  // Comparing the whole store also catches a write to a key this test doesn't name.
  EXPECT_EQ(a->settings().all(), before);
  // Double coins outside a mission: no results screen pays, the offer still hides.
  auto* twice = make_offer(R"("is_double_coins": true)");
  twice->OnMe();
  twice->VideoAdCompleted();
  EXPECT_EQ(a->settings().all(), before);
  EXPECT_FALSE(shown(twice));
}

TEST_F(Offers, ARandomCoinOfferPaysWithinItsRangeZeroIncluded) {
  // A fixed seed makes the 200 draws repeatable, so whether both ends of the range turn up does
  // not vary between runs.
  eng::rng().seed(5);
  auto* offer = make_offer(R"("is_any_panel_to_enable": true, "random_coins_or_not": true)");
  std::set<int> paid;
  for (int i = 0; i < 200; ++i) {
    int before = a->settings().get_int(keys::total_coins);
    offer->VideoAdCompleted();
    // The payment is measured as the change in the stored total, then compared with the number
    // shown to the player.
    int amount = a->settings().get_int(keys::total_coins) - before;
    paid.insert(amount);
    EXPECT_EQ(offer->coins_text->text, std::to_string(amount));
  }
  // The set is sorted, so its first and last elements are the smallest and largest payments: 0 and
  // 9.
  EXPECT_EQ(*paid.begin(), 0);
  EXPECT_EQ(*paid.rbegin(), 9);
}

TEST_F(Offers, AnItemOfferHidesWithoutAVideoAndAPressShowsItThenPays) {
  // Set before the ads start, so that no rewarded video is loaded when the offer is created.
  a->settings().set_int("adsim_fill_Vanta", 0);
  a.start_ads(2);
  a->settings().set_int(keys::medic_pack_count, 0);
  auto* offer = make_offer(R"("ifMedicKit": true)");
  EXPECT_FALSE(shown(offer)) << "no video loaded";
  a->settings().delete_key("adsim_fill_Vanta");
  // Removing the fill setting does not fetch anything by itself here; the load is requested
  // explicitly and given time to finish.
  a.vanta->load(a.vanta->RewardVideoString);
  a.g.seconds(1.2);
  // Switching the object off and on makes the offer check for a video again on activation.
  offer->object()->set_active(false);
  offer->object()->set_active(true);
  EXPECT_TRUE(shown(offer));
  offer->double_coins_pressed();
  EXPECT_FALSE(shown(offer));
  // The press leaves the offer's object with the manager, which ties the video that follows to
  // this offer. Nothing is paid until the video has been watched and closed, when the packs go
  // from 0 to 1.
  EXPECT_EQ(a.manager->DoubleCoinsButtonObj.get(), offer->object());
  a.g.frames(1);
  a.watch_and_close(a.primary());
  EXPECT_EQ(a->settings().get_int(keys::medic_pack_count), 1);
}

// Coin, item and unlock offers show only while a video is loaded; a press
// whose video is closed early pays nothing, and the offer comes back with the
// next loaded video.
TEST_F(Offers, AnOfferHiddenForLackOfAVideoComesBackWithTheNextOne) {
  const char* kinds[] = {R"("is_any_panel_to_enable": true, "how_much_coins_to_give": 40)",
                         R"("ifMedicKit": true)", R"("IsUnlockLevels": true)"};
  a->settings().set_int("adsim_fill_Vanta", 0);
  a.start_ads(2);
  std::vector<reward_video_interface*> offers;
  for (const char* flags : kinds) offers.push_back(make_offer(flags));
  for (auto* offer : offers) EXPECT_FALSE(shown(offer)) << "no video loaded";
  a->settings().delete_key("adsim_fill_Vanta");
  a.vanta->load(a.vanta->RewardVideoString);
  a.g.seconds(2.2);  // loaded, then found by the once-a-second look
  // The offers take turns with the same ad source, so each pass relies on the one before having
  // ended with a new video loaded.
  for (size_t k = 0; k < offers.size(); ++k) {
    SCOPED_TRACE(kinds[k]);
    reward_video_interface* offer = offers[k];
    ASSERT_TRUE(shown(offer));
    // Taken before the press, so anything stored while the video is opened, skipped or closed
    // shows up as a difference.
    auto before = a->settings().all();
    offer->double_coins_pressed();
    a.g.frames(1);
    a.g.seconds(5.1);  // closed as soon as it can be: skipped
    a.primary().close_ad();
    // Long enough for the next video to load and for the poll to find it.
    a.g.seconds(2.5);
    // This counter may change just because a video was opened, so it is removed from both
    // snapshots before they are compared.
    before.erase("Reward_ad_count");
    auto after = a->settings().all();
    after.erase("Reward_ad_count");
    EXPECT_EQ(after, before) << "a video closed early pays nothing";
    EXPECT_TRUE(shown(offer)) << "offered again once the next video is loaded";
  }
}

TEST_F(Offers, TheLevelOfferHidesAndPaysNothingOnceEveryLevelIsOpen) {
  a.start_ads(2);
  // With 21 stored there is no further level to open, so the offer must stay hidden and a late
  // completion must not raise the count to 22.
  a->settings().set_int(keys::levels_unlocked, 21);
  auto* offer = make_offer(R"("IsUnlockLevels": true)");
  a.g.seconds(1.1);
  EXPECT_FALSE(shown(offer)) << "nothing left to unlock";
  offer->VideoAdCompleted();  // a video that was already playing
  EXPECT_EQ(a->settings().get_int(keys::levels_unlocked), 21);
  EXPECT_FALSE(reward_panel(offer)->active_self());
}

TEST_F(Offers, AnAmmunitionOfferHidesItsPanelWithoutNetwork) {
  a.start_ads(2);
  a.http().set_network_available(false);
  auto* offer = make_offer(R"("IsGetAmmoButton": true, "PanelToOffAfterAd_GetAmmo": {"ref": "holder/reward"})");
  a.g.frames(1);
  // The panel is opened by hand first, as it starts inactive and the final check would otherwise
  // prove nothing. Reactivating the offer is what closes it.
  offer->PanelToOffAfterAd_GetAmmo->set_active(true);
  offer->object()->set_active(false);
  offer->object()->set_active(true);
  EXPECT_FALSE(offer->PanelToOffAfterAd_GetAmmo->active_self());
}

TEST(FreeCoinsPanel, CoversTheLastShowingMenuPanelAndBringsItBack) {
  AdsWorld a;
  ASSERT_TRUE(a->add_scene_from_text(R"({"objects": [
    {"name": "main", "active": true}, {"name": "settings", "active": false},
    {"name": "levels", "active": true},
    {"name": "free", "active": false, "components": [{"type": "reward_coins",
      "main_menu_panel": {"ref": "main"}, "setting_menu_panel": {"ref": "settings"},
      "level_selection_panel": {"ref": "levels"}}]}]})", "menu"));
  // The panel starts inactive, so the lookup passes true to find inactive objects as well.
  eng::SceneObject* free = a->find("free", true);
  free->set_active(true);
  EXPECT_FALSE(a->find("main", true)->active_self());
  EXPECT_FALSE(a->find("levels", true)->active_self());
  // Both main and levels were showing and were hidden, but only one panel is remembered, so
  // closing brings back levels and leaves main off.
  free->get_component<reward_coins>()->ok_pressed();
  EXPECT_FALSE(free->active_self());
  EXPECT_TRUE(a->find("levels", true)->active_self()) << "the last one found is the one restored";
  EXPECT_FALSE(a->find("main", true)->active_self());
}

}  // namespace
