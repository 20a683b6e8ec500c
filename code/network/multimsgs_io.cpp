/*
 * Packs fields into packets byte by byte, unpacks them with a check against the received length,
 * and gathers finished packets in per-player buffers until they are sent. Writer and reader mirror
 * each other field for field, so a change of order or width on one side must be made on the other.
 * Finished packets are appended to the buffers in a player's s_info, several to a block, and a
 * buffer is flushed first when the next packet would not fit. A server keeps buffers for each
 * other player; a client uses only its own record's, which lead to the server.
 */
#include "network/multimsgs_io.h"

#include <algorithm>

#include "globalincs/systemvars.h"
#include "network/multi.h"

// ---- Writing ------------------------------------------------------------------------------------

void packet_writer::u8(ubyte v)
{
	// The size must stay below the limit, not just reach it: a field that would end exactly at
	// MAX_PACKET_SIZE already trips this check.
	Assertion((static_cast<size_t>(packet_size) + sizeof(v)) < MAX_PACKET_SIZE,
	          "(static_cast<size_t>(packet_size) + sizeof(val)) < MAX_PACKET_SIZE");
	data_[packet_size++] = v;
}

// Low byte first whatever the machine's own byte order: 0x1234 is written as 34 12.
void packet_writer::u16(ushort v)
{
	Assertion((static_cast<size_t>(packet_size) + sizeof(v)) < MAX_PACKET_SIZE,
	          "(static_cast<size_t>(packet_size) + sizeof(val)) < MAX_PACKET_SIZE");
	data_[packet_size++] = static_cast<ubyte>(v & 0xff);
	data_[packet_size++] = static_cast<ubyte>(v >> 8);
}

void packet_writer::u32(uint v)
{
	Assertion((static_cast<size_t>(packet_size) + sizeof(v)) < MAX_PACKET_SIZE,
	          "(static_cast<size_t>(packet_size) + sizeof(val)) < MAX_PACKET_SIZE");
	// Shifts of 0, 8, 16 and 24 bits put the low byte first: 0x11223344 is written as 44 33 22 11.
	for (int i = 0; i < 4; ++i) {
		data_[packet_size++] = static_cast<ubyte>(v >> (8 * i));
	}
}

// Sends the float's bit pattern through u32, so it gets the same byte order as an integer: 1.0f is
// 0x3f800000 and becomes 00 00 80 3f. Copying the bits with memcpy avoids the aliasing trouble of
// a pointer cast.
void packet_writer::f32(float v)
{
	uint bits;
	std::memcpy(&bits, &v, sizeof bits);
	u32(bits);
}

void packet_writer::vec(const vec3d& v)
{
	f32(v.xyz.x);
	f32(v.xyz.y);
	f32(v.xyz.z);
}

// Adds no length of its own, so the reading side must know len beforehand or find it in an earlier
// field.
void packet_writer::bytes(const void* src, int len)
{
	Assertion(len >= 0 && static_cast<size_t>(packet_size) + static_cast<size_t>(len) < MAX_PACKET_SIZE,
	          "(static_cast<size_t>(packet_size) + len) < MAX_PACKET_SIZE");
	std::memcpy(data_ + packet_size, src, static_cast<size_t>(len));
	packet_size += len;
}

// Writes a length byte and then the text without its terminator: "abc" becomes 3, 'a', 'b', 'c'.
// One byte can count only to 255; string16 and string32 differ in the width of the prefix.
void packet_writer::string(const char* msg)
{
	const size_t len = std::strlen(msg);
	// Prefix and text are checked together before either is written, so a text that does not fit
	// is caught before its length is in the packet.
	Assertion((static_cast<size_t>(packet_size) + len + sizeof(uint8_t)) < MAX_PACKET_SIZE,
	          "(static_cast<size_t>(packet_size) + strlen(msg) + sizeof(uint8_t)) < MAX_PACKET_SIZE");
	Assertion(len <= UINT8_MAX, "strlen(msg) <= UINT8_MAX");
	u8(static_cast<ubyte>(len));
	bytes(msg, static_cast<int>(len));
}

void packet_writer::string16(const char* msg)
{
	const size_t len = std::strlen(msg);
	Assertion((static_cast<size_t>(packet_size) + len + sizeof(uint16_t)) < MAX_PACKET_SIZE,
	          "(static_cast<size_t>(packet_size) + strlen(msg) + sizeof(uint16_t)) < MAX_PACKET_SIZE");
	u16(static_cast<ushort>(len));
	bytes(msg, static_cast<int>(len));
}

void packet_writer::string32(const char* msg)
{
	const size_t len = std::strlen(msg);
	Assertion((static_cast<size_t>(packet_size) + len + sizeof(int32_t)) < MAX_PACKET_SIZE,
	          "(static_cast<size_t>(packet_size) + strlen(msg) + sizeof(int32_t)) < MAX_PACKET_SIZE");
	i32(static_cast<int>(len));
	bytes(msg, static_cast<int>(len));
}

// Takes 18 bytes, 16 of address and 2 of port, the layout add_net_addr and get_net_addr also use.
void packet_writer::addr(const net_addr& a)
{
	bytes(a.addr, 16);
	u16(a.port);
}

// Nothing in the packet marks the fields, so packet_reader::join must read them in exactly this
// order. The size varies with the texts: with all five empty it is 21 bytes, 5 of lengths and 16
// of fixed fields.
void packet_writer::join(const join_request& jr)
{
	string(jr.passwd);
	string(jr.callsign);
	string(jr.image_filename);
	string(jr.squad_filename);
	u8(jr.player_rank);
	u8(jr.flags);
	i32(jr.tracker_id);
	i32(jr.player_options_flags);
	i32(jr.player_options_obj_update_level);
	u8(jr.version);
	u8(jr.comp_version);
	string(jr.kvn_squad_name);
}

// ---- Reading ------------------------------------------------------------------------------------

uint packet_reader::u32()
{
	if (!take(4)) {
		return 0;
	}
	// take() has already moved the position past the field, so its four bytes lie just behind
	// pos_.
	const ubyte* p = data_ + pos_ - 4;
	// Each byte is widened to uint before its shift; left as an int, a top byte of 0x80 or more
	// would be shifted into the sign bit.
	return static_cast<uint>(p[0]) | (static_cast<uint>(p[1]) << 8) | (static_cast<uint>(p[2]) << 16) |
	       (static_cast<uint>(p[3]) << 24);
}

float packet_reader::f32()
{
	const uint bits = u32();
	float f;
	std::memcpy(&f, &bits, sizeof f);
	return f;
}

vec3d packet_reader::vec()
{
	vec3d v;
	v.xyz.x = f32();
	v.xyz.y = f32();
	v.xyz.z = f32();
	return v;
}

// Shared tail of the three string readers, called once the length n has been read.
void packet_reader::text(int n, char* out, int capacity)
{
	// Terminated before the read is tried, so a refused length leaves an empty string and not
	// whatever out held before.
	if (capacity > 0) {
		out[0] = '\0';
	}
	const int start = pos_;
	if (!take(n)) {
		return;
	}
	if (capacity <= 0) {
		return;
	}
	// The position has moved by the full n even when less is kept: a text of 40 for a buffer of 33
	// stores 32 characters and the terminator, and the next field is still read from its right
	// place.
	const int kept = std::min(n, capacity - 1);
	std::memcpy(out, data_ + start, static_cast<size_t>(kept));
	out[kept] = '\0';
}

void packet_reader::string(char* out, int capacity)
{
	const int n = u8();
	text(n, out, capacity);
}

void packet_reader::string16(char* out, int capacity)
{
	const int n = u16();
	text(n, out, capacity);
}

void packet_reader::string32(char* out, int capacity)
{
	// A negative length would move the position backwards; take() refuses it.
	const int n = i32();
	text(n, out, capacity);
}

void packet_reader::addr(net_addr* a)
{
	bytes(a->addr, 16);
	a->port = u16();
}

void packet_reader::bytes(void* out, int len)
{
	const int start = pos_;
	if (take(len)) {
		std::memcpy(out, data_ + start, static_cast<size_t>(len));
	} else {
		// A failed read yields zeros, as the number readers do. The max keeps a negative len from
		// turning into a huge size_t.
		std::memset(out, 0, static_cast<size_t>(std::max(len, 0)));
	}
}

void packet_reader::join(join_request* jr)
{
	string(jr->passwd, sizeof jr->passwd);
	string(jr->callsign, sizeof jr->callsign);
	string(jr->image_filename, sizeof jr->image_filename);
	string(jr->squad_filename, sizeof jr->squad_filename);
	jr->player_rank = u8();
	jr->flags = u8();
	jr->tracker_id = i32();
	jr->player_options_flags = i32();
	jr->player_options_obj_update_level = i32();
	jr->version = u8();
	jr->comp_version = u8();
	string(jr->kvn_squad_name, sizeof jr->kvn_squad_name);
}

void add_net_addr(ubyte* data, int* size, const net_addr* addr)
{
	Assertion(*size + 18 < MAX_PACKET_SIZE, "(static_cast<size_t>(packet_size) + sizeof(val)) < MAX_PACKET_SIZE");
	std::memcpy(data + *size, addr->addr, 16);
	data[*size + 16] = static_cast<ubyte>(addr->port & 0xff);
	data[*size + 17] = static_cast<ubyte>(addr->port >> 8);
	*size += 18;
}

// Has no length to check against: the caller must know that 18 bytes are there from *offset on.
void get_net_addr(const ubyte* data, int* offset, net_addr* addr)
{
	std::memcpy(addr->addr, data + *offset, 16);
	addr->port = static_cast<ushort>(data[*offset + 16] | (data[*offset + 17] << 8));
	*offset += 18;
}

// Builds the request in a writer that already holds the caller's first *size bytes, so the
// writer's size checks count them too, then copies back only what join() added.
void add_join_request(ubyte* data, int* size, const join_request* jr)
{
	packet_writer w(data[0]);
	w.packet_size = *size;
	std::memcpy(w.data(), data, static_cast<size_t>(*size));
	w.join(*jr);
	std::memcpy(data + *size, w.data() + *size, static_cast<size_t>(w.size() - *size));
	*size = w.size();
}

void get_join_request(const ubyte* data, int* offset, join_request* jr)
{
	// The callers' arrays hold a whole packet; the reader keeps to it.
	packet_reader r(data, MAX_PACKET_SIZE);
	// A reader starts at position 1, behind the type byte, so skipping *offset - 1 lands on
	// *offset: for 5 it skips 4. *offset must be at least 1, since take() refuses a negative skip
	// and the whole request would then read as empty.
	r.skip(*offset - 1);
	r.join(jr);
	*offset = r.pos();
}

// ---- Outgoing buffers ---------------------------------------------------------------------------

namespace {

// True only for a pointer into Net_players during a multiplayer game. slot_of subtracts pointers,
// which has meaning only inside that array, so this test has to come first.
bool addressable(const net_player* pl)
{
	if (pl == nullptr || pl < &Net_players[0] || pl >= &Net_players[MAX_PLAYERS]) {
		return false;
	}
	return (Game_mode & GM_MULTIPLAYER) != 0;
}

// The server never queues for itself, a client only for the server (its own record).
bool queueable(const net_player* pl)
{
	if (!addressable(pl)) {
		return false;
	}
	return MULTIPLAYER_MASTER ? pl != Net_player : pl == Net_player;
}

int slot_of(const net_player* pl)
{
	return static_cast<int>(pl - &Net_players[0]);
}

} // namespace

// Queues a copy of the packet for the next flush. If it does not fit behind what is waiting, the
// waiting bytes are sent first and the packet starts an empty buffer, so packets keep their order
// and are not split.
void multi_io_send(net_player* pl, const ubyte* data, int len)
{
	if (!queueable(pl)) {
		return;
	}
	net_player_server_info& s = pl->s_info;
	if (s.unreliable_buffer_size + len > MAX_PACKET_SIZE) {
		multi_io_send_force(pl);
		s.unreliable_buffer_size = 0;
	}
	Assertion((pl->s_info.unreliable_buffer_size + len) <= MAX_PACKET_SIZE,
	          "(pl->s_info.unreliable_buffer_size + len) <= MAX_PACKET_SIZE");
	// Only a negative length or a packet bigger than a whole buffer still fails here, and it is
	// dropped.
	if (len < 0 || s.unreliable_buffer_size + len > MAX_PACKET_SIZE) {
		return;
	}
	std::memcpy(s.unreliable_buffer + s.unreliable_buffer_size, data, static_cast<size_t>(len));
	s.unreliable_buffer_size += len;
}

// Like multi_io_send, except that the flush may leave the buffer full, so the room has to be
// tested again after it.
void multi_io_send_reliable(net_player* pl, const ubyte* data, int len)
{
	if (!queueable(pl)) {
		return;
	}
	net_player_server_info& s = pl->s_info;
	if (s.reliable_buffer_size + len > MAX_PACKET_SIZE) {
		multi_io_send_reliable_force(pl);
		// A flush the full window refused keeps its bytes; what does not fit behind them is
		// dropped rather than written past the buffer.
		if (s.reliable_buffer_size + len > MAX_PACKET_SIZE) {
			nprintf(("Network", "Reliable buffer of player %d still full, dropping a packet of %d bytes\n",
			         slot_of(pl), len));
			return;
		}
	}
	Assertion((pl->s_info.reliable_buffer_size + len) <= MAX_PACKET_SIZE,
	          "(pl->s_info.reliable_buffer_size + len) <= MAX_PACKET_SIZE");
	if (len < 0) {
		return;
	}
	std::memcpy(s.reliable_buffer + s.reliable_buffer_size, data, static_cast<size_t>(len));
	s.reliable_buffer_size += len;
}

namespace {

// The server's broadcasts go to every connected player but itself and the one left out; players
// still joining in-game are skipped unless they watch as observers.
template <typename Send>
void send_to_all_players(const net_player* ignore, Send send)
{
	Assertion(MULTIPLAYER_MASTER, "MULTIPLAYER_MASTER");
	if (!MULTIPLAYER_MASTER) {
		return;
	}
	for (net_player& np : Net_players) {
		if (!MULTI_CONNECTED(np) || &np == Net_player || &np == ignore) {
			continue;
		}
		if ((np.flags & NETINFO_FLAG_INGAME_JOIN) && !(np.flags & NETINFO_FLAG_OBS_PLAYER)) {
			continue;
		}
		send(&np);
	}
}

} // namespace

// Every recipient gets its own copy in its own buffer, so one player's full buffer is flushed
// without touching the others.
void multi_io_send_to_all(const ubyte* data, int len, const net_player* ignore)
{
	send_to_all_players(ignore, [&](net_player* np) { multi_io_send(np, data, len); });
}

void multi_io_send_to_all_reliable(const ubyte* data, int len, const net_player* ignore)
{
	send_to_all_players(ignore, [&](net_player* np) { multi_io_send_reliable(np, data, len); });
}

// Empties the buffer whatever cvnet_send returns: unreliable data is not kept for another try.
// Only the server adds the size to the player's sv_bytes_sent.
void multi_io_send_force(net_player* pl)
{
	if (!addressable(pl)) {
		return;
	}
	net_player_server_info& s = pl->s_info;
	if (MULTIPLAYER_MASTER) {
		cvnet_send(&pl->p_info.addr, s.unreliable_buffer, s.unreliable_buffer_size, slot_of(pl));
		pl->sv_bytes_sent += s.unreliable_buffer_size;
	} else {
		cvnet_send(&Netgame.server_addr, s.unreliable_buffer, s.unreliable_buffer_size, slot_of(pl));
	}
	s.unreliable_buffer_size = 0;
}

void multi_io_send_reliable_force(net_player* pl)
{
	if (!addressable(pl)) {
		return;
	}
	net_player_server_info& s = pl->s_info;
	// The server has one reliable socket per player; a client has a single one, to the server, in
	// its own record.
	const CVNET_SOCKET_RELIABLE socket = MULTIPLAYER_MASTER ? pl->reliable_socket : Net_player->reliable_socket;
	if (s.reliable_buffer_size == 0) {
		return;
	}
	// A full send window refuses the block: it stays here and goes with the next flush.
	if (cvnet_rel_send(socket, s.reliable_buffer, s.reliable_buffer_size, slot_of(pl)) == 0) {
		return;
	}
	s.reliable_buffer_size = 0;
}

// Sends what has gathered, unreliable before reliable for each player. The size tests avoid
// sending empty blocks. Unlike the broadcasts, this does not pass over players still joining
// in-game, because packets addressed to them directly wait in the same buffers.
void multi_io_send_buffered_packets()
{
	if (!(Game_mode & GM_MULTIPLAYER) || Net_player == nullptr) {
		return;
	}
	if (MULTIPLAYER_MASTER) {
		for (net_player& np : Net_players) {
			if (!MULTI_CONNECTED(np) || &np == Net_player) {
				continue;
			}
			if (np.s_info.unreliable_buffer_size > 0) {
				multi_io_send_force(&np);
			}
			if (np.s_info.reliable_buffer_size > 0) {
				multi_io_send_reliable_force(&np);
			}
		}
		return;
	}
	if (Net_player->s_info.unreliable_buffer_size > 0) {
		multi_io_send_force(Net_player);
	}
	if (Net_player->s_info.reliable_buffer_size > 0) {
		multi_io_send_reliable_force(Net_player);
	}
}
