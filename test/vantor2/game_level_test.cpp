/*
 * Takes a level through game_level_init, game_post_level_init and game_level_close and checks what
 * each stage resets, sets up or frees. The tests first dirty global state as an earlier mission
 * would leave it, then run the stage in question. Order between subsystems is read from the
 * recorded calls, which calls.clear() narrows down to one stage. Each game_level_init is paired
 * with a game_level_close in the same test, because the state they work on is global.
 */
#include "game_level_fixture.h"

#include "camera/camera.h"
#include "mission/missionbriefcommon.h"
#include "globalincs/systemvars.h"
#include "controlconfig/controlsconfig.h"
#include "graphics/2d.h"
#include "graphics/grbatch.h"
#include "graphics/light.h"
#include "hud/hud.h"
#include "hud/hudescort.h"
#include "hud/hudgauges.h"
#include "hud/hudlock.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "missionui/redalert.h"
#include "ship/ship.h"
#include "model/model.h"
#include "model/qmf_writer.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "playerman/playercontrol.h"
#include "playerman/players.h"
#include "autopilot/autopilot.h"
#include "scripting/global_hooks.h"
#include "sound/sound_fixture.h"
#include "scripting/hook_test_actions.h"

#include <memory>

namespace {

// A HUD gauge that notes its page-in, so the level's order shows where the HUD pages in.
class PageInGauge : public HudGauge {
  public:
	PageInGauge() : HudGauge(19, 4, false, false, 0, 0, 255, 0) {}
	// The note goes into the same record as the subsystem calls, where expect_in_order looks for
	// it.
	void pageIn() override { least_calls::note("gauge pageIn"); }
};

// Adds a game folder with the debris models and an order check on the recorded calls.
class ShellLevelTest : public shelltest::ShellRecordingTest {
  protected:
	void SetUp() override
	{
		ShellRecordingTest::SetUp();
		// Level page-in loads the generic debris models: a game folder holds just those.
		const auto piece = qmf::write(qmf::single(qmf::box(1.0f)));
		// Held by pointer so that TearDown can end its scope at a chosen point, before the base
		// fixture goes.
		data_ = std::make_unique<sound_test::ScopedSoundFiles>(
		    std::vector<std::pair<std::string, std::vector<uint8_t>>>{{"models/debris01.qmf", piece},
		                                                              {"models/debris02.qmf", piece}},
		    false);
	}
	void TearDown() override
	{
		// Undoes the flags, ambient light and sound environment that tests set on the mission. The
		// models are then freed before the folder they came from, and the base fixture ends last,
		// the reverse of SetUp.
		The_mission.Reset();
		model_free_all();
		data_.reset();
		ShellRecordingTest::TearDown();
	}
	std::unique_ptr<sound_test::ScopedSoundFiles> data_;

	// The calls of the list that were recorded must come in the list's order.
	void expect_in_order(const std::vector<std::string>& expected) const
	{
		// Each search starts just after the previous match, so other calls may lie in between, but
		// a name that occurs only earlier counts as missing. With a, b expected, the record a, x,
		// b passes and b, a fails at b.
		auto from = calls.begin();
		for (const auto& name : expected) {
			const auto found = std::find(from, calls.end(), name);
			// The assertion leaves this function at the first failure, which keeps the step past
			// found from running beyond the end; the calling test itself goes on.
			ASSERT_NE(found, calls.end()) << "missing or out of order: " << name;
			from = found + 1;
		}
	}
};

// The values set before the call stand for leftovers of an earlier mission, each different from
// what is expected afterwards, so a skipped reset shows up.
TEST_F(ShellLevelTest, LevelInitResetsEverySubsystemInOrder)
{
	Framecount = 40;
	dogfight_blown = 1;
	vertex pnt;
	// Asserted so that the empty batch map checked later proves a reset and not a batch that was
	// never added.
	ASSERT_EQ(batch_add_bitmap(3, 0, &pnt, 0, 1.0f), 0);
	Player_use_ai = 1;
	Control_config.resize(1);
	Control_config[0].digital_used = TIMESTAMP(1);
	Sexp_fov = 0.5f;
	Navs.emplace_back();
	CurrentNav = 0;
	player pilot;
	// flags is rebuilt from save_flags: auto targeting comes from the saved set, the
	// structure-in-use bit is added, and the skip-alone flag, which was never saved, disappears.
	pilot.save_flags = PLAYER_FLAGS_AUTO_TARGETING;
	pilot.flags = PLAYER_FLAGS_SKIP_ALONE_CHECK;
	pilot.killer_objtype = OBJ_SHIP;
	Briefings[0].num_stages = 2;
	Briefings[0].stages[0].text = "last mission's stage";
	player* const saved_player = Player;
	Player = &pilot;
	game_level_init();
	// pilot is a local, so the global must stop pointing at it before the test ends.
	Player = saved_player;
	EXPECT_EQ(Briefings[0].num_stages, 0) << "the last mission's briefing is emptied";
	EXPECT_TRUE(Briefings[0].stages[0].text.empty());
	EXPECT_EQ(Brief_color_red.red, 140) << "the hostile text colour is set";
	EXPECT_TRUE(Navs.empty()) << "the last mission's navigation points are gone";
	EXPECT_EQ(CurrentNav, -1);
	EXPECT_EQ(pilot.flags, PLAYER_FLAGS_STRUCTURE_IN_USE | PLAYER_FLAGS_AUTO_TARGETING)
	    << "the pilot starts the mission with the saved preferences only";
	EXPECT_EQ(pilot.killer_objtype, -1);
	EXPECT_EQ(Sexp_fov, 0.0f) << "the last mission's forced field of view is dropped";
	EXPECT_FALSE(Control_config[0].digital_used.isValid()) << "the controls used last mission are forgotten";
	EXPECT_TRUE(batch_geometry_map().empty()) << "the last level's effect batches are dropped";
	EXPECT_EQ(Player_use_ai, 0) << "the last mission's AI pilot leaves with it";
	expect_in_order({"multi_init_oo_and_ship_tracker"});
	EXPECT_EQ(Framecount, 0);
	EXPECT_EQ(dogfight_blown, 0);
	EXPECT_TRUE(Pre_player_entry);
	// Time stays stopped once init is done; the test of the level close checks that it runs again
	// after that.
	EXPECT_TRUE(game_time_is_stopped());
	game_level_close();
	Control_config.clear();
}

TEST_F(ShellLevelTest, LevelInitClearsTheScreenEffectsOfTheLastMission)
{
	game_flash(0.5f, -0.5f, 0.25f);
	big_explosion_flash(0.8f);
	game_shudder_apply(1000, 3.0f, true, true);
	Fade_type = 2;
	Viewer_shader = {10, 20, 30, 200};
	Cutscene_bar_flags = CUB_CUTSCENE | CUB_GRADUAL;
	Cutscene_bars_progress = 0.3f;
	const int objnum = obj_create(OBJ_SHIP, -1, 0, nullptr, nullptr, 1.0f, {}, false);
	// This is a pointer into the object pool, so left alone it would name a slot that the new
	// mission may fill with something else.
	Last_view_target = &Objects[objnum];

	game_level_init();
	EXPECT_EQ(Game_flash_red, 0.0f);
	EXPECT_EQ(Game_flash_green, 0.0f);
	EXPECT_EQ(Game_flash_blue, 0.0f);
	EXPECT_EQ(Big_expl_flash.max_flash_intensity, 0.0f);
	EXPECT_FALSE(Big_expl_flash.flash_start.isValid());
	EXPECT_FALSE(Game_shudder_time.isValid());
	EXPECT_FALSE(Game_shudder_perpetual);
	EXPECT_FALSE(Game_shudder_everywhere);
	EXPECT_EQ(Fade_type, 0);
	EXPECT_EQ(Viewer_shader.c, 0);
	EXPECT_EQ(Cutscene_bar_flags, CUB_NONE);
	// The progress goes back to 1.0, unlike the other effects here, which go to zero or an empty
	// value.
	EXPECT_EQ(Cutscene_bars_progress, 1.0f);
	EXPECT_EQ(Last_view_target, nullptr);
	game_level_close();
}

// Looks at both halves of page-in: the record must hold no model page-in, and the bitmap paging
// flag must be off.
TEST_F(ShellLevelTest, StandaloneServerFreesModelsInsteadOfPagingIn)
{
	Game_mode = GM_STANDALONE_SERVER;
	game_level_init();
	EXPECT_EQ(std::count(calls.begin(), calls.end(), "model_page_in_start"), 0);
	EXPECT_EQ(Bm_paging, 0) << "no bitmap page-in was started";
	game_level_close();
}

TEST_F(ShellLevelTest, LevelCloseShutsDownInOrderAndResetsTime)
{
	game_level_init();
	cam_create("Left over");
	Subtitles.emplace_back(0, 0, "Left over");
	set_time_compression(4.0f, 2.0f);
	lock_time_compression(true);
	vertex pnt;
	ASSERT_EQ(batch_add_bitmap(3, 0, &pnt, 0, 1.0f), 0);
	// Rendering the batch is what fills the staging memory. The assertion after it makes sure
	// there is something to free, so the zero after the close means something.
	batch_render_all(gr_buffer_handle(0));
	ASSERT_GT(batch_staging_size(), 0u);
	hud_add_ship_to_escort(obj_create(OBJ_SHIP, -1, 0, nullptr, nullptr, 1.0f, {}, false), 1);
	ASSERT_EQ(hud_escort_num_ships_on_list(), 1);
	Missile_track_loop = sound_handle(7);
	Briefings[1].num_stages = 3;
	Briefings[1].stages[2].icons.resize(4);
	Briefings[1].stages[2].num_icons = 4;
	// Drops the calls made by init, so the order is matched against the close alone.
	calls.clear();
	game_level_close();
	EXPECT_EQ(Briefings[1].num_stages, 0) << "the briefing records are emptied";
	EXPECT_TRUE(Briefings[1].stages[2].icons.empty());
	EXPECT_FALSE(Missile_track_loop.isValid()) << "the missile tracking loop is let go";
	EXPECT_EQ(hud_escort_num_ships_on_list(), 0) << "the escort list is emptied";
	EXPECT_EQ(batch_staging_size(), 0u) << "the upload memory is freed";
	EXPECT_EQ(cam_get_num(), 0u) << "the mission's cameras are gone";
	EXPECT_TRUE(Subtitles.empty()) << "and its subtitles";
	expect_in_order({"multi_interpolate_clear_all",
	                 "multi_close_oo_and_ship_tracker", "multiplayer_turret_manager::reset"});
	EXPECT_FLOAT_EQ(gr_light_ambient[0], 120.0f / 255.0f) << "the interface ambient light";
	// 65536 is a factor of 1.0 in fixed point, so the fourfold compression set above is gone,
	// along with its change rate and lock.
	EXPECT_EQ(Desired_time_compression, 65536);
	EXPECT_EQ(Time_compression_change_rate, 0);
	EXPECT_FALSE(Time_compression_locked);
	EXPECT_FALSE(game_time_is_stopped());
}

TEST_F(ShellLevelTest, PostLoadSplitsAmbientLightAndPagesInAfterSounds)
{
	// Packs one byte per channel, the first in the lowest byte: 64, 48 and 32 give 0x203040.
	// Post-load has to split it again and scale each byte by 255.
	The_mission.ambient_light_level = 64 | (48 << 8) | (32 << 16);
	game_level_init();
	calls.clear();
	// Reading the flag also clears it. This call discards a reset that is already pending, so the
	// later check sees only one requested by post-load.
	gr_consume_temporal_reset();
	// The gauge list is global, so the real gauges are moved aside and put back right after the
	// call, ahead of the checks.
	auto saved_gauges = std::move(default_hud_gauges);
	default_hud_gauges.clear();
	default_hud_gauges.push_back(TQX_polymorphic<HudGauge>::make<PageInGauge>());
	// This and the next two values are the opposite of what is expected, so the checks fail unless
	// the HUD and escort set-up ran.
	hud_set_draw(0);
	Hud_max_targeting_range = 700;
	Show_escort_view = 0;
	game_post_level_init();
	default_hud_gauges = std::move(saved_gauges);
	EXPECT_TRUE(gr_consume_temporal_reset()) << "the level starts without the old camera history";
	EXPECT_FALSE(hud_disabled()) << "the HUD was set up for the mission";
	EXPECT_EQ(Hud_max_targeting_range, 0);
	EXPECT_EQ(Show_escort_view, 1) << "the escort list was set up";
	expect_in_order({"gauge pageIn"});
	EXPECT_FLOAT_EQ(gr_light_ambient[0], 64.0f / 255.0f);
	EXPECT_FLOAT_EQ(gr_light_ambient[1], 48.0f / 255.0f);
	EXPECT_FLOAT_EQ(gr_light_ambient[2], 32.0f / 255.0f);
	game_level_close();
}

// The checks inside the action run only when the hook fires, so the count of runs guards against
// them being skipped silently. The in-mission flag is on while the hook runs and off again once
// post-load has returned.
TEST_F(ShellLevelTest, MissionStartHookSeesThePlayerObjectInMission)
{
	object* const saved_player_obj = Player_obj;
	Player_obj = &Objects[obj_create(OBJ_SHIP, -1, 0, nullptr, nullptr, 1.0f, {}, false)];
	int runs = 0;
	hook_test::LuaActions lua;
	lua.action(*scripting::hooks::OnMissionStart, [&] {
		++runs;
		EXPECT_EQ(hookvar::object_of("Player"), Player_obj);
		EXPECT_TRUE(Game_mode & GM_IN_MISSION);
	});
	game_level_init();
	game_post_level_init();
	lua.reset();
	EXPECT_EQ(runs, 1);
	EXPECT_FALSE(Game_mode & GM_IN_MISSION);
	game_level_close();
	Player_obj = saved_player_obj;
}

TEST_F(ShellLevelTest, PostLoadRebuildsTheEventDebugList)
{
	// A stale count that differs from the expected 2, which can then only come from the two events
	// added between the stages.
	ED_count = 99;
	game_level_init();
	Mission_events.resize(2); // as the mission file gives them
	game_post_level_init();
	EXPECT_EQ(ED_count, 2);
	game_level_close();
	Mission_events.clear();
	ED_count = 0;
}

// Carrying over needs both campaign mode and a red-alert mission; each of the other two cases
// lacks one of them.
TEST_F(ShellLevelTest, RedAlertStateCarriesOverOnlyInACampaign)
{
	const struct {
		int game_mode;
		bool red_alert;
		bool carried;
	} cases[] = {
		{GM_NORMAL | GM_CAMPAIGN_MODE, true, true},
		{GM_NORMAL, true, false},
		{GM_NORMAL | GM_CAMPAIGN_MODE, false, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.game_mode);
		Game_mode = c.game_mode;
		The_mission.flags.set(Mission::Mission_Flags::Red_alert, c.red_alert);
		game_level_init();
		// Alpha had reached its third wave of four: the first eight count as skipped.
		Num_wings = 1;
		Wings[0].clear();
		strcpy_s(Wings[0].name, "Alpha");
		Wings[0].wave_count = 4;
		// Leaves exactly one ship record and one wing record for post-load to apply.
		red_alert_clear();
		Red_alert_ship_status.push_back({"Alpha 9", 100.0f, 0, {}, {}, {}, {}});
		Red_alert_wing_status.push_back({"Alpha", 3, 4, 9, 0, 8, 0});
		calls.clear();
		game_post_level_init();
		// Wings[0].clear() ran before post-load, so the 8 can only come from the saved wing
		// record.
		EXPECT_EQ(Wings[0].red_alert_skipped_ships, c.carried ? 8 : 0);
		// Status records and wings are global and would otherwise carry into the next case.
		red_alert_clear();
		Num_wings = 0;
		Wings[0].clear();
		if (c.carried) {
			EXPECT_FLOAT_EQ(gr_light_ambient[0], 120.0f / 255.0f);
		}
		game_level_close();
	}
	Game_mode = 0;
}

// An id of -1 means that the mission names no environment, so the default's 7 is used; otherwise
// the mission's own 3 wins.
TEST_F(ShellLevelTest, SoundEnvironmentComesFromTheMissionOrTheDefault)
{
	Game_default_sound_env.id = 7;
	The_mission.sound_environment.id = 3;
	game_assign_sound_environment();
	EXPECT_EQ(Game_sound_env.id, 3);
	The_mission.sound_environment.id = -1;
	game_assign_sound_environment();
	EXPECT_EQ(Game_sound_env.id, 7);
	// TearDown resets the mission but not this default, so the test puts it back itself.
	Game_default_sound_env = sound_env{};
}

} // namespace
