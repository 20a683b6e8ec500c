// The slot table's operations on live ships: a leaving player's teardown, the host role passing
// on or ending the game, and finding players by what they fly and by callsign.

#include "ship/ship_instance_fixture.h"

#include <cstring>
#include <string>

#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_join.h"
#include "network/multi_packets.h"
#include "network/multimsgs.h"
#include "network/multimsgs_game.h"
#include "network/multimsgs_io.h"
#include "network/multiutil.h"
#include "network/net_test_util.h"
#include "playerman/player.h"
#include "playerman/players.h"
#include "test_util.h"

namespace {

// This machine is the server in slot 0; slots 2, 3 and 5 are connected clients with pilots.
class SlotTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		// Both globals are saved before seat() overwrites them.
		saved_mode_ = Game_mode;
		saved_player_ = Net_player;
		seat();
	}
	void TearDown() override
	{
		// The slots point at pilots_, which dies with the fixture, so they are cleared before
		// anything else is torn down.
		reset();
		multi_endgame_init();
		Net_player = saved_player_;
		Game_mode = saved_mode_;
		ShipInstanceTest::TearDown();
	}
	// The server and its three clients, as at the start of each case.
	void seat()
	{
		// A plain assignment, not an OR: it also drops the standalone or in-mission bit that an
		// earlier round of a looping test has set. The pilots' objnum is left alone, so a round
		// that needs a ship calls fly() after seat().
		Game_mode = GM_MULTIPLAYER;
		reset();
		Net_player = &Net_players[0];
		Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
		Net_players[0].player_id = 1;
		Net_players[0].m_player = &pilots_[0];
		// Slots 2 and 5 share a callsign on purpose, for the search that must choose between them.
		// Slots 1 and 4 stay unconnected.
		const char* names[] = {"server", "", "Alpha", "Bravo", "", "Alpha"};
		for (int i : {2, 3, 5}) {
			net_player& np = Net_players[i];
			np.flags = NETINFO_FLAG_CONNECTED;
			// The id differs from the slot index, so code that confuses the two fails: slot 3 has
			// id 13, slot 5 has id 15.
			np.player_id = static_cast<short>(10 + i);
			np.m_player = &pilots_[i];
			pilots_[i].flags |= PLAYER_FLAGS_STRUCTURE_IN_USE;
		}
		for (int i = 0; i < 6; ++i) {
			std::strcpy(pilots_[i].callsign, names[i]);
		}
		Netgame.server = &Net_players[0];
		multi_endgame_init();
	}
	static void reset()
	{
		for (net_player& np : Net_players) {
			np = net_player();
		}
		Netgame = netgame_info();
	}
	// Puts the pilot of the slot in a new ship of the name.
	object* fly(int slot, const char* ship_name)
	{
		object* objp = create(0, ship_name);
		// A flown ship is tied to its player from both sides: the flag on the object and the
		// object's index in the pilot record. The tests of leaving and of the slot packet check
		// one or both ends of that tie.
		objp->flags.set(Object::Object_Flags::Player_ship);
		pilots_[slot].objnum = static_cast<int>(objp - Objects);
		return objp;
	}

	nettest::log_lines log_;
	// Indexed by slot number; entries 1 and 4 belong to no connected player.
	player pilots_[6];

  private:
	int saved_mode_ = 0;
	net_player* saved_player_ = nullptr;
};

TEST_F(SlotTest, ALeavingPlayersShipGoesToTheAiAndTheChatSaysWhoLeft)
{
	object* ship = fly(3, "Bravo 1");
	object* other = create(0, "Target");
	ai_info& ai = Ai_info[Ships[ship->instance].ai_index];
	// A target is set beforehand so that the -1 checked below proves that the takeover cleared it.
	set_target_objnum(&ai, static_cast<int>(other - Objects));
	delete_player(3);
	EXPECT_FALSE(MULTI_CONNECTED(Net_players[3]));
	EXPECT_EQ(Net_players[3].player_id, -1) << "the slot is a new one";
	EXPECT_FALSE(pilots_[3].flags & PLAYER_FLAGS_STRUCTURE_IN_USE) << "the pilot record is free again";
	// The ship stays in the world, flown by the AI with no target yet.
	EXPECT_EQ(ship->type, OBJ_SHIP);
	EXPECT_FALSE(ship->flags[Object::Object_Flags::Player_ship]);
	EXPECT_EQ(ai.target_objnum, -1);
	EXPECT_TRUE(log_.has("Deleting player Bravo"));
	EXPECT_TRUE(log_.has("<Bravo has left>"));
	EXPECT_EQ(Game_mode & GM_MULTIPLAYER, GM_MULTIPLAYER) << "a client leaving ends nothing";
	EXPECT_EQ(Multi_endgame_server_waiting, 0);

	// Nobody in the slot: nothing happens. A player without a callsign leaves without a line.
	log_.clear();
	// Three ways to name nobody: a slot just emptied, one never seated, and an index outside the
	// table.
	delete_player(3);
	delete_player(12);
	delete_player(-1);
	EXPECT_FALSE(log_.has("Deleting player"));
	pilots_[2].callsign[0] = '\0';
	// The deletion itself is still logged; it is the chat line that needs a name to show.
	delete_player(2);
	EXPECT_TRUE(log_.has("Deleting player"));
	EXPECT_FALSE(log_.has("has left"));
}

// Slot 2 is the host and leaves. On a standalone server with the mission running or paused, slot 3
// takes over, ahead of slot 5. While the game is still forming, or when the server is not
// standalone, there is no successor: the endgame is flagged with the host-left error and
// Netgame.host becomes null.
TEST_F(SlotTest, TheHostRolePassesOnInAStandaloneMissionAndOtherwiseTheGameEnds)
{
	struct Case {
		bool standalone;
		int game_state;
		int next_host; // -1: the game ends
	};
	const Case cases[] = {
	    {true, NETGAME_STATE_IN_MISSION, 3},
	    {true, NETGAME_STATE_PAUSED, 3},
	    {true, NETGAME_STATE_FORMING, -1},
	    {false, NETGAME_STATE_IN_MISSION, -1},
	};
	for (const Case& c : cases) {
		// Reseating brings back the host that the previous round deleted and reinitialises the
		// endgame state, which the checks below read.
		seat();
		if (c.standalone) {
			Game_mode |= GM_STANDALONE_SERVER;
		} else {
			Net_players[0].flags |= NETINFO_FLAG_GAME_HOST;
		}
		Net_players[2].flags |= NETINFO_FLAG_GAME_HOST;
		Netgame.host = &Net_players[2];
		Netgame.game_state = c.game_state;
		delete_player(2);
		int host = -1;
		for (int i = 0; i < MAX_PLAYERS; ++i) {
			// Slot 0 is left out because the rounds without a standalone server give it the host
			// flag themselves; it would otherwise look like a successor.
			if ((Net_players[i].flags & NETINFO_FLAG_GAME_HOST) && i != 0) {
				host = i;
			}
		}
		EXPECT_EQ(host, c.next_host) << c.standalone << " " << c.game_state;
		if (c.next_host >= 0) {
			EXPECT_EQ(Netgame.host, &Net_players[c.next_host]);
			EXPECT_EQ(Multi_endgame_server_waiting, 0);
		} else {
			EXPECT_EQ(Multi_endgame_server_waiting, 1) << "the server leaves the game";
			EXPECT_EQ(Multi_endgame_error_code, MULTI_END_ERROR_HOST_LEFT);
			EXPECT_EQ(Netgame.host, nullptr);
		}
	}
}

TEST_F(SlotTest, PlayersAreFoundByWhatTheyFlyAndByCallsign)
{
	object* bravo = fly(3, "Bravo 1");
	object* second_alpha = fly(5, "Alpha 2");
	// The network signature is set by hand to a known number. It is separate from the object's
	// local signature, which the last of these lookups uses.
	bravo->net_signature = 300;

	EXPECT_EQ(multi_find_player_by_ship_name("BRAVO 1"), 3) << "ship names ignore case";
	EXPECT_EQ(multi_find_player_by_ship_name("Nobody"), -1);
	EXPECT_EQ(multi_find_player_by_ship_name(nullptr), -1);
	EXPECT_EQ(multi_find_player_by_net_signature(300), 3);
	EXPECT_EQ(multi_find_player_by_signature(second_alpha->signature), 5);

	// The first Alpha (slot 2) has no ship: a search that needs one finds the second.
	struct Case {
		const char* callsign;
		bool requires_ship;
		int slot;
		int ship;
	};
	// Unlike ship names, callsigns are matched with case, so "alpha" finds nobody. The server's
	// own callsign is not found either. The ship in a match is the index into Ships, not the
	// object number, and is -1 for a player without one.
	const Case cases[] = {
	    {"Alpha", false, 2, -1},
	    {"Alpha", true, 5, second_alpha->instance},
	    {"alpha", false, -1, -1},
	    {"Bravo", true, 3, bravo->instance},
	    {"server", false, -1, -1},
	};
	for (const Case& c : cases) {
		const multi_player_ship_match m = multi_find_player_by_callsign(c.callsign, c.requires_ship);
		EXPECT_EQ(m.np_index, c.slot) << c.callsign << " " << c.requires_ship;
		EXPECT_EQ(m.ship_index, c.ship) << c.callsign << " " << c.requires_ship;
	}

	// A player that has left is no longer found by its ship.
	delete_player(3);
	// The ship is still in the world under the AI, so the -1 shows that the search goes through
	// the players and not through the ships.
	EXPECT_EQ(multi_find_player_by_ship_name("Bravo 1"), -1);
}

TEST_F(SlotTest, StateChecksLookAtEveryOtherPlayer)
{
	for (int i : {2, 3, 5}) {
		Net_players[i].state = NP_STATE_DEBRIEF;
	}
	// The local player's state differs from the one asked for, so the check would fail if it were
	// counted.
	Net_players[0].state = NP_STATE_WAITING;
	EXPECT_TRUE(multi_netplayer_state_check(NP_STATE_DEBRIEF)) << "the local player is not asked";
	// One client out of line is enough to fail the check. Slot 5 now waits, so the single-state
	// check fails while the one that accepts either state holds; slot 3 joining then breaks that
	// one too, until a third state is allowed.
	Net_players[5].state = NP_STATE_WAITING;
	EXPECT_FALSE(multi_netplayer_state_check(NP_STATE_DEBRIEF));
	EXPECT_TRUE(multi_netplayer_state_check2(NP_STATE_DEBRIEF, NP_STATE_WAITING));
	Net_players[3].state = NP_STATE_JOINING;
	EXPECT_FALSE(multi_netplayer_state_check2(NP_STATE_DEBRIEF, NP_STATE_WAITING));
	EXPECT_TRUE(multi_netplayer_state_check3(NP_STATE_DEBRIEF, NP_STATE_WAITING, NP_STATE_JOINING));

	// Seen from a client, the server that does not play can be left out.
	Net_player = &Net_players[2];
	Net_players[0].state = NP_STATE_WAITING;
	Net_players[3].state = Net_players[5].state = NP_STATE_DEBRIEF;
	EXPECT_FALSE(multi_netplayer_state_check(NP_STATE_DEBRIEF));
	EXPECT_TRUE(multi_netplayer_state_check(NP_STATE_DEBRIEF, true));

	Net_players[3].flags |= NETINFO_FLAG_FILE_VERIFIED;
	Net_players[5].flags |= NETINFO_FLAG_FILE_VERIFIED;
	EXPECT_TRUE(multi_netplayer_flag_check(NETINFO_FLAG_FILE_VERIFIED, true));
	// Slot 0 never got the verified flag, so counting the server makes the check fail.
	EXPECT_FALSE(multi_netplayer_flag_check(NETINFO_FLAG_FILE_VERIFIED, false));

	// Without the connected flag a slot is not asked. Nobody but the local player remains, and the
	// check holds although no one is in the state.
	for (int i : {0, 3, 5}) {
		Net_players[i].flags = 0;
	}
	EXPECT_TRUE(multi_netplayer_state_check(NP_STATE_INGAME_SHIP_SELECT)) << "alone, every check holds";
}

// Feeds one packet to its processor as the walk would.
template <typename Processor>
int feed(Processor process, const packet_writer& p)
{
	// The copy is exactly as long as the packet, type byte included, and bytes_left says the same.
	// The returned count equals the packet's size when the processor has consumed all of it.
	std::vector<ubyte> bytes(p.data(), p.data() + p.size());
	header h;
	h.id = 13;
	h.bytes_left = static_cast<int>(bytes.size());
	process(bytes.data(), &h);
	return h.bytes_processed;
}

TEST_F(SlotTest, TheSlotPacketSeatsEachPlayerInItsShipAndSkipsWhatNamesNothing)
{
	object* bravo = fly(3, "Bravo 1");
	// Undoes what fly() tied together and marks the ship as free for a player, so the checks below
	// can pass only through the packet's work.
	pilots_[3].objnum = -1;
	bravo->flags.remove(Object::Object_Flags::Player_ship);
	bravo->flags.set(Object::Object_Flags::Could_be_player);
	bravo->net_signature = 300;
	packet_writer p(NETPLAYER_SLOT);
	struct rec {
		short id;
		ushort sig;
	};
	// The first record is good: id 13 is slot 3, and 300 is its ship. The second names no player
	// and the third no object. The third one's message proves that reading went on behind the
	// second.
	for (const rec& r : {rec{13, 300}, rec{99, 300}, rec{15, 4321}}) {
		// A nonzero byte announces a record and the 0 after the loop ends the list, the reverse of
		// the player settings packet.
		p.u8(0xFF);
		p.pid(r.id);
		p.sig(r.sig);
		p.i16(0);
		p.i8(4);
	}
	p.u8(0);
	EXPECT_EQ(feed(process_netplayer_slot_packet, p), p.size());
	EXPECT_EQ(pilots_[3].objnum, static_cast<int>(bravo - Objects));
	EXPECT_EQ(Net_players[3].p_info.ship_index, 4);
	EXPECT_TRUE(bravo->flags[Object::Object_Flags::Player_ship]);
	EXPECT_FALSE(bravo->flags[Object::Object_Flags::Could_be_player]);
	EXPECT_TRUE(log_.has("Error looking up player for object/slot assignment")) << "id 99 is nobody";
	EXPECT_TRUE(log_.has("Could not retrieve net object for signature 4321")) << "and the game goes on";
	EXPECT_EQ(pilots_[5].objnum, -1);
	EXPECT_EQ(Net_player->state, NP_STATE_SLOT_ACK);

	// Cut short: nothing is taken.
	pilots_[3].objnum = -1;
	// Id and signature are both valid, but the two fields behind them and the end mark are
	// missing, so a record must not be applied before it has been read whole.
	packet_writer cut(NETPLAYER_SLOT);
	cut.u8(0xFF);
	cut.pid(13);
	cut.sig(300);
	feed(process_netplayer_slot_packet, cut);
	EXPECT_EQ(pilots_[3].objnum, -1);
}

TEST_F(SlotTest, PlayerSettingsAreStoredForKnownPlayersAndReadyThePlayerOutsideAMission)
{
	for (bool in_mission : {false, true}) {
		seat();
		if (in_mission) {
			Game_mode |= GM_IN_MISSION;
		}
		Net_player->state = NP_STATE_WAITING;
		packet_writer p(PLAYER_SETTINGS);
		// Ids 12 and 15 are slots 2 and 5; 77 is nobody, and sits in the middle so that slot 5 is
		// reached only if the unknown record is read past.
		for (short id : {short(12), short(77), short(15)}) {
			p.u8(0);
			p.pid(id);
			p.i32(1);
			// Derived from the id to give each record its own values: 12 yields ship index 2 and
			// class 12.
			p.i8(static_cast<char>(id % 10));
			p.i16(static_cast<short>(id));
		}
		p.u8(0xFF);
		EXPECT_EQ(feed(process_player_settings_packet, p), p.size());
		EXPECT_EQ(Net_players[2].p_info.team, 1);
		EXPECT_EQ(Net_players[2].p_info.ship_index, 2);
		EXPECT_EQ(Net_players[2].p_info.ship_class, 12);
		EXPECT_EQ(Net_players[5].p_info.ship_class, 15);
		EXPECT_EQ(Net_players[3].p_info.team, 0) << "not in the packet";
		// The packet moves a waiting player on to ready only when no mission is running.
		EXPECT_EQ(Net_player->state, in_mission ? NP_STATE_WAITING : NP_STATE_READY_TO_ENTER);
	}
}

// A joiner in mission needs a ship to take over; one refused because the game is under way is
// announced, except in a password game.
TEST_F(SlotTest, AJoinerInMissionNeedsAFreeShipAndARefusedOneIsAnnounced)
{
	// A process-wide option, put back at the end of the test because the fixture does not save it.
	const int saved_ingame = Cmdline_ingamejoin;
	Cmdline_ingamejoin = 1;
	Netgame.game_state = NETGAME_STATE_IN_MISSION;
	Netgame.options.max_observers = 4;
	join_request jr;
	std::strcpy(jr.callsign, "Late");
	jr.version = NET_PROTOCOL_VERSION;
	net_addr from = {};
	cvnet_string_to_addr("127.0.0.1", &from);
	from.port = 7100;
	object* taken = fly(3, "Bravo 1");
	(void)taken;
	EXPECT_EQ(multi_eval_join_request(&jr, &from), DENY_FULL) << "no ship a player may take";
	object* free_ship = create(0, "Alpha 3");
	// This flag is what makes the ship available: "Bravo 1" is flown by slot 3 and lacks it, so it
	// alone left the game full.
	free_ship->flags.set(Object::Object_Flags::Could_be_player);
	EXPECT_EQ(multi_eval_join_request(&jr, &from), JOIN_ACCEPTED);
	jr.flags |= JOIN_FLAG_AS_OBSERVER;
	// The ship is taken away again, so that acceptance can come only from the observer flag.
	free_ship->flags.remove(Object::Object_Flags::Could_be_player);
	EXPECT_EQ(multi_eval_join_request(&jr, &from), JOIN_ACCEPTED) << "an observer needs no ship";
	jr.flags = 0;

	struct Case {
		int game_state;
		int mode;
		bool announced;
	};
	// All four rounds are refused with the same code and differ in the announcement. A game that
	// is already ending stays silent too, even when it is open.
	const Case cases[] = {
	    {NETGAME_STATE_BRIEFING, NETGAME_MODE_OPEN, true},
	    {NETGAME_STATE_DEBRIEF, NETGAME_MODE_OPEN, true},
	    {NETGAME_STATE_BRIEFING, NETGAME_MODE_PASSWORD, false},
	    {NETGAME_STATE_ENDGAME, NETGAME_MODE_OPEN, false},
	};
	for (const Case& c : cases) {
		Netgame.game_state = c.game_state;
		Netgame.mode = c.mode;
		// Cleared each round, or an announcement from an earlier one would still be found.
		log_.clear();
		EXPECT_EQ(multi_eval_join_request(&jr, &from), DENY_BAD_STATE);
		EXPECT_EQ(log_.has("Late has tried to join!"), c.announced) << c.game_state << " " << c.mode;
	}
	Cmdline_ingamejoin = saved_ingame;
}

// The end of a mission: the other players' ships leave the world of collisions and warp, once;
// the local player warps too unless it only watches, which sends it to the debriefing at once.
TEST_F(SlotTest, TheMissionsEndWarpsEveryPlayerOutOnce)
{
	struct Case {
		int local_flags;
		int game_type;
		int event;
	};
	// Respawning counts as watching here: that player goes straight to a debriefing, as the
	// observer does, and in a dogfight it is the dogfight's own.
	const Case cases[] = {
	    {0, NETGAME_TYPE_COOP, GS_EVENT_PLAYER_WARPOUT_START_FORCED},
	    {NETINFO_FLAG_IS_OBSERVER, NETGAME_TYPE_COOP, GS_EVENT_DEBRIEF},
	    {NETINFO_FLAG_RESPAWNING, NETGAME_TYPE_DOGFIGHT, GS_EVENT_MULTI_DOGFIGHT_DEBRIEF},
	};
	for (const Case& c : cases) {
		seat();
		test::ScopedStateMachine machine;
		test::ScopedStateMachine::run([] { gameseq_set_state(GS_STATE_GAME_PLAY); });
		object* other = fly(3, "Bravo 1");
		// Set by hand so that its absence after the call means something.
		other->flags.set(Object::Object_Flags::Collides);
		Net_player->flags |= c.local_flags;
		Netgame.type_flags = c.game_type;
		multi_warpout_all_players();
		EXPECT_FALSE(other->flags[Object::Object_Flags::Collides]);
		EXPECT_TRUE(Net_player->flags & NETINFO_FLAG_WARPED_OUT);
		EXPECT_EQ(gameseq_get_event(), c.event) << c.local_flags;
		// An empty queue after the first event shows that exactly one was posted.
		EXPECT_EQ(gameseq_get_event(), -1);
		multi_warpout_all_players();
		EXPECT_EQ(gameseq_get_event(), -1) << "once per mission";
		// The next round creates "Bravo 1" anew and must not find this one.
		obj_delete_all();
	}
}

} // namespace
