/*
 * Packs a team's loadout into bytes, reads it back, and checks which updates and requests the two
 * sides of a network game accept. The fixture builds a host and a client on team 0 with slot 0
 * holding a Dart and slot 1 a Lance, then saves and restores the network globals around each test.
 * A blob goes from the shared pools and slots through store_wss_data to restore_wss_data, which
 * returns the bytes read or -1 on refusal. Tests often empty the team in between, so that what
 * they find afterwards must have come from the blob.
 */
#include "missionui/loadout_mission_fixture.h"

#include "missionui/loadout_exchange.h"
#include "network/multi.h"

#include <random>
#include <vector>

using namespace loadouttest;

namespace {

// A network game on the host (player 0) with a client (player 1) of the same team.
class LoadoutExchangeTest : public LoadoutMissionTest {
  protected:
	// Saves the globals before changing them, including the three fields it alters in the first
	// two player entries. Multiplayer mode is switched on last, after the wing and both selection
	// screens have been set up in the base fixture's mode.
	void SetUp() override
	{
		LoadoutMissionTest::SetUp();
		saved_net_player_ = Net_player;
		saved_server_ = Netgame.server;
		saved_host_ = Netgame.host;
		saved_type_ = Netgame.type_flags;
		for (int i = 0; i < 2; ++i) {
			saved_flags_[i] = Net_players[i].flags;
			saved_ids_[i] = Net_players[i].player_id;
			saved_teams_[i] = Net_players[i].p_info.team;
		}
		Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST;
		Net_players[0].player_id = 100;
		Net_players[1].flags = NETINFO_FLAG_CONNECTED;
		Net_players[1].player_id = 101;
		Net_players[0].p_info.team = Net_players[1].p_info.team = 0;
		Net_player = &Net_players[0];
		Netgame.server = Netgame.host = &Net_players[0];
		Netgame.type_flags = 0;
		add_late_wing(0, "Alpha", {DART, LANCE});
		offer_ships({{DART, 2}, {HAWK, 1}});
		offer_weapons({{PULSE, 10}, {FLAK, 3}, {SPEAR, 100}, {SEEKER, 20}});
		Common_team = 0;
		common_set_team_pointers(0);
		ship_select_common_init(true);
		weapon_select_common_init(true);
		Game_mode = GM_MULTIPLAYER;
	}
	// The mode goes back first and the base fixture is torn down last, the reverse of SetUp.
	void TearDown() override
	{
		Game_mode = GM_NORMAL;
		common_reset_team_pointers();
		Net_player = saved_net_player_;
		Netgame.server = saved_server_;
		Netgame.host = saved_host_;
		Netgame.type_flags = saved_type_;
		for (int i = 0; i < 2; ++i) {
			Net_players[i].flags = saved_flags_[i];
			Net_players[i].player_id = saved_ids_[i];
			Net_players[i].p_info.team = saved_teams_[i];
		}
		LoadoutMissionTest::TearDown();
	}
	// Packs into a buffer of full packet size and then shrinks it to the length returned, so
	// data.size() is the true blob length the tests cut and count with. The two -1 arguments mean
	// no sound and no player.
	std::vector<ubyte> blob()
	{
		std::vector<ubyte> data(MAX_PACKET_SIZE);
		data.resize(static_cast<size_t>(store_wss_data(data.data(), MAX_WSS_BLOB_SIZE, -1, -1)));
		return data;
	}
	// A fresh wss_unit holds no ship, its class being -1, which is what the tests look for to see
	// that a refused update wrote nothing.
	static void clear_team()
	{
		Ss_pool->clear();
		Wl_pool->clear();
		for (int s = 0; s < MAX_WSS_SLOTS; ++s) {
			Wss_slots[s] = wss_unit();
		}
	}

  private:
	net_player* saved_net_player_ = nullptr;
	net_player* saved_server_ = nullptr;
	net_player* saved_host_ = nullptr;
	int saved_type_ = 0;
	int saved_flags_[2] = {};
	short saved_ids_[2] = {};
	int saved_teams_[2] = {};
};

TEST_F(LoadoutExchangeTest, ABlobCarriesThePoolsAndSlotsAndReadsBackTheSame)
{
	const wss_unit slot1 = Wss_slots[1];
	(*Ss_pool)[LANCE] = 0; // not sent
	std::vector<ubyte> data = blob();
	// A pool entry takes four bytes, two for the class and two for the count, so the five entries
	// add 20 bytes to the size of an empty blob. Classes with a count of zero are left out.
	const int entries = static_cast<int>(data.size() - WSS_EMPTY_BLOB_SIZE) / 4;
	EXPECT_EQ(entries, 2 + 3) << "Darts and Hawks; pulse lasers, spears and seekers: the flak guns are all flown";
	const loadout_pool ships = *Ss_pool;
	clear_team();
	(*Ss_pool)[SHUTTLE] = 3;
	// The Shuttles just added are not in the blob, so their absence afterwards shows that reading
	// replaces a pool and does not merge into it.
	EXPECT_EQ(restore_wss_data(data.data(), static_cast<int>(data.size())), static_cast<int>(data.size()));
	EXPECT_EQ(pool(Ss_pool, DART), 2);
	EXPECT_EQ(Ss_pool->count(LANCE), 0u);
	EXPECT_EQ(Ss_pool->count(SHUTTLE), 0u) << "the pools are replaced";
	EXPECT_EQ(Wss_slots[1].ship_class, LANCE);
	for (int b = 0; b < MAX_SHIP_WEAPONS; ++b) {
		EXPECT_EQ(Wss_slots[1].wep[b], slot1.wep[b]) << b;
		EXPECT_EQ(Wss_slots[1].wep_count[b], slot1.wep_count[b]) << b;
	}

	clear_team();
	EXPECT_EQ(blob().size(), static_cast<size_t>(WSS_EMPTY_BLOB_SIZE)) << "empty pools";
}

TEST_F(LoadoutExchangeTest, ALargerSlotTableIsReadWholeAndOnlyTwelveBySevenKept)
{
	// The header is two 16-bit entry counts, both zero, then 13 slots and 8 banks. A slot takes 2
	// + 8 * 4 = 34 bytes, so with the four closing bytes the blob is 6 + 13 * 34 + 4 = 452 bytes
	// long.
	std::vector<ubyte> data = {0, 0, 0, 0, 13, 8};
	for (int s = 0; s < 13; ++s) {
		// The thirteenth slot and the eighth bank hold other classes than the rest, so a reader
		// that stepped over them by the wrong distance would put a Hawk or a seeker where a Dart
		// or a pulse laser is expected.
		data.push_back(static_cast<ubyte>(s == 12 ? HAWK : DART));
		data.push_back(0);
		for (int b = 0; b < 8; ++b) {
			data.push_back(static_cast<ubyte>(b == 7 ? SEEKER : PULSE));
			data.push_back(0);
			data.push_back(1);
			data.push_back(0);
		}
	}
	for (int i = 0; i < 4; ++i) {
		data.push_back(0xff); // no sound, no player
	}
	EXPECT_EQ(restore_wss_data(data.data(), static_cast<int>(data.size())), static_cast<int>(data.size()));
	EXPECT_EQ(Wss_slots[11].ship_class, DART);
	EXPECT_EQ(Wss_slots[11].wep[6], PULSE);
}

TEST_F(LoadoutExchangeTest, ABlobThatLiesAboutItsLengthOrNamesUnknownClassesChangesNothingUnsafe)
{
	std::vector<ubyte> data = blob();
	const loadout_pool ships = *Ss_pool;
	// Claims 1000 ship entries.
	std::vector<ubyte> lying = data;
	// Low byte first, 0x03e8 is 1000. That many entries would take 4000 bytes, far more than the
	// blob has.
	lying[0] = 0xe8;
	lying[1] = 0x03;
	EXPECT_EQ(restore_wss_data(lying.data(), static_cast<int>(lying.size())), -1);
	// The lengths have to be checked before the pools are touched, or a refused blob would leave a
	// half-replaced loadout.
	EXPECT_EQ(*Ss_pool, ships) << "a refused blob changes nothing";
	EXPECT_EQ(restore_wss_data(data.data(), static_cast<int>(data.size()) - 1), -1) << "cut one byte short";

	// A slot naming a class this machine does not have is left empty.
	const size_t slot0 = data.size() - 4 - 12 * (2 + 4 * 7);
	data[slot0] = 0x7f;
	data[slot0 + 2] = 0x40; // bank 0's weapon: not a class here
	EXPECT_GT(restore_wss_data(data.data(), static_cast<int>(data.size())), 0);
	EXPECT_EQ(Wss_slots[0].ship_class, -1);
	EXPECT_EQ(Wss_slots[0].wep[0], -1);
}

TEST_F(LoadoutExchangeTest, UpdatesAreTakenOnlyFromTheServerForAnExistingTeam)
{
	// From here on this machine plays the client, and player 0 is the server whose updates count.
	Net_player = &Net_players[1];
	Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST;
	std::vector<ubyte> data = blob();
	clear_team();
	EXPECT_FALSE(wss_accept_update(1, 0, data.data(), static_cast<int>(data.size()))) << "from another client";
	EXPECT_EQ(Wss_slots[0].ship_class, -1);
	EXPECT_FALSE(wss_accept_update(0, 5, data.data(), static_cast<int>(data.size()))) << "no such team";
	// The buffer is shorter than the length claimed, so the refusal has to come from the length
	// itself, before the bytes are read.
	EXPECT_FALSE(wss_accept_update(0, 0, data.data(), MAX_WSS_UPDATE_BLOB + 1));
	EXPECT_TRUE(wss_accept_update(0, 0, data.data(), static_cast<int>(data.size())));
	EXPECT_EQ(Wss_slots[0].ship_class, DART);
}

TEST_F(LoadoutExchangeTest, TheHostRefusesLockedSlotsAndCreditsWhatASlotReallyHolds)
{
	// Slot 1's ship may not change; the client asks to dump it anyway.
	Ss_wings[0].ss_slots[1].status |= SS_SLOT_SHIP_LOCKED;
	EXPECT_FALSE(wss_host_apply_request(1, 1, -1, -1, LANCE, -1, -1, WSS_SHIP_SELECT));
	EXPECT_EQ(Wss_slots[1].ship_class, LANCE);
	Ss_wings[0].ss_slots[1].status &= ~SS_SLOT_SHIP_LOCKED;

	// Dumping slot 0 while naming a Hawk returns the Dart it really holds.
	const int hawks = pool(Ss_pool, HAWK);
	EXPECT_TRUE(wss_host_apply_request(1, 0, -1, -1, HAWK, -1, -1, WSS_SHIP_SELECT));
	EXPECT_EQ(pool(Ss_pool, HAWK), hawks);
	// The pool held two Darts and gets back the one from slot 0. The Hawk named in the request
	// adds nothing, so a client cannot gain a ship by naming another one.
	EXPECT_EQ(pool(Ss_pool, DART), 3);

	// Weapon requests with banks or slots out of range are refused.
	EXPECT_FALSE(wss_host_apply_request(1, 9, -1, -1, PULSE, 1, -1, WSS_WEAPON_SELECT));
	// In a weapon request the second argument is the bank and the sixth the slot. Banks run from 0
	// to 6 and slots from 0 to 11, so 9 and 12 are both out of range.
	EXPECT_FALSE(wss_host_apply_request(1, 0, -1, -1, PULSE, 12, -1, WSS_WEAPON_SELECT));
	Ss_wings[0].ss_slots[1].status |= SS_SLOT_WEAPONS_LOCKED;
	EXPECT_FALSE(wss_host_apply_request(1, 0, -1, -1, FLAK, 1, -1, WSS_WEAPON_SELECT));
}

TEST_F(LoadoutExchangeTest, FuzzedBlobsAreReadWithinTheirBytes)
{
	const std::vector<ubyte> good = blob();
	// The fixed seed gives the same engine output on each run, so a failing round can be repeated.
	std::mt19937 rng(103);
	for (int round = 0; round < 2000; ++round) {
		std::vector<ubyte> data = good;
		// The bytes are edited before the blob is cut: the cut may leave nothing, and then size()
		// - 1 would wrap round to a huge index.
		const int edits = std::uniform_int_distribution<int>(1, 8)(rng);
		for (int e = 0; e < edits; ++e) {
			data[std::uniform_int_distribution<size_t>(0, data.size() - 1)(rng)] =
			    static_cast<ubyte>(std::uniform_int_distribution<int>(0, 255)(rng));
		}
		data.resize(std::uniform_int_distribution<size_t>(0, data.size())(rng));
		const int read = restore_wss_data(data.data(), static_cast<int>(data.size()));
		// A refused blob gives -1 and passes this as well. Nothing is reset between rounds, so the
		// checks below also cover what earlier accepted blobs left behind.
		ASSERT_LE(read, static_cast<int>(data.size()));
		for (int s = 0; s < MAX_WSS_SLOTS; ++s) {
			// Only the upper bound is checked, since -1 is a proper value for an empty slot or
			// bank. A class used as a key in the weapon pool has no such empty value and is
			// checked at both ends.
			ASSERT_LT(Wss_slots[s].ship_class, ship_info_size());
			for (int b = 0; b < MAX_SHIP_WEAPONS; ++b) {
				ASSERT_LT(Wss_slots[s].wep[b], weapon_info_size());
			}
		}
		for (const auto& [cls, n] : *Wl_pool) {
			ASSERT_TRUE(cls >= 0 && cls < weapon_info_size());
		}
	}
}

} // namespace
