// The local player's services beside flight input.

#include "playerman/player_services.h"

#include "ai/ai.h"
#include "debugconsole/console.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "hud/hudsquadmsg.h"
#include "hud/hudtarget.h"
#include "localization/localize.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "object/object.h"
#include "playerman/playercontrol.h"
#include "playerman/players.h"
#include "playerman/playerview.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "vantor2/vantor2.h"

#include <cmath>

// Prepared by player_controls_init.
extern physics_info Alternate_physics;

// Holds the player records and runs what the local player needs besides flight input: state at
// game and mission start, preferences carried between flights, cargo scanning, looping sounds, the
// death text and the wingmen's remarks. player_init points Player at its record. player_level_init
// then clears the per-mission state and rebuilds flags from save_flags, so the preferences must be
// saved before it runs. The scanning calls accumulate time in Player->cargo_inspect_time over
// successive frames, and the remarks work through timestamps in the same record.
player Players[MAX_PILOT_RECORDS];
player* Player = nullptr;
int Player_num = 0;
// Zero until the first all-alone check of a mission has taken stock; player_level_init puts it
// back.
int Player_all_alone_msg_inited = 0;
int Show_killer_weapon = 0;
float Player_rearm_eta = 0.0f;

namespace {

bool Player_uses_alternate_physics = false;
physics_info Player_saved_physics;

// The target must be within this of the nose (cos of about 18 degrees) for the scan to go on.
constexpr float Scan_cone_dot = 0.95f;
// A praise comes from a wingman within this of the player.
constexpr float Praise_max_dist = 1000.0f;
constexpr int All_alone_check_interval = 30000;
// The cargo byte's flag bit that is not part of the cargo index.
constexpr int Cargo_no_deplete = 0x40;

// Gives null when the player has no object, is not a ship, for instance an observer, or has an
// index outside Ships, so callers can test one pointer instead of the separate conditions.
ship* local_player_ship()
{
	if (Player_obj == nullptr || Player_obj->type != OBJ_SHIP || Player_obj->instance < 0 ||
	    Player_obj->instance >= MAX_SHIPS) {
		return nullptr;
	}
	return &Ships[Player_obj->instance];
}

const ship_info& info_of(const ship& shipp)
{
	return Ship_info[static_cast<size_t>(shipp.ship_info_index)];
}

// The size of the caller's cargo line: a translated text is cut there, never overrun.
constexpr size_t Cargo_line_len = 256;

// The cargo line's texts, by what the player may learn of the cargo and how it is titled.
enum class scan_state { unknown, inspecting };

// Writes the line for cargo not yet revealed. A title starting with '#' is kept off the screen:
// "#x" reads "inspecting", while "Relics" reads "Relics: inspecting". With reveal false the title
// is ignored.
void scan_line(char* outstr, bool reveal, const char* title, scan_state state)
{
	const bool inspecting = state == scan_state::inspecting;
	if (!reveal) {
		snprintf(outstr, Cargo_line_len, "%s", inspecting ? XSTR("scanning", 89) : XSTR("not scanned", 87));
	} else if (title == nullptr || title[0] == '\0') {
		snprintf(outstr, Cargo_line_len, "%s", inspecting ? XSTR("cargo: inspecting", 88) : XSTR("cargo: <unknown>", 86));
	} else if (title[0] == '#') {
		snprintf(outstr, Cargo_line_len, "%s", inspecting ? XSTR("inspecting", 1853) : XSTR("<unknown>", 1852));
	} else {
		snprintf(outstr, Cargo_line_len, inspecting ? XSTR("%s: inspecting", 1851) : XSTR("%s: <unknown>", 1850), title);
	}
}

void revealed_line(char* outstr, bool reveal, const char* title, int cargo_index)
{
	if (!reveal) {
		snprintf(outstr, Cargo_line_len, "%s", XSTR("Scanned", 85));
		return;
	}
	// Callers strip the 0x40 bit first: a stored 0x43 arrives as 3. Index 0 and indices past the
	// table both read as "Nothing".
	const char* name = cargo_index == 0 || cargo_index >= MAX_CARGO ? XSTR("Nothing", 1674) : Cargo_names[cargo_index];
	if (title != nullptr && title[0] != '\0') {
		if (title[0] == '#') {
			snprintf(outstr, Cargo_line_len, "%s", name);
		} else {
			snprintf(outstr, Cargo_line_len, "%s: %s", title, name);
		}
	} else if (name[0] == '#') {
		// Without a title, a leading '#' in the name marks passengers, and name + 1 drops it:
		// "#Colonists" reads "passengers: Colonists".
		snprintf(outstr, Cargo_line_len, XSTR("passengers: %s", 83), name + 1);
	} else {
		snprintf(outstr, Cargo_line_len, XSTR("cargo: %s", 84), name);
	}
}

// The shared tail of both scans: range, cone, accumulation. Returns true when the time ran out.
bool scan_step(float frametime, char* outstr, bool reveal, const char* title, const vec3d& target_pos,
               float target_radius, float range, int scan_ms)
{
	// The ship is dereferenced unchecked, so callers must have found local_player_ship non-null.
	const ship& player_ship = *local_player_ship();
	const ship_info& player_sip = info_of(player_ship);
	if (player_ship.flags[Ship::Ship_Flags::Cannot_perform_scan_show_cargo]) {
		scan_line(outstr, reveal, title, scan_state::unknown);
		return false;
	}
	// A target of radius above 50 extends the reach: range 150 and radius 200 give max(150, 350) =
	// 350 before the 50 is taken off, so 300, while radius 20 leaves 150. The player's ship class
	// then scales the result.
	const float scan_dist = std::max(range, target_radius + range - 50.0f) * player_sip.scanning_range_multiplier;
	// Out of range the accumulated time is kept, so the scan resumes on return; leaving the cone
	// below throws it away.
	if (vm_vec_dist(&Player_obj->pos, &target_pos) >= scan_dist) {
		scan_line(outstr, reveal, title, scan_state::unknown);
		return false;
	}
	vec3d to_target;
	vm_vec_normalized_dir(&to_target, &target_pos, &Player_obj->pos);
	if (vm_vec_dot(&Player_obj->orient.vec.fvec, &to_target) < Scan_cone_dot) {
		scan_line(outstr, reveal, title, scan_state::unknown);
		hud_targetbox_end_flash(1);
		Player->cargo_inspect_time = 0;
		return false;
	}
	// With failing sensors the time stands still, though the line still says a scan is under way.
	// Rounding turns a 16.7 ms frame into 17, where truncation would lose most of a millisecond.
	if (hud_sensors_ok(const_cast<ship*>(&player_ship), false)) {
		Player->cargo_inspect_time += static_cast<int>(std::lround(frametime * 1000.0f));
	}
	scan_line(outstr, reveal, title, scan_state::inspecting);
	// The comparison is strict: a 2000 ms scan with a multiplier of 0.5 completes once more than
	// 1000 ms have accumulated.
	return static_cast<float>(Player->cargo_inspect_time) >
	       static_cast<float>(scan_ms) * player_sip.scanning_time_multiplier;
}

// Ends a scan for either kind of target; without the zeroed time the next target would begin with
// this one's progress.
void cargo_revealed_done()
{
	snd_play(gamesnd_get_game_sound(gamesnd_of(GameSounds::CARGO_REVEAL)));
	Player->cargo_inspect_time = 0;
}

// Looks for another living ship on the player's team whose type counts as company. Types without
// that flag leave the player alone, however many are present.
bool counted_friendly_exists()
{
	const ship* player_ship = local_player_ship();
	if (player_ship == nullptr) {
		return false;
	}
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		const object& objp = Objects[static_cast<size_t>(so->objnum)];
		if (&objp == Player_obj || objp.flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		const ship& sp = Ships[objp.instance];
		if (sp.team != player_ship->team) {
			continue;
		}
		const int type = info_of(sp).class_type;
		if (type >= 0 && type < static_cast<int>(Ship_types.size()) &&
		    Ship_types[static_cast<size_t>(type)].flags[Ship::Type_Info_Flags::Counts_for_alone]) {
			return true;
		}
	}
	return false;
}

const ship* ship_named(const char* name)
{
	// An entry can exist without a ship behind it; such a name yields null, just like an unknown
	// one.
	const ship_registry_entry* entry = ship_registry_get(name);
	return entry != nullptr && entry->has_shipp() ? entry->shipp() : nullptr;
}

} // namespace

// ---- Start of game and of mission -------------------------------------------------------------

void player_init()
{
	Player_num = 0;
	Player = &Players[Player_num];
	Player->flags |= PLAYER_FLAGS_STRUCTURE_IN_USE;
	Player->failures_this_session = 0;
	Player->show_skip_popup = 1;
}

// Puts view, control and per-mission record state back to the start. The object pointers become
// null, which makes local_player_ship return null and keeps the services built on it idle until a
// ship is assigned.
void player_level_init()
{
	toggle_glide = 0;
	press_glide = 0;
	if (Player != nullptr) {
		Player->ci = control_info();
	}
	Viewer_slew_angles = angles();
	chase_slew_angles = angles();
	Viewer_slew_angles_delta = angles();
	Viewer_external_info = vei();
	Player_flight_cursor = angles();
	Player_flight_cursor_sensitivity = 1.0f;

	// The mission flag inverts the default through !=: default on with the flag set gives 0,
	// default off with it set gives the chase view.
	Viewer_mode = Default_start_chase_view != The_mission.flags[Mission::Mission_Flags::Toggle_start_chase_view]
	                  ? VM_CHASE
	                  : 0;
	Perspective_locked = false;
	Slew_locked = false;

	Player_obj = nullptr;
	Player_ship = nullptr;
	Player_ai = nullptr;
	Player_use_ai = 0;

	// Drops the saved physics of the previous ship; the next toggle saves afresh instead of
	// restoring it.
	Player_uses_alternate_physics = false;
	if (Player == nullptr) {
		return;
	}
	player& p = *Player;
	// Plain assignment discards the flags gathered in the last mission, such as the causes of
	// death; just the saved preferences come back.
	p.flags = PLAYER_FLAGS_STRUCTURE_IN_USE | p.save_flags;
	p.friendly_hits = 0;
	p.friendly_damage = 0.0f;
	p.friendly_last_hit_time = 0;
	p.last_warning_message_time = 0;
	p.control_mode = PCM_NORMAL;
	p.warn_count = 0;
	p.distance_warning_count = 0;
	p.distance_warning_time = 0;
	p.praise_count = 0;
	p.praise_delay_timestamp = 0;
	p.ask_help_count = 0;
	p.scream_count = 0;
	p.low_ammo_complaint_count = 0;
	p.praise_self_count = 0;
	p.check_warn_timestamp = 1;
	p.allow_warn_timestamp = 1;
	p.allow_praise_timestamp = 1;
	p.allow_ask_help_timestamp = 1;
	p.allow_scream_timestamp = 1;
	p.allow_ammo_timestamp = 1;
	p.praise_self_timestamp = 1;
	p.request_repair_timestamp = 1;
	// The handles are overwritten, not stopped: a loop still playing would lose its handle, so
	// player_stop_looped_sounds belongs before this.
	p.repair_sound_loop = sound_handle::invalid();
	p.cargo_scan_loop = sound_handle::invalid();
	p.cargo_inspect_time = 0;
	p.killer_objtype = -1;
	p.killer_weapon_index = -1;
	p.killer_parent_name[0] = '\0';
	Player_all_alone_msg_inited = 0;
	p.flags &= ~PLAYER_FLAGS_SKIP_ALONE_CHECK;
	p.death_message.clear();
}

void player_set_pilot_defaults(player* p)
{
	p->flags |= PLAYER_FLAGS_AUTO_TARGETING;
	// player_level_init rebuilds flags from save_flags, so a default set in flags alone would be
	// gone at the next mission.
	p->save_flags |= PLAYER_FLAGS_AUTO_TARGETING;
	p->auto_advance = 1;
}

// ---- Preferences across flights ----------------------------------------------------------------

void player_save_target_and_weapon_link_prefs()
{
	if (Player == nullptr) {
		return;
	}
	player& p = *Player;
	// Assignment starts the saved set over, so preferences from an earlier flight vanish unless
	// added again below.
	p.save_flags = p.flags & PLAYER_FLAGS_AUTO_TARGETING;

	const bool observer = (Game_mode & GM_MULTIPLAYER) &&
	                      ((Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_OBSERVER)) ||
	                       (Player_obj != nullptr && Player_obj->type == OBJ_OBSERVER));
	if (!observer) {
		p.save_flags |= p.flags & PLAYER_FLAGS_AUTO_MATCH;
	}
	if (Game_mode & GM_MULTIPLAYER) {
		return;
	}
	const ship* shipp = local_player_ship();
	if (shipp == nullptr) {
		return;
	}
	if (shipp->flags[Ship::Ship_Flags::Primary_linked]) {
		p.save_flags |= PLAYER_FLAGS_PREFER_PRIMARY_LINK;
	} else {
		// The saved bit is already absent after the assignment above; the live bit has to go too,
		// or a later restore, which just ORs, would leave linking on.
		p.flags &= ~PLAYER_FLAGS_PREFER_PRIMARY_LINK;
	}
	if (shipp->flags[Ship::Ship_Flags::Secondary_dual_fire]) {
		p.save_flags |= PLAYER_FLAGS_PREFER_SECONDARY_DUAL;
	} else {
		p.flags &= ~PLAYER_FLAGS_PREFER_SECONDARY_DUAL;
	}
}

void player_restore_target_and_weapon_link_prefs()
{
	if (Player == nullptr) {
		return;
	}
	player& p = *Player;
	if (!(The_mission.game_type & MISSION_TYPE_TRAINING)) {
		p.flags |= p.save_flags;
	}
	ship* shipp = local_player_ship();
	if (shipp == nullptr) {
		return;
	}
	// The preference may come from a different ship: linking needs a class that allows it and at
	// least two primary banks.
	if ((p.flags & PLAYER_FLAGS_PREFER_PRIMARY_LINK) && !info_of(*shipp).flags[Ship::Info_Flags::No_primary_linking] &&
	    shipp->weapons.num_primary_banks > 1) {
		shipp->flags.set(Ship::Ship_Flags::Primary_linked);
	}
	if (p.flags & PLAYER_FLAGS_PREFER_SECONDARY_DUAL) {
		shipp->flags.set(Ship::Ship_Flags::Secondary_dual_fire);
	}
}

// ---- Cargo scanning ------------------------------------------------------------------------------

bool player_inspect_cargo(float frametime, char* outstr)
{
	// Cleared first, so a false return comes with an empty line; true means there is text to show,
	// whether or not the scan progresses. The buffer must hold Cargo_line_len characters.
	outstr[0] = '\0';
	const ship* player_ship = local_player_ship();
	if (Player == nullptr || Player_ai == nullptr || player_ship == nullptr || Player_ai->target_objnum < 0 ||
	    player_ship->flags[Ship::Ship_Flags::Cannot_perform_scan_hide_cargo]) {
		return false;
	}
	object* cargo_objp = &Objects[static_cast<size_t>(Player_ai->target_objnum)];
	Assertion(cargo_objp->type == OBJ_SHIP, "cargo_objp->type == OBJ_SHIP");
	if (cargo_objp->type != OBJ_SHIP) {
		return false;
	}
	ship* cargo_sp = &Ships[cargo_objp->instance];
	const ship_info& cargo_sip = info_of(*cargo_sp);

	const bool toggled = cargo_sp->flags[Ship::Ship_Flags::Toggle_subsystem_scanning];
	// Old rules scan huge ships by subsystem and others whole, and the flag swaps that: huge with
	// the flag is scanned whole, small with it by subsystem. New rules go by the flag alone.
	if (Use_new_scanning_behavior ? toggled : (cargo_sip.is_huge_ship() != toggled)) {
		return player_inspect_cap_subsys_cargo(frametime, outstr);
	}

	const bool scannable = cargo_sp->flags[Ship::Ship_Flags::Scannable];
	if (Use_new_scanning_behavior) {
		if (!scannable) {
			return false;
		}
	} else if (!scannable) {
		const int type = cargo_sip.class_type;
		if (type < 0 || type >= static_cast<int>(Ship_types.size()) ||
		    !Ship_types[static_cast<size_t>(type)].flags[Ship::Type_Info_Flags::Scannable_by_default]) {
			return false;
		}
	}

	// Under the old rules this is the opposite of scannable: a flagged ship reports just
	// "Scanned", one scannable by its type shows its cargo. Under the new rules a flagged ship
	// shows it unless No_scanned_cargo is set.
	const bool reveal = (Use_new_scanning_behavior && !cargo_sp->flags[Ship::Ship_Flags::No_scanned_cargo]) || !scannable;
	const char* title = cargo_sp->cargo_title;
	if (cargo_sp->flags[Ship::Ship_Flags::Cargo_revealed]) {
		revealed_line(outstr, reveal, title, cargo_sp->cargo1 & ~Cargo_no_deplete);
		Player->cargo_inspect_time = 0;
		return true;
	}

	const ship_info& player_sip = info_of(*player_ship);
	// The frame that completes the scan still shows the inspecting line; the next call takes the
	// revealed branch above.
	if (scan_step(frametime, outstr, reveal, title, cargo_objp->pos, cargo_objp->radius, player_sip.scan_range_normal,
	              cargo_sip.scan_time)) {
		ship_do_cargo_revealed(cargo_sp);
		cargo_revealed_done();
	}
	return true;
}

// Same contract for outstr and the result as player_inspect_cargo, which hands over here; progress
// goes into the same counter.
bool player_inspect_cap_subsys_cargo(float frametime, char* outstr)
{
	outstr[0] = '\0';
	const ship* player_ship = local_player_ship();
	if (Player == nullptr || Player_ai == nullptr || player_ship == nullptr || Player_ai->target_objnum < 0) {
		return false;
	}
	ship_subsys* subsys = Player_ai->targeted_subsys;
	object* cargo_objp = &Objects[static_cast<size_t>(Player_ai->target_objnum)];
	if (subsys == nullptr || player_ship->flags[Ship::Ship_Flags::Cannot_perform_scan_hide_cargo] ||
	    cargo_objp->type != OBJ_SHIP) {
		return false;
	}
	ship* cargo_sp = &Ships[cargo_objp->instance];
	const bool scannable = cargo_sp->flags[Ship::Ship_Flags::Scannable];
	if ((Use_new_scanning_behavior && !scannable) || subsys->subsys_cargo_name == 0) {
		return false;
	}
	const ship_info& cargo_sip = info_of(*cargo_sp);
	const bool reveal = (Use_new_scanning_behavior && !cargo_sp->flags[Ship::Ship_Flags::No_scanned_cargo]) || !scannable;
	const char* title = subsys->subsys_cargo_title;
	if (subsys->flags[Ship::Subsystem_Flags::Cargo_revealed]) {
		revealed_line(outstr, reveal, title, subsys->subsys_cargo_name & ~Cargo_no_deplete);
		Player->cargo_inspect_time = 0;
		return true;
	}

	vec3d subsys_pos;
	get_subsystem_world_pos(cargo_objp, subsys, &subsys_pos);
	// A subsystem hidden from the target box is treated like one off the nose.
	int sx = 0, sy = 0;
	// A ship that may not scan skips this test so that scan_step answers for it, without ending
	// the flash or zeroing the time.
	if (!player_ship->flags[Ship::Ship_Flags::Cannot_perform_scan_show_cargo] &&
	    !hud_targetbox_subsystem_in_view(cargo_objp, &sx, &sy)) {
		scan_line(outstr, reveal, title, scan_state::unknown);
		hud_targetbox_end_flash(1);
		Player->cargo_inspect_time = 0;
		return true;
	}
	const ship_info& player_sip = info_of(*player_ship);
	const float range = cargo_sip.is_huge_ship() ? player_sip.scan_range_capital : player_sip.scan_range_normal;
	// A subsystem scan time below 1 counts as unset and falls back to the ship class's time.
	const int scan_ms = subsys->system_info != nullptr && subsys->system_info->scan_time >= 1
	                        ? subsys->system_info->scan_time
	                        : cargo_sip.scan_time;
	// Radius 0 leaves the bare range in scan_step, since range - 50 is the smaller term.
	const float radius = subsys->system_info != nullptr ? subsys->system_info->radius : 0.0f;
	if (scan_step(frametime, outstr, reveal, title, subsys_pos, radius, range, scan_ms)) {
		ship_do_cap_subsys_cargo_revealed(cargo_sp, subsys);
		cargo_revealed_done();
	}
	return true;
}

// ---- Looping sounds ------------------------------------------------------------------------------

void player_maybe_start_repair_sound()
{
	Assertion(Player != nullptr, "Player");
	if (Player == nullptr || Player->repair_sound_loop.isValid()) {
		return;
	}
	Player->repair_sound_loop = snd_play_looping(gamesnd_get_game_sound(gamesnd_of(GameSounds::SHIP_REPAIR)));
}

void player_stop_repair_sound()
{
	// Nothing can be playing without a player record.
	if (Player == nullptr) {
		return;
	}
	if (Player->repair_sound_loop.isValid()) {
		snd_stop(Player->repair_sound_loop);
		// Marks the loop as stopped; with the old handle left in place, the next start would be
		// refused.
		Player->repair_sound_loop = sound_handle::invalid();
	}
}

void player_maybe_start_cargo_scan_sound()
{
	Assertion(Player != nullptr, "Player");
	if (Player == nullptr || Player->cargo_scan_loop.isValid() || Player_obj == nullptr) {
		return;
	}
	Player->cargo_scan_loop =
	    snd_play_looping(gamesnd_get_game_sound(ship_get_sound(Player_obj, GameSounds::CARGO_SCAN)));
}

void player_stop_cargo_scan_sound()
{
	// Nothing can be playing without a player record.
	if (Player == nullptr) {
		return;
	}
	if (Player->cargo_scan_loop.isValid()) {
		snd_stop(Player->cargo_scan_loop);
		Player->cargo_scan_loop = sound_handle::invalid();
	}
}

void player_stop_looped_sounds()
{
	player_stop_repair_sound();
	player_stop_cargo_scan_sound();
}

// ---- Death message ---------------------------------------------------------------------------------

void player_generate_death_message(player* player_p)
{
	// A killer that is not found keeps the stored name as it stands, and the death cannot then be
	// worded as friendly fire.
	const ship* killer = ship_named(player_p->killer_parent_name);
	const char* killer_name = killer != nullptr ? killer->get_display_name() : player_p->killer_parent_name;
	const bool friendly = killer != nullptr && Player_ship != nullptr && killer->team == Player_ship->team;
	const char* callsign = player_p->callsign;
	char text[512];
	switch (player_p->killer_objtype) {
	case OBJ_SHIP:
		if (player_p->flags & PLAYER_FLAGS_DIED_BY_BLAST) {
			snprintf(text, sizeof(text), XSTR("%s was killed by a blast from %s exploding", 95), callsign, killer_name);
		} else if (player_p->flags & PLAYER_FLAGS_DIED_BY_WASH) {
			snprintf(text, sizeof(text), XSTR("%s was killed by engine wash from %s", 1494), callsign, killer_name);
		} else {
			snprintf(text, sizeof(text), XSTR("%s was killed by a collision with %s", 96), callsign, killer_name);
		}
		break;
	case OBJ_WEAPON:
		if (friendly) {
			snprintf(text, sizeof(text), XSTR("%s was killed by friendly fire from %s", 1338), callsign, killer_name);
		} else {
			snprintf(text, sizeof(text), XSTR("%s was killed by %s", 94), callsign, killer_name);
		}
		break;
	case OBJ_DEBRIS:
		snprintf(text, sizeof(text), XSTR("%s was killed by a collision with debris", 97), callsign);
		break;
	case OBJ_SHOCKWAVE:
		// A weapon index of 0 is valid, hence >=; a negative one selects the wording for an
		// explosion, which names the killer.
		if (player_p->killer_weapon_index >= 0) {
			snprintf(text, sizeof(text), XSTR("%s was killed by a missile shockwave", 92), callsign);
		} else {
			snprintf(text, sizeof(text), XSTR("%s was killed by a shockwave from %s exploding", 93), callsign,
			         killer_name);
		}
		break;
	case OBJ_ASTEROID:
		snprintf(text, sizeof(text), XSTR("%s was killed by a collision with an asteroid", 98), callsign);
		break;
	case OBJ_BEAM:
		if (player_p->killer_parent_name[0] == '\0') {
			Warning(LOCATION, "Killer_parent_name not specified for beam!");
			snprintf(text, sizeof(text), XSTR("%s was killed by a beam from an unknown source", 1081), callsign);
		} else if (friendly) {
			snprintf(text, sizeof(text), XSTR("%s was destroyed by friendly beam fire from %s", 1339), callsign,
			         killer_name);
		} else {
			snprintf(text, sizeof(text), XSTR("%s was destroyed by a beam from %s", 1082), callsign, killer_name);
		}
		break;
	case OBJ_PROP:
		snprintf(text, sizeof(text), "%s was killed by a collision with an object", callsign);
		break;
	default:
		snprintf(text, sizeof(text), XSTR("%s was killed by unknown causes", 99), callsign);
		break;
	}
	player_p->death_message = text;
}

void player_show_death_message()
{
	if (Player == nullptr) {
		return;
	}
	player& p = *Player;
	// Text already present wins, be it set by the mission or composed by an earlier call.
	if (p.death_message.empty()) {
		const int self_flags =
		    PLAYER_FLAGS_DIED_BY_SELF | PLAYER_FLAGS_DIED_BY_OWN_MISSILE | PLAYER_FLAGS_DIED_BY_OWN_SHOCKWAVE;
		if (p.flags & self_flags) {
			// More specific causes come first, as several self flags may be set together.
			if (p.flags & PLAYER_FLAGS_DIED_BY_OWN_SHOCKWAVE) {
				p.death_message = XSTR("You have killed yourself with a shockwave from your own weapon", 1421);
			} else if (p.flags & PLAYER_FLAGS_DIED_BY_OWN_MISSILE) {
				p.death_message = XSTR("You have killed yourself with your own missiles", 1422);
			} else {
				p.death_message = XSTR("You have killed yourself", 100);
			}
			p.flags &= ~self_flags;
		} else {
			player_generate_death_message(&p);
		}
	}
	color red;
	gr_init_color(&red, 255, 0, 0);
	// A killer's name is a remote player's callsign in a network game: never a format.
	HUD_fixed_printf(30.0f, red, "%s", p.death_message.c_str());
}

// ---- All alone ------------------------------------------------------------------------------------

void player_init_all_alone_msg()
{
	if (Player == nullptr) {
		return;
	}
	Player->check_for_all_alone_msg = timestamp();
	// A player who starts without counted company is not told later of being alone: the check is
	// off for the mission.
	if (!counted_friendly_exists()) {
		Player->flags |= PLAYER_FLAGS_SKIP_ALONE_CHECK;
	}
	Player_all_alone_msg_inited = 1;
}

void player_set_next_all_alone_msg_timestamp()
{
	if (Player != nullptr) {
		Player->check_for_all_alone_msg = timestamp(All_alone_check_interval);
	}
}

void player_maybe_play_all_alone_msg()
{
	if ((Game_mode & GM_MULTIPLAYER) || Player == nullptr || local_player_ship() == nullptr) {
		return;
	}
	// The first call of a mission just takes stock and leaves the message to later calls.
	if (!Player_all_alone_msg_inited) {
		player_init_all_alone_msg();
		return;
	}
	if ((Player->flags & PLAYER_FLAGS_SKIP_ALONE_CHECK) || !timestamp_elapsed(Player->check_for_all_alone_msg)) {
		return;
	}
	// Renewed before the tests, so the walk over the ships runs at most once per interval.
	player_set_next_all_alone_msg_timestamp();
	// Once no primary goal is open, checking ends for the rest of the mission.
	if (!mission_goals_incomplete(GOAL_PRIMARY)) {
		Player->flags |= PLAYER_FLAGS_SKIP_ALONE_CHECK;
		return;
	}
	if (hud_squadmsg_reinforcements_available(local_player_ship()->team) || counted_friendly_exists()) {
		return;
	}
	message_send_builtin(MESSAGE_ALL_ALONE, nullptr, nullptr, -1, -1);
	Player->flags |= PLAYER_FLAGS_SKIP_ALONE_CHECK;
}

// ---- Praise ----------------------------------------------------------------------------------------

int player_process_pending_praise()
{
	if ((Game_mode & GM_MULTIPLAYER) || Player == nullptr) {
		return 0;
	}
	player& p = *Player;
	if (p.praise_delay_timestamp != 0 && timestamp_elapsed(p.praise_delay_timestamp)) {
		// Cleared before the attempt, so a praise that finds no fit wingman is dropped, not
		// retried.
		p.praise_delay_timestamp = 0;
		const int shipnum = ship_get_random_player_wing_ship(SHIP_GET_UNSILENCED, Praise_max_dist);
		if (shipnum >= 0 && Ships[shipnum].objnum >= 0 &&
		    get_hull_pct(&Objects[static_cast<size_t>(Ships[shipnum].objnum)]) > 0.5f) {
			// Ten kills still earn the plain praise, eleven the high one.
			const int type = p.stats.m_kill_count_ok > 10 ? MESSAGE_HIGH_PRAISE : MESSAGE_PRAISE;
			if (message_send_builtin(type, &Ships[shipnum], nullptr, -1, -1)) {
				const int min_delay = MESSAGE_PRAISE < static_cast<int>(Builtin_messages.size())
				                          ? Builtin_messages[MESSAGE_PRAISE].min_delay
				                          : 0;
				// Higher skill spaces praise out: at level 2 the table's delay is tripled.
				p.allow_praise_timestamp = timestamp(min_delay * (Game_skill_level + 1));
				p.allow_scream_timestamp = timestamp(20000);
				p.praise_count++;
				return 1;
			}
		}
	}
	return p.praise_delay_timestamp != 0 ? 1 : 0;
}

// ---- Debug physics toggle and radar range ----------------------------------------------------------

bool player_uses_alternate_physics()
{
	return Player_uses_alternate_physics;
}

// Swaps the whole physics record, so switching back restores it as it was at the first switch and
// discards what changed in between.
void toggle_player_object()
{
	if (Player_obj == nullptr) {
		return;
	}
	if (!Player_uses_alternate_physics) {
		Player_saved_physics = Player_obj->phys_info;
		Player_obj->phys_info = Alternate_physics;
	} else {
		Player_obj->phys_info = Player_saved_physics;
	}
	Player_uses_alternate_physics = !Player_uses_alternate_physics;
	char text[128];
	snprintf(text, sizeof(text), "Using %s style physics for player ship.",
	         Player_uses_alternate_physics ? "Drovan" : "Vantor");
	hud_sourced_print(HUD_SOURCE_HIDDEN, text);
}

float player_farthest_weapon_range()
{
	const ship* shipp = local_player_ship();
	if (shipp == nullptr) {
		return 0.0f;
	}
	float primary_range = 0.0f;
	hud_get_best_primary_bank(&primary_range);
	// Without a ship the result is 0; otherwise the longer of the two counts.
	return std::max(primary_range, ship_get_secondary_weapon_range(shipp));
}

DCF(show_killer_weapon, "Sets or toggles the boolean: Show_killer_weapon")
{
	dc_boolean_command("show_killer_weapon", "Show_killer_weapon", &Show_killer_weapon);
}
