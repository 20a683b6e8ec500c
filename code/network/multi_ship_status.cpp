// The ship status packet: a client's critical control actions, sent to the server, which performs
// them on that client's ship and echoes them back so the client performs them too. Both ends take
// the sets from a peer, so who sent them and which bits they carry are checked before any action.

#include "network/multi_ship_status.h"

#include <algorithm>
#include <cstring>

#include "controlconfig/controlsconfig.h"
#include "io/keycontrol.h"
#include "io/timer.h"
#include "network/multi.h"
#include "network/multi_packets.h"
#include "network/multimsgs.h"
#include "network/multimsgs_io.h"
#include "network/multiutil.h"
#include "playerman/player.h"

bool Multi_button_info_ok = false;

namespace {

// The server keeps the ids of the last sets each player sent, so a set that arrives twice is
// performed once.
constexpr int Held_sets = 29;
struct received_sets {
	short player_id = -1;
	int ids[Held_sets] = {};
	fix arrived[Held_sets] = {};
	int count = 0;
};
received_sets Received[MAX_PLAYERS];

button_info Gathered;
int Send_stamp = -1;
int Next_id = 0;

received_sets& sets_of(int index)
{
	received_sets& r = Received[index];
	// A slot taken by another player starts with no sets.
	if (r.player_id != Net_players[index].player_id) {
		r = received_sets();
		r.player_id = Net_players[index].player_id;
	}
	return r;
}

bool seen(const received_sets& r, int id)
{
	return std::find(r.ids, r.ids + r.count, id) != r.ids + r.count;
}

void remember(received_sets& r, int id)
{
	int slot = r.count;
	if (r.count < Held_sets) {
		++r.count;
	} else {
		slot = static_cast<int>(std::min_element(r.arrived, r.arrived + Held_sets) - r.arrived);
	}
	r.ids[slot] = id;
	r.arrived[slot] = std::max<fix>(1, timer_get_fixed_seconds());
}

// Bits past the last action belong to nothing; a set carrying them is kept without them.
void drop_unknown_bits(button_info* bi)
{
	for (int n = CCFG_MAX; n < NUM_BUTTON_FIELDS * 32; ++n) {
		button_info_unset(bi, n);
	}
}

bool any_set(const button_info& bi)
{
	return std::any_of(std::begin(bi.status), std::end(bi.status), [](uint w) { return w != 0; });
}

} // namespace

void multi_ship_status_reset()
{
	for (received_sets& r : Received) {
		r = received_sets();
	}
	button_info_clear(&Gathered);
	Send_stamp = -1;
	Next_id = 0;
}

void send_ship_status_packet(net_player* pl, const button_info* bi, int id)
{
	if (pl == nullptr || bi == nullptr) {
		return;
	}
	int words = NUM_BUTTON_FIELDS;
	while (words > 0 && bi->status[words - 1] == 0) {
		--words;
	}
	packet_writer out(SHIP_STATUS);
	out.i32(id);
	out.u8(static_cast<ubyte>(words));
	for (int i = 0; i < words; ++i) {
		out.u32(bi->status[i]);
	}
	if (MULTIPLAYER_MASTER) {
		multi_io_send_reliable(pl, out.data(), out.size());
	} else {
		multi_io_send(pl, out.data(), out.size());
	}
}

void process_ship_status_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	const int id = in.i32();
	const int words = in.u8();
	button_info bi;
	for (int i = 0; i < words; ++i) {
		const uint word = in.u32();
		if (i < NUM_BUTTON_FIELDS) {
			bi.status[i] = word;
		}
	}
	if (!in.finish(hinfo)) {
		nprintf(("Network", "Ship status packet cut short, ignoring the rest of the datagram\n"));
		return;
	}
	if (!(Game_mode & GM_MULTIPLAYER)) {
		return;
	}
	drop_unknown_bits(&bi);

	const int sender = find_player_index(hinfo->id);
	if (!MULTIPLAYER_MASTER) {
		// Only the server's echo is performed: any other peer could change this ship's settings.
		if (sender < 0 || &Net_players[sender] == Net_player || !(Net_players[sender].flags & NETINFO_FLAG_AM_MASTER)) {
			nprintf(("Network", "Ignoring a ship status packet that did not come from the server\n"));
			return;
		}
		multi_apply_ship_status(Net_player, &bi, true);
		return;
	}

	if (sender < 0 || &Net_players[sender] == Net_player) {
		nprintf(("Network", "Ignoring a ship status packet from no player\n"));
		return;
	}
	net_player* pl = &Net_players[sender];
	if (pl->flags & NETINFO_FLAG_IS_OBSERVER) {
		return;
	}
	received_sets& sets = sets_of(sender);
	if (seen(sets, id)) {
		return;
	}
	remember(sets, id);
	send_ship_status_packet(pl, &bi, id);
	// The actions act on the sender's own ship: the set names no other.
	multi_apply_ship_status(pl, &bi, false);
}

void multi_apply_ship_status(net_player* p, button_info* bi, bool locally)
{
	if (bi == nullptr) {
		return;
	}
	Multi_button_info_ok = true;
	for (int n = 0; n < CCFG_MAX; ++n) {
		if (button_info_query(bi, n) && button_function_critical(n, locally ? nullptr : p)) {
			button_info_unset(bi, n);
		}
	}
	Multi_button_info_ok = false;
}

void multi_maybe_send_ship_status()
{
	if (Player == nullptr || Net_player == nullptr) {
		return;
	}
	button_info pressed = Player->bi;
	button_strip_noncritical_keys(&pressed);
	for (int i = 0; i < NUM_BUTTON_FIELDS; ++i) {
		Gathered.status[i] |= pressed.status[i];
	}
	if (Send_stamp != -1 && !timestamp_elapsed_safe(Send_stamp, 700)) {
		return;
	}
	if (!any_set(Gathered)) {
		return;
	}
	drop_unknown_bits(&Gathered);
	send_ship_status_packet(Net_player, &Gathered, Next_id++);
	button_info_clear(&Gathered);
	Send_stamp = timestamp(350);
}

ushort multi_pack_ets(int shields, int weapons, int engines)
{
	return static_cast<ushort>(((shields & 0xF) << 8) | ((weapons & 0xF) << 4) | (engines & 0xF));
}

bool multi_unpack_ets(ushort packed, int* shields, int* weapons, int* engines)
{
	const int s = (packed >> 8) & 0xF;
	const int w = (packed >> 4) & 0xF;
	const int e = packed & 0xF;
	// Four bits reach 15, and the energy levels end at 12: a peer's larger index would read past them.
	if (s > 12 || w > 12 || e > 12 || s + w + e != 12 || (packed & 0xF000) != 0) {
		nprintf(("Network", "Ignoring energy transfer indices %d, %d, %d from a peer\n", s, w, e));
		return false;
	}
	*shields = s;
	*weapons = w;
	*engines = e;
	return true;
}
