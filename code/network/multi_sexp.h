#pragma once

// The formula packet: on a client, the effects the host's formulas had, one entry per operator
// (code, value byte count, values, 0xFF). Least version until in-mission replication lands: only
// the client's reading side exists.

#include "globalincs/pstypes.h"

struct net_player;

class sexp_network_packet {
  public:
	static constexpr int MAX_PACKET_SIZE = 1218;
	static constexpr ubyte TERMINATOR = 0xFF;

	// Takes the received bytes (at most MAX_PACKET_SIZE are kept), read from the start.
	void load(const ubyte* bytes, int size);
	int sexp_bytes_left() const { return size_ - offset_; }

	// The next entry's operator code, after checking the last one was read whole; -1 when the
	// packet holds no whole entry header.
	int get_next_operator();
	int get_operator() const { return op_num_; }
	// Values of the current entry; false (value unchanged) when the entry has no such value left.
	bool get_int(int& value);
	// A 16-bit length and that many bytes; at most size - 1 are kept and the rest skipped. A length
	// past the entry's end is a malformed entry: false, and the entry's values are used up.
	bool get_string(char* buffer, size_t size);
	// Skips the rest of the entry and its terminator; true when the terminator was right.
	bool sexp_discard_operator();
	// Ends a replay: skips values it left unread, reads the terminator and resets the current
	// operator. A wrong terminator discards the rest of the packet.
	void finished_callback();
	void discard_packet() { offset_ = size_; }
	// Sends the pending effects of the host's formulas. Least version until in-mission
	// replication lands: noted only.
	void sexp_flush_packet();

  private:
	ubyte data_[MAX_PACKET_SIZE] = {};
	int size_ = 0;
	int offset_ = 0;
	int op_num_ = -1;
	int current_argument_count_ = 0;
};

extern sexp_network_packet Current_sexp_network_packet;

// The packet handler: takes a formula packet, only from the session's host, and replays it.
void sexp_packet_received(const ubyte* data, int size, const net_player* sender);
