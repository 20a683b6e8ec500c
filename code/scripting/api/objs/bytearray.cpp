/*
 * Measures script byte arrays and moves them in and out of network packets. On the wire an array
 * is one length byte followed by its bytes, so serializing three bytes advances the packet by
 * four. Writer and reader must agree on this layout and advance their offsets equally, or the next
 * value in the packet is read from the wrong place.
 */
#include "scripting/api/objs/bytearray.h"

#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/net_bounds.h"

#include <lua.hpp>

#include <cstring>

namespace scripting {
namespace api {

void bytearray_serialize(lua_State* L, const ade_table_entry&, const luacpp::LuaValue& value, ubyte* data,
                         int& packet_size)
{
	bytearray_h array;
	value.getValue(get_l_Bytearray()->Get(&array));
	const size_t n = array.data().size();
	if (n > BYTEARRAY_MAX_NET_SIZE) {
		os::dialogs::LuaError(L, "bytearray too large to be network serialized. Maxium size is %d bytes!",
		                      static_cast<int>(BYTEARRAY_MAX_NET_SIZE));
		throw lua_net_exception("Bytearray too large to be network serialized.");
	}
	// The test also refuses an array that would fill the packet exactly, so packet_size stays
	// below MAX_PACKET_SIZE after the write. The negative case is tested before the cast to
	// size_t.
	if (packet_size < 0 || static_cast<size_t>(packet_size) + 1 + n >= static_cast<size_t>(MAX_PACKET_SIZE)) {
		os::dialogs::LuaError(L, "Packet is too full to accomodate bytearray. Put less into one RPC call!");
		throw lua_net_exception("Packet is too full to accomodate bytearray.");
	}
	// An empty array travels as a single zero length byte.
	data[packet_size] = static_cast<ubyte>(n);
	if (n > 0) {
		memcpy(data + packet_size + 1, array.data().data(), n);
	}
	packet_size += static_cast<int>(n + 1);
}

void bytearray_deserialize(lua_State*, const ade_table_entry&, char* data_ptr, ubyte* data, int& offset)
{
	// The length byte must be known to be inside the packet before it is read, and the contents
	// before they are copied.
	net_require(offset, 1);
	const size_t n = data[offset];
	net_require(offset + 1, static_cast<int>(n));
	TQX_vector<unsigned char> bytes(data + offset + 1, data + offset + 1 + n);
	// Constructs the value in place, so data_ptr must point to raw storage that is large and
	// aligned enough for a bytearray_h.
	new (data_ptr) bytearray_h(std::move(bytes));
	offset += static_cast<int>(n + 1);
}

namespace {

int bytearray_len(lua_State* L)
{
	bytearray_h* array = nullptr;
	if (!ade_get_args(L, "o", get_l_Bytearray()->GetPtr(&array))) {
		return ade_set_args(L, "i", 0);
	}
	return ade_set_args(L, "i", static_cast<int>(array->data().size()));
}
const ade_func l_Bytearray_len("__len", bytearray_len, *get_l_Bytearray(), nullptr,
                               "The number of bytes in this array", "number", "The length in bytes");

} // namespace

} // namespace api
} // namespace scripting
