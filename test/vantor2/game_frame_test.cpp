/*
 * Runs the shell's per-frame functions headless and checks their effects on dogfight clean-up, the
 * sound listener, the warp-out camera, damage decay, training checks, the script player object and
 * the death popup. A test sets the game's globals directly, calls a frame function or a narrower
 * check, and then reads back globals, objects or the recorded calls. Because that state outlives a
 * test, the fixture's TearDown resets the ship, network and training globals, while tests that
 * swap the player object, the eye or the sound table put those back themselves.
 */
#include "game_level_fixture.h"
#include "../scripting/hook_var_reader.h"

#include <AL/al.h>

#include "camera/camera.h"
#include "gamesnd/gamesnd.h"
#include "iff_defs/iff_defs.h"
#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "mission/missionparse.h"
#include "gamesequence/gamesequence.h"
#include "scripting/scripting.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "sound/sound_fixture.h"

namespace {

// Ships here are filled in by hand: only the object number, team and class index are set, and the
// rest of the slot stays as it was.
class ShellFrameTest : public shelltest::ShellRecordingTest {
  protected:
	void TearDown() override
	{
		// make_ship takes a slot with a negative objnum as free, so slots left filled would shift
		// or use up the ships of later tests.
		for (auto& shipp : Ships) {
			shipp = ship{};
		}
		// make_ship builds its two classes only when this table is empty.
		Ship_info.clear();
		Net_player->flags = 0;
		Netgame = netgame_info{};
		Missiontime = 0;
		dogfight_blown = 0;
		// Tests point Player at pilot_, a member of this fixture, so the global must let go of it
		// before the fixture is destroyed.
		Player = saved_player_;
		Training_context = 0;
		Waypoint_lists.clear();
		ShellRecordingTest::TearDown();
	}

	// Puts a ship into the first free slot and returns its object number, or -1 when all slots are
	// taken. The object gets the slot as its instance and the ship gets the object number, so each
	// leads to the other. A small ship uses class 0, which carries the Escapepod flag; a big one
	// uses class 1, which does not.
	int make_ship(int team, bool small)
	{
		if (Ship_info.empty()) {
			Ship_info.resize(2);
			Ship_info[0].flags.set(Ship::Info_Flags::Escapepod);
		}
		for (int i = 0; i < MAX_SHIPS; ++i) {
			if (Ships[i].objnum < 0) {
				const int objnum = obj_create(OBJ_SHIP, -1, i, nullptr, nullptr, 1.0f, {}, false);
				Ships[i].objnum = objnum;
				Ships[i].team = team;
				Ships[i].ship_info_index = small ? 0 : 1;
				return objnum;
			}
		}
		return -1;
	}

	// Read while the fixture is constructed, before SetUp or a test body can change Player.
	player* saved_player_ = Player;
	player pilot_; // outlives every frame a test runs
};

// Three of the four ships differ from the doomed one in a single property each: a big class,
// another team, or the standalone placeholder's signature. Only the small traitor may end up
// dying.
TEST_F(ShellFrameTest, DogfightTraitorsAreDestroyedOnceAtTwoSeconds)
{
	const int traitor = make_ship(Iff_traitor, true);
	const int big_traitor = make_ship(Iff_traitor, false);
	const int friendly = make_ship(Iff_traitor + 1, true);
	const int placeholder = make_ship(Iff_traitor, true);
	Objects[placeholder].net_signature = STANDALONE_SHIP_SIG;

	Game_mode = GM_MULTIPLAYER;
	Net_player->flags = NETINFO_FLAG_AM_MASTER;
	Netgame.type_flags = NG_TYPE_DOGFIGHT;
	Netgame.flags = 8; // keeps arrivals out of the way

	// Mission time counts 65536 units per second, so this is the last value below two seconds, and
	// 2 * 65536 = 131072 is the first that triggers the clean-up.
	Missiontime = 2 * 65536 - 1;
	game_simulation_frame();
	EXPECT_EQ(dogfight_blown, 0) << "not before mission time reaches 2 s";

	Missiontime = 2 * 65536;
	game_simulation_frame();
	EXPECT_EQ(dogfight_blown, 1);
	const auto dying = [](int objnum) { return Ships[Objects[objnum].instance].flags[Ship::Ship_Flags::Dying]; };
	EXPECT_TRUE(dying(traitor));
	for (const int survivor : {big_traitor, friendly, placeholder}) {
		EXPECT_FALSE(dying(survivor)) << survivor;
	}

	// Emptying the record first means that only calls made by this third frame count, with
	// dogfight_blown already at 1.
	calls.clear();
	game_simulation_frame();
	EXPECT_FALSE(called("ship_self_destruct")) << "the clean-up runs once per mission";
}

// Each case lacks exactly one of the three conditions (multiplayer mode, master flag, dogfight
// type), while the time of three seconds is already late enough.
TEST_F(ShellFrameTest, DogfightCleanUpNeedsServerAndDogfight)
{
	const int traitor = make_ship(Iff_traitor, true);
	Missiontime = 3 * 65536;
	struct Case {
		int game_mode;
		int net_flags;
		int type_flags;
	} cases[] = {
		{GM_NORMAL, NETINFO_FLAG_AM_MASTER, NG_TYPE_DOGFIGHT},
		{GM_MULTIPLAYER, 0, NG_TYPE_DOGFIGHT},
		{GM_MULTIPLAYER, NETINFO_FLAG_AM_MASTER, 0},
	};
	for (const auto& c : cases) {
		Game_mode = c.game_mode;
		Net_player->flags = c.net_flags | NETINFO_FLAG_OBSERVER;
		Netgame.type_flags = c.type_flags;
		Netgame.flags = 2 | 8;
		game_simulation_frame();
		EXPECT_EQ(dogfight_blown, 0) << c.game_mode << " " << c.net_flags << " " << c.type_flags;
	}
	EXPECT_FALSE(Objects[traitor].flags[Object::Object_Flags::Should_be_dead]);
}

// 3D sounds are heard from the eye once the player has entered, not before.
TEST_F(ShellFrameTest, ListenerFollowsTheEyeAfterEntry)
{
	const sound_test::ScopedSoundFiles sound;
	const vec3d origin = vmd_zero_vector;
	// The library's frame mirrors z.
	auto listener_x = [] {
		// OpenAL returns the three coordinates together; only x is compared, which the mirrored z
		// does not touch.
		ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
		alGetListener3f(AL_POSITION, &x, &y, &z);
		return x;
	};
	// Puts the listener at the origin, so that the zero expected before entry means it did not
	// move, whatever an earlier test left behind.
	snd_update_listener(&origin, &origin, &vmd_identity_matrix);
	const vec3d saved_eye = Eye_position;
	Eye_position = vm_vec_new(5000.0f, 0.0f, 0.0f);

	Pre_player_entry = true;
	game_simulation_frame();
	EXPECT_EQ(listener_x(), 0.0f) << "before entry the listener stays";

	Pre_player_entry = false;
	game_simulation_frame();
	EXPECT_EQ(listener_x(), 5000.0f);

	Eye_position = saved_eye;
}

// The camera starts at z = 0 and moves at 10 along z, so one step of 0.25 s gives 2.5. The first
// frame runs before control_mode is set and must not step; the total of 2.5 after two frames shows
// that just one did.
TEST_F(ShellFrameTest, WarpOutCameraStepsOnlyDuringWarpOut)
{
	player& pilot = pilot_;
	Player = &pilot;
	flFrametime = 0.25f;
	Warp_camera = warp_camera();
	const vec3d forward = vm_vec_new(0.0f, 0.0f, 10.0f);
	Warp_camera.set_velocity(&forward, true);
	const auto camera_z = [] {
		vec3d pos;
		Warp_camera.get_info(&pos, nullptr);
		return pos.xyz.z;
	};
	game_simulation_frame();
	EXPECT_EQ(camera_z(), 0.0f) << "no warp-out, no step";
	pilot.control_mode = 1;
	game_simulation_frame();
	EXPECT_FLOAT_EQ(camera_z(), 2.5f) << "a step of the game frame time";
	// The camera is global, so its velocity would otherwise carry into later tests.
	Warp_camera = warp_camera();
}

// One frame of 0.25 s takes 10 off the burst: 25 becomes 15 and 10 becomes 0. In multiplayer the
// 10 stays.
TEST_F(ShellFrameTest, DamageBurstDecaysOnlyOutsideNetworkGames)
{
	player& pilot = pilot_;
	Player = &pilot;
	flFrametime = 0.25f;
	struct Case {
		int game_mode;
		float before, after;
	} cases[] = {{GM_NORMAL, 10.0f, 0.0f}, {GM_NORMAL, 25.0f, 15.0f}, {GM_MULTIPLAYER, 10.0f, 10.0f}};
	for (const auto& c : cases) {
		Game_mode = c.game_mode;
		Net_player->flags = NETINFO_FLAG_OBSERVER;
		Netgame.flags = 2 | 8;
		pilot.damage_this_burst = c.before;
		game_simulation_frame();
		EXPECT_FLOAT_EQ(pilot.damage_this_burst, c.after) << c.game_mode << " " << c.before;
	}
}

// Both contexts are active at once, so every call in the speed loop also runs the waypoint check.
TEST_F(ShellFrameTest, TrainingSpeedAndWaypointContexts)
{
	const int objnum = obj_create(OBJ_SHIP, -1, 0, nullptr, nullptr, 1.0f, {}, false);
	object* const saved_player_obj = Player_obj;
	Player_obj = &Objects[objnum];

	// The speed counts by its whole part against the bounds 20 and 30: 19.9 is still too slow,
	// 20.9 and 30.9 are inside, and 31.0 is too fast.
	Training_context = TRAINING_CONTEXT_SPEED | TRAINING_CONTEXT_FLY_PATH;
	Training_context_speed_min = 20;
	Training_context_speed_max = 30;
	Training_context_speed_set = 0;
	struct SpeedCase {
		float fspeed;
		int set;
	} speeds[] = {{19.9f, 0}, {20.9f, 1}, {30.9f, 1}, {31.0f, 0}};

	// Seen from the origin with a distance of 10, the point 5 units away is in range and the one
	// 1000 units away is not. The path starts and ends at the far point, so only index 1 can
	// match.
	const vec3d far{{{1000.0f, 0.0f, 0.0f}}};
	const vec3d near{{{0.0f, 0.0f, 5.0f}}};
	waypoint_add_list("Path", {far, near, far});
	Training_context_waypoint_path = 0;
	Training_context_distance = 10.0f;
	Training_context_goal_waypoint = 0;
	Training_context_at_waypoint = -1;
	const sound_test::ScopedSoundFiles sound({{"reveal.wav", sound_test::tone()}});
	// Sizes the table so that CARGO_REVEAL is its last entry, which back() then fills with the
	// test tone.
	Snds.resize(static_cast<size_t>(GameSounds::CARGO_REVEAL) + 1);
	Snds.back().sound_entries = {{"reveal.wav", {}, -1}};

	for (const auto& c : speeds) {
		Player_obj->phys_info.fspeed = c.fspeed;
		game_do_training_checks();
		EXPECT_EQ(Training_context_speed_set, c.set) << c.fspeed;
	}
	// The search from the goal finds the nearby second point; the goal stays until reached.
	EXPECT_EQ(Training_context_at_waypoint, 1);
	EXPECT_EQ(Training_context_goal_waypoint, 0);
	EXPECT_EQ(snd_num_playing(), 0);

	// The point in range is now the goal itself, so the next check advances the goal and starts
	// the sound; with the goal at 0 the same position did neither.
	Training_context_goal_waypoint = 1;
	game_do_training_checks();
	EXPECT_EQ(Training_context_goal_waypoint, 2) << "reaching the goal advances it";
	EXPECT_EQ(snd_num_playing(), 1) << "the goal sound plays";
	Snds.clear();

	Player_obj = saved_player_obj;
}

TEST_F(ShellFrameTest, FlightFrameExposesThePlayerObjectToScripts)
{
	object* const saved_player_obj = Player_obj;
	Script_system.GetLuaSession();
	// With no player object the frame has to remove this value, or scripts would go on seeing an
	// integer under the player's name.
	Script_system.SetHookVar("Player", 'i', 5); // left over from elsewhere
	Player_obj = nullptr;
	game_frame(true);
	EXPECT_FALSE(hookvar::has_value("Player"));

	Player_obj = &Objects[obj_create(OBJ_SHIP, -1, 0, nullptr, nullptr, 1.0f, {}, false)];
	// Two frames in a row, because a value pushed without removing the last one would show a depth
	// of 2.
	game_frame(true);
	game_frame(true);
	EXPECT_EQ(hookvar::object_of("Player"), Player_obj);
	EXPECT_EQ(hookvar::depth_of("Player"), 1u) << "each frame replaces the value instead of stacking it";
	Player_obj = saved_player_obj;
	Script_system.RemHookVar("Player");
}

// Each case opens the popup, sets the choice as if it had been picked, and runs one check. In
// single player, choices 0 to 3 post an event and close the popup, while -1, no choice yet, keeps
// it open. In multiplayer nothing is posted, and of the choices 0 to 2 only 2 keeps it open.
TEST_F(ShellFrameTest, DeathPopupChoicesLeadOnOrKeepItOpen)
{
	// The death popup's picture; a missing one is fatal.
	bmtest::ImageFolder art;
	art.put("data/interface/PopDeath.png", imgtest::png(imgtest::image::solid(64, 32, 0x000000ff)));
	struct Case {
		int game_mode;
		bool red_alert;
		int choice;
		int posted; // -1: nothing
		const char* call;
		bool stays_open;
	};
	const Case cases[] = {
		{GM_NORMAL, false, 0, GS_EVENT_ENTER_GAME, nullptr, false},
		{GM_NORMAL, false, 1, GS_EVENT_END_GAME, nullptr, false},
		{GM_NORMAL, true, 2, GS_EVENT_START_GAME, nullptr, false},
		{GM_NORMAL | GM_CAMPAIGN_MODE, true, 3, GS_EVENT_START_GAME, nullptr, false},
		{GM_NORMAL, false, -1, -1, nullptr, true},
		{GM_MULTIPLAYER, false, 0, -1, nullptr, false},
		{GM_MULTIPLAYER, false, 1, -1, nullptr, false},
		{GM_MULTIPLAYER, false, 2, -1, nullptr, true},
	};
	test::ScopedStateMachine machine;
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << c.game_mode << " choice " << c.choice);
		Game_mode = c.game_mode;
		The_mission.flags.set(Mission::Mission_Flags::Red_alert, c.red_alert);
		// A red-alert restart steps the campaign back to the mission played last.
		Campaign = {};
		// With mission 1 current and mission 0 before it, a step back shows as current_mission 0,
		// which is expected for choice 3 alone.
		Campaign.missions.resize(2);
		Campaign.num_missions = 2;
		Campaign.prev_mission = 0;
		Campaign.current_mission = 1;
		popupdead_start();
		Popupdead_choice = c.choice;
		calls.clear();
		int posted = -1;
		bool done = false;
		// The done flag lets the body act once however often it is called; a second pass would
		// overwrite posted with the result of an emptied queue.
		test::ScopedStateMachine::run([&] {
			if (!done) {
				done = true;
				game_maybe_do_dead_popup(0.1f);
				posted = gameseq_get_event();
			}
		});
		EXPECT_EQ(posted, c.posted);
		if (c.call != nullptr) {
			EXPECT_TRUE(called(c.call));
		}
		EXPECT_EQ(Campaign.current_mission, c.choice == 3 ? 0 : 1);
		EXPECT_EQ(popupdead_is_active(), c.stays_open);
		// Cases that keep the popup open need this before the next popupdead_start.
		popupdead_close(false);
	}

	// Replaying the previous mission is offered only in a red-alert mission.
	Game_mode = GM_NORMAL;
	The_mission.flags.remove(Mission::Mission_Flags::Red_alert);
	popupdead_start();
	Popupdead_choice = 3;
	// Choice 3 trips an assertion here, which arrives as an exception.
	EXPECT_THROW(game_maybe_do_dead_popup(0.1f), os::dialogs::AssertException);
	popupdead_close(false);
	The_mission = mission{};
	Game_mode = 0;
}

} // namespace
