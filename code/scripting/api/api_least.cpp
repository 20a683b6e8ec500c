// Least script API until the script API units land: the native handles of the 144 object types
// with their validators and network functions, the members the engine already hands to scripts
// (ship and helper names, operator arguments), the few base and file library calls the built-in
// scripts make, and the enumeration constants (only the execution-context ones form a group; none
// has a description or is deprecated).

#include "scripting/api/objs/declared_types.h"

#include "cfile/cfile.h"
#include "decals/decals.h"
#include "fireball/fireballs.h"
#include "globalincs/alphacolors.h"
#include "iff_defs/iff_defs.h"
#include "menuui/techmenu.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "osapi/dialogs.h"
#include "parse/sexp/LuaAISEXP.h"
#include "prop/prop.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"
#include "weapon/weapon.h"

#include <lua.hpp>

#include <cstring>

namespace scripting {
namespace api {

namespace {

template <typename T>
bool in_table(const void* value, const T& table)
{
	const int i = *static_cast<const int*>(value);
	return i >= 0 && static_cast<size_t>(i) < table.size();
}

// Byte copies for the least handles that are plain data; the handle units give them their own
// formats.
template <typename T>
void least_serialize_bytes(lua_State* L, const ade_table_entry&, const luacpp::LuaValue& value, ubyte* data,
                           int& packet_size)
{
	static_assert(std::is_trivially_copyable_v<T>);
	value.pushValue(L);
	const void* src = lua_touserdata(L, -1);
	lua_pop(L, 1);
	if (src == nullptr || static_cast<size_t>(packet_size) + sizeof(T) >= MAX_PACKET_SIZE) {
		throw lua_net_exception("Tried to add too much data to a lua packet.");
	}
	memcpy(data + packet_size, src, sizeof(T));
	packet_size += static_cast<int>(sizeof(T));
}
template <typename T>
void least_deserialize_bytes(lua_State*, const ade_table_entry&, char* data_ptr, ubyte* data, int& offset)
{
	memcpy(data_ptr, data + offset, sizeof(T));
	offset += static_cast<int>(sizeof(T));
}

void serialize_bytearray(lua_State* L, const ade_table_entry&, const luacpp::LuaValue& value, ubyte* data,
                         int& packet_size)
{
	value.pushValue(L);
	const auto* b = static_cast<const bytearray_h*>(lua_touserdata(L, -1));
	lua_pop(L, 1);
	const size_t n = b != nullptr ? b->data().size() : 0;
	if (b == nullptr || n > 0xFFFF || static_cast<size_t>(packet_size) + 2 + n >= MAX_PACKET_SIZE) {
		throw lua_net_exception("Tried to add too much data to a lua packet.");
	}
	data[packet_size] = static_cast<ubyte>(n & 0xFF);
	data[packet_size + 1] = static_cast<ubyte>(n >> 8);
	memcpy(data + packet_size + 2, b->data().data(), n);
	packet_size += static_cast<int>(2 + n);
}
void deserialize_bytearray(lua_State*, const ade_table_entry&, char* data_ptr, ubyte* data, int& offset)
{
	const size_t n = data[offset] | (data[offset + 1] << 8);
	new (data_ptr) bytearray_h(TQX_vector<unsigned char>(data + offset + 2, data + offset + 2 + n));
	offset += static_cast<int>(2 + n);
}
void serialize_enum(lua_State* L, const ade_table_entry&, const luacpp::LuaValue& value, ubyte* data, int& packet_size)
{
	value.pushValue(L);
	const auto* e = static_cast<const enum_h*>(lua_touserdata(L, -1));
	lua_pop(L, 1);
	if (e == nullptr || static_cast<size_t>(packet_size) + 4 >= MAX_PACKET_SIZE) {
		throw lua_net_exception("Tried to add too much data to a lua packet.");
	}
	memcpy(data + packet_size, &e->index, 4);
	packet_size += 4;
}
void deserialize_enum(lua_State*, const ade_table_entry&, char* data_ptr, ubyte* data, int& offset)
{
	int index = -1;
	memcpy(&index, data + offset, 4);
	new (data_ptr) enum_h(index);
	offset += 4;
}

struct net_pair {
	const char* name;
	ade_serialize_func ser;
	ade_deserialize_func deser;
};

template <typename T>
constexpr net_pair bytes(const char* name)
{
	return {name, &least_serialize_bytes<T>, &least_deserialize_bytes<T>};
}
template <typename T>
constexpr net_pair fundamental(const char* name)
{
	return {name, &internal::ade_multi_serialize_fundamental<T>, &internal::ade_multi_deserialize_fundamental<T>};
}

const net_pair Net_pairs[] = {
	bytes<object_h>("object"), bytes<object_h>("asteroid"), bytes<object_h>("beam"), bytes<object_h>("debris"),
	bytes<object_h>("fireball"), bytes<object_h>("prop"), bytes<object_h>("shields"), bytes<object_h>("ship"),
	bytes<object_h>("shiporders"), bytes<object_h>("waypoint"), bytes<object_h>("weapon"),
	bytes<object_ship_wing_point_team>("oswpt"), bytes<vec3d>("vector"),
	fundamental<int>("control_info"), fundamental<int>("decaldefinition"), fundamental<int>("default_primary"),
	fundamental<int>("default_secondary"), fundamental<int>("fireballclass"), fundamental<int>("intel_entry"),
	fundamental<int>("message"), fundamental<int>("mission_event"), fundamental<int>("mission_goal"),
	fundamental<int>("persona"), fundamental<int>("propclass"), fundamental<int>("ship_registry_entry"),
	fundamental<int>("shipclass"), fundamental<int>("shiptype"), fundamental<int>("species"),
	fundamental<int>("support_rearm_pool_team"), fundamental<int>("team"), fundamental<int>("teamcolor"),
	fundamental<int>("weaponclass"), fundamental<int>("wing"), fundamental<int>("wingformation"),
	fundamental<unsigned long>("timestamp"), fundamental<long>("timespan"),
	{"bytearray", &serialize_bytearray, &deserialize_bytearray}, {"enumeration", &serialize_enum, &deserialize_enum},
	bytes<gameevent_h>("gameevent"), bytes<gamestate_h>("gamestate"), bytes<matrix_h>("orientation"),
	bytes<parse_object_h>("parse_object"), bytes<parse_subsys_h>("parse_subsystem"),
	bytes<ship_subsys_h>("subsystem"), bytes<volumetric_h>("volumetric_nebula"),
};

net_pair net_pair_of(const char* name)
{
	for (const auto& p : Net_pairs) {
		if (strcmp(p.name, name) == 0) {
			return p;
		}
	}
	return {name, &internal::ade_multi_serialize_unsupported, &internal::ade_multi_deserialize_unsupported};
}

const char* description_of(const char* name)
{
	if (strcmp(name, "HudGaugeDrawFunctions") == 0) {
		return "Handle to the rendering functions used for HUD gauges. Do not keep a reference to this since these "
		       "are only useful inside the rendering callback of a HUD gauge.";
	}
	if (strcmp(name, "particle_source") == 0) {
		return "Handle to a particle source. Only valid immediately after acquiring.";
	}
	if (strcmp(name, "oswpt") == 0) {
		return "Handle for LuaSEXP arguments that can hold different types (Object/Ship/Wing/Waypoint/Team)";
	}
	if (strcmp(name, "enumeration") == 0) {
		return "Enumeration object";
	}
	if (strcmp(name, "default_primary") == 0 || strcmp(name, "default_secondary") == 0) {
		return "weapon index";
	}
	return nullptr;
}

template <typename T>
const ade_obj<T>* make_type(const char* name, const ade_lib_handle* base)
{
	const net_pair p = net_pair_of(name);
	return new ade_obj<T>(name, description_of(name), base, sizeof(T), p.ser, p.deser);
}

const ade_lib_handle* base_None()
{
	return nullptr;
}

} // namespace

#define VT2_BASE_OF(base) base_##base()
#define VT2_DEFINE_SCRIPT_TYPE(ident, name, type, base)                                                                \
	const ade_obj<type>* get_l_##ident()                                                                               \
	{                                                                                                                  \
		static const ade_obj<type>* obj = make_type<type>(name, VT2_BASE_OF(base));                                    \
		return obj;                                                                                                    \
	}
namespace {
const ade_lib_handle* base_Object();
const ade_lib_handle* base_Sound();
} // namespace
VT2_SCRIPT_OBJECT_TYPES(VT2_DEFINE_SCRIPT_TYPE)
#undef VT2_DEFINE_SCRIPT_TYPE
namespace {
const ade_lib_handle* base_Object()
{
	return get_l_Object();
}
const ade_lib_handle* base_Sound()
{
	return get_l_Sound();
}
} // namespace

#define VT2_BIND_SCRIPT_TYPE(ident, name, type, base) const ade_obj<type>& l_##ident = *get_l_##ident();
VT2_SCRIPT_OBJECT_TYPES(VT2_BIND_SCRIPT_TYPE)
#undef VT2_BIND_SCRIPT_TYPE

// ---- Validators ---------------------------------------------------------------------------------

namespace {

bool l_AudioStream_validator(const void* v)
{
	return *static_cast<const int*>(v) >= 0;
}
// The comm menu and the loadout slots have no tables yet: no index names an entry.
bool l_Comm_Item_validator(const void*)
{
	return false;
}
bool l_Loadout_Ship_validator(const void*)
{
	return false;
}
bool l_DecalDefinitionclass_validator(const void* v)
{
	return in_table(v, decals::DecalDefinitions);
}
bool l_Default_Primary_validator(const void* v)
{
	return in_table(v, Ship_info);
}
bool l_Default_Secondary_validator(const void* v)
{
	return in_table(v, Ship_info);
}
bool l_Fireballclass_validator(const void* v)
{
	return in_table(v, Fireball_info);
}
bool l_HudGauge_validator(const void* v)
{
	return *static_cast<HudGauge* const*>(v) != nullptr;
}
bool l_Intelentry_validator(const void* v)
{
	return in_table(v, Intel_info);
}
bool l_Message_validator(const void* v)
{
	return in_table(v, Messages);
}
bool l_Event_validator(const void* v)
{
	return in_table(v, Mission_events);
}
bool l_Goal_validator(const void* v)
{
	return in_table(v, Mission_goals);
}
bool l_Persona_validator(const void* v)
{
	return in_table(v, Personas);
}
bool l_Propclass_validator(const void* v)
{
	return in_table(v, Prop_info);
}
bool l_ShipRegistryEntry_validator(const void* v)
{
	return in_table(v, Ship_registry);
}
bool l_Shipclass_validator(const void* v)
{
	return in_table(v, Ship_info);
}
bool l_Shiptype_validator(const void* v)
{
	return in_table(v, Ship_types);
}
bool l_Species_validator(const void* v)
{
	return in_table(v, Species_info);
}
bool l_SupportRearmPoolTeam_validator(const void* v)
{
	const int i = *static_cast<const int*>(v);
	return i >= 0 && i < Num_teams && i < 2;
}
bool l_Team_validator(const void* v)
{
	return in_table(v, Iff_info);
}
bool l_TeamColor_validator(const void* v)
{
	return in_table(v, Team_Names) && Team_Colors.count(Team_Names[*static_cast<const int*>(v)]) > 0;
}
bool l_Weaponclass_validator(const void* v)
{
	return in_table(v, Weapon_info);
}
bool l_Wing_validator(const void* v)
{
	const int i = *static_cast<const int*>(v);
	return i >= 0 && i < Num_wings;
}
// 0 names the default formation, n the table's entry n - 1.
bool l_WingFormation_validator(const void* v)
{
	const int i = *static_cast<const int*>(v);
	return i >= 0 && static_cast<size_t>(i) <= Wing_formations.size();
}

#define VT2_VALIDATOR(ident) const ade_validator l_##ident##_validator_registrar(l_##ident, &l_##ident##_validator);
VT2_VALIDATOR(AudioStream)
VT2_VALIDATOR(Comm_Item)
VT2_VALIDATOR(DecalDefinitionclass)
VT2_VALIDATOR(Default_Primary)
VT2_VALIDATOR(Default_Secondary)
VT2_VALIDATOR(Fireballclass)
VT2_VALIDATOR(HudGauge)
VT2_VALIDATOR(Intelentry)
VT2_VALIDATOR(Loadout_Ship)
VT2_VALIDATOR(Message)
VT2_VALIDATOR(Event)
VT2_VALIDATOR(Goal)
VT2_VALIDATOR(Persona)
VT2_VALIDATOR(Propclass)
VT2_VALIDATOR(ShipRegistryEntry)
VT2_VALIDATOR(Shipclass)
VT2_VALIDATOR(Shiptype)
VT2_VALIDATOR(Species)
VT2_VALIDATOR(SupportRearmPoolTeam)
VT2_VALIDATOR(Team)
VT2_VALIDATOR(TeamColor)
VT2_VALIDATOR(Weaponclass)
VT2_VALIDATOR(Wing)
VT2_VALIDATOR(WingFormation)
#undef VT2_VALIDATOR

// ---- Members the engine already hands to scripts ------------------------------------------------

int sound_isValid(lua_State* L)
{
	sound_h* s = nullptr;
	if (!ade_get_args(L, "o", l_Sound.GetPtr(&s))) {
		return 0;
	}
	return ade_set_args(L, "b", s->isValid());
}
const ade_func l_Sound_isValid("isValid", sound_isValid, l_Sound, {}, "Detects whether handle is valid", "boolean",
                               "true if valid, false if handle is invalid, nil if a syntax/type error occurs");

const ship* ship_of(const object_h& h)
{
	if (!h.isValid()) {
		return nullptr;
	}
	const object* objp = h.objp();
	return objp->type == OBJ_SHIP && objp->instance >= 0 ? &Ships[objp->instance] : nullptr;
}

int ship_Name(lua_State* L)
{
	object_h* h = nullptr;
	if (!ade_get_args(L, "o", l_Ship.GetPtr(&h))) {
		return 0;
	}
	const ship* shipp = ship_of(*h);
	if (shipp == nullptr) {
		return 0;
	}
	return ade_set_args(L, "s", shipp->ship_name);
}
const ade_virtvar l_Ship_Name("Name", ship_Name, l_Ship, "string", "Ship name", "string", "The name, or empty");

int ai_helper_Ship(lua_State* L)
{
	object_h* h = nullptr;
	if (!ade_get_args(L, "o", l_AI_Helper.GetPtr(&h))) {
		return 0;
	}
	return ade_set_args(L, "o", l_Ship.Set(*h));
}
const ade_virtvar l_AI_Helper_Ship("Ship", ai_helper_Ship, l_AI_Helper, "ship", "The ship this helper drives",
                                   "ship", "The ship handle");

int oswpt_Name(lua_State* L)
{
	object_ship_wing_point_team* v = nullptr;
	if (!ade_get_args(L, "o", l_OSWPT.GetPtr(&v))) {
		return 0;
	}
	return ade_set_args(L, "s", v->object_name);
}
const ade_virtvar l_OSWPT_Name("Name", oswpt_Name, l_OSWPT, "string", "Name of what the argument names", "string",
                               "The name");
int oswpt_Type(lua_State* L)
{
	object_ship_wing_point_team* v = nullptr;
	if (!ade_get_args(L, "o", l_OSWPT.GetPtr(&v))) {
		return 0;
	}
	return ade_set_args(L, "i", static_cast<int>(v->type));
}
const ade_virtvar l_OSWPT_Type("Type", oswpt_Type, l_OSWPT, "number", "Kind of what the argument names", "number",
                               "The kind");

// ---- Base and file library calls of the built-in scripts ----------------------------------------

const ade_lib l_Base("Base", nullptr, "ba", "Base VNO Open functions");
const ade_lib l_CFile("CFile", nullptr, "cf", "CFile FS access");

int base_print(lua_State* L)
{
	const char* s = nullptr;
	if (!ade_get_args(L, "s", &s)) {
		return 0;
	}
	mprintf(("%s", s));
	return 0;
}
const ade_func l_Base_print("print", base_print, l_Base, "string Message", "Prints a string", nullptr, nullptr);

int base_warning(lua_State* L)
{
	const char* s = nullptr;
	if (!ade_get_args(L, "s", &s)) {
		return 0;
	}
	Warning(LOCATION, "%s", s);
	return 0;
}
const ade_func l_Base_warning("warning", base_warning, l_Base, "string Message", "Displays a script warning",
                              nullptr, nullptr);

int base_error(lua_State* L)
{
	const char* s = nullptr;
	if (!ade_get_args(L, "s", &s)) {
		return 0;
	}
	// Raised as a Lua error: the handler of the running chunk reports it and the chunk stops.
	lua_pushstring(L, s);
	return lua_error(L);
}
const ade_func l_Base_error("error", base_error, l_Base, "string Message", "Displays a script error", nullptr,
                            nullptr);

int base_createVector(lua_State* L)
{
	vec3d v = vmd_zero_vector;
	ade_get_args(L, "|fff", &v.xyz.x, &v.xyz.y, &v.xyz.z);
	return ade_set_args(L, "o", l_Vector.Set(v));
}
const ade_func l_Base_createVector("createVector", base_createVector, l_Base, "[number x, number y, number z]",
                                   "Creates a vector object", "vector", "Vector object");

int base_createOrientationFromVectors(lua_State* L)
{
	vec3d fvec = vmd_zero_vector;
	vec3d uvec = vmd_zero_vector;
	vec3d rvec = vmd_zero_vector;
	if (!ade_get_args(L, "|ooo", l_Vector.Get(&fvec), l_Vector.Get(&uvec), l_Vector.Get(&rvec))) {
		return ade_set_args(L, "o", l_Matrix.Set(matrix_h()));
	}
	matrix_h m;
	const vec3d* rows[3] = {&rvec, &uvec, &fvec};
	for (int r = 0; r < 3; ++r) {
		m.a2d[r][0] = rows[r]->xyz.x;
		m.a2d[r][1] = rows[r]->xyz.y;
		m.a2d[r][2] = rows[r]->xyz.z;
	}
	return ade_set_args(L, "o", l_Matrix.Set(m));
}
const ade_func l_Base_createOrientationFromVectors("createOrientationFromVectors", base_createOrientationFromVectors,
                                                   l_Base, "[vector fvec, vector uvec, vector rvec]",
                                                   "Creates an orientation from its three vectors", "orientation",
                                                   "Orientation object");

int vector_index(lua_State* L)
{
	vec3d* v = nullptr;
	const char* key = nullptr;
	float value = 0.0f;
	if (!ade_get_args(L, "os|f", l_Vector.GetPtr(&v), &key, &value)) {
		return 0;
	}
	const int i = (key[0] == 'x' || key[0] == '1') ? 0 : (key[0] == 'y' || key[0] == '2') ? 1
	              : (key[0] == 'z' || key[0] == '3')                                        ? 2
	                                                                                        : -1;
	if (i < 0 || key[1] != '\0') {
		return 0;
	}
	if (lua_toboolean(L, lua_upvalueindex(2)) != 0) {
		v->a1d[i] = value;
	}
	return ade_set_args(L, "f", v->a1d[i]);
}
const ade_indexer l_Vector_indexer(vector_index, l_Vector, "string axis", "Vector component", "number", "Component");

int vector_eq(lua_State* L)
{
	vec3d* a = nullptr;
	vec3d* b = nullptr;
	if (!ade_get_args(L, "oo", l_Vector.GetPtr(&a), l_Vector.GetPtr(&b))) {
		return 0;
	}
	return ade_set_args(L, "b", a->xyz.x == b->xyz.x && a->xyz.y == b->xyz.y && a->xyz.z == b->xyz.z);
}
const ade_func l_Vector_eq("__eq", vector_eq, l_Vector, "vector", "Compares two vectors", "boolean", "Equal");

// Reads only below a path type's folder: the name comes from a script.
int cf_openFile(lua_State* L)
{
	const char* name = nullptr;
	const char* mode = "r";
	const char* path = "";
	if (!ade_get_args(L, "s|ss", &name, &mode, &path)) {
		return ade_set_error(L, "o", l_File.Set(cfile_h()));
	}
	if (strchr(mode, 'w') != nullptr || strchr(mode, 'a') != nullptr || strchr(mode, '+') != nullptr ||
	    !cf_is_confined_name(name)) {
		return ade_set_error(L, "o", l_File.Set(cfile_h()));
	}
	const int type = path[0] != '\0' ? cfile_get_path_type(path) : CF_TYPE_ANY;
	CFILE* cfp = type != CF_TYPE_INVALID ? cfopen(name, "rb", type) : nullptr;
	if (cfp == nullptr) {
		return ade_set_error(L, "o", l_File.Set(cfile_h()));
	}
	cfile_h h(0);
	const int len = cfilelength(cfp);
	h.resource.resize(len > 0 ? static_cast<size_t>(len) : 0);
	if (len > 0) {
		cfread(h.resource.data(), 1, len, cfp);
	}
	cfclose(cfp);
	return ade_set_args(L, "o", l_File.Set(std::move(h)));
}
const ade_func l_CFile_openFile("openFile", cf_openFile, l_CFile, "string Filename, [string Mode, string Path]",
                                "Opens a file for reading", "file", "The file, invalid when it cannot be opened");

int cf_fileExists(lua_State* L)
{
	const char* name = nullptr;
	const char* path = "";
	if (!ade_get_args(L, "s|s", &name, &path)) {
		return ade_set_args(L, "b", false);
	}
	const int type = path[0] != '\0' ? cfile_get_path_type(path) : CF_TYPE_ANY;
	return ade_set_args(L, "b", cf_is_confined_name(name) && type != CF_TYPE_INVALID && cf_exists(name, type) != 0);
}
const ade_func l_CFile_fileExists("fileExists", cf_fileExists, l_CFile, "string Filename, [string Path]",
                                  "Whether the file exists", "boolean", "True when it exists");

int file_read(lua_State* L)
{
	cfile_h* h = nullptr;
	if (!ade_get_args(L, "o", l_File.GetPtr(&h)) || !h->isValid()) {
		return 0;
	}
	const TQX_string all = h->resource;
	h->resource.clear();
	return ade_set_args(L, "s", all);
}
const ade_func l_File_read("read", file_read, l_File, "string Format", "Reads the rest of the file", "string",
                           "The text");

int file_close(lua_State* L)
{
	cfile_h* h = nullptr;
	if (!ade_get_args(L, "o", l_File.GetPtr(&h))) {
		return 0;
	}
	*h = cfile_h();
	return 0;
}
const ade_func l_File_close("close", file_close, l_File, nullptr, "Closes the file", nullptr, nullptr);

} // namespace

// ---- Enumerations -------------------------------------------------------------------------------

const lua_enum_def_list Enumerations[] = {
	{"ALPHABLEND_FILTER", 0, false, 0},
	{"ALPHABLEND_NONE", 1, false, 0},
	{"CFILE_TYPE_NORMAL", 2, false, 0},
	{"CFILE_TYPE_MEMORY_MAPPED", 3, false, 0},
	{"MOUSE_LEFT_BUTTON", 4, true, 1},
	{"MOUSE_RIGHT_BUTTON", 5, true, 2},
	{"MOUSE_MIDDLE_BUTTON", 6, true, 4},
	{"MOUSE_X1_BUTTON", 7, true, 8},
	{"MOUSE_X2_BUTTON", 8, true, 16},
	{"FLIGHTMODE_FLIGHTCURSOR", 9, false, 0},
	{"FLIGHTMODE_SHIPLOCKED", 10, false, 0},
	{"ORDER_ATTACK", 11, false, 0},
	{"ORDER_ATTACK_WING", 12, false, 0},
	{"ORDER_ATTACK_SHIP_CLASS", 13, false, 0},
	{"ORDER_ATTACK_SHIP_TYPE", 14, false, 0},
	{"ORDER_ATTACK_ANY", 15, false, 0},
	{"ORDER_DEPART", 16, false, 0},
	{"ORDER_DISABLE", 17, false, 0},
	{"ORDER_DISABLE_TACTICAL", 18, false, 0},
	{"ORDER_DISARM", 19, false, 0},
	{"ORDER_DISARM_TACTICAL", 20, false, 0},
	{"ORDER_DOCK", 21, false, 0},
	{"ORDER_EVADE", 22, false, 0},
	{"ORDER_FLY_TO", 23, false, 0},
	{"ORDER_FORM_ON_WING", 24, false, 0},
	{"ORDER_GUARD", 25, false, 0},
	{"ORDER_GUARD_WING", 26, false, 0},
	{"ORDER_IGNORE_SHIP", 27, false, 0},
	{"ORDER_IGNORE_SHIP_NEW", 28, false, 0},
	{"ORDER_KEEP_SAFE_DISTANCE", 29, false, 0},
	{"ORDER_PLAY_DEAD", 30, false, 0},
	{"ORDER_PLAY_DEAD_PERSISTENT", 31, false, 0},
	{"ORDER_REARM", 32, false, 0},
	{"ORDER_STAY_NEAR", 33, false, 0},
	{"ORDER_STAY_STILL", 34, false, 0},
	{"ORDER_UNDOCK", 35, false, 0},
	{"ORDER_WAYPOINTS", 36, false, 0},
	{"ORDER_WAYPOINTS_ONCE", 37, false, 0},
	{"ORDER_LUA", 38, false, 0},
	{"PARTICLE_DEBUG", 39, false, 0},
	{"PARTICLE_BITMAP", 40, false, 0},
	{"PARTICLE_FIRE", 41, false, 0},
	{"PARTICLE_SMOKE", 42, false, 0},
	{"PARTICLE_SMOKE2", 43, false, 0},
	{"PARTICLE_PERSISTENT_BITMAP", 44, false, 0},
	{"SEXPVAR_PERSIST_CAMPAIGN", 45, false, 0},
	{"SEXPVAR_CAMPAIGN_PERSISTENT", 45, false, 0},
	{"SEXPVAR_PERSIST_NONE", 46, false, 0},
	{"SEXPVAR_NOT_PERSISTENT", 46, false, 0},
	{"SEXPVAR_PERSIST_PLAYER", 47, false, 0},
	{"SEXPVAR_PLAYER_PERSISTENT", 47, false, 0},
	{"SEXPVAR_TYPE_NUMBER", 48, false, 0},
	{"SEXPVAR_TYPE_STRING", 49, false, 0},
	{"TEXTURE_STATIC", 50, false, 0},
	{"TEXTURE_DYNAMIC", 51, false, 0},
	{"LOCK", 52, false, 0},
	{"UNLOCK", 53, false, 0},
	{"SHIELD_NONE", 54, false, 0},
	{"NONE", 54, false, 0},
	{"SHIELD_FRONT", 55, false, 0},
	{"SHIELD_LEFT", 56, false, 0},
	{"SHIELD_RIGHT", 57, false, 0},
	{"SHIELD_BACK", 58, false, 0},
	{"MISSION_REPEAT", 59, false, 0},
	{"FLIGHT_CONTROL_NORMAL", 60, false, 0},
	{"NORMAL_CONTROLS", 60, false, 0},
	{"FLIGHT_CONTROL_LUA_STEERING", 61, false, 0},
	{"LUA_STEERING_CONTROLS", 61, false, 0},
	{"FLIGHT_CONTROL_LUA_FULL", 62, false, 0},
	{"LUA_FULL_CONTROLS", 62, false, 0},
	{"BUTTON_CONTROL_NORMAL", 63, false, 0},
	{"NORMAL_BUTTON_CONTROLS", 63, false, 0},
	{"BUTTON_CONTROL_LUA_ADDITIVE", 64, false, 0},
	{"LUA_ADDITIVE_BUTTON_CONTROL", 64, false, 0},
	{"BUTTON_CONTROL_LUA_OVERRIDE", 65, false, 0},
	{"LUA_OVERRIDE_BUTTON_CONTROL", 65, false, 0},
	{"VM_INTERNAL", 66, false, 0},
	{"VM_EXTERNAL", 67, false, 0},
	{"VM_TRACK", 68, false, 0},
	{"VM_DEAD_VIEW", 69, false, 0},
	{"VM_CHASE", 70, false, 0},
	{"VM_OTHER_SHIP", 71, false, 0},
	{"VM_EXTERNAL_CAMERA_LOCKED", 72, false, 0},
	{"VM_CAMERA_LOCKED", 73, false, 0},
	{"VM_WARP_CHASE", 74, false, 0},
	{"VM_PADLOCK_UP", 75, false, 0},
	{"VM_PADLOCK_REAR", 76, false, 0},
	{"VM_PADLOCK_LEFT", 77, false, 0},
	{"VM_PADLOCK_RIGHT", 78, false, 0},
	{"VM_WARPIN_ANCHOR", 79, false, 0},
	{"VM_TOPDOWN", 80, false, 0},
	{"VM_FREECAMERA", 81, false, 0},
	{"VM_CENTERING", 82, false, 0},
	{"MESSAGE_PRIORITY_LOW", 83, false, 0},
	{"MESSAGE_PRIORITY_NORMAL", 84, false, 0},
	{"MESSAGE_PRIORITY_HIGH", 85, false, 0},
	{"OPTION_TYPE_SELECTION", 86, false, 0},
	{"OPTION_TYPE_RANGE", 87, false, 0},
	{"AUDIOSTREAM_EVENTMUSIC", 88, false, 0},
	{"AUDIOSTREAM_MENUMUSIC", 89, false, 0},
	{"AUDIOSTREAM_VOICE", 90, false, 0},
	{"CONTEXT_VALID", 91, false, 0},
	{"CONTEXT_SUSPENDED", 92, false, 0},
	{"CONTEXT_INVALID", 93, false, 0},
	{"FIREBALL_MEDIUM_EXPLOSION", 94, false, 0},
	{"FIREBALL_LARGE_EXPLOSION", 95, false, 0},
	{"FIREBALL_WARP_EFFECT", 96, false, 0},
	{"GR_RESIZE_NONE", 97, false, 0},
	{"GR_RESIZE_FULL", 98, false, 0},
	{"GR_RESIZE_FULL_CENTER", 99, false, 0},
	{"GR_RESIZE_MENU", 100, false, 0},
	{"GR_RESIZE_MENU_ZOOMED", 101, false, 0},
	{"GR_RESIZE_MENU_NO_OFFSET", 102, false, 0},
	{"OS_NONE", 111, true, 0},
	{"OS_MAIN", 112, true, 2},
	{"OS_ENGINE", 113, true, 4},
	{"OS_TURRET_BASE_ROTATION", 114, true, 8},
	{"OS_TURRET_GUN_ROTATION", 115, true, 16},
	{"OS_SUBSYS_ALIVE", 116, true, 32},
	{"OS_SUBSYS_DEAD", 117, true, 64},
	{"OS_SUBSYS_DAMAGED", 118, true, 128},
	{"OS_SUBSYS_ROTATION", 119, true, 256},
	{"OS_PLAY_ON_PLAYER", 120, true, 512},
	{"OS_LOOPING_DISABLED", 121, true, 1024},
	{"MOVIE_PRE_FICTION", 122, false, 0},
	{"MOVIE_PRE_CMD_BRIEF", 123, false, 0},
	{"MOVIE_PRE_BRIEF", 124, false, 0},
	{"MOVIE_PRE_GAME", 125, false, 0},
	{"MOVIE_PRE_DEBRIEF", 126, false, 0},
	{"MOVIE_POST_DEBRIEF", 127, false, 0},
	{"MOVIE_END_CAMPAIGN", 128, false, 0},
	{"TBOX_FLASH_NAME", 103, false, 0},
	{"TBOX_FLASH_CARGO", 104, false, 0},
	{"TBOX_FLASH_HULL", 105, false, 0},
	{"TBOX_FLASH_STATUS", 106, false, 0},
	{"TBOX_FLASH_SUBSYS", 107, false, 0},
	{"LUAAI_ACHIEVABLE", 108, false, 0},
	{"LUAAI_NOT_YET_ACHIEVABLE", 109, false, 0},
	{"LUAAI_UNACHIEVABLE", 110, false, 0},
	{"SCORE_BRIEFING", 129, false, 0},
	{"SCORE_DEBRIEFING_SUCCESS", 130, false, 0},
	{"SCORE_DEBRIEFING_AVERAGE", 131, false, 0},
	{"SCORE_DEBRIEFING_FAILURE", 132, false, 0},
	{"SCORE_FICTION_VIEWER", 133, false, 0},
	{"SHIP_STATUS_INVALID", 134, false, 0},
	{"INVALID", 134, false, 0},
	{"SHIP_STATUS_NOT_YET_PRESENT", 135, false, 0},
	{"NOT_YET_PRESENT", 135, false, 0},
	{"SHIP_STATUS_PRESENT", 136, false, 0},
	{"PRESENT", 136, false, 0},
	{"SHIP_STATUS_DEATH_ROLL", 137, false, 0},
	{"DEATH_ROLL", 137, false, 0},
	{"SHIP_STATUS_EXITED", 138, false, 0},
	{"EXITED", 138, false, 0},
	{"DC_IS_HULL", 139, true, 1},
	{"DC_VAPORIZE", 140, true, 2},
	{"DC_SET_VELOCITY", 141, true, 4},
	{"DC_FIRE_HOOK", 142, true, 8},
	{"RPC_SERVER", 143, false, 0},
	{"RPC_CLIENTS", 144, false, 0},
	{"RPC_BOTH", 145, false, 0},
	{"RPC_RELIABLE", 146, false, 0},
	{"RPC_ORDERED", 147, false, 0},
	{"RPC_UNRELIABLE", 148, false, 0},
	{"HOTKEY_LINE_NONE", 149, false, 0},
	{"HOTKEY_LINE_HEADING", 150, false, 0},
	{"HOTKEY_LINE_WING", 151, false, 0},
	{"HOTKEY_LINE_SHIP", 152, false, 0},
	{"HOTKEY_LINE_SUBSHIP", 153, false, 0},
	{"SCROLLBACK_SOURCE_COMPUTER", 154, false, 0},
	{"SCROLLBACK_SOURCE_TRAINING", 155, false, 0},
	{"SCROLLBACK_SOURCE_HIDDEN", 156, false, 0},
	{"SCROLLBACK_SOURCE_IMPORTANT", 157, false, 0},
	{"SCROLLBACK_SOURCE_FAILED", 158, false, 0},
	{"SCROLLBACK_SOURCE_SATISFIED", 159, false, 0},
	{"SCROLLBACK_SOURCE_COMMAND", 160, false, 0},
	{"SCROLLBACK_SOURCE_NETPLAYER", 161, false, 0},
	{"MULTI_TYPE_COOP", 162, false, 0},
	{"MULTI_TYPE_TEAM", 163, false, 0},
	{"MULTI_TYPE_DOGFIGHT", 164, false, 0},
	{"MULTI_TYPE_WINGLADDER", 165, false, 0},
	{"MULTI_OPTION_RANK", 166, false, 0},
	{"MULTI_OPTION_LEAD", 167, false, 0},
	{"MULTI_OPTION_ANY", 168, false, 0},
	{"MULTI_OPTION_HOST", 169, false, 0},
	{"MULTI_GAME_TYPE_OPEN", 170, false, 0},
	{"MULTI_GAME_TYPE_PASSWORD", 171, false, 0},
	{"MULTI_GAME_TYPE_RANK_ABOVE", 172, false, 0},
	{"MULTI_GAME_TYPE_RANK_BELOW", 173, false, 0},
	{"SEXP_TRUE", 174, true, 1},
	{"SEXP_FALSE", 175, true, 0},
	{"SEXP_KNOWN_FALSE", 176, true, -2147483638},
	{"SEXP_KNOWN_TRUE", 177, true, -2147483637},
	{"SEXP_UNKNOWN", 178, true, -2147483636},
	{"SEXP_NAN", 179, true, -2147483635},
	{"SEXP_NAN_FOREVER", 180, true, -2147483634},
	{"SEXP_CANT_EVAL", 181, true, -2147483633},
	{"COMMIT_SUCCESS", 182, false, 0},
	{"COMMIT_FAIL", 183, false, 0},
	{"COMMIT_PLAYER_NO_WEAPONS", 184, false, 0},
	{"COMMIT_NO_REQUIRED_WEAPON", 185, false, 0},
	{"COMMIT_NO_REQUIRED_WEAPON_MULTIPLE", 186, false, 0},
	{"COMMIT_BANK_GAP_ERROR", 187, false, 0},
	{"COMMIT_PLAYER_NO_SLOT", 188, false, 0},
	{"COMMIT_MULTI_PLAYERS_NO_SHIPS", 189, false, 0},
	{"COMMIT_MULTI_NOT_ALL_ASSIGNED", 190, false, 0},
	{"COMMIT_MULTI_NO_PRIMARY", 191, false, 0},
	{"COMMIT_MULTI_NO_SECONDARY", 192, false, 0},
	{"SQUAD_MESSAGE_ATTACK_TARGET", 193, false, 0},
	{"SQUAD_MESSAGE_DISABLE_TARGET", 194, false, 0},
	{"SQUAD_MESSAGE_DISARM_TARGET", 195, false, 0},
	{"SQUAD_MESSAGE_PROTECT_TARGET", 196, false, 0},
	{"SQUAD_MESSAGE_IGNORE_TARGET", 197, false, 0},
	{"SQUAD_MESSAGE_FORMATION", 198, false, 0},
	{"SQUAD_MESSAGE_COVER_ME", 199, false, 0},
	{"SQUAD_MESSAGE_ENGAGE_ENEMY", 200, false, 0},
	{"SQUAD_MESSAGE_CAPTURE_TARGET", 201, false, 0},
	{"SQUAD_MESSAGE_REARM_REPAIR_ME", 202, false, 0},
	{"SQUAD_MESSAGE_ABORT_REARM_REPAIR", 203, false, 0},
	{"SQUAD_MESSAGE_STAY_NEAR_ME", 204, false, 0},
	{"SQUAD_MESSAGE_STAY_NEAR_TARGET", 205, false, 0},
	{"SQUAD_MESSAGE_KEEP_SAFE_DIST", 206, false, 0},
	{"SQUAD_MESSAGE_DEPART", 207, false, 0},
	{"SQUAD_MESSAGE_DISABLE_SUBSYSTEM", 208, false, 0},
	{"SQUAD_MESSAGE_LUA_AI", 209, false, 0},
	{"BUILTIN_MESSAGE_ATTACK_TARGET", 210, false, 0},
	{"BUILTIN_MESSAGE_DISABLE_TARGET", 211, false, 0},
	{"BUILTIN_MESSAGE_DISARM_TARGET", 212, false, 0},
	{"BUILTIN_MESSAGE_ATTACK_SUBSYSTEM", 213, false, 0},
	{"BUILTIN_MESSAGE_PROTECT_TARGET", 214, false, 0},
	{"BUILTIN_MESSAGE_FORM_ON_MY_WING", 215, false, 0},
	{"BUILTIN_MESSAGE_COVER_ME", 216, false, 0},
	{"BUILTIN_MESSAGE_IGNORE", 217, false, 0},
	{"BUILTIN_MESSAGE_ENGAGE", 218, false, 0},
	{"BUILTIN_MESSAGE_WARP_OUT", 219, false, 0},
	{"BUILTIN_MESSAGE_DOCK_YES", 220, false, 0},
	{"BUILTIN_MESSAGE_YESSIR", 221, false, 0},
	{"BUILTIN_MESSAGE_NOSIR", 222, false, 0},
	{"BUILTIN_MESSAGE_NO_TARGET", 223, false, 0},
	{"BUILTIN_MESSAGE_CHECK_6", 224, false, 0},
	{"BUILTIN_MESSAGE_PLAYER_DIED", 225, false, 0},
	{"BUILTIN_MESSAGE_PRAISE", 226, false, 0},
	{"BUILTIN_MESSAGE_HIGH_PRAISE", 227, false, 0},
	{"BUILTIN_MESSAGE_BACKUP", 228, false, 0},
	{"BUILTIN_MESSAGE_HELP", 229, false, 0},
	{"BUILTIN_MESSAGE_WINGMAN_SCREAM", 230, false, 0},
	{"BUILTIN_MESSAGE_PRAISE_SELF", 231, false, 0},
	{"BUILTIN_MESSAGE_REARM_REQUEST", 232, false, 0},
	{"BUILTIN_MESSAGE_REPAIR_REQUEST", 233, false, 0},
	{"BUILTIN_MESSAGE_PRIMARIES_LOW", 234, false, 0},
	{"BUILTIN_MESSAGE_REARM_PRIMARIES", 235, false, 0},
	{"BUILTIN_MESSAGE_REARM_WARP", 236, false, 0},
	{"BUILTIN_MESSAGE_ON_WAY", 237, false, 0},
	{"BUILTIN_MESSAGE_ALREADY_ON_WAY", 238, false, 0},
	{"BUILTIN_MESSAGE_REPAIR_DONE", 239, false, 0},
	{"BUILTIN_MESSAGE_REPAIR_ABORTED", 240, false, 0},
	{"BUILTIN_MESSAGE_SUPPORT_KILLED", 241, false, 0},
	{"BUILTIN_MESSAGE_ALL_ALONE", 242, false, 0},
	{"BUILTIN_MESSAGE_ARRIVE_ENEMY", 243, false, 0},
	{"BUILTIN_MESSAGE_OOPS", 244, false, 0},
	{"BUILTIN_MESSAGE_ANVIL_BRUTE", 245, false, 0},
	{"BUILTIN_MESSAGE_AWACS_75", 246, false, 0},
	{"BUILTIN_MESSAGE_AWACS_25", 247, false, 0},
	{"BUILTIN_MESSAGE_STRAY_WARNING", 248, false, 0},
	{"BUILTIN_MESSAGE_STRAY_WARNING_FINAL", 249, false, 0},
	{"BUILTIN_MESSAGE_INSTRUCTOR_HIT", 250, false, 0},
	{"BUILTIN_MESSAGE_INSTRUCTOR_ATTACK", 251, false, 0},
	{"BUILTIN_MESSAGE_ALL_CLEAR", 252, false, 0},
	{"BUILTIN_MESSAGE_PERMISSION", 253, false, 0},
	{"BUILTIN_MESSAGE_STRAY", 254, false, 0},
};
const size_t Num_enumerations = sizeof(Enumerations) / sizeof(Enumerations[0]);

namespace {

const lua_enum_group Enum_groups[] = {
    {"CONTEXT_", "execution-context", "Execution Contexts", "The states an execution context reports."},
};

} // namespace

const lua_enum_group* get_enum_group_info(const char* name)
{
	if (name == nullptr) {
		return nullptr;
	}
	for (const auto& group : Enum_groups) {
		if (strncmp(name, group.prefix, strlen(group.prefix)) == 0) {
			return &group;
		}
	}
	return nullptr;
}

const char* get_enum_description(const char*)
{
	return nullptr;
}

bool is_deprecated_enum_name(const char*)
{
	return false;
}

} // namespace api
} // namespace scripting
