#include <algorithm>

#include "network/multi.h"
#include "network/multi_log.h"
#include "network/multi_sexp.h"
#include "parse/sexp.h"

sexp_network_packet Current_sexp_network_packet;

namespace {

const char* operator_name(int code)
{
	for (const auto& op : Operators) {
		if (op.value == code) {
			return op.text.c_str();
		}
	}
	return "unknown operator";
}

// The protocol is little-endian whatever the machine.
int read_le32(const ubyte* p)
{
	return static_cast<int>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
	                        (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

int read_le16(const ubyte* p)
{
	return static_cast<int>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8));
}

} // namespace

void sexp_network_packet::load(const ubyte* bytes, int size)
{
	size_ = std::clamp(size, 0, MAX_PACKET_SIZE);
	if (size_ > 0) {
		memcpy(data_, bytes, static_cast<size_t>(size_));
	}
	offset_ = 0;
	op_num_ = -1;
	current_argument_count_ = 0;
}

int sexp_network_packet::get_next_operator()
{
	if (op_num_ != -1) {
		if (current_argument_count_ > 0) {
			Warning(LOCATION,
			        "%s has returned to multi_sexp_eval() without removing all the data the server wrote during its "
			        "callback. Trace out and fix this!",
			        operator_name(op_num_));
		}
		if (sexp_bytes_left() <= 0 || data_[offset_] != TERMINATOR) {
			Warning(LOCATION,
			        "%s has returned to multi_sexp_eval() without finding the terminator. Discarding packet! Trace "
			        "out and fix this!",
			        operator_name(op_num_));
			discard_packet();
			op_num_ = -1;
			return -1;
		}
		++offset_;
		op_num_ = -1;
	}
	if (sexp_bytes_left() < 6) {
		discard_packet();
		return -1;
	}
	op_num_ = read_le32(data_ + offset_);
	current_argument_count_ = read_le16(data_ + offset_ + 4);
	offset_ += 6;
	return op_num_;
}

bool sexp_network_packet::get_int(int& value)
{
	if (current_argument_count_ < 4 || sexp_bytes_left() < 4) {
		return false;
	}
	value = read_le32(data_ + offset_);
	offset_ += 4;
	current_argument_count_ -= 4;
	return true;
}

bool sexp_network_packet::get_string(char* buffer, size_t size)
{
	if (buffer == nullptr || size == 0 || current_argument_count_ < 2 || sexp_bytes_left() < 2) {
		return false;
	}
	const int length = read_le16(data_ + offset_);
	offset_ += 2;
	current_argument_count_ -= 2;
	const int available = std::min(current_argument_count_, sexp_bytes_left());
	if (length > available) {
		// The host's length runs past the entry: nothing of it can be trusted.
		offset_ += available;
		current_argument_count_ = 0;
		return false;
	}
	const size_t kept = std::min(static_cast<size_t>(length), size - 1);
	memcpy(buffer, data_ + offset_, kept);
	buffer[kept] = '\0';
	offset_ += length;
	current_argument_count_ -= length;
	return true;
}

bool sexp_network_packet::sexp_discard_operator()
{
	offset_ += std::min(std::max(current_argument_count_, 0), sexp_bytes_left());
	current_argument_count_ = 0;
	op_num_ = -1;
	if (sexp_bytes_left() <= 0) {
		return false;
	}
	return data_[offset_++] == TERMINATOR;
}

void sexp_network_packet::finished_callback()
{
	if (current_argument_count_ > 0) {
		ml_printf("WARNING! Multi sexp '%s' contains %d bytes of excess/unknown data!", operator_name(op_num_),
		          current_argument_count_);
	}
	if (!sexp_discard_operator()) {
		Warning(LOCATION,
		        "multi_get_x function call has been called on an improperly terminated callback. Trace out and fix "
		        "this!");
		discard_packet();
	}
}

void sexp_packet_received(const ubyte* data, int size, const net_player* sender)
{
	// Only the host evaluates formulas; a formula packet from anyone else is dropped unread.
	if (!MULTIPLAYER_CLIENT || sender == nullptr || sender == Net_player || !(sender->flags & NETINFO_FLAG_AM_MASTER)) {
		ml_printf("Dropping a formula packet that did not come from the host.");
		return;
	}
	Current_sexp_network_packet.load(data, size);
	multi_sexp_eval();
}
