/*
 * Writes the effects of formulas into a byte buffer on the server and reads such a buffer back on
 * a client. start_callback opens an entry, the send calls add values and end_callback completes
 * its header; while open_entry_ is -1 the sends and the end do nothing. On the client, load resets
 * the reader, get_next_operator opens an entry and the get calls use up its values. Values carry
 * no type, so they must be read in the order and widths in which they were sent.
 */
#include <algorithm>

#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multi_log.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "ship/ship.h"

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
	// Each byte is widened to unsigned before the shift, since a byte of 128 or more moved up 24
	// places would reach the sign bit of an int.
	return static_cast<int>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
	                        (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

int read_le16(const ubyte* p)
{
	return static_cast<int>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8));
}

void write_le(TQX_vector<ubyte>& out, uint32_t v, int bytes)
{
	for (int i = 0; i < bytes; ++i) {
		out.push_back(static_cast<ubyte>(v >> (8 * i)));
	}
}

object* object_by_signature(ushort sig)
{
	// Zero is what the send calls write for no object, so it must not match an object whose
	// signature is 0.
	if (sig == 0) {
		return nullptr;
	}
	for (object& o : Objects) {
		if (o.type != OBJ_NONE && o.net_signature == sig && !o.flags[Object::Object_Flags::Should_be_dead]) {
			return &o;
		}
	}
	return nullptr;
}

} // namespace

// ---- Host side -----------------------------------------------------------------------------------

void sexp_network_packet::start_callback(int op)
{
	if (!MULTIPLAYER_MASTER) {
		return;
	}
	if (open_entry_ >= 0) {
		// An entry left open would swallow this one: close it so both stay readable.
		end_callback();
	}
	if (op < 0) {
		op = Current_sexp_operator.empty() ? -1 : Current_sexp_operator.back();
	}
	// Kept as an index because sent_ may move its storage as it grows. The count written below is
	// a placeholder that end_callback fills in.
	open_entry_ = static_cast<int>(sent_.size());
	write_le(sent_, static_cast<uint32_t>(op), 4);
	write_le(sent_, 0, 2);
}

void sexp_network_packet::append(const void* bytes, int count)
{
	if (open_entry_ < 0) {
		return;
	}
	const auto* b = static_cast<const ubyte*>(bytes);
	sent_.insert(sent_.end(), b, b + count);
}

void sexp_network_packet::send_int(int value)
{
	if (open_entry_ < 0) {
		return;
	}
	write_le(sent_, static_cast<uint32_t>(value), 4);
}

void sexp_network_packet::send_float(float value)
{
	// The bit pattern is copied, not the number converted: 1.0f travels as 0x3F800000.
	uint32_t bits;
	memcpy(&bits, &value, 4);
	send_int(static_cast<int>(bits));
}

void sexp_network_packet::send_bool(bool value)
{
	const ubyte b = value ? 1 : 0;
	append(&b, 1);
}

void sexp_network_packet::send_ushort(ushort value)
{
	if (open_entry_ < 0) {
		return;
	}
	write_le(sent_, value, 2);
}

void sexp_network_packet::send_string(const char* text)
{
	// A null text is sent as an empty one. The length has 16 bits, so longer text is cut at 65535
	// bytes, and no closing zero is sent.
	const size_t length = text != nullptr ? std::min<size_t>(strlen(text), 0xFFFF) : 0;
	send_ushort(static_cast<ushort>(length));
	append(text, static_cast<int>(length));
}

void sexp_network_packet::send_vec3d(const vec3d& v)
{
	send_float(v.xyz.x);
	send_float(v.xyz.y);
	send_float(v.xyz.z);
}

void sexp_network_packet::send_ship(int shipnum)
{
	const bool valid = shipnum >= 0 && shipnum < MAX_SHIPS && Ships[shipnum].objnum >= 0;
	send_ushort(valid ? Objects[Ships[shipnum].objnum].net_signature : 0);
}

void sexp_network_packet::send_object(const object* objp)
{
	send_ushort(objp != nullptr ? objp->net_signature : 0);
}

void sexp_network_packet::send_parse_object(const p_object* pobjp)
{
	send_ushort(pobjp != nullptr ? pobjp->net_signature : 0);
}

void sexp_network_packet::end_callback()
{
	if (open_entry_ < 0) {
		return;
	}
	// The 6 bytes are the operator and the count itself. With one send_int the entry is 10 bytes
	// long here, so the count is 4 and goes out as 04 00; the terminator comes after and is not
	// counted.
	const size_t count = sent_.size() - static_cast<size_t>(open_entry_) - 6;
	sent_[static_cast<size_t>(open_entry_) + 4] = static_cast<ubyte>(count);
	sent_[static_cast<size_t>(open_entry_) + 5] = static_cast<ubyte>(count >> 8);
	sent_.push_back(TERMINATOR);
	open_entry_ = -1;
}

void sexp_network_packet::do_callback(int op)
{
	start_callback(op);
	end_callback();
}

// ---- Client side ---------------------------------------------------------------------------------

void sexp_network_packet::load(const ubyte* bytes, int size)
{
	// A negative size becomes 0, and bytes is then not read.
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
	// Runs when the last entry was not closed by finished_callback or sexp_discard_operator, which
	// both set op_num_ to -1 after dealing with the terminator themselves.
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
			// Without the terminator the start of the next entry is unknown, so the rest can't be
			// read.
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
	// Two limits apply: the entry's count keeps the read out of the next entry, and the bytes left
	// keep it inside the packet when the count claims too much.
	if (current_argument_count_ < 4 || sexp_bytes_left() < 4) {
		return false;
	}
	value = read_le32(data_ + offset_);
	offset_ += 4;
	current_argument_count_ -= 4;
	return true;
}

bool sexp_network_packet::take(int bytes)
{
	if (current_argument_count_ < bytes || sexp_bytes_left() < bytes) {
		return false;
	}
	offset_ += bytes;
	current_argument_count_ -= bytes;
	return true;
}

bool sexp_network_packet::get_float(float& value)
{
	int bits = 0;
	if (!get_int(bits)) {
		return false;
	}
	memcpy(&value, &bits, 4);
	return true;
}

bool sexp_network_packet::get_bool(bool& value)
{
	if (!take(1)) {
		return false;
	}
	// take has already moved past the byte, so it is read behind the offset.
	value = data_[offset_ - 1] != 0;
	return true;
}

bool sexp_network_packet::get_ushort(ushort& value)
{
	if (!take(2)) {
		return false;
	}
	value = static_cast<ushort>(read_le16(data_ + offset_ - 2));
	return true;
}

bool sexp_network_packet::get_vec3d(vec3d& value)
{
	// Read into a temporary, so a vector cut short leaves value as it was; components read before
	// the failure are still used up.
	vec3d v;
	if (!get_float(v.xyz.x) || !get_float(v.xyz.y) || !get_float(v.xyz.z)) {
		return false;
	}
	value = v;
	return true;
}

bool sexp_network_packet::get_object(object*& objp)
{
	ushort sig = 0;
	if (!get_ushort(sig)) {
		return false;
	}
	object* found = object_by_signature(sig);
	if (found == nullptr) {
		Warning(LOCATION, "multi_get_object called for non-existent object");
		return false;
	}
	objp = found;
	return true;
}

bool sexp_network_packet::get_ship(int& shipnum)
{
	ushort sig = 0;
	if (!get_ushort(sig)) {
		return false;
	}
	const object* found = object_by_signature(sig);
	if (found == nullptr || found->type != OBJ_SHIP) {
		return false;
	}
	shipnum = found->instance;
	return true;
}

bool sexp_network_packet::get_parse_object(p_object*& pobjp)
{
	ushort sig = 0;
	if (!get_ushort(sig) || sig == 0) {
		return false;
	}
	for (auto& p : Parse_objects) {
		if (p.net_signature == sig) {
			pobjp = &p;
			return true;
		}
	}
	return false;
}

void sexp_network_packet::discard_remaining_callback_data()
{
	// Bounded by both limits so that take does not refuse. The terminator and op_num_ are left for
	// finished_callback or get_next_operator to deal with.
	take(std::min(std::max(current_argument_count_, 0), sexp_bytes_left()));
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
	// With a size of 8 and a length of 20, 7 bytes and a zero are stored, yet the offset moves by
	// 20 so that the next value is read from its own start.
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
	// Has to come before sexp_discard_operator, which clears the operator and the count named in
	// the message. Excess data is logged and skipped, and the packet goes on if the terminator
	// follows.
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
