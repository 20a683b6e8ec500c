// The glue of the targeting HUD: the mission-start reset, its colours, the per-frame overlays
// and their display list, the weapon-line flashing, the ballistic layout and how ship names,
// callsigns and classes are shown.

#include <cstring>

#include "ai/ai.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudartillery.h"
#include "hud/hudgauges.h"
#include "hud/hudlock.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "object/object.h"
#include "options/OptionBuilder.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

TQX_vector<target_display_info> target_display_list;
weapon_flash Weapon_flash_info;
int ballistic_hud_index = 0;
bool ballistic_gauge_default = false;
color HUD_color_homing_indicator;
shader Training_msg_glass;
float Min_warning_missile_dist = 0.0f;
float Max_warning_missile_dist = 1500.0f;
int Toggle_text_alpha = 160;
bool Sensor_static_forced = false;

namespace {

// Both constants are in milliseconds. A flash starts dark and flips every 200 ms, so a 1400 ms
// flash turns bright after about 200, 600 and 1000 ms and ends in a dark phase.
constexpr int Weapon_flash_duration = 1400;
constexpr int Weapon_flash_toggle = 200;

// The default is read from ballistic_gauge_default while statics are initialised, so that variable
// has to stay defined above this one in the same file.
const auto BallisticGaugeOption =
    options::OptionBuilder<bool>("HUD.BallisticGauge", TQX_string("Ballistic Ammo Gauge"),
                                 TQX_string("Shows an ammo gauge in place of the energy gauge for ships with ballistic "
                                            "primary weapons."))
        .category(std::make_pair("Game", 1824))
        .default_val(ballistic_gauge_default)
        .importance(47)
        .change_listener([](const bool& value, bool) {
	        Cmdline_ballistic_gauge = value ? 1 : 0;
	        return true;
        })
        .parser([] {
	        // The table value goes into the default and the command-line switch together; setting
	        // only one would let them disagree until the option is next changed.
	        stuff_boolean(&ballistic_gauge_default);
	        Cmdline_ballistic_gauge = ballistic_gauge_default ? 1 : 0;
        })
        .finish();

// Cuts rather than overruns: callsigns come from peers and mission files.
void stuff_bounded(char* out, size_t out_size, const TQX_string& text)
{
	if (out == nullptr || out_size == 0) {
		return;
	}
	// One byte is kept back for the terminator: with out_size 32, a text of 40 characters is cut
	// to 31 and the zero goes into out[31].
	const size_t n = std::min(text.size(), out_size - 1);
	memcpy(out, text.data(), n);
	out[n] = '\0';
}

// Built-in German and Polish target-box names, unless the game settings turn them off. The
// translators work in 128 bytes; no longer text is among their names.
TQX_string translated(const TQX_string& text)
{
	char buf[128];
	// A text of 127 characters still fits with its terminator; one of 128 or more comes back
	// untranslated rather than cut. When both language flags are set, German wins.
	if (Disable_built_in_translations || (!Lcl_gr && !Lcl_pl) || text.size() >= sizeof(buf)) {
		return text;
	}
	stuff_bounded(buf, sizeof(buf), text);
	if (Lcl_gr) {
		lcl_translate_targetbox_name_gr(buf);
	} else {
		lcl_translate_targetbox_name_pl(buf);
	}
	return buf;
}

bool wing_name_hidden(const ship* shipp)
{
	// The team is range-checked before it indexes Iff_info. A ship outside any wing (wingnum -1)
	// keeps its name even when its team hides wing names.
	return shipp->team >= 0 && shipp->team < static_cast<int>(Iff_info.size()) &&
	       (Iff_info[static_cast<size_t>(shipp->team)].flags & IFFF_WING_NAME_HIDDEN) && shipp->wingnum != -1;
}

void add_target_entry(object* targetp, const vertex& point, const vec3d& pos, int flags)
{
	hud_target_add_display_list(targetp, &point, &pos, 0, nullptr, nullptr, flags);
}

bool target_is_dying(const object* targetp)
{
	// The type test has to come first, because instance is an index into Ships only for ship
	// objects.
	return targetp->type == OBJ_SHIP && Ships[targetp->instance].flags[Ship::Ship_Flags::Dying];
}

} // namespace

// ---- Mission start and colours -----------------------------------------------------------------

void hud_init_homing_beep()
{
	Homing_beep.snd_handle = sound_handle::invalid();
	Homing_beep.last_time_played = 0;
	// Derived from the four limits, so it must be recomputed whenever one of them changes: with
	// the defaults (1500 - 30) / (1000 - 150), about 1.73 distance units per millisecond of
	// interval. The two cycle times must differ.
	Homing_beep.precalced_interp = (Homing_beep.max_cycle_dist - Homing_beep.min_cycle_dist) /
	                               static_cast<float>(Homing_beep.max_cycle_time - Homing_beep.min_cycle_time);
}

void hud_weapons_init()
{
	Weapon_flash_info.is_bright = 0;
	for (int i = 0; i < MAX_WEAPON_FLASH_LINES; ++i) {
		// 1 serves as a stamp that has already elapsed, so hud_update_weapon_flash passes over the
		// line and the first hud_start_flash_weapon call treats it as idle.
		Weapon_flash_info.flash_duration[i] = 1;
		Weapon_flash_info.flash_next[i] = 1;
		Weapon_flash_info.flash_energy[i] = false;
	}
}

void hud_init_targeting()
{
	// Only the mission start of a flight has a player; the HUD is also set up without one.
	if (Player_ai != nullptr) {
		set_target_objnum(Player_ai, -1);
		// These fields are reset after set_target_objnum, so nothing that call may leave in them
		// carries over into the new mission.
		Player_ai->last_target = -1;
		Player_ai->last_subsys_target = nullptr;
		Player_ai->last_dist = 0.0f;
		Player_ai->last_speed = 0.0f;
	}
	// This and the resets below run even without a player; the hotkey pool in particular must be
	// linked up before entries can be handed out.
	hud_keyed_targets_clear();
	hud_init_missile_lock();
	hud_reticle_list_init();
	hud_init_homing_beep();
	hud_weapons_init();
	// Scales with the size of the player's ship: a radius of 10 gives 25. Without a player object
	// the distance is 0.
	Min_warning_missile_dist = Player_obj != nullptr ? 2.5f * Player_obj->radius : 0.0f;
	Max_warning_missile_dist = 1500.0f;
	Tl_hostile_reset_timestamp = TIMESTAMP::immediate();
	Tl_friendly_reset_timestamp = TIMESTAMP::immediate();
	Target_next_uninspected_object_timestamp = TIMESTAMP::immediate();
	Target_newest_ship_timestamp = TIMESTAMP::immediate();
	Target_next_turret_timestamp = TIMESTAMP::immediate();
	Sensor_static_forced = false;
	Sexp_hud_display_warpout = 0;
}

void hud_make_shader(shader* sh, ubyte r, ubyte, ubyte, float dimmer)
{
	// With HUD_color_alpha at 15 the gradient is 16 * 0.025 = 0.4, so r = 61 gives a grey of 24;
	// with a dimmer of 500 the alpha is 61 / 500 * 255, cut to 31. The dimmer must not be 0, and
	// must be large enough to keep the alpha within a byte.
	const float gradient = static_cast<float>(HUD_color_alpha + 1) * 0.025f;
	const auto grey = static_cast<ubyte>(static_cast<int>(static_cast<float>(r) * gradient));
	const float alpha = static_cast<float>(r) / dimmer * (static_cast<float>(HUD_color_alpha) / 15.0f) * 255.0f;
	gr_create_shader(sh, grey, grey, grey, static_cast<ubyte>(static_cast<int>(alpha)));
}

void hud_init_targeting_colors()
{
	gr_init_color(&HUD_color_homing_indicator, 127, 127, 0);
	hud_make_shader(&Training_msg_glass, 61, 61, 85, 500.0f);
}

void hud_init_ballistic_index()
{
	// Reset first, so that no ship, or a ship without ballistic primaries, falls back to the
	// normal layout. A single ballistic bank is enough to switch; banks with a negative weapon
	// index are skipped.
	ballistic_hud_index = 0;
	if (Player_ship == nullptr) {
		return;
	}
	const ship_weapon& sw = Player_ship->weapons;
	for (int i = 0; i < sw.num_primary_banks; ++i) {
		const int wi = sw.primary_bank_weapons[i];
		if (wi >= 0 && wi < weapon_info_size() &&
		    Weapon_info[static_cast<size_t>(wi)].wi_flags[Weapon::Info_Flags::Ballistic]) {
			ballistic_hud_index = 1;
			return;
		}
	}
}

// ---- Display list ------------------------------------------------------------------------------

void hud_target_add_display_list(object* objp, const vertex* target_point, const vec3d* target_pos, int correction,
                                 const color* bracket_clr, const char* name, int flags)
{
	// The reference holds only until the list grows again, so it must not be kept beyond this
	// call. Fields whose argument is null stay at their defaults.
	target_display_info& e = target_display_list.emplace_back();
	e.objp = objp;
	if (target_point != nullptr) {
		e.target_point = *target_point;
	}
	if (target_pos != nullptr) {
		e.target_pos = *target_pos;
	}
	if (bracket_clr != nullptr) {
		e.bracket_clr = *bracket_clr;
	} else {
		// Black has zero channels, which is how an entry asks for the object's IFF colour.
		gr_init_color(&e.bracket_clr, 0, 0, 0);
	}
	if (name != nullptr) {
		// The array starts zeroed and its last byte is never written, so a name of 31 or more
		// characters still ends in a terminator.
		strncpy(e.name, name, sizeof(e.name) - 1);
	}
	e.correction = correction;
	e.flags = flags;
}

void hud_target_clear_display_list()
{
	target_display_list.clear();
}

// ---- Targeting overlays ------------------------------------------------------------------------

void hud_show_targeting_gauges(float frametime)
{
	// Frames drawn before any mission set up the ship list have no attackers to point at.
	if (Ship_obj_list.next != nullptr) {
		hud_show_hostile_triangle();
	}
	hud_do_lock_indicators(frametime);

	// The attacker and lock indicators above do not depend on a target; everything below does, and
	// the range check guards the index into Objects.
	if (Player_ai == nullptr || Player_ai->target_objnum < 0 || Player_ai->target_objnum >= MAX_OBJECTS) {
		return;
	}
	object* targetp = &Objects[Player_ai->target_objnum];

	vec3d target_pos = targetp->pos;
	// With a subsystem selected, the entries below are placed on the subsystem instead of the
	// ship's centre.
	if (Player_ai->targeted_subsys != nullptr) {
		get_subsystem_world_pos(targetp, Player_ai->targeted_subsys, &target_pos);
	}
	vertex target_point;
	// Rotation into view space has to come before projection, which works on the rotated point.
	g3_rotate_vertex(&target_point, &target_pos);
	hud_set_iff_color(targetp, 1);
	g3_project_vertex(&target_point);

	// On screen means no clip codes and a valid projection. The flags are 1 | 2 | 8 = 11, or 59
	// when Extra_target_info adds name and class.
	if (!(target_point.flags & PF_PROJECT_INVALID) && target_point.codes == 0) {
		constexpr int shown = TARGET_DISPLAY_DIST | TARGET_DISPLAY_DOTS | TARGET_DISPLAY_SUBSYS;
		add_target_entry(targetp, target_point, target_pos,
		                 Extra_target_info ? shown | TARGET_DISPLAY_NAME | TARGET_DISPLAY_CLASS : shown);
	}

	hud_cargo_scan_update(targetp, frametime);

	// A dying ship loses only the artillery step; its brackets and the cargo scan call still go
	// ahead.
	if (!target_is_dying(targetp)) {
		hud_artillery_update();
		hud_artillery_render();
	}

	// The message sender carries its own entry.
	const bool is_sender = targetp->type == OBJ_SHIP && Message_shipnum >= 0 && targetp->instance == Message_shipnum;
	// Needs clip codes where the entry above needs none, so a target gets at most one entry here
	// per call. Flags of 0 ask for no distance, name or other extras.
	if (target_point.codes != 0 && !is_sender) {
		add_target_entry(targetp, target_point, target_pos, 0);
	}
}

// ---- Weapon flashing ---------------------------------------------------------------------------

void hud_start_flash_weapon(int index, bool flash_energy)
{
	if (index < 0 || index >= MAX_WEAPON_FLASH_LINES) {
		Int3();
		return;
	}
	// Tested before the new end time is stored below, since that would make every line look
	// active. Only an idle line restarts in its dark phase; one already flashing keeps its rhythm.
	if (timestamp_elapsed(Weapon_flash_info.flash_duration[index])) {
		Weapon_flash_info.flash_next[index] = timestamp(Weapon_flash_toggle);
		Weapon_flash_info.is_bright &= ~(1 << index);
	}
	// A repeated request extends the flash rather than adding to it: started at 0 and requested
	// again at 500 ms, it ends at 1900 ms.
	Weapon_flash_info.flash_duration[index] = timestamp(Weapon_flash_duration);
	Weapon_flash_info.flash_energy[index] = flash_energy;
}

void hud_update_weapon_flash()
{
	if (Player_ship == nullptr) {
		return;
	}
	const int lines = Player_ship->weapons.num_primary_banks + Player_ship->weapons.num_secondary_banks;
	if (lines > MAX_WEAPON_FLASH_LINES) {
		Int3();
		return;
	}
	for (int i = 0; i < lines; ++i) {
		// The bright bit of an expired line keeps its last value; hud_start_flash_weapon clears it
		// at the next start.
		if (timestamp_elapsed(Weapon_flash_info.flash_duration[i])) {
			continue;
		}
		if (timestamp_elapsed(Weapon_flash_info.flash_next[i])) {
			Weapon_flash_info.flash_next[i] = timestamp(Weapon_flash_toggle);
			Weapon_flash_info.is_bright ^= 1 << i;
		}
	}
}

// ---- Ship names --------------------------------------------------------------------------------

TQX_string hud_get_ship_name(const ship* shipp)
{
	if (wing_name_hidden(shipp) || shipp->flags[Ship::Ship_Flags::Hide_ship_name]) {
		return {};
	}
	return translated(shipp->get_display_name());
}

TQX_string hud_get_ship_callsign(const ship* shipp)
{
	// In multiplayer a player's own callsign takes precedence over the mission's and is returned
	// untranslated. Ships flown by nobody fall through to the mission callsign.
	if ((Game_mode & GM_MULTIPLAYER) && shipp->objnum >= 0) {
		const int np = multi_find_player_by_object(&Objects[shipp->objnum]);
		if (np >= 0 && Net_players[np].m_player != nullptr) {
			return Net_players[np].m_player->callsign;
		}
	}
	if (shipp->callsign_index < 0) {
		return {};
	}
	return translated(mission_parse_lookup_callsign_index(shipp->callsign_index));
}

TQX_string hud_get_ship_class(const ship* shipp)
{
	// An alternative type name replaces the class name outright, so it is looked up before
	// ship_info_index is even checked.
	if (shipp->alt_type_index >= 0) {
		return translated(mission_parse_lookup_alt_index(shipp->alt_type_index));
	}
	if (shipp->ship_info_index < 0 || shipp->ship_info_index >= ship_info_size()) {
		return {};
	}
	return translated(Ship_info[static_cast<size_t>(shipp->ship_info_index)].get_display_name());
}

void hud_stuff_ship_name(char* out, size_t out_size, const ship* shipp)
{
	stuff_bounded(out, out_size, hud_get_ship_name(shipp));
}

void hud_stuff_ship_callsign(char* out, size_t out_size, const ship* shipp)
{
	stuff_bounded(out, out_size, hud_get_ship_callsign(shipp));
}

void hud_stuff_ship_class(char* out, size_t out_size, const ship* shipp)
{
	stuff_bounded(out, out_size, hud_get_ship_class(shipp));
}
