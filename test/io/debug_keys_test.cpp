// Cheat codes typed into the key loop and the debug key commands: what they change in a
// single-player game, and that a multiplayer game gets none of them.

#include "io/keycontrol_debug.h"

#include "cheats_table/cheats_table.h"
#include "controlconfig/controlsconfig.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/least_calls.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "io/key.h"
#include "io/keycontrol.h"
#include "mission/missionparse.h"
#include "playerman/player.h"
#include "ship/ship_instance_fixture.h"
#include "vantor2/vantor2.h"
#include "scripting/hook_test_actions.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Puts a pilot in a ship in a single-player mission with cheats off, and records each recognised
// cheat code. Much of the state touched is global, so setup clears or saves it and teardown puts
// it back; a value left behind would leak into the next test.
class DebugKeysTest : public ShipInstanceTest {
  protected:
	hook_test::LuaActions lua;
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		key_init();
		key_flush();
		control_config_common_init_bindings();
		saved_player = Player;
		// The pilot belongs to the fixture, so teardown has to point Player elsewhere before the
		// fixture is destroyed.
		Player = &pilot;
		Player_obj = create();
		Player_ship = &Ships[Player_obj->instance];
		Player_ai = &Ai_info[Player_ship->ai_index];
		// The buffer outlives a test; characters left in it could complete a code in the next one.
		std::memset(CheatBuffer, 0, sizeof(CheatBuffer));
		// The hook fires when a code is recognised, even if the code then has no effect, so hooked
		// tells the two cases apart.
		lua.action(*scripting::hooks::OnCheat, [this] { hooked.push_back(hookvar::text_of("Cheat")); });
		saved_game_mode = Game_mode;
		Game_mode = GM_NORMAL | GM_IN_MISSION;
		Cheats_enabled = 0;
		Tool_enabled = 0;
		Weapon_energy_cheat = 0;
		CheatUsed.clear();
		saved_sounds.swap(Snds);
		// Blank entries, so that a command that plays a sound by index finds one. The real table
		// waits in saved_sounds and is swapped back in teardown.
		Snds.assign(200, game_snd());
	}
	void TearDown() override
	{
		customCheats.clear();
		Cheats_enabled = 0;
		Tool_enabled = 0;
		Weapon_energy_cheat = 0;
		CheatUsed.clear();
		Game_mode = saved_game_mode;
		// Time compression is 16.16 fixed point: 65536 is normal speed.
		Game_time_compression = 65536;
		Desired_time_compression = 65536;
		Snds.swap(saved_sounds);
		key_flush();
		Player = saved_player;
		Player_ai = nullptr;
		ShipInstanceTest::TearDown();
	}

	// The key code that types c, found through the keyboard's own character table.
	static int key_for(char c)
	{
		// Unshifted keys are tried first, so a character that needs no shift gets the plain key.
		for (int shift : {0, KEY_SHIFTED}) {
			for (int k = 1; k < 0x80; ++k) {
				if (key_to_ascii(k | shift) == static_cast<unsigned char>(c)) {
					return k | shift;
				}
			}
		}
		// Reports the failure and goes on with key 0, because a fatal assertion cannot be used in
		// a function that returns a value.
		ADD_FAILURE() << "no key types '" << c << "'";
		return 0;
	}
	static void type(const std::string& text)
	{
		// Each key goes straight to the cheat matcher, past the key queue and the key loop.
		for (char c : text) {
			game_process_cheats(key_for(c));
		}
	}

	player pilot;
	player* saved_player = nullptr;
	int saved_game_mode = 0;
	std::vector<std::string> hooked;
	TQX_vector<game_snd> saved_sounds;
};

} // namespace

TEST_F(DebugKeysTest, CheatCodesMatchTheLastSeventeenCharactersTyped)
{
	const std::string web = cheatsTable[0].text;
	// The cuts at 17 below depend on this length, so the test stops here if the table's text
	// changes.
	ASSERT_EQ(web.size(), 18u);
	type("some chatter " + web.substr(0, 17));
	EXPECT_EQ(Cheats_enabled, 1) << "the first 17 characters of the web address are enough";
	EXPECT_EQ(hud_last_message(), "Cheats enabled");
	ASSERT_EQ(hooked.size(), 1u);
	// The hook and CheatUsed get the full 18-character text from the table, although only 17 were
	// typed.
	EXPECT_EQ(hooked[0], web);
	EXPECT_EQ(CheatUsed, web);
	type(web.substr(17));
	EXPECT_EQ(hooked.size(), 1u) << "its 18th character changes nothing";

	// This code has exactly 17 characters, so it fills the compared stretch and the leading "xx "
	// drops out of it.
	type("xx bramblewhistcoves");
	EXPECT_EQ(Tool_enabled, 1) << "the picture-effect code works in a mission";
	EXPECT_EQ(hud_last_message(), "Prepare to be taken to school");
	EXPECT_EQ(CheatUsed, "bramblewhistcoves");
}

TEST_F(DebugKeysTest, CodesWorkOnlyInTheirOwnGameState)
{
	// In flight the campaign jump of the main hall does nothing.
	std::vector<std::string> calls;
	// The recorder keeps a pointer to the local vector, so it has to be reset before the test
	// returns.
	least_calls::record(&calls);
	type("lanternfieldsorbs");
	EXPECT_TRUE(calls.empty());
	// Dropping GM_IN_MISSION is the only change; the same code works in the test above, where the
	// flag is set.
	Game_mode = GM_NORMAL;
	type("bramblewhistcoves");
	EXPECT_EQ(Tool_enabled, 0) << "outside a mission the picture-effect code does nothing";
	EXPECT_EQ(hooked.size(), 2u) << "yet both codes were recognised";
	least_calls::record(nullptr);
}

TEST_F(DebugKeysTest, CustomCheatEmptiesTheBufferSoABuiltInCodeStartsAgain)
{
	// Custom cheats live in a global map, which teardown empties.
	customCheats["zap"] = std::make_unique<CustomCheat>("zap", "Zapped", false);
	// The first 12 of the code's 17 characters. The custom cheat then clears the buffer, so after
	// "coves" it holds 5 characters and nothing matches; the whole code has to be typed again.
	type("bramblewhist");
	type("zap");
	EXPECT_EQ(CheatUsed, "zap");
	EXPECT_EQ(CheatBuffer[CHEAT_BUFFER_LEN - 1], '\0') << "the buffer was cleared";
	type("coves");
	EXPECT_EQ(Tool_enabled, 0) << "the half typed before the custom cheat is gone";
	type("bramblewhistcoves");
	EXPECT_EQ(Tool_enabled, 1);
}

TEST_F(DebugKeysTest, MultiplayerGetsNoCheatsAndNoDebugKeys)
{
	Game_mode = GM_MULTIPLAYER | GM_IN_MISSION;
	Cheats_enabled = 1;
	// No key is waiting, so this pass shows that the clearing does not depend on a key press.
	game_process_keys();
	EXPECT_EQ(Cheats_enabled, 0) << "the key loop's pass with no key clears it every frame";

	type("bramblewhistcoves");
	EXPECT_EQ(Tool_enabled, 0);
	// Unlike a code typed in the wrong game state, a code in multiplayer is not even recognised:
	// the hook stays silent.
	EXPECT_TRUE(hooked.empty());
	process_debug_keys(KEY_DEBUGGED | KEY_I);
	EXPECT_FALSE(Player_obj->flags[Object::Object_Flags::Invulnerable]);
	process_debug_keys(KEY_DEBUGGED | KEY_W);
	EXPECT_EQ(Weapon_energy_cheat, 0);
}

TEST_F(DebugKeysTest, InvulnerabilityAndWeaponEnergyToggle)
{
	process_debug_keys(KEY_DEBUGGED | KEY_I);
	EXPECT_TRUE(Player_obj->flags[Object::Object_Flags::Invulnerable]);
	EXPECT_EQ(hud_last_message(), "You are now INVULNERABLE!");
	process_debug_keys(KEY_DEBUGGED | KEY_I);
	EXPECT_FALSE(Player_obj->flags[Object::Object_Flags::Invulnerable]);

	ship& s = *Player_ship;
	// An empty bank with room for 9 units of cargo. The missile takes up 2, so the refill is 9 / 2
	// = 4.5, rounded up to 5.
	s.weapons.secondary_bank_weapons[0] = 1;
	s.weapons.secondary_bank_ammo[0] = 0;
	Ship_info[0].secondary_bank_ammo_capacity[0] = 9;
	process_debug_keys(KEY_DEBUGGED | KEY_W);
	EXPECT_EQ(Weapon_energy_cheat, 1);
	EXPECT_EQ(s.weapons.secondary_bank_ammo[0], 5) << "capacity 9 over cargo size 2, rounded";
	EXPECT_EQ(hud_last_message(), "Weapon energy and missile count will always be at full for player");
	// Switching off is a separate shifted key, not a second press of the same one as with
	// invulnerability.
	process_debug_keys(KEY_DEBUGGED | KEY_SHIFTED | KEY_W);
	EXPECT_EQ(Weapon_energy_cheat, 0);
	EXPECT_EQ(hud_last_message(), "Normal weapon energy system / missile count restored");
}

TEST_F(DebugKeysTest, FlightModelAndHiddenShipTogglesFlipAndFlipBack)
{
	// Written into the object alone, so getting 77 back shows that the physics in force before the
	// first press was kept and restored.
	Player_obj->phys_info.mass = 77.0f;
	process_debug_keys(KEY_DEBUGGED | KEY_O);
	EXPECT_NE(Player_obj->phys_info.mass, 77.0f) << "the other flight model";
	EXPECT_NE(hud_last_message().find("style physics for player ship."), std::string::npos);
	process_debug_keys(KEY_DEBUGGED | KEY_O);
	EXPECT_EQ(Player_obj->phys_info.mass, 77.0f) << "the ship's own physics back";

	// Read rather than assumed, since the list is global and the fixture does not reset it. Two
	// presses leave it as it was found.
	const bool was = Ignore_List[Ship::Ship_Flags::Hidden_from_sensors];
	process_debug_keys(KEY_DEBUGGED | KEY_H);
	EXPECT_NE(Ignore_List[Ship::Ship_Flags::Hidden_from_sensors], was);
	process_debug_keys(KEY_DEBUGGED | KEY_H);
	EXPECT_EQ(Ignore_List[Ship::Ship_Flags::Hidden_from_sensors], was);
	EXPECT_EQ(hud_last_message(), was ? "Target hiding from sensors enabled" : "Target hiding from sensors disabled");
}

TEST_F(DebugKeysTest, HudColourChannelsFollowTheHeldNumberKeys)
{
	const int red = HUD_color_red;
	const int green = HUD_color_green;
	// Marks the 1 key as held down, which picks the red channel. The keypad keys then move it by 4
	// up or down and leave green alone.
	key_mark(KEY_1, 1, 0);
	process_debug_keys(KEY_PADPLUS);
	EXPECT_EQ(HUD_color_red, red + 4) << "no debug key needed";
	EXPECT_EQ(HUD_color_green, green);
	process_debug_keys(KEY_PADMINUS);
	EXPECT_EQ(HUD_color_red, red);
	key_mark(KEY_1, 0, 0);
}

TEST_F(DebugKeysTest, DebugTimeCompressionStopsAtItsFloorAndCeiling)
{
	struct step {
		fix from;
		int key;
		fix expected;
	};
	// Comma halves and period doubles: 1x goes to 0.5x and to 2x. The second row shows the floor
	// at 16384 (0.25x), the fourth the ceiling at 64x, where the key changes nothing.
	const step steps[] = {
	    {65536, KEY_SHIFTED | KEY_COMMA, 32768},
	    {16384, KEY_SHIFTED | KEY_COMMA, 16384},
	    {65536, KEY_SHIFTED | KEY_PERIOD, 131072},
	    {64 * 65536, KEY_SHIFTED | KEY_PERIOD, 64 * 65536},
	};
	// The debug keys are expected to work even while time compression is locked.
	lock_time_compression(true);
	for (const auto& s : steps) {
		Game_time_compression = s.from;
		Desired_time_compression = s.from;
		process_debug_keys(KEY_DEBUGGED | s.key);
		EXPECT_EQ(Desired_time_compression, s.expected) << s.from << " key " << s.key;
	}
	lock_time_compression(false);
}

TEST_F(DebugKeysTest, WeaponAndShipClassCycling)
{
	// Class 0 is a laser as well, and class 1 is not. Going on from 2, the search skips the
	// missile at 3 and wraps to 0; going back from 0, it wraps to 3, skips it and stops at 2.
	Weapon_info.resize(4);
	Weapon_info[2].subtype = WP_LASER;
	Weapon_info[3].subtype = WP_MISSILE;
	EXPECT_EQ(get_next_weapon_looped(0, WP_LASER), 2);
	EXPECT_EQ(get_next_weapon_looped(2, WP_LASER), 0) << "round past the end";
	EXPECT_EQ(get_prev_weapon_looped(0, WP_LASER), 2);
	EXPECT_EQ(get_next_weapon_looped(1, WP_MISSILE), 3);
	EXPECT_EQ(get_next_weapon_looped(3, WP_BEAM), 3) << "none of the subtype: unchanged";

	// No class may be flown by the player: one full round ends on the ship's own class.
	Ship_info.resize(3);
	fighter(Ship_info[1], "Other");
	fighter(Ship_info[2], "Third");
	for (auto& si : Ship_info) {
		si.flags.remove(Ship::Info_Flags::Player_ship);
	}
	// Tries 1, then 2, then comes back to 0, and still reports a change.
	debug_cycle_player_ship(1);
	EXPECT_EQ(Player_ship->ship_info_index, 0);
	EXPECT_EQ(hud_last_message(), "Player ship changed to Fighter");
	Ship_info[2].flags.set(Ship::Info_Flags::Player_ship);
	debug_cycle_player_ship(-1);
	EXPECT_EQ(Player_ship->ship_info_index, 2) << "backwards wraps to the last class";
}

TEST_F(DebugKeysTest, TargetCommandsNeedATargetAndActOnIt)
{
	// -1 means no target. Both commands have to return without falling back on the player's own
	// ship.
	Player_ai->target_objnum = -1;
	process_debug_keys(KEY_DEBUGGED | KEY_SHIFTED | KEY_I);
	process_debug_keys(KEY_DEBUGGED | KEY_K);
	EXPECT_FALSE(Player_obj->flags[Object::Object_Flags::Invulnerable]) << "nothing without a target";

	object* other = create(0, "Target", vm_vec_new(0.0f, 0.0f, 200.0f));
	Player_ai->target_objnum = OBJ_INDEX(other);
	process_debug_keys(KEY_DEBUGGED | KEY_SHIFTED | KEY_I);
	EXPECT_TRUE(other->flags[Object::Object_Flags::Invulnerable]);
	EXPECT_EQ(hud_last_message(), "Player's target [Target] is now INVULNERABLE!");
	// Takes the invulnerability off again, leaving the guardian threshold as the one guard against
	// the kill below.
	process_debug_keys(KEY_DEBUGGED | KEY_SHIFTED | KEY_I);

	Ships[other->instance].ship_guardian_threshold = 50;
	process_debug_keys(KEY_DEBUGGED | KEY_K);
	EXPECT_LE(other->hull_strength, 0.0f) << "the guardian threshold is lifted first";

	const int saved = The_mission.support_ships.max_support_ships;
	// A limit of 2 becomes 0, and 0 becomes -1. A pair of presses does not bring the mission's own
	// limit back, so the test restores it.
	The_mission.support_ships.max_support_ships = 2;
	process_debug_keys(KEY_DEBUGGED | KEY_SHIFTED | KEY_R);
	EXPECT_EQ(The_mission.support_ships.max_support_ships, 0);
	process_debug_keys(KEY_DEBUGGED | KEY_SHIFTED | KEY_R);
	EXPECT_EQ(The_mission.support_ships.max_support_ships, -1);
	The_mission.support_ships.max_support_ships = saved;
}
