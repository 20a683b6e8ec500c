#pragma once

// The formula packet: the effects the host's formulas had, one entry per operator (code, value
// byte count, values, 0xFF). Least version until in-mission replication lands: the host collects
// its entries in memory (sent()) and a client reads a received packet back.

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

struct net_player;
class p_object;
class object;

class sexp_network_packet {
  public:
	static constexpr int MAX_PACKET_SIZE = 1218;
	static constexpr ubyte TERMINATOR = 0xFF;

	// Takes the received bytes (at most MAX_PACKET_SIZE are kept), read from the start.
	void load(const ubyte* bytes, int size);

	// Host side; each call does nothing unless this machine is the server of a multiplayer game.
	// Opens an entry for the operator being evaluated (or op when given).
	void start_callback(int op = -1);
	void send_int(int value);
	void send_float(float value);
	void send_bool(bool value);
	void send_ushort(ushort value);
	void send_string(const char* text);
	void send_vec3d(const vec3d& v);
	// Ships, objects and parse objects travel as their network signatures.
	void send_ship(int shipnum);
	void send_object(const object* objp);
	void send_parse_object(const p_object* pobjp);
	void end_callback();
	// An entry without values.
	void do_callback(int op = -1);
	// The entries written so far, as a client receives them.
	const TQX_vector<ubyte>& sent() const { return sent_; }
	void clear_sent() { sent_.clear(); }

	int sexp_bytes_left() const { return size_ - offset_; }

	// The next entry's operator code, after checking the last one was read whole; -1 when the
	// packet holds no whole entry header.
	int get_next_operator();
	int get_operator() const { return op_num_; }
	// Values of the current entry; false (value unchanged) when the entry has no such value left.
	bool get_int(int& value);
	bool get_float(float& value);
	bool get_bool(bool& value);
	bool get_ushort(ushort& value);
	bool get_vec3d(vec3d& value);
	// False also when no live ship, object or parse object has the received signature.
	bool get_ship(int& shipnum);
	bool get_object(object*& objp);
	bool get_parse_object(p_object*& pobjp);
	// A 16-bit length and that many bytes; at most size - 1 are kept and the rest skipped. A length
	// past the entry's end is a malformed entry: false, and the entry's values are used up.
	bool get_string(char* buffer, size_t size);
	// Skips the rest of the entry and its terminator; true when the terminator was right.
	bool sexp_discard_operator();
	// Ends a replay: skips values it left unread, reads the terminator and resets the current
	// operator. A wrong terminator discards the rest of the packet.
	void finished_callback();
	void discard_packet() { offset_ = size_; }
	// A replay that met a value it cannot use drops what is left of its entry.
	void discard_remaining_callback_data();
	// Sends the pending effects of the host's formulas. Least version until in-mission
	// replication lands: noted only.
	void sexp_flush_packet();

  private:
	ubyte data_[MAX_PACKET_SIZE] = {};
	int size_ = 0;
	int offset_ = 0;
	int op_num_ = -1;
	int current_argument_count_ = 0;

	bool take(int bytes);
	void append(const void* bytes, int count);
	TQX_vector<ubyte> sent_;
	// Start of the open host entry in sent_, -1 when none is open.
	int open_entry_ = -1;
};

extern sexp_network_packet Current_sexp_network_packet;

// The packet handler: takes a formula packet, only from the session's host, and replays it.
void sexp_packet_received(const ubyte* data, int size, const net_player* sender);
