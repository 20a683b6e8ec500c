// Least script API until the script API units land: the native handles of the object types with
// their validators and network functions.

#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/net_bounds.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/oswpt.h"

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
#include "scripting/api/LuaCoroutineRunner.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/scripting.h"
#include "scripting/util/LuaValueSerializer.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"
#include "weapon/weapon.h"

#include <lua.hpp>

#include <cstring>

namespace scripting {
namespace api {

namespace {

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
	net_require(offset, static_cast<int>(sizeof(T)));
	memcpy(data_ptr, data + offset, sizeof(T));
	offset += static_cast<int>(sizeof(T));
}

// How one script type crosses the network: the name it is looked up by and the functions that
// write and read its handle. The name is kept as a bare pointer, so it has to outlive the entry.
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
// Peer bytes: the number is read only when the packet still holds it.
template <typename T>
void checked_deserialize_fundamental(lua_State* L, const ade_table_entry& entry, char* data_ptr, ubyte* data,
                                     int& offset)
{
	// Checks for sizeof(T) bytes at the current offset, so it has to run before the read is handed
	// that offset.
	net_require(offset, static_cast<int>(sizeof(T)));
	internal::ade_multi_deserialize_fundamental<T>(L, entry, data_ptr, data, offset);
}

// Sends a plain int, exactly as fundamental<int> does, but reads it back through
// class_index_deserialize. Switching an entry between the two helpers keeps its writer and changes
// only how a received number is handled.
constexpr net_pair class_index(const char* name)
{
	return {name, &internal::ade_multi_serialize_fundamental<int>, &class_index_deserialize};
}
// The template argument picks the writer, the reader and the size that is checked before reading,
// so it has to be the number type the handle really stores.
template <typename T>
constexpr net_pair fundamental(const char* name)
{
	return {name, &internal::ade_multi_serialize_fundamental<T>, &checked_deserialize_fundamental<T>};
}

// For types whose handles cross the network through the object_h functions. Lookup goes by name
// and ignores the base type, so a new type derived from object does not inherit this and needs its
// own entry in the table.
constexpr net_pair objects(const char* name)
{
	return {name, &object_h_serialize, &object_h_deserialize};
}

// Maps script type names to their network functions for net_pair_of. The initializers are constant
// expressions, so the table is filled before any dynamic initialization runs, which matters
// because script types are built from it while globals are still being initialized. A script type
// left out of the table is still built, but with the unsupported functions.
const net_pair Net_pairs[] = {
	objects("object"), objects("asteroid"), objects("beam"), objects("debris"), objects("fireball"), objects("prop"),
	objects("shields"), objects("ship"), objects("shiporders"), objects("waypoint"), objects("weapon"),
	{"oswpt", &oswpt_serialize, &oswpt_deserialize}, {"vector", &vector_serialize, &vector_deserialize},
	fundamental<int>("control_info"), class_index("decaldefinition"), class_index("default_primary"),
	class_index("default_secondary"), class_index("fireballclass"), class_index("intel_entry"),
	fundamental<int>("message"), fundamental<int>("mission_event"), fundamental<int>("mission_goal"),
	fundamental<int>("persona"), class_index("propclass"), fundamental<int>("ship_registry_entry"),
	class_index("shipclass"), class_index("shiptype"), class_index("species"),
	fundamental<int>("support_rearm_pool_team"), class_index("team"), class_index("teamcolor"),
	class_index("weaponclass"), fundamental<int>("wing"), class_index("wingformation"),
	fundamental<unsigned long>("timestamp"), fundamental<long>("timespan"),
	{"bytearray", &bytearray_serialize, &bytearray_deserialize}, {"enumeration", &enum_serialize, &enum_deserialize},
	fundamental<int>("gameevent"), fundamental<int>("gamestate"),
	{"orientation", &orientation_serialize, &orientation_deserialize},
	{"parse_object", &parse_object_serialize, &parse_object_deserialize},
	{"parse_subsystem", &parse_subsys_serialize, &parse_subsys_deserialize},
	{"subsystem", &subsystem_serialize, &subsystem_deserialize},
	{"volumetric_nebula", &volumetric_serialize, &volumetric_deserialize},
};

// Returns by value, so the fallback entry can be built from the caller's name. The comparison is
// exact: weapon and weaponclass are separate entries, the first using the object_h functions and
// the second the class index reader.
net_pair net_pair_of(const char* name)
{
	for (const auto& p : Net_pairs) {
		if (strcmp(p.name, name) == 0) {
			return p;
		}
	}
	// Reached for example by the name color, which has a description but no network entry. Both
	// functions are replaced together, so writing and reading are unsupported alike.
	return {name, &internal::ade_multi_serialize_unsupported, &internal::ade_multi_deserialize_unsupported};
}

// Finds the description of a script type by its exact name, going through single comparisons and
// small tables from top to bottom; the first match returns. The results are string literals, so
// the pointer stays valid for the whole run and must not be freed.
const char* description_of(const char* name)
{
	if (strcmp(name, "HudGaugeDrawFunctions") == 0) {
		return "Handle to the rendering functions used for HUD gauges. Do not keep a reference to this since these "
		       "are only useful inside the rendering callback of a HUD gauge.";
	}
	if (strcmp(name, "particle_source") == 0) {
		return "Handle to a particle source. Only valid immediately after acquiring.";
	}
	if (strcmp(name, "particle") == 0) {
		return "Handle to a particle";
	}
	if (strcmp(name, "particle_effect") == 0) {
		return "Handle to a tabled particle effect";
	}
	// Static, so the table exists once and is not rebuilt for each type that asks. Its names must
	// match those passed to make_type character for character.
	static const struct {
		const char* type;
		const char* text;
	} Mission_handles[] = {
		{"wing", "Wing handle"},
		{"message", "Handle to a mission message"},
		{"persona", "Persona handle"},
		{"comm_item", "Comm Item handle"},
		{"mission_event", "Mission event handle"},
		{"mission_goal", "Mission goal handle"},
		{"sexpvariable", "SEXP Variable handle"},
		{"ship_registry_entry", "Ship entry handle"},
		{"support_rearm_pool_team", "Support rearm pool team handle"},
		{"waypoint", "waypoint handle"},
		{"waypointlist", "waypointlist handle"},
		{"parse_object", "Handle to a parsed ship"},
		{"parse_subsystem", "Handle to a parse subsystem"},
	};
	for (const auto& m : Mission_handles) {
		if (strcmp(name, m.type) == 0) {
			return m.text;
		}
	}
	static const struct {
		const char* type;
		const char* text;
	} Sound_handles[] = {
		{"soundentry", "sounds.tbl table entry handle"}, {"sound", "sound instance handle"},
		{"sound3D", "3D sound instance handle"},         {"soundfile", "Handle to a sound file"},
		{"audio_stream", "An audio stream handle"},
	};
	// Exact comparison matters here: sound is a prefix of soundentry, sound3D and soundfile, and
	// each has its own text.
	for (const auto& s : Sound_handles) {
		if (strcmp(name, s.type) == 0) {
			return s.text;
		}
	}
	if (strcmp(name, "oswpt") == 0) {
		return "Handle for LuaSEXP arguments that can hold different types (Object/Ship/Wing/Waypoint/Team)";
	}
	if (strcmp(name, "eyepoint") == 0) {
		return "Eyepoint handle";
	}
	if (strcmp(name, "model") == 0) {
		return "3D Model (QMF) handle";
	}
	if (strcmp(name, "submodel") == 0) {
		return "Handle to a submodel";
	}
	// One letter apart from submodel above: strcmp sees different strings, so the array type and
	// the single handle each get their own text.
	if (strcmp(name, "submodels") == 0) {
		return "Array of submodels";
	}
	if (strcmp(name, "textures") == 0) {
		return "Array of textures";
	}
	if (strcmp(name, "thrusters") == 0) {
		return "The thrusters of a model";
	}
	if (strcmp(name, "thrusterbank") == 0) {
		return "A model thrusterbank";
	}
	if (strcmp(name, "glowpointbanks") == 0) {
		return "Array of model glow point banks";
	}
	if (strcmp(name, "glowpointbank") == 0) {
		return "A model glow point bank";
	}
	if (strcmp(name, "glowpoint") == 0) {
		return "A model glowpoint";
	}
	if (strcmp(name, "eyepoints") == 0) {
		return "Array of model eye points";
	}
	if (strcmp(name, "dockingbays") == 0) {
		return "The docking bays of a model";
	}
	if (strcmp(name, "dockingbay") == 0) {
		return "Handle to a model docking bay";
	}
	if (strcmp(name, "model_instance") == 0) {
		return "Model instance handle";
	}
	if (strcmp(name, "submodel_instance") == 0) {
		return "Submodel instance handle";
	}
	if (strcmp(name, "modelinstancetextures") == 0) {
		return "Model instance textures handle";
	}
	if (strcmp(name, "submodel_instances") == 0) {
		return "Array of submodel instances";
	}
	if (strcmp(name, "collision_info") == 0) {
		return "Information about a collision";
	}
	if (strcmp(name, "file") == 0) {
		return "File handle";
	}
	if (strcmp(name, "color") == 0) {
		return "A color value";
	}
	if (strcmp(name, "texture") == 0) {
		return "Texture handle";
	}
	if (strcmp(name, "gameevent") == 0) {
		return "Game event";
	}
	if (strcmp(name, "gamestate") == 0) {
		return "Game state";
	}
	if (strcmp(name, "timestamp") == 0) {
		return "A real-time timestamp of unspecified precision and resolution.";
	}
	if (strcmp(name, "timespan") == 0) {
		return "A difference between two time stamps";
	}
	if (strcmp(name, "tracing_category") == 0) {
		return "A category for tracing engine performance";
	}
	if (strcmp(name, "vector") == 0) {
		return "Vector object";
	}
	if (strcmp(name, "orientation") == 0) {
		return "Orientation matrix object";
	}
	if (strcmp(name, "bytearray") == 0) {
		return "An array of binary data";
	}
	if (strcmp(name, "enumeration") == 0) {
		return "Enumeration object";
	}
	if (strcmp(name, "object") == 0) {
		return "Object handle";
	}
	if (strcmp(name, "physics") == 0) {
		return "Physics handle";
	}
	if (strcmp(name, "shields") == 0) {
		return "Shields handle";
	}
	if (strcmp(name, "ship") == 0) {
		return "Ship handle";
	}
	if (strcmp(name, "subsystem") == 0) {
		return "Ship subsystem handle";
	}
	if (strcmp(name, "weapon") == 0) {
		return "Weapon handle";
	}
	if (strcmp(name, "font") == 0) {
		return "font handle";
	}
	if (strcmp(name, "camera") == 0) {
		return "Camera handle";
	}
	if (strcmp(name, "streaminganim") == 0) {
		return "Streaming Animation handle";
	}
	if (strcmp(name, "movie_player") == 0) {
		return "A movie player instance";
	}
	static const struct {
		const char* type;
		const char* text;
	} Pilot_handles[] = {
		{"ValueDescription", "An option value that contains a displayable string and the serialized value."},
		{"option", "Option handle"},
		{"player", "Player handle"},
		{"scoring_stats", "Player related scoring stats."},
	};
	for (const auto& h : Pilot_handles) {
		if (strcmp(name, h.type) == 0) {
			return h.text;
		}
	}
	// Several names may share one text, as the loadout handles do, but a name should appear once,
	// because the search stops at its first entry.
	static const struct {
		const char* type;
		const char* text;
	} Handle_descriptions[] = {
		{"beam", "Beam handle"},
		{"asteroid", "Asteroid handle"},
		{"debris", "Debris handle"},
		{"fireball", "Fireball handle"},
		{"prop", "Prop handle"},
		{"modelpath", "Path of a model"},
		{"modelpathpoint", "Point in a model path"},
		{"order", "order handle"},
		{"shiporders", "Ship orders"},
		{"weaponbanktype", "Ship/subsystem weapons bank type handle"},
		{"weaponbank", "Ship/subystem weapons bank handle"},
		{"volumetric_nebula", "Mission volumetric nebula handle"},
		{"background_element", "Background element handle"},
		{"animation_handle", "A handle for animation instances"},
		{"display_info", "Ship cockpit display information handle"},
		{"display", "Cockpit display handle"},
		{"cockpitdisplays", "Array of cockpit display information"},
		{"displays", "Player cockpit displays array handle"},
		{"HudGauge", "HUD Gauge handle"},
		{"hud_color_preset", "Hud preset handle"},
		{"hud_preset", "Hud preset handle"},
		{"gauge_config", "Gauge config handle"},
		{"log_entry", "Log Entry handle"},
		{"message_entry", "Message Entry handle"},
		{"hotkey_ship", "Hotkey handle"},
		{"help_section", "Help Section handle"},
		{"loadout_wing", "Loadout handle"},
		{"loadout_wing_slot", "Loadout wing slot handle"},
		{"loadout_ship", "Loadout handle"},
		{"loadout_weapon", "Loadout handle"},
		{"loadout_amount", "Loadout handle"},
		{"net_player", "Net Player handle"},
		{"net_mission", "Net Mission handle"},
		{"net_campaign", "Net Campaign handle"},
		{"netgame", "Netgame handle"},
		{"active_game", "Active Game handle"},
		{"dogfight_scores", "Dogfight scores handle"},
		{"net_join_choice", "Join Choice handle"},
		{"briefing", "Briefing handle"},
		{"briefing_stage", "Briefing stage handle"},
		{"cmd_briefing", "Command briefing handle"},
		{"cmd_briefing_stage", "Command briefing stage handle"},
		{"loop_brief_stage", "Loop Brief stage handle"},
		{"red_alert_stage", "Red Alert stage handle"},
		{"fiction_viewer_stage", "Fiction Viewer stage handle"},
		{"debriefing", "Debriefing handle"},
		{"debriefing_stage", "Debriefing stage handle"},
	};
	// For gauge_config the search has by now passed the single comparisons and the mission, sound
	// and pilot tables without a match, and returns its text from this loop.
	for (const auto& d : Handle_descriptions) {
		if (strcmp(name, d.type) == 0) {
			return d.text;
		}
	}
	static const struct {
		const char* type;
		const char* text;
	} Tech_room_handles[] = {
		{"medal", "Medal handle"},
		{"rank", "Rank handle"},
		{"sim_mission", "Tech Room mission handle"},
		{"cutscene_info", "Tech Room cutscene handle"},
	};
	for (const auto& t : Tech_room_handles) {
		if (strcmp(name, t.type) == 0) {
			return t.text;
		}
	}
	if (strcmp(name, "default_primary") == 0 || strcmp(name, "default_secondary") == 0) {
		return "weapon index";
	}
	static const struct {
		const char* type;
		const char* text;
	} Class_handles[] = {
		{"shipclass", "Ship class handle"},       {"weaponclass", "Weapon class handle"},
		{"shiptype", "Ship type handle"},         {"species", "Species handle"},
		{"wingformation", "Wing formation handle"}, {"team", "Team handle"},
		{"teamcolor", "Team color handle"},       {"propclass", "Prop class handle"},
		{"fireballclass", "Fireball class handle"}, {"intel_entry", "Intel entry handle"},
		{"decaldefinition", "Decal definition handle"},
	};
	for (const auto& c : Class_handles) {
		if (strcmp(name, c.type) == 0) {
			return c.text;
		}
	}
	// Unknown names are not reported here: make_type hands the null on as the description and goes
	// on building the type.
	return nullptr;
}

// Builds the descriptor of one script type. T is the native handle, whose size goes into the
// descriptor along with the network functions found by name. Each call allocates a new descriptor
// that lives until the program ends, so it should run once per type, which the getters below
// ensure with a static.
template <typename T>
const ade_obj<T>* make_type(const char* name, const ade_lib_handle* base)
{
	const net_pair p = net_pair_of(name);
	return new ade_obj<T>(name, description_of(name), base, sizeof(T), p.ser, p.deser);
}

// Base of the types that stand alone. The suffix is pasted from the base argument in the type
// list, so it has to be spelled exactly like the word used there.
const ade_lib_handle* base_None()
{
	return nullptr;
}

} // namespace

// Turns the base argument into a call: Object becomes base_Object() and None becomes base_None().
// A new base in the list therefore needs a function of that name declared before the list is
// expanded.
#define VT2_BASE_OF(base) base_##base()
// Defines one getter per listed type. The descriptor is built on the first call and kept, so
// getters may be called from other globals' initializers in whatever order those run. Evaluating
// the base first builds the parent before the child: a type based on Object calls base_Object(),
// which calls get_l_Object(). A type must not reach itself through its base, since entering the
// initialization of a static again while it is running is undefined.
#define VT2_DEFINE_SCRIPT_TYPE(ident, name, type, base)                                                                \
	const ade_obj<type>* get_l_##ident()                                                                               \
	{                                                                                                                  \
		static const ade_obj<type>* obj = make_type<type>(name, VT2_BASE_OF(base));                                    \
		return obj;                                                                                                    \
	}
namespace {
// Declared ahead because the getters expanded next may call them, while their bodies in turn call
// getters.
const ade_lib_handle* base_Object();
const ade_lib_handle* base_Sound();
} // namespace
VT2_SCRIPT_OBJECT_TYPES(VT2_DEFINE_SCRIPT_TYPE)
#undef VT2_DEFINE_SCRIPT_TYPE
namespace {
// Goes through the getter and not l_Object, which may not be bound yet when a descriptor is first
// asked for during startup.
const ade_lib_handle* base_Object()
{
	return get_l_Object();
}
const ade_lib_handle* base_Sound()
{
	return get_l_Sound();
}
} // namespace

// Binds a reference such as l_Object to the descriptor from its getter. This happens during the
// dynamic initialization of this unit, so a global initializer in another unit should call the
// getter and not rely on the reference being bound.
#define VT2_BIND_SCRIPT_TYPE(ident, name, type, base) const ade_obj<type>& l_##ident = *get_l_##ident();
VT2_SCRIPT_OBJECT_TYPES(VT2_BIND_SCRIPT_TYPE)
#undef VT2_BIND_SCRIPT_TYPE

} // namespace api
} // namespace scripting
