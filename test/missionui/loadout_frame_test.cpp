/*
 * Opens the frame that the briefing, ship and weapon screens share over a tiny mission and checks
 * what it leaves in the globals. A test describes wings and pools, calls common_select_init(),
 * then looks at Wss_slots, the pools or Next_screen. The mission has to be described before the
 * opening, because the slots are filled from it there. Timed behaviour is driven with advance_ms()
 * instead of waiting. The scroll and model preview tests need no mission and stand on their own.
 */
#include <gtest/gtest.h>

#include <memory>

#include "bmpman/bitmap_fixture.h"
#include "missionui/loadout_mission_fixture.h"
#include "gamesnd/eventmusic.h"
#include "mission/missionparse.h"
#include "osapi/dialogs.h"
#include "model/modelrender.h"
#include "popup/popup_internal.h"
#include "missionui/missionscreencommon.h"
#include "ship/ship.h"
#include "vantor2/shell_fixture.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

namespace {

// The frame over a game folder holding the wing icons and a small mission of its own: class 0
// flies one gun and one missile bank of 20.
class LoadoutFrameTest : public loadouttest::LoadoutMissionTest {
  protected:
	void SetUp() override
	{
		LoadoutMissionTest::SetUp();
		// Two frames, because the empty slot's picture is expected at the bitmap number right
		// after the disabled one.
		imgtest::image frame = imgtest::image::solid(8, 8, 0x808080ff);
		folder_->write("data/interface/iconwing01.png",
		               imgtest::apng(8, 8, {imgtest::apng_frame{frame}, imgtest::apng_frame{frame}}));
		folder_->rescan();
		// define_ship() writes just the entries it is given, so the base fixture's class 0, with
		// its second gun and missile banks, is wiped first.
		Ship_info[0] = ship_info();
		define_ship(0, "Dart", {0}, {3}, {20}, {0, 1, 2, 3, 4});
		// Slots and pools are globals that can still hold what an earlier test left, so both are
		// emptied before the mission is described.
		for (auto& team : Wss_slots_teams) {
			for (auto& slot : team) {
				slot = wss_unit();
			}
		}
		for (int t = 0; t < MAX_TVT_TEAMS; ++t) {
			Ss_pool_teams[t].clear();
			Wl_pool_teams[t].clear();
		}
		strcpy(Game_current_mission_filename, "replay.vt2");
		strcpy(The_mission.modified, "12/29/26 at 06:00:00");
	}
	void TearDown() override
	{
		common_select_close();
		Game_current_mission_filename[0] = '\0';
		The_mission.modified[0] = '\0';
		LoadoutMissionTest::TearDown();
	}

	// The mission's default loadout: two of class 0 in a wing, one of class 1 in the pool; weapon 0
	// in bank 0 of both, 20 of weapon 3 in bank 3 of the first (the second's pilot carries none),
	// 40 more in the pool.
	void offer_default(int class1 = 1, int missiles = 60)
	{
		clear_mission();
		add_late_wing(0, "Alpha", {0, 0});
		Subsys_status[static_cast<size_t>(Parse_objects[1].subsys_index)].secondary_banks[0] = -1;
		// The two ships in the wing are not part of these counts, but the weapon counts below
		// include what the ships carry: of 60 missiles 20 go to the first ship and 40 stay.
		offer_ships({{0, 0}, {1, class1}});
		offer_weapons({{0, 4}, {3, missiles}});
	}

	// What the player committed last time: slot 0 flies class 1 with 60 of weapon 3, slot 1 empty.
	static void store_committed()
	{
		Player_loadout = loadout_data();
		wss_unit& s = Player_loadout.unit_data[0];
		s.ship_class = 1;
		s.wep[0] = 0;
		s.wep_count[0] = 1;
		s.wep[3] = 3;
		// The missile bank of class 1 fits 34, so getting exactly 60 back shows that stored counts
		// are not cut to the fit.
		s.wep_count[3] = 60;
		strcpy(Player_loadout.filename, "replay.vt2");
		strcpy(Player_loadout.last_modified, The_mission.modified);
	}
};

TEST_F(LoadoutFrameTest, OpensOnceAndClosesOnce)
{
	logged([] { common_select_init(false); });
	EXPECT_TRUE(log_contains("entering common_select_init()"));
	EXPECT_EQ(Common_select_inited, 1);
	EXPECT_EQ(Current_screen, LOADOUT_SCREEN_BRIEFING);
	EXPECT_GE(Wing_slot_disabled_bitmap, 0);
	EXPECT_EQ(Wing_slot_empty_bitmap, Wing_slot_disabled_bitmap + 1);
	ASSERT_NE(Wss_slots, nullptr);

	Next_screen = LOADOUT_SCREEN_SHIP_SELECT;
	logged([] { common_select_init(false); });
	EXPECT_TRUE(log_contains("common_select_init() returning without doing anything\n"));
	EXPECT_EQ(Next_screen, LOADOUT_SCREEN_SHIP_SELECT) << "a second open changes nothing";

	common_select_close();
	EXPECT_EQ(Common_select_inited, 0);
	EXPECT_EQ(Wss_slots, nullptr);
	EXPECT_EQ(Wing_slot_disabled_bitmap, -1);
	logged([] { common_select_close(); });
	EXPECT_TRUE(log_contains("common_select_close() returning without doing anything\n"));
}

TEST_F(LoadoutFrameTest, CommitFlashesEvery200MsAfterAMinuteIdle)
{
	common_select_init(false);
	// Counted from the opening: dark at 59,990 ms, bright at 60,010 and 60,110, dark at 60,211,
	// bright again at 60,412.
	advance_ms(59990);
	EXPECT_EQ(common_flash_bright(), 0);
	advance_ms(20);
	EXPECT_EQ(common_flash_bright(), 1);
	advance_ms(100);
	EXPECT_EQ(common_flash_bright(), 1) << "a phase lasts 200 ms";
	advance_ms(101);
	EXPECT_EQ(common_flash_bright(), 0);
	advance_ms(201);
	EXPECT_EQ(common_flash_bright(), 1);

	// Input starts the minute again.
	common_flash_button_init();
	advance_ms(30000);
	EXPECT_EQ(common_flash_bright(), 0);
}

TEST_F(LoadoutFrameTest, BriefingMusicStartsTwoAndAHalfSecondsAfterOpening)
{
	const auto saved_music = Spooled_music;
	const int saved_choice = Mission_music[SCORE_BRIEFING];
	Spooled_music.clear();
	menu_music track;
	strcpy(track.name, "Brief1");
	strcpy(track.filename, "brief1.ogg");
	Spooled_music.push_back(track);
	Mission_music[SCORE_BRIEFING] = -1;

	common_music_init(SCORE_BRIEFING);
	EXPECT_EQ(Mission_music[SCORE_BRIEFING], 0) << "the first track is chosen and kept";
	ASSERT_TRUE(Common_music_start.isValid());
	// The start is due at 2,500 ms: the call at 2,490 leaves the timer alone, the one at 2,510
	// starts the track and clears it.
	advance_ms(2490);
	common_music_do();
	EXPECT_TRUE(Common_music_start.isValid()) << "not yet due";
	advance_ms(20);
	common_music_do();
	EXPECT_FALSE(Common_music_start.isValid()) << "started";

	// Without any briefing music the frame stays silent.
	Spooled_music.clear();
	Mission_music[SCORE_BRIEFING] = -1;
	EXPECT_STREQ(common_music_get_filename(SCORE_BRIEFING), "");
	Spooled_music = saved_music;
	Mission_music[SCORE_BRIEFING] = saved_choice;
}

TEST_F(LoadoutFrameTest, ReplayingAnUnchangedMissionRestoresItsStoredLoadoutExactly)
{
	store_committed();
	offer_default();
	common_select_init(false);
	ASSERT_NE(Wss_slots, nullptr);
	EXPECT_EQ(Wss_slots[0].ship_class, 1);
	EXPECT_EQ(Wss_slots[0].wep[3], 3);
	EXPECT_EQ(Wss_slots[0].wep_count[3], 60);
	EXPECT_EQ(Wss_slots[1].ship_class, -1) << "an emptied slot stays empty";
	for (int s = 0; s < MAX_WSS_SLOTS; ++s) {
		const wss_unit& a = Wss_slots[s];
		const wss_unit& b = Player_loadout.unit_data[s];
		EXPECT_EQ(a.ship_class, b.ship_class) << s;
		for (int k = 0; k < MAX_WSS_BANKS; ++k) {
			EXPECT_EQ(a.wep[k], b.wep[k]) << s << "/" << k;
			EXPECT_EQ(a.wep_count[k], b.wep_count[k]) << s << "/" << k;
		}
	}
	// Both class-0 ships back in the pool, the class-1 entry kept at 0; weapons likewise.
	EXPECT_EQ(*Ss_pool, (loadout_pool{{0, 2}, {1, 0}}));
	EXPECT_EQ(*Wl_pool, (loadout_pool{{0, 3}, {3, 0}}));
}

TEST_F(LoadoutFrameTest, AStoredLoadoutThatNoLongerFitsIsIgnored)
{
	struct fit_case {
		const char* what;
		void (*change)();
	};
	// The stored loadout needs one ship of class 1 and 60 missiles. The first two cases each leave
	// it one short; the last two leave the pools alone and change what identifies the mission.
	const fit_case cases[] = {
	    {"one ship of a class fewer", [] { Team_data[0].ship_choices.pop_back(); }},
	    {"one missile fewer", [] { Team_data[0].weapon_choices.back().count = 59; }},
	    {"the mission file changed", [] { strcpy(The_mission.modified, "12/29/26 at 07:00:00"); }},
	    {"another mission", [] { strcpy(Game_current_mission_filename, "other.vt2"); }},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		// Two of the cases overwrite these strings, so each round sets them again, ahead of
		// store_committed(), which copies the date. The change comes after storing and so touches
		// the mission alone.
		strcpy(Game_current_mission_filename, "replay.vt2");
		strcpy(The_mission.modified, "12/29/26 at 06:00:00");
		store_committed();
		offer_default();
		c.change();
		loadout_pool ships;
		// Summed after the change, as one case removes an entry. Adding a count of 0 still creates
		// the class 0 entry the pool must show.
		for (const auto& e : Team_data[0].ship_choices) {
			ships[e.class_index] += e.count;
		}
		common_select_init(false);
		EXPECT_EQ(Wss_slots[0].ship_class, 0) << "nothing restored, not even weapons";
		EXPECT_EQ(Wss_slots[0].wep_count[3], 20);
		EXPECT_EQ(Wss_slots[1].ship_class, 0);
		EXPECT_EQ(*Ss_pool, ships);
		// Without this the next round's opening would return at once and leave the old slots in
		// place.
		common_select_close();
	}
}

TEST_F(LoadoutFrameTest, DragsAreClassifiedBySourceAndTarget)
{
	common_select_init(false);
	Wss_slots[2].ship_class = 1;
	Wss_slots[2].wep[4] = 3; // a class but no missiles: empty
	Wss_slots[2].wep[5] = 3;
	Wss_slots[2].wep_count[5] = 4;
	struct mode_case {
		int from_slot, from_list, to_slot, to_list, ship_slot, mode;
	};
	// A -1 marks an end that is not used. With ship_slot -1 the target is a ship slot: 3 is empty
	// and gets filled, 2 is taken and swaps. With ship_slot 2 it is a bank of that ship: bank 4
	// has no missiles and gets filled, bank 5 has 4 and swaps.
	const mode_case cases[] = {
	    {0, -1, 1, -1, -1, WSS_MODE_SWAP_SLOTS},      {0, -1, -1, 0, -1, WSS_MODE_DUMP_TO_LIST},
	    {-1, 0, 3, -1, -1, WSS_MODE_GRAB_FROM_LIST},  {-1, 0, 2, -1, -1, WSS_MODE_SWAP_LIST_SLOT},
	    {-1, 0, 4, -1, 2, WSS_MODE_GRAB_FROM_LIST},   {-1, 0, 5, -1, 2, WSS_MODE_SWAP_LIST_SLOT},
	    {-1, -1, 3, -1, -1, WSS_MODE_NONE},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(wss_get_mode(c.from_slot, c.from_list, c.to_slot, c.to_list, c.ship_slot), c.mode)
		    << c.from_slot << " " << c.from_list << " " << c.to_slot << " " << c.to_list << " " << c.ship_slot;
	}
	EXPECT_EQ(wss_slots_all_empty(), 0);
}

TEST_F(LoadoutFrameTest, AskingForWeaponsWithEveryShipSlotEmptyShowsThePopupOnce)
{
	// The popup needs its picture; nobody answers it, so it ends itself headless.
	for (const char* name : {"Pop2", "slider0000", "slider0001", "slider0002"}) {
		folder_->write(std::string("data/interface/") + name + ".png", imgtest::png(imgtest::image::solid(16, 20, 0x000000ff)));
	}
	folder_->rescan();
	common_select_init(false);
	ASSERT_EQ(wss_slots_all_empty(), 1);
	popup_set_headless_frame_budget(3);
	std::vector<std::string> unanswered;
	// Takes the place of the fixture's recorder and is unhooked below before the local vector goes
	// out of scope.
	os::dialogs::set_warning_recorder(&unanswered);
	Next_screen = LOADOUT_SCREEN_WEAPON_SELECT;
	common_select_do(0.0f);
	EXPECT_EQ(Next_screen, Current_screen) << "the request is dropped, not shown again every frame";
	common_select_do(0.0f);
	common_button_do(2);
	EXPECT_EQ(Next_screen, Current_screen) << "the weapon button refuses too";
	os::dialogs::set_warning_recorder(nullptr);
	// The first common_select_do() and the button make one each; the second common_select_do() has
	// no new request to refuse.
	ASSERT_EQ(unanswered.size(), 2u) << "one popup a request";
	EXPECT_NE(unanswered[0].find("At least one ship must be selected"), std::string::npos);
	common_button_do(1);
	EXPECT_EQ(Next_screen, LOADOUT_SCREEN_SHIP_SELECT);
}

TEST(LoadoutScrollTest, ScrollingStopsAtTheEndsAndAShortListResetsItsStart)
{
	int start = 0;
	// "Up" moves the start forward. With 10 entries and 4 rows the furthest start is 10 - 4 = 6.
	EXPECT_EQ(common_scroll_up_pressed(&start, 10, 4), 1);
	EXPECT_EQ(start, 1);
	start = 6;
	EXPECT_EQ(common_scroll_up_pressed(&start, 10, 4), 0) << "the last entries already show";
	EXPECT_EQ(common_scroll_down_pressed(&start, 10, 4), 1);
	EXPECT_EQ(start, 5);
	start = 3;
	EXPECT_EQ(common_scroll_down_pressed(&start, 4, 4), 1) << "a list that fits goes back to its start";
	EXPECT_EQ(start, 0);
	EXPECT_EQ(common_scroll_down_pressed(&start, 4, 4), 0);
}

} // namespace

namespace {

TEST(ModelPreviewTest, BuildUpCutsClimbThenFallAndTheViewTiltsBeforeTheModelTurns)
{
	struct phase_case {
		float t, clip, pitch;
		bool held;
	};
	const float r = 10.0f;
	// With radius 10 the cut climbs from -7 at 0.5 s to 7 at 1.5 s, 14 a second, then falls at the
	// same speed: 7 - 14 * 1.8 = -18.2 at 3.3 s. The pitch leaves -PI_2 at 3.0 s and takes 0.6 s
	// to reach -0.6, so at 3.3 s it is halfway.
	const phase_case cases[] = {
	    {0.49f, -7.0f, -PI_2, true},  // only the scan line, below the model
	    {1.0f, 0.0f, -PI_2, true},    // the cut halfway up on its climb
	    {1.5f, 7.0f, -PI_2, true},    // at the top; the solid part starts
	    {2.0f, 0.0f, -PI_2, true},    // falling: wireframe and solid meet at the middle
	    {3.3f, -18.2f, (0.3f * (PI_2 - 0.6f) * 1.66667f) - PI_2, true},
	    {3.6f, -22.4f, -0.6f, false}, // from here on the model turns
	};
	for (const auto& c : cases) {
		const preview_phase p = preview_phase_at(c.t, r);
		EXPECT_NEAR(p.clip, c.clip, 1e-3f) << c.t;
		EXPECT_NEAR(p.pitch, c.pitch, 1e-3f) << c.t;
		EXPECT_EQ(p.heading_held, c.held) << c.t;
	}
	// Without a model nothing is drawn and the heading stays.
	model_render_params info;
	float heading = 1.0f;
	draw_model_rotating(&info, -1, -1, 0, 0, 10, 10, &heading, nullptr, 0.5f, 4.0f, 0, GR_RESIZE_MENU,
	                    select_effect_params());
	EXPECT_EQ(heading, 1.0f);
}

} // namespace
