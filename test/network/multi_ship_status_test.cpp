// Both ends of the ship status packet fed hand-built and random bytes: the server performs a
// client's critical actions on that client's ship alone, a client performs only the server's echo.

#include "ship/ship_instance_fixture.h"

#include <algorithm>
#include <random>
#include <vector>

#include "controlconfig/controlsconfig.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "io/keycontrol.h"
#include "network/cvnet2.h"
#include "network/multi.h"
#include "network/multi_packets.h"
#include "network/multi_ship_status.h"
#include "network/multimsgs.h"
#include "playerman/player.h"

namespace {

constexpr short Server_id = 1;
constexpr short Client_id = 2;
constexpr short Other_id = 3;

std::vector<ubyte> status_packet(int id, std::vector<uint> words)
{
	std::vector<ubyte> b = {SHIP_STATUS};
	const auto u32 = [&b](uint v) {
		for (int i = 0; i < 4; ++i) {
			b.push_back(static_cast<ubyte>(v >> (8 * i)));
		}
	};
	u32(static_cast<uint>(id));
	b.push_back(static_cast<ubyte>(words.size()));
	for (const uint w : words) {
		u32(w);
	}
	return b;
}

std::vector<uint> with_actions(std::initializer_list<int> actions)
{
	button_info bi;
	for (const int n : actions) {
		button_info_set(&bi, n);
	}
	return std::vector<uint>(std::begin(bi.status), std::end(bi.status));
}

// Slot 0 is this machine; slots 1 and 2 the two other machines. Each has its own ship.
class ShipStatusTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		Ship_info[0].max_speed = 50.0f;
		control_config_common_init_bindings();
		// Energy steps sound on the local ship: silent entries stand in for the sound table.
		saved_sounds_.swap(Snds);
		Snds.assign(200, game_snd());
		saved_mode_ = Game_mode;
		saved_player_ = Player;
		saved_net_player_ = Net_player;
		Net_player = &Net_players[0];
		Game_mode |= GM_MULTIPLAYER;
		multi_ship_status_reset();
		const short ids[] = {Server_id, Client_id, Other_id};
		for (int i = 0; i < 3; ++i) {
			ships[i] = create(0, i == 0 ? "Mine" : (i == 1 ? "Theirs" : "Third"));
			pilots[i].objnum = OBJ_INDEX(ships[i]);
			Net_players[i].m_player = &pilots[i];
			Net_players[i].flags = NETINFO_FLAG_CONNECTED;
			Net_players[i].player_id = ids[i];
		}
		Player = &pilots[0];
		Player_obj = ships[0];
		Player_ship = &Ships[ships[0]->instance];
	}
	void TearDown() override
	{
		for (net_player& np : Net_players) {
			np = net_player();
		}
		Net_player = saved_net_player_;
		multi_ship_status_reset();
		Player = saved_player_;
		Game_mode = saved_mode_;
		Snds.swap(saved_sounds_);
		ShipInstanceTest::TearDown();
	}

	void be_server() { Net_players[0].flags |= NETINFO_FLAG_AM_MASTER; }
	// This machine a client of the server in slot 1.
	void be_client()
	{
		Net_players[0].player_id = Client_id;
		Net_players[1].player_id = Server_id;
		Net_players[1].flags |= NETINFO_FLAG_AM_MASTER;
	}

	static int receive(short from, std::vector<ubyte> bytes, int len = -1)
	{
		header h;
		h.id = from;
		h.bytes_left = len < 0 ? static_cast<int>(bytes.size()) : len;
		process_ship_status_packet(bytes.data(), &h);
		return h.bytes_processed;
	}

	int weapons(int i) const { return Ships[ships[i]->instance].weapon_recharge_index; }

	object* ships[3] = {};
	player pilots[3];

  private:
	int saved_mode_ = 0;
	player* saved_player_ = nullptr;
	net_player* saved_net_player_ = nullptr;
	TQX_vector<game_snd> saved_sounds_;
};

} // namespace

TEST_F(ShipStatusTest, TheServerPerformsASetOnItsSendersShipOnceAndEchoesIt)
{
	be_server();
	const auto set = status_packet(7, with_actions({INCREASE_WEAPON, 150, 159}));
	EXPECT_EQ(receive(Client_id, set), static_cast<int>(set.size()));
	EXPECT_EQ(weapons(1), 6) << "the sender's ship";
	EXPECT_EQ(weapons(0), 4) << "the server's own ship";
	EXPECT_EQ(weapons(2), 4) << "another client's ship";
	// The echo is queued for the sender alone, without the bits no action has and without the
	// words that are zero after the last set one.
	std::vector<uint> echoed = with_actions({INCREASE_WEAPON});
	while (!echoed.empty() && echoed.back() == 0) {
		echoed.pop_back();
	}
	const auto expected = status_packet(7, echoed);
	const net_player_server_info& s = Net_players[1].s_info;
	EXPECT_EQ(std::vector<ubyte>(s.reliable_buffer, s.reliable_buffer + s.reliable_buffer_size), expected);
	EXPECT_EQ(Net_players[2].s_info.reliable_buffer_size, 0);

	receive(Client_id, set);
	EXPECT_EQ(weapons(1), 6) << "a set that came twice is performed once";
	receive(Client_id, status_packet(8, with_actions({INCREASE_WEAPON})));
	EXPECT_EQ(weapons(1), 8);

	const struct {
		const char* what;
		short from;
		int flags;
	} refused[] = {
	    {"an address of no player", -1, 0},
	    {"the server itself", Server_id, 0},
	    {"an observer", Other_id, NETINFO_FLAG_IS_OBSERVER},
	};
	for (const auto& c : refused) {
		Net_players[2].flags = NETINFO_FLAG_CONNECTED | c.flags;
		receive(c.from, status_packet(20, with_actions({INCREASE_ENGINE})));
		EXPECT_EQ(Ships[ships[0]->instance].engine_recharge_index, 4) << c.what;
		EXPECT_EQ(Ships[ships[2]->instance].engine_recharge_index, 4) << c.what;
	}
}

TEST_F(ShipStatusTest, AClientPerformsOnlyTheServersEcho)
{
	be_client();
	const auto set = status_packet(3, with_actions({INCREASE_WEAPON}));
	receive(Other_id, set);
	EXPECT_EQ(weapons(0), 4) << "another client";
	receive(-1, set);
	EXPECT_EQ(weapons(0), 4) << "no player";
	receive(Server_id, set);
	EXPECT_EQ(weapons(0), 6) << "the server's echo";
	EXPECT_EQ(weapons(1), 4);

	// Pressed on a client, the action waits for the echo.
	EXPECT_EQ(button_function_critical(INCREASE_WEAPON, nullptr), 0);
	EXPECT_EQ(weapons(0), 6);
}

TEST_F(ShipStatusTest, ACutShortSetChangesNothing)
{
	be_server();
	const auto set = status_packet(1, with_actions({INCREASE_WEAPON}));
	EXPECT_EQ(receive(Client_id, set, static_cast<int>(set.size()) - 1), static_cast<int>(set.size()) - 1);
	EXPECT_EQ(weapons(1), 4);
	EXPECT_EQ(Net_players[1].s_info.reliable_buffer_size, 0);
}

// Random sets, counts, lengths and senders on both ends: every ship keeps twelve steps of energy
// within the levels, only the sender's ship (or, on a client, its own) ever changes, and no
// packet reads past its bytes.
TEST_F(ShipStatusTest, RandomSetsFromAnyPeerKeepEveryShipsEnergyWithinItsLevels)
{
	std::mt19937 rng(20261228);
	const short senders[] = {-1, Server_id, Client_id};
	const auto energy = [this](int i) {
		const ship& s = Ships[ships[i]->instance];
		return s.shield_recharge_index * 256 + s.weapon_recharge_index * 16 + s.engine_recharge_index;
	};
	for (const bool server : {true, false}) {
		if (server) {
			be_server();
		} else {
			be_client();
		}
		// The one ship a set may change: the client's on the server, this machine's on a client.
		const int target = server ? 1 : 0;
		for (int round = 0; round < 3000; ++round) {
			const int count = static_cast<int>(rng() % 8);
			std::vector<uint> words;
			for (int i = 0; i < count; ++i) {
				words.push_back(rng() % 4 == 0 ? 0u : static_cast<uint>(rng()));
			}
			auto bytes = status_packet(static_cast<int>(rng() % 64), words);
			const int len = rng() % 5 == 0 ? static_cast<int>(rng() % (bytes.size() + 1)) : static_cast<int>(bytes.size());
			int before[3];
			for (int i = 0; i < 3; ++i) {
				before[i] = energy(i);
			}
			ASSERT_LE(receive(senders[rng() % 3], bytes, len), std::max(len, 1));
			for (int i = 0; i < 3; ++i) {
				if (i != target) {
					ASSERT_EQ(energy(i), before[i]) << "ship " << i << ", round " << round;
				}
				const ship& s = Ships[ships[i]->instance];
				for (const int index : {s.shield_recharge_index, s.weapon_recharge_index, s.engine_recharge_index}) {
					ASSERT_GE(index, 0) << round;
					ASSERT_LE(index, 12) << round;
				}
				ASSERT_EQ(s.shield_recharge_index + s.weapon_recharge_index + s.engine_recharge_index, 12) << round;
			}
			Net_players[1].s_info.reliable_buffer_size = 0;
		}
		for (net_player& np : Net_players) {
			np.flags &= ~NETINFO_FLAG_AM_MASTER;
		}
		Net_players[0].player_id = Server_id;
		Net_players[1].player_id = Client_id;
		multi_ship_status_reset();
	}
}

// Every 16-bit value: only indices within the levels that add up to twelve come through.
TEST(ShipStatusEnergy, UnpackingRefusesIndicesOutsideTheLevels)
{
	int accepted = 0;
	for (int v = 0; v <= 0xFFFF; ++v) {
		int s = -1, w = -1, e = -1;
		const bool ok = multi_unpack_ets(static_cast<ushort>(v), &s, &w, &e);
		const int ps = (v >> 8) & 0xF, pw = (v >> 4) & 0xF, pe = v & 0xF;
		const bool sound = v <= 0xFFF && ps <= 12 && pw <= 12 && pe <= 12 && ps + pw + pe == 12;
		ASSERT_EQ(ok, sound) << v;
		if (ok) {
			++accepted;
			EXPECT_EQ(multi_pack_ets(s, w, e), v);
		} else {
			EXPECT_EQ(s, -1) << v;
		}
	}
	EXPECT_EQ(accepted, 91);
	EXPECT_EQ(multi_pack_ets(4, 4, 4), 0x444);
}

// Through the dispatch: a client takes the echo from its server's address alone.
TEST(ShipStatusDispatch, AClientTakesTheEchoFromItsServerOnly)
{
	timer_init();
	const int saved_mode = Game_mode;
	Game_mode |= GM_MULTIPLAYER;
	for (net_player& np : Net_players) {
		np = net_player();
	}
	net_player* const saved_net_player = Net_player;
	Net_player = &Net_players[0];
	net_addr server = {}, other = {};
	cvnet_string_to_addr("127.0.0.1", &server);
	server.port = 7000;
	other = server;
	other.port = 7001;
	Net_players[0].flags = NETINFO_FLAG_CONNECTED;
	Net_players[0].player_id = Client_id;
	Net_players[1].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
	Net_players[1].player_id = Server_id;
	Net_players[1].p_info.addr = server;
	Net_players[2].flags = NETINFO_FLAG_CONNECTED;
	Net_players[2].player_id = Other_id;
	Net_players[2].p_info.addr = other;
	Netgame.server_addr = server;

	const struct {
		net_addr from;
		bool refused;
	} cases[] = {{server, false}, {other, true}};
	for (const auto& c : cases) {
		std::vector<ubyte> d = status_packet(1, {});
		net_addr from = c.from;
		const int before = Multi_refused_packets;
		multi_process_bigdata(d.data(), static_cast<int>(d.size()), &from, 0);
		EXPECT_EQ(Multi_refused_packets - before, c.refused ? 1 : 0) << from.port;
	}

	for (net_player& np : Net_players) {
		np = net_player();
	}
	Netgame = netgame_info();
	Net_player = saved_net_player;
	Game_mode = saved_mode;
}
