#include "network/multiutil.h"

#include <cstring>

#include "network/cvnet2.h"
#include "network/multi.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"

short Multi_id_num = 0;

short multi_get_new_id()
{
	if (Multi_id_num > 20000) {
		Multi_id_num = 0;
	}
	return Multi_id_num++;
}

int find_player(const net_addr* addr)
{
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		if (MULTI_CONNECTED(Net_players[i]) && cvnet_same(addr, &Net_players[i].p_info.addr)) {
			return i;
		}
	}
	return -1;
}

int find_player_no_port(const net_addr* addr)
{
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		if (MULTI_CONNECTED(Net_players[i]) && std::memcmp(addr->addr, Net_players[i].p_info.addr.addr, 16) == 0) {
			return i;
		}
	}
	return -1;
}

int find_player_index(short player_id)
{
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		if (MULTI_CONNECTED(Net_players[i]) && Net_players[i].player_id == player_id) {
			return i;
		}
	}
	return -1;
}

int find_player_socket(CVNET_SOCKET_RELIABLE sock)
{
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		if (MULTI_CONNECTED(Net_players[i]) && Net_players[i].reliable_socket == sock) {
			return i;
		}
	}
	return -1;
}

int multi_find_open_netplayer_slot()
{
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		if (!MULTI_CONNECTED(Net_players[i])) {
			return i;
		}
	}
	return -1;
}

namespace {

bool standalone_slot(const net_player& np)
{
	return (np.flags & NETINFO_FLAG_AM_MASTER) && !(np.flags & NETINFO_FLAG_GAME_HOST);
}

} // namespace

int multi_num_players()
{
	int count = 0;
	for (const net_player& np : Net_players) {
		if (!MULTI_CONNECTED(np) || standalone_slot(np)) {
			continue;
		}
		if ((np.flags & NETINFO_FLAG_IS_OBSERVER) && !(np.flags & NETINFO_FLAG_OBS_PLAYER)) {
			continue;
		}
		++count;
	}
	return count;
}

int multi_num_observers()
{
	int count = 0;
	for (const net_player& np : Net_players) {
		if (MULTI_CONNECTED(np) && (np.flags & NETINFO_FLAG_IS_OBSERVER) && !(np.flags & NETINFO_FLAG_OBS_PLAYER)) {
			++count;
		}
	}
	return count;
}

int multi_num_connections()
{
	int count = 0;
	for (const net_player& np : Net_players) {
		if (MULTI_CONNECTED(np) && !standalone_slot(np)) {
			++count;
		}
	}
	return count;
}

int multi_get_player_ship(int np_index)
{
	if (np_index < 0 || np_index >= MAX_PLAYERS) {
		return -1;
	}
	const net_player& np = Net_players[np_index];
	if (!MULTI_CONNECTED(np) || (np.flags & NETINFO_FLAG_IS_OBSERVER) || standalone_slot(np) || np.m_player == nullptr) {
		return -1;
	}
	const int objnum = np.m_player->objnum;
	if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP) {
		return -1;
	}
	const int shipnum = Objects[objnum].instance;
	return shipnum >= 0 && shipnum < MAX_SHIPS ? shipnum : -1;
}

int multi_find_player_by_object(const object* objp)
{
	if (objp == nullptr) {
		return -1;
	}
	const int objnum = static_cast<int>(objp - Objects);
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		const net_player& np = Net_players[i];
		if (MULTI_CONNECTED(np) && np.m_player != nullptr && np.m_player->objnum == objnum) {
			return i;
		}
	}
	return -1;
}
