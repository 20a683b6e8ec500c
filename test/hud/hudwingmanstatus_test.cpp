// The squadron wings' status records: the refresh from the ships, hit flashes, positions of new
// ships and the remapping when a mission changes its squadron wings.
#include "ship/ship_instance_fixture.h"

#include <cstring>

#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudsquadmsg.h"
#include "hud/hudwingmanstatus.h"
#include "mission/missionparse.h"
#include "network/multi.h"

namespace {

class WingmanStatusTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		// Wings and squadron slots are global and are emptied before
		// hud_init_wingman_status_gauge() runs, so no record starts out from a wing of an earlier
		// test.
		for (wing& w : Wings) {
			w = wing();
		}
		for (int i = 0; i < MAX_SQUADRON_WINGS; ++i) {
			Squadron_wings[i] = -1;
			Squadron_wing_names[i][0] = '\0';
		}
		Parse_objects.clear();
		hud_init_wingman_status_gauge();
	}

	void TearDown() override
	{
		for (wing& w : Wings) {
			w = wing();
		}
		for (wingman_status& ws : HUD_wingman_status) {
			ws = wingman_status();
		}
		// The team game test changes the mode and the game type. Both go back to single player
		// here.
		Game_mode = GM_NORMAL;
		The_mission.game_type = MISSION_TYPE_SINGLE;
		ShipInstanceTest::TearDown();
	}

	// A wing of n ships in squadron slot `slot`, each at the position of its place in the wing.
	wing& make_wing(int wingnum, int slot, const char* name, int n)
	{
		wing& w = Wings[wingnum];
		strcpy_s(w.name, name);
		w.current_wave = 1;
		// The wave count has to match the number of ship_index entries filled in below, since code
		// that walks the wing goes by it.
		w.wave_count = n;
		for (int i = 0; i < n; ++i) {
			object* objp = create();
			ship& s = ship_of_obj(objp);
			s.wingnum = wingnum;
			s.wing_status_wing_index = slot;
			s.wing_status_wing_pos = i;
			w.ship_index[i] = objp->instance;
		}
		// A slot is tied to its wing both by number and by name, so the two are set together.
		Squadron_wings[slot] = wingnum;
		strcpy_s(Squadron_wing_names[slot], name);
		return w;
	}

	static ship& member(const wing& w, int i) { return Ships[w.ship_index[i]]; }
	static object& obj(const ship& s) { return Objects[s.objnum]; }
	// The update reads the ships only once every 200 ms, so the clock is moved on first. Calling
	// the update alone could leave the records as they were.
	static void refresh()
	{
		advance(200);
		hud_wingman_status_update();
	}
};

TEST_F(WingmanStatusTest, TheRefreshFollowsHullDeathAndDeparture)
{
	wing& w = make_wing(0, 0, "Alpha", 3);
	refresh();
	// A reference, so the checks further down see the record as later refreshes change it.
	const wingman_status& ws = HUD_wingman_status[0];
	EXPECT_TRUE(ws.used);
	EXPECT_EQ(ws.status[0], HUD_WINGMAN_STATUS_ALIVE);
	EXPECT_FLOAT_EQ(ws.hull[1], 1.0f);
	EXPECT_EQ(ws.status[3], HUD_WINGMAN_STATUS_NONE);

	// A departing ship keeps its departed dot though its hull is low; a hull of 0 is dead before
	// any clean-up says so.
	obj(member(w, 1)).hull_strength = 10.0f;
	member(w, 1).flags.set(Ship::Ship_Flags::Depart_warp);
	hud_set_wingman_status_departed(0, 1);
	// Only the hull is set to 0. No status call or clean-up follows, so the dead status expected
	// below can come only from the refresh.
	obj(member(w, 2)).hull_strength = 0.0f;
	// Within 200 ms of the last refresh nothing is read.
	hud_wingman_status_update();
	EXPECT_EQ(ws.status[2], HUD_WINGMAN_STATUS_ALIVE);
	refresh();
	// The refresh updates the hull of a departing ship, 10 of 100 points giving 0.1, but must not
	// turn its status back to alive.
	EXPECT_EQ(ws.status[1], HUD_WINGMAN_STATUS_NOT_HERE);
	EXPECT_FLOAT_EQ(ws.hull[1], 0.1f);
	EXPECT_EQ(ws.status[2], HUD_WINGMAN_STATUS_DEAD);

	// Clearing the last position frees the wing's slot.
	for (int p = 0; p < 3; ++p) {
		hud_set_wingman_status_none(0, p);
		// After positions 0 and 1 are cleared one ship still holds the slot. Only clearing
		// position 2 sets used to false.
		EXPECT_EQ(ws.used, p < 2);
	}
}

TEST_F(WingmanStatusTest, ALoneWingShowsOnlyWithASecondShip)
{
	struct row {
		int used_wings;
		int ships;
		bool shown;
	};
	// A single wing needs two ships to be shown, while two wings with one ship each are enough.
	const row rows[] = {{0, 0, false}, {1, 1, false}, {1, 2, true}, {2, 1, true}};
	for (const row& r : rows) {
		SCOPED_TRACE(testing::Message() << r.used_wings << " wings, " << r.ships << " ships");
		for (wingman_status& ws : HUD_wingman_status) {
			ws = wingman_status();
		}
		for (int i = 0; i < r.used_wings; ++i) {
			HUD_wingman_status[i].used = true;
			for (int p = 0; p < r.ships; ++p) {
				HUD_wingman_status[i].status[p] = HUD_WINGMAN_STATUS_ALIVE;
			}
		}
		EXPECT_EQ(hud_wingman_status_wingmen_exist(r.used_wings), r.shown);
	}
}

TEST_F(WingmanStatusTest, AHitFlashesForOnePointFourSecondsTogglingEveryFifthOfASecond)
{
	EXPECT_FALSE(hud_wingman_status_maybe_flash(2, 4));
	hud_wingman_status_start_flash(2, 4);
	// Sampling every 100 ms gives 14 values. A phase lasts 200 ms and so covers two of them, which
	// makes seven phases that begin and end lit.
	std::vector<bool> phases;
	for (int t = 0; t < 1400; t += 100) {
		phases.push_back(hud_wingman_status_maybe_flash(2, 4));
		advance(100);
	}
	const std::vector<bool> expected = {true, true, false, false, true, true, false, false,
	                                    true, true, false, false, true, true};
	EXPECT_EQ(phases, expected);
	// The loop leaves the clock exactly 1400 ms after the start, and one more millisecond is past
	// the end of the flash.
	advance(1);
	EXPECT_FALSE(hud_wingman_status_maybe_flash(2, 4));
	// Another position is untouched.
	hud_wingman_status_start_flash(2, 4);
	// The flash is kept per position, so position 5 of the same wing stays dark.
	EXPECT_FALSE(hud_wingman_status_maybe_flash(2, 5));
}

TEST_F(WingmanStatusTest, NewShipsTakeTheirParsePositionInTheFirstWaveAndTheLowestFreeOneLater)
{
	wing& w = make_wing(0, 1, "Beta", 3);
	// Moves the second ship from position 1 to 4. The held positions become 0, 4 and 2, with a gap
	// at 1.
	member(w, 1).wing_status_wing_pos = 4;

	p_object p;
	// In the first wave the parse position is taken as it stands: 5, though 1 and 3 are free too.
	p.pos_in_wing = 5;
	object* extra = create();
	ship& s = ship_of_obj(extra);
	hud_wingman_status_set_index(&w, &s, &p);
	EXPECT_EQ(s.wing_status_wing_index, 1);
	EXPECT_EQ(s.wing_status_wing_pos, 5);

	// Later waves: positions 0, 2 and 4 are held, so 1 is next; a ship does not block itself.
	w.current_wave = 2;
	// The new ship is not yet in the wing's ship_index, so it holds no position while the free one
	// is sought.
	s.wing_status_wing_pos = -1;
	hud_wingman_status_set_index(&w, &s, &p);
	EXPECT_EQ(s.wing_status_wing_pos, 1);
	// Now the ship is in the wing and holds position 1 itself. If it counted as its own rival, the
	// next free position would be 3. The parse object may be null, as later waves do not need its
	// position.
	w.ship_index[3] = extra->instance;
	w.wave_count = 4;
	hud_wingman_status_set_index(&w, &s, nullptr);
	EXPECT_EQ(s.wing_status_wing_pos, 1);

	// A wing outside the squadron gives no slot.
	wing& other = Wings[3];
	// This wing has a name but is entered in no squadron slot, so the lookup finds nothing and the
	// index stays -1.
	strcpy_s(other.name, "Gamma");
	object* loner = create();
	hud_wingman_status_set_index(&other, &ship_of_obj(loner), nullptr);
	EXPECT_EQ(ship_of_obj(loner).wing_status_wing_index, -1);
}

TEST_F(WingmanStatusTest, AllSixPositionsTakenLeaveTheNewShipsPositionAsItWas)
{
	wing& w = make_wing(0, 0, "Alpha", 6);
	w.current_wave = 2;
	object* extra = create();
	ship& s = ship_of_obj(extra);
	// With all six positions held the search finds none. The slot index is still set, and the -1
	// shows that the position was not written.
	s.wing_status_wing_pos = -1;
	hud_wingman_status_set_index(0, &w, &s, nullptr);
	EXPECT_EQ(s.wing_status_wing_index, 0);
	EXPECT_EQ(s.wing_status_wing_pos, -1);
}

TEST_F(WingmanStatusTest, ASquadronChangeMovesKeptWingsAndStartsNewOnesAfresh)
{
	wing& a = make_wing(0, 0, "Alpha", 2);
	wing& dropped = make_wing(1, 1, "Delta", 1);
	refresh();
	// Marks a ship as dead that is in fact alive. The expected alive status after the change shows
	// that the records are read again from the ships and not just carried over.
	hud_set_wingman_status_dead(0, 1);
	hud_wingman_status_start_flash(0, 0);

	wing& b = Wings[2];
	strcpy_s(b.name, "Beta");
	b.current_wave = 1;
	b.wave_count = 2;
	// These ships get no slot or position by hand, unlike those of make_wing(), because the
	// squadron change has to assign them.
	for (int i = 0; i < 2; ++i) {
		object* objp = create();
		ship_of_obj(objp).wingnum = 2;
		b.ship_index[i] = objp->instance;
	}

	// The array is indexed by slot and holds wing numbers, with -1 for an empty slot. Alpha, wing
	// 0, moves from slot 0 to 2, Beta takes slot 3, and Delta, wing 1, is dropped.
	const int new_wings[5] = {-1, -1, 0, 2, -1};
	hud_set_new_squadron_wings(new_wings);

	EXPECT_EQ(Squadron_wings[2], 0);
	EXPECT_STREQ(Squadron_wing_names[2], "Alpha");
	EXPECT_STREQ(Squadron_wing_names[0], "");
	EXPECT_FALSE(HUD_wingman_status[0].used);
	EXPECT_EQ(member(a, 0).wing_status_wing_index, 2);
	// A kept wing changes its slot but its ships keep their positions.
	EXPECT_EQ(member(a, 1).wing_status_wing_pos, 1);
	EXPECT_EQ(HUD_wingman_status[2].status[0], HUD_WINGMAN_STATUS_ALIVE);
	EXPECT_EQ(HUD_wingman_status[2].status[1], HUD_WINGMAN_STATUS_ALIVE); // the refresh sees it alive
	// Ships of a dropped wing lose both slot and position, so they cannot write into a slot that
	// now belongs to another wing.
	EXPECT_EQ(member(dropped, 0).wing_status_wing_index, -1);
	EXPECT_EQ(member(dropped, 0).wing_status_wing_pos, -1);
	// The new wing's ships take fresh positions in its slot.
	EXPECT_EQ(member(b, 0).wing_status_wing_index, 3);
	EXPECT_EQ(member(b, 0).wing_status_wing_pos, 0);
	EXPECT_EQ(member(b, 1).wing_status_wing_pos, 1);
	EXPECT_TRUE(HUD_wingman_status[3].used);
	EXPECT_EQ(HUD_wingman_status[3].status[1], HUD_WINGMAN_STATUS_ALIVE);
	EXPECT_EQ(HUD_wingman_status[3].status[2], HUD_WINGMAN_STATUS_NONE);
}

TEST_F(WingmanStatusTest, ATeamGameHidesTheOtherTeamsSlot)
{
	net_player me;
	net_player* const saved = Net_player;
	// The gauge takes the player's team from Net_player, so it points to a local record for this
	// test and is put back before that record goes out of scope.
	Net_player = &me;
	The_mission.game_type = MISSION_TYPE_MULTI_TEAMS;
	struct row {
		int mode;
		int team;
		bool ignore0, ignore1;
	};
	// Team 0 hides slot 1 and team 1 hides slot 0. A team number that is neither hides nothing,
	// and outside multiplayer the team does not matter.
	const row rows[] = {{GM_MULTIPLAYER, 0, false, true}, {GM_MULTIPLAYER, 1, true, false},
	                    {GM_MULTIPLAYER, 2, false, false}, {GM_NORMAL, 0, false, false}};
	for (const row& r : rows) {
		SCOPED_TRACE(testing::Message() << "team " << r.team << " mode " << r.mode);
		Game_mode = r.mode;
		me.p_info.team = r.team;
		// The ignore flags are worked out in this call, so it is repeated after every change of
		// mode or team.
		hud_init_wingman_status_gauge();
		EXPECT_EQ(HUD_wingman_status[0].ignore, r.ignore0);
		EXPECT_EQ(HUD_wingman_status[1].ignore, r.ignore1);
	}
	Net_player = saved;
}

} // namespace
