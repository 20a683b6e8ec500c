// The player's records and a ship's state as formulas read them, hotkeys, clearing weapons (with
// the clients' replay), random subsystem damage, the supernova and the selected banks.

#include "ship_ops_fixture.h"

#include "hud/hudtarget.h"
#include "network/multi.h"
#include "object/object.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "starfield/supernova.h"
#include "weapon/weapon.h"

namespace shipops {
namespace {

// Reads and changes the player's statistics, hotkeys, weapons in flight, respawns, subsystem
// strength and supernova through formulas. SetUp points the global Player at a record owned by the
// test, so counts can be written there and read back through the operators. Helper methods count
// hotkey members and live weapons by walking the game's own lists. TearDown stops the supernova
// and restores the globals, including Netgame, which the respawn checks alter.
class SexpSceneRecordsTest : public ShipOpsTest {
  protected:
	void SetUp() override
	{
		ShipOpsTest::SetUp();
		saved_player_ = Player;
		Player = &player_;
		saved_netgame_ = Netgame;
		// This comes after the switch of Player, because the lists that hotkey_members counts live
		// in player_.
		hud_keyed_targets_clear();
	}
	void TearDown() override
	{
		supernova_stop();
		Player_use_ai = 0;
		Netgame = saved_netgame_;
		// player_ goes away with the test object, so the global pointer must leave it here.
		Player = saved_player_;
		ShipOpsTest::TearDown();
	}
	// The list is circular and its head is no member, so an empty key gives 0. The null check also
	// ends the walk on a list that was never linked.
	int hotkey_members(int k) const
	{
		int n = 0;
		const htarget_list* head = &player_.keyed_targets[k];
		for (const htarget_list* e = head->next; e != nullptr && e != head; e = e->next) {
			++n;
		}
		return n;
	}
	// A weapon in flight, as the frame's object merge leaves it.
	static void fire(int weapon_class, const object* from)
	{
		// A failed ASSERT leaves only this helper, not the test that called it.
		ASSERT_GE(weapon_create(&from->pos, &vmd_identity_matrix, weapon_class, -1), 0);
		// Until the merge a new weapon is not on obj_used_list, where live_weapons looks for it.
		obj_merge_created_list();
	}
	// A cleared weapon may stay on the list until the frame removes it, so those marked
	// Should_be_dead are not counted.
	int live_weapons() const
	{
		int n = 0;
		for (object* o = GET_FIRST(&obj_used_list); o != END_OF_LIST(&obj_used_list); o = GET_NEXT(o)) {
			n += o->type == OBJ_WEAPON && !o->flags[Object::Object_Flags::Should_be_dead] ? 1 : 0;
		}
		return n;
	}

	player player_;

  private:
	player* saved_player_ = nullptr;
	netgame_info saved_netgame_;
};

TEST_F(SexpSceneRecordsTest, PlayerCounts)
{
	player_.stats.m_kill_count_ok = 7;
	player_.stats.m_assists = 2;
	player_.stats.m_score = 350;
	player_.stats.m_player_deaths = 2;
	// Kills are indexed by ship class, so this means four kills of class 0.
	player_.stats.m_okKills = {4};
	const struct {
		const char* text;
		int expected;
	} cases[] = {
		{"( num_kills \"Alpha 1\" )", 7},
		{"( num_assists \"Alpha 1\" )", 2},
		{"( ship_score \"Alpha 1\" )", 350},
		{"( ship-deaths \"Alpha 1\" )", 2},
		{"( respawns-left \"Alpha 1\" )", 0},
		{"( num_class_kills \"Alpha 1\" \"Fighter\" )", 4},
		{"( num_class_kills \"Alpha 1\" \"Nothing\" )", 0},
		{"( num_type_kills \"Alpha 1\" \"no such type\" )", 0},
		{"( num_kills \"Alpha 2\" )", 0},
		{"( ship_score \"Nobody\" )", 0},
	};
	// Ships the player does not fly, unknown ships and unknown class or type names all give 0
	// here, not NaN.
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(run(c.text), c.expected);
	}

	// The extra type name covers fighters and bombers together.
	const auto saved_types = Ship_types;
	const bool saved_valid = Fighter_bomber_valid;
	Ship_types.assign(2, ship_type_info());
	strcpy_s(Ship_types[0].name, "Fighter");
	strcpy_s(Ship_types[1].name, "Bomber");
	Fighter_bomber_valid = true;
	// Class 0 now counts as a bomber, so its four kills show under "bomber" and under the joint
	// type, but not under "Fighter". The lower-case name shows that case does not matter.
	Ship_info[0].class_type = 1;
	EXPECT_EQ(run("( num_type_kills \"Alpha 1\" \"bomber\" )"), 4);
	EXPECT_EQ(run("( num_type_kills \"Alpha 1\" \"Fighter\" )"), 0);
	EXPECT_EQ(run("( num_type_kills \"Alpha 1\" \"fighter/bomber\" )"), 4);
	Fighter_bomber_valid = saved_valid;
	Ship_types = saved_types;

	// In a network game the ship's pilot is the connected player whose ship it is.
	Game_mode = GM_NORMAL | GM_MULTIPLAYER;
	Net_players[0].flags = NETINFO_FLAG_CONNECTED;
	Net_players[0].m_player = &player_;
	// This object number is what links the connected player to Alpha 1.
	player_.objnum = OBJ_INDEX(ship_registry_get("Alpha 1")->objp());
	Netgame.respawn = 3;
	EXPECT_EQ(run("( respawns-left \"Alpha 1\" )"), 1) << "3 allowed, 2 used";
	Netgame.type_flags = NG_TYPE_DOGFIGHT;
	EXPECT_EQ(run("( respawns-left \"Alpha 1\" )"), 0) << "no respawn count in a dogfight";
	// The slot would otherwise keep a pointer to player_ after the test is gone.
	Net_players[0] = net_player();
	Game_mode = GM_NORMAL;
}

TEST_F(SexpSceneRecordsTest, IsPlayerAndTagged)
{
	Player_use_ai = 1;
	EXPECT_EQ(run("( is-player ( false ) \"Alpha 1\" )"), SEXP_TRUE) << "AI flying still counts";
	// With ( true ) a ship flown by the AI no longer counts as the player's.
	EXPECT_EQ(run("( is-player ( true ) \"Alpha 1\" )"), SEXP_FALSE);
	// Every ship named must be the player's, so adding Alpha 2 makes the answer false.
	EXPECT_EQ(run("( is-player ( false ) \"Alpha 1\" \"Alpha 2\" )"), SEXP_FALSE);
	EXPECT_EQ(run("( is_tagged \"Later\" )"), SEXP_NAN);
	EXPECT_EQ(run("( is_tagged \"Alpha 2\" )"), SEXP_FALSE);
}

TEST_F(SexpSceneRecordsTest, Hotkeys)
{
	live("Alpha 2")->hotkey = 3;
	Wings[wing_name_lookup("Beta", 1)].hotkey = 5;
	EXPECT_EQ(run("( get-hotkey \"Alpha 2\" )"), 3);
	EXPECT_EQ(run("( get-hotkey \"Beta\" )"), 5);
	// A member does not inherit its wing's key: Beta has 5, yet Beta 1 reports -1 for none.
	EXPECT_EQ(run("( get-hotkey \"Beta 1\" )"), -1);

	run("( add-remove-hotkey ( true ) 2 \"Beta\" )");
	EXPECT_EQ(hotkey_members(2), 2) << "every member of the wing";
	run("( add-remove-hotkey ( true ) 8 \"Alpha 2\" )");
	for (int k = 0; k < MAX_KEYED_TARGETS; ++k) {
		EXPECT_EQ(hotkey_members(k), k == 2 ? 2 : 0) << "keys outside 0 to 7 do nothing";
	}
	// Alpha 2's own key is 3: removing it from 3 toggles, removing it from 4 does not.
	run("( add-remove-hotkey ( true ) 4 \"Alpha 2\" )");
	EXPECT_EQ(hotkey_members(4), 1);
	run("( add-remove-hotkey ( false ) 4 \"Alpha 2\" )");
	EXPECT_EQ(hotkey_members(4), 1);
}

TEST_F(SexpSceneRecordsTest, ClearWeaponsWarnsAndClearsAllAndReplays)
{
	const object* alpha = obj("Alpha 2");
	fire(0, alpha);
	fire(1, alpha);
	// Only one of the two weapons is a Missile, so the other must survive.
	run("( clear-weapons \"Missile\" )");
	EXPECT_EQ(live_weapons(), 1);
	fire(1, alpha);
	// An unknown class is not ignored: after the warning, weapons of every class are cleared.
	EXPECT_EQ(run_warned("( clear-weapons \"Torpedo\" )"), SEXP_TRUE);
	EXPECT_EQ(warnings_containing("Clear-weapons attempted to remove Torpedo. Weapon class not found."), 1);
	EXPECT_EQ(live_weapons(), 0);

	// The host warns about the unknown class as well, so the recorder is put in place around
	// as_host and taken off again.
	os::dialogs::set_warning_recorder(&warnings);
	const auto bytes = as_host({"( clear-weapons \"Torpedo\" )"});
	os::dialogs::set_warning_recorder(nullptr);
	// The host's run left nothing in flight, so the client needs a fresh weapon to clear. The
	// warnings are emptied too, so the last check covers the client alone.
	fire(0, alpha);
	warnings.clear();
	as_client(bytes);
	EXPECT_EQ(live_weapons(), 0) << "the client clears every weapon too";
	EXPECT_TRUE(warnings.empty());

	// A class the client does not have drops the entry with a warning.
	fire(0, alpha);
	std::vector<ubyte> v;
	put_int(v, 99);
	as_client(entry(OP_CLEAR_WEAPONS, v));
	// An invalid class number differs from an unknown name: the entry is dropped and the weapon
	// stays.
	EXPECT_EQ(live_weapons(), 1);
	EXPECT_EQ(warnings_containing("Received an invalid class 99"), 1);
}

TEST_F(SexpSceneRecordsTest, SetRespawnsReplaysOnClients)
{
	// The respawn count belongs to the parse object the ship started from, so that is where the
	// result is read.
	p_object* start = pending("Alpha 1");
	ASSERT_NE(start, nullptr);
	run("( set-respawns 2 \"Alpha 1\" )");
	EXPECT_EQ(start->respawn_count, 0u) << "a single-player game has no respawns";
	const auto bytes = as_host({"( set-respawns 2 \"Alpha 1\" \"Nobody\" )"});
	EXPECT_EQ(start->respawn_count, 2u);
	// Back to 0, so that the 2 below can only come from the replay. The unknown "Nobody" must not
	// cause a warning.
	start->respawn_count = 0;
	as_client(bytes);
	EXPECT_EQ(start->respawn_count, 2u);
	EXPECT_TRUE(warnings.empty());
}

TEST_F(SexpSceneRecordsTest, RandomSubsystemStrength)
{
	// Names after the range are exceptions. The range reaches 150, but strength stops at 100
	// percent; the checks allow 0.1 either way for rounding.
	run("( subsys-set-random \"Alpha 2\" 50 150 \"sensors\" )");
	for (const char* name : {"engine", "turret01", "turret02"}) {
		SCOPED_TRACE(name);
		const float p = percent_of(subsys("Alpha 2", name));
		EXPECT_GE(p, 49.9f);
		EXPECT_LE(p, 100.1f);
	}
	EXPECT_FLOAT_EQ(percent_of(subsys("Alpha 2", "sensors")), 100.0f) << "left alone";

	const float before = percent_of(subsys("Alpha 2", "engine"));
	// A reversed range is refused before any subsystem is touched.
	run_warned("( subsys-set-random \"Alpha 2\" 80 20 )");
	EXPECT_EQ(warnings_containing("subsys-set-random was passed an invalid range (80 ... 20)!"), 1);
	EXPECT_FLOAT_EQ(percent_of(subsys("Alpha 2", "engine")), before);
}

TEST_F(SexpSceneRecordsTest, SupernovaAndBankSelection)
{
	EXPECT_EQ(run("( get-supernova-stage )"), 0);
	run("( supernova-start 3 )");
	EXPECT_EQ(run("( get-supernova-stage )"), 0) << "under 5 seconds is ignored";
	run("( supernova-start 30 )");
	EXPECT_EQ(run("( get-supernova-stage )"), 1);
	run("( supernova-stop )");
	EXPECT_EQ(run("( get-supernova-stage )"), 0);

	ship* s = live("Alpha 2");
	// Two primary banks make 0 and 1 valid; bank 0 is the selected one in both groups.
	s->weapons.num_primary_banks = 2;
	s->weapons.current_primary_bank = 0;
	s->weapons.num_secondary_banks = 1;
	s->weapons.current_secondary_bank = 0;
	const struct {
		const char* text;
		int expected;
	} cases[] = {
		{"( is-primary-selected \"Alpha 2\" 0 )", SEXP_TRUE},
		{"( is-primary-selected \"Alpha 2\" 1 )", SEXP_FALSE},
		{"( is-primary-selected \"Alpha 2\" 5 )", SEXP_FALSE},
		{"( is-secondary-selected \"Alpha 2\" 0 )", SEXP_TRUE},
		{"( is-secondary-selected \"Alpha 2\" 1 )", SEXP_FALSE},
		{"( is-primary-selected \"Later\" 0 )", SEXP_NAN},
		{"( is-primary-selected \"Alpha 2\" ( hits-left \"Later\" ) )", SEXP_FALSE},
	};
	// A bank number that is too high, or not a number at all, gives false. Only an absent ship
	// gives NaN.
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(run(c.text), c.expected);
	}
	s->flags.set(Ship::Ship_Flags::Primary_linked);
	EXPECT_EQ(run("( is-primary-selected \"Alpha 2\" 1 )"), SEXP_TRUE) << "linked banks are all selected";
	// Linking covers just the banks the ship has: index 2 is past its two.
	EXPECT_EQ(run("( is-primary-selected \"Alpha 2\" 2 )"), SEXP_FALSE);
}

} // namespace
} // namespace shipops
