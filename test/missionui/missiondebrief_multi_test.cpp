// The network debriefing in memory: the stage lists the server sends, taken only from the server
// and bounded by the stage tables; the player list's selection after a player leaves.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "globalincs/systemvars.h"
#include "mission/missionbriefcommon.h"
#include "mission/missionparse.h"
#include "missionui/missiondebrief.h"
#include "network/multi.h"
#include "network/multi_packets.h"
#include "network/multimsgs_io.h"
#include "parse/sexp.h"
#include "playerman/player.h"

namespace {

// Plays the client in slot 1, on team 1, that receives stage lists and sees other players leave. A
// packet built by packet() goes through debrief_info_read into Debrief_stages, whose entries are
// pointers into the team's debriefing or to the two award stages. The lists, the player slots and
// the game mode are globals, so the constructor sets them up and the destructor puts them back
// around each test.
class DebriefMultiTest : public ::testing::Test {
  protected:
	// Slot 0 is the host and slot 1 the local client. All debriefings get five stages, so the
	// valid stage indices in these tests are 0 to 4.
	DebriefMultiTest()
	{
		init_sexp();
		Game_mode = GM_MULTIPLAYER;
		Num_teams = 2;
		Netgame.type_flags = NG_TYPE_TEAM;
		for (auto& np : Net_players) {
			np.init();
		}
		Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST;
		Net_players[0].m_player = &host;
		Net_players[1].flags = NETINFO_FLAG_CONNECTED;
		Net_players[1].m_player = &me;
		Net_players[1].p_info.team = 1;
		Net_player = &Net_players[1];
		strcpy_s(host.callsign, "Host");
		strcpy_s(me.callsign, "Me");
		for (auto& d : Debriefings) {
			d.num_stages = 5;
			for (int i = 0; i < 5; ++i) {
				d.stages[i].text = "Stage";
			}
		}
		Promoted = -1;
		Badge_bitmap = -1;
	}
	~DebriefMultiTest() override
	{
		debrief_reset();
		Num_debrief_stages = 0;
		Debrief_multi_stages_loaded = 0;
		for (auto& np : Net_players) {
			np.init();
		}
		Net_player = nullptr;
		Netgame.type_flags = 0;
		Num_teams = 1;
		Game_mode = 0;
	}

	// Writes for each team, in order, a count and then that many stage indices, unchecked, so that
	// a test can send bad ones: {{0}, {0, 2}} becomes 1, 0, 2, 0, 2.
	static std::vector<ubyte> packet(const std::vector<std::vector<int>>& teams)
	{
		packet_writer w(DEBRIEF_INFO);
		for (const auto& t : teams) {
			w.i32(static_cast<int>(t.size()));
			for (int s : t) {
				w.i32(s);
			}
		}
		return {w.data(), w.data() + w.size()};
	}

	// The count is tested first, so the loop can't index past Debrief_stages, and with a count of
	// zero Debriefing is not touched.
	static bool stages_in_bounds()
	{
		if (Num_debrief_stages < 0 || Num_debrief_stages > MAX_DEBRIEF_STAGES) {
			return false;
		}
		for (int i = 0; i < Num_debrief_stages; ++i) {
			const debrief_stage* s = Debrief_stages[i];
			const debrief_stage* first = &Debriefing->stages[0];
			if (s != &Promotion_stage && s != &Badge_stage && (s < first || s >= first + Debriefing->num_stages)) {
				return false;
			}
		}
		return true;
	}

	player host, me;
};

TEST_F(DebriefMultiTest, TheClientTakesItsTeamsStagesFromTheServerOnly)
{
	struct Case {
		const char* what;
		std::vector<std::vector<int>> teams;
		bool from_server;
		bool taken;
		std::vector<int> shown; // indices into the team's debriefing
	};
	std::vector<int> many(45, 1);
	// The client is on team 1, so the second list counts. With five stages, 5 is the first index
	// refused, which leaves 4 and 1 in the order sent. The last packet has a list for team 0 only,
	// so the read fails where team 1's should begin.
	const Case cases[] = {
	    {"its own team's", {{0}, {0, 2}}, true, true, {0, 2}},
	    {"indices past the debriefing or negative are dropped", {{}, {4, 5, 40, -1, 1}}, true, true, {4, 1}},
	    {"a count above the list is kept to it", {{}, many}, true, true, std::vector<int>(40, 1)},
	    {"from another peer", {{0}, {0, 2}}, false, false, {}},
	    {"a packet that ends early", {{0}}, true, false, {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Num_debrief_stages = 0;
		Debrief_multi_stages_loaded = 0;
		const std::vector<ubyte> p = packet(c.teams);
		EXPECT_EQ(debrief_info_read(p.data(), static_cast<int>(p.size()), 1, c.from_server), c.taken);
		EXPECT_EQ(Debrief_multi_stages_loaded, c.taken ? 1 : 0);
		ASSERT_EQ(Num_debrief_stages, static_cast<int>(c.shown.size()));
		for (size_t i = 0; i < c.shown.size(); ++i) {
			EXPECT_EQ(Debrief_stages[i], &Debriefings[1].stages[c.shown[i]]) << i;
		}
	}
}

TEST_F(DebriefMultiTest, AwardStagesGoInFrontAndTheListStillHoldsForty)
{
	Promoted = 0;
	Badge_bitmap = 0; // stands for a loaded badge; nothing is drawn here
	const std::vector<ubyte> p = packet({{}, std::vector<int>(45, 3)});
	ASSERT_TRUE(debrief_info_read(p.data(), static_cast<int>(p.size()), 1, true));
	// Reading keeps two places back for the awards: of 45 indices sent 38 are taken, and the fixup
	// then moves them up by two, which fills the list to 40.
	EXPECT_EQ(Num_debrief_stages, MAX_DEBRIEF_STAGES - 2);
	debrief_multi_fixup_stages();
	ASSERT_EQ(Num_debrief_stages, MAX_DEBRIEF_STAGES);
	EXPECT_EQ(Debrief_stages[0], &Promotion_stage);
	EXPECT_EQ(Debrief_stages[1], &Badge_stage);
	EXPECT_EQ(Debrief_stages[2], &Debriefings[1].stages[3]);
	Promoted = -1;
	Badge_bitmap = -1;
}

TEST_F(DebriefMultiTest, SeededMutationsOfTheStagePacketStayInsideTheLists)
{
	const std::vector<ubyte> valid = packet({{0, 1, 2}, {4, 3, 2, 1, 0}});
	std::mt19937 rng(142);
	for (int round = 0; round < 2000; ++round) {
		std::vector<ubyte> p = valid;
		const int edits = 1 + static_cast<int>(rng() % 6);
		for (int e = 0; e < edits; ++e) {
			switch (rng() % 3) {
			case 0:
				if (p.size() > 1) {
					// The offset is 1 or more, so the first byte stays as packet() wrote it; the
					// size test keeps the divisor above zero.
					p[1 + rng() % (p.size() - 1)] = static_cast<ubyte>(rng());
				}
				break;
			case 1:
				if (p.size() > 2) {
					p.resize(1 + rng() % (p.size() - 1));
				}
				break;
			default:
				p.push_back(static_cast<ubyte>(rng()));
				break;
			}
		}
		Num_debrief_stages = 0;
		// The result is ignored, since a changed packet may still be a valid one. The team drawn
		// is 0 to 2, and 2 is one past the teams in play.
		debrief_info_read(p.data(), static_cast<int>(p.size()), static_cast<int>(rng() % 3), true);
		ASSERT_TRUE(stages_in_bounds()) << "round " << round;
	}
}

TEST_F(DebriefMultiTest, TheSelectionFollowsItsPlayerAndLeavesWithHim)
{
	Net_players[2].flags = NETINFO_FLAG_CONNECTED;
	player third;
	strcpy_s(third.callsign, "Third");
	Net_players[2].m_player = &third;
	debrief_rebuild_player_list();
	ASSERT_EQ(Multi_list_size, 3);
	// The selection is an index into the list, not a player. When slot 1 leaves, the third
	// player's entry moves from 2 to 1 and the selection has to move with it.
	Multi_list_select = 2;
	EXPECT_EQ(Multi_list[2].net_player_index, 2);

	// The host's own machine stays listed: it is the game host, not a bare server.
	Net_players[1].flags = 0; // "Me" leaves
	debrief_handle_player_drop();
	ASSERT_EQ(Multi_list_size, 2);
	EXPECT_EQ(Multi_list_select, 1) << "still the third player";
	EXPECT_EQ(Multi_list[Multi_list_select].net_player_index, 2);

	Net_players[2].flags = 0;
	debrief_handle_player_drop();
	EXPECT_EQ(Multi_list_size, 1);
	EXPECT_EQ(Multi_list_select, -1) << "a selection whose player left is cleared, not left pointing past the list";
	// The local player dies before the fixture's destructor runs, so the slot must not keep its
	// address.
	Net_players[2].m_player = nullptr;
}

} // namespace
