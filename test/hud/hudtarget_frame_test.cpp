// The targeting frame over live ships: the target's display list entries, the weapon-line
// flashing, the names the HUD shows, the ballistic layout, the colours and the mission-start
// reset.

#include "ai/ai_fixture.h"

#include <jansson.h>

#include <cstring>
#include <string>

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "hud/hud.h"
#include "hud/hudtarget.h"
#include "mission/missionmessage.h"
#include "network/multi.h"
#include "options/OptionsManager.h"
#include "playerman/player.h"
#include "render/3d.h"

namespace {

// Calls the targeting HUD functions directly on ships made by the AI fixture and reads the outcome
// from shared globals such as target_display_list, Weapon_flash_info and the fields of Player_ai.
// SetUp builds a player ship, an 800 by 600 screen and an open 3D frame, since the gauges need a
// view to project into, and TearDown closes that frame. Gauge tests pick a target through
// target_at, call the gauge and inspect the list. Flash tests start a flash, move the clock with
// advance, let hud_update_weapon_flash work out the phase and read it through bright and flashing.
class HudTargetFrameTest : public AiShipTest {
  protected:
	void SetUp() override
	{
		AiShipTest::SetUp();
		saved_extra_ = Extra_target_info;
		saved_sender_ = Message_shipnum;
		// With -1 no ship counts as the message sender. A target that is also the sender gets no
		// off-screen entry here, so a leftover value could make a test fail.
		Message_shipnum = -1;
		Player_obj = create(0, "Alpha 1");
		Player_ship = &ship_of_obj(Player_obj);
		Player_ai = &ai_of(Player_obj);
		Player_ship->team = 0;
		// The player is on team 0 and targets are on team 1, so both teams need a colour pair that
		// their color_index can reach.
		Iff_colors.assign(2, {color(), color()});
		for (int i = 0; i < 2; ++i) {
			Iff_info[static_cast<size_t>(i)].color_index = i;
		}
		gr_screen.max_w = gr_screen.clip_width = 800;
		gr_screen.max_h = gr_screen.clip_height = 600;
		gr_screen.aspect = 1.0f;
		// The frame must be open and the view set before a gauge projects a position. The eye sits
		// at the origin looking along +z, so a target at z = 200 is ahead and one at z = -200 is
		// behind.
		g3_start_frame(0);
		g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, VIEWER_ZOOM_DEFAULT);
		hud_target_clear_display_list();
		hud_weapons_init();
	}
	void TearDown() override
	{
		g3_end_frame();
		hud_target_clear_display_list();
		Extra_target_info = saved_extra_;
		Message_shipnum = saved_sender_;
		// It points at the AI data of a ship made for this test, so it is dropped before the base
		// fixture tears down.
		Player_ai = nullptr;
		Iff_colors.clear();
		AiShipTest::TearDown();
	}

	// Makes a ship on the opposing team and selects it as the player's target. A caller that loops
	// has to delete the ship itself, or targets from earlier rounds stay in the world.
	object* target_at(const vec3d& pos)
	{
		object* t = create(0, "Target", pos);
		ship_of_obj(t).team = 1;
		set_target_objnum(Player_ai, OBJ_INDEX(t));
		return t;
	}

	bool bright(int line) const { return (Weapon_flash_info.is_bright >> line) & 1; }
	// flash_duration holds the time at which the flash ends, so a line is flashing for as long as
	// that timestamp lies ahead.
	bool flashing(int line) const { return !timestamp_elapsed(Weapon_flash_info.flash_duration[line]); }

  private:
	bool saved_extra_ = false;
	int saved_sender_ = -1;
};

TEST_F(HudTargetFrameTest, TheTargetGetsOneEntryByWhereItLies)
{
	struct Case {
		const char* what;
		vec3d pos;
		bool extra_info;
		bool is_sender;
		int entries;
		// 0x3B and 0x0B differ by 0x30, the bits that extra target info adds. An off-screen entry
		// carries no flags even with extra info on.
		int flags;
	};
	const Case cases[] = {
	    {"in view, extra info on", vm_vec_new(0, 0, 200), true, false, 1, 0x3B},
	    {"in view, extra info off: no name or class", vm_vec_new(0, 0, 200), false, false, 1, 0x0B},
	    {"behind: the off-screen entry only", vm_vec_new(0, 0, -200), true, false, 1, 0},
	    {"behind and sending the message: its own entry elsewhere", vm_vec_new(0, 0, -200), true, true, 0, 0},
	    {"beside the view", vm_vec_new(2000, 0, 100), false, false, 1, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		object* t = target_at(c.pos);
		Extra_target_info = c.extra_info;
		// The sender is named by its ship index, which is the object's instance and not its object
		// number.
		Message_shipnum = c.is_sender ? t->instance : -1;
		hud_target_clear_display_list();
		hud_show_targeting_gauges(0.05f);
		ASSERT_EQ(static_cast<int>(target_display_list.size()), c.entries);
		if (c.entries > 0) {
			const target_display_info& e = target_display_list[0];
			EXPECT_EQ(e.objp, t);
			EXPECT_EQ(e.flags, c.flags);
			EXPECT_EQ(e.correction, 0);
			EXPECT_STREQ(e.name, "");
			EXPECT_EQ(e.bracket_clr.red + e.bracket_clr.green + e.bracket_clr.blue, 0) << "the IFF colour is meant";
			EXPECT_TRUE(vm_vec_equal(e.target_pos, c.pos));
		}
		obj_delete(OBJ_INDEX(t));
	}

	set_target_objnum(Player_ai, -1);
	hud_target_clear_display_list();
	hud_show_targeting_gauges(0.05f);
	EXPECT_TRUE(target_display_list.empty()) << "no target, no entry";
}

TEST_F(HudTargetFrameTest, DisplayListEntriesCopyWhatTheyAreGiven)
{
	color red;
	gr_init_color(&red, 200, 10, 10);
	vertex v;
	v.screen.x = 12.0f;
	const vec3d pos = vm_vec_new(1, 2, 3);
	// Longer than an entry's name field, which keeps 31 characters and the terminator.
	const std::string long_name(40, 'n');
	hud_target_add_display_list(nullptr, &v, &pos, 10, &red, long_name.c_str(), 0x5);
	hud_target_add_display_list(Player_obj, &v, &pos, 0, nullptr, nullptr, 0x1);

	ASSERT_EQ(target_display_list.size(), 2u);
	const target_display_info& point = target_display_list[0];
	EXPECT_EQ(point.objp, nullptr);
	EXPECT_EQ(point.correction, 10);
	EXPECT_EQ(point.flags, 0x5);
	EXPECT_EQ(point.bracket_clr.red, 200);
	EXPECT_FLOAT_EQ(point.target_point.screen.x, 12.0f);
	EXPECT_EQ(std::string(point.name), long_name.substr(0, 31)) << "names are cut, never overrun";
	EXPECT_STREQ(target_display_list[1].name, "");

	const size_t kept = target_display_list.capacity();
	hud_target_clear_display_list();
	EXPECT_TRUE(target_display_list.empty());
	EXPECT_EQ(target_display_list.capacity(), kept) << "the list is rebuilt each frame in the same storage";
}

TEST_F(HudTargetFrameTest, AWeaponLineFlashesSevenPhasesOf200Ms)
{
	hud_start_flash_weapon(1, true);
	EXPECT_TRUE(Weapon_flash_info.flash_energy[1]);
	// Sampled in the middle of each 200 ms phase; the first phase is dim.
	std::string phases;
	for (int t = 100; t <= 1500; t += 100) {
		advance(100);
		hud_update_weapon_flash();
		// Samples fall at 100, 300 and so on up to 1500 ms, eight in all. Seven phases of 200 ms
		// last 1400 ms, so the first seven samples see the flash and the eighth finds it over.
		if (t % 200 == 100) {
			phases += flashing(1) ? (bright(1) ? 'B' : 'd') : '-';
		}
	}
	EXPECT_EQ(phases, "dBdBdBd-");
	EXPECT_FALSE(bright(0)) << "other lines stay quiet";
}

TEST_F(HudTargetFrameTest, ASecondFailureExtendsTheFlashWithoutRestartingItsPhase)
{
	hud_start_flash_weapon(0, false);
	// 250 ms lies in the second phase, 200 to 400 ms, which is bright. A restarted phase would
	// begin dim, so the line staying bright shows that the phase was left alone.
	advance(250);
	hud_update_weapon_flash();
	ASSERT_TRUE(bright(0));
	hud_start_flash_weapon(0, true);
	EXPECT_TRUE(bright(0)) << "the phase runs on";
	EXPECT_TRUE(Weapon_flash_info.flash_energy[0]);
	// The second call came at 250 ms and moved the end to 1650 ms. This step reaches 1550 ms, past
	// the 1400 ms at which the first flash alone would have ended, and the next one reaches 1700
	// ms.
	advance(1300);
	EXPECT_TRUE(flashing(0)) << "1400 ms from the second call";
	advance(150);
	EXPECT_FALSE(flashing(0));
}

TEST_F(HudTargetFrameTest, AFailedShotFlashesItsBanksLine)
{
	ship_weapon& sw = Player_ship->weapons;
	ASSERT_EQ(sw.num_primary_banks, 2);
	sw.current_primary_bank = 0;
	Player_ship->weapon_energy = 0.0f;
	ship_fire_primary(Player_obj, 0);
	EXPECT_TRUE(flashing(0));
	EXPECT_TRUE(Weapon_flash_info.flash_energy[0]) << "out of energy";

	// Energy is restored so that the secondary shot fails for its empty bank and not for lack of
	// energy, which is why flash_energy has to stay false for its line.
	Player_ship->weapon_energy = 20.0f;
	sw.current_secondary_bank = 0;
	sw.secondary_bank_ammo[0] = 0;
	ship_fire_secondary(Player_obj);
	EXPECT_TRUE(flashing(2)) << "secondary lines follow the primary ones";
	EXPECT_FALSE(Weapon_flash_info.flash_energy[2]);
	EXPECT_FALSE(flashing(1));
}

TEST_F(HudTargetFrameTest, BadLineNumbersAndTooManyBanksNeverFlash)
{
	// The first line number past the end and the last one before the start, so both limits of the
	// range check are tried.
	hud_start_flash_weapon(MAX_WEAPON_FLASH_LINES, false);
	hud_start_flash_weapon(-1, false);
	for (int i = 0; i < MAX_WEAPON_FLASH_LINES; ++i) {
		EXPECT_FALSE(flashing(i));
	}

	// Four primary and four secondary banks make eight lines, one more than the gauges hold.
	Player_ship->weapons.num_primary_banks = 4;
	Player_ship->weapons.num_secondary_banks = 4;
	hud_start_flash_weapon(0, false);
	for (int t = 0; t < 10; ++t) {
		advance(100);
		hud_update_weapon_flash();
	}
	EXPECT_EQ(Weapon_flash_info.is_bright, 0);
}

TEST_F(HudTargetFrameTest, NamesCallsignsAndClassesAsShown)
{
	mission_parse_reset_callsign();
	// Ships refer to callsigns by index into a shared table. The table is emptied before and after
	// use so that indexes from other tests cannot mix in.
	const int callsign = mission_parse_add_callsign("Maverick");
	strcpy_s(Ship_info[0].name, "Fighter");
	object* o = create(0, "Beta 2");
	ship& sp = ship_of_obj(o);
	sp.callsign_index = callsign;
	sp.team = 1;

	struct Case {
		const char* what;
		bool wing_hidden_team;
		int wingnum;
		bool hide_name;
		const char* name;
	};
	const Case cases[] = {
	    {"plain", false, -1, false, "Beta 2"},
	    {"wing ship of a team hiding wing names", true, 0, false, ""},
	    {"lone ship of that team", true, -1, false, "Beta 2"},
	    {"name hidden by the mission", false, -1, true, ""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// Hiding wing names takes both this team flag and a wing number of 0 or more, so a lone
		// ship with -1 keeps its name. Callsign and class are checked in each case because hiding
		// the name must not touch them.
		Iff_info[1].flags = c.wing_hidden_team ? IFFF_WING_NAME_HIDDEN : 0;
		sp.wingnum = c.wingnum;
		sp.flags.set(Ship::Ship_Flags::Hide_ship_name, c.hide_name);
		EXPECT_EQ(hud_get_ship_name(&sp), c.name);
		EXPECT_EQ(hud_get_ship_callsign(&sp), "Maverick");
		EXPECT_EQ(hud_get_ship_class(&sp), "Fighter");
	}
	sp.wingnum = -1;
	sp.flags.remove(Ship::Ship_Flags::Hide_ship_name);

	sp.callsign_index = -1;
	EXPECT_EQ(hud_get_ship_callsign(&sp), "") << "no callsign";
	mission_parse_reset_callsign();
}

TEST_F(HudTargetFrameTest, AHumanPilotsCallsignWinsInMultiplayer)
{
	mission_parse_reset_callsign();
	object* o = create(0, "Beta 2");
	ship& sp = ship_of_obj(o);
	sp.callsign_index = mission_parse_add_callsign("Maverick");

	const int saved_mode = Game_mode;
	const net_player saved_np = Net_players[3];
	player pilot;
	strcpy_s(pilot.callsign, "Iceman");
	// The object number ties the pilot to the ship. The player entry below points at this local
	// variable, so the saved entry has to be put back before the test returns.
	pilot.objnum = OBJ_INDEX(o);
	Net_players[3] = net_player();
	Net_players[3].flags = NETINFO_FLAG_CONNECTED;
	Net_players[3].m_player = &pilot;

	Game_mode = GM_MULTIPLAYER;
	EXPECT_EQ(hud_get_ship_callsign(&sp), "Iceman");
	Game_mode = GM_NORMAL;
	EXPECT_EQ(hud_get_ship_callsign(&sp), "Maverick");

	Game_mode = saved_mode;
	Net_players[3] = saved_np;
	mission_parse_reset_callsign();
}

TEST_F(HudTargetFrameTest, CopiesAreCutToTheCallersBuffer)
{
	object* o = create(0, "Beta 2");
	ship& sp = ship_of_obj(o);
	const std::string long_name(300, 'x');
	sp.display_name = long_name;
	sp.flags.set(Ship::Ship_Flags::Has_display_name);
	// Makes sure the source really has 300 characters; with a shorter name the cut below would
	// prove nothing.
	ASSERT_EQ(hud_get_ship_name(&sp), long_name);

	// The guard bytes directly follow the buffer, so a write past its 32 bytes would replace some
	// of the '#' characters.
	struct Guarded {
		char buf[32];
		char guard[8];
	} out;
	memset(&out, '#', sizeof(out));
	hud_stuff_ship_name(out.buf, sizeof(out.buf), &sp);
	EXPECT_EQ(std::string(out.buf), long_name.substr(0, 31));
	EXPECT_EQ(std::string(out.guard, sizeof(out.guard)), std::string(8, '#')) << "nothing written past the buffer";

	strcpy_s(Ship_info[0].name, "Fighter");
	// The size includes the terminator: 4 leaves room for "Fig", and 5 further down leaves room
	// for "Mave".
	hud_stuff_ship_class(out.buf, 4, &sp);
	EXPECT_STREQ(out.buf, "Fig");
	hud_stuff_ship_callsign(out.buf, sizeof(out.buf), &sp);
	EXPECT_STREQ(out.buf, "") << "no callsign";
	mission_parse_reset_callsign();
	sp.callsign_index = mission_parse_add_callsign("Maverick");
	hud_stuff_ship_callsign(out.buf, 5, &sp);
	EXPECT_STREQ(out.buf, "Mave");
	mission_parse_reset_callsign();
}

TEST_F(HudTargetFrameTest, TheBallisticLayoutFollowsThePrimaryBanks)
{
	Weapon_info[0].wi_flags.remove(Weapon::Info_Flags::Ballistic);
	hud_init_ballistic_index();
	EXPECT_EQ(ballistic_hud_index, 0);
	Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Ballistic);
	// One ballistic weapon in the second bank is enough to switch the layout. The index is worked
	// out when the init function is called, so it has to be called again after banks change.
	Player_ship->weapons.primary_bank_weapons[1] = 1;
	hud_init_ballistic_index();
	EXPECT_EQ(ballistic_hud_index, 1);
}

TEST_F(HudTargetFrameTest, TheBallisticGaugeOptionSetsTheSwitch)
{
	const options::OptionBase* opt = options::OptionsManager::instance()->getOptionByKey("HUD.BallisticGauge");
	ASSERT_NE(opt, nullptr);
	EXPECT_EQ(opt->getTitle(), "Ballistic Ammo Gauge");
	EXPECT_EQ(opt->getImportance(), 47);
	const int saved = Cmdline_ballistic_gauge;
	// Jansson hands out shared constants for true and false, and releasing them has no effect on
	// their lifetime.
	json_t* on = json_true();
	EXPECT_TRUE(opt->valueChanged(on));
	EXPECT_EQ(Cmdline_ballistic_gauge, 1);
	json_t* off = json_false();
	opt->valueChanged(off);
	EXPECT_EQ(Cmdline_ballistic_gauge, 0);
	json_decref(on);
	json_decref(off);
	Cmdline_ballistic_gauge = saved;
}

TEST_F(HudTargetFrameTest, ColoursAndTheTrainingShade)
{
	const int saved_alpha = HUD_color_alpha;
	// Has to be set before the colours are initialised, because the training shade is computed
	// from it at that moment.
	HUD_color_alpha = 8;
	hud_init_targeting_colors();
	EXPECT_EQ(HUD_color_homing_indicator.red, 127);
	EXPECT_EQ(HUD_color_homing_indicator.green, 127);
	EXPECT_EQ(HUD_color_homing_indicator.blue, 0);
	// 61 at gradient (8 + 1) * 0.025, alpha 61 / 500 * 8 / 15 * 255; blue 85 is not used.
	EXPECT_EQ(Training_msg_glass.r, 13);
	// 61 * 0.225 is 13.7, cut to 13, and the alpha comes to 16.6, cut to 16. A blue of 85 would
	// have given 19.
	EXPECT_EQ(Training_msg_glass.g, 13);
	EXPECT_EQ(Training_msg_glass.b, 13);
	EXPECT_EQ(Training_msg_glass.c, 16);
	HUD_color_alpha = saved_alpha;
}

TEST_F(HudTargetFrameTest, AMissionStartClearsTheTargetAndTheFlashes)
{
	object* t = target_at(vm_vec_new(0, 0, 100));
	Player_ai->last_target = OBJ_INDEX(t);
	Player_ai->last_dist = 50.0f;
	hud_start_flash_weapon(2, true);
	Homing_beep.last_time_played = 1234;
	// The minimum warning distance is derived from the player's radius during the init: 20 is 2.5
	// times this 8.
	Player_obj->radius = 8.0f;
	Player_ai->current_target_is_locked = 1;
	// Both timestamps lie five seconds ahead, so finding them elapsed after the init shows that
	// they were reset and did not simply run out.
	Tl_hostile_reset_timestamp = _timestamp(5000);
	Target_next_turret_timestamp = _timestamp(5000);

	hud_init_targeting();
	EXPECT_EQ(Player_ai->current_target_is_locked, 0) << "the lock is reset";
	EXPECT_TRUE(timestamp_elapsed(Tl_hostile_reset_timestamp)) << "cycling restarts from the closest";
	EXPECT_TRUE(timestamp_elapsed(Target_next_turret_timestamp));
	EXPECT_EQ(Player_ai->target_objnum, -1);
	EXPECT_EQ(Player_ai->last_target, -1);
	EXPECT_EQ(Player_ai->last_dist, 0.0f);
	EXPECT_FALSE(flashing(2));
	EXPECT_FALSE(Weapon_flash_info.flash_energy[2]);
	EXPECT_EQ(Homing_beep.last_time_played, 0);
	EXPECT_FLOAT_EQ(Min_warning_missile_dist, 20.0f);
	EXPECT_FLOAT_EQ(Max_warning_missile_dist, 1500.0f);
}

} // namespace
