#include "scripting/ade_api.h"

#include "object/object.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/net_bounds.h"

#include <chrono>

namespace scripting {

namespace {

// Records from peers can arrive by the thousand: one log line a second is enough to diagnose.
void log_refused_record(const char* text)
{
	using clock = std::chrono::steady_clock;
	static clock::time_point last_logged;
	static bool logged_once = false;
	static int suppressed = 0;
	const clock::time_point now = clock::now();
	if (logged_once && now - last_logged < std::chrono::seconds(1)) {
		++suppressed;
		return;
	}
	if (suppressed > 0) {
		mprintf(("%s (%d more refused since the last report)\n", text, suppressed));
	} else {
		mprintf(("%s\n", text));
	}
	last_logged = now;
	logged_once = true;
	suppressed = 0;
}

} // namespace

namespace internal {

void ade_multi_serialize_unsupported(lua_State* L, const ade_table_entry& entry, const luacpp::LuaValue&, ubyte*,
                                     int&)
{
	os::dialogs::LuaError(L, "Cannot serialize data of type %s for sending over network!",
	                      entry.GetName() != nullptr ? entry.GetName() : "");
	throw lua_net_exception("Cannot serialize data of given userdata type to network");
}

// Reached only by received packets: a peer must not be able to raise a dialog, nor an exception
// the packet code does not catch.
void ade_multi_deserialize_unsupported(lua_State*, const ade_table_entry& entry, char*, ubyte*, int&)
{
	char text[256];
	snprintf(text, sizeof(text),
	         "Cannot deserialize data of type %s from network! Make sure all players are running the same version!",
	         entry.GetName() != nullptr ? entry.GetName() : "");
	log_refused_record(text);
	throw lua_net_exception("Cannot deserialize data of received userdata type from network");
}

} // namespace internal

void ade_net_read_userdata(lua_State* L, ubyte* data, int length, int& offset)
{
	auto refuse = [](const char* log_text, const char* message) {
		log_refused_record(log_text);
		throw lua_net_exception(message);
	};
	if (data == nullptr || offset < 0 || length < 0 || offset > length || length - offset < 3) {
		refuse("Lua Network packet with Userdata is too short.", "Lua Network packet with Userdata is too short.");
	}
	const size_t idx = static_cast<size_t>(data[offset]) | (static_cast<size_t>(data[offset + 1]) << 8);
	const size_t size = data[offset + 2];
	auto* manager = ade_manager::getInstance();
	if (idx >= manager->getNumEntries()) {
		refuse("Lua Network packet with Userdata has bad adeidx! Make sure every placer is using the same game "
		       "version as the host.",
		       "Lua Network packet with Userdata has bad adeidx.");
	}
	const ade_table_entry& entry = manager->getEntry(idx);
	if (entry.Type != 'o' || entry.Instanced || entry.Deserializer == nullptr || entry.Size != size) {
		refuse("Lua Network packet with Userdata has bad adeidx! Make sure every placer is using the same game "
		       "version as the host.",
		       "Lua Network packet with Userdata has bad adeidx.");
	}
	// The size names the native value; its wire form may be shorter (an object travels as its 2-byte
	// network signature), so each type's reader checks the bytes it needs against the packet's end.
	int read = offset + 3;
	const int top = lua_gettop(L);
	char* storage = static_cast<char*>(luacpp::convert::push_object_storage(L, idx, entry.Size));
	memset(storage, 0, entry.Size);
	try {
		const api::net_packet_scope packet(length);
		entry.Deserializer(L, entry, storage, data, read);
	} catch (...) {
		lua_settop(L, top);
		throw;
	}
	// A value that claimed more bytes than it had is refused as well as one its type rejects.
	if (read > length || (entry.Validator != nullptr && !entry.Validator(storage))) {
		lua_settop(L, top);
		refuse("Lua Network packet with Userdata holds an invalid value.",
		       "Lua Network packet with Userdata holds an invalid value.");
	}
	offset = read;
}

ade_odata_setter<object_h> ade_object_to_odata(int obj_idx)
{
	using namespace api;
	if (obj_idx < 0 || obj_idx >= MAX_OBJECTS) {
		return l_Object.Set(object_h());
	}
	const object_h handle(&Objects[obj_idx]);
	switch (Objects[obj_idx].type) {
	case OBJ_SHIP:
		return l_Ship.Set(handle);
	case OBJ_WEAPON:
		return l_Weapon.Set(handle);
	case OBJ_WAYPOINT:
		return l_Waypoint.Set(handle);
	case OBJ_DEBRIS:
		return l_Debris.Set(handle);
	case OBJ_ASTEROID:
		return l_Asteroid.Set(handle);
	case OBJ_BEAM:
		return l_Beam.Set(handle);
	default:
		return l_Object.Set(handle);
	}
}

int ade_set_object_with_breed(lua_State* L, int obj_idx)
{
	return ade_set_args(L, "o", ade_object_to_odata(obj_idx));
}

} // namespace scripting
