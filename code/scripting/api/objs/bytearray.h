#pragma once

// The "bytearray" script value: raw bytes owned by the value, opaque to scripts.

#include "globalincs/pstypes.h"
#include "scripting/ade.h"

namespace luacpp {
class LuaValue;
}

namespace scripting {
namespace api {

class bytearray_h {
  public:
	bytearray_h() = default;
	explicit bytearray_h(TQX_vector<unsigned char> data) : m_data(std::move(data)) {}
	const TQX_vector<unsigned char>& data() const { return m_data; }

  private:
	TQX_vector<unsigned char> m_data;
};

// The most bytes an array may carry in one remote call (its length travels in one byte).
constexpr size_t BYTEARRAY_MAX_NET_SIZE = 255;

void bytearray_serialize(lua_State* L, const ade_table_entry& entry, const luacpp::LuaValue& value, ubyte* data,
                         int& packet_size);
// The packet's length in bytes is read from data's framing: the caller guarantees data + offset
// holds at least one byte per field it names; lengths are checked against net_packet_end.
void bytearray_deserialize(lua_State* L, const ade_table_entry& entry, char* data_ptr, ubyte* data, int& offset);

} // namespace api
} // namespace scripting
