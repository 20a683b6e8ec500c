// The "ShipWepSelect" sub-library of "ui": a document's ship and weapon selection. It sets up the
// loadout module's state for the mission in script mode and hands out its pools, wings and slots;
// the drops go through the loadout module, which applies them here or asks the host.

#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "missionui/missionscreencommon.h"
#include "missionui/missionshipchoice.h"
#include "missionui/missionweaponchoice.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "osapi/dialogs.h"
#include "scripting/api/libs/ui.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

#include <cstring>

namespace scripting {
namespace api {

// Exposes the ship and weapon selection to Lua: one library of functions with four indexable lists
// below it, for the ship pool, the weapon pool, the wings and the slots. A script calls initSelect
// first, which picks the team and sets up the loadout module; the lists and requests then work on
// that module's globals, such as Ss_pool, Wl_pool, Ss_wings and Common_team. Moves are passed on
// with script indexes from 1 turned into engine indexes from 0. Pool amounts can also be assigned
// directly, but only outside multiplayer.
const ade_lib* get_l_UserInterface_ShipWepSelect()
{
	// The library is built on the first call and never deleted, so another source file may ask for
	// it during static initialisation, whichever file is initialised first. The four getters below
	// work in the same way, and each builds its parent on demand.
	static const ade_lib* lib = new ade_lib("ShipWepSelect", get_l_UserInterface(), nullptr,
	                                        "Data of the ship and weapon selection screens");
	return lib;
}
const ade_lib* get_l_Ship_Pool()
{
	static const ade_lib* lib = new ade_lib("Ship_Pool", get_l_UserInterface_ShipWepSelect());
	return lib;
}
const ade_lib* get_l_Weapon_Pool()
{
	static const ade_lib* lib = new ade_lib("Weapon_Pool", get_l_UserInterface_ShipWepSelect());
	return lib;
}
const ade_lib* get_l_Loadout_Wings()
{
	static const ade_lib* lib = new ade_lib("Loadout_Wings", get_l_UserInterface_ShipWepSelect());
	return lib;
}
const ade_lib* get_l_Loadout_Ships()
{
	static const ade_lib* lib = new ade_lib("Loadout_Ships", get_l_UserInterface_ShipWepSelect());
	return lib;
}

namespace {

// Static objects in one file are initialised from top to bottom, so these five references must
// stay above the functions and indexers that register themselves with them.
const ade_lib& l_UserInterface_ShipWepSelect = *get_l_UserInterface_ShipWepSelect();
const ade_lib& l_Ship_Pool = *get_l_Ship_Pool();
const ade_lib& l_Weapon_Pool = *get_l_Weapon_Pool();
const ade_lib& l_Loadout_Wings = *get_l_Loadout_Wings();
const ade_lib& l_Loadout_Ships = *get_l_Loadout_Ships();

constexpr const char* Multi_refusal = "This property may not be modified in multiplayer.";

bool multiplayer()
{
	// Game_mode is a set of flags, so the one bit is masked out; a plain comparison would fail as
	// soon as another flag was set too.
	return (Game_mode & GM_MULTIPLAYER) != 0;
}

// A script's index from 1 as the engine's from 0; 0 and below, as -1, name nothing.
int from_script_index(int i)
{
	// Slot 5 becomes 4 and slot 1 becomes 0, while 0 and -3 both become -1, the single value for
	// "none".
	return i > 0 ? i - 1 : -1;
}

bool loadout_data_ready()
{
	// The reset and the two request functions return without acting if one of these pointers is
	// null, so a script that calls them too early changes nothing.
	return Wss_slots != nullptr && Ss_wings != nullptr && Ss_pool != nullptr && Wl_pool != nullptr;
}

// ---- ShipWepSelect --------------------------------------------------------------------------------

int l_UserInterface_ShipWepSelect_initSelect_f(lua_State*)
{
	Common_team = 0;
	// Only a multiplayer mission played in teams uses the player's own team; otherwise team 0
	// stands. The clamp matters because Common_team later indexes Team_data: a team of -1, for
	// instance, becomes 0.
	if (multiplayer() && (The_mission.game_type & MISSION_TYPE_MULTI_TEAMS) && Net_player != nullptr) {
		Common_team = std::clamp(Net_player->p_info.team, 0, MAX_TVT_TEAMS - 1);
	}
	// The team has to be settled before this call, and the pointers set before the two init calls,
	// so that these work on the right team's data.
	common_set_team_pointers(Common_team);
	ship_select_common_init(true);
	weapon_select_common_init(true);
	// Multiplayer never restores a saved loadout here. In single player the restore is tried only
	// if one is stored under the current mission's file name, compared without regard to case.
	if (multiplayer()) {
		multi_ts_common_level_init();
	} else if (Player_loadout.filename[0] != '\0' &&
	           stricmp(Player_loadout.filename, Game_current_mission_filename) == 0) {
		// The restore may change the slots and pools, so the interface is brought into line after
		// it and not before.
		wss_maybe_restore_loadout();
		ss_synch_interface();
	}
	return 0;
}
const ade_func l_UserInterface_ShipWepSelect_initSelect("initSelect", l_UserInterface_ShipWepSelect_initSelect_f,
                                                        l_UserInterface_ShipWepSelect, nullptr,
                                                        "Sets up the wing slots, the pools and the loadout of the "
                                                        "current mission. Call it before every mission.",
                                                        nullptr, nullptr);

int l_UserInterface_ShipWepSelect_saveLoadout_f(lua_State*)
{
	// Before the selection is set up there are no slots or pools worth storing, and saving then
	// would put them in place of the pilot's earlier loadout.
	if (Common_select_inited) {
		// Stored under the mission it belongs to, as a commit stores it: a loadout without its
		// mission would be offered again to whatever mission the last one named.
		strncpy(Player_loadout.filename, Game_current_mission_filename, sizeof(Player_loadout.filename) - 1);
		strncpy(Player_loadout.last_modified, The_mission.modified, sizeof(Player_loadout.last_modified) - 1);
		// Called last, once the mission's file name and modification mark are in place; the file
		// name is what initSelect compares before it offers the loadout again.
		wss_save_loadout();
	}
	return 0;
}
const ade_func l_UserInterface_ShipWepSelect_saveLoadout("saveLoadout", l_UserInterface_ShipWepSelect_saveLoadout_f,
                                                         l_UserInterface_ShipWepSelect, nullptr,
                                                         "Stores the current slots and pools as the pilot's saved "
                                                         "loadout of this mission.",
                                                         nullptr, nullptr);

int l_UserInterface_ShipWepSelect_get3dShipChoices_f(lua_State* L)
{
	// The letters of the format match the values in order, and the script receives three separate
	// results, not a table.
	return ade_set_args(L, "bib", Use_3d_ship_select, Default_ship_select_effect, Use_3d_ship_icons);
}
const ade_func l_UserInterface_ShipWepSelect_get3dShipChoices(
    "get3dShipChoices", l_UserInterface_ShipWepSelect_get3dShipChoices_f, l_UserInterface_ShipWepSelect, nullptr,
    "Whether ships are selected in 3D, the default ship select effect and whether ship icons are 3D.",
    "boolean, number, boolean", "3D ship select, the select effect (0 off, 1 VT1, 2 VT2), 3D ship icons");

int l_UserInterface_ShipWepSelect_get3dWeaponChoices_f(lua_State* L)
{
	return ade_set_args(L, "bib", Use_3d_weapon_select, Default_weapon_select_effect, Use_3d_weapon_icons);
}
const ade_func l_UserInterface_ShipWepSelect_get3dWeaponChoices(
    "get3dWeaponChoices", l_UserInterface_ShipWepSelect_get3dWeaponChoices_f, l_UserInterface_ShipWepSelect, nullptr,
    "Whether weapons are selected in 3D, the default weapon select effect and whether weapon icons are 3D.",
    "boolean, number, boolean", "3D weapon select, the select effect (0 off, 1 VT1, 2 VT2), 3D weapon icons");

int l_UserInterface_ShipWepSelect_get3dOverheadChoices_f(lua_State* L)
{
	// The style is cast because the "i" format takes an int.
	return ade_set_args(L, "bi", Use_3d_overhead_ship, static_cast<int>(Default_overhead_ship_style));
}
const ade_func l_UserInterface_ShipWepSelect_get3dOverheadChoices(
    "get3dOverheadChoices", l_UserInterface_ShipWepSelect_get3dOverheadChoices_f, l_UserInterface_ShipWepSelect,
    nullptr, "Whether the overhead ship view is 3D and its default style.", "boolean, number",
    "3D overhead ship, the style (0 top view, 1 rotate)");

int l_UserInterface_ShipWepSelect_resetSelect_f(lua_State*)
{
	if (!loadout_data_ready()) {
		return 0;
	}
	// Ships are put back before weapons, since the weapons belong to the ships that stand in the
	// slots. Filling the weapon slots first would go by the ships that were there before the
	// reset.
	ss_init_pool(&Team_data[Common_team]);
	ss_clear_slots();
	ss_init_units();
	wl_init_pool(&Team_data[Common_team]);
	// In multiplayer only the weapon pool is reset at this point; the weapon slots are not filled
	// from here.
	if (!multiplayer()) {
		wl_fill_slots();
	}
	return 0;
}
const ade_func l_UserInterface_ShipWepSelect_resetSelect("resetSelect", l_UserInterface_ShipWepSelect_resetSelect_f,
                                                         l_UserInterface_ShipWepSelect, nullptr,
                                                         "Resets the slots and the pools to the mission's defaults.",
                                                         nullptr, nullptr);

int l_UserInterface_ShipWepSelect_sendShipRequestPacket_f(lua_State* L)
{
	int from_type = 0, to_type = 0, from_slot = 0, to_slot = 0, ship_class = 0;
	// All five numbers are required. If one is missing, or the loadout is not set up, the call
	// ends without a request and without an error value.
	if (!ade_get_args(L, "iiiii", &from_type, &to_type, &from_slot, &to_slot, &ship_class) || !loadout_data_ready()) {
		return 0;
	}
	// The two types pass through as they are, while slots and class are shifted. Moving class 5
	// from slot 2 to the pool is 0, 2, 2, 0, 5 in the script and arrives as types 0 and 2, slots 1
	// and -1, and class 4.
	multi_ts_drop(from_type, to_type, from_script_index(from_slot), from_script_index(to_slot),
	              from_script_index(ship_class), -1);
	return 0;
}
const ade_func l_UserInterface_ShipWepSelect_sendShipRequestPacket(
    "sendShipRequestPacket", l_UserInterface_ShipWepSelect_sendShipRequestPacket_f, l_UserInterface_ShipWepSelect,
    "number FromType, number ToType, number FromSlotIndex, number ToSlotIndex, number ShipClassIndex",
    "Asks the host to move a ship between slots (type 0), player slots (1) and the pool (2). Indexes count from 1; "
    "0 means none.",
    nullptr, nullptr);

int l_UserInterface_ShipWepSelect_sendWeaponRequestPacket_f(lua_State* L)
{
	int from_bank = 0, to_bank = 0, from_pool = 0, to_pool = 0, ship_slot = 0;
	if (!ade_get_args(L, "iiiii", &from_bank, &to_bank, &from_pool, &to_pool, &ship_slot) || !loadout_data_ready()) {
		return 0;
	}
	// The order differs from the script's: each bank is followed by its pool entry. Putting weapon
	// 12 from the pool into bank 3 of slot 1 is 0, 3, 12, 0, 1 in the script and arrives as -1,
	// 11, 2, -1, 0.
	wl_drop(from_script_index(from_bank), from_script_index(from_pool), from_script_index(to_bank),
	        from_script_index(to_pool), from_script_index(ship_slot), -1, false);
	return 0;
}
const ade_func l_UserInterface_ShipWepSelect_sendWeaponRequestPacket(
    "sendWeaponRequestPacket", l_UserInterface_ShipWepSelect_sendWeaponRequestPacket_f, l_UserInterface_ShipWepSelect,
    "number FromBank, number ToBank, number fromPoolWepIdx, number toPoolWepIdx, number shipSlot",
    "Moves a weapon between the banks of a slot and the pool, at once in single player and on the host, else by "
    "asking the host. Indexes count from 1; 0 means none.",
    nullptr, nullptr);

// ---- Ship_Pool and Weapon_Pool --------------------------------------------------------------------

int pool_index(lua_State* L, loadout_pool* pool, size_t num_classes, int missing)
{
	int index = 0;
	int amount = 0;
	// Serves reads and assignments of both pools. The star skips the list object, and the amount
	// is optional because a read does not supply one.
	if (!ade_get_args(L, "*i|i", &index, &amount) || pool == nullptr) {
		return 0;
	}
	// Returning no values gives the script nil, which stays distinct from the -1 or 0 that stands
	// for a valid class absent from the pool.
	if (index < 1 || static_cast<size_t>(index) > num_classes) {
		return 0;
	}
	const int c = index - 1;
	// In multiplayer an assignment is refused with an error before the pool is touched. Elsewhere
	// a negative amount is stored as 0, and the code then falls through to the read, so assigning
	// -4 gives back 0.
	if (is_assignment(L)) {
		if (multiplayer()) {
			os::dialogs::LuaError(L, Multi_refusal);
			return 0;
		}
		(*pool)[c] = std::max(0, amount);
	}
	// Looks the class up with find because the bracket operator of a map would add an entry on a
	// mere read, and the class would no longer count as missing.
	const auto it = pool->find(c);
	return ade_set_args(L, "i", it != pool->end() ? it->second : missing);
}

int l_Ship_Pool___indexer_f(lua_State* L)
{
	// A ship class without an entry reads as -1, so a script can tell it from one whose amount has
	// run down to 0.
	return pool_index(L, Ss_pool, Ship_info.size(), -1);
}
const ade_indexer l_Ship_Pool___indexer(l_Ship_Pool___indexer_f, l_Ship_Pool, {"number Index, number amount"},
                                        "The amount of a ship class in the pool, by class index from 1", "number",
                                        "The amount, or nil if the index or the pool is invalid");

int l_Ship_Pool___len_f(lua_State* L)
{
	// Counts all ship classes, not the entries in the pool, so a loop up to this length also meets
	// classes that read as -1.
	return ade_set_args(L, "i", static_cast<int>(Ship_info.size()));
}
const ade_func l_Ship_Pool___len("__len", l_Ship_Pool___len_f, l_Ship_Pool, nullptr, "The number of ship classes",
                                 "number", "The number of ship classes");

int l_Weapon_Pool___indexer_f(lua_State* L)
{
	// A weapon class without an entry reads as 0, so here absent and used up look the same, unlike
	// in the ship pool.
	return pool_index(L, Wl_pool, static_cast<size_t>(weapon_info_size()), 0);
}
const ade_indexer l_Weapon_Pool___indexer(l_Weapon_Pool___indexer_f, l_Weapon_Pool, {"number Index, number amount"},
                                          "The amount of a weapon class in the pool, by class index from 1", "number",
                                          "The amount, or nil if the index or the pool is invalid");

int l_Weapon_Pool___len_f(lua_State* L)
{
	return ade_set_args(L, "i", weapon_info_size());
}
const ade_func l_Weapon_Pool___len("__len", l_Weapon_Pool___len_f, l_Weapon_Pool, nullptr,
                                   "The number of weapon classes", "number", "The number of weapon classes");

// ---- Loadout_Wings and Loadout_Ships --------------------------------------------------------------

int l_Loadout_Wings___indexer_f(lua_State* L)
{
	int index = 0;
	// The index is checked while it still counts from 1, so the valid range is 1 to
	// MAX_WING_BLOCKS inclusive, and 1 is taken off only when the handle is built.
	if (!ade_get_args(L, "*i", &index) || index < 1 || index > MAX_WING_BLOCKS) {
		return ade_set_error(L, "o", l_Loadout_Wing.Set(ss_wing_info_h()));
	}
	return ade_set_args(L, "o", l_Loadout_Wing.Set(ss_wing_info_h(index - 1)));
}
const ade_indexer l_Loadout_Wings___indexer(l_Loadout_Wings___indexer_f, l_Loadout_Wings, {"number Index"},
                                            "The loadout wing at an index from 1", "loadout_wing",
                                            "The wing, or an invalid handle if the index is invalid");

int l_Loadout_Wings___len_f(lua_State* L)
{
	int n = 0;
	if (Ss_wings != nullptr) {
		for (int w = 0; w < MAX_WING_BLOCKS; ++w) {
			// A wing counts as present if its first slot is in the mission. The result can
			// therefore be lower than MAX_WING_BLOCKS, which is what bounds the indexer; without
			// wing data it is 0.
			n += Ss_wings[w].ss_slots[0].in_mission ? 1 : 0;
		}
	}
	return ade_set_args(L, "i", n);
}
const ade_func l_Loadout_Wings___len("__len", l_Loadout_Wings___len_f, l_Loadout_Wings, nullptr,
                                     "The number of loadout wings in the mission", "number",
                                     "The number of loadout wings");

int l_Loadout_Ships___indexer_f(lua_State* L)
{
	int index = 0;
	if (!ade_get_args(L, "*i", &index)) {
		return 0;
	}
	// No upper bound is tested here: the handle takes whatever number results, and 0 or less
	// becomes -1. Index 6 becomes slot 5, the second slot of the second wing.
	return ade_set_args(L, "o", l_Loadout_Ship.Set(from_script_index(index)));
}
const ade_indexer l_Loadout_Ships___indexer(l_Loadout_Ships___indexer_f, l_Loadout_Ships, {"number Index"},
                                            "The loadout slot at an index from 1 (1-4 the first wing, 5-8 the "
                                            "second, 9-12 the third), from which the commit builds the ships",
                                            "loadout_ship", "The slot, valid for 1 to 12 while the loadout exists");

int l_Loadout_Ships___len_f(lua_State* L)
{
	// A constant, so the length is the same before initSelect and in missions that use fewer
	// slots.
	return ade_set_args(L, "i", MAX_WSS_SLOTS);
}
const ade_func l_Loadout_Ships___len("__len", l_Loadout_Ships___len_f, l_Loadout_Ships, nullptr,
                                     "The number of loadout slots", "number", "12");

} // namespace

} // namespace api
} // namespace scripting
