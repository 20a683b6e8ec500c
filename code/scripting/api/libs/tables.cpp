// The "Tables" script library ("tb"): the parsed class tables as read-only arrays of index
// handles, reached by name or by a 1-based number.

#include "decals/decals.h"
#include "fireball/fireballs.h"
#include "globalincs/alphacolors.h"
#include "menuui/techmenu.h"
#include "mission/missionmessage.h"
#include "particle/ParticleManager.h"
#include "prop/prop.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <lua.hpp>

namespace scripting {
namespace api {

// Exposes the parsed class tables to Lua as sublibraries of Tables: indexing one turns a script
// key into a handle or text, and where there is a length entry it gives the count. Most class
// tables share two templates. strict_index checks a number against the current count, while
// lenient_index leaves the upper bound to the handle. The templates get their load test and name
// lookup as arguments and read the game's global tables at call time, so nothing is cached here.
// Scripts count from 1 and the tables from 0, so the lookups subtract one. DecalOptionActive is
// the one entry that writes game state.
const ade_lib l_Tables("Tables", nullptr, "tb", "Tables library");

namespace {

// Strict: a name, else a number from 1 to the count; anything else is no entry (-1).
int strict_lookup(const char* key, int count, int (*by_name)(const char*))
{
	// The name is tried before the number, so an entry whose name is itself a number, such as "3",
	// hides the third entry for that key. by_name must return a 0-based index, or a negative value
	// for no match.
	const int found = by_name(key);
	if (found >= 0) {
		return found;
	}
	int n = 0;
	// With a count of 5, the key "5" passes and becomes index 4, while "0" and "6" both give -1.
	// With a count of 0 no number can pass.
	if (!class_key_number(key, n) || n < 1 || n > count) {
		return -1;
	}
	return n - 1;
}

// Lenient: a name, else any positive number minus 1 without an upper bound (the handle's own
// validity then decides); 0, a negative number or no number gives -1.
int lenient_number(const char* key)
{
	// No count is passed in, so with 5 entries the key "7" still gives 6. Callers put the result
	// into a handle without testing it.
	int n = 0;
	if (!class_key_number(key, n) || n <= 0) {
		return -1;
	}
	return n - 1;
}
int lenient_lookup(const char* key, int (*by_name)(const char*))
{
	// A matching name wins here too; the key is parsed as a number only when by_name finds
	// nothing.
	const int found = by_name(key);
	return found >= 0 ? found : lenient_number(key);
}

// Narrows a container size to the int that the lookups and the "i" format work with.
int count_of(size_t n)
{
	return static_cast<int>(n);
}

// ---- Strictly looked-up tables ----------------------------------------------------------------------

template <const ade_obj<int>* (*Type)(), bool (*Loaded)(), int (*Count)(), int (*ByName)(const char*)>
int strict_index(lua_State* L)
{
	// The table's details are template arguments rather than parameters because the indexer is
	// given a plain function that takes just a lua_State. Each combination becomes a function of
	// its own, with no data to carry along.
	const char* key = nullptr;
	// The star skips the first argument, the library object being indexed. A numeric key arrives
	// as text too and is parsed later in strict_lookup. Loaded is tested before Count and ByName
	// run, so a table that isn't loaded yet is not searched.
	if (!ade_get_args(L, "*s", &key) || !Loaded()) {
		return ade_set_error(L, "o", Type()->Set(-1));
	}
	const int i = strict_lookup(key, Count(), ByName);
	// A failed lookup still hands back a handle, built around -1, so the script gets an object it
	// can test.
	if (i < 0) {
		return ade_set_error(L, "o", Type()->Set(-1));
	}
	return ade_set_args(L, "o", Type()->Set(i));
}
template <bool (*Loaded)(), int (*Count)()>
int guarded_len(lua_State* L)
{
	// Until the table is loaded the length is 0 whatever the container holds, so a script loop
	// from 1 to the length does nothing. This agrees with the index functions, which give invalid
	// handles in that state.
	return ade_set_args(L, "i", Loaded() ? Count() : 0);
}

// Template arguments must be fixed at compile time, so the flags and sizes, which change at run
// time, are passed as functions that read them. A table loaded after the library objects were
// built is therefore seen on the next call.
bool ships_loaded() { return Ships_inited; }
bool props_loaded() { return Props_inited; }
bool weapons_loaded() { return Weapons_inited; }
bool intel_loaded() { return Intel_inited; }
bool fireballs_loaded() { return fireballs_inited; }
int ship_count() { return count_of(Ship_info.size()); }
int shiptype_count() { return count_of(Ship_types.size()); }
int prop_count() { return count_of(Prop_info.size()); }
int weapon_count() { return count_of(Weapon_info.size()); }
int intel_count() { return count_of(Intel_info.size()); }
int fireball_count() { return count_of(Fireball_info.size()); }
int decal_count() { return count_of(decals::DecalDefinitions.size()); }
// Gives the decal lookup the plain form, an int from a C string, that the ByName parameter takes.
int decal_by_name(const char* name) { return decals::findDecalDefinition(name); }

const ade_lib l_Tables_ShipClasses("ShipClasses", &l_Tables, nullptr, nullptr);
// The handle holds a number, not the entry: either -1 or an index that was inside Ship_info at the
// time of the call.
const ade_indexer l_Tables_ShipClasses_index(strict_index<get_l_Shipclass, ships_loaded, ship_count, ship_info_lookup>,
                                             l_Tables_ShipClasses, "number/string IndexOrName",
                                             "Array of ship classes", "shipclass",
                                             "Ship class handle, or invalid handle if index is invalid");
const ade_func l_Tables_ShipClasses_len("__len", guarded_len<ships_loaded, ship_count>, l_Tables_ShipClasses, nullptr,
                                        "Number of ship classes", "number",
                                        "Number of ship classes, or 0 if ship classes haven't been loaded yet");

const ade_lib l_Tables_ShipTypes("ShipTypes", &l_Tables, nullptr, nullptr);
// Ship types have no load flag of their own here; their index and their length are both guarded by
// ships_loaded.
const ade_indexer l_Tables_ShipTypes_index(strict_index<get_l_Shiptype, ships_loaded, shiptype_count,
                                                        ship_type_name_lookup>,
                                           l_Tables_ShipTypes, "number/string IndexOrName", "Array of ship types",
                                           "shiptype", "Ship type handle, or invalid handle if index is invalid");
const ade_func l_Tables_ShipTypes_len("__len", guarded_len<ships_loaded, shiptype_count>, l_Tables_ShipTypes, nullptr,
                                      "Number of ship types", "number",
                                      "Number of ship types, or 0 if ship types haven't been loaded yet");

const ade_lib l_Tables_PropClasses("PropClasses", &l_Tables, nullptr, nullptr);
// Props have a separate flag, so this table can still be closed to scripts while ship classes are
// available, or the other way round.
const ade_indexer l_Tables_PropClasses_index(strict_index<get_l_Propclass, props_loaded, prop_count, prop_info_lookup>,
                                             l_Tables_PropClasses, "number/string IndexOrName",
                                             "Array of prop classes", "propclass",
                                             "Prop class handle, or invalid handle if index is invalid");
const ade_func l_Tables_PropClasses_len("__len", guarded_len<props_loaded, prop_count>, l_Tables_PropClasses, nullptr,
                                        "Number of prop classes", "number",
                                        "Number of prop classes, or 0 if prop classes haven't been loaded yet");

// ---- Leniently looked-up tables ---------------------------------------------------------------------

template <const ade_obj<int>* (*Type)(), bool (*Loaded)(), int (*ByName)(const char*)>
int lenient_index(lua_State* L)
{
	// There is no Count parameter as in strict_index, because the upper bound is left to the
	// handle.
	const char* key = nullptr;
	// Without a readable key the function returns no values, so the script sees nil, whereas a
	// table that isn't loaded gives an invalid handle. Script code that may pass a bad key has to
	// allow for both.
	if (!ade_get_args(L, "*s", &key)) {
		return 0;
	}
	if (!Loaded()) {
		return ade_set_error(L, "o", Type()->Set(-1));
	}
	// The index may be -1 or lie past the end of the table, and both go out as an ordinary result.
	return ade_set_args(L, "o", Type()->Set(lenient_lookup(key, ByName)));
}
// Serves tables that have no load flag. In guarded_len it makes the length simply the size of the
// container, which is 0 until something fills it.
bool always_loaded() { return true; }

const ade_lib l_Tables_WeaponClasses("WeaponClasses", &l_Tables, nullptr, nullptr);
// With 10 weapon classes, the key "12" gives a handle holding 11, where a strict table would give
// -1.
const ade_indexer l_Tables_WeaponClasses_index(lenient_index<get_l_Weaponclass, weapons_loaded, weapon_info_lookup>,
                                               l_Tables_WeaponClasses, "number/string IndexOrWeaponName",
                                               "Array of weapon classes", "weaponclass",
                                               "Weapon class handle, or invalid handle if index is invalid");
const ade_func l_Tables_WeaponClasses_len("__len", guarded_len<weapons_loaded, weapon_count>, l_Tables_WeaponClasses,
                                          nullptr, "Number of weapon classes", "number",
                                          "Number of weapon classes, or 0 if weapon classes haven't been loaded yet");

const ade_lib l_Tables_IntelEntries("IntelEntries", &l_Tables, nullptr, nullptr);
// Uses strict_index, unlike the weapon, fireball and decal tables, so a number above intel_count
// gives -1 and not a handle with an index past the end.
const ade_indexer l_Tables_IntelEntries_index(strict_index<get_l_Intelentry, intel_loaded, intel_count,
                                                           intel_info_lookup>,
                                              l_Tables_IntelEntries, "number/string IndexOrName",
                                              "Array of intel entries", "intel_entry",
                                              "Intel entry handle, or invalid handle if index is invalid");
const ade_func l_Tables_IntelEntries_len("__len", guarded_len<intel_loaded, intel_count>, l_Tables_IntelEntries,
                                         nullptr, "Number of intel entries", "number",
                                         "Number of intel entries, or 0 if intel entries haven't been loaded yet");

const ade_lib l_Tables_FireballClasses("FireballClasses", &l_Tables, nullptr, nullptr);
const ade_indexer l_Tables_FireballClasses_index(lenient_index<get_l_Fireballclass, fireballs_loaded,
                                                               fireball_info_lookup>,
                                                 l_Tables_FireballClasses, "number/string IndexOrFireballUniqueID",
                                                 "Array of fireball classes", "fireballclass",
                                                 "Fireball class handle, or invalid handle if index is invalid");
const ade_func l_Tables_FireballClasses_len("__len", guarded_len<fireballs_loaded, fireball_count>,
                                            l_Tables_FireballClasses, nullptr, "Number of fireball classes", "number",
                                            "Number of fireball classes, or 0 if fireball classes haven't been loaded "
                                            "yet");

// ---- Simulated speech overrides ---------------------------------------------------------------------

const ade_lib l_Tables_SimulatedSpeechOverrides("SimulatedSpeechOverrides", &l_Tables, nullptr, nullptr);

// Takes numbers only and returns the filename itself, not a handle. Of 3 filenames, index 3 reads
// element 2 and index 4 gives the empty string.
int speech_index(lua_State* L)
{
	int n = 0;
	// The lower bound is needed as well as the upper one: 0 would pass the comparison with the
	// size, and n - 1 would then turn into a huge index.
	if (!ade_get_args(L, "*i", &n) || n < 1 || static_cast<size_t>(n) > Generic_message_filenames.size()) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", Generic_message_filenames[static_cast<size_t>(n - 1)].c_str());
}
const ade_indexer l_Tables_SimulatedSpeechOverrides_index(speech_index, l_Tables_SimulatedSpeechOverrides,
                                                          "number Index", nullptr, "string",
                                                          "Truncated filenames of simulated speech overrides or empty "
                                                          "string if index is out of range.");
int speech_len(lua_State* L)
{
	return ade_set_args(L, "i", count_of(Generic_message_filenames.size()));
}
const ade_func l_Tables_SimulatedSpeechOverrides_len("__len", speech_len, l_Tables_SimulatedSpeechOverrides, nullptr,
                                                     "Number of simulated speech overrides", "number",
                                                     "Number of simulated speech overrides");

// ---- Decals -----------------------------------------------------------------------------------------

const ade_lib l_Tables_DecalDefinitions("DecalDefinitions", &l_Tables, nullptr, nullptr);
// A number is accepted even while the list is empty: "1" then gives a handle holding 0, not -1.
const ade_indexer l_Tables_DecalDefinitions_index(lenient_index<get_l_DecalDefinitionclass, always_loaded,
                                                                decal_by_name>,
                                                  l_Tables_DecalDefinitions, "number/string IndexOrDecalName",
                                                  "Array of decal definitions", "decaldefinition",
                                                  "Decal definition handle, or invalid handle if name is invalid");
const ade_func l_Tables_DecalDefinitions_len("__len", guarded_len<always_loaded, decal_count>,
                                             l_Tables_DecalDefinitions, nullptr, "Number of decal definitions",
                                             "number",
                                             "Number of decal definitions, or 0 if decal definitions haven't been "
                                             "loaded yet");

// Scripts can only read this one; the switch they can change is DecalOptionActive.
int tables_isDecalSystemActive(lua_State* L)
{
	return ade_set_args(L, "b", decals::Decal_system_active);
}
const ade_func l_Tables_isDecalSystemActive("isDecalSystemActive", tables_isDecalSystemActive, l_Tables, nullptr,
                                            "Returns whether the decal system is able to work on the current machine",
                                            "boolean", "true if active, false if inactive");

int tables_DecalOptionActive(lua_State* L)
{
	// One function serves both reading and writing the variable. Only on a write is the new value
	// fetched, from behind the library object, and a value that can't be read as a boolean leaves
	// the option as it was.
	if (class_member_assigning(L)) {
		bool b = false;
		if (ade_get_args(L, "*b", &b)) {
			decals::Decal_option_active = b;
		}
	}
	// Also reached after a write, so the result is the state now in force, which may differ from
	// what the script passed.
	return ade_set_args(L, "b", decals::Decal_option_active);
}
const ade_virtvar l_Tables_DecalOptionActive("DecalOptionActive", tables_DecalOptionActive, l_Tables, "boolean",
                                             "Gets or sets whether the decal option is active (note, decals will only "
                                             "work if the decal system is able to work on the current machine)",
                                             "boolean", "true if active, false if inactive");

// ---- Wing formations and team colours ---------------------------------------------------------------

const ade_lib l_Tables_WingFormations("WingFormations", &l_Tables, nullptr, nullptr);

// Handle index 0 stands for the "Default" formation, which has no entry in Wing_formations, so
// positions in that list are shifted up by one. formations_len has to count the same way.
int formations_index(lua_State* L)
{
	const char* key = nullptr;
	if (!ade_get_args(L, "*s", &key)) {
		return 0;
	}
	int i = -1;
	// Default is matched before the list is searched, ignoring case, so a listed formation of that
	// name can't be reached by name.
	if (stricmp(key, "Default") == 0) {
		i = 0;
	} else {
		const int found = wing_formation_lookup(key);
		// A formation found at list position 0 becomes index 1. The number needs no shift of its
		// own: "1" gives 0, the default, and "2" gives 1, the first listed formation, so names and
		// numbers agree.
		i = found >= 0 ? found + 1 : lenient_number(key);
	}
	return ade_set_args(L, "o", get_l_WingFormation()->Set(i));
}
const ade_indexer l_Tables_WingFormations_index(formations_index, l_Tables_WingFormations, "number/string IndexOrName",
                                                "Array of wing formations", "wingformation",
                                                "Wing formation handle, or invalid handle if name is invalid");
int formations_len(lua_State* L)
{
	// The extra one counts Default. With 4 listed formations the length is 5, and the key "5"
	// gives index 4, the last of the list.
	return ade_set_args(L, "i", count_of(Wing_formations.size()) + 1);
}
const ade_func l_Tables_WingFormations_len("__len", formations_len, l_Tables_WingFormations, nullptr,
                                           "Number of wing formations", "number", "Number of wing formations");

const ade_lib l_Tables_TeamColors("TeamColors", &l_Tables, nullptr, nullptr);

// Ignores case and returns the first match, so of two names that differ only in case the earlier
// one wins.
int team_color_by_name(const char* key)
{
	for (size_t i = 0; i < Team_Names.size(); ++i) {
		if (stricmp(Team_Names[i].c_str(), key) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}
// Does the work of lenient_index without a load test, and an unreadable key gives an invalid
// handle here instead of no value.
int teamcolors_index(lua_State* L)
{
	const char* key = nullptr;
	if (!ade_get_args(L, "*s", &key)) {
		return ade_set_error(L, "o", get_l_TeamColor()->Set(-1));
	}
	return ade_set_args(L, "o", get_l_TeamColor()->Set(lenient_lookup(key, team_color_by_name)));
}
const ade_indexer l_Tables_TeamColors_index(teamcolors_index, l_Tables_TeamColors, "number/string IndexOrName",
                                            "Array of team colors", "teamcolor",
                                            "Team color handle, or invalid handle if name is invalid");
int teamcolors_len(lua_State* L)
{
	return ade_set_args(L, "i", count_of(Team_Names.size()));
}
const ade_func l_Tables_TeamColors_len("__len", teamcolors_len, l_Tables_TeamColors, nullptr,
                                       "Number of  team colors", "number", "Number of team colors");

// ---- Particle effects -------------------------------------------------------------------------------

const ade_lib l_Tables_ParticleEffects("ParticleEffects", &l_Tables, nullptr, nullptr);

// Effects are reached by name only: a number is looked up as if it were a name, and there is no
// length entry for a script loop to use.
int effects_index(lua_State* L)
{
	const char* key = nullptr;
	if (!ade_get_args(L, "*s", &key)) {
		return ade_set_error(L, "o", get_l_ParticleEffect()->Set(ParticleEffectHandle()));
	}
	ParticleEffectHandle h;
	// The manager is fetched only once it is initialized, and an empty name is not passed to it.
	// In both cases the default-constructed handle goes out, the same value as for an unreadable
	// key.
	if (key[0] != '\0' && particle::ParticleManager::initialized()) {
		h = particle::ParticleManager::get()->getEffectByName(key);
	}
	return ade_set_args(L, "o", get_l_ParticleEffect()->Set(h));
}
const ade_indexer l_Tables_ParticleEffects_index(effects_index, l_Tables_ParticleEffects, "string Name",
                                                 "Array of particle effects", "particle_effect",
                                                 "Particle Effect handle, or invalid handle if name is invalid");

} // namespace

} // namespace api
} // namespace scripting
