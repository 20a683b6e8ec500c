// The loadout's script handles and the ShipWepSelect library on the loadout tests' small mission:
// locked slots, refusals in a network game, classes and banks that do not fit, and a script's
// commit of a player slot left without weapons.

#include "missionui/loadout_mission_fixture.h"

#include "gamesequence/gamesequence.h"
#include "globalincs/least_calls.h"
#include "mod_table/mod_table.h"
#include "vantor2/vantor2.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"

#include <lua.hpp>

using namespace loadouttest;

namespace {

// Runs loadout scripts against the engine's own slots, wings and pools, then compares what Lua
// reads with what those globals hold. The fixture gives each test a cleared script state and
// gathers Lua errors in a vector. A test calls open() to set up a wing and pools and to bind the
// Lua global sws; run() then executes script text and str() reads expressions back. Refusals are
// counted by their text with reported(), so a test that counts the same text again clears the
// vector first. The engine globals outlive a test, so changed ones are put back by the test or by
// TearDown.
class ScriptLoadoutTest : public LoadoutMissionTest {
  protected:
	void SetUp() override
	{
		LoadoutMissionTest::SetUp();
		Script_system.Clear();
		ASSERT_NE(Script_system.GetLuaSession(), nullptr);
		os::dialogs::set_lua_error_recorder(&errors_);
	}
	void TearDown() override
	{
		// Takes events until -1 says the queue is empty, so that an event posted by a test, such
		// as by a commit, is not met by the next one.
		while (gameseq_get_event() != -1) {
		}
		// The recorder holds the address of a member of this fixture, so it has to be detached
		// before the fixture is destroyed.
		os::dialogs::set_lua_error_recorder(nullptr);
		Script_system.Clear();
		Lua_API_returns_nil_instead_of_invalid_object = false;
		common_reset_team_pointers();
		LoadoutMissionTest::TearDown();
	}
	// Alpha: the player's Dart and a wingman's Lance; the pools hold one more of each.
	void open()
	{
		add_late_wing(0, "Alpha", {DART, LANCE}, 0);
		offer_ships({{DART, 1}, {LANCE, 1}});
		offer_weapons({{PULSE, 4}, {FLAK, 4}, {SPEAR, 100}, {SEEKER, 20}});
		// The wing and both pools must exist before initSelect builds the slots from them.
		run("sws = ui.ShipWepSelect; sws.initSelect()");
		ASSERT_NE(Wss_slots, nullptr);
	}
	void run(const std::string& code) { EXPECT_TRUE(Script_system.EvalString(code.c_str())) << code; }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring((" + expr + "))").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors_) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	std::vector<std::string> errors_;
};

TEST_F(ScriptLoadoutTest, LockedSlotsKeepTheirStateWhateverIsAssigned)
{
	open();
	ss_slot_info& second = Ss_wings[0].ss_slots[1];
	// Each lock meets two assignments, one emptying and one filling, and both must be refused,
	// hence two errors a round.
	for (const int lock : {SS_SLOT_SHIP_LOCKED, SS_SLOT_WEAPONS_LOCKED}) {
		SCOPED_TRACE(lock);
		errors_.clear();
		second.status = SS_SLOT_FILLED | lock;
		run("slot = sws.Loadout_Wings[1][2]; slot.isFilled = false; slot.isFilled = true");
		EXPECT_EQ(reported("You cannot empty a slot that is ship or weapon locked!"), 2);
		EXPECT_EQ(second.status, SS_SLOT_FILLED | lock);
		EXPECT_EQ(str("slot.isFilled"), "true");
	}
	second.status = SS_SLOT_FILLED | SS_SLOT_PLAYER;
	run("slot.isFilled = false");
	EXPECT_EQ(second.status, SS_SLOT_EMPTY | SS_SLOT_PLAYER) << "only the filled and empty bits change";
	EXPECT_EQ(str("slot.isShipLocked"), "false");
}

TEST_F(ScriptLoadoutTest, ANetworkGameReadsEverythingAndChangesNothing)
{
	open();
	// A copy, not a reference, since the script below aims at this very slot.
	const wss_unit before = Wss_slots[0];
	const int slot_status = Ss_wings[0].ss_slots[0].status;
	const int pool_before = pool(Ss_pool, LANCE);
	// Set only after open(), so the selection itself is built as in a single-player game.
	Game_mode |= GM_MULTIPLAYER;
	run("ship = sws.Loadout_Ships[1]; slot = sws.Loadout_Wings[1][1]");
	// Script indexes count from 1: engine bank 0 is Weapons[1], bank 3 is Amounts[4], and class
	// DART reads as DART + 1.
	EXPECT_EQ(str("ship.ShipClassIndex"), std::to_string(DART + 1));
	EXPECT_EQ(str("ship.Weapons[1]"), std::to_string(before.wep[0] + 1));
	EXPECT_EQ(str("ship.Amounts[4]"), std::to_string(before.wep_count[3]));
	EXPECT_EQ(str("sws.Ship_Pool[" + std::to_string(LANCE + 1) + "]"), std::to_string(pool_before));
	// Six assignments and six errors: a refusal does not stop the script, so the later assignments
	// are tried too.
	run("ship.ShipClassIndex = 2; ship.Weapons[1] = 2; ship.Amounts[4] = 1; slot.isFilled = false; "
	    "sws.Ship_Pool[2] = 9; sws.Weapon_Pool[1] = 9");
	EXPECT_EQ(reported("This property may not be modified in multiplayer."), 6);
	Game_mode &= ~GM_MULTIPLAYER;
	EXPECT_EQ(Wss_slots[0].ship_class, before.ship_class);
	EXPECT_EQ(Wss_slots[0].wep[0], before.wep[0]);
	EXPECT_EQ(Wss_slots[0].wep_count[3], before.wep_count[3]);
	EXPECT_EQ(Ss_wings[0].ss_slots[0].status, slot_status);
	EXPECT_EQ(pool(Ss_pool, LANCE), pool_before);
}

TEST_F(ScriptLoadoutTest, BanksRefuseWhatTheClassCannotHold)
{
	open();
	run("ship = sws.Loadout_Ships[1]");
	// Weapon values count from 1, so 3 is the seeker and 1 the pulse gun. Banks 1 to 3 are for
	// guns and 4 to 7 for missiles; the Dart lacks gun bank 3 and missile bank 6, which gives the
	// index error instead.
	struct refusal {
		const char* code;
		const char* error;
	} const cases[] = {
	    // Dart may carry a seeker anywhere, but never in a gun bank.
	    {"ship.Weapons[1] = 3", "Cannot put a primary in a secondary bank or a secondary in a primary bank!"},
	    {"ship.Weapons[4] = 1", "Cannot put a primary in a secondary bank or a secondary in a primary bank!"},
	    {"ship.Weapons[3] = 1", "The provided bank or weapon index is invalid!"},
	    {"ship.Weapons[6] = 3", "The provided bank or weapon index is invalid!"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.code);
		errors_.clear();
		const wss_unit before = Wss_slots[0];
		run(c.code);
		EXPECT_EQ(reported(c.error), 1);
		for (int b = 0; b < MAX_WSS_BANKS; ++b) {
			EXPECT_EQ(Wss_slots[0].wep[b], before.wep[b]);
			EXPECT_EQ(Wss_slots[0].wep_count[b], before.wep_count[b]);
		}
	}
	// Dart's missile banks hold 40 and 35: 40 spears, and 4 seekers of size 10.
	run("ship.Weapons[4] = 4; ship.Amounts[4] = 999; ship.Weapons[5] = 3; ship.Amounts[5] = 999");
	// Too large an amount is cut to what fits, not refused. The second bank gives 35 / 10 = 3.5
	// and ends at 4, so the fraction is not dropped.
	EXPECT_EQ(Wss_slots[0].wep_count[3], 40);
	EXPECT_EQ(Wss_slots[0].wep_count[4], 4);

	// A missile in a slot without a class has no capacity to go by.
	Wss_slots[1].ship_class = -1;
	Wss_slots[1].wep[3] = SPEAR;
	Wss_slots[1].wep_count[3] = 5;
	errors_.clear();
	run("sws.Loadout_Ships[2].Amounts[4] = 3");
	EXPECT_EQ(reported("Cannot set a missile amount in a slot with no ship class!"), 1);
	EXPECT_EQ(Wss_slots[1].wep_count[3], 5);
}

TEST_F(ScriptLoadoutTest, AStartingWingWithoutMissionWingNamesNothing)
{
	open();
	ASSERT_EQ(Ss_wings[1].wingnum, -1);
	EXPECT_EQ(str("sws.Loadout_Wings[2].Name"), "");
	EXPECT_EQ(str("sws.Loadout_Wings[2][1].Callsign"), "");
	EXPECT_EQ(str("sws.Loadout_Wings[1].Name"), "Alpha");
	EXPECT_EQ(str("sws.Loadout_Wings[1][2].Callsign"), "Alpha 2");
	// The length counts the one wing the mission has, although index 2 could be read above.
	EXPECT_EQ(str("#sws.Loadout_Wings"), "1");

	// With this switch on, an index out of range gives nil instead of an invalid handle. TearDown
	// turns it off again.
	Lua_API_returns_nil_instead_of_invalid_object = true;
	EXPECT_EQ(str("sws.Loadout_Wings[1][5]"), "nil");
	EXPECT_EQ(str("sws.Loadout_Wings[4]"), "nil");
}

TEST_F(ScriptLoadoutTest, SavedLoadoutBelongsToItsMissionAndComesBackForIt)
{
	open();
	strcpy(Game_current_mission_filename, "alpha.vt2");
	run("sws.saveLoadout()");
	EXPECT_EQ(Player_loadout.filename[0], '\0') << "nothing before the briefing's set-up";
	// Saving works only while this flag is set, so it is raised by hand just around the save.
	Common_select_inited = 1;
	run("sws.Loadout_Ships[2].ShipClassIndex = " + std::to_string(DART + 1) + "; sws.saveLoadout()");
	Common_select_inited = 0;
	EXPECT_STREQ(Player_loadout.filename, "alpha.vt2");
	EXPECT_EQ(Player_loadout.unit_data[1].ship_class, DART);

	// Set up again for the same mission, the saved loadout comes back; for another, it does not.
	run("sws.initSelect()");
	EXPECT_EQ(Wss_slots[1].ship_class, DART);
	strcpy(Game_current_mission_filename, "beta.vt2");
	run("sws.initSelect()");
	EXPECT_EQ(Wss_slots[1].ship_class, LANCE);
	Game_current_mission_filename[0] = '\0';
}

TEST_F(ScriptLoadoutTest, ShipDropsGoToTeamSelectionOnlyWithALoadout)
{
	std::vector<std::string> calls;
	least_calls::record(&calls);
	run("ui.ShipWepSelect.sendShipRequestPacket(2, 0, 0, 1, 2)");
	run("ui.ShipWepSelect.resetSelect(); ui.ShipWepSelect.sendWeaponRequestPacket(0, 1, 1, 0, 1)");
	EXPECT_TRUE(calls.empty()) << "no loadout yet";
	open();
	// Indexes from 1 become indexes from 0, 0 becoming none; the local player asks.
	run("sws.sendShipRequestPacket(2, 0, 0, 1, 2)");
	// Detached before the assertion: a failed ASSERT returns at once and would leave the recorder
	// pointing at a dead local vector.
	least_calls::record(nullptr);
	ASSERT_EQ(calls.size(), 1u);
	// The first two arguments go through unchanged; the next three, 0, 1 and 2, become -1, 0 and
	// 1.
	EXPECT_EQ(calls[0], "multi_ts_drop 2 0 -1 0 1 -1");
}

TEST_F(ScriptLoadoutTest, EmptiedBanksOfThePlayerRefuseTheScriptsCommit)
{
	open();
	// The player's ship exists, as it does from the mission's load on.
	const int player_obj = 40;
	Objects[player_obj].type = OBJ_SHIP;
	Objects[player_obj].instance = 20;
	Ships[20].ship_info_index = DART;
	Player_obj = &Objects[player_obj];
	ASSERT_FALSE(Weapon_select_open) << "the engine's weapon screen never opened";
	// Weapon 0 empties a bank, and the loop covers all seven.
	run("for b = 1, 7 do sws.Loadout_Ships[1].Weapons[b] = 0 end");
	EXPECT_EQ(commit_pressed(true), COMMIT_PLAYER_NO_WEAPONS);
	EXPECT_TRUE(warned("Player ship has no weapons"));
	// One gun with a count of 1 is enough for the commit to go through.
	run("ship = sws.Loadout_Ships[1]; ship.Weapons[1] = 1; ship.Amounts[1] = 1");
	EXPECT_EQ(Wss_slots[0].wep[0], PULSE);
	EXPECT_EQ(commit_pressed(true), COMMIT_SUCCESS);
	Player_obj = nullptr;
	Objects[player_obj].type = OBJ_NONE;
}

} // namespace
