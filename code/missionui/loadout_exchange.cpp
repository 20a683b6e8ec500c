// The loadout blob: pools and the twelve slots of a team, little-endian, as the host sends it.

#include "missionui/loadout_exchange.h"
#include "missionui/missionscreencommon.h"
#include "missionui/missionshipchoice.h"
#include "missionui/missionweaponchoice.h"

#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "network/cvnet_types.h"
#include "network/multi.h"
#include "object/object.h"
#include "hud/hud.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <climits>
#include <optional>

namespace {

// Packs the active team's loadout into bytes, unpacks it on another machine, lets the host carry
// out a player's move, and puts a stored loadout into the mission's ships. store_wss_data and
// restore_wss_data must keep one field order: ship pool, weapon pool, slot and bank counts, the
// slots, then a sound and a player id. Both work through Ss_pool, Wl_pool and Wss_slots, which
// point at one team's data, so callers aiming at another team switch the pointers first and go
// back to Common_team afterwards.
class blob_writer {
  public:
	blob_writer(ubyte* data, int max) : data_(data), max_(max) {}
	void u8(int v) { put(static_cast<uint16_t>(v & 0xff), 1); }
	void u16(int v) { put(static_cast<uint16_t>(v), 2); }
	void s16(int v) { put(static_cast<uint16_t>(static_cast<int16_t>(v)), 2); }
	int size() const { return size_; }

  private:
	// Writes the low byte first, as blob_reader expects. A value that does not fit is dropped
	// whole and size_ stays put. A signed -1 goes out as the bytes ff ff, and blob_reader::s16
	// turns them back into -1.
	void put(uint16_t v, int n)
	{
		Assertion(size_ + n < MAX_PACKET_SIZE && size_ + n <= max_, "packet_size < MAX_PACKET_SIZE");
		if (size_ + n > max_) {
			return;
		}
		data_[size_] = static_cast<ubyte>(v & 0xff);
		if (n == 2) {
			data_[size_ + 1] = static_cast<ubyte>(v >> 8);
		}
		size_ += n;
	}
	ubyte* data_;
	int max_;
	int size_ = 0;
};

// Reads within the bytes received; any read past them marks the blob bad.
class blob_reader {
  public:
	blob_reader(const ubyte* data, int size) : data_(data), size_(size) {}
	int u8() { return ok(1) ? data_[pos_++] : 0; }
	int u16()
	{
		if (!ok(2)) {
			return 0;
		}
		const int v = data_[pos_] | (data_[pos_ + 1] << 8);
		pos_ += 2;
		return v;
	}
	int s16() { return static_cast<int16_t>(static_cast<uint16_t>(u16())); }
	bool bad() const { return bad_; }
	int pos() const { return pos_; }
	int left() const { return size_ - pos_; }

  private:
	// Failure sticks: after one read past the end, the later ones return 0 and leave pos_ alone.
	// Callers can therefore read several fields in a row and test bad() once.
	bool ok(int n)
	{
		if (bad_ || pos_ + n > size_) {
			bad_ = true;
			return false;
		}
		return true;
	}
	const ubyte* data_;
	int size_;
	int pos_ = 0;
	bool bad_ = false;
};

// The result is written ahead of the pool entries, so the loops in store_wss_data must skip by
// this same count > 0 test. If the two differed, the reader would take the following fields from
// the wrong offset.
int count_positive(const loadout_pool& pool)
{
	int n = 0;
	for (const auto& [cls, count] : pool) {
		n += count > 0 ? 1 : 0;
	}
	return n;
}

bool read_pool(blob_reader& in, loadout_pool& pool, int limit)
{
	const int n = in.u16();
	// Each entry takes four bytes; a count the bytes cannot hold is a lie.
	if (in.bad() || n * 4 > in.left()) {
		return false;
	}
	for (int i = 0; i < n; ++i) {
		const int cls = in.s16();
		const int count = in.s16();
		// An entry for a class at or above limit is skipped, not treated as an error, and its four
		// bytes are already consumed. A class that appears twice keeps its last count.
		if (cls >= 0 && cls < limit && count > 0) {
			pool[cls] = count;
		}
	}
	return !in.bad();
}

// Whether the mission forbids the change for everybody, or the slot is no slot of a wing.
bool mission_locked(int slot, int lock)
{
	if (Ss_wings == nullptr) {
		return true;
	}
	// With four positions to a wing, slot 6 is position 2 of wing 1.
	const ss_slot_info& s = Ss_wings[slot / MAX_WING_SLOTS].ss_slots[slot % MAX_WING_SLOTS];
	return !s.in_mission || (s.status & lock) != 0;
}

} // namespace

int store_wss_data(ubyte* data, unsigned int max_size, int sound, int player_index)
{
	Assertion(Game_mode & GM_MULTIPLAYER, "Game_mode & GM_MULTIPLAYER");
	if (!(Game_mode & GM_MULTIPLAYER) || data == nullptr || Ss_pool == nullptr || Wl_pool == nullptr || Wss_slots == nullptr) {
		return 0;
	}
	const int max = static_cast<int>(max_size);
	blob_writer out(data, max);
	const int ships = count_positive(*Ss_pool);
	out.u16(ships);
	Assertion(out.size() + 4 * ships < max, "Size of ship pool exceeds max data size!");
	for (const auto& [cls, count] : *Ss_pool) {
		if (count > 0) {
			out.s16(cls);
			out.s16(count);
		}
	}
	const int weapons = count_positive(*Wl_pool);
	out.u16(weapons);
	Assertion(out.size() + 4 * weapons < max, "Size of weapon pool exceeds max data size!");
	for (const auto& [cls, count] : *Wl_pool) {
		if (count > 0) {
			out.s16(cls);
			out.s16(count);
		}
	}
	// Both dimensions travel with the data so that the reader can step over slots or banks beyond
	// its own limits.
	out.u8(MAX_WSS_SLOTS);
	out.u8(MAX_SHIP_WEAPONS);
	// With 12 slots of 7 banks this is 12 * (2 + 28) = 360 bytes. The two pool counts, the two
	// dimensions and the last two fields add 10, which gives the 370 of WSS_EMPTY_BLOB_SIZE.
	Assertion(out.size() + MAX_WSS_SLOTS * (2 + 4 * MAX_SHIP_WEAPONS) < max, "Size of wss data exceeds max data size!");
	for (int s = 0; s < MAX_WSS_SLOTS; ++s) {
		out.s16(Wss_slots[s].ship_class);
		for (int b = 0; b < MAX_SHIP_WEAPONS; ++b) {
			Assertion(Wss_slots[s].wep_count[b] < SHRT_MAX, "Wss_slots[i].wep_count[j] < SHRT_MAX");
			out.s16(Wss_slots[s].wep[b]);
			out.s16(Wss_slots[s].wep_count[b]);
		}
	}
	out.s16(sound);
	// The receiver compares this id with its own to decide whether to play the sound. A local move
	// passes player_index -1 and sends the id -1.
	const int id = player_index >= 0 && player_index < MAX_PLAYERS ? Net_players[player_index].player_id : -1;
	out.s16(id);
	Assertion(out.size() < max, "packet_size < static_cast<int>(max_size)");
	return out.size();
}

int restore_wss_data(const ubyte* data, int size)
{
	Assertion(Game_mode & GM_MULTIPLAYER, "Game_mode & GM_MULTIPLAYER");
	if (!(Game_mode & GM_MULTIPLAYER)) {
		return 0;
	}
	if (data == nullptr || size <= 0 || Ss_pool == nullptr || Wl_pool == nullptr || Wss_slots == nullptr) {
		return -1;
	}
	blob_reader in(data, size);
	// The pools are read into locals, and the slots into units below, so that a blob failing
	// halfway leaves the active team as it was.
	loadout_pool ships, weapons;
	if (!read_pool(in, ships, ship_info_size()) || !read_pool(in, weapons, weapon_info_size())) {
		return -1;
	}
	const int slots = in.u8();
	const int banks = in.u8();
	// The extra 4 bytes are the sound and the player id at the end. Both dimensions come from
	// single bytes, so the product stays far below the int limit.
	if (in.bad() || slots * (2 + 4 * banks) + 4 > in.left()) {
		return -1;
	}
	wss_unit units[MAX_WSS_SLOTS];
	for (int s = 0; s < slots; ++s) {
		const int cls = in.s16();
		// Surplus slots and banks are still read and then thrown away, because the sound and
		// player id can only be found behind them.
		const bool keep = s < MAX_WSS_SLOTS;
		const bool ship_ok = cls >= 0 && cls < ship_info_size();
		if (keep) {
			units[s].ship_class = ship_ok ? cls : -1;
		}
		for (int b = 0; b < banks; ++b) {
			const int w = in.s16();
			const int n = in.s16();
			if (!keep || b >= MAX_SHIP_WEAPONS) {
				continue;
			}
			// A class this machine does not know, or a negative amount, leaves the bank empty.
			if (ship_ok && w >= 0 && w < weapon_info_size() && n >= 0) {
				units[s].wep[b] = w;
				units[s].wep_count[b] = n;
			} else {
				units[s].wep[b] = -1;
				// A count of -1 marks a bank the ship class does not have, while 0 marks a bank
				// that exists and is empty. The difference has to survive the trip, since the
				// weapon moves refuse a negative count.
				units[s].wep_count[b] = ship_ok && n == -1 && w == -1 ? -1 : 0;
			}
		}
	}
	const int sound = in.s16();
	const int player_id = in.s16();
	if (in.bad()) {
		return -1;
	}
	*Ss_pool = std::move(ships);
	*Wl_pool = std::move(weapons);
	for (int s = 0; s < MAX_WSS_SLOTS; ++s) {
		Wss_slots[s] = units[s];
	}
	// Only the machine of the player who made the move plays its sound. A sound of -1 means
	// silence.
	if (Net_player != nullptr && Net_player->player_id == player_id && sound >= 0) {
		gamesnd_play_iface(interface_snd_id(sound));
	}
	return in.pos();
}

bool wss_accept_update(int sender_index, int team, const ubyte* blob, int blob_size)
{
	if (!(Game_mode & GM_MULTIPLAYER) || sender_index < 0 || sender_index >= MAX_PLAYERS) {
		return false;
	}
	const net_player* sender = &Net_players[sender_index];
	const bool on_standalone = Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER) && (Game_mode & GM_STANDALONE_SERVER);
	// A standalone server takes updates from the game host, any other machine from the server.
	const net_player* trusted = on_standalone ? Netgame.host : Netgame.server;
	if (trusted == nullptr || sender != trusted) {
		return false;
	}
	// std::max lets team 0 through even when Num_teams is 0.
	if (team < 0 || team >= MAX_TVT_TEAMS || team >= std::max(Num_teams, 1) || blob_size <= 0 ||
	    blob_size > MAX_WSS_UPDATE_BLOB) {
		return false;
	}
	if (on_standalone) {
		// The server only forwards; a blob it cannot read goes no further.
		loadout_pool ships, weapons;
		// INT_MAX as the limit keeps any non-negative class, so this check does not depend on the
		// class tables. The locals are discarded and no team data is touched.
		blob_reader in(blob, blob_size);
		return read_pool(in, ships, INT_MAX) && read_pool(in, weapons, INT_MAX);
	}
	common_set_team_pointers(team);
	const int read = restore_wss_data(blob, blob_size);
	// Switched back before the result is looked at, so a rejected blob also leaves the pointers on
	// the local team.
	common_set_team_pointers(Common_team);
	if (read < 0) {
		return false;
	}
	ss_synch_interface();
	return true;
}

bool wss_host_apply_request(int player_index, int from, int from_list, int to, int to_list, int ship_slot,
                            int ship_class, int screen)
{
	if (!(Game_mode & GM_MULTIPLAYER) || Net_player == nullptr || !(Net_player->flags & NETINFO_FLAG_GAME_HOST) ||
	    player_index < 0 || player_index >= MAX_PLAYERS || !MULTI_CONNECTED(Net_players[player_index])) {
		return false;
	}
	const net_player& pl = Net_players[player_index];
	if (pl.p_info.team < 0 || pl.p_info.team >= MAX_TVT_TEAMS) {
		return false;
	}
	// -1 is let through because it stands for "not used" in a move: a drag from the pool has no
	// source bank.
	auto in_range = [](int v, int hi) { return v >= -1 && v < hi; };
	if (screen == WSS_WEAPON_SELECT) {
		if (ship_slot < 0 || ship_slot >= MAX_WSS_SLOTS || !in_range(from, MAX_SHIP_WEAPONS) || !in_range(to, MAX_SHIP_WEAPONS) ||
		    !in_range(from_list, weapon_info_size()) || !in_range(to_list, weapon_info_size())) {
			return false;
		}
		if (multi_ts_disabled_slot(ship_slot, player_index) || mission_locked(ship_slot, SS_SLOT_WEAPONS_LOCKED)) {
			return false;
		}
		// wl_drop switches the team pointers and sends the update itself, so this branch does
		// neither.
		return wl_drop(from, from_list, to, to_list, ship_slot, player_index, false) != WL_NO_CHANGE;
	}
	if (!in_range(from, MAX_WSS_SLOTS) || !in_range(to, MAX_WSS_SLOTS) || !in_range(from_list, ship_info_size()) ||
	    !in_range(to_list, ship_info_size()) || !in_range(ship_class, ship_info_size())) {
		return false;
	}
	for (const int slot : {from, to}) {
		if (slot >= 0 && (multi_ts_disabled_slot(slot, player_index) || mission_locked(slot, SS_SLOT_SHIP_LOCKED))) {
			return false;
		}
	}
	const bool switch_team = (Netgame.type_flags & (NG_TYPE_TVT | NG_TYPE_TEAM)) != 0;
	if (switch_team) {
		common_set_team_pointers(pl.p_info.team);
	}
	const int mode = wss_get_mode(from, from_list, to, to_list, -1);
	bool changed = false;
	if (mode >= 0) {
		loadout_pool before = *Ss_pool;
		const int class_before = to >= 0 ? Wss_slots[to].ship_class : -1;
		ss_apply(mode, from, from_list, to, to_list, player_index);
		// ss_apply's result is not used; the move is recognised by its traces. Taking a ship from
		// or returning it to the pool alters the pool, while an exchange of two slots leaves the
		// pool alone but alters the class in the target slot.
		changed = before != *Ss_pool || (to >= 0 && Wss_slots[to].ship_class != class_before);
		if (changed) {
			ubyte data[MAX_PACKET_SIZE];
			const int size = store_wss_data(data, MAX_WSS_BLOB_SIZE, -1, player_index);
			send_wss_update_packet(pl.p_info.team, data, size);
		}
	}
	if (switch_team) {
		common_set_team_pointers(Common_team);
	}
	return changed;
}

// ---- Restoring a stored loadout straight into the mission's ships ----

void wss_direct_restore_loadout()
{
	if (stricmp(Player_loadout.last_modified, The_mission.modified) != 0) {
		return;
	}
	// Counts only the wings that pass the test below, so the stored units are packed: if block 0
	// is skipped, block 1 reads unit_data from index 0.
	int w = 0;
	for (int i = 0; i < MAX_WING_BLOCKS; ++i) {
		const int wingnum = Starting_wings[i];
		if (wingnum < 0 || wingnum >= MAX_WINGS || !ss_wing_flies_for_player(wingnum)) {
			continue;
		}
		wing& wp = Wings[wingnum];
		if (wp.ship_index[0] == -1) {
			int j = 0;
			for (p_object* p = GET_FIRST(&Ship_arrival_list); p != END_OF_LIST(&Ship_arrival_list) && p != nullptr;) {
				p_object* next = GET_NEXT(p);
				if (p->wingnum == wingnum) {
					if (j >= MAX_WING_SLOTS) {
						Warning(LOCATION, "Starting Wing '%s' has more than 'MAX_WING_SLOTS' ships\n", Starting_wing_names[i]);
						break;
					}
					const wss_unit& slot = Player_loadout.unit_data[w * MAX_WING_SLOTS + j];
					// A waiting ship whose stored slot is empty keeps its mission loadout.
					if (slot.ship_class >= 0 && slot.ship_class < ship_info_size()) {
						p->ship_class = slot.ship_class;
						wss_unit* saved = Wss_slots;
						wss_unit temp[MAX_WSS_SLOTS];
						// The weapon writers take a slot number and read Wss_slots, so the stored
						// unit is offered as slot 0 of a temporary array. The real pointer must be
						// put back before temp goes out of scope.
						temp[0] = slot;
						Wss_slots = temp;
						wl_update_parse_object_weapons(p, 0);
						Wss_slots = saved;
					}
					// Counted for an empty stored slot too, so that later ships still meet their
					// own slot.
					++j;
				}
				p = next;
			}
		} else {
			int removed[MAX_WING_SLOTS] = {-1, -1, -1, -1};
			for (int j = 0; j < MAX_WING_SLOTS; ++j) {
				const int shipnum = wp.ship_index[j];
				if (shipnum < 0 || shipnum >= MAX_SHIPS) {
					continue;
				}
				const wss_unit& slot = Player_loadout.unit_data[w * MAX_WING_SLOTS + j];
				ship& sp = Ships[shipnum];
				// Unlike a waiting ship, a ship already in the mission is deleted when its stored
				// slot is empty.
				if (slot.ship_class == -1) {
					ship_add_exited_ship(&sp, Ship::Exit_Flags::Player_deleted);
					obj_delete(sp.objnum);
					hud_set_wingman_status_none(sp.wing_status_wing_index, sp.wing_status_wing_pos);
					removed[j] = shipnum;
					continue;
				}
				if (slot.ship_class < 0 || slot.ship_class >= ship_info_size()) {
					continue;
				}
				// The type is changed before the weapons are written, so the stored weapons have
				// the last word.
				if (sp.ship_info_index != slot.ship_class) {
					change_ship_type(shipnum, slot.ship_class);
				}
				wss_unit* saved = Wss_slots;
				wss_unit temp[MAX_WSS_SLOTS];
				temp[0] = slot;
				Wss_slots = temp;
				wl_bash_ship_weapons(&sp.weapons, 0);
				Wss_slots = saved;
			}
			// Wing cleanup is handed the wing itself, so it waits until the loop above has
			// finished reading ship_index.
			for (int j = 0; j < MAX_WING_SLOTS; ++j) {
				if (removed[j] >= 0) {
					ship_wing_cleanup(removed[j], &wp);
				}
			}
		}
		++w;
	}
}
