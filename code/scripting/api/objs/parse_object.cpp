// The "parse_object" and "parse_subsystem" script types: how a ship will arrive, read and
// changed before it does, and the ship it became once it has.

#include "scripting/api/objs/parse_object.h"

#include "ai/ai.h"
#include "globalincs/alphacolors.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multiutil.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/sexp.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/net_bounds.h"
#include "scripting/api/objs/wing.h"
#include "scripting/lua/LuaValue.h"

#include <cstring>

namespace scripting {
namespace api {

// Tests only the address, without reading through obj, which is why a pointer left from an earlier
// mission can be passed in. The range is half open: with three records loaded, first to first + 2
// are accepted and first + 3 is not. The other lookups here rely on this test before they touch a
// record.
bool parse_object_is_current(const p_object* obj)
{
	if (obj == nullptr || Parse_objects.empty()) {
		return false;
	}
	const p_object* first = Parse_objects.data();
	return obj >= first && obj < first + Parse_objects.size();
}

// A handle kept past its mission must not reach the freed records: the pointer has to be one of
// the loaded mission's.
bool parse_object_h::isValid() const
{
	return parse_object_is_current(_obj);
}
p_object* parse_object_h::getObject() const
{
	// Callers get null for a stale handle, so one null test covers both a missing record and an
	// outdated one.
	return isValid() ? _obj : nullptr;
}

bool parse_subsys_h::isValid() const
{
	// The address test must come first, because the tests after it read subsys_count through _obj.
	// The offset counts within this ship's own entries, from 0 to subsys_count - 1.
	if (!parse_object_is_current(_obj) || _subsys_offset < 0 || _subsys_offset >= _obj->subsys_count) {
		return false;
	}
	// A ship's entries are a run inside the shared Subsys_status. With subsys_index 40 and offset
	// 2 the entry is 42, so the array must hold at least 43 entries.
	const int index = _obj->subsys_index + _subsys_offset;
	return index >= 0 && static_cast<size_t>(index) < Subsys_status.size();
}
subsys_status* parse_subsys_h::getSubsys() const
{
	// The pointer leads into Subsys_status itself, so a write through it changes the mission's own
	// entry.
	return isValid() ? &Subsys_status[static_cast<size_t>(_obj->subsys_index + _subsys_offset)] : nullptr;
}

namespace {

// Writes at packet_size and advances it. Because the test uses >=, the last byte of the buffer is
// left unused. A refused write throws before anything is copied.
void append_bytes(ubyte* data, int& packet_size, const void* src, int count)
{
	// Many handles in one call must not write past the buffer.
	if (packet_size < 0 || packet_size + count >= MAX_PACKET_SIZE) {
		throw lua_net_exception("Tried to add too much data to a lua packet.");
	}
	memcpy(data + packet_size, src, static_cast<size_t>(count));
	packet_size += count;
}

// Returns null when the value is not a userdata. The cast is not checked against the script type,
// so the caller must name the T that the value was created with.
template <typename T>
const T* userdata_of(lua_State* L, const luacpp::LuaValue& value)
{
	value.pushValue(L);
	const auto* h = static_cast<const T*>(lua_touserdata(L, -1));
	lua_pop(L, 1);
	return h;
}

// Signature 0 stands for "no record" and is turned away first, so it cannot match a record that
// has no signature of its own. Only the arrival list is searched: a record that is not on it gives
// null even though it may still be in Parse_objects.
p_object* arrival_ship_by_signature(ushort sig)
{
	if (sig == 0) {
		return nullptr;
	}
	for (p_object* p = GET_FIRST(&Ship_arrival_list); p != nullptr && p != END_OF_LIST(&Ship_arrival_list);
	     p = GET_NEXT(p)) {
		if (p->net_signature == sig) {
			return p;
		}
	}
	return nullptr;
}

} // namespace

void parse_object_serialize(lua_State* L, const ade_table_entry&, const luacpp::LuaValue& value, ubyte* data,
                            int& packet_size)
{
	const auto* h = userdata_of<parse_object_h>(L, value);
	// getObject turns a stale handle into null, which is sent as signature 0 and becomes an
	// invalid handle on arrival.
	const p_object* p = h != nullptr ? h->getObject() : nullptr;
	const ushort sig = p != nullptr ? p->net_signature : 0;
	append_bytes(data, packet_size, &sig, 2);
}

void parse_object_deserialize(lua_State*, const ade_table_entry&, char* data_ptr, ubyte* data, int& offset)
{
	// The length is checked before offset moves, so a short packet leaves offset where it was.
	net_require(offset, 2);
	ushort sig = 0;
	memcpy(&sig, data + offset, 2);
	offset += 2;
	// Constructs the handle in the caller's raw storage. An unknown signature gives a handle
	// around null, which isValid rejects later, so no error is raised here.
	new (data_ptr) parse_object_h(arrival_ship_by_signature(sig));
}

void parse_subsys_serialize(lua_State* L, const ade_table_entry&, const luacpp::LuaValue& value, ubyte* data,
                            int& packet_size)
{
	const auto* h = userdata_of<parse_subsys_h>(L, value);
	// Only the ship record is tested here, not the whole handle: the subsystem offset is sent as
	// it stands and is judged by isValid on the receiving side.
	const p_object* p = h != nullptr && parse_object_is_current(h->_obj) ? h->_obj : nullptr;
	const ushort sig = p != nullptr ? p->net_signature : 0;
	const int subsys_offset = h != nullptr ? h->_subsys_offset : -1;
	// Both fields are checked as one block of six bytes, so the signature is not written without
	// its offset. At MAX_PACKET_SIZE - 7 the pair still fits; at MAX_PACKET_SIZE - 6 it is
	// refused.
	if (packet_size < 0 || packet_size + 6 >= MAX_PACKET_SIZE) {
		throw lua_net_exception("Tried to add too much data to a lua packet.");
	}
	append_bytes(data, packet_size, &sig, 2);
	append_bytes(data, packet_size, &subsys_offset, 4);
}

void parse_subsys_deserialize(lua_State*, const ade_table_entry&, char* data_ptr, ubyte* data, int& offset)
{
	net_require(offset, 6);
	ushort sig = 0;
	int subsys_offset = -1;
	memcpy(&sig, data + offset, 2);
	// The layout mirrors parse_subsys_serialize: two bytes of signature, then the four-byte
	// subsystem offset.
	memcpy(&subsys_offset, data + offset + 2, 4);
	offset += 6;
	// Neither part is rejected here. An unknown signature or an offset beyond the ship's entries
	// produces a handle that getSubsys answers with null.
	new (data_ptr) parse_subsys_h(arrival_ship_by_signature(sig), subsys_offset);
}

namespace {

// The validator receives an untyped pointer, so it must be paired only with the script type that
// stores a parse_object_h, as the registration below does.
bool parse_object_valid(const void* v)
{
	return static_cast<const parse_object_h*>(v)->isValid();
}
const ade_validator l_ParseObject_validator(l_ParseObject, &parse_object_valid);
bool parse_subsys_valid(const void* v)
{
	return static_cast<const parse_subsys_h*>(v)->isValid();
}
const ade_validator l_ParseSubsystem_validator(l_ParseSubsystem, &parse_subsys_valid);

// The record of the first argument, or null when it cannot be read or is not valid.
template <typename... Rest>
p_object* pobj_args(lua_State* L, const char* fmt, int* n, Rest&&... rest)
{
	parse_object_h* h = nullptr;
	*n = ade_get_args(L, fmt, l_ParseObject.GetPtr(&h), std::forward<Rest>(rest)...);
	// h is set only when at least one argument was read, so the count is tested before h is used.
	// Through n the callers also learn whether an optional second argument came with the call; one
	// that did not keeps the default its caller gave it.
	return *n > 0 ? h->getObject() : nullptr;
}

// One function serves both reading and assigning: an assignment first changes the record, and both
// paths then return the value now stored. The other properties below follow the same pattern.
int parse_object_Name(lua_State* L)
{
	int n = 0;
	const char* name = nullptr;
	p_object* p = pobj_args(L, "o|s", &n, &name);
	if (p == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (class_member_assigning(L) && name != nullptr) {
		// The terminator needs one byte of the array, so a name as long as the array is already
		// too long. In an array of 32 bytes, 31 characters fit and 32 draw the warning.
		if (strlen(name) >= sizeof(p->name)) {
			Warning(LOCATION, "Parsed ship name '%s' is longer than %d characters; it is cut.", name,
			        static_cast<int>(sizeof(p->name)) - 1);
		}
		// Only the record's name changes here, not the ship registry. setFlag looks this name up
		// in the registry, so a renamed ship may no longer be found there.
		class_copy_fixed(p->name, sizeof(p->name), name);
	}
	return ade_set_args(L, "s", p->name);
}
const ade_virtvar l_ParseObject_Name("Name", parse_object_Name, l_ParseObject, "string", "The name of the parsed ship",
                                     "string", "The name or empty string on error");

int parse_object_DisplayName(lua_State* L)
{
	int n = 0;
	const char* name = nullptr;
	p_object* p = pobj_args(L, "o|s", &n, &name);
	if (p == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (class_member_assigning(L) && name != nullptr) {
		p->display_name = name;
		// Assigning an empty string clears the flag along with the text, which is how a script
		// takes a display name away again.
		p->flags.set(Mission::Parse_Object_Flags::SF_Has_display_name, *name != '\0');
	}
	// Without a display name the plain name is returned, so a valid handle still gives text that
	// can be shown.
	return ade_set_args(L, "s", p->has_display_name() ? p->display_name.c_str() : p->name);
}
const ade_virtvar l_ParseObject_DisplayName("DisplayName", parse_object_DisplayName, l_ParseObject, "string",
                                            "The display name of the parsed ship.  If the name should be shown to "
                                            "the user, use this since it can be translated.",
                                            "string", "The display name or empty string on error");

int parse_object_getBreedName(lua_State* L)
{
	int n = 0;
	if (pobj_args(L, "o", &n) == nullptr) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", "Parse Object");
}
const ade_func l_ParseObject_getBreedName("getBreedName", parse_object_getBreedName, l_ParseObject, nullptr,
                                          "Gets the breed name ('Parse Object')", "string",
                                          "Breed name, or empty string if handle is invalid");

int parse_object_isPlayer(lua_State* L)
{
	int n = 0;
	p_object* p = pobj_args(L, "o", &n);
	if (p == nullptr) {
		return ade_set_error(L, "b", false);
	}
	// In multiplayer a ship counts as a player's when a player slot is found for the record. In
	// single player the player start flag decides, as it does in isPlayerStart for both modes.
	if (Game_mode & GM_MULTIPLAYER) {
		const int player = multi_find_player_by_parse_object(p);
		return ade_set_args(L, "b", player >= 0 && player < MAX_PLAYERS);
	}
	return ade_set_args(L, "b", p->flags[Mission::Parse_Object_Flags::OF_Player_start]);
}
const ade_func l_ParseObject_isPlayer("isPlayer", parse_object_isPlayer, l_ParseObject, nullptr,
                                      "Checks whether the parsed ship is a player ship", "boolean",
                                      "Whether the parsed ship is a player ship");

// The result of looking up one flag name in four flag sets. NUM_VALUES in a field means that the
// name has no flag in that set, so one name can fill several fields or none.
struct flag_names {
	Object::Object_Flags object = Object::Object_Flags::NUM_VALUES;
	Ship::Ship_Flags ship = Ship::Ship_Flags::NUM_VALUES;
	Mission::Parse_Object_Flags parse = Mission::Parse_Object_Flags::NUM_VALUES;
	AI::AI_Flags ai = AI::AI_Flags::NUM_VALUES;
};

// The flags of a name; false, with the warning, when it names no parsed-ship flag.
bool parse_flag_of(const char* name, flag_names& f)
{
	// Everything is reset first, so a match from an earlier name cannot leak into this one.
	f = flag_names();
	sexp_check_flag_arrays(name, f.object, f.ship, f.parse, f.ai);
	// Only the parsed-ship field decides. A name known to another set but not to this one is
	// refused with the warning.
	if (f.parse == Mission::Parse_Object_Flags::NUM_VALUES) {
		Warning(LOCATION, "Parsed ship flag '%s' not found!", name);
		return false;
	}
	return true;
}

int parse_object_setFlag(lua_State* L)
{
	int n = 0;
	bool set_it = false;
	const char* name = nullptr;
	p_object* p = pobj_args(L, "obs", &n, &set_it, &name);
	if (p == nullptr) {
		return 0;
	}
	// A parsed ship renamed away from its registry entry names nothing the flags could reach.
	object_ship_wing_point_team oswpt;
	if (ship_registry_get_index(p->name) >= 0) {
		oswpt = object_ship_wing_point_team(p);
	}
	// skip counts the arguments already used: the handle, the boolean and the first name make 3.
	// For setFlag(true, "a", "b") the first pass applies "a" and reads "b" with skip 3; the second
	// applies "b", finds nothing with skip 4, and the loop ends.
	for (int skip = 3; name != nullptr; ++skip) {
		flag_names f;
		if (!parse_flag_of(name, f)) {
			// An unknown name stops the whole call. Flags named before it stay changed, and names
			// after it are not looked at.
			break;
		}
		sexp_alter_ship_flag_helper(oswpt, true, f.object, f.ship, f.parse, f.ai, set_it);
		// The optional read leaves name untouched when no argument is left, so without this reset
		// the loop would repeat the last flag forever.
		name = nullptr;
		internal::Ade_get_args_skip = skip;
		ade_get_args(L, "|s", &name);
	}
	return 0;
}
const ade_func l_ParseObject_setFlag("setFlag", parse_object_setFlag, l_ParseObject, "boolean set_it, string flag_name",
                                     "Sets or clears one or more flags - this function can accept an arbitrary number "
                                     "of flag arguments.  The flag names can be any string that the alter-ship-flag "
                                     "SEXP operator supports.",
                                     nullptr, "Returns nothing");

int parse_object_getFlag(lua_State* L)
{
	int n = 0;
	const char* name = nullptr;
	p_object* p = pobj_args(L, "os", &n, &name);
	if (p == nullptr) {
		return 0;
	}
	bool all = true;
	// skip starts at 2 here, one lower than in setFlag, because only the handle and the first name
	// come before the rest.
	for (int skip = 2; name != nullptr; ++skip) {
		flag_names f;
		// The order matters: parse_flag_of must succeed before f.parse is used as an index, since
		// a failed lookup leaves it at NUM_VALUES. An unknown name therefore counts as a flag that
		// is not set, and the search ends at the first such miss.
		if (!parse_flag_of(name, f) || !p->flags[f.parse]) {
			all = false;
			break;
		}
		name = nullptr;
		internal::Ade_get_args_skip = skip;
		ade_get_args(L, "|s", &name);
	}
	return ade_set_args(L, "b", all);
}
const ade_func l_ParseObject_getFlag("getFlag", parse_object_getFlag, l_ParseObject, "string flag_name",
                                     "Checks whether one or more flags are set - this function can accept an "
                                     "arbitrary number of flag arguments.  The flag names can be any string that the "
                                     "alter-ship-flag SEXP operator supports.",
                                     "boolean", "Returns whether all flags are set, or nil if the parsed ship is not "
                                                "valid");

int parse_object_Position(lua_State* L)
{
	int n = 0;
	vec3d* v = nullptr;
	p_object* p = pobj_args(L, "o|o", &n, l_Vector.GetPtr(&v));
	if (p == nullptr) {
		return ade_set_error(L, "o", l_Vector.Set(vmd_zero_vector));
	}
	// n > 1 shows that a vector was really passed; without one, v is still null and must not be
	// read.
	if (class_member_assigning(L) && n > 1) {
		p->pos = *v;
	}
	return ade_set_args(L, "o", l_Vector.Set(p->pos));
}
const ade_virtvar l_ParseObject_Position("Position", parse_object_Position, l_ParseObject, "vector",
                                         "The position at which the object will arrive.", "vector",
                                         "The position of the parsed ship.");

int parse_object_Orientation(lua_State* L)
{
	int n = 0;
	matrix_h* m = nullptr;
	p_object* p = pobj_args(L, "o|o", &n, l_Matrix.GetPtr(&m));
	if (p == nullptr) {
		return ade_set_error(L, "o", l_Matrix.Set(matrix_h()));
	}
	// As with Position, m is read only when a second argument arrived, because it is null
	// otherwise.
	if (class_member_assigning(L) && n > 1) {
		p->orient = *m->GetMatrix();
	}
	return ade_set_args(L, "o", l_Matrix.Set(matrix_h(&p->orient)));
}
const ade_virtvar l_ParseObject_Orientation("Orientation", parse_object_Orientation, l_ParseObject, "orientation",
                                            "The orientation of the parsed ship.", "orientation",
                                            "The orientation");

// Shared by the properties that store an index behind a typed script handle. Field selects the
// member of the record and Type supplies the script type used for both reading and returning it.
template <int p_object::*Field, const ade_obj<int>& (*Type)()>
int parse_object_index_field(lua_State* L)
{
	int n = 0;
	int value = -1;
	p_object* p = pobj_args(L, "o|o", &n, Type().Get(&value));
	if (p == nullptr) {
		return ade_set_error(L, "o", Type().Set(-1));
	}
	// A negative index, as an invalid handle carries, is ignored, so the record keeps its former
	// class or team and that value is returned.
	if (class_member_assigning(L) && n > 1 && value >= 0) {
		p->*Field = value;
	}
	return ade_set_args(L, "o", Type().Set(p->*Field));
}
// Wraps the type object in a function so that it can be a template argument of
// parse_object_index_field.
const ade_obj<int>& shipclass_type()
{
	return l_Shipclass;
}
const ade_obj<int>& team_type()
{
	return l_Team;
}
const ade_virtvar l_ParseObject_ShipClass("ShipClass", parse_object_index_field<&p_object::ship_class, shipclass_type>,
                                          l_ParseObject, "shipclass", "The ship class of the parsed ship.",
                                          "shipclass", "The ship class");
const ade_virtvar l_ParseObject_Team("Team", parse_object_index_field<&p_object::team, team_type>, l_ParseObject, "team",
                                     "The team of the parsed ship.", "team", "The team");

// The script handle is an index into Team_Names, while the record stores the name. Assigning goes
// from index to name, and reading searches for the index that belongs to the name.
int parse_object_TeamColor(lua_State* L)
{
	int n = 0;
	int color = -1;
	p_object* p = pobj_args(L, "o|o", &n, l_TeamColor.Get(&color));
	if (p == nullptr) {
		return 0;
	}
	if (class_member_assigning(L) && n > 1 && color >= 0 && static_cast<size_t>(color) < Team_Names.size()) {
		const TQX_string& name = Team_Names[static_cast<size_t>(color)];
		// A name can be listed in Team_Names yet have no entry in Team_Colors. Then only a log
		// line is written and the old setting stays.
		if (Team_Colors.find(name) != Team_Colors.end()) {
			p->team_color_setting = name;
		} else {
			mprintf(("Invalid team color specified in mission file for ship %s. Not setting!\n", p->name));
		}
	}
	// The search ignores case, so a setting spelled differently from the table is still found.
	// With no setting, or one that matches no listed name, the loop runs out and the script
	// receives nil.
	for (size_t i = 0; i < Team_Names.size(); ++i) {
		if (stricmp(Team_Names[i].c_str(), p->team_color_setting.c_str()) == 0) {
			return ade_set_args(L, "o", l_TeamColor.Set(static_cast<int>(i)));
		}
	}
	return 0;
}
const ade_virtvar l_ParseObject_TeamColor("TeamColor", parse_object_TeamColor, l_ParseObject, "teamcolor",
                                          "The team color of the parsed ship.", "teamcolor",
                                          "The team color handle or nil if not set or invalid");

template <int p_object::*Field>
int parse_object_percent(lua_State* L)
{
	int n = 0;
	float value = -1.0f;
	p_object* p = pobj_args(L, "o|f", &n, &value);
	if (p == nullptr) {
		return ade_set_error(L, "f", -1.0f);
	}
	// A value outside 0 to 100 is ignored without a message, and the script gets the unchanged
	// percentage back.
	if (class_member_assigning(L) && n > 1 && value >= 0.0f && value <= 100.0f) {
		// The record holds whole percents, so the fraction is dropped, not rounded: 72.9 is stored
		// as 72.
		p->*Field = static_cast<int>(value);
	}
	return ade_set_args(L, "i", p->*Field);
}
const ade_virtvar l_ParseObject_InitialHull("InitialHull", parse_object_percent<&p_object::initial_hull>, l_ParseObject,
                                            "number", "The initial hull percentage of this parsed ship.", "number",
                                            "The initial hull");
const ade_virtvar l_ParseObject_InitialShields("InitialShields", parse_object_percent<&p_object::initial_shields>,
                                               l_ParseObject, "number",
                                               "The initial shields percentage of this parsed ship.", "number",
                                               "The initial shields");

// The entry named "Pilot", in any case, stands for the ship itself. MainStatus looks for it and
// Subsystems leaves it out, so both must use this same test.
bool is_pilot_entry(const subsys_status& s)
{
	return stricmp(s.name, "Pilot") == 0;
}

int parse_object_MainStatus(lua_State* L)
{
	int n = 0;
	p_object* p = pobj_args(L, "o", &n);
	if (p == nullptr) {
		return ade_set_error(L, "o", l_ParseSubsystem.Set(parse_subsys_h()));
	}
	if (class_member_assigning(L)) {
		// The attempt is only reported; the call then continues and returns the current value as a
		// read would.
		os::dialogs::LuaError(L, "This property is read only.");
	}
	for (int i = 0; i < p->subsys_count; ++i) {
		const parse_subsys_h h(p, i);
		// isValid has to come before getSubsys, whose null result for an invalid handle would
		// otherwise be dereferenced. The first matching entry wins.
		if (h.isValid() && is_pilot_entry(*h.getSubsys())) {
			return ade_set_args(L, "o", l_ParseSubsystem.Set(h));
		}
	}
	// A ship with no such entry gives an invalid handle, so the script still receives a handle it
	// can test.
	return ade_set_args(L, "o", l_ParseSubsystem.Set(parse_subsys_h()));
}
const ade_virtvar l_ParseObject_MainStatus("MainStatus", parse_object_MainStatus, l_ParseObject, nullptr,
                                           "Gets the \"subsystem\" status of the ship itself. This is a special "
                                           "subsystem that represents the primary and secondary weapons and the AI "
                                           "class.",
                                           "parse_subsystem", "The subsystem handle or invalid handle if there was an "
                                                              "error");

int parse_object_Subsystems(lua_State* L)
{
	int n = 0;
	p_object* p = pobj_args(L, "o", &n);
	if (p == nullptr) {
		return ade_set_error(L, "*");
	}
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	lua_newtable(L);
	// key is kept apart from i so that skipped entries leave no gap in the table. With the entries
	// "Pilot", "engine" and "turret", the last two sit at i = 1 and 2 and get the keys 1 and 2.
	int key = 0;
	for (int i = 0; i < p->subsys_count; ++i) {
		const parse_subsys_h h(p, i);
		if (!h.isValid() || is_pilot_entry(*h.getSubsys())) {
			continue;
		}
		ade_set_args(L, "o", l_ParseSubsystem.Set(h));
		// lua_rawseti pops the handle it stores, so the table is on top again for the next round
		// and is what gets returned.
		lua_rawseti(L, -2, ++key);
	}
	return 1;
}
const ade_virtvar l_ParseObject_Subsystems("Subsystems", parse_object_Subsystems, l_ParseObject, nullptr,
                                           "Get the list of subsystems of this parsed ship", "parse_subsystem[]",
                                           "An array of the parse subsystems of this parsed ship");

// Arrival chooses between two members of different enum types, which is why a flag is used here
// and not a pointer to member.
template <bool Arrival>
int parse_object_location(lua_State* L)
{
	int n = 0;
	const char* value = nullptr;
	p_object* p = pobj_args(L, "o|s", &n, &value);
	if (p == nullptr) {
		return 0;
	}
	// A null value tells cue_location_property that this is a read, so a string that comes along
	// outside an assignment is discarded.
	if (!class_member_assigning(L)) {
		value = nullptr;
	}
	if (Arrival) {
		// The shared helper works on an int, so the enum is copied out and the result copied back.
		// On a read the same value is written back.
		int field = static_cast<int>(p->arrival_location);
		const int r = cue_location_property(L, field, true, value);
		p->arrival_location = static_cast<ArrivalLocation>(field);
		return r;
	}
	int field = static_cast<int>(p->departure_location);
	const int r = cue_location_property(L, field, false, value);
	// The write-back must follow the helper call, since a new location exists only in the local
	// int until then.
	p->departure_location = static_cast<DepartureLocation>(field);
	return r;
}
const ade_virtvar l_ParseObject_ArrivalLocation("ArrivalLocation", parse_object_location<true>, l_ParseObject,
                                                "string", "The ship's arrival location", "string",
                                                "Arrival location, or nil if handle is invalid");
const ade_virtvar l_ParseObject_DepartureLocation("DepartureLocation", parse_object_location<false>, l_ParseObject,
                                                  "string", "The ship's departure location", "string",
                                                  "Departure location, or nil if handle is invalid");

template <anchor_t p_object::*Field>
int parse_object_anchor(lua_State* L)
{
	int n = 0;
	const char* value = nullptr;
	p_object* p = pobj_args(L, "o|s", &n, &value);
	if (p == nullptr) {
		return 0;
	}
	// The anchor member is handed over directly, with null as the sign of a read. Unlike the
	// locations it needs no int copy in between.
	return cue_anchor_property(L, p->*Field, class_member_assigning(L) ? value : nullptr);
}
const ade_virtvar l_ParseObject_ArrivalAnchor("ArrivalAnchor", parse_object_anchor<&p_object::arrival_anchor>,
                                              l_ParseObject, "string", "The ship's arrival anchor", "string",
                                              "Arrival anchor, or nil if handle is invalid");
const ade_virtvar l_ParseObject_DepartureAnchor("DepartureAnchor", parse_object_anchor<&p_object::departure_anchor>,
                                                l_ParseObject, "string", "The ship's departure anchor", "string",
                                                "Departure anchor, or nil if handle is invalid");

template <int p_object::*Field>
int parse_object_cue_int(lua_State* L)
{
	int n = 0;
	int value = -1;
	p_object* p = pobj_args(L, "o|i", &n, &value);
	if (p == nullptr) {
		return 0;
	}
	// A number has no null to mark a read, so the helper gets a separate flag. It is true only
	// when the script assigns and a number was actually given; the default of -1 is thus not
	// mistaken for a new value.
	return cue_int_property(L, p->*Field, class_member_assigning(L) && n > 1, value);
}
const ade_virtvar l_ParseObject_ArrivalPathMask("ArrivalPathMask", parse_object_cue_int<&p_object::arrival_path_mask>,
                                                l_ParseObject, "number", "The ship's arrival path mask", "number",
                                                "Arrival path mask, or nil if handle is invalid");
const ade_virtvar l_ParseObject_DeparturePathMask("DeparturePathMask",
                                                  parse_object_cue_int<&p_object::departure_path_mask>, l_ParseObject,
                                                  "number", "The ship's departure path mask", "number",
                                                  "Departure path mask, or nil if handle is invalid");
const ade_virtvar l_ParseObject_ArrivalDelay("ArrivalDelay", parse_object_cue_int<&p_object::arrival_delay>,
                                             l_ParseObject, "number", "The ship's arrival delay", "number",
                                             "Arrival delay, or nil if handle is invalid");
const ade_virtvar l_ParseObject_DepartureDelay("DepartureDelay", parse_object_cue_int<&p_object::departure_delay>,
                                               l_ParseObject, "number", "The ship's departure delay", "number",
                                               "Departure delay, or nil if handle is invalid");
const ade_virtvar l_ParseObject_ArrivalDistance("ArrivalDistance", parse_object_cue_int<&p_object::arrival_distance>,
                                                l_ParseObject, "number", "The ship's arrival distance", "number",
                                                "Arrival distance, or nil if handle is invalid");

int parse_object_isPlayerStart(lua_State* L)
{
	int n = 0;
	p_object* p = pobj_args(L, "o", &n);
	if (p == nullptr) {
		return ade_set_error(L, "b", false);
	}
	// Looks at the flag alone in every game mode, whereas isPlayer consults the player list in
	// multiplayer.
	return ade_set_args(L, "b", p->flags[Mission::Parse_Object_Flags::OF_Player_start]);
}
const ade_func l_ParseObject_isPlayerStart("isPlayerStart", parse_object_isPlayerStart, l_ParseObject, nullptr,
                                           "Determines if this parsed ship is a player start.", "boolean",
                                           "true if player start, false if not or if invalid");

int parse_object_getShip(lua_State* L)
{
	int n = 0;
	p_object* p = pobj_args(L, "o", &n);
	if (p == nullptr) {
		return 0;
	}
	// Two kinds of absence stay apart: a valid record without a created ship gives an invalid ship
	// handle, while an invalid record has already returned nil above.
	if (p->created_object != nullptr) {
		return ade_set_object_with_breed(L, OBJ_INDEX(p->created_object));
	}
	return ade_set_args(L, "o", l_Ship.Set(object_h()));
}
const ade_func l_ParseObject_getShip("getShip", parse_object_getShip, l_ParseObject, nullptr,
                                     "Returns the ship that was created from this parsed ship, if it is present in "
                                     "the mission.  Note that parse objects are reused when a wing has multiple "
                                     "waves, so this will always return a ship from the most recently created wave.",
                                     "ship", "The created ship, an invalid handle if no ship exists, or nil if the "
                                             "current handle is invalid");

int parse_object_getWing(lua_State* L)
{
	int n = 0;
	p_object* p = pobj_args(L, "o", &n);
	if (p == nullptr) {
		return 0;
	}
	// The stored wing number is wrapped without a test, so whether the handle is valid is left to
	// the wing type.
	return ade_set_args(L, "o", l_Wing.Set(p->wingnum));
}
const ade_func l_ParseObject_getWing("getWing", parse_object_getWing, l_ParseObject, nullptr,
                                     "Returns the wing that this parsed ship belongs to, if any", "wing",
                                     "The parsed ship's wing, an invalid wing handle if no wing exists, or nil if the "
                                     "handle is invalid");

int parse_object_makeShipArrive(lua_State* L)
{
	int n = 0;
	p_object* p = pobj_args(L, "o", &n);
	if (p == nullptr) {
		return 0;
	}
	// The delay is cleared before the arrival is tried, so that a remaining delay cannot hold the
	// ship back. It stays 0 even if the call below returns false.
	p->arrival_delay = 0;
	return ade_set_args(L, "b", mission_maybe_make_ship_arrive(p, true));
}
const ade_func l_ParseObject_makeShipArrive("makeShipArrive", parse_object_makeShipArrive, l_ParseObject, nullptr,
                                            "Causes this parsed ship to arrive as if its arrival cue had become true.  "
                                            "Note that reinforcements are only marked as available, not actually "
                                            "created.",
                                            "boolean", "true if created, false otherwise");

int parse_object_CollisionGroups(lua_State* L)
{
	int n = 0;
	int groups = 0;
	p_object* p = pobj_args(L, "o|i", &n, &groups);
	if (p == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	if (class_member_assigning(L) && n > 1) {
		// Replaces the whole set of groups at once. To change one group and keep the others, a
		// script uses addToCollisionGroup or removeFromCollisionGroup.
		p->collision_group_id = groups;
	}
	return ade_set_args(L, "i", p->collision_group_id);
}
const ade_virtvar l_ParseObject_CollisionGroups("CollisionGroups", parse_object_CollisionGroups, l_ParseObject,
                                                "number", "Collision group data", "number",
                                                "Current set of collision groups. NOTE: This is a bitfield, NOT a "
                                                "normal number.");

template <bool Add>
int parse_object_collision_group(lua_State* L)
{
	int n = 0;
	int group = -1;
	p_object* p = pobj_args(L, "oi", &n, &group);
	if (p == nullptr) {
		return 0;
	}
	// The bounds match the 32 bits of the field. They also keep the shift below defined, since
	// shifting a 32-bit value by a negative amount or by 32 and more is not.
	if (group < 0 || group > 31) {
		Warning(LOCATION, "In %s, group %d must be between 0 and 31, inclusive",
		        Add ? "addToCollisionGroup" : "removeFromCollisionGroup", group);
		return 0;
	}
	// The shift is done on an unsigned 1 so that group 31 can reach the top bit. Group 3 gives the
	// value 8: added to a set of 5 it makes 13, and removing it again gives 5.
	const int bit = static_cast<int>(1u << group);
	if (Add) {
		p->collision_group_id |= bit;
	} else {
		// The inverted mask has every bit set but this one, so the other groups are kept, and
		// removing a group the ship is not in changes nothing.
		p->collision_group_id &= ~bit;
	}
	return 0;
}
const ade_func l_ParseObject_addToCollisionGroup("addToCollisionGroup", parse_object_collision_group<true>,
                                                 l_ParseObject, "number group",
                                                 "Adds this parsed ship to the specified collision group.  The group "
                                                 "must be between 0 and 31, inclusive.",
                                                 nullptr, "Returns nothing");
const ade_func l_ParseObject_removeFromCollisionGroup("removeFromCollisionGroup", parse_object_collision_group<false>,
                                                      l_ParseObject, "number group",
                                                      "Removes this parsed ship from the specified collision group.  "
                                                      "The group must be between 0 and 31, inclusive.",
                                                      nullptr, "Returns nothing");

// ---- parse_subsystem ------------------------------------------------------------------------------

subsys_status* psub_args(lua_State* L, const char* fmt, int* n, parse_subsys_h** h)
{
	*n = ade_get_args(L, fmt, l_ParseSubsystem.GetPtr(h));
	// As in pobj_args, the handle is read through only once an argument has been taken. A null
	// result covers both an unreadable argument and a handle that is no longer valid.
	return *n > 0 ? (*h)->getSubsys() : nullptr;
}

int parse_subsys_Name(lua_State* L)
{
	parse_subsys_h* h = nullptr;
	const char* name = nullptr;
	// The arguments are read directly here because psub_args has no room for a second one.
	const int n = ade_get_args(L, "o|s", l_ParseSubsystem.GetPtr(&h), &name);
	subsys_status* s = n > 0 ? h->getSubsys() : nullptr;
	if (s == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (class_member_assigning(L) && name != nullptr) {
		// The name is written into the shared status entry. MainStatus and Subsystems compare this
		// text, so giving an entry the name "Pilot", or taking it away, changes which of the two
		// reports it.
		class_copy_fixed(s->name, sizeof(s->name), name);
	}
	return ade_set_args(L, "s", s->name);
}
const ade_virtvar l_ParseSubsystem_Name("Name", parse_subsys_Name, l_ParseSubsystem, "string",
                                        "The name of the subsystem. If possible, don't set the name but set the "
                                        "display name instead.",
                                        "string", "The name or empty string on error");

int parse_subsys_Damage(lua_State* L)
{
	parse_subsys_h* h = nullptr;
	float value = -1.0f;
	const int n = ade_get_args(L, "o|f", l_ParseSubsystem.GetPtr(&h), &value);
	subsys_status* s = n > 0 ? h->getSubsys() : nullptr;
	if (s == nullptr) {
		return ade_set_error(L, "f", -1.0f);
	}
	// An assignment outside 0 to 100 is passed over and the present value returned. Unlike the
	// hull and shield percentages of the ship, this one is stored as a float and keeps its
	// fraction.
	if (class_member_assigning(L) && n > 1 && value >= 0.0f && value <= 100.0f) {
		s->percent = value;
	}
	return ade_set_args(L, "f", s->percent);
}
const ade_virtvar l_ParseSubsystem_Damage("Damage", parse_subsys_Damage, l_ParseSubsystem, "number",
                                          "The percentage to what the subsystem is damaged", "number",
                                          "The percentage or negative on error");

// One body serves four properties: Primary picks the bank arrays and their length, and Ammo picks
// whether the ammunition numbers or the weapon class handles are returned.
template <bool Primary, bool Ammo>
int parse_subsys_banks(lua_State* L)
{
	int n = 0;
	parse_subsys_h* h = nullptr;
	subsys_status* s = psub_args(L, "o", &n, &h);
	if (s == nullptr) {
		return 0;
	}
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	const int* banks = Primary ? s->primary_banks : s->secondary_banks;
	const int* ammo = Primary ? s->primary_ammo : s->secondary_ammo;
	const int count = Primary ? MAX_SHIP_PRIMARY_BANKS : MAX_SHIP_SECONDARY_BANKS;
	// This mark in the first slot means that the mission overrides none of these banks, so the
	// script gets nil. It must be tested before the loop, which takes an entry other than -1 for a
	// weapon.
	if (banks[0] == SUBSYS_STATUS_NO_CHANGE) {
		return 0;
	}
	lua_newtable(L);
	// The bank array sets the length for ammunition as well, so the two tables of a kind line up
	// key by key. Banks of 5, 7, -1 give weapon classes 5 and 7 under keys 1 and 2, and the
	// ammunition table holds the first two ammo values under the same keys.
	for (int i = 0; i < count && banks[i] != -1; ++i) {
		if (Ammo) {
			lua_pushinteger(L, ammo[i]);
		} else {
			ade_set_args(L, "o", l_Weaponclass.Set(banks[i]));
		}
		// Script arrays start at 1, so bank i goes under key i + 1. If the first bank is -1, the
		// loop stores nothing and the result is an empty table, not nil.
		lua_rawseti(L, -2, i + 1);
	}
	return 1;
}
const ade_virtvar l_ParseSubsystem_PrimaryBanks("PrimaryBanks", parse_subsys_banks<true, false>, l_ParseSubsystem,
                                                nullptr, "The overridden primary banks", "weaponclass[]",
                                                "The primary bank weapons or nil if not changed from default");
const ade_virtvar l_ParseSubsystem_PrimaryAmmo("PrimaryAmmo", parse_subsys_banks<true, true>, l_ParseSubsystem, nullptr,
                                               "The overridden primary ammunition, as a percentage of the default",
                                               "weaponclass[]",
                                               "The primary bank ammunition percantage or nil if not changed from "
                                               "default");
const ade_virtvar l_ParseSubsystem_SecondaryBanks("SecondaryBanks", parse_subsys_banks<false, false>, l_ParseSubsystem,
                                                  nullptr, "The overridden secondary banks", "weaponclass[]",
                                                  "The secondary bank weapons or nil if not changed from default");
const ade_virtvar l_ParseSubsystem_SecondaryAmmo("SecondaryAmmo", parse_subsys_banks<false, true>, l_ParseSubsystem,
                                                 nullptr,
                                                 "The overridden secondary ammunition, as a percentage of the default",
                                                 "weaponclass[]",
                                                 "The secondary bank ammunition percantage or nil if not changed from "
                                                 "default");

} // namespace

} // namespace api
} // namespace scripting
