// Cheat recognition and the debug key commands of the flight key loop.

#include "io/keycontrol_debug.h"

#include "ai/ai.h"
#include "asteroid/asteroid.h"
#include "camera/camera.h"
#include "cheats_table/cheats_table.h"
#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/linklist.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "hud/hudtarget.h"
#include "io/key.h"
#include "io/keycontrol.h"
#include "localization/localize.h"
#include "menuui/mainhall.h"
#include "mission/missiongoals.h"
#include "mission/missionlog.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/object.h"
#include "osapi/outwnd.h"
#include "parse/sexp.h"
#include "playerman/player.h"
#include "playerman/player_services.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"
#include "starfield/supernova.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <variant>

// Turns key presses into cheats and debug actions by two routes. One slides typed characters
// through a fixed window and, after a nonzero key, compares that window with a table of code words
// to run the matching effect, such as setting Cheats_enabled. The other matches a key together
// with its modifier bits and calls a helper or performs a short action on the spot. Both refuse to
// work in multiplayer and clear Cheats_enabled there. Helpers that act on the current target
// resolve it through player_target, which checks the index and object type before a per-type table
// is read. The results land in shared game globals and are mostly reported through HUD messages.
char CheatBuffer[CHEAT_BUFFER_LEN + 1] = {};
// The search stops at the first entry whose text matches the buffer, so order would matter if two
// texts could match the same input.
const cheat_entry cheatsTable[5] = {
    {CHEAT_CODE_FREESPACE, "www.vantor2dev.net"},
    {CHEAT_CODE_FISH, "glimmerpotatoquay"},
    {CHEAT_CODE_HEADZ, "copperkettlebrim."},
    {CHEAT_CODE_TOOLED, "bramblewhistcoves"},
    {CHEAT_CODE_PIRATE, "lanternfieldsorbs"},
};

// Flipped by the plain and the shifted W debug keys alike, so either one switches off what the
// other switched on.
int Weapon_energy_cheat = 0;
// Cycles through -1 and 0 to 7, with -1 as both the starting value and the step after 7.
int Debug_octant = -1;
// Raised before it is reported, so the first key press names object 1.
int AI_watch_object = 0;

namespace {

// The music module keeps its switch to itself; this key is the only one that flips it in flight.
bool Debug_music_enabled = true;

bool is_multiplayer()
{
	return (Game_mode & GM_MULTIPLAYER) != 0;
}

bool in_main_hall()
{
	return gameseq_get_state() == GS_STATE_MAIN_MENU;
}

// The player's target, when it is an object of that type.
object* player_target(int type)
{
	if (Player_ai == nullptr || Player_ai->target_objnum < 0 || Player_ai->target_objnum >= MAX_OBJECTS) {
		return nullptr;
	}
	object* objp = &Objects[Player_ai->target_objnum];
	return objp->type == type ? objp : nullptr;
}

// A non-null result also proves that Player_ai is set, which toggle_target_cargo relies on when it
// reads the targeted subsystem.
ship* player_target_ship()
{
	object* objp = player_target(OBJ_SHIP);
	return objp != nullptr ? &Ships[objp->instance] : nullptr;
}

// The object must be a ship, since its instance indexes Ships. A maximum hull of zero or less
// gives 0 instead of a division by zero; 250 of 1000 gives 0.25.
float hull_fraction(const object* objp)
{
	const ship& s = Ships[objp->instance];
	return s.ship_max_hull_strength > 0.0f ? objp->hull_strength / s.ship_max_hull_strength : 0.0f;
}

// The 1, 2 and 3 keys act as held selectors for red, green and blue, so holding 1 and 3 while
// pressing the keypad key shifts two channels at once.
void adjust_hud_colors(int step)
{
	bool changed = false;
	const int keys[3] = {KEY_1, KEY_2, KEY_3};
	int* channels[3] = {&HUD_color_red, &HUD_color_green, &HUD_color_blue};
	for (int i = 0; i < 3; ++i) {
		if (key_is_pressed(keys[i])) {
			*channels[i] += step;
			changed = true;
		}
	}
	// The derived HUD colours are rebuilt once after the channels have changed, and not at all
	// when no selector is held.
	if (changed) {
		HUD_init_colors();
	}
}

// The all_ships argument counts only when the cheat is being switched on; switching off takes the
// early return and leaves the ammunition as it is.
void toggle_weapon_energy_cheat(bool all_ships)
{
	Weapon_energy_cheat = !Weapon_energy_cheat;
	if (!Weapon_energy_cheat) {
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", XSTR("Normal weapon energy system / missile count restored", 17));
		return;
	}
	if (all_ships) {
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s",
		                   XSTR("Weapon energy and missile count will always be at full ALL SHIPS!", 15));
	} else {
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s",
		                   XSTR("Weapon energy and missile count will always be at full for player", 16));
	}
	if (Player_obj != nullptr && Player_obj->type == OBJ_SHIP) {
		debug_max_secondary_weapons(Player_obj);
		debug_max_primary_weapons(Player_obj);
	}
	if (!all_ships) {
		return;
	}
	// Walks the circular list of live objects until it comes back to the list head. Ships already
	// flagged as should-be-dead are passed over, and the player's ship may simply be filled a
	// second time with the same amounts.
	for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
		if (objp->type == OBJ_SHIP && !objp->flags[Object::Object_Flags::Should_be_dead]) {
			debug_max_secondary_weapons(objp);
			debug_max_primary_weapons(objp);
		}
	}
}

void issue_rearm_request()
{
	object* objp = player_target(OBJ_SHIP);
	if (objp == nullptr) {
		// With no ship targeted, the request is made for the player's own object, which still has
		// to pass the ship test below before its instance is used.
		objp = Player_obj;
	}
	if (objp == nullptr || objp->type != OBJ_SHIP) {
		return;
	}
	const char* name = Ships[objp->instance].ship_name;
	if (is_support_allowed(objp, false)) {
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, XSTR("Issuing rearm request for %s", 1610), name);
		ai_issue_rearm_request(objp);
	} else {
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, XSTR("Cannot issue rearm request for %s", 1611), name);
	}
}

void toggle_support_ships()
{
	// A reference into the mission data, so the assignments below change the running mission. Any
	// nonzero limit, including the unlimited value -1, becomes 0, and 0 becomes -1; a mission
	// limit of 3 therefore does not come back after two presses.
	int& max = The_mission.support_ships.max_support_ships;
	if (max != 0) {
		max = 0;
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", XSTR("Setting maximum number of support ships to zero.", 1644));
	} else {
		max = -1;
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", XSTR("Setting maximum number of support ships to infinite.", 1643));
	}
}

void launch_asteroid()
{
	if (Player_obj == nullptr) {
		return;
	}
	object* objp = asteroid_create(&Asteroid_field, 0, 0, false);
	if (objp == nullptr) {
		return;
	}
	// Copies the player's forward direction scaled to a speed of 50. The desired velocity is set
	// to the same vector so the physics state does not start with the two in disagreement.
	vm_vec_copy_scale(&objp->phys_info.vel, &Player_obj->orient.vec.fvec, 50.0f);
	objp->phys_info.desired_vel = objp->phys_info.vel;
	// Replaces whatever position the creation call chose, so the asteroid starts at the player's
	// own position.
	objp->pos = Player_obj->pos;
	HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", XSTR("Asteroid launched", 1595));
}

void toggle_target_cargo()
{
	ship* shipp = player_target_ship();
	if (shipp == nullptr) {
		return;
	}
	// A targeted subsystem takes precedence: its cargo is toggled and the ship's own cargo state
	// stays untouched. The ship-level branches run only when no subsystem is selected.
	ship_subsys* subsys = Player_ai->targeted_subsys;
	if (subsys != nullptr) {
		if (subsys->flags[Ship::Subsystem_Flags::Cargo_revealed]) {
			ship_do_cap_subsys_cargo_hidden(shipp, subsys);
		} else {
			ship_do_cap_subsys_cargo_revealed(shipp, subsys);
		}
	} else if (shipp->flags[Ship::Ship_Flags::Cargo_revealed]) {
		ship_do_cargo_hidden(shipp);
	} else {
		ship_do_cargo_revealed(shipp);
	}
}

// Toggles first and then reads the flag back, so the message reports the new state. With is_target
// set, the object must be a ship, because its name is looked up in Ships; the key handler ensures
// this by passing player_target(OBJ_SHIP).
void toggle_invulnerable(object* objp, bool is_target)
{
	if (objp == nullptr) {
		return;
	}
	objp->flags.toggle(Object::Object_Flags::Invulnerable);
	const bool on = objp->flags[Object::Object_Flags::Invulnerable];
	const char* state = on ? XSTR("now INVULNERABLE!", 11) : XSTR("no longer invulnerable...", 12);
	if (is_target) {
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, XSTR("Player's target [%s] is %s", 13), Ships[objp->instance].ship_name,
		                   state);
	} else {
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, XSTR("You are %s", 10), state);
	}
}

void change_target_species()
{
	ship* shipp = player_target_ship();
	if (shipp == nullptr || Species_info.empty()) {
		return;
	}
	// This is the shared class entry, not the individual ship, so the species changes for every
	// ship that uses the class. The step wraps: with three species, 2 is followed by 0.
	ship_info& sip = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	sip.species = (sip.species + 1) % static_cast<int>(Species_info.size());
	HUD_sourced_printf(HUD_SOURCE_HIDDEN, XSTR("Species of target changed to: %s", 24),
	                   Species_info[static_cast<size_t>(sip.species)].species_name);
}

void increase_skill_level()
{
	// Wraps from the highest level back to 0, so repeated presses visit the whole range.
	Game_skill_level = (Game_skill_level + 1) % NUM_SKILL_LEVELS;
	HUD_sourced_printf(HUD_SOURCE_HIDDEN, XSTR("Skill level set to %s.", 25), Skill_level_names(Game_skill_level));
}

void kill_target()
{
	if (object* objp = player_target(OBJ_SHIP)) {
		// The guardian threshold is cleared before the damage is applied, so it is already zero
		// when the two hits are processed.
		Ships[objp->instance].ship_guardian_threshold = 0;
		ship_apply_local_damage(objp, Player_obj, &objp->pos, 100000.0f, -1, -1, true);
		ship_apply_local_damage(objp, Player_obj, &objp->pos, 1.0f, -1, -1, true);
	} else if (object* wobj = player_target(OBJ_WEAPON)) {
		weapon& w = Weapons[wobj->instance];
		// A weapon is not damaged like a ship; its remaining life is cut to a thousandth of a
		// second and it is marked as having begun to detonate.
		w.lifeleft = 0.001f;
		w.weapon_flags.set(Weapon::Weapon_Flags::Begun_detonation);
	}
}

// Needs both a ship target and a selected subsystem. The hit goes through the usual subobject
// damage routine, after which the disabled or disarmed state is recorded here.
void kill_target_subsystem()
{
	object* objp = player_target(OBJ_SHIP);
	if (objp == nullptr || Player_ai->targeted_subsys == nullptr) {
		return;
	}
	ship_subsys* subsys = Player_ai->targeted_subsys;
	ship* shipp = &Ships[objp->instance];
	// A subsystem without static data falls back to SUBSYSTEM_NONE and, below, to submodel -1, so
	// the null pointer is never followed.
	const int type = subsys->system_info != nullptr ? subsys->system_info->type : SUBSYSTEM_NONE;
	vec3d pos;
	get_subsystem_world_pos(objp, subsys, &pos);
	bool apply_armor = false;
	const int submodel = subsys->system_info != nullptr ? subsys->system_info->subobj_num : -1;
	// The negative damage of the subsystem's type destroys it outright.
	do_subobj_hit_stuff(objp, Player_obj, &pos, submodel, -static_cast<float>(type), &apply_armor);
	// The strength is asked for by subsystem type, not for the one subsystem just hit. A ship with
	// other working engines or turrets can therefore still report strength above zero, and then
	// nothing is logged.
	if (type == SUBSYSTEM_ENGINE && ship_get_subsystem_strength(shipp, SUBSYSTEM_ENGINE) <= 0.0f) {
		mission_log_add_entry(LOG_SHIP_DISABLED, shipp->ship_name, nullptr);
		shipp->flags.set(Ship::Ship_Flags::Disabled);
	} else if (type == SUBSYSTEM_TURRET && ship_get_subsystem_strength(shipp, SUBSYSTEM_TURRET) <= 0.0f) {
		mission_log_add_entry(LOG_SHIP_DISARMED, shipp->ship_name, nullptr);
	}
}

void whack_self()
{
	if (Player_obj == nullptr || Player_obj->type != OBJ_SHIP) {
		return;
	}
	vec3d pos;
	// The hit point is picked at random around the player using the object's radius, so repeated
	// presses strike different places.
	vm_vec_random_in_sphere(&pos, &Player_obj->pos, Player_obj->radius, true);
	ship_apply_local_damage(Player_obj, Player_obj, &pos, 25.0f, -1, -1, true);
	HUD_sourced_printf(HUD_SOURCE_HIDDEN, XSTR("You whacked yourself down to %7.3f percent hull.\n", 9),
	                   static_cast<double>(100.0f * hull_fraction(Player_obj)));
}

void hit_target_hard()
{
	object* objp = player_target(OBJ_SHIP);
	if (objp == nullptr) {
		return;
	}
	// A tenth of the maximum hull plus a flat 10, so a 1000-point ship takes 110 and even a very
	// weak one takes more than 10.
	const float damage = 0.1f * Ships[objp->instance].ship_max_hull_strength + 10.0f;
	ship_apply_local_damage(objp, Player_obj, &objp->pos, damage, -1, -1, true);
}

void toggle_player_collides()
{
	if (Player_obj == nullptr) {
		return;
	}
	// The toggle is made on a copy and handed to obj_set_flags, so the object system sees the
	// change from old to new flags instead of finding the field already altered.
	auto flags = Player_obj->flags;
	flags.toggle(Object::Object_Flags::Collides);
	obj_set_flags(Player_obj, flags);
	HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s",
	                   flags[Object::Object_Flags::Collides] ? "Player collides" : "Player no longer collides");
}

// Steps through the mission's own messages, which follow the built-in ones.
void cycle_debug_message(int direction)
{
	message_kill_all(true);
	// Without messages of the mission's own there is no valid index to move to, and the clamps
	// below could point at a built-in message or past the end.
	if (Num_messages <= Num_builtin_messages) {
		return;
	}
	if (direction > 0) {
		++Message_debug_index;
		// The second test catches an index still below the mission's range, such as a starting
		// value never moved before.
		if (Message_debug_index >= Num_messages || Message_debug_index < Num_builtin_messages) {
			Message_debug_index = Num_builtin_messages;
		}
	} else {
		Message_debug_index = std::max(Message_debug_index - 1, Num_builtin_messages);
		// The upper clamp covers an index left over from a mission with more messages.
		Message_debug_index = std::min(Message_debug_index, Num_messages - 1);
	}
	const MissionMessage& msg = Messages[static_cast<size_t>(Message_debug_index)];
	message_send_unique(msg.name, nullptr, 4, 3, 0, 0);
	if (msg.avi_index < 0) {
		if (direction > 0) {
			HUD_sourced_printf(HUD_SOURCE_COMPUTER, "No anim set for message \"%s\"; None will play!", msg.name);
		} else {
			HUD_sourced_printf(HUD_SOURCE_COMPUTER, "%s", "No avi associated with this message; None will play!");
		}
	}
}

// Halves or doubles the game speed for factors 0.5 and 2, and beeps when the limit has been
// reached. The limits are fixed-point numbers in which 65536 stands for normal speed.
void scale_time_compression(float factor)
{
	const bool retail = Cmdline_retail_time_compression_range != 0;
	if (is_multiplayer()) {
		gamesnd_play_error_beep();
		return;
	}
	if (factor < 1.0f) {
		// The wide range bottoms out at 65536 / 4 = 16384, a quarter speed; the retail range at
		// 65536, so time cannot be slowed below normal there. The comparison is strict, so a value
		// already at the floor is refused.
		const fix floor = 65536 / (retail ? MAX_TIME_DIVIDER_RETAIL : MAX_TIME_DIVIDER);
		if (Game_time_compression > floor) {
			change_time_compression(factor);
			return;
		}
	} else {
		// The top is 65536 * 64 = 4194304, or 65536 * 4 = 262144 in the retail range. Doubling
		// from normal speed lands exactly on either limit, and the next press is refused.
		const fix top = 65536 * (retail ? MAX_TIME_MULTIPLIER_RETAIL : MAX_TIME_MULTIPLIER);
		if (Game_time_compression < top) {
			change_time_compression(factor);
			return;
		}
	}
	gamesnd_play_error_beep();
}

float horizontal_fov(const fov_t& f)
{
	// An asymmetric view keeps its left and right edges separately, so the width is their
	// difference: -0.5 and 0.5 give 1.0. Otherwise the variant must hold a float, as std::get
	// throws when it does not.
	if (const auto* asym = std::get_if<asymmetric_fov>(&f)) {
		return asym->right - asym->left;
	}
	return std::get<float>(f);
}

void adjust_camera_fov(float delta)
{
	camera* cam = cam_get_current().getCamera();
	if (cam == nullptr) {
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", "Couldn't get camera FOV");
		return;
	}
	// The visitor adds the delta to whichever form of field of view the camera holds, so the
	// symmetric and asymmetric cases share this path.
	const fov_t changed = std::visit(apply_add_to_fov{delta}, cam->get_fov());
	cam->set_fov(changed);
	// The value is read back from the camera after the change, so the message shows what the
	// camera now holds.
	HUD_sourced_printf(HUD_SOURCE_HIDDEN, delta < 0.0f ? "Camera fov lowered to %0.2f" : "Camera fov raised to %0.2f",
	                   static_cast<double>(horizontal_fov(cam->get_fov())));
}

// Replaces the weapon in the currently selected bank with the next or previous one of the matching
// subtype. Ammunition is not refilled here.
void force_bank_weapon(bool primary, bool next)
{
	if (Player_ship == nullptr) {
		return;
	}
	ship_weapon& sw = Player_ship->weapons;
	const int bank = primary ? sw.current_primary_bank : sw.current_secondary_bank;
	// The selected bank may be negative when none is active, and it indexes a fixed array, so it
	// is checked before the reference to the slot is formed.
	if (bank < 0 || bank >= (primary ? MAX_SHIP_PRIMARY_BANKS : MAX_SHIP_SECONDARY_BANKS)) {
		return;
	}
	// A reference, so assigning to it below changes the ship's loadout directly.
	int& slot = primary ? sw.primary_bank_weapons[bank] : sw.secondary_bank_weapons[bank];
	const int subtype = primary ? WP_LASER : WP_MISSILE;
	slot = next ? get_next_weapon_looped(slot, subtype) : get_prev_weapon_looped(slot, subtype);
	if (slot < 0 || static_cast<size_t>(slot) >= Weapon_info.size()) {
		return;
	}
	if (primary) {
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, XSTR("Primary Weapon forced to %s", 19),
		                   Weapon_info[static_cast<size_t>(slot)].name);
	} else {
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, XSTR("Secondary Weapon forced to %s", 18),
		                   Weapon_info[static_cast<size_t>(slot)].name);
	}
}

// Fills the banks of one kind; capacity is in cargo units, the ammunition in rounds.
void fill_banks(object* objp, bool primary)
{
	if (objp == nullptr || objp->type != OBJ_SHIP) {
		return;
	}
	ship& s = Ships[objp->instance];
	const ship_info& sip = Ship_info[static_cast<size_t>(s.ship_info_index)];
	ship_weapon& sw = s.weapons;
	const int banks = primary ? MAX_SHIP_PRIMARY_BANKS : MAX_SHIP_SECONDARY_BANKS;
	for (int i = 0; i < banks; ++i) {
		const int wi = primary ? sw.primary_bank_weapons[i] : sw.secondary_bank_weapons[i];
		// The loop covers the maximum number of banks, not the number this ship has; banks without
		// a valid weapon index are skipped here.
		if (wi < 0 || static_cast<size_t>(wi) >= Weapon_info.size()) {
			continue;
		}
		const weapon_info& wip = Weapon_info[static_cast<size_t>(wi)];
		// Primaries count rounds only when ballistic, while secondaries do so unless flagged as
		// needing no ammunition, hence the opposite senses of the two tests.
		if (primary ? !wip.wi_flags[Weapon::Info_Flags::Ballistic] : wip.wi_flags[Weapon::Info_Flags::SecondaryNoAmmo]) {
			continue;
		}
		Assertion(wip.cargo_size > 0.0f, "Weapon cargo size for %s must be greater than 0!", wip.name);
		// Guards the division even when the assertion does not stop execution. Written as a
		// negated comparison, it also rejects NaN.
		if (!(wip.cargo_size > 0.0f)) {
			continue;
		}
		const int capacity =
		    primary ? sip.primary_bank_ammo_capacity[i] : sip.secondary_bank_ammo_capacity[i];
		// Rounds to the nearest whole round: a capacity of 80 with a cargo size of 3 gives 26.67,
		// stored as 27.
		const int ammo = static_cast<int>(std::lround(static_cast<float>(capacity) / wip.cargo_size));
		(primary ? sw.primary_bank_ammo[i] : sw.secondary_bank_ammo[i]) = ammo;
	}
}

} // namespace

// Takes one key at a time; a key of 0 means no press and leaves the window unchanged. Built-in
// codes are looked up first, then custom ones, and the built-in effect runs last.
void game_process_cheats(int k)
{
	if (k == 0) {
		return;
	}
	if (is_multiplayer()) {
		Cheats_enabled = 0;
		return;
	}
	// Drops the oldest character and moves the rest down by one. The regions overlap, which
	// memmove allows and memcpy does not. The old terminator ends up in the last character slot,
	// so the next two lines overwrite it and put a new one in place.
	std::memmove(CheatBuffer, CheatBuffer + 1, CHEAT_BUFFER_LEN);
	CheatBuffer[CHEAT_BUFFER_LEN - 1] = static_cast<char>(key_to_ascii(k));
	CheatBuffer[CHEAT_BUFFER_LEN] = '\0';

	cheatCode detected = CHEAT_CODE_NONE;
	for (const cheat_entry& c : cheatsTable) {
		// The comparison spans the whole window, so a code matches on the key that completes it,
		// whatever was typed before; the next key shifts the window and ends the match.
		if (strncmp(c.text, CheatBuffer, CHEAT_BUFFER_LEN) == 0) {
			detected = c.code;
			// The script hook runs before the effect in the switch below, so scripts see the code
			// before its state changes.
			scripting::hooks::OnCheat->run(scripting::hook_param_list(scripting::hook_param("Cheat", 's', c.text)));
			CheatUsed = c.text;
			break;
		}
	}
	// A custom match empties the window so that its characters cannot count towards a later code.
	// A built-in code recognised on the same key still goes on to the switch.
	if (checkForCustomCheats(CheatBuffer, CHEAT_BUFFER_LEN + 1)) {
		std::memset(CheatBuffer, 0, sizeof(CheatBuffer));
		if (detected == CHEAT_CODE_NONE) {
			return;
		}
	}

	switch (detected) {
	case CHEAT_CODE_FREESPACE:
		Cheats_enabled = 1;
		weapons_page_in_cheats();
		HUD_sourced_printf(HUD_SOURCE_COMPUTER, "%s", XSTR("Cheats enabled", -1));
		break;
	case CHEAT_CODE_FISH:
		// The main hall must be the current state, and the hall itself must permit the effect;
		// typed anywhere else, the code has no visible result here.
		if (in_main_hall() && main_hall_allows_fish()) {
			main_hall_start_fishies();
		}
		break;
	case CHEAT_CODE_HEADZ:
		if (in_main_hall() && main_hall_allows_headz()) {
			main_hall_set_door_headz(false);
		}
		break;
	case CHEAT_CODE_TOOLED:
		// This code works only during a mission, unlike the main hall codes around it.
		if (Game_mode & GM_IN_MISSION) {
			Tool_enabled = 1;
			HUD_sourced_printf(HUD_SOURCE_COMPUTER, "%s", XSTR("Prepare to be taken to school", -1));
		}
		break;
	case CHEAT_CODE_PIRATE:
		if (in_main_hall()) {
			main_hall_campaign_cheat();
		}
		break;
	default:
		break;
	}
}

// Cases match the key and its modifier bits exactly, so a combination not listed, such as an extra
// Shift, falls through to the default and does nothing. A new binding must differ from the
// existing ones in key or modifiers.
void process_debug_keys(int k)
{
	if (is_multiplayer()) {
		Cheats_enabled = 0;
		return;
	}
	switch (k) {
	case KEY_PADMINUS:
		adjust_hud_colors(-4);
		break;
	case KEY_PADPLUS:
		adjust_hud_colors(4);
		break;
	case KEY_DEBUGGED | KEY_Q:
		Snapshot_all_events = true;
		break;
	case KEY_DEBUGGED | KEY_W:
	case KEY_DEBUGGED | KEY_SHIFTED | KEY_W:
		// Both combinations share this case, and the Shift bit decides between the player alone
		// and all ships.
		toggle_weapon_energy_cheat((k & KEY_SHIFTED) != 0);
		break;
	case KEY_DEBUGGED | KEY_E:
		gameseq_post_event(GS_EVENT_EVENT_DEBUG);
		break;
	case KEY_DEBUGGED | KEY_R:
		issue_rearm_request();
		break;
	case KEY_DEBUGGED | KEY_SHIFTED | KEY_R:
		toggle_support_ships();
		break;
	case KEY_DEBUGGED | KEY_T: {
		char buf[256];
		event_music_get_info(buf, sizeof(buf));
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", buf);
		break;
	}
	case KEY_DEBUGGED | KEY_SHIFTED | KEY_T:
		// Starts the test once; further presses do nothing while Test_begin stays set.
		if (!Test_begin) {
			Test_begin = 1;
			HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", XSTR("Frame Rate test started", 23));
		}
		break;
	case KEY_DEBUGGED | KEY_Y:
		tst = 2;
		break;
	case KEY_DEBUGGED | KEY_U:
		launch_asteroid();
		break;
	case KEY_DEBUGGED | KEY_SHIFTED | KEY_U:
		toggle_target_cargo();
		break;
	case KEY_DEBUGGED | KEY_I:
		toggle_invulnerable(Player_obj, false);
		break;
	case KEY_DEBUGGED | KEY_SHIFTED | KEY_I:
		toggle_invulnerable(player_target(OBJ_SHIP), true);
		break;
	case KEY_DEBUGGED | KEY_O:
		toggle_player_object();
		break;
	case KEY_DEBUGGED | KEY_H:
		hud_target_toggle_hidden_from_sensors();
		break;
	case KEY_DEBUGGED | KEY_SHIFTED | KEY_O:
		Debug_octant = Debug_octant >= 7 ? -1 : Debug_octant + 1;
		nprintf(("General", "Debug_octant == %d\n", Debug_octant));
		break;
	case KEY_DEBUGGED | KEY_P:
		supernova_start(20);
		break;
	case KEY_DEBUGGED | KEY_A:
		// The rate is the reciprocal of the last frame time, so 0.02 seconds shows 50 FPS; a zero
		// frame time shows 0 instead of dividing.
		HUD_sourced_printf(HUD_SOURCE_COMPUTER, "frame rate currently is %0.2f FPS",
		                   flFrametime > 0.0f ? 1.0 / static_cast<double>(flFrametime) : 0.0);
		break;
	case KEY_DEBUGGED | KEY_S:
		change_target_species();
		break;
	case KEY_DEBUGGED | KEY_SHIFTED | KEY_S:
		increase_skill_level();
		break;
	case KEY_DEBUGGED | KEY_D:
		// The pointer difference gives the local player's position in Net_players. The key
		// switches between that index and -1, and a null Net_player also yields -1.
		OO_update_index = OO_update_index == -1 && Net_player != nullptr ? static_cast<int>(Net_player - Net_players) : -1;
		break;
	case KEY_DEBUGGED | KEY_ALTED | KEY_F:
		Framerate_delay += 10;
		HUD_sourced_printf(HUD_SOURCE_COMPUTER, XSTR("Framerate delay increased to %i milliseconds per frame.", 4),
		                   Framerate_delay);
		break;
	case KEY_DEBUGGED | KEY_ALTED | KEY_SHIFTED | KEY_F:
		// Never drops below zero, since the delay is a number of milliseconds added to a frame.
		Framerate_delay = std::max(Framerate_delay - 10, 0);
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, XSTR("Framerate delay decreased to %i milliseconds per frame.", 5),
		                   Framerate_delay);
		break;
	case KEY_DEBUGGED | KEY_G:
		mission_goal_mark_all_true(GOAL_PRIMARY);
		break;
	case KEY_DEBUGGED | KEY_SHIFTED | KEY_G:
		mission_goal_mark_all_true(GOAL_SECONDARY);
		break;
	case KEY_DEBUGGED | KEY_ALTED | KEY_G:
		mission_goal_mark_all_true(GOAL_BONUS);
		break;
	case KEY_DEBUGGED | KEY_J: {
		// Pattern 13 is followed by 0, and a current pattern of -1 also leads to 0.
		const int next = (event_music_return_current_pattern() + 1) % 14;
		event_music_change_pattern(next);
		break;
	}
	case KEY_DEBUGGED | KEY_K:
		kill_target();
		break;
	case KEY_DEBUGGED | KEY_SHIFTED | KEY_K:
		kill_target_subsystem();
		break;
	case KEY_DEBUGGED | KEY_ALTED | KEY_K:
		whack_self();
		break;
	case KEY_DEBUGGED | KEY_ALTED | KEY_SHIFTED | KEY_K:
		hit_target_hard();
		break;
	case KEY_DEBUGGED | KEY_Z:
		Show_cpu = !Show_cpu;
		break;
	case KEY_DEBUGGED | KEY_X:
		HUD_sourced_printf(HUD_SOURCE_COMPUTER, "Cloaking has been disabled, thank you for playing vt2_open, %s",
		                   Player != nullptr ? Player->callsign : "");
		break;
	case KEY_DEBUGGED | KEY_C:
		toggle_player_collides();
		break;
	case KEY_DEBUGGED | KEY_SHIFTED | KEY_C:
		Countermeasures_enabled = !Countermeasures_enabled;
		HUD_sourced_printf(HUD_SOURCE_COMPUTER, XSTR("Countermeasure firing: %s", 6),
		                   Countermeasures_enabled ? XSTR("ENABLED", 7) : XSTR("DISABLED", 8));
		break;
	case KEY_DEBUGGED | KEY_V:
		cycle_debug_message(1);
		break;
	case KEY_DEBUGGED | KEY_SHIFTED | KEY_V:
		cycle_debug_message(-1);
		break;
	case KEY_DEBUGGED | KEY_ALTED | KEY_V:
		// One before the first mission message, because the forward key increments before it
		// sends: with 40 built-in messages, 39 becomes 40.
		Message_debug_index = Num_builtin_messages - 1;
		HUD_sourced_printf(HUD_SOURCE_COMPUTER, "%s", "Resetting to first mission message");
		break;
	case KEY_DEBUGGED | KEY_B:
		Cmdline_bmpman_usage = !Cmdline_bmpman_usage;
		break;
	case KEY_DEBUGGED | KEY_N:
		++AI_watch_object;
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, XSTR("Spewing debug info about object #%d", 14), AI_watch_object);
		break;
	case KEY_DEBUGGED | KEY_M:
		Debug_music_enabled = !Debug_music_enabled;
		if (!Debug_music_enabled) {
			event_music_disable();
			HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", XSTR("Event music disabled", 20));
		} else {
			event_music_enable();
			HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", XSTR("Event music enabled", 21));
		}
		break;
	case KEY_DEBUGGED | KEY_SHIFTED | KEY_COMMA:
		scale_time_compression(0.5f);
		break;
	case KEY_DEBUGGED | KEY_SHIFTED | KEY_PERIOD:
		scale_time_compression(2.0f);
		break;
	case KEY_DEBUGGED | KEY_ALTED | KEY_MINUS:
		adjust_camera_fov(-0.1f);
		break;
	case KEY_DEBUGGED | KEY_ALTED | KEY_EQUAL:
		adjust_camera_fov(0.1f);
		break;
	case KEY_DEBUGGED | KEY_9:
		force_bank_weapon(false, true);
		break;
	case KEY_DEBUGGED | KEY_SHIFTED | KEY_9:
		force_bank_weapon(false, false);
		break;
	case KEY_DEBUGGED | KEY_0:
		force_bank_weapon(true, true);
		break;
	case KEY_DEBUGGED | KEY_SHIFTED | KEY_0:
		force_bank_weapon(true, false);
		break;
	case KEY_DEBUGGED | KEY_UP:
		debug_change_song(1);
		break;
	case KEY_DEBUGGED | KEY_DOWN:
		debug_change_song(-1);
		break;
	case KEY_DEBUGGED | KEY_SHIFTED | KEY_UP:
		++Game_detail_level;
		HUD_sourced_printf(HUD_SOURCE_COMPUTER, XSTR("Detail level set to %+d\n", 22), Game_detail_level);
		break;
	case KEY_DEBUGGED | KEY_SHIFTED | KEY_DOWN:
		--Game_detail_level;
		HUD_sourced_printf(HUD_SOURCE_COMPUTER, XSTR("Detail level set to %+d\n", 22), Game_detail_level);
		break;
	case KEY_DEBUGGED | KEY_LEFT:
		debug_cycle_player_ship(-1);
		break;
	case KEY_DEBUGGED | KEY_RIGHT:
		debug_cycle_player_ship(1);
		break;
	case KEY_DEBUGGED | KEY_SHIFTED | KEY_LEFT:
		debug_cycle_targeted_ship(-1);
		break;
	case KEY_DEBUGGED | KEY_SHIFTED | KEY_RIGHT:
		debug_cycle_targeted_ship(1);
		break;
	default:
		break;
	}
}

// Steps through the ship classes in the direction of delta until one is flagged for players. With
// delta of 1 or -1, n steps lead back to the starting class, so when no other class qualifies the
// ship keeps its own.
void debug_cycle_player_ship(int delta)
{
	if (Player_obj == nullptr || Player_ship == nullptr || Ship_info.empty()) {
		return;
	}
	const int n = static_cast<int>(Ship_info.size());
	int si = Player_ship->ship_info_index;
	for (int steps = 0; steps < n; ++steps) {
		// The remainder of a negative number is negative in C++, so n is added and the remainder
		// taken again: with five classes, going back from 0 gives -1, then 4.
		si = ((si + delta) % n + n) % n;
		if (Ship_info[static_cast<size_t>(si)].flags[Ship::Info_Flags::Player_ship]) {
			break;
		}
	}
	change_ship_type(Player_obj->instance, si);
	HUD_sourced_printf(HUD_SOURCE_HIDDEN, XSTR("Player ship changed to %s", 0), Ship_info[static_cast<size_t>(si)].name);
}

void debug_cycle_targeted_ship(int delta)
{
	object* objp = player_target(OBJ_SHIP);
	if (objp == nullptr || Ship_info.empty()) {
		return;
	}
	ship& s = Ships[objp->instance];
	int si = s.ship_info_index;
	Assertion(si != -1, "si_index != -1");
	if (si < 0) {
		return;
	}
	// Read before the search, so candidates are compared with the class the target had when the
	// key was pressed.
	const int species = Ship_info[static_cast<size_t>(si)].species;
	const int n = static_cast<int>(Ship_info.size());
	for (int steps = 0; steps < n; ++steps) {
		si = ((si + delta) % n + n) % n;
		const ship_info& sip = Ship_info[static_cast<size_t>(si)];
		// Lowercased on a copy so that names containing "test" in any mix of cases are skipped
		// while the class name itself stays unchanged. The unsigned char parameter matters, as
		// std::tolower is undefined for negative values other than EOF.
		TQX_string lowered = sip.name;
		std::transform(lowered.begin(), lowered.end(), lowered.begin(),
		               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
		if (lowered.find("test") != TQX_string::npos) {
			continue;
		}
		// A candidate must be of the same species and either a fighter, a bomber or a transport.
		// If a full round finds none, the index is back at the target's own class.
		if (sip.species == species &&
		    (sip.is_fighter_bomber() || sip.flags[Ship::Info_Flags::Transport])) {
			break;
		}
	}
	change_ship_type(objp->instance, si);
	HUD_sourced_printf(HUD_SOURCE_HIDDEN, XSTR("Changed player target to %s", 1), Ship_info[static_cast<size_t>(si)].name);
}

void debug_max_primary_weapons(object* objp)
{
	fill_banks(objp, true);
}

void debug_max_secondary_weapons(object* objp)
{
	fill_banks(objp, false);
}

void debug_change_song(int delta)
{
	const int track = event_music_next_soundtrack(delta);
	// A result of -1 means there is no soundtrack to switch, so the name is not asked for.
	if (track == -1) {
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", XSTR("Event music is not playing", 3));
		return;
	}
	char name[256];
	event_music_get_soundtrack_name(name, sizeof(name));
	HUD_sourced_printf(HUD_SOURCE_HIDDEN, XSTR("Soundtrack changed to: %s", 2), name);
}

// Searches forward from the weapon after the current one and wraps at the end: with ten weapons
// and 8 current, it tries 9, 0, 1 and so on. The current one is not retried but returned unchanged
// when no other has the subtype. An empty table skips the loop, so there is no remainder by zero.
int get_next_weapon_looped(int current_weapon, int subtype)
{
	const int n = static_cast<int>(Weapon_info.size());
	for (int i = 1; i < n; ++i) {
		const int w = (current_weapon + i) % n;
		if (w >= 0 && Weapon_info[static_cast<size_t>(w)].subtype == subtype) {
			return w;
		}
	}
	return current_weapon;
}

int get_prev_weapon_looped(int current_weapon, int subtype)
{
	const int n = static_cast<int>(Weapon_info.size());
	for (int i = 1; i < n; ++i) {
		// Adding n before subtracting keeps the value from going negative: with ten weapons and 0
		// current, the first candidate is 9, then 8.
		const int w = (current_weapon + n - i) % n;
		if (w >= 0 && Weapon_info[static_cast<size_t>(w)].subtype == subtype) {
			return w;
		}
	}
	return current_weapon;
}
