// The escort list over live ships: building and sorting, the 20-entry limit, toggling, culling,
// hit flashes, targeting, and the dogfight order of players.

#include "ship/ship_instance_fixture.h"

#include <string>
#include <vector>

#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudescort.h"
#include "hud/hudmessage.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "playerman/player.h"

namespace {

using Ship::Ship_Flags;

// Runs the escort list on ships made by the base fixture. The list, the message window, the sounds
// and the network players are globals, so each test starts with an empty list and TearDown resets
// what a test may have changed.
class HudEscortTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		saved_mode_ = Game_mode;
		saved_sounds_ = Snds;
		// Sixty blank entries stand in for the sound table, so an index below 60 is in range
		// without any sound being loaded.
		Snds.assign(60, game_snd());
		Game_mode = GM_NORMAL;
		hud_init_msg_window();
		hud_escort_clear_all(false);
	}
	void TearDown() override
	{
		// The list is emptied while the ships still exist, before the base fixture's TearDown
		// runs.
		hud_escort_clear_all(false);
		Game_mode = saved_mode_;
		Snds = saved_sounds_;
		The_mission.game_type = MISSION_TYPE_SINGLE;
		// A test may have pointed this at the AI slot of one of its own ships, so it must not
		// outlive them.
		Player_ai = nullptr;
		for (net_player& np : Net_players) {
			np = net_player();
		}
		ShipInstanceTest::TearDown();
	}
	// Gives the ship a priority and the flag only. It reaches the list when the test calls
	// hud_setup_escort_list afterwards.
	object* escorted(const char* name, int priority)
	{
		object* objp = create(0, name);
		ship_of_obj(objp).escort_priority = priority;
		ship_of_obj(objp).flags.set(Ship_Flags::Escort);
		return objp;
	}
	// Names in list order, with "-" for an entry whose object can no longer be resolved.
	static std::vector<std::string> listed()
	{
		std::vector<std::string> names;
		for (int i = 0; i < hud_escort_num_ships_on_list(); ++i) {
			const int objnum = hud_escort_return_objnum(i);
			names.push_back(objnum >= 0 ? Ships[Objects[objnum].instance].ship_name : "-");
		}
		return names;
	}
	static int messages_containing(const std::string& text)
	{
		int n = 0;
		for (const auto& m : HUD_msg_buffer) {
			n += m.text.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	int saved_mode_ = 0;
	TQX_vector<game_snd> saved_sounds_;
};

// 25 flagged ships compete for 20 places. The two at priority 50 come first, then Ship 22 down to
// Ship 05, so Ship 04 to Ship 00 fall out; the ship without the flag is never considered.
TEST_F(HudEscortTest, MissionStartKeepsTheTwentyBestByPriorityThenDescendingName)
{
	for (int i = 0; i < 23; ++i) {
		char name[16];
		snprintf(name, sizeof(name), "Ship %02d", i);
		escorted(name, i);
	}
	escorted("Alpha 1", 50);
	escorted("Beta 1", 50);
	create(0, "Unflagged");
	// Starts at 0 so that the check below proves the setup call turned the view on.
	Show_escort_view = 0;
	hud_setup_escort_list(1);

	EXPECT_EQ(Show_escort_view, 1);
	const std::vector<std::string> names = listed();
	ASSERT_EQ(names.size(), 20u);
	EXPECT_EQ(names[0], "Beta 1") << "equal priorities run in descending name order";
	EXPECT_EQ(names[1], "Alpha 1");
	EXPECT_EQ(names[2], "Ship 22");
	EXPECT_EQ(names[19], "Ship 05") << "the five lowest priorities are cut";
}

TEST_F(HudEscortTest, AFullListDropsTheNewcomerAndSaysSoUnlessSuppressed)
{
	// Fills all 20 places with priorities 10 to 29, which leaves the newcomer's priority of 1
	// below every one of them.
	for (int i = 0; i < 20; ++i) {
		escorted(("Ship " + std::to_string(i)).c_str(), 10 + i);
	}
	hud_setup_escort_list(1);
	object* late = create(0, "Late");
	ship_of_obj(late).escort_priority = 1;

	// The second argument suppresses the message when it is 1; the same call with 0 below reports
	// the full list.
	hud_add_ship_to_escort(OBJ_INDEX(late), 1);
	EXPECT_EQ(hud_escort_num_ships_on_list(), 20);
	EXPECT_TRUE(ship_of_obj(late).flags[Ship_Flags::Escort]) << "the flag stays though the ship was cut";
	EXPECT_EQ(messages_containing("Escort list is full"), 0);

	hud_add_ship_to_escort(OBJ_INDEX(late), 0);
	EXPECT_EQ(hud_escort_num_ships_on_list(), 20);
	EXPECT_EQ(messages_containing("Escort list is full with 20 ships"), 1);

	// 100 beats all the others, so Late moves to the top and the lowest entry, Ship 0 at priority
	// 10, makes room.
	ship_of_obj(late).escort_priority = 100;
	hud_add_ship_to_escort(OBJ_INDEX(late), 0);
	EXPECT_EQ(listed().front(), "Late") << "a higher priority pushes the last one out";
	EXPECT_EQ(messages_containing("Escort list is full"), 1) << "no message when the newcomer stays";
}

TEST_F(HudEscortTest, TogglingRemovesAndPutsBackInSortedPlace)
{
	escorted("High", 30);
	object* mid = escorted("Mid", 20);
	escorted("Low", 10);
	hud_setup_escort_list(1);

	// The same call removes a listed ship and adds an unlisted one, changing the flag along with
	// the list. On its return the ship is sorted in by priority, between 30 and 10, and not
	// appended.
	hud_add_remove_ship_escort(OBJ_INDEX(mid), 1);
	EXPECT_EQ(listed(), (std::vector<std::string>{"High", "Low"}));
	EXPECT_FALSE(ship_of_obj(mid).flags[Ship_Flags::Escort]);
	hud_add_remove_ship_escort(OBJ_INDEX(mid), 1);
	EXPECT_EQ(listed(), (std::vector<std::string>{"High", "Mid", "Low"}));
	EXPECT_TRUE(ship_of_obj(mid).flags[Ship_Flags::Escort]);

	// With true the ships lose their escort flag as well, so a later setup would not pick them up
	// again.
	hud_escort_clear_all(true);
	EXPECT_EQ(hud_escort_num_ships_on_list(), 0);
	EXPECT_FALSE(ship_of_obj(mid).flags[Ship_Flags::Escort]);
}

TEST_F(HudEscortTest, CullingDropsStealthHiddenAndReusedSlots)
{
	object* player = create(0, "Player");
	Player_obj = player;
	Player_ship = &ship_of_obj(player);
	// The hostile ship is put on another team than the player's, because stealth is judged by
	// team: alone it removes only the hostile entry.
	object* hostile = escorted("Hostile", 5);
	ship_of_obj(hostile).team = Player_ship->team + 1;
	object* friendly = escorted("Friendly", 4);
	object* hidden = escorted("Hidden", 3);
	object* reused = escorted("Reused", 2);
	hud_setup_escort_list(1);
	ASSERT_EQ(hud_escort_num_ships_on_list(), 4);

	ship_of_obj(hostile).flags.set(Ship_Flags::Stealth);
	ship_of_obj(friendly).flags.set(Ship_Flags::Stealth);
	ship_of_obj(hidden).flags.set(Ship_Flags::Hidden_from_sensors);
	// The slot now holds another object: the entry must not be taken for it.
	reused->signature += 1000;
	hud_escort_cull_list();
	EXPECT_EQ(listed(), (std::vector<std::string>{"Friendly"}));

	// A friendly stealth ship stays listed until this second flag hides it from its own side too.
	ship_of_obj(friendly).flags.set(Ship_Flags::Friendly_stealth_invis);
	hud_escort_cull_list();
	EXPECT_EQ(hud_escort_num_ships_on_list(), 0);
}

// An entry remembers the signature of its object, so an object slot used again by something else
// is not mistaken for the escorted ship. Restoring the signature makes the same entry valid again.
TEST_F(HudEscortTest, ASignatureMismatchReturnsNoObjectAndTakesNoHit)
{
	object* a = escorted("A", 5);
	hud_setup_escort_list(1);
	const int sig = a->signature;
	a->signature = sig + 1;
	EXPECT_EQ(hud_escort_return_objnum(0), -1);
	hud_escort_ship_hit(a, 0);
	// The hit was ignored, so the flash timer was never started.
	EXPECT_EQ(get_escort_entry_from_index(0)->escort_hit_timer, TIMESTAMP::never());
	a->signature = sig;
	EXPECT_EQ(hud_escort_return_objnum(0), OBJ_INDEX(a));
	// One ship is listed, so 1 lies past the end and -1 before the start; both give -1 instead of
	// reading outside the list.
	EXPECT_EQ(hud_escort_return_objnum(1), -1);
	EXPECT_EQ(hud_escort_return_objnum(-1), -1);
}

TEST_F(HudEscortTest, AHitFlashesEvery200msFor1400ms)
{
	object* a = escorted("A", 5);
	escorted("B", 4);
	hud_setup_escort_list(1);
	hud_escort_ship_hit(a, 1);
	const escort_info* hit = get_escort_entry_from_index(0);
	const escort_info* other = get_escort_entry_from_index(1);
	std::vector<bool> phases;
	// Sample i is taken (i + 1) * 100 ms after the hit, so the second one, at 200 ms, is the first
	// to show bright. The unhit ship must stay dark throughout.
	for (int t = 0; t < 1600; t += 100) {
		advance(100);
		hud_escort_update_list();
		phases.push_back(hit->escort_show_bright);
		EXPECT_FALSE(other->escort_show_bright);
	}
	// Toggles at 200, 400, ... 1200 ms; none after the flash has ended at 1400 ms.
	const std::vector<bool> want = {false, true, true, false, false, true, true, false,
	                                false, true, true, false, false, false, false, false};
	EXPECT_EQ(phases, want);
}

TEST_F(HudEscortTest, TargetNextCyclesTheEntries)
{
	object* player = create(0, "Player");
	Player_ai = &Ai_info[ship_of_obj(player).ai_index];
	const int first = OBJ_INDEX(escorted("A", 3));
	const int second = OBJ_INDEX(escorted("B", 2));
	const int third = OBJ_INDEX(escorted("C", 1));
	hud_setup_escort_list(1);
	hud_escort_init();
	std::vector<int> targets;
	// Four calls on three entries show that the cycle returns to the first one.
	for (int i = 0; i < 4; ++i) {
		hud_escort_target_next();
		targets.push_back(Player_ai->target_objnum);
	}
	EXPECT_EQ(targets, (std::vector<int>{first, second, third, first}));
}

// Ids 40 to 36 have 2, 7, 2, 0 and 7 kills. The sevens come first, 36 before 39, then the twos, 38
// before 40, and 37 with none is last: equal kills run by ascending id.
TEST_F(HudEscortTest, DogfightListsPlayersByKillsWithTiesByPlayerId)
{
	Game_mode = GM_MULTIPLAYER;
	The_mission.game_type = MISSION_TYPE_MULTI_DOGFIGHT;
	player pilots[5];
	const int kills[5] = {2, 7, 2, 0, 7};
	for (int i = 0; i < 5; ++i) {
		pilots[i].stats.m_kill_count_ok = kills[i];
		Net_players[i].player_id = static_cast<short>(40 - i);
		Net_players[i].flags = NETINFO_FLAG_CONNECTED;
		Net_players[i].m_player = &pilots[i];
	}
	hud_setup_escort_list(1);
	std::vector<short> order;
	for (int i = 0; i < hud_escort_num_ships_on_list(); ++i) {
		order.push_back(get_escort_entry_from_index(i)->np_id);
	}
	EXPECT_EQ(order, (std::vector<short>{36, 39, 38, 40, 37}));

	// Clearing the flags removes the connected bit, which is what makes the cull drop the player
	// with id 39.
	Net_players[1].flags = 0;
	hud_escort_cull_list();
	EXPECT_EQ(hud_escort_num_ships_on_list(), 4) << "a player who left is dropped";
	// The pilots are local to this test, so the pointers to them are cleared before they go out of
	// scope.
	for (net_player& np : Net_players) {
		np.m_player = nullptr;
	}
}

TEST_F(HudEscortTest, AnOverlongHeaderIsCutWithAWarning)
{
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	HudGaugeEscort gauge;
	gauge.initHeaderText("a header text far longer than thirty-one characters");
	// 31 characters are kept. The short text afterwards replaces the cut one entirely and adds no
	// second warning.
	EXPECT_EQ(std::string(gauge.header_text), std::string("a header text far longer than thirty-one characters").substr(0, 31));
	EXPECT_EQ(warnings.size(), 1u);
	gauge.initHeaderText("monitoring");
	EXPECT_STREQ(gauge.header_text, "monitoring");
	EXPECT_EQ(warnings.size(), 1u);
}

} // namespace
