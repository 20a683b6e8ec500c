#pragma once

// The field encoding of game packets, the reader that keeps a processor inside its datagram, and
// the per-player outgoing buffers packets leave through.

#include <cstring>

#include "globalincs/pstypes.h"
#include "math/vecmat.h"
#include "network/cvnet2.h"
#include "network/multimsgs.h"

struct net_player;
struct multi_local_options;

// What a client sends to ask for a place in a game.
#define JOIN_FLAG_AS_OBSERVER (1 << 0)
#define JOIN_FLAG_HAS_MODIFIED_DATA (1 << 2)
struct join_request {
	char passwd[17] = {};
	char callsign[28] = {};
	char image_filename[33] = {};
	char squad_filename[33] = {};
	ubyte player_rank = 0;
	ubyte flags = 0;
	int tracker_id = 0;
	int player_options_flags = 0;
	int player_options_obj_update_level = 0;
	ubyte version = 0;
	ubyte comp_version = 0;
	char kvn_squad_name[33] = {};
};

// A packet under construction: the type byte, then fields appended little-endian. A field that
// would make the packet 1221 bytes or more is a builder's fault.
class packet_writer {
  public:
	explicit packet_writer(ubyte type)
	{
		data_[0] = type;
		packet_size = 1;
	}

	void u8(ubyte v);
	void i8(char v) { u8(static_cast<ubyte>(v)); }
	void u16(ushort v);
	void i16(short v) { u16(static_cast<ushort>(v)); }
	void u32(uint v);
	void i32(int v) { u32(static_cast<uint>(v)); }
	void f32(float v);
	void vec(const vec3d& v);
	void sig(ushort v) { u16(v); }
	void pid(short v) { i16(v); }
	void string(const char* msg);
	void string16(const char* msg);
	void string32(const char* msg);
	void addr(const net_addr& a);
	void join(const join_request& jr);
	void bytes(const void* src, int len);

	const ubyte* data() const { return data_; }
	ubyte* data() { return data_; }
	int size() const { return packet_size; }

	int packet_size;

  private:
	ubyte data_[MAX_PACKET_SIZE];
};

// Reads a received packet's fields from behind its type byte. A field past what is left of the
// datagram reads as zeros and spoils the packet; a spoiled packet consumes the rest of its
// datagram, so the walk ends there and never reads past the received bytes.
class packet_reader {
  public:
	packet_reader(const ubyte* data, const header* hinfo) : data_(data), left_(hinfo->bytes_left) {}
	packet_reader(const ubyte* data, int len) : data_(data), left_(len) {}

	ubyte u8() { return take(1) ? data_[pos_ - 1] : 0; }
	char i8() { return static_cast<char>(u8()); }
	ushort u16() { return take(2) ? static_cast<ushort>(data_[pos_ - 2] | (data_[pos_ - 1] << 8)) : 0; }
	short i16() { return static_cast<short>(u16()); }
	uint u32();
	int i32() { return static_cast<int>(u32()); }
	float f32();
	vec3d vec();
	ushort sig() { return u16(); }
	short pid() { return i16(); }
	// Copies at most capacity - 1 characters and always terminates; the rest of a longer text is
	// skipped so the fields after it stay in place.
	void string(char* out, int capacity);
	void string16(char* out, int capacity);
	void string32(char* out, int capacity);
	void addr(net_addr* a);
	void join(join_request* jr);
	void bytes(void* out, int len);
	void skip(int len) { take(len); }

	bool ok() const { return ok_; }
	int pos() const { return pos_; }
	// What the packet consumed, type byte included.
	int consumed() const { return ok_ ? pos_ : (left_ > 1 ? left_ : 1); }
	// Sets the header's consumed count; false when the packet ran past its datagram.
	bool finish(header* hinfo) const
	{
		hinfo->bytes_processed = consumed();
		return ok_;
	}

  private:
	bool take(int n)
	{
		if (!ok_ || n < 0 || n > left_ - pos_) {
			ok_ = false;
			return false;
		}
		pos_ += n;
		return true;
	}
	void text(int n, char* out, int capacity);

	const ubyte* data_;
	int left_;
	int pos_ = 1;
	bool ok_ = true;
};

// The encoding calls by their own names, over a byte array and a running position.
void add_net_addr(ubyte* data, int* size, const net_addr* addr);
void get_net_addr(const ubyte* data, int* offset, net_addr* addr);
void add_join_request(ubyte* data, int* size, const join_request* jr);
void get_join_request(const ubyte* data, int* offset, join_request* jr);

// Sends: queued per player and flushed once a frame; none reports failure.
void multi_io_send(net_player* pl, const ubyte* data, int len);
void multi_io_send_reliable(net_player* pl, const ubyte* data, int len);
void multi_io_send_to_all(const ubyte* data, int len, const net_player* ignore = nullptr);
void multi_io_send_to_all_reliable(const ubyte* data, int len, const net_player* ignore = nullptr);
void multi_io_send_force(net_player* pl);
void multi_io_send_reliable_force(net_player* pl);
void multi_io_send_buffered_packets();
