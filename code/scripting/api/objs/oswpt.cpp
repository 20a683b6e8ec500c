// The "oswpt" script type: the mission language's reference record, copied into the script
// value, with its tagged network form.

#include "scripting/api/objs/oswpt.h"

#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multiutil.h"
#include "parse/sexp.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/net_bounds.h"
#include "scripting/lua/LuaValue.h"
#include "scripting/scripting.h"
#include "ship/ship.h"

#include <lua.hpp>

#include <cstring>

namespace scripting {
namespace api {

namespace {

// Appends count raw bytes at packet_size and then moves packet_size on. The limit test is strict,
// so a write that would end exactly at MAX_PACKET_SIZE is refused too. A refusal throws before the
// copy, so that write changes neither the buffer nor packet_size.
void put_bytes(ubyte* data, int& packet_size, const void* src, int count)
{
	// Many values in one call must not write past the buffer.
	if (packet_size < 0 || packet_size + count >= MAX_PACKET_SIZE) {
		throw lua_net_exception("Tried to add too much data to a lua packet.");
	}
	memcpy(data + packet_size, src, static_cast<size_t>(count));
	packet_size += count;
}

// An objnum outside the Objects array gives 0, which oswpt_deserialize reads as "no object", so a
// reference without an object can still be sent.
ushort object_net_signature(int objnum)
{
	return objnum >= 0 && objnum < MAX_OBJECTS ? Objects[objnum].net_signature : 0;
}

} // namespace

void oswpt_serialize(lua_State* L, const ade_table_entry&, const luacpp::LuaValue& value, ubyte* data,
                     int& packet_size)
{
	value.pushValue(L);
	// lua_touserdata gives null for a value that is not a userdata; such a value is then written
	// as a default reference.
	const auto* ref = static_cast<const object_ship_wing_point_team*>(lua_touserdata(L, -1));
	lua_pop(L, 1);
	const object_ship_wing_point_team none;
	if (ref == nullptr) {
		ref = &none;
	}
	const ubyte type = static_cast<ubyte>(ref->type);
	if (packet_size < 0 || packet_size + 1 >= MAX_PACKET_SIZE) {
		throw lua_net_exception("Tried to add too much data to a lua packet.");
	}
	// The type byte goes first because oswpt_deserialize derives the width of the next field from
	// it: 2 bytes for a signature, 4 for a wing or team number. The cases below must stay in step
	// with the width switch there.
	put_bytes(data, packet_size, &type, 1);
	switch (ref->type) {
	case oswpt_type::SHIP:
	case oswpt_type::WAYPOINT: {
		// objnum is an index into this machine's Objects array, so the net signature travels in
		// its place and the receiver looks up its own index.
		const ushort sig = object_net_signature(ref->objnum);
		put_bytes(data, packet_size, &sig, 2);
		break;
	}
	case oswpt_type::WING:
	case oswpt_type::WING_NOT_PRESENT:
		// The int is copied as it lies in memory and is copied back the same way when read.
		put_bytes(data, packet_size, &ref->wingnum, 4);
		break;
	case oswpt_type::SHIP_ON_TEAM:
	case oswpt_type::WHOLE_TEAM:
		put_bytes(data, packet_size, &ref->team, 4);
		break;
	case oswpt_type::PARSE_OBJECT: {
		const p_object* p = ref->p_objp_or_null();
		const ushort sig = p != nullptr ? p->net_signature : 0;
		put_bytes(data, packet_size, &sig, 2);
		break;
	}
	// The remaining types have no field, so their record ends after the type byte.
	default:
		break;
	}
}

void oswpt_deserialize(lua_State*, const ade_table_entry&, char* data_ptr, ubyte* data, int& offset)
{
	// Only the type byte can be required at first, since the length of the record is not known
	// until that byte is read.
	net_require(offset, 1);
	const ubyte type = data[offset];
	// The whole record is checked before any of it is taken, so a short packet moves nothing.
	int field = 0;
	switch (type) {
	case static_cast<ubyte>(oswpt_type::SHIP):
	case static_cast<ubyte>(oswpt_type::WAYPOINT):
	case static_cast<ubyte>(oswpt_type::PARSE_OBJECT):
		field = 2;
		break;
	case static_cast<ubyte>(oswpt_type::WING):
	case static_cast<ubyte>(oswpt_type::WING_NOT_PRESENT):
	case static_cast<ubyte>(oswpt_type::SHIP_ON_TEAM):
	case static_cast<ubyte>(oswpt_type::WHOLE_TEAM):
		field = 4;
		break;
	// A byte that matches no listed type counts as a record without a field: one byte is consumed
	// and the script receives a default reference.
	default:
		break;
	}
	net_require(offset, 1 + field);
	offset += 1;
	object_ship_wing_point_team ref;
	switch (type) {
	case static_cast<ubyte>(oswpt_type::SHIP):
	case static_cast<ubyte>(oswpt_type::WAYPOINT): {
		ushort sig = 0;
		memcpy(&sig, data + offset, 2);
		offset += 2;
		// The type is kept even when the signature finds no object. The result is then a ship or
		// waypoint reference with objnum -1, for which object_handle_of gives an empty handle.
		ref.type = static_cast<oswpt_type>(type);
		const object* objp = sig != 0 ? multi_get_network_object(sig) : nullptr;
		ref.objnum = objp != nullptr ? OBJ_INDEX(objp) : -1;
		break;
	}
	case static_cast<ubyte>(oswpt_type::WING):
	case static_cast<ubyte>(oswpt_type::WING_NOT_PRESENT): {
		int wingnum = -1;
		memcpy(&wingnum, data + offset, 4);
		offset += 4;
		// offset has already passed the field, so a rejected wing number yields a default
		// reference while the next value is still read from the right place. An accepted one is
		// built from the local wing, not from the received type byte.
		if (wingnum >= 0 && wingnum < Num_wings && Wings[wingnum].num_waves != -1) {
			ref = object_ship_wing_point_team(&Wings[wingnum]);
		}
		break;
	}
	case static_cast<ubyte>(oswpt_type::SHIP_ON_TEAM):
	case static_cast<ubyte>(oswpt_type::WHOLE_TEAM): {
		int team = -1;
		memcpy(&team, data + offset, 4);
		offset += 4;
		// Both team types share this layout, and copying the type byte is what keeps them
		// distinct.
		ref.type = static_cast<oswpt_type>(type);
		ref.team = team;
		break;
	}
	case static_cast<ubyte>(oswpt_type::PARSE_OBJECT): {
		ushort sig = 0;
		memcpy(&sig, data + offset, 2);
		offset += 2;
		p_object* found = nullptr;
		// The test of sig ends the loop before its first step when it is 0, so a record that has
		// no signature is not matched by mistake.
		for (p_object* p = GET_FIRST(&Ship_arrival_list); sig != 0 && p != nullptr && p != END_OF_LIST(&Ship_arrival_list);
		     p = GET_NEXT(p)) {
			if (p->net_signature == sig) {
				found = p;
				break;
			}
		}
		// A record whose name has no ship registry entry is dropped here, leaving the default
		// reference.
		if (found != nullptr && ship_registry_get_index(found->name) >= 0) {
			ref = object_ship_wing_point_team(found);
		}
		break;
	}
	default:
		break;
	}
	// data_ptr is treated as raw storage: the reference is constructed in place, so the caller
	// must supply enough aligned room for one.
	new (data_ptr) object_ship_wing_point_team(ref);
}

namespace {

object_ship_wing_point_team* oswpt_args(lua_State* L)
{
	object_ship_wing_point_team* ref = nullptr;
	return ade_get_args(L, "o", l_OSWPT.GetPtr(&ref)) > 0 ? ref : nullptr;
}

// Gives an empty handle for an index out of range or a slot of type OBJ_NONE, so callers can pass
// on a stored objnum unchecked.
object_h object_handle_of(int objnum)
{
	return objnum >= 0 && objnum < MAX_OBJECTS && Objects[objnum].type != OBJ_NONE ? object_h(&Objects[objnum])
	                                                                                 : object_h();
}

int oswpt_getType(lua_State* L)
{
	const object_ship_wing_point_team* ref = oswpt_args(L);
	if (ref == nullptr) {
		return ade_set_error(L, "s", "none");
	}
	switch (ref->type) {
	case oswpt_type::SHIP:
		return ade_set_args(L, "s", "ship");
	case oswpt_type::WING:
	case oswpt_type::WING_NOT_PRESENT:
		return ade_set_args(L, "s", "wing");
	case oswpt_type::WAYPOINT:
		return ade_set_args(L, "s", "waypoint");
	case oswpt_type::SHIP_ON_TEAM:
	case oswpt_type::WHOLE_TEAM:
		return ade_set_args(L, "s", "team");
	case oswpt_type::PARSE_OBJECT:
		return ade_set_args(L, "s", "parseobject");
	default:
		return ade_set_args(L, "s", "none");
	}
}
const ade_func l_OSWPT_getType("getType", oswpt_getType, l_OSWPT, nullptr,
                               "The type of object this OSWPT points to.", "string",
                               "The type name of this OSWPT; \"none\", \"ship\", \"wing\", \"waypoint\", \"team\" or "
                               "\"parseobject\"");

int oswpt_get(lua_State* L)
{
	const object_ship_wing_point_team* ref = oswpt_args(L);
	if (ref == nullptr) {
		return 0;
	}
	switch (ref->type) {
	case oswpt_type::SHIP:
		// A ship or waypoint reference whose object is gone returns an empty handle, not nil; nil
		// is left for the types handled by the default case.
		return ade_set_args(L, "o", l_Ship.Set(object_handle_of(ref->objnum)));
	case oswpt_type::WAYPOINT:
		return ade_set_args(L, "o", l_Waypoint.Set(object_handle_of(ref->objnum)));
	case oswpt_type::WING:
	case oswpt_type::WING_NOT_PRESENT:
		return ade_set_args(L, "o", l_Wing.Set(ref->wingnum));
	case oswpt_type::SHIP_ON_TEAM:
	case oswpt_type::WHOLE_TEAM:
		return ade_set_args(L, "o", l_Team.Set(ref->team));
	case oswpt_type::PARSE_OBJECT:
		return ade_set_args(L, "o", l_ParseObject.Set(parse_object_h(ref->p_objp_or_null())));
	default:
		return 0;
	}
}
const ade_func l_OSWPT_get("get", oswpt_get, l_OSWPT, nullptr, "Returns the data held by this OSWPT.",
                           "ship | parse_object | wing | team | waypoint | nil",
                           "Returns the data held by this OSWPT, nil if type is none or exited");

// Calls the function at stack index 2 with one handle; a failing call is the script's to hear
// about, and the walk goes on.
template <typename Push>
void call_with(lua_State* L, Push push)
{
	// The function is pushed afresh for each call because lua_pcall consumes it. push must add
	// exactly one value, to match the single argument declared to lua_pcall.
	lua_pushvalue(L, 2);
	push();
	if (lua_pcall(L, 1, 0, 0) != 0) {
		os::dialogs::LuaError(L, "%s", lua_tostring(L, -1));
		// A failed lua_pcall leaves one message on the stack; popping it keeps the stack level
		// through a long walk.
		lua_pop(L, 1);
	}
}

int oswpt_forAllShips(lua_State* L)
{
	const object_ship_wing_point_team* ref = oswpt_args(L);
	if (ref == nullptr || !lua_isfunction(L, 2)) {
		return 0;
	}
	// The callbacks run script code, so the walk works on a copy that a change to the script's own
	// value cannot alter midway.
	const object_ship_wing_point_team r = *ref;
	auto ship_handle = [L](object_h h) { return [L, h]() { ade_set_args(L, "o", l_Ship.Set(h)); }; };
	switch (r.type) {
	case oswpt_type::SHIP:
		call_with(L, ship_handle(object_handle_of(r.objnum)));
		break;
	case oswpt_type::WING: {
		if (r.wingnum < 0 || r.wingnum >= Num_wings) {
			break;
		}
		const wing& w = Wings[r.wingnum];
		for (int i = 0; i < w.current_count && i < MAX_SHIPS_PER_WING; ++i) {
			const int shipnum = w.ship_index[i];
			// Slots without a live ship index or object are passed over, so the callback is not
			// run for them.
			if (shipnum >= 0 && shipnum < MAX_SHIPS && Ships[shipnum].objnum >= 0) {
				call_with(L, ship_handle(object_handle_of(Ships[shipnum].objnum)));
			}
		}
		break;
	}
	case oswpt_type::SHIP_ON_TEAM:
	case oswpt_type::WHOLE_TEAM:
		for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != nullptr && so != END_OF_LIST(&Ship_obj_list);
		     so = GET_NEXT(so)) {
			const object& objp = Objects[so->objnum];
			// An object already marked to die can still be in the list; it is not offered to the
			// script, whatever its team.
			if (objp.flags[Object::Object_Flags::Should_be_dead] || Ships[objp.instance].team != r.team) {
				continue;
			}
			call_with(L, ship_handle(object_h(&objp)));
		}
		break;
	default:
		break;
	}
	return 0;
}
const ade_func l_OSWPT_forAllShips("forAllShips", oswpt_forAllShips, l_OSWPT, "function(ship ship) => void body",
                                   "Applies this function to each (present) ship this OSWPT applies to.", nullptr,
                                   nullptr);

int oswpt_forAllParseObjects(lua_State* L)
{
	const object_ship_wing_point_team* ref = oswpt_args(L);
	if (ref == nullptr || !lua_isfunction(L, 2)) {
		return 0;
	}
	const object_ship_wing_point_team r = *ref;
	auto pobj_handle = [L](p_object* p) { return [L, p]() { ade_set_args(L, "o", l_ParseObject.Set(parse_object_h(p))); }; };
	switch (r.type) {
	case oswpt_type::SHIP_ON_TEAM:
	case oswpt_type::WHOLE_TEAM:
	case oswpt_type::WING_NOT_PRESENT:
		for (p_object* p = GET_FIRST(&Ship_arrival_list); p != nullptr && p != END_OF_LIST(&Ship_arrival_list);
		     p = GET_NEXT(p)) {
			// A wing that is not present is matched by wing number, the two team types by team.
			// For example, a reference to wing 4 visits the listed records whose wingnum is 4.
			const bool wanted = r.type == oswpt_type::WING_NOT_PRESENT ? p->wingnum == r.wingnum : p->team == r.team;
			if (wanted) {
				call_with(L, pobj_handle(p));
			}
		}
		break;
	case oswpt_type::PARSE_OBJECT: {
		p_object* p = r.p_objp_or_null();
		if (p != nullptr) {
			call_with(L, pobj_handle(p));
		}
		break;
	}
	default:
		break;
	}
	return 0;
}
const ade_func l_OSWPT_forAllParseObjects("forAllParseObjects", oswpt_forAllParseObjects, l_OSWPT,
                                          "function(parse_object po) => void body",
                                          "Applies this function to each not-yet-present ship (includes not-yet-present "
                                          "wings and not-yet-present ships of a team) this OSWPT applies to.",
                                          nullptr, nullptr);

} // namespace

} // namespace api

luacpp::LuaValue oswpt_value(lua_State* L, const object_ship_wing_point_team& oswpt)
{
	ade_set_args(L, "o", api::l_OSWPT.Set(oswpt));
	// The value has to be captured before the pop removes its slot; afterwards the stack is as
	// high as it was on entry.
	luacpp::LuaValue v = luacpp::LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	return v;
}

} // namespace scripting
