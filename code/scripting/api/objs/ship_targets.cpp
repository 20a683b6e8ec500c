// The "ship" script type: targets, team, team colour, persona, textures, status flags and the
// energy-transfer indexes.

#include "ai/ai.h"
#include "globalincs/alphacolors.h"
#include "hud/hudshield.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionlog.h"
#include "mission/missionmessage.h"
#include "model/model.h"
#include "osapi/dialogs.h"
#include "physics/physics.h"
#include "playerman/player_services.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/object.h"
#include "ship/ship.h"

#include <lua.hpp>

#include <cstring>

namespace scripting {
namespace api {

namespace {

// The local player's slot in the ships' remembered-subsystem arrays.
bool player_slot_ok()
{
	// The slot count is worked out from the array member itself, so this check follows if the
	// array in ship changes size.
	constexpr int slots = static_cast<int>(sizeof(ship::last_targeted_subobject) / sizeof(ship_subsys*));
	return Player_num >= 0 && Player_num < slots;
}

// Accepts a null ship, so callers can pass on the result of ship_args and test once for both a bad
// handle and a ship without AI.
ai_info* ai_of(const ship* sp)
{
	return sp != nullptr && sp->ai_index >= 0 ? &Ai_info[sp->ai_index] : nullptr;
}

// ---- Targets ------------------------------------------------------------------------------------

// The timestamp goes first: the AI only takes a new target of a non-player ship once it elapsed.
// A ship is never made its own target: the AI holds that for impossible.
int ship_Target(lua_State* L)
{
	object_h* h = nullptr;
	object_h* target = nullptr;
	ship* sp = ship_args(L, "o|o", &h, l_Object.GetPtr(&target));
	ai_info* aip = ai_of(sp);
	if (aip == nullptr) {
		return ade_set_error(L, "o", l_Object.Set(object_h()));
	}
	if (is_assignment(L)) {
		// Compared by signature, not by object number, because object slots are reused and the
		// signature tells one occupant from the next.
		if (target != nullptr && target->sig == aip->target_signature) {
			// the same target: its timers stay as they are
		} else if (target != nullptr && target->isValid()) {
			if (target->objnum != sp->objnum) {
				aip->ok_to_target_timestamp = timestamp(0);
				set_target_objnum(aip, target->objnum);
				// Extra work for the local player's own ship: the subsystem remembered for this
				// player on the new target is cleared, and the shield hit display is reset for it.
				// The object type is tested first because instance is an index into Ships just for
				// OBJ_SHIP objects.
				if (aip == Player_ai) {
					const object* tobj = target->objp();
					if (tobj->type == OBJ_SHIP && player_slot_ok()) {
						Ships[tobj->instance].last_targeted_subobject[Player_num] = nullptr;
					}
					hud_shield_hit_reset(tobj, 0);
				}
			}
		} else if (target == nullptr && lua_isnil(L, 2)) {
			// Reached by an explicit nil. A handle that is no longer valid does not get here, so
			// assigning one keeps the current target.
			aip->ok_to_target_timestamp = timestamp(0);
			set_target_objnum(aip, -1);
		}
	}
	// Built from the AI's own field and not from the argument, so after a refused assignment the
	// script sees the target that is still in force.
	return ade_set_object_with_breed(L, aip->target_objnum);
}
const ade_virtvar l_Ship_Target("Target", ship_Target, *get_l_Ship(), "object",
                                "Target of ship. Value may also be a deriviative of the 'object' class, such as "
                                "'ship'.",
                                "object", "Target object, or invalid object handle if no target or ship handle is invalid");

int ship_TargetSubsystem(lua_State* L)
{
	object_h* h = nullptr;
	ship_subsys_h* sub = nullptr;
	ship* sp = ship_args(L, "o|o", &h, l_Subsystem.GetPtr(&sub));
	ai_info* aip = ai_of(sp);
	if (aip == nullptr) {
		return ade_set_error(L, "o", l_Subsystem.Set(ship_subsys_h()));
	}
	if (is_assignment(L)) {
		// A subsystem belongs to an object, so assigning one also makes its parent the target. A
		// subsystem of the ship itself matches neither branch, and the current target stays.
		if (sub != nullptr && sub->isValid() && sub->objh.objnum != sp->objnum) {
			object* tobj = sub->objh.objp();
			// This comparison must run before set_target_objnum, while the AI still holds the old
			// target's signature. Moving to another subsystem of the same target leaves the shield
			// hit display alone.
			if (aip == Player_ai && aip->target_signature != tobj->signature) {
				hud_shield_hit_reset(tobj, 0);
			}
			aip->ok_to_target_timestamp = timestamp(0);
			// The parent object is set first and then the subsystem on it, so that target_objnum
			// and targeted_subsys, which are paired again for the return value, describe the same
			// object.
			set_target_objnum(aip, sub->objh.objnum);
			set_targeted_subsys(aip, sub->ss, sub->objh.objnum);
			if (aip == Player_ai && player_slot_ok()) {
				// Stores the choice on the targeted ship in this player's slot, the same slot that
				// assigning Target clears.
				sub->shipp()->last_targeted_subobject[Player_num] = sub->ss;
			}
		} else if (sub == nullptr || !sub->isValid()) {
			// Unlike Target, this also clears the target when the assigned handle is invalid, not
			// just when it is nil.
			aip->ok_to_target_timestamp = timestamp(0);
			set_target_objnum(aip, -1);
		}
	}
	// With no target the object number is negative, and the handle is then built from a null
	// object instead of indexing Objects.
	const object* tobj = aip->target_objnum >= 0 && aip->target_objnum < MAX_OBJECTS ? &Objects[aip->target_objnum]
	                                                                                  : nullptr;
	return ade_set_args(L, "o", l_Subsystem.Set(ship_subsys_h(tobj, aip->targeted_subsys)));
}
const ade_virtvar l_Ship_TargetSubsystem("TargetSubsystem", ship_TargetSubsystem, *get_l_Ship(), "subsystem",
                                         "Target subsystem of ship.", "subsystem",
                                         "Target subsystem, or invalid subsystem handle if no target or ship handle "
                                         "is invalid");

// ---- Team, team colour and persona --------------------------------------------------------------

// Indices past the team table are refused: the team indexes the team table wherever it is used.
int ship_Team(lua_State* L)
{
	object_h* h = nullptr;
	// A pointer, so that a missing value (null) can be told from a handle holding an index.
	int* team = nullptr;
	ship* sp = ship_args(L, "o|o", &h, l_Team.GetPtr(&team));
	if (sp == nullptr) {
		return ade_set_error(L, "o", l_Team.Set(-1));
	}
	// A refused team raises no error; the old team stays and is what the script gets back.
	if (is_assignment(L) && team != nullptr && *team >= 0 && static_cast<size_t>(*team) < Iff_info.size()) {
		sp->team = *team;
	}
	return ade_set_args(L, "o", l_Team.Set(sp->team));
}
const ade_virtvar l_Ship_Team("Team", ship_Team, *get_l_Ship(), "team", "Ship's team", "team",
                              "Ship team, or invalid team handle if ship handle is invalid");

int ship_TeamColor(lua_State* L)
{
	object_h* h = nullptr;
	int* color = nullptr;
	ship* sp = ship_args(L, "o|o", &h, l_TeamColor.GetPtr(&color));
	if (sp == nullptr) {
		// Gives nil here, where Team gives an invalid handle, so scripts must test the two members
		// differently.
		return 0;
	}
	if (is_assignment(L) && color != nullptr && *color >= 0 && static_cast<size_t>(*color) < Team_Names.size()) {
		// The handle is an index into Team_Names, but the ship stores the name. A name can be
		// listed there and still have no entry in Team_Colors; such a colour is logged and the
		// ship keeps its present one.
		const TQX_string& name = Team_Names[*color];
		if (Team_Colors.find(name) == Team_Colors.end()) {
			mprintf(("Invalid team color specified in mission file for ship %s. Not setting!\n", sp->ship_name));
		} else {
			// strncpy writes no terminator when the name has NAME_LENGTH - 1 or more characters,
			// so the last byte is set separately. A longer name is cut to fit.
			strncpy(sp->team_name, name.c_str(), NAME_LENGTH - 1);
			sp->team_name[NAME_LENGTH - 1] = '\0';
		}
	}
	// Turns the stored name back into an index by searching the list without regard to case. The
	// first match wins, and a name that is not listed, such as an empty one on a ship without a
	// colour, ends in nil.
	for (size_t i = 0; i < Team_Names.size(); ++i) {
		if (stricmp(Team_Names[i].c_str(), sp->team_name) == 0) {
			return ade_set_args(L, "o", l_TeamColor.Set(static_cast<int>(i)));
		}
	}
	return 0;
}
const ade_virtvar l_Ship_TeamColor("TeamColor", ship_TeamColor, *get_l_Ship(), "teamcolor",
                                   "The team color. Note that setting the team color here is instant. If you need a "
                                   "fade, then use the sexp.",
                                   "teamcolor", "The team color handle or nil if not set or invalid.");

bool persona_in_table(int index)
{
	return index >= 0 && static_cast<size_t>(index) < Personas.size();
}

// Both persona members refuse indices past the persona table: messages index it by the ship's
// persona.
int ship_PersonaIndex(lua_State* L)
{
	object_h* h = nullptr;
	int value = -1;
	ship* sp = ship_args(L, "o|i", &h, &value);
	if (sp == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	// Scripts count personas from 1 while the ship stores an index from 0: assigning 1 stores 0.
	// Assigning 0 or a negative number is ignored, so a persona cannot be removed this way.
	if (is_assignment(L) && value > 0 && persona_in_table(value - 1)) {
		sp->persona_index = value - 1;
	}
	// A stored -1, meaning no persona, comes out as 0.
	return ade_set_args(L, "i", sp->persona_index + 1);
}
const ade_virtvar l_Ship_PersonaIndex("PersonaIndex", ship_PersonaIndex, *get_l_Ship(), "number", "Persona index",
                                      "number", "The index of the persona from messages.tbl, 0 if no persona is set",
                                      gameversion::version(25, 0, 0, 0), "Deprecated in favor of Persona");

int ship_Persona(lua_State* L)
{
	object_h* h = nullptr;
	int* persona = nullptr;
	ship* sp = ship_args(L, "o|o", &h, l_Persona.GetPtr(&persona));
	if (sp == nullptr) {
		return ade_set_error(L, "o", l_Persona.Set(-1));
	}
	// The handle already holds the index from 0, so nothing is subtracted here as it is in
	// PersonaIndex.
	if (is_assignment(L) && persona != nullptr && persona_in_table(*persona)) {
		sp->persona_index = *persona;
	}
	// The stored index is checked on reading as well, because it may be -1 or come from elsewhere.
	// Anything outside the table becomes the invalid handle.
	return ade_set_args(L, "o", l_Persona.Set(persona_in_table(sp->persona_index) ? sp->persona_index : -1));
}
const ade_virtvar l_Ship_Persona("Persona", ship_Persona, *get_l_Ship(), "persona", "The persona of the ship, if any",
                                 "persona", "Persona handle or invalid handle on error");

// ---- Textures -----------------------------------------------------------------------------------

int ship_Textures(lua_State* L)
{
	object_h* h = nullptr;
	object_h* other = nullptr;
	ship* sp = ship_args(L, "o|o", &h, l_Ship.GetPtr(&other));
	if (sp == nullptr) {
		return ade_set_error(L, "o", l_ModelInstanceTextures.Set(modelinstance_h()));
	}
	// Reading and writing use different types: the script reads a texture handle but assigns a
	// ship, whose textures are then taken over.
	if (is_assignment(L) && other != nullptr) {
		const ship* src = ship_of(*other);
		polymodel_instance* dst_pmi = model_get_instance(sp->model_instance_num);
		const polymodel_instance* src_pmi = src != nullptr ? model_get_instance(src->model_instance_num) : nullptr;
		// Both model instances must exist. If the source handle has no ship, or either ship has no
		// instance, the assignment does nothing and the present textures are returned.
		if (dst_pmi != nullptr && src_pmi != nullptr) {
			dst_pmi->texture_replace = src_pmi->texture_replace;
		}
	}
	// The handle carries the instance number, not the textures themselves.
	return ade_set_args(L, "o", l_ModelInstanceTextures.Set(modelinstance_h(sp->model_instance_num)));
}
const ade_virtvar l_Ship_Textures("Textures", ship_Textures, *get_l_Ship(), "modelinstancetextures",
                                  "Gets ship textures", "modelinstancetextures",
                                  "Ship textures, or invalid shiptextures handle if ship handle is invalid");

// ---- Status flags -------------------------------------------------------------------------------

int ship_FlagAffectedByGravity(lua_State* L)
{
	object_h* h = nullptr;
	bool value = false;
	ship* sp = ship_args(L, "o|b", &h, &value);
	if (sp == nullptr) {
		// An invalid ship gives nil, whereas the other flag members below give false.
		return 0;
	}
	if (is_assignment(L)) {
		sp->flags.set(Ship::Ship_Flags::Affected_by_gravity, value);
	}
	return ade_set_args(L, "b", sp->flags[Ship::Ship_Flags::Affected_by_gravity]);
}
const ade_virtvar l_Ship_FlagAffectedByGravity("FlagAffectedByGravity", ship_FlagAffectedByGravity, *get_l_Ship(),
                                               "boolean", "Checks for the \"affected-by-gravity\" flag", "boolean",
                                               "True if flag is set, false if flag is not set and nil on error");

int ship_Disabled(lua_State* L)
{
	object_h* h = nullptr;
	bool value = false;
	ship* sp = ship_args(L, "o|b", &h, &value);
	if (sp == nullptr) {
		return ade_set_error(L, "b", false);
	}
	if (is_assignment(L)) {
		// The flag alone is not enough: disabling also goes into the mission log, and enabling
		// again has to reset the physics for the ship's class. Both follow the assigned value and
		// not a change of state, so assigning true to a ship that is already disabled calls the
		// log again.
		sp->flags.set(Ship::Ship_Flags::Disabled, value);
		if (value) {
			mission_log_add_entry(LOG_SHIP_DISABLED, sp->ship_name, nullptr);
		} else {
			ship_reset_disabled_physics(h->objp(), sp->ship_info_index);
		}
	}
	return ade_set_args(L, "b", sp->flags[Ship::Ship_Flags::Disabled]);
}
const ade_virtvar l_Ship_Disabled("Disabled", ship_Disabled, *get_l_Ship(), "boolean",
                                  "The disabled state of this ship", "boolean",
                                  "true if ship is disabled, false otherwise");

// One body shared by flags that need nothing beyond the bit itself. The flag is a template
// argument, so each instance keeps the plain lua_State signature that ade_virtvar is given. A flag
// with side effects needs its own function, as Disabled has.
template <Ship::Ship_Flags Flag>
int ship_status_flag(lua_State* L)
{
	object_h* h = nullptr;
	bool value = false;
	ship* sp = ship_args(L, "o|b", &h, &value);
	if (sp == nullptr) {
		return ade_set_error(L, "b", false);
	}
	if (is_assignment(L)) {
		sp->flags.set(Flag, value);
	}
	return ade_set_args(L, "b", sp->flags[Flag]);
}
const ade_virtvar l_Ship_Stealthed("Stealthed", ship_status_flag<Ship::Ship_Flags::Stealth>, *get_l_Ship(), "boolean",
                                   "Stealth status of this ship", "boolean",
                                   "true if stealthed, false otherwise or on error");
const ade_virtvar l_Ship_HiddenFromSensors("HiddenFromSensors", ship_status_flag<Ship::Ship_Flags::Hidden_from_sensors>,
                                           *get_l_Ship(), "boolean", "Hidden from sensors status of this ship",
                                           "boolean",
                                           "true if invisible to hidden from sensors, false otherwise or on error");

int ship_Gliding(lua_State* L)
{
	object_h* h = nullptr;
	bool value = false;
	ship* sp = ship_args(L, "o|b", &h, &value);
	if (sp == nullptr) {
		return ade_set_error(L, "b", false);
	}
	// Fetched after the null test on sp, so the handle is known to lead to a ship by the time its
	// object is used.
	object* objp = h->objp();
	// Ships whose class cannot glide ignore the assignment. The index test comes first because it
	// guards the Ship_info lookup.
	if (is_assignment(L) && sp->ship_info_index >= 0 && Ship_info[sp->ship_info_index].can_glide) {
		object_set_gliding(objp, value, true);
	}
	// Either flag counts as gliding. A ship with PHYS_FORCE_GLIDE set still reads true even if
	// PHYS_GLIDING is clear, so the result can differ from the value just assigned.
	return ade_set_args(L, "b", (objp->phys_info.flags & (PHYS_GLIDING | PHYS_FORCE_GLIDE)) != 0);
}
const ade_virtvar l_Ship_Gliding("Gliding", ship_Gliding, *get_l_Ship(), "boolean",
                                 "Specifies whether this ship is currently gliding or not.", "boolean",
                                 "true if gliding, false otherwise or in case of error");

// ---- Energy transfer indexes --------------------------------------------------------------------

// Set together through EtsSetIndexes, which keeps their sum whole; one alone cannot be set.
template <int ship::*Field>
int ship_ets_index(lua_State* L, const char* what)
{
	// The number is read so that an assignment parses, but it is never stored.
	object_h* h = nullptr;
	int value = 0;
	ship* sp = ship_args(L, "o|i", &h, &value);
	if (sp == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	if (is_assignment(L)) {
		// The label passed in as what tells the script author which of the three members was
		// assigned; the field itself is left unchanged.
		os::dialogs::LuaError(L, "Attempted to set incomplete feature: %s (see EtsSetIndexes)", what);
	}
	// Field is a pointer to member fixed at compile time, so each instance reads its own index
	// from the ship.
	return ade_set_args(L, "i", sp->*Field);
}
// The wrappers exist because the template takes a label as a second argument, while a function
// registered with ade_virtvar takes just the Lua state. The field and the label are paired here,
// so they must be changed together.
int ship_EtsEngineIndex(lua_State* L)
{
	return ship_ets_index<&ship::engine_recharge_index>(L, "ETS Engine Index");
}
int ship_EtsShieldIndex(lua_State* L)
{
	return ship_ets_index<&ship::shield_recharge_index>(L, "ETS Shield Index");
}
int ship_EtsWeaponIndex(lua_State* L)
{
	return ship_ets_index<&ship::weapon_recharge_index>(L, "ETS Weapon Index");
}
const ade_virtvar l_Ship_EtsEngineIndex("EtsEngineIndex", ship_EtsEngineIndex, *get_l_Ship(), "number",
                                        "(SET not implemented, see EtsSetIndexes)", "number",
                                        "Ships ETS Engine index value, 0 to MAX_ENERGY_INDEX");
const ade_virtvar l_Ship_EtsShieldIndex("EtsShieldIndex", ship_EtsShieldIndex, *get_l_Ship(), "number",
                                        "(SET not implemented, see EtsSetIndexes)", "number",
                                        "Ships ETS Shield index value, 0 to MAX_ENERGY_INDEX");
const ade_virtvar l_Ship_EtsWeaponIndex("EtsWeaponIndex", ship_EtsWeaponIndex, *get_l_Ship(), "number",
                                        "(SET not implemented, see EtsSetIndexes)", "number",
                                        "Ships ETS Weapon index value, 0 to MAX_ENERGY_INDEX");

} // namespace

} // namespace api
} // namespace scripting
