// The weapon table: files and sections, the entry reader (an ordered list of key-group readers),
// the post-parse steps that reorder and cross-link the classes, and the class lookup.

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <optional>

#include <limits>
#include <memory>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "fireball/fireballs.h"
#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "math/curve.h"
#include "mod_table/mod_table.h"
#include "parse/parselo.h"
#include "particle/ParticleManager.h"
#include "particle/ParticleVolume.h"
#include "particle/particle.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"
#include "ai/ai_profiles.h"
#include "gamesnd/gamesnd.h"
#include "weapon/beam.h"
#include "weapon/muzzleflash.h"
#include "weapon/weapon.h"

// Indexes into this list are final only after weapon_do_post_parse. Until then a removal shifts
// them and the sort reorders them, and adding a class can move the storage, so references held
// across parse_weapon calls would dangle. That is why links between classes are kept as names
// while tables are read.
TQX_vector<weapon_info> Weapon_info;
// Makes weapon_init read the tables once. weapon_close clears it, and the next weapon_init then
// starts from empty lists.
bool Weapons_inited = false;
// Names of the classes to be spawned. While tables are read, a spawn type's spawn_wep_index points
// into this list; translate_spawn_types turns it into an index into Weapon_info.
TQX_vector<TQX_string> Spawn_names;
TQX_vector<TQX_string> Removed_weapons;
// The first class read from a countermeasure section, held by name because the sort changes its
// index. weapon_do_post_parse looks it up again to fill Default_cmeasure_index.
char Default_cmeasure_name[NAME_LENGTH] = "";
int Default_cmeasure_index = -1;
// Set by weapon_sort_by_type to the first class in a secondary sort group. With no secondaries it
// equals the number of classes, so a loop from here to the end runs zero times.
int First_secondary_index = -1;
TQX_vector<int> Player_weapon_precedence;
// The precedence list as written in the table. weapon_generate_indexes_for_precedence resolves it
// into Player_weapon_precedence after the sort and then empties it.
TQX_vector<TQX_string> Player_weapon_precedence_names;

namespace {

// Name to index, built once the classes are final; a table changed since falls back to a scan.
TQX_unordered_map<TQX_string, int> Weapon_name_index;
// The number of classes when the index was built. The starting value matches no real list size, so
// weapon_info_lookup scans the list until weapon_build_name_index has run.
size_t Weapon_name_index_size = static_cast<size_t>(-1);

TQX_string Player_weapon_precedence_file;
// File and line of the precedence list, remembered so that an unknown name found after parsing can
// still be reported at its place in the table.
int Player_weapon_precedence_line = 0;

// Names waiting for the ship tables, keyed by class name so removals and the reorder cannot
// hand them to another class.
TQX_map<TQX_string, TQX_vector<TQX_string>> Pending_proximity_type_names;
// Filled while tables are read and resolved by weapon_post_ship_init, which also empties both
// maps. The keys go through lowered(), so two entries that spell a class with different case share
// one list.
TQX_map<TQX_string, TQX_vector<TQX_string>> Pending_proximity_class_names;

constexpr float Pi = 3.14159265f;
// One marker per homing family, 0 for heat and 1 for locked homing, so turn_keys gives the warning
// about the missing game setting once for each.
bool No_flag_turn_accel_warned[2] = {false, false};
// True while parse_weapon runs on a countermeasure entry. Such a class gets its flag only after
// the entry is read, and without this marker parse_countermeasure_keys would warn about the absent
// flag.
bool Reading_countermeasure_section = false;

bool valid_fname(const char* name)
{
	return name[0] != '\0' && stricmp(name, "none") != 0 && stricmp(name, "<none>") != 0;
}

// Makes the key for the maps that ignore case. The characters pass as unsigned because tolower is
// undefined for negative values other than EOF.
TQX_string lowered(const char* name)
{
	TQX_string out = name;
	std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
	return out;
}

// State of one entry while its key groups run.
struct weapon_entry_context {
	// Points into Weapon_info and holds for this entry only, since the list may move when the next
	// class is added.
	weapon_info* wip;
	int subtype; // the section's kind
	// True when this entry creates the class. The readers then fill in defaults that depend on
	// other keys; a modifying entry skips them so that it doesn't overwrite what earlier tables
	// set.
	bool first_time;
	bool replace;
	const char* filename;
	// Set when a primary's entry gives "$Rearm Rate:". The ballistic check needs it, and that
	// check has to wait until the flags are read.
	bool primary_rearm_rate_specified = false;
	// The damage curve is parked here because its target set depends on the beam flag, which
	// parse_beam may set later. settle_damage_curve then binds it.
	std::optional<modular_curves_entry> damage_mult_curve;
	bool no_create = false; // the entry carried "+nocreate"
};
using weapon_group_reader = void (*)(weapon_entry_context& ctx);

// A display name: the text before the first single '#', with "##" standing for '#'.
bool hash_display_name(const char* name, TQX_string& out)
{
	// Returns false and leaves out alone when the name holds no '#'. "Laser#Weak" gives "Laser",
	// "A##B" gives "A#B", and "Gun #2" gives "Gun" because blanks before the cut are dropped.
	TQX_string text = name;
	size_t cut = TQX_string::npos;
	for (size_t i = 0; i < text.size(); ++i) {
		if (text[i] == '#') {
			// Steps over both characters of a doubled '#', so the second one isn't taken for a
			// single '#' that ends the name.
			if (i + 1 < text.size() && text[i + 1] == '#') {
				++i;
				continue;
			}
			cut = i;
			break;
		}
	}
	if (cut == TQX_string::npos && text.find('#') == TQX_string::npos) {
		return false;
	}
	if (cut != TQX_string::npos) {
		text.resize(cut);
		while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
			text.pop_back();
		}
	}
	// The search resumes one past the '#' that was kept, so each pair shrinks to one: "####"
	// becomes "##".
	for (size_t at = text.find("##"); at != TQX_string::npos; at = text.find("##", at + 1)) {
		text.erase(at, 1);
	}
	out = text;
	return true;
}

// ---- Head, names and tech room ---------------------------------------------------------------------

void parse_head(weapon_entry_context& ctx)
{
	// Reads the naming, tech room and selection keys. Like the other group readers it tests its
	// keys in one fixed order, so an entry has to list them in that order to have them recognised.
	weapon_info* wip = ctx.wip;
	if (optional_string_either("$Alt name:", "$Display Name:") >= 0) {
		stuff_string(wip->display_name, STRING_TYPE_NAME);
		wip->wi_flags.set(Weapon::Info_Flags::Has_display_name);
	}
	if (optional_string("$Subtype:")) {
		char type[NAME_LENGTH];
		stuff_string(type, STRING_TYPE_NAME, NAME_LENGTH);
		if (!stricmp(type, "Primary")) {
			wip->subtype = WP_LASER;
		} else if (!stricmp(type, "Secondary")) {
			wip->subtype = WP_MISSILE;
		} else {
			table_warning("Unknown subtype on weapon '%s'", wip->name);
		}
	} else if (wip->subtype == WP_UNUSED || ctx.first_time) {
		// Without a "$Subtype:" key a new class takes the kind of its section.
		wip->subtype = ctx.subtype;
	} else if (wip->subtype != ctx.subtype) {
		// An entry that sits in another section than the class's own kind gets this warning, and
		// the class keeps the subtype it had.
		table_warning("Type of weapon %s entry does not agree with original entry type.", wip->name);
	}
	if (ctx.first_time && wip->subtype == WP_MISSILE) {
		// New secondaries start with this flag. It is set before the flag group runs, so the flag
		// keys of the same entry are applied on top of it.
		wip->wi_flags.set(Weapon::Info_Flags::Detonate_on_expiration);
	}
	if (optional_string("+Title:")) {
		stuff_string(wip->title, STRING_TYPE_NAME, sizeof(wip->title));
	}
	if (optional_string("+Description:")) {
		stuff_string(wip->desc, STRING_TYPE_MULTI_TEXT);
		size_t line = 0;
		size_t start = 0;
		// Walks the description line by line. The last line has no newline, so its end is the end
		// of the text. A text that ends in a newline counts one more, empty line, and an empty
		// text counts as one line.
		while (start <= wip->desc.size()) {
			size_t end = wip->desc.find('\n', start);
			if (end == TQX_string::npos) {
				end = wip->desc.size();
			}
			++line;
			if (end - start >= 50) {
				error_display(0, "Weapon description line %zu is too long. Maximum is %d.", line, 50);
			}
			if (end == wip->desc.size()) {
				break;
			}
			start = end + 1;
		}
		if (line >= 7) {
			error_display(0, "Weapon description has too many lines. Maximum is %d.", 7);
		}
	}
	if (optional_string("+Tech Title:")) {
		stuff_string(wip->tech_title, STRING_TYPE_NAME, NAME_LENGTH);
	}
	if (optional_string("+Tech Anim:")) {
		stuff_string(wip->tech_anim_filename, STRING_TYPE_NAME, NAME_LENGTH);
	}
	if (optional_string("+Tech Description:")) {
		stuff_string(wip->tech_desc, STRING_TYPE_MULTI_TEXT);
	}
	if (optional_string("$Turret Name:")) {
		stuff_string(wip->altSubsysName, STRING_TYPE_NAME, NAME_LENGTH);
	}
	if (optional_string("$Tech Model:")) {
		stuff_string(wip->tech_model, STRING_TYPE_NAME, NAME_LENGTH);
		if (optional_string("+Closeup_pos:")) {
			stuff_vec3d(&wip->closeup_pos);
		}
		if (optional_string("+Closeup_zoom:")) {
			stuff_float(&wip->closeup_zoom);
		}
	}
	if (optional_string("+Icon_closeup_pos:")) {
		vec3d pos;
		stuff_vec3d(&pos);
		wip->icon_closeup_pos = pos;
	}
	if (optional_string("+Icon_closeup_zoom:")) {
		float zoom = 0.0f;
		stuff_float(&zoom);
		// A zoom of zero or less clears the optional value, including one set by an earlier table,
		// so the class has no icon zoom of its own.
		if (zoom <= 0.0f) {
			mprintf(("Warning!  Weapon '%s' has a +Icon_closeup_zoom value that is less than or equal to 0 (%f). "
			         "Ignoring value.\n",
			         wip->name, zoom));
			wip->icon_closeup_zoom.reset();
		} else {
			wip->icon_closeup_zoom = zoom;
		}
	}
	// The defaults have to be in place before the effect keys below are read, as those overwrite
	// them. Modifying entries skip this block and keep the colours and density the class already
	// has.
	if (ctx.first_time) {
		wip->selection_effect = Default_weapon_select_effect;
		gr_init_color(&wip->vt2_effect_grid_color, Default_vt2_effect_grid_color.r, Default_vt2_effect_grid_color.g,
		              Default_vt2_effect_grid_color.b);
		gr_init_color(&wip->vt2_effect_scanline_color, Default_vt2_effect_scanline_color.r,
		              Default_vt2_effect_scanline_color.g, Default_vt2_effect_scanline_color.b);
		gr_init_color(&wip->vt2_effect_wireframe_color, Default_vt2_effect_wireframe_color.r,
		              Default_vt2_effect_wireframe_color.g, Default_vt2_effect_wireframe_color.b);
		wip->vt2_effect_grid_density = Default_vt2_effect_grid_density;
	}
	class_table_selection_effect(&wip->selection_effect);
	class_table_color_key("$VT2 effect grid color:", &wip->vt2_effect_grid_color);
	class_table_color_key("$VT2 effect scanline color:", &wip->vt2_effect_scanline_color);
	if (optional_string("$VT2 effect grid density:")) {
		int density = 0;
		stuff_int(&density);
		// A density below 1 is refused and the previous value, default or from an earlier entry,
		// stays.
		if (density < 1) {
			table_warning("The $VT2 effect grid density must be above 0.\n");
		} else {
			wip->vt2_effect_grid_density = density;
		}
	}
	class_table_color_key("$VT2 effect wireframe color:", &wip->vt2_effect_wireframe_color);
	if (optional_string("$HUD Image:")) {
		stuff_string(wip->hud_filename, STRING_TYPE_NAME, NAME_LENGTH);
	}
}

// ---- Model, laser, light, speed ------------------------------------------------------------------

void laser_curve_key(const char* key, weapon_info* wip, weapon_info::WeaponCurveOutputs output, const char* suffix)
{
	// Shared by the laser keys whose multiplier follows the weapon's lifetime. When no curve
	// results, nothing is added and the output stays unmodified, which is what the suffix tells
	// the author in the warning.
	if (!optional_string(key)) {
		return;
	}
	const int curve = curve_parse(suffix);
	if (curve >= 0) {
		modular_curves_entry entry;
		entry.curve_idx = curve;
		wip->weapon_curves.add_curve("Lifetime", output, entry);
	}
}

void stuff_laser_color(color* c)
{
	int rgb[3] = {0, 0, 0};
	for (int& v : rgb) {
		stuff_int(&v);
	}
	// Each component keeps its low eight bits, so a value out of range wraps instead of being
	// clamped: 256 becomes 0 and 300 becomes 44.
	gr_init_color(c, rgb[0] & 0xff, rgb[1] & 0xff, rgb[2] & 0xff);
}

void parse_model_and_speed(weapon_entry_context& ctx)
{
	using WCO = weapon_info::WeaponCurveOutputs;
	weapon_info* wip = ctx.wip;
	if (optional_string("$Model file:")) {
		stuff_string(wip->qmfbitmap_name, STRING_TYPE_NAME, NAME_LENGTH);
		// The render type follows the model name at once. Writing "none" therefore also takes the
		// model away from a class an earlier table gave one to.
		wip->render_type = valid_fname(wip->qmfbitmap_name) ? WRT_MODEL : WRT_NONE;
	}
	if (optional_string("$QMF target LOD:")) {
		stuff_int(&wip->hud_target_lod);
	}
	if (optional_string("$Detail distance:")) {
		// The call returns how many distances were read, and the array bounds it at
		// MAX_WEAPON_DETAIL_LEVELS.
		wip->num_detail_levels =
		    static_cast<int>(stuff_int_list(wip->detail_distance, MAX_WEAPON_DETAIL_LEVELS, RAW_INTEGER_TYPE));
	}
	if (optional_string("$External Model File:")) {
		stuff_string(wip->external_model_name, STRING_TYPE_NAME, NAME_LENGTH);
	}
	if (optional_string("$Submodel Rotation Speed:")) {
		stuff_float(&wip->weapon_submodel_rotate_vel);
	}
	if (optional_string("$Submodel Rotation Acceleration:")) {
		stuff_float(&wip->weapon_submodel_rotate_accell);
	}
	if (optional_string("@Laser Bitmap:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		// A model wins over a laser bitmap. The name has already been read, so the text position
		// stays right, and the bitmap slot is emptied.
		if (wip->render_type == WRT_MODEL) {
			mprintf(
			    ("WARNING:  Weapon '%s' has both LASER and QMF render types!  Will only use QMF type!\n", wip->name));
			generic_anim_init(&wip->laser_bitmap);
		} else {
			generic_anim_init(&wip->laser_bitmap, name);
			wip->render_type = WRT_LASER;
		}
	}
	struct laser_anim_key {
		const char* key;
		generic_anim* anim;
		const char* warning;
	};
	// These bitmaps count only for a class already marked as a laser, either by "@Laser Bitmap:"
	// just above or by an earlier entry. Otherwise the name is read, the warning is logged and the
	// animation is left as it was.
	for (const laser_anim_key& k :
	     {laser_anim_key{"@Laser Head-on Bitmap:", &wip->laser_headon_bitmap,
	                     "WARNING:  Laser head-on bitmap specified on non-LASER type weapon (%s)!\n"},
	      laser_anim_key{"@Laser Glow:", &wip->laser_glow_bitmap,
	                     "WARNING:  Laser glow specified on non-LASER type weapon (%s)!\n"},
	      laser_anim_key{"@Laser Glow Head-on Bitmap:", &wip->laser_glow_headon_bitmap,
	                     "WARNING:  Laser glow head-on bitmap specified on non-LASER type weapon (%s)!\n"}}) {
		if (optional_string(k.key)) {
			char name[NAME_LENGTH];
			stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
			if (wip->render_type == WRT_LASER) {
				generic_anim_init(k.anim, name);
			} else {
				mprintf((k.warning, wip->name));
			}
		}
	}
	if (optional_string("@Laser Head-on Transition Angle:")) {
		stuff_float(&wip->laser_headon_switch_ang);
		// The table gives degrees and the field holds radians: 45 becomes about 0.785.
		wip->laser_headon_switch_ang *= Pi / 180.0f;
	}
	if (optional_string("@Laser Head-on Transition Rate:")) {
		stuff_float(&wip->laser_headon_switch_rate);
	}
	if (optional_string("@Laser Bitmap Color:")) {
		stuff_vec3d(&wip->bitmap_color);
	}
	if (optional_string("@Laser Color:")) {
		// Equal colours mean the second one was following the first. When a modifying entry
		// changes only "@Laser Color:", the second then follows again; if the two differed, the
		// second was set on purpose and stays. The test has to run before the new first colour is
		// read.
		const bool followed = wip->laser_color_1.red == wip->laser_color_2.red &&
		                      wip->laser_color_1.green == wip->laser_color_2.green &&
		                      wip->laser_color_1.blue == wip->laser_color_2.blue;
		stuff_laser_color(&wip->laser_color_1);
		if (!ctx.first_time && followed) {
			wip->laser_color_2 = wip->laser_color_1;
		}
	}
	if (optional_string("@Laser Color2:")) {
		stuff_laser_color(&wip->laser_color_2);
	} else if (ctx.first_time) {
		// A new class without a second colour uses the first for both, so the laser doesn't blend
		// between two colours.
		gr_init_color(&wip->laser_color_2, wip->laser_color_1.red, wip->laser_color_1.green, wip->laser_color_1.blue);
	}
	if (optional_string("@Laser Length:")) {
		stuff_float(&wip->laser_length);
	}
	if (optional_string("@Multiply Laser Length By Frametime:")) {
		stuff_boolean(&wip->laser_length_by_frametime);
	}
	laser_curve_key("@Laser Length Multiplier over Lifetime Curve:", wip, WCO::LASER_LENGTH_MULT,
	                " Laser Length will not be modified.");
	if (optional_string("@Laser Head Radius:")) {
		stuff_float(&wip->laser_head_radius);
	}
	if (optional_string("@Laser Tail Radius:")) {
		stuff_float(&wip->laser_tail_radius);
	}
	laser_curve_key("@Laser Radius Multiplier over Lifetime Curve:", wip, WCO::LASER_RADIUS_MULT,
	                " Laser Radius will not be modified.");
	if (optional_string("@Laser Glow Length Scale:")) {
		stuff_float(&wip->laser_glow_length_scale);
	}
	if (optional_string("@Laser Glow Head Scale:")) {
		stuff_float(&wip->laser_glow_head_scale);
	}
	if (optional_string("@Laser Glow Tail Scale:")) {
		stuff_float(&wip->laser_glow_tail_scale);
	}
	if (optional_string("@Laser Position Offset:")) {
		stuff_vec3d(&wip->laser_pos_offset);
	}
	if (optional_string("@Laser Min Pixel Size:")) {
		stuff_float(&wip->laser_min_pixel_size);
	}
	laser_curve_key("@Laser Opacity over Lifetime Curve:", wip, WCO::LASER_ALPHA_MULT,
	                " Laser Opacity will not be modified.");
	if (optional_string("$Light color:")) {
		// Components left out stay at 255. "128 64" gives red 0.5, green 0.25 and blue 1.0 after
		// the scaling below. The loop stops at the first value that isn't there.
		int rgb[3] = {255, 255, 255};
		for (int& v : rgb) {
			if (stuff_int_optional(&v) != 2) {
				break;
			}
		}
		// Unlike the laser colours, light components are clamped to 0..255 before they are scaled
		// to 0..1.
		wip->light_color.red = std::clamp(rgb[0], 0, 255) / 255.0f;
		wip->light_color.green = std::clamp(rgb[1], 0, 255) / 255.0f;
		wip->light_color.blue = std::clamp(rgb[2], 0, 255) / 255.0f;
		wip->light_color_set = true;
	}
	if (optional_string("$Light radius:")) {
		stuff_float(&wip->light_radius);
	}
	if (optional_string("$Light intensity:")) {
		stuff_float(&wip->light_color.intensity);
	}
	if (optional_string("$Collision Radius Override:")) {
		stuff_float(&wip->collision_radius_override);
	}
	if (optional_string("$Mass:")) {
		stuff_float(&wip->mass);
		// Older tables tuned a few classes around a mass the physics no longer wants.
		for (const auto& legacy : Legacy_mass_overrides) {
			// Both the class name and the exact table value have to match, so a class whose mass
			// was set to some other number keeps it.
			if (!stricmp(wip->name, legacy.class_name.c_str()) && wip->mass == legacy.table_value) {
				wip->mass = 100.0f;
			}
		}
	}
	if (optional_string("$Velocity:")) {
		stuff_float(&wip->max_speed);
	}
}

// ---- Firing, damage, detonation, mines, lifetime --------------------------------------------------

void quoted_name_list(TQX_vector<TQX_string>& out)
{
	stuff_string_list(out);
}

void parse_damage_and_lifetime(weapon_entry_context& ctx)
{
	weapon_info* wip = ctx.wip;
	if (optional_string("$Fire Wait:")) {
		stuff_float(&wip->fire_wait);
		if (optional_string("+Max Delay:")) {
			stuff_float(&wip->max_delay);
		}
		if (optional_string("+Min Delay:")) {
			stuff_float(&wip->min_delay);
		}
	}
	if (optional_string("$Damage:")) {
		stuff_float(&wip->damage);
		if (wip->damage < 0.0f) {
			table_warning(
			    "$Damage in weapon '%s' should not be negative.\nConsider the 'heals' flag instead if this is "
			    "intentional. ",
			    wip->name);
			wip->damage = 0.0f;
		}
		// The blast follows the direct damage until a table gives "Shockwave damage:", which sets
		// damage_overridden in parse_shockwave_info. From then on, a later entry that changes only
		// "$Damage:" leaves the blast alone.
		if (!wip->shockwave.damage_overridden) {
			wip->shockwave.damage = wip->damage;
		}
	}
	if (optional_string("$Damage Time:")) {
		stuff_float(&wip->damage_time);
		if (optional_string("+Attenuation Damage:")) {
			stuff_float(&wip->atten_damage);
		} else if (optional_string_either("+Min Damage:", "+Max Damage:") >= 0) {
			// The deprecated keys still work: their value goes into the same field as
			// "+Attenuation Damage:".
			table_warning("+Min Damage: and +Max Damage: in %s are deprecated, please change to +Attenuation Damage:.",
			              wip->name);
			stuff_float(&wip->atten_damage);
		}
	}
	if (optional_string("$Angle of Incidence Damage Multiplier:")) {
		if (optional_string("+Min:")) {
			stuff_float(&wip->damage_incidence_min);
		}
		if (optional_string("+Max:")) {
			stuff_float(&wip->damage_incidence_max);
		}
	}
	if (optional_string("$Damage Multiplier over Lifetime Curve:")) {
		// A curve that can't be used leaves the optional in ctx empty, and settle_damage_curve
		// then adds nothing.
		const int curve = curve_parse(" Weapon Damage will not be modified.");
		if (curve >= 0) {
			// Bound once the beam flag is known, at the end of the entry.
			modular_curves_entry entry;
			entry.curve_idx = curve;
			ctx.damage_mult_curve = entry;
		}
	}
	if (optional_string("$Damage Type:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		wip->damage_type_idx_sav = wip->damage_type_idx = damage_type_add(name);
	}
	if (optional_string("$Arm time:")) {
		float t = 0.0f;
		stuff_float(&t);
		// Converts seconds to 16.16 fixed point: 0.5 s is stored as 32768.
		wip->arm_time = static_cast<fix>(t * 65536.0f);
	}
	if (optional_string("$Arm distance:")) {
		stuff_float(&wip->arm_dist);
	}
	if (optional_string("$Arm radius:")) {
		stuff_float(&wip->arm_radius);
	}
	if (optional_string("$Detonation Range:")) {
		stuff_float(&wip->det_range);
	}
	if (optional_string("$Detonation Radius:")) {
		stuff_float(&wip->det_radius);
	}
	if (optional_string("$Proximity Radius:")) {
		stuff_float(&wip->proximity_radius);
		// Zero or less would switch proximity off although the key was given, since
		// parse_damage_and_lifetime itself treats such a radius as unset further down. It becomes
		// 1.
		if (wip->proximity_radius <= 0.0f) {
			wip->proximity_radius = 1.0f;
			error_display(0, "Weapon '%s': $Proximity Radius must be positive. Setting to 1.\n", wip->name);
		}
		if (optional_string("+Proximity IFF:")) {
			TQX_vector<TQX_string> names;
			quoted_name_list(names);
			// A new list replaces the one from earlier entries. Names that aren't found are
			// reported and left out, and the rest of the list still counts.
			wip->proximity_iff.clear();
			for (const auto& n : names) {
				const int team = iff_lookup(n.c_str());
				if (team >= 0) {
					wip->proximity_iff.push_back(team);
				} else {
					error_display(0, "Weapon '%s': +Proximity IFF entry '%s' not found.\n", wip->name, n.c_str());
				}
			}
		}
		if (optional_string("+Proximity Species:")) {
			TQX_vector<TQX_string> names;
			quoted_name_list(names);
			wip->proximity_species.clear();
			for (const auto& n : names) {
				const int species = species_info_lookup(n.c_str());
				if (species >= 0) {
					wip->proximity_species.push_back(species);
				} else {
					error_display(0, "Weapon '%s': +Proximity Species entry '%s' not found.\n", wip->name, n.c_str());
				}
			}
		}
		if (optional_string("+Proximity Type:")) {
			// Ship types and classes can't be looked up yet, so the names wait in the pending maps
			// under the class name. weapon_post_ship_init turns them into indexes.
			quoted_name_list(Pending_proximity_type_names[lowered(wip->name)]);
		}
		if (optional_string("+Proximity Class:")) {
			quoted_name_list(Pending_proximity_class_names[lowered(wip->name)]);
		}
		if (optional_string("+Proximity Relation:")) {
			TQX_vector<TQX_string> names;
			quoted_name_list(names);
			// One bit per relation: hostile 1, friendly 2, neutral 4. "hostile" together with
			// "neutral" gives 5. The mask starts at 0, so an entry replaces the old mask instead
			// of adding to it.
			wip->proximity_relation_mask = 0;
			for (const auto& n : names) {
				if (!stricmp(n.c_str(), "hostile")) {
					wip->proximity_relation_mask |= 1;
				} else if (!stricmp(n.c_str(), "friendly")) {
					wip->proximity_relation_mask |= 2;
				} else if (!stricmp(n.c_str(), "neutral")) {
					wip->proximity_relation_mask |= 4;
				} else {
					error_display(
					    0, "Weapon '%s': +Proximity Relation entry '%s' is not one of hostile/friendly/neutral.\n",
					    wip->name, n.c_str());
				}
			}
		}
		if (optional_string("+Detonate Chance:")) {
			stuff_float(&wip->proximity_detonate_chance);
			if (wip->proximity_detonate_chance < 0.0f || wip->proximity_detonate_chance > 1.0f) {
				wip->proximity_detonate_chance = std::clamp(wip->proximity_detonate_chance, 0.0f, 1.0f);
				error_display(0, "Weapon '%s': +Detonate Chance must be in [0.0, 1.0]. Clamping.\n", wip->name);
			}
		}
		if (optional_string("+Stealth Proximity Multiplier:")) {
			stuff_float(&wip->proximity_stealth_multiplier);
			if (wip->proximity_stealth_multiplier < 0.0f) {
				wip->proximity_stealth_multiplier = 0.0f;
				error_display(0, "Weapon '%s': +Stealth Proximity Multiplier cannot be negative. Setting to 0.\n",
				              wip->name);
			}
		}
	}
	if (optional_string("$MineInfo:")) {
		wip->wi_flags.set(Weapon::Info_Flags::Mine);
		// A mine needs a trigger radius, so one without "$Proximity Radius:" gets 50. This stands
		// before the two ranges because they are derived from it.
		if (wip->proximity_radius <= 0.0f) {
			wip->proximity_radius = 50.0f;
		}
		if (optional_string("+Sensors Range:")) {
			stuff_float(&wip->mine_sensors_range);
		}
		if (optional_string("+Targetable Range:")) {
			stuff_float(&wip->mine_targetable_range);
		}
		// A negative range means it was never set. With a radius of 50 the sensors range becomes
		// 3000 and the targetable range 1500. Once filled in, the values stay put when a later
		// entry changes the radius alone.
		if (wip->mine_sensors_range < 0.0f) {
			wip->mine_sensors_range = 60.0f * wip->proximity_radius;
		}
		if (wip->mine_targetable_range < 0.0f) {
			wip->mine_targetable_range = 30.0f * wip->proximity_radius;
		}
		if (optional_string("+Chase Duration:")) {
			stuff_float(&wip->mine_chase_duration);
		}
		if (optional_string("+Detonates on Chase Timeout:")) {
			stuff_boolean(&wip->mine_detonates_on_chase_timeout);
		}
		if (optional_string("+Chase Cooldown:")) {
			stuff_float(&wip->mine_chase_cooldown);
			if (wip->mine_chase_cooldown < 0.0f) {
				wip->mine_chase_cooldown = 0.0f;
				error_display(0, "Mine weapon '%s': +Chase Cooldown cannot be negative. Setting to 0.\n", wip->name);
			}
		}
		// Keeps the sensors range at least as large as the targetable range. The check stands
		// after the defaults, so it also covers a mix of a given range and a derived one.
		if (wip->mine_targetable_range > wip->mine_sensors_range) {
			error_display(0,
			              "Mine weapon '%s': +Targetable Range (%.1f) exceeds +Sensors Range (%.1f). Raising Sensors "
			              "Range to match; the distorted blip state will never occur.\n",
			              wip->name, wip->mine_targetable_range, wip->mine_sensors_range);
			wip->mine_sensors_range = wip->mine_targetable_range;
		}
	}
	if (optional_string("$Flak Detonation Accuracy:")) {
		stuff_float(&wip->flak_detonation_accuracy);
	}
	if (optional_string("$Flak Targeting Accuracy:")) {
		stuff_float(&wip->flak_targeting_accuracy);
	}
	if (optional_string("$Untargeted Flak Range Penalty:")) {
		stuff_float(&wip->untargeted_flak_range_penalty);
	}
	parse_shockwave_info(&wip->shockwave, "$");
	// A new class starts its dinky shockwave as a copy of the full one with the damage scaled. The
	// copy has to follow the keys of the main shockwave, and "$Dinky shockwave:" below then
	// changes single fields of it.
	if (ctx.first_time) {
		wip->dinky_shockwave = wip->shockwave;
		wip->dinky_shockwave.damage *= Dinky_shockwave_default_multiplier;
	}
	if (optional_string("$Dinky shockwave:")) {
		// The same reader serves both blocks; only the key prefix differs, "$" for the main
		// shockwave and "+" inside the dinky block.
		parse_shockwave_info(&wip->dinky_shockwave, "+");
	}
	if (optional_string("$Armor Factor:")) {
		stuff_float(&wip->armor_factor);
	}
	if (optional_string("$Shield Factor:")) {
		stuff_float(&wip->shield_factor);
	}
	if (optional_string("$Subsystem Factor:")) {
		stuff_float(&wip->subsystem_factor);
	}
	if (optional_string("$Lifetime Min:")) {
		stuff_float(&wip->life_min);
		if (wip->life_min < 0.0f) {
			wip->life_min = 0.0f;
			table_warning("Lifetime min for weapon '%s' cannot be less than 0. Setting to 0.\n", wip->name);
		}
	}
	if (optional_string("$Lifetime Max:")) {
		stuff_float(&wip->life_max);
		if (wip->life_max < 0.0f) {
			wip->life_max = 0.0f;
			table_warning("Lifetime max for weapon '%s' cannot be less than 0. Setting to 0.\n", wip->name);
		} else if (wip->life_max < wip->life_min) {
			// Keeps the range in order: a minimum of 3 with a maximum of 2 gives a maximum of 3.1.
			wip->life_max = wip->life_min + 0.1f;
			table_warning(
			    "Lifetime max for weapon '%s' cannot be less than its Lifetime Min (%f) value. Setting to %f.\n",
			    wip->name, wip->life_min, wip->life_max);
			// The mean drives ranges and statistics, so it follows the repaired range.
			wip->lifetime = (wip->life_min + wip->life_max) * 0.5f;
		} else {
			wip->lifetime = (wip->life_min + wip->life_max) * 0.5f;
		}
	}
	// Negative means not given. A minimum without a maximum turns into a fixed lifetime, and
	// life_min goes back to -1 so the class isn't taken to have a random range.
	if (wip->life_min >= 0.0f && wip->life_max < 0.0f) {
		wip->lifetime = wip->life_min;
		wip->life_min = -1.0f;
		table_warning("Lifetime min, but not lifetime max, specified for weapon %s. Assuming static lifetime of %.2f "
		              "seconds.\n",
		              wip->name, wip->lifetime);
	}
	if (optional_string("$Lifetime:")) {
		if (wip->life_min >= 0.0f || wip->life_max >= 0.0f) {
			table_warning("Lifetime min or max specified, but $Lifetime was also specified; min or max will be used.");
		}
		stuff_float(&wip->lifetime);
		// Damage time must not exceed the lifetime. With a lifetime of 4 and a damage time of 6,
		// the damage time becomes 2.
		if (wip->damage_time > wip->lifetime) {
			table_warning(
			    "Lifetime is lower than Damage Time, setting Damage Time to be one half the value of Lifetime.");
			wip->damage_time = wip->lifetime / 2.0f;
		}
	}
	// Stands between the lifetime and energy keys because that is the place of the curve keys in
	// an entry.
	parse_weapon_curves(wip);
	if (optional_string("$Energy Consumed:")) {
		stuff_float(&wip->energy_consumed);
	}
	if (optional_string("$Cargo Size:")) {
		stuff_float(&wip->cargo_size);
	}
	if (optional_string("$Autoaim FOV:")) {
		float fov = 0.0f;
		stuff_float(&fov);
		// The angle is held within 0 to 180 degrees and then stored in radians, so 10 becomes
		// about 0.175. The autoaim flag is set by the key's presence, even with an angle of 0.
		if (fov < 0.0f) {
			fov = 0.0f;
			error_display(0, "Weapon %s autoaim fov was less than 0, setting to %f\n", wip->name, 0.0f);
		} else if (fov >= 180.0f) {
			fov = 180.0f;
			error_display(0, "Weapon %s autoaim fov was greater than 180, setting to %f\n", wip->name, 180.0f);
		}
		wip->aiming_flags.set(Object::Aiming_Flags::Autoaim);
		wip->autoaim_fov = fov * Pi / 180.0f;
		if (optional_string("+Converging Autoaim")) {
			wip->aiming_flags.set(Object::Aiming_Flags::Autoaim_convergence);
		}
		if (optional_string("+Minimum Distance:")) {
			stuff_float(&wip->minimum_convergence_distance);
		}
	}
	if (optional_string("$Convergence:")) {
		if (optional_string("+Automatic")) {
			wip->aiming_flags.set(Object::Aiming_Flags::Auto_convergence);
			if (optional_string("+Minimum Distance:")) {
				stuff_float(&wip->minimum_convergence_distance);
			}
		}
		if (optional_string("+Standard")) {
			wip->aiming_flags.set(Object::Aiming_Flags::Std_convergence);
			// Standard convergence is meaningless without a distance, so this key is demanded once
			// "+Standard" is given.
			required_string("+Distance:");
			stuff_float(&wip->convergence_distance);
		}
	}
}

// ---- Homing and locks -------------------------------------------------------------------------------

void turn_keys(weapon_info* wip, int family)
{
	// Reads the turning keys shared by the heat and the locked homing families; family selects the
	// marker in No_flag_turn_accel_warned.
	if (optional_string("+Turn Time:")) {
		stuff_float(&wip->turn_time);
	}
	if (optional_string("+Turning Acceleration Time:")) {
		stuff_float(&wip->turn_accel_time);
		// Without the framerate-independent turning setting the value is read and then zeroed. The
		// text has to be consumed either way, or the next key would not be recognised.
		if (!Framerate_independent_turning) {
			wip->turn_accel_time = 0.0f;
			if (!No_flag_turn_accel_warned[family]) {
				No_flag_turn_accel_warned[family] = true;
				table_warning("One or more weapons are using Turning Acceleration Time; this requires \"AI use "
				              "framerate independent turning\" in game_settings.tbl ");
			}
		}
	}
	if (optional_string("+Turn Rate Multiplier over Lifetime Curve:")) {
		const int curve = curve_parse(" Turn Rate will not be modified.");
		if (curve >= 0) {
			modular_curves_entry entry;
			entry.curve_idx = curve;
			wip->weapon_curves.add_curve("Lifetime", weapon_info::WeaponCurveOutputs::TURN_RATE_MULT, entry);
		}
	}
	if (optional_string("+View Cone:")) {
		float cone = 0.0f;
		stuff_float(&cone);
		// Stores the cosine of half the cone, ready to compare with a dot product: a cone of 120
		// degrees gives cos(60) = 0.5. A wider cone gives a smaller number.
		wip->fov = std::cos(cone / 2.0f * Pi / 180.0f);
	}
}

// Sets the strength and marks it as custom when the table gives a positive value. Without the key,
// a new class takes the default of its homing family, and a modifying entry keeps the value it
// finds.
void seeker_strength_key(weapon_info* wip, bool first_time, float family_default)
{
	if (optional_string("+Seeker Strength:")) {
		float strength = 0.0f;
		stuff_float(&strength);
		if (strength > 0.0f) {
			wip->seeker_strength = strength;
			wip->wi_flags.set(Weapon::Info_Flags::Custom_seeker_str);
		} else {
			table_warning("Seeker Strength for missile '%s' must be greater than zero\nResetting value to default.",
			              wip->name);
			wip->seeker_strength = family_default;
		}
	} else if (first_time && !wip->wi_flags[Weapon::Info_Flags::Custom_seeker_str]) {
		wip->seeker_strength = family_default;
	}
}

void parse_homing(weapon_entry_context& ctx)
{
	using WIF = Weapon::Info_Flags;
	weapon_info* wip = ctx.wip;
	bool temp_is_homing = false;
	if (optional_string("$Homing:")) {
		stuff_boolean(&temp_is_homing);
	}
	// The homing keys are also read for a class that already homes, so a modifying entry can
	// change one of them without repeating "$Homing:".
	if (temp_is_homing || wip->is_homing()) {
		char temp_type[NAME_LENGTH] = "";
		if (optional_string("+Type:")) {
			stuff_string(temp_type, STRING_TYPE_NAME, NAME_LENGTH);
			// The homing kinds exclude one another, so the old flag is cleared before the new one
			// is set. A type word that isn't known sets no flag: an already homing class keeps its
			// kind, and a class with none ends in the error below.
			auto only = [&](WIF f) {
				wip->wi_flags.remove(WIF::Homing_heat).remove(WIF::Homing_aspect).remove(WIF::Homing_javelin);
				wip->wi_flags.set(f);
			};
			if (!stricmp(temp_type, "HEAT")) {
				only(WIF::Homing_heat);
			} else if (!stricmp(temp_type, "ASPECT")) {
				only(WIF::Homing_aspect);
			} else if (!stricmp(temp_type, "JAVELIN")) {
				only(WIF::Homing_javelin);
			}
			wip->wi_flags.set(WIF::Turns);
		}
		// The two families read different keys in different orders, so the kind has to be settled
		// before this point.
		if (wip->wi_flags[WIF::Homing_heat]) {
			turn_keys(wip, 0);
			seeker_strength_key(wip, ctx.first_time, 3.0f);
			if (optional_string("+Target Lead Scaler:")) {
				stuff_float(&wip->target_lead_scaler);
				// For heat seekers a scaler of 0 means no lead, and the flag goes off. The locked
				// family below uses 1 as its neutral value.
				wip->wi_flags.set(WIF::Variable_lead_homing, wip->target_lead_scaler != 0.0f);
			}
		} else if (wip->is_locked_homing()) {
			turn_keys(wip, 1);
			if (optional_string("+Min Lock Time:")) {
				stuff_float(&wip->min_lock_time);
			}
			if (optional_string("+Lock Pixels/Sec:")) {
				stuff_int(&wip->lock_pixels_per_sec);
			}
			if (optional_string("+Catch-up Pixels/Sec:")) {
				stuff_int(&wip->catchup_pixels_per_sec);
			}
			if (optional_string("+Catch-up Penalty:")) {
				stuff_int(&wip->catchup_pixel_penalty);
			}
			seeker_strength_key(wip, ctx.first_time, 2.0f);
			if (optional_string("+Lock FOV:")) {
				float fov = 0.0f;
				stuff_float(&fov);
				if (fov < 0.0f || fov > 360.0f) {
					error_display(
					    0,
					    "Lock FOV values should be between 0 and 360 degrees; ignoring value of %f for missile "
					    "'%s'.",
					    fov, wip->name);
				} else {
					// Stored as the cosine of half the angle: 90 degrees gives about 0.707 and 360
					// gives -1, which every direction satisfies. A value outside 0 to 360 leaves
					// the field as it was.
					wip->lock_fov = std::cos(fov / 2.0f * Pi / 180.0f);
				}
			}
			if (optional_string("+Target Lead Scaler:")) {
				stuff_float(&wip->target_lead_scaler);
				wip->wi_flags.set(WIF::Variable_lead_homing, wip->target_lead_scaler != 1.0f);
			}
			if (optional_string("+Target Lock Restriction:")) {
				// The restriction is held as a number: 0 for the current target only, 1 for the
				// current target with any subsystem, 2 for any target.
				if (optional_string("current target, any subsystem")) {
					wip->target_restrict = 1;
				} else if (optional_string("any target")) {
					wip->target_restrict = 2;
				} else {
					// The result is ignored on purpose: the words are consumed if they are there,
					// and 0 is the outcome either way.
					optional_string("current target only");
					wip->target_restrict = 0;
				}
			}
			if (optional_string("+Independent Seekers:")) {
				stuff_boolean(&wip->multi_lock);
			}
			if (optional_string("+Target Lock Objecttypes:")) {
				if (optional_string("ships")) {
					wip->target_restrict_objecttypes = weapon_info::LR_Objecttypes::LRO_SHIPS;
				} else if (optional_string("bombs")) {
					wip->target_restrict_objecttypes = weapon_info::LR_Objecttypes::LRO_WEAPONS;
					// Bombs can be chosen only together with "any target", so another restriction
					// is raised to 2. This needs the restriction key to have been read first.
					if (wip->target_restrict != 2) {
						error_display(0, "+Target Lock Objecttypes: bombs is currently incompatibly with any +Target "
						                 "Lock Restriction but 'any target'");
						wip->target_restrict = 2;
					}
				}
			}
			if (optional_string("+Trigger Hold:")) {
				stuff_boolean(&wip->trigger_lock);
			}
			if (optional_string("+Reset On Launch:")) {
				stuff_boolean(&wip->launch_reset_locks);
			}
			if (optional_string("+Max Seekers Per Target:")) {
				stuff_int(&wip->max_seekers_per_target);
			}
			if (optional_string("+Max Active Seekers:")) {
				stuff_int(&wip->max_seeking);
			}
		} else {
			Error(LOCATION, "Illegal homing type = %s.\nMust be HEAT, ASPECT or JAVELIN.\n", temp_type);
		}

		using LRT = weapon_info::LockRestrictionType;
		for (const auto& [key, kind] :
		     std::initializer_list<std::pair<const char*, LRT>>{{"+Ship Types:", LRT::TYPE},
		                                                        {"+Ship Classes:", LRT::CLASS},
		                                                        {"+Species:", LRT::SPECIES},
		                                                        {"+IFFs:", LRT::IFF}}) {
			if (optional_string(key)) {
				TQX_vector<TQX_string> names;
				stuff_string_list(names);
				for (auto& n : names) {
					// Restrictions are stored as names with their kind. Entries add to the list,
					// so a modifying table extends the restrictions of earlier ones.
					wip->ship_restrict_strings.emplace_back(kind, std::move(n));
				}
			}
		}
		// Runs after the keys of the other families, so the values they set stay in the class and
		// only the homing kind changes. The test uses the section's kind, not "$Subtype:".
		if (ctx.subtype == WP_LASER && !wip->wi_flags[WIF::Homing_heat]) {
			table_warning("Homing primary %s must be a heat seeker. Setting to heat", wip->name);
			wip->wi_flags.remove(WIF::Homing_aspect).remove(WIF::Homing_javelin).set(WIF::Homing_heat);
		}
	}
	if (optional_string("$Homing Auto-Target Method:")) {
		char method[NAME_LENGTH];
		stuff_string(method, STRING_TYPE_NAME, NAME_LENGTH);
		if (!stricmp(method, "CLOSEST")) {
			wip->auto_target_method = weapon_info::HomingAcquisitionType::CLOSEST;
		} else if (!stricmp(method, "RANDOM")) {
			wip->auto_target_method = weapon_info::HomingAcquisitionType::RANDOM;
		} else {
			table_warning("Homing weapon %s has an unrecognized Homing Auto-Target Method %s", wip->name, method);
		}
	}
	if (optional_string("$Swarm:")) {
		int count = 0;
		stuff_int(&count);
		wip->swarm_count = static_cast<short>(count);
		wip->wi_flags.set(WIF::Swarm);
	}
	if (wip->wi_flags[WIF::Swarm] && optional_string("+SwarmWait:")) {
		float wait = 0.0f;
		stuff_float(&wait);
		// The whole volley has to fit inside the fire wait. With a wait of 0.25 and 4 missiles, a
		// fire wait of 2 is accepted and stored as 250 ms; a fire wait of 1 equals the volley's
		// length and is ignored. "$Fire Wait:" was read in an earlier group.
		if (wait > 0.0f && wip->fire_wait > wait * wip->swarm_count) {
			wip->SwarmWait = static_cast<int>(wait * 1000.0f);
		}
	}
}

// ---- Flight, sounds, rearm, ranges, flags -----------------------------------------------------------

void parse_flight_and_flags(weapon_entry_context& ctx)
{
	using WIF = Weapon::Info_Flags;
	weapon_info* wip = ctx.wip;
	if (optional_string("$Acceleration Time:")) {
		stuff_float(&wip->acceleration_time);
	}
	if (optional_string("$Velocity Inherit:")) {
		stuff_float(&wip->vel_inherit_amount);
		// The table gives a percentage and the field holds a fraction: 50 becomes 0.5.
		wip->vel_inherit_amount /= 100.0f;
	}
	if (optional_string("$Free Flight Time:")) {
		stuff_float(&wip->free_flight_time);
	} else if (ctx.first_time && wip->is_homing()) {
		// A new homing secondary flies free for half a second, a homing primary not at all. The
		// homing flags come from parse_homing, which is why that group runs earlier.
		wip->free_flight_time = ctx.subtype == WP_LASER ? 0.0f : 0.5f;
	}
	if (optional_string("$Free Flight Speed:")) {
		float dropped = 0.0f;
		// The value is read and thrown away so that parsing can go on with the next key.
		stuff_float(&dropped);
		error_display(0,
		              "$Free Flight Speed: used for weapon '%s' is depreciated and ignored, use $Free Flight Speed "
		              "Factor: instead. ",
		              wip->name);
	}
	if (optional_string("$Free Flight Speed Factor:")) {
		stuff_float(&wip->free_flight_speed_factor);
		// A factor under 0.01 is replaced by a quarter, the same default a new homing class gets
		// below.
		if (wip->free_flight_speed_factor < 0.01f) {
			error_display(0,
			              "Free Flight Speed Factor value is too low for weapon '%s'. Resetting to default (0.25 times "
			              "maximum)",
			              wip->name);
			wip->free_flight_speed_factor = 0.25f;
		}
	} else if (ctx.first_time && wip->is_homing()) {
		wip->free_flight_speed_factor = 0.25f;
	}
	if (optional_string("$Gravity Const:")) {
		stuff_float(&wip->gravity_const);
	}
	parse_game_sound("$PreLaunchSnd:", &wip->pre_launch_snd);
	if (optional_string("+PreLaunchSnd Min Interval:")) {
		stuff_int(&wip->pre_launch_snd_min_interval);
	}
	struct sound_key {
		const char* key;
		gamesnd_id* field;
	};
	// The sound keys are tried in the order of this list, so it also fixes their order in an
	// entry.
	for (const sound_key& k :
	     {sound_key{"$LaunchSnd:", &wip->launch_snd}, sound_key{"$CockpitLaunchSnd:", &wip->cockpit_launch_snd},
	      sound_key{"$ImpactSnd:", &wip->impact_snd}, sound_key{"$Disarmed ImpactSnd:", &wip->disarmed_impact_snd},
	      sound_key{"$Shield ImpactSnd:", &wip->shield_impact_snd}, sound_key{"$FlyBySnd:", &wip->flyby_snd},
	      sound_key{"$AmbientSnd:", &wip->ambient_snd}, sound_key{"$StartFiringSnd:", &wip->start_firing_snd},
	      sound_key{"$LoopFiringSnd:", &wip->loop_firing_snd},
	      sound_key{"$LinkedLoopFiringSnd:", &wip->linked_loop_firing_snd},
	      sound_key{"$EndFiringSnd:", &wip->end_firing_snd}, sound_key{"$TrackingSnd:", &wip->hud_tracking_snd},
	      sound_key{"$LockedSnd:", &wip->hud_locked_snd}, sound_key{"$InFlightSnd:", &wip->hud_in_flight_snd}}) {
		parse_game_sound(k.key, k.field);
	}
	if (optional_string("+Inflight sound type:")) {
		char type[NAME_LENGTH];
		stuff_string(type, STRING_TYPE_NAME, NAME_LENGTH);
		if (!stricmp(type, "TARGETED")) {
			wip->in_flight_play_type = weapon_info::InFlightSoundType::TARGETED;
		} else if (!stricmp(type, "UNTARGETED")) {
			wip->in_flight_play_type = weapon_info::InFlightSoundType::UNTARGETED;
		} else if (!stricmp(type, "ALWAYS")) {
			wip->in_flight_play_type = weapon_info::InFlightSoundType::ALWAYS;
		} else {
			table_warning("Unknown in-flight sound type \"%s\"!", type);
			wip->in_flight_play_type = weapon_info::InFlightSoundType::ALWAYS;
		}
	}
	if (optional_string("$Model:")) {
		// A second spelling of "$Model file:" at a later place in the entry. When both are given
		// this one wins, including the render type.
		stuff_string(wip->qmfbitmap_name, STRING_TYPE_NAME, NAME_LENGTH);
		wip->render_type = valid_fname(wip->qmfbitmap_name) ? WRT_MODEL : WRT_NONE;
	}
	if (optional_string("$Rearm Rate:")) {
		// Remembered for the ballistic check below, which can't run before parse_wi_flags has read
		// the flags.
		if (ctx.subtype != WP_MISSILE) {
			ctx.primary_rearm_rate_specified = true;
		}
		float rate = 0.0f;
		stuff_float(&rate);
		if (rate > 0.0f) {
			// Stores the inverse of the table value: 2 becomes 0.5. Zero would divide by zero and
			// a negative value makes no sense, so both give 1.
			wip->rearm_rate = 1.0f / rate;
		} else {
			table_warning("Rearm wait of less than 0 on weapon %s; setting to 1", wip->name);
			wip->rearm_rate = 1.0f;
		}
	}
	if (optional_string("$Rearm Ammo Increment:")) {
		int increment = 0;
		stuff_int(&increment);
		if (increment >= 1) {
			wip->reloaded_per_batch = increment;
		} else if (wip->reloaded_per_batch == -1) {
			table_warning(
			    "Rearm increment amount of 0 or less in weapon %s, setting to the default, 4 for missiles or 100 "
			    "for ballistic primaries.",
			    wip->name);
		} else {
			table_warning("Rearm increment amount of 0 or less in weapon %s, keeping at previously defined value.",
			              wip->name);
		}
	}
	if (wip->reloaded_per_batch == -1) {
		// The default applies to whichever entry first leaves the batch size unset: 4 for
		// secondaries and 100 for the rest.
		wip->reloaded_per_batch = ctx.subtype == WP_MISSILE ? 4 : 100;
	}
	if (optional_string("$Disallow Support Rearm:")) {
		stuff_boolean(&wip->disallow_rearm);
	}
	const float max_reach = std::min(wip->max_speed * wip->lifetime, wip->weapon_range);
	if (optional_string("+Weapon Range:")) {
		stuff_float(&wip->weapon_range);
	}
	// How far a shot can get, limited by speed times lifetime and by the range key. A speed of 400
	// over 3 s reaches 1200; with a range of 1000 it is 1000. It is worked out after "+Weapon
	// Range:" so the checks below use the new range.
	const float reach = std::min(wip->max_speed * wip->lifetime, wip->weapon_range);
	(void)max_reach;
	if (optional_string("+Weapon Min Range:")) {
		float min_range = 0.0f;
		stuff_float(&min_range);
		// The minimum has to lie strictly between 0 and the reach. Anything else would leave no
		// distance to fire at, so it becomes 0.
		if (min_range > 0.0f && min_range < reach) {
			wip->weapon_min_range = min_range;
		} else {
			table_warning("Invalid minimum range on weapon %s; setting to 0", wip->name);
			wip->weapon_min_range = 0.0f;
		}
	}
	if (optional_string("+Weapon Optimum Range:")) {
		stuff_float(&wip->optimum_range);
		// Both ends are allowed here: the optimum may equal the minimum range or the reach. The
		// minimum range has to be read first.
		if (wip->optimum_range < wip->weapon_min_range || wip->optimum_range > reach) {
			table_warning("Optimum range on weapon %s must be within its min range and max range", wip->name);
			wip->optimum_range = 0.0f;
		}
	}
	if (optional_string("$Pierce Objects:")) {
		stuff_boolean(&wip->pierce_objects);
		if (optional_string("+Spawn Children On Pierce:")) {
			stuff_boolean(&wip->spawn_children_on_pierce);
		}
	}
	// Reads the flag keys. The checks that follow, and the groups after this one, rely on the
	// flags being set by now.
	parse_wi_flags(wip);

	for (const auto& name : Retail_dogfight_weapons) {
		if (name == wip->name) {
			wip->wi_flags.set(WIF::Dogfight_weapon);
		}
	}
	// Ballistic primaries carry ammunition and so need a rearm rate. The default is filled in for
	// new classes only; a modifying entry without the key keeps the rate it has.
	if (ctx.subtype == WP_LASER) {
		if (wip->wi_flags[WIF::Ballistic] && !ctx.primary_rearm_rate_specified && ctx.first_time) {
			table_warning("$Rearm Rate for ballistic primary %s not specified.  Defaulting to 100...\n", wip->name);
			wip->rearm_rate = 100.0f;
		} else if (!wip->wi_flags[WIF::Ballistic] && ctx.primary_rearm_rate_specified) {
			table_warning("$Rearm Rate specified for non-ballistic primary %s\n", wip->name);
		}
	} else if (wip->wi_flags[WIF::Ballistic]) {
		table_warning("Secondary weapon %s can't be ballistic.  Removing this flag...\n", wip->name);
		// Secondaries lose the flag, which also means the cargo check below treats them by their
		// section's kind alone.
		wip->wi_flags.remove(WIF::Ballistic);
	}
	if (wip->wi_flags[WIF::Emp] && wip->shockwave.outer_rad == 0.0f) {
		table_warning("Outer blast radius of weapon %s is zero - EMP will not work.\nAdd $Outer Radius to weapon table "
		              "entry.\n",
		              wip->name);
	}
	if ((ctx.subtype == WP_MISSILE || wip->wi_flags[WIF::Ballistic]) && wip->cargo_size == 0.0f) {
		// Classes that take up cargo space get at least a non-zero size, since a capacity divided
		// by 0 would have no meaning.
		table_warning("Cargo size of weapon %s cannot be 0.  Setting to 1.\n", wip->name);
		wip->cargo_size = 1.0f;
	}
}

// ---- EMP, leech, corkscrew, electronics, spawning, local SSM, countermeasures -------------------

using WIF = Weapon::Info_Flags;

// A modifier whose behaviour needs a flag sets the flag itself.
void flagged_float_key(weapon_info* wip, const char* key, WIF flag, float* field, const char* warning)
{
	// The value is stored whether or not the flag was there; the warning only tells the author
	// that the flag was added.
	if (!optional_string(key)) {
		return;
	}
	stuff_float(field);
	if (!wip->wi_flags[flag]) {
		table_warning(warning, wip->name);
		wip->wi_flags.set(flag);
	}
}

void new_style_only_key(weapon_info* wip, const char* key, float* field, const char* warning)
{
	if (!optional_string(key)) {
		return;
	}
	// The value is stored even for old-style electronics and the author is warned. "+New Style:"
	// has to come before these keys, or elec_use_new_style still holds its old value.
	stuff_float(field);
	if (wip->elec_use_new_style == 0) {
		table_warning("%s", warning);
	}
}

void int_key(const char* key, int* field)
{
	if (optional_string(key)) {
		stuff_int(field);
	}
}

void float_key(const char* key, float* field)
{
	if (optional_string(key)) {
		stuff_float(field);
	}
}

void bool_key(const char* key, bool* field)
{
	if (optional_string(key)) {
		stuff_boolean(field);
	}
}

// Each of the repeatable spawn keys fills the spawn types in turn; occurrences past the last type
// are read and dropped.
template <typename Read>
void repeat_spawn_key(const char* key, weapon_info* wip, Read read)
{
	// The first occurrence fills type 0, the second type 1 and so on. Past the limit the reader
	// gets a null pointer, so it still has to consume the value but must not store it.
	for (int n = 0; optional_string(key); ++n) {
		read(n < MAX_SPAWN_TYPES_PER_WEAPON ? &wip->spawn_info[n] : nullptr, n);
	}
}

// Children an interval spawn type adds over the weapon's flight.
int interval_children(const weapon_info& wi, const weapon_info::spawn_weapon_info& si)
{
	// An interval below 0.1 marks a type that spawns at detonation only, so it adds nothing in
	// flight.
	if (si.spawn_interval < 0.1f) {
		return 0;
	}
	const float delay = std::max(si.spawn_interval_delay, 0.0f);
	// A delay past the lifetime spawns nothing rather than taking children away.
	const float flight = std::max(wi.lifetime - delay, 0.0f);
	// With a lifetime of 10, a delay of 2, an interval of 0.5 and a count of 3 this is 3 * (8 /
	// 0.5) = 48. The fraction is dropped at the very end, after the multiplication.
	return static_cast<int>(si.spawn_count * (flight / si.spawn_interval));
}

void parse_spawn_keys(weapon_entry_context& ctx)
{
	// Each kind of key is read for all spawn types before the next kind is tried. Entries
	// therefore group equal keys together, and the position within a group picks the type.
	weapon_info* wip = ctx.wip;
	repeat_spawn_key("$Spawn Angle:", wip, [](weapon_info::spawn_weapon_info* si, int) {
		float v = 0.0f;
		stuff_float(&v);
		if (si != nullptr) {
			si->spawn_angle = v;
		}
	});
	repeat_spawn_key("$Spawn Minimum Angle:", wip, [](weapon_info::spawn_weapon_info* si, int) {
		float v = 0.0f;
		stuff_float(&v);
		if (si != nullptr) {
			si->spawn_min_angle = v;
		}
	});
	repeat_spawn_key("$Spawn Interval:", wip, [wip](weapon_info::spawn_weapon_info* si, int n) {
		float interval = 0.0f;
		stuff_float(&interval);
		if (si == nullptr) {
			return;
		}
		float delay = 0.0f;
		if (optional_string("+Delay:")) {
			stuff_float(&delay);
			char curve_name[NAME_LENGTH + 32];
			// The class name and type number make the curve name unique, so two types of one
			// weapon don't overwrite each other's delay.
			snprintf(curve_name, sizeof(curve_name), "%sSpawnDelayCurve%d", wip->name, n);
			// A modifying entry reuses the curve its first reading made.
			int curve = curve_get_by_name(curve_name);
			if (curve < 0) {
				Curves.emplace_back(curve_name);
				curve = static_cast<int>(Curves.size()) - 1;
			}
			// Two keyframes hold the spawn rate back: the multiplier is 0 at age 0 and reaches 1
			// at the keyframe at age delay. The keyframes are replaced on each reading, so a
			// changed delay takes effect without a second curve.
			curve_keyframe k0;
			k0.pos = {0.0f, 0.0f};
			k0.interp_func = CurveInterpFunction::Constant;
			k0.param1 = 0.0f;
			k0.param2 = 1.0f;
			curve_keyframe k1 = k0;
			k1.pos = {delay, 1.0f};
			Curves[static_cast<size_t>(curve)].keyframes = {k0, k1};
			modular_curves_entry entry;
			entry.curve_idx = curve;
			wip->weapon_curves.add_curve("Age", weapon_info::WeaponCurveOutputs::SPAWN_RATE_MULT, entry);
		}
		// At 0.1 and above the interval and its delay are stored together. An interval of exactly
		// 0 changes nothing and gives no warning.
		if (interval >= 0.1f) {
			si->spawn_interval = interval;
			si->spawn_interval_delay = delay;
		} else if (interval > 0.0f) {
			table_warning("Weapon '%s' spawn interval must be greater than %1.1f seconds.\n", wip->name, 0.1);
		}
	});
	repeat_spawn_key("$Spawn Chance:", wip, [wip](weapon_info::spawn_weapon_info* si, int) {
		float chance = 0.0f;
		stuff_float(&chance);
		if (si == nullptr) {
			return;
		}
		// An invalid chance is refused instead of clamped, and the type keeps its previous chance.
		if (chance >= 0.0f && chance <= 1.0f) {
			si->spawn_chance = chance;
		} else {
			table_warning("Weapon '%s' spawn chance is invalid. Only 0 - 1 is valid.\n", wip->name);
		}
	});
	repeat_spawn_key("$Spawn Effect:", wip, [wip](weapon_info::spawn_weapon_info* si, int) {
		// Parsed before the null check, because the effect's text has to be consumed even when
		// there is no spawn type to hold it.
		const ParticleEffectHandle effect = particle::util::parseEffect(wip->name);
		if (si != nullptr) {
			si->spawn_effect = effect;
		}
	});
	repeat_spawn_key("$Spawn Aimed:", wip, [](weapon_info::spawn_weapon_info* si, int) {
		bool aimed = false;
		stuff_boolean(&aimed);
		if (si != nullptr) {
			si->spawn_aimed = aimed;
		}
	});
	repeat_spawn_key("$Spawn Aim Lead:", wip, [wip](weapon_info::spawn_weapon_info* si, int) {
		float lead = 0.0f;
		stuff_float(&lead);
		if (lead < 0.0f) {
			table_warning("Weapon '%s': $Spawn Aim Lead cannot be negative. Setting to 0.\n", wip->name);
			lead = 0.0f;
		}
		if (si != nullptr) {
			si->spawn_aim_lead = lead;
		}
	});
	// Checked after all the spawn keys, as a lead and its aimed setting come from two different
	// key groups.
	for (int n = 0; n < wip->num_spawn_weapons_defined; ++n) {
		const weapon_info::spawn_weapon_info& si = wip->spawn_info[n];
		if (si.spawn_aim_lead > 0.0f && !si.spawn_aimed) {
			table_warning("Weapon '%s' spawn %d: $Spawn Aim Lead is set but $Spawn Aimed is NO. Lead will be "
			              "ignored.\n",
			              wip->name, n);
		}
	}
}

int lssm_warp_effect(const char* weapon_name)
{
	int index = 0;
	// The warp effect may be a number or a name. A number is tried first; when none is there, the
	// text is read as a fireball name. Both ways fall back to index 1 when nothing fits.
	if (stuff_int_optional(&index) == 2) {
		const int count = static_cast<int>(Fireball_info.size());
		if (index >= 0 && index < count) {
			return index;
		}
		table_warning("Fireball index [%d] out of range (should be 0-%d) for LSSM weapon [%s].", index, count - 1,
		              weapon_name);
		return 1;
	}
	char name[NAME_LENGTH];
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
	const int found = fireball_info_lookup(name);
	if (found < 0) {
		table_warning("Unknown fireball [%s] to use as warp effect for LSSM weapon [%s].", name, weapon_name);
		return 1;
	}
	return found;
}

void parse_countermeasure_keys(weapon_info* wip)
{
	// Classes of the countermeasure section get the flag once their entry is read.
	if (!wip->wi_flags[WIF::Cmeasure] && !Reading_countermeasure_section) {
		table_warning("Weapon '%s' has countermeasure information defined, but the \"countermeasure\" flag wasn't "
		              "found in the '$Flags:' field.\n",
		              wip->name);
	}
	float_key("+Heat Effectiveness:", &wip->cm_heat_effectiveness);
	float_key("+Aspect Effectiveness:", &wip->cm_aspect_effectiveness);
	float_key("+Effective Radius:", &wip->cm_effective_rad);
	float_key("+Missile Detonation Radius:", &wip->cm_detonation_rad);
	if (optional_string("+Launch Vector:")) {
		stuff_vec3d(&wip->cm_launch_vec);
	}
	if (optional_string("+Launch Speed:")) {
		stuff_float(&wip->cm_launch_speed);
		// A negative speed can't be kept because stuff_float has already overwritten the old one,
		// so a fixed 25 goes in.
		if (wip->cm_launch_speed < 0.0f) {
			table_warning("Countermeasure launch speed for weapon '%s' should be non-negative. Value will not be "
			              "used.",
			              wip->name);
			wip->cm_launch_speed = 25.0f;
		}
	}
	if (optional_string("+Launch Variance:")) {
		stuff_float(&wip->cm_launch_variance);
		if (wip->cm_launch_variance < 0.0f) {
			table_warning("Countermeasure launch variance for weapon '%s' should be non-negative. Value will not be "
			              "used.",
			              wip->name);
			wip->cm_launch_variance = 2.0f;
		}
	}
	bool_key("+Single Missile Kill:", &wip->cm_kill_single);
	int_key("+Pulse Interval:", &wip->cmeasure_timer_interval);
	if (optional_string_either("+Use Fire Wait:", "+Use Fire Wait") >= 0) {
		// Takes the fire wait in milliseconds as it stands now: 0.5 s gives 500. A later table
		// that changes only "$Fire Wait:" doesn't update it.
		wip->cmeasure_firewait = static_cast<int>(wip->fire_wait * 1000.0f);
	}
	// Reads into a local first, so a value of 0 or less leaves the old multiplier untouched.
	const auto multiplier_key = [](const char* key, float* field, const char* warning) {
		if (!optional_string(key)) {
			return;
		}
		float value = 0.0f;
		stuff_float(&value);
		if (value > 0.0f) {
			*field = value;
		} else {
			table_warning(warning, static_cast<double>(value));
		}
	};
	multiplier_key("+Failure Launch Delay Multiplier for AI:", &wip->cmeasure_failure_delay_multiplier_ai,
	               "\"+Failure Launch Delay Multiplier for AI:\" should be > 0 (read %f). Value will not be used. ");
	multiplier_key("+Successful Launch Delay Multiplier for AI:", &wip->cmeasure_success_delay_multiplier_ai,
	               "\"+Successful Launch Delay Multiplier for AI:\" should be > 0 (read %f). Value will not be used. ");
}

// ---- Trail, icons, impact, flight-state and muzzle effects -------------------------------------

// An older impact explosion: one particle of the animation, its own length, at the table radius
// (beams scatter the size a little).
ParticleEffectHandle legacy_explosion_effect(int bitmap, float radius, bool beam)
{
	// Builds a single particle that neither inherits the hit object's motion nor moves by itself,
	// and that is exempt from detail and distance culling. A beam with radius 10 draws sizes
	// between 12 and 19; other weapons use exactly 10.
	particle::ParticleEffect effect;
	effect.m_particleNum = ::util::UniformFloatRange(1.0f);
	effect.m_vel_inherit = ::util::UniformFloatRange(0.0f);
	effect.m_velocity_scaling = ::util::UniformFloatRange(0.0f);
	effect.m_affectedByDetail = false;
	effect.m_distanceCulled = -1.0f;
	effect.m_lifetime = ::util::UniformFloatRange(-1.0f);
	effect.m_radius = beam ? ::util::UniformFloatRange(radius * 1.2f, radius * 1.9f) : ::util::UniformFloatRange(radius);
	effect.m_bitmap_list = {bitmap};
	return particle::ParticleManager::get()->addEffect(std::move(effect));
}

// The numbers shared by the main spray and the splash of one piercing impact. Velocity and
// particle count are passed separately because they differ between the two.
struct legacy_spray {
	float radius = 0.0f, life = 0.0f, variance = 0.0f;
	int count = 0;
};

// An older piercing spray of count particles scattered around the hit direction at velocity.
ParticleEffectHandle legacy_spray_effect(int bitmap, const legacy_spray& s, float velocity, float count_lo,
                                         float count_hi)
{
	particle::ParticleEffect effect;
	effect.m_particleNum = ::util::UniformFloatRange(count_lo, count_hi);
	effect.m_vel_inherit = ::util::UniformFloatRange(1.0f);
	effect.m_velocityVolume = std::make_shared<particle::LegacyAACuboidVolume>(s.variance, 1.0f, true);
	// For a negative velocity the half value is the larger one: -10 gives -5 and -20. Sorting the
	// two keeps the lower bound below the upper.
	effect.m_velocity_scaling = ::util::UniformFloatRange(std::min(velocity * 0.5f, velocity * 2.0f),
	                                                      std::max(velocity * 0.5f, velocity * 2.0f));
	effect.m_affectedByDetail = true;
	effect.m_distanceCulled = 10.0f;
	// Table values are centres that are spread out: a life of 1 gives 0.25 to 2, and a radius of 4
	// gives 2 to 8.
	effect.m_lifetime = ::util::UniformFloatRange(s.life * 0.25f, s.life * 2.0f);
	effect.m_radius = ::util::UniformFloatRange(s.radius * 0.5f, s.radius * 2.0f);
	effect.m_bitmap_list = {bitmap};
	return particle::ParticleManager::get()->addEffect(std::move(effect));
}

// Loads an older effect animation named after key; -1 (with the warning) when it does not load.
int legacy_effect_anim(const char* key, const weapon_info* wip, const char* warning)
{
	// -2 means the key isn't there, as opposed to -1 for a name such as "none".
	// parse_impact_effects needs the difference to tell "not mentioned" from "no effect wanted".
	if (!optional_string(key)) {
		return -2;
	}
	char name[NAME_LENGTH];
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
	if (!valid_fname(name)) {
		return -1;
	}
	const int bitmap = bm_load_animation(name);
	if (bitmap < 0) {
		table_warning(warning, name, wip->name);
	}
	return bitmap;
}

float float_or(const char* key, float fallback)
{
	// Returns the key's value, or the fallback without the key. Callers also use it to consume a
	// key whose value may turn out not to matter.
	float value = fallback;
	if (optional_string(key)) {
		stuff_float(&value);
	}
	return value;
}

void parse_trail(weapon_info* wip)
{
	if (!optional_string("$Trail:")) {
		return;
	}
	// Giving a trail block is enough to switch trails on. The fields that the block leaves out
	// keep their earlier values.
	wip->wi_flags.set(WIF::Trail);
	trail_info* ti = &wip->tr_info;
	float_key("+Start Width:", &ti->w_start);
	float_key("+End Width:", &ti->w_end);
	float_key("+Start Alpha:", &ti->a_start);
	float_key("+End Alpha:", &ti->a_end);
	if (optional_string("+Alpha Decay Exponent:")) {
		stuff_float(&ti->a_decay_exponent);
		if (ti->a_decay_exponent < 0.0f) {
			table_warning("Trail Alpha Decay Exponent of weapon %s cannot be negative. Resetting to 1.\n", wip->name);
			ti->a_decay_exponent = 1.0f;
		}
	}
	if (optional_string("+Max Life:")) {
		stuff_float(&ti->max_life);
		// The spew time in milliseconds comes from the trail's life: 2 s gives 2000 / 129 = 15
		// after integer division. It changes only together with "+Max Life:".
		ti->spew_duration = static_cast<int>(ti->max_life * 1000.0f) / 129;
	}
	float_key("+Spread:", &ti->spread);
	// The one required key of the block: a trail can't be drawn without a texture. The bitmap id
	// is reset because it would belong to the old file name.
	required_string("+Bitmap:");
	stuff_string(ti->texture.filename, STRING_TYPE_NAME, NAME_LENGTH);
	ti->texture.bitmap_id = -1;
	if (optional_string("+Bitmap Stretch:")) {
		stuff_float(&ti->texture_stretch);
		// A stretch of 0 would leave the texture without extent along the trail, so it becomes 1.
		if (ti->texture_stretch == 0.0f) {
			table_warning("Trail bitmap stretch of weapon %s cannot be 0.  Setting to 1.\n", wip->name);
			ti->texture_stretch = 1.0f;
		}
	}
	int_key("+Faded Out Sections:", &ti->n_fade_out_sections);
}

void parse_impact_effects(weapon_entry_context& ctx)
{
	weapon_info* wip = ctx.wip;
	// Uses the section's kind, because the beam flag may not be set yet: parse_beam runs two
	// groups later.
	const bool beam = ctx.subtype == WP_BEAM;
	if (optional_string("$Impact Effect:")) {
		wip->impact_weapon_expl_effect = particle::util::parseEffect(wip->name);
	} else {
		const int bitmap = legacy_effect_anim("$Impact Explosion:", wip, "Couldn't load effect '%s' for weapon '%s'.");
		// The radius key is read even without an animation, so that it doesn't block the keys
		// after it.
		const float radius = float_or("$Impact Explosion Radius:", 1.0f);
		if (bitmap >= 0 && radius > 0.0f) {
			wip->impact_weapon_expl_effect = legacy_explosion_effect(bitmap, radius, beam);
		}
	}

	if (optional_string("$Shield Impact Explosion Radius:")) {
		stuff_float(&wip->shield_impact_explosion_radius);
	} else if (ctx.first_time) {
		// A new class takes the mean radius of its impact effect: two parts that average 2 and 4
		// give 3. Without a valid effect it stays at 1. The impact effect has to be settled before
		// this.
		wip->shield_impact_explosion_radius = 1.0f;
		if (wip->impact_weapon_expl_effect.isValid()) {
			const auto& parts = particle::ParticleManager::get()->getEffect(wip->impact_weapon_expl_effect);
			if (!parts.empty()) {
				float sum = 0.0f;
				for (const particle::ParticleEffect& part : parts) {
					sum += part.m_radius.avg();
				}
				wip->shield_impact_explosion_radius = sum / static_cast<float>(parts.size());
			}
		}
	}
	float_key("$Shield Impact Effect Radius:", &wip->shield_impact_effect_radius);

	if (optional_string("$Dinky Impact Effect:")) {
		wip->dinky_impact_weapon_expl_effect = particle::util::parseEffect(wip->name);
	} else {
		const int bitmap =
		    legacy_effect_anim("$Dinky Impact Explosion:", wip, "Couldn't load effect '%s' for weapon '%s'.");
		if (bitmap != -2) {
			const float radius = float_or("$Dinky Impact Explosion Radius:", 1.0f);
			if (bitmap >= 0 && radius > 0.0f) {
				wip->dinky_impact_weapon_expl_effect = legacy_explosion_effect(bitmap, radius, beam);
			}
		} else if (ctx.first_time) {
			// A new class that doesn't mention a dinky explosion reuses the main impact effect.
			// Naming "none" gives -1 and so avoids this copy, leaving the class without a dinky
			// effect of its own.
			wip->dinky_impact_weapon_expl_effect = wip->impact_weapon_expl_effect;
		}
		float_or("$Dinky Impact Explosion Radius:", 0.0f); // a stray second radius, dropped
	}

	if (optional_string("$Piercing Impact Effect:")) {
		wip->piercing_impact_effect = particle::util::parseEffect(wip->name);
		if (ctx.first_time) {
			// The secondary effect belongs to the older keys. A new class with a full particle
			// effect starts without one.
			wip->piercing_impact_secondary_effect = ParticleEffectHandle::invalid();
		}
	} else {
		const int bitmap =
		    legacy_effect_anim("$Piercing Impact Explosion:", wip, "Failed to load effect '%s' for weapon %s!");
		// All the older keys are consumed in table order before deciding whether they make an
		// effect; without an animation or a radius they are read and dropped.
		legacy_spray s;
		s.radius = float_or("$Piercing Impact Radius:", 0.0f);
		const float velocity = float_or("$Piercing Impact Velocity:", 0.0f);
		const float splash = float_or("$Piercing Impact Splash Velocity:", 0.0f);
		s.variance = float_or("$Piercing Impact Variance:", 0.0f);
		s.life = float_or("$Piercing Impact Life:", 0.0f);
		int_key("$Piercing Impact Particles:", &s.count);
		if (bitmap >= 0 && s.radius != 0.0f) {
			const float p = static_cast<float>(s.count);
			// A count of 10 gives 5 to 20 particles for the main spray and 2.5 to 10 for the
			// splash, which is made only when a splash velocity is given.
			wip->piercing_impact_effect = legacy_spray_effect(bitmap, s, velocity, p * 0.5f, p * 2.0f);
			if (splash != 0.0f) {
				wip->piercing_impact_secondary_effect = legacy_spray_effect(bitmap, s, splash, p * 0.25f, p);
			}
		}
	}
}

void parse_conditional_impact(weapon_info* wip)
{
	// The thresholds start at limits that let every health, damage ratio and angle pass, so a key
	// that is left out puts no condition on the hit.
	weapon_info::ConditionalImpact ci;
	ci.min_health_threshold = ::util::UniformFloatRange(std::numeric_limits<float>::lowest());
	ci.max_health_threshold = ::util::UniformFloatRange(std::numeric_limits<float>::max());
	ci.min_damage_hits_ratio = ::util::UniformFloatRange(std::numeric_limits<float>::lowest());
	ci.max_damage_hits_ratio = ::util::UniformFloatRange(std::numeric_limits<float>::max());
	ci.min_angle_threshold = ::util::UniformFloatRange(0.0f);
	ci.max_angle_threshold = ::util::UniformFloatRange(180.0f);
	ci.laser_pokethrough_threshold = 0.1f;

	ImpactCondition condition = 0;
	bool invalid_armor = false;
	if (optional_string("+Armor Type:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		if (!stricmp(name, "NO ARMOR")) {
			// "NO ARMOR" is filed under -1, apart from the armour indexes, which start at 0.
			condition = -1;
		} else {
			const int armor = armor_type_get_idx(name);
			if (armor < 0) {
				table_warning("Armor type '%s' not found for conditional impact in weapon %s!", name, wip->name);
				// The rest of the block still has to be read to keep the text position right. The
				// finished impact is dropped at the end.
				invalid_armor = true;
			}
			condition = armor;
		}
	} else if (optional_string("+Asteroid")) {
		condition = SpecialImpactCondition::ASTEROID;
	} else if (optional_string("+Debris")) {
		condition = SpecialImpactCondition::DEBRIS;
	} else if (optional_string("+Empty Space")) {
		condition = SpecialImpactCondition::EMPTY_SPACE;
	}

	// The limits are divided by 2.1 so that the distance between them still fits in a float: twice
	// max / 2.1 is about 0.95 of the maximum. The full limits would overflow to infinity when
	// subtracted.
	constexpr float lo = std::numeric_limits<float>::lowest() / 2.1f;
	constexpr float hi = std::numeric_limits<float>::max() / 2.1f;
	const auto range_key = [&](const char* key, ::util::ParsedRandomFloatRange* field) {
		if (optional_string(key)) {
			*field = ::util::ParsedRandomFloatRange::parseRandomRange(lo, hi);
		}
	};
	range_key("+Min Health Threshold:", &ci.min_health_threshold);
	range_key("+Max Health Threshold:", &ci.max_health_threshold);
	range_key("+Min Damage/Hitpoints Ratio:", &ci.min_damage_hits_ratio);
	range_key("+Max Damage/Hitpoints Ratio:", &ci.max_damage_hits_ratio);
	range_key("+Min Angle Threshold:", &ci.min_angle_threshold);
	range_key("+Max Angle Threshold:", &ci.max_angle_threshold);
	bool_key("+Dinky:", &ci.dinky);
	bool_key("+Disable If Player Parent:", &ci.disable_if_player_parent);
	bool_key("+Disable On Subsystem Passthrough:", &ci.disable_on_subsys_passthrough);
	required_string("+Effect Name:");
	ci.effect = particle::util::parseEffect(wip->name);
	if (optional_string("+Laser Pokethrough Effect Name:")) {
		ci.pokethrough_effect = particle::util::parseEffect(wip->name);
		float_key("+Laser Pokethrough Threshold:", &ci.laser_pokethrough_threshold);
		bool_key("+Disable Main On Pokethrough:", &ci.disable_main_on_pokethrough);
	}
	if (!invalid_armor) {
		// A condition can hold several impacts, and each block adds one. A modifying entry
		// therefore extends the list and does not replace it.
		wip->conditional_impacts[condition].push_back(std::move(ci));
	}
}

void state_effect_key(const char* key, weapon_info* wip, WeaponState state)
{
	if (optional_string(key)) {
		// Stores the effect under the weapon state it accompanies. A later entry with the same key
		// replaces it.
		wip->state_effects[static_cast<int>(state)] = particle::util::parseEffect(wip->name);
	}
}

void parse_trail_and_impacts(weapon_entry_context& ctx)
{
	weapon_info* wip = ctx.wip;
	parse_trail(wip);
	if (optional_string("$Icon:")) {
		stuff_string(wip->icon_filename, STRING_TYPE_NAME, NAME_LENGTH);
	}
	if (optional_string("$Anim:")) {
		stuff_string(wip->anim_filename, STRING_TYPE_NAME, NAME_LENGTH);
	}
	parse_impact_effects(ctx);
	while (optional_string("$Conditional Impact:")) {
		parse_conditional_impact(wip);
	}
	state_effect_key("$Inflight Effect:", wip, WeaponState::NORMAL);
	// The flight phases apply to missiles only. The test uses the class's own subtype, so
	// "$Subtype:" counts here, and for other classes these keys are not read.
	if (wip->subtype == WP_MISSILE) {
		state_effect_key("$Freeflight Effect:", wip, WeaponState::FREEFLIGHT);
		state_effect_key("$Ignition Effect:", wip, WeaponState::IGNITION);
		state_effect_key("$Homed Flight Effect:", wip, WeaponState::HOMED_FLIGHT);
		state_effect_key("$Unhomed Flight Effect:", wip, WeaponState::UNHOMED_FLIGHT);
	}
	if (optional_string("$Muzzle Effect:")) {
		// The newer effect key is tried first; the older muzzle flash name fills the same field
		// through a lookup.
		wip->muzzle_effect = particle::util::parseEffect(wip->name);
	} else if (optional_string("$Muzzleflash:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		wip->muzzle_effect = mflash_lookup(name);
	}
}

void parse_special(weapon_entry_context& ctx)
{
	weapon_info* wip = ctx.wip;
	float_key("$EMP Intensity:", &wip->emp_intensity);
	float_key("$EMP Time:", &wip->emp_time);
	flagged_float_key(wip, "$Recoil Modifier:", WIF::Apply_Recoil, &wip->recoil_modifier,
	                  "$Recoil Modifier specified for weapon %s but this weapon does not have the \"apply recoil\" "
	                  "weapon flag set. Automatically setting the flag");
	flagged_float_key(wip, "$Shudder Modifier:", WIF::Shudder, &wip->shudder_modifier,
	                  "$Shudder Modifier specified for weapon %s but this weapon does not have the \"shudder\" weapon "
	                  "flag set. Automatically setting the flag");
	float_key("$Leech Weapon:", &wip->weapon_reduce);
	float_key("$Leech Afterburner:", &wip->afterburner_reduce);
	if (optional_string("$Vampiric Healing Factor:")) {
		stuff_float(&wip->vamp_regen);
		if (!wip->wi_flags[WIF::Vampiric]) {
			table_warning("$Vampiric Healing Factor specified for weapon %s but this weapon does not have the "
			              "\"Vampiric\" weapon flag set. Automatically setting the flag",
			              wip->name);
			wip->wi_flags.set(WIF::Vampiric);
		}
		// Healing of zero or less would do nothing or drain, so it goes back to 1.
		if (wip->vamp_regen <= 0.0f) {
			table_warning("Vampiric Healing Factor '%s' must be greater than zero\nResetting value to default.",
			              wip->name);
			wip->vamp_regen = 1.0f;
		}
	}
	if (optional_string("$Corkscrew:")) {
		int_key("+Num Fired:", &wip->cs_num_fired);
		float_key("+Radius:", &wip->cs_radius);
		int_key("+Fire Delay:", &wip->cs_delay);
		bool_key("+Counter rotate:", &wip->cs_crotate);
		float_key("+Twist:", &wip->cs_twist);
		bool_key("+Random Start Angle:", &wip->cs_random_angle);
		float_key("+Start Angle:", &wip->cs_angle);
	}
	if (optional_string("$Electronics:")) {
		const int style = optional_string_either("+New Style:", "+Old Style:");
		if (style >= 0) {
			// The index of the matched key is turned around: the first spelling, "+New Style:", is
			// 0 and stores 1. With neither key the style stays as it was.
			wip->elec_use_new_style = style == 0 ? 1 : 0;
		}
		if (optional_string("+Area Of Effect")) {
			wip->wi_flags.set(WIF::Aoe_Electronics);
		}
		if (optional_string("+Intensity:")) {
			float dropped = 0.0f;
			stuff_float(&dropped);
			table_warning("+Intensity is deprecated");
		}
		int_key("+Lifetime:", &wip->elec_time);
		new_style_only_key(wip, "+Engine Multiplier:", &wip->elec_eng_mult,
		                   "+Engine multiplier may only be used with new style electronics");
		new_style_only_key(wip, "+Weapon Multiplier:", &wip->elec_weap_mult,
		                   "+Weapon multiplier may only be used with new style electronics");
		new_style_only_key(wip, "+Beam Turret Multiplier:", &wip->elec_beam_mult,
		                   "+Beam turret multiplier may only be used with new style electronics");
		new_style_only_key(wip, "+Sensors Multiplier:", &wip->elec_sensors_mult,
		                   "+Sensors multiplier may only be used with new style electronics");
		int_key("+Randomness Time:", &wip->elec_randomness);
	}
	parse_spawn_keys(ctx);
	float_key("$Lifetime Variation Factor When Child:", &wip->lifetime_variation_factor_when_child);
	// The block is looked for only when the class has the local SSM flag, which the flag group has
	// to set first. Without the flag the key is not consumed.
	if (wip->wi_flags[WIF::Local_ssm] && optional_string("$Local SSM:")) {
		int_key("+Warpout Delay:", &wip->lssm_warpout_delay);
		int_key("+Warpin Delay:", &wip->lssm_warpin_delay);
		float_key("+Stage 5 Velocity:", &wip->lssm_stage5_vel);
		float_key("+Warpin Radius:", &wip->lssm_warpin_radius);
		float_key("+Lock Range:", &wip->lssm_lock_range);
		if (optional_string("+Warp Effect:")) {
			wip->lssm_warpeffect = lssm_warp_effect(wip->name);
		}
	}
	if (optional_string("$Countermeasure:")) {
		parse_countermeasure_keys(wip);
	}
}

// ---- Beam data, type 5 options, beam flags and sections -----------------------------------------

const flag_def_list_new<Weapon::Beam_Info_Flags> Beam_info_flags[] = {
    {"burst shares random target", Weapon::Beam_Info_Flags::Burst_share_random, true},
    {"track own texture tiling", Weapon::Beam_Info_Flags::Track_own_texture_tiling, true},
    {"direct fire lead target", Weapon::Beam_Info_Flags::Direct_fire_lead_target, true},
};

// Up to five miss factors, one per skill level, into every team given.
void stuff_miss_factors(weapon_info* wip, bool all_teams, int team)
{
	// Fewer values than skill levels are allowed. Three factors set the first three levels and
	// leave the others as they were. All values are read once before the loop spreads them over
	// the teams.
	float factors[NUM_SKILL_LEVELS];
	int count = 0;
	while (count < NUM_SKILL_LEVELS && stuff_float_optional(&factors[count]) == 2) {
		++count;
	}
	for (int t = 0; t < static_cast<int>(Iff_info.size()); ++t) {
		if (!all_teams && t != team) {
			continue;
		}
		auto& levels = wip->b_info.beam_iff_miss_factor[t];
		for (int i = 0; i < count; ++i) {
			levels[static_cast<size_t>(i)] = factors[i];
		}
	}
}

void clamped_fraction_key(const char* key, float* field, const char* warning, const char* name)
{
	if (!optional_string(key)) {
		return;
	}
	// Out-of-range values are reported and then clamped to 0..1, so 1.5 is stored as 1.
	stuff_float(field);
	if (*field < 0.0f || *field > 1.0f) {
		table_warning(warning, name);
		*field = std::clamp(*field, 0.0f, 1.0f);
	}
}

void positive_key(const char* key, float* field, const char* warning, const char* name)
{
	if (!optional_string(key)) {
		return;
	}
	// Only negative values are changed, to 0; there is no upper limit, and 0 itself passes in
	// silence.
	stuff_float(field);
	if (*field < 0.0f) {
		table_warning(warning, name);
		*field = 0.0f;
	}
}

// The older muzzle spray: a cone of particles sucked back into the muzzle while the beam warms up.
void parse_legacy_beam_muzzle(weapon_info* wip)
{
	weapon_info::beam_weapon_info& bi = wip->b_info;
	int count = 0;
	float radius = 1.0f;
	float angle = 0.0f;
	TQX_string anim;
	// Recovers the older numbers from the effect the class already has, so a modifying entry that
	// gives only "+PCount:" keeps the radius, angle and animation. The angle taken from the effect
	// is already in radians, unlike the one read from the table.
	if (bi.beam_muzzle_effect.isValid()) {
		const auto& parts = particle::ParticleManager::get()->getEffect(bi.beam_muzzle_effect);
		if (!parts.empty()) {
			const particle::ParticleEffect& first = parts.front();
			count = static_cast<int>(first.m_particleNum.max());
			radius = first.m_radius.max();
			if (const auto* cone = dynamic_cast<const particle::ConeVolume*>(first.m_spawnVolume.get())) {
				angle = cone->m_deviation.max();
			}
			if (!first.m_bitmap_list.empty() && first.m_bitmap_list.front() >= 0) {
				const char* filename = bm_get_filename(first.m_bitmap_list.front());
				anim = filename != nullptr ? filename : "";
			}
		}
	}
	int_key("+PCount:", &count);
	float_key("+PRadius:", &radius);
	if (optional_string("+PAngle:")) {
		stuff_float(&angle);
		angle *= Pi / 180.0f;
	}
	if (optional_string("+PAni:")) {
		stuff_string(anim, STRING_TYPE_NAME);
	}
	// Without particles or an animation there is nothing to build, and the effect the class had
	// stays.
	if (count <= 0 || anim.empty()) {
		return;
	}
	// The time covers warm-up and firing: a life of 2 s and a warm-up of 1000 ms give 3 s.
	const float life = bi.beam_life + static_cast<float>(bi.beam_warmup) / 1000.0f;
	// The inward speed covers the muzzle radius in 60 percent of that time: a radius of 90 over 3
	// s gives 90 / 1.8 = 50. Below it becomes a range of -60 to -42.5, and the minus sign pulls
	// the particles towards the muzzle.
	const float suck = life > 0.0f ? bi.beam_muzzle_radius / (life * 0.6f) : 0.0f;
	particle::ParticleEffect effect;
	effect.m_particleNum = ::util::UniformFloatRange(0.0f, static_cast<float>(count));
	effect.m_duration = particle::ParticleEffect::Duration::RANGE;
	// New particles appear only during the warm-up.
	effect.m_durationRange = ::util::UniformFloatRange(static_cast<float>(bi.beam_warmup) / 1000.0f);
	effect.m_particlesPerSecond = ::util::UniformFloatRange(10.0f);
	effect.m_vel_inherit = ::util::UniformFloatRange(1.0f);
	effect.m_vel_inherit_from_position = ::util::UniformFloatRange(suck * -1.2f, suck * -0.85f);
	effect.m_spawnVolume = std::make_shared<particle::ConeVolume>(
	    ::util::UniformFloatRange(-angle, angle),
	    ::util::UniformFloatRange(bi.beam_muzzle_radius * 0.75f, bi.beam_muzzle_radius * 0.9f));
	effect.m_affectedByDetail = false;
	effect.m_distanceCulled = -1.0f;
	effect.m_keep_anim_length_if_available = true;
	effect.m_reverseAnimation = true;
	effect.m_parent_local = true;
	effect.m_ignore_velocity_inherit_if_has_parent = true;
	effect.m_vel_inherit_from_position_absolute = true;
	effect.m_lifetime = ::util::UniformFloatRange(life * 0.5f, life * 0.7f);
	effect.m_radius = ::util::UniformFloatRange(radius);
	effect.m_bitmap_list = {bm_load_animation(anim.c_str())};
	bi.beam_muzzle_effect = particle::ParticleManager::get()->addEffect(std::move(effect));
}

void parse_legacy_beam_flash(weapon_info* wip)
{
	int bitmap = legacy_effect_anim("+Beam Flash Effect:", wip, "Failed to load effect '%s' for weapon '%s'!");
	bool default_anim = false;
	// Any negative result, whether the key was absent, said "none" or failed to load, falls back
	// to the stock smoke animation.
	if (bitmap < 0) {
		bitmap = bm_load_animation("particlesmoke01");
		default_anim = true;
	}
	const float size = float_or("+Beam Flash Radius:", 0.0f);
	// The radius decides whether there is a flash at all: without it the fallback animation isn't
	// used either.
	if (bitmap < 0 || size <= 0.0f) {
		return;
	}
	particle::ParticleEffect effect;
	effect.m_particleNum = ::util::UniformFloatRange(1.0f);
	effect.m_velocity_scaling = ::util::UniformFloatRange(0.0f);
	// The stock smoke gets a life that grows with its size: a radius of 100 gives 0.75 s. A named
	// animation runs for its own length.
	effect.m_lifetime = ::util::UniformFloatRange(default_anim ? 1.5f * 0.005f * size : -1.0f);
	effect.m_radius = ::util::UniformFloatRange(size * 1.2f, size * 1.9f);
	effect.m_bitmap_list = {bitmap};
	wip->flash_impact_weapon_expl_effect = particle::ParticleManager::get()->addEffect(std::move(effect));
}

void parse_legacy_beam_piercing(weapon_info* wip)
{
	const int bitmap = legacy_effect_anim("+Beam Piercing Effect:", wip, "Failed to load effect '%s' for weapon %s!");
	const float radius = float_or("+Beam Piercing Radius:", 0.0f);
	float velocity = float_or("+Beam Piercing Effect Velocity:", 0.0f);
	float back = float_or("+Beam Piercing Splash Effect Velocity:", 0.0f);
	const float variance = float_or("+Beam Piercing Effect Variance:", 0.0f);
	// Checked after all the keys have been read, so an entry without an animation still consumes
	// them.
	if (bitmap < 0 || radius <= 0.0f) {
		return;
	}
	// Fills in the velocities that were left at 0. A radius of 20 gives a forward velocity of 20
	// and, from that, a splash of -4, which points back. The order matters because the second
	// default uses the first.
	if (velocity == 0.0f) {
		velocity = radius;
	}
	if (back == 0.0f) {
		back = -0.2f * velocity;
	}
	TQX_vector<particle::ParticleEffect> parts;
	// Builds one part for each direction. The first carries a name made from the class; the second
	// is unnamed and belongs to the same effect.
	for (const float v : {velocity, back}) {
		particle::ParticleEffect effect(parts.empty() ? TQX_string("__internal_wip_beampiercing_") + wip->name
		                                              : TQX_string());
		effect.m_particleNum = ::util::UniformFloatRange(1.0f);
		effect.m_velocityVolume = std::make_shared<particle::SpheroidVolume>(1.0f, 1.0f, 1.0f);
		effect.m_velocity_scaling = ::util::UniformFloatRange(v * variance);
		// The splash velocity is negative, so doubling makes it the smaller of the two. Sorting
		// them gives a valid range: -4 becomes -8 to -4.
		effect.m_vel_inherit_from_orientation = ::util::UniformFloatRange(std::min(v, v * 2.0f), std::max(v, v * 2.0f));
		effect.m_lifetime = ::util::UniformFloatRange(-1.0f);
		effect.m_radius = ::util::UniformFloatRange(radius * 0.5f, radius * 2.0f);
		effect.m_bitmap_list = {bitmap};
		parts.push_back(std::move(effect));
	}
	wip->piercing_impact_effect = particle::ParticleManager::get()->addEffect(std::move(parts));
}

void parse_beam_type(weapon_entry_context& ctx)
{
	weapon_info* wip = ctx.wip;
	if (!optional_string("+Type:")) {
		// A new beam ought to name its type, hence the warning; a modifying entry may leave it out
		// and keeps the old one.
		if (ctx.first_time) {
			table_warning("Beam weapon, '%s', does not specify a beam type.", wip->name);
		}
		return;
	}
	static const std::pair<const char*, BeamType> types[] = {
	    {"Direct Fire", BeamType::DIRECT_FIRE}, {"Slashing", BeamType::SLASHING},
	    {"Targeting", BeamType::TARGETING},     {"Antifighter", BeamType::ANTIFIGHTER},
	    {"Normal Fire", BeamType::NORMAL_FIRE}, {"Omni", BeamType::OMNI},
	};
	char name[NAME_LENGTH];
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
	for (size_t i = 0; i < std::size(types); ++i) {
		// A type can also be written as its position in the list: "0" is direct fire and "5" is
		// omni. Inserting a type before others would change what these digits mean in existing
		// tables.
		const char digit[2] = {static_cast<char>('0' + i), '\0'};
		if (!stricmp(name, types[i].first) || !strcmp(name, digit)) {
			wip->b_info.beam_type = types[i].second;
			return;
		}
	}
	table_warning("Beam weapon, '%s', has an unknown beam type %s", wip->name, name);
}

void parse_beam_info(weapon_entry_context& ctx)
{
	weapon_info* wip = ctx.wip;
	weapon_info::beam_weapon_info& bi = wip->b_info;
	parse_beam_type(ctx);
	float_key("+Life:", &bi.beam_life);
	int_key("+Warmup:", &bi.beam_warmup);
	int_key("+Warmdown:", &bi.beam_warmdown);
	float_key("+Radius:", &bi.beam_muzzle_radius);
	// The newer effect key and the older muzzle keys exclude each other. The older ones come after
	// life, warm-up and muzzle radius because the spray is computed from those.
	if (optional_string("+Muzzle Particle Effect:")) {
		bi.beam_muzzle_effect = particle::util::parseEffect(wip->name);
	} else {
		parse_legacy_beam_muzzle(wip);
	}
	if (optional_string("+Miss Factor:")) {
		// The general key fills every team first, so the keys for single teams below can override
		// it.
		stuff_miss_factors(wip, true, -1);
	}
	for (int t = 0; t < static_cast<int>(Iff_info.size()); ++t) {
		char key[NAME_LENGTH + 16];
		// The key is built from the team's name in the IFF table, and the teams are tried in the
		// order of that table.
		snprintf(key, sizeof(key), "+%s Miss Factor:", Iff_info[static_cast<size_t>(t)].iff_name);
		if (optional_string(key)) {
			stuff_miss_factors(wip, false, t);
		}
	}
	parse_game_sound("+BeamSound:", &bi.beam_loop_sound);
	parse_game_sound("+WarmupSound:", &bi.beam_warmup_sound);
	parse_game_sound("+WarmdownSound:", &bi.beam_warmdown_sound);
	if (optional_string("+Muzzleglow:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		generic_anim_init(&bi.beam_glow, name);
	}
	if (optional_string("+Directional Glow:")) {
		stuff_float(&bi.glow_length);
		bi.directional_glow = true;
	}
	if (optional_string("+Opacity over Lifetime Curve:")) {
		const int curve = curve_parse(" Beam Lifetime will not be modified.");
		if (curve >= 0) {
			modular_curves_entry entry;
			entry.curve_idx = curve;
			wip->beam_curves.add_curve("Beam Lifetime", weapon_info::BeamCurveOutputs::BEAM_ALPHA_MULT, entry);
		}
	}
	int_key("+Shots:", &bi.beam_shots);
	// The check follows both the type and the shots key, so a modifying entry that only changes
	// the type to antifighter is covered as well.
	if (bi.beam_type == BeamType::ANTIFIGHTER && bi.beam_shots < 1) {
		table_warning("Antifighter beam weapon, '%s', has less than one \"+Shots\" specified!  It must be set to at "
		              "least 1!!",
		              wip->name);
		bi.beam_shots = 1;
	}
	clamped_fraction_key("+ShrinkFactor:", &bi.beam_shrink_factor, "Beam '%s' ShrinkFactor must be between 0 and 1",
	                     wip->name);
	positive_key("+ShrinkPct:", &bi.beam_shrink_pct, "Beam '%s' ShrinkPct must be positive.", wip->name);
	clamped_fraction_key("+GrowFactor:", &bi.beam_grow_factor, "Beam '%s' GrowFactor must be between 0 and 1",
	                     wip->name);
	positive_key("+GrowPct:", &bi.beam_grow_pct, "Beam '%s' GrowPct must be positive.", wip->name);
	clamped_fraction_key("+Initial Width Factor:", &bi.beam_initial_width,
	                     "Beam '%s' Initial Width Factor must be between 0 and 1", wip->name);
	float_key("+Range:", &bi.range);
	float_key("+Attenuation:", &bi.damage_threshold);
	float_key("+BeamWidth:", &bi.beam_width);
	bool_key("+Beam Light Flickers:", &bi.beam_light_flicker);
	bool_key("+Beam Width Multiplies Light Radius:", &bi.beam_light_as_multiplier);
	if (optional_string("+Beam Flash Particle Effect:")) {
		wip->flash_impact_weapon_expl_effect = particle::util::parseEffect(wip->name);
	} else {
		parse_legacy_beam_flash(wip);
	}
	// Both the new and the older piercing keys write piercing_impact_effect, the field
	// parse_impact_effects may have set earlier. The beam keys come later and therefore win.
	if (optional_string("+Beam Piercing Particle Effect:")) {
		wip->piercing_impact_effect = particle::util::parseEffect(wip->name);
	} else {
		parse_legacy_beam_piercing(wip);
	}
}

const std::pair<const char*, weapon_info::Type5BeamPos> T5_positions[] = {
    {"RANDOM ON SHIP", weapon_info::Type5BeamPos::RANDOM_INSIDE},
    {"RANDOM OFF SHIP", weapon_info::Type5BeamPos::RANDOM_OUTSIDE},
    {"CENTER", weapon_info::Type5BeamPos::CENTER},
    {"SAME RANDOM", weapon_info::Type5BeamPos::SAME_RANDOM},
};

std::optional<weapon_info::Type5BeamPos> t5_position(const char* name)
{
	// An empty result means the word isn't known. The caller decides whether a known word is
	// allowed in its place.
	for (const auto& [word, pos] : T5_positions) {
		if (!stricmp(name, word)) {
			return pos;
		}
	}
	return std::nullopt;
}

void t5_axis_key(const char* key, weapon_info::Type5BeamRotAxis* field, const char* which, const char* beam)
{
	if (!optional_string(key)) {
		return;
	}
	static const std::pair<const char*, weapon_info::Type5BeamRotAxis> axes[] = {
	    {"CENTER", weapon_info::Type5BeamRotAxis::CENTER},
	    {"END POSITION BEFORE OFFSET", weapon_info::Type5BeamRotAxis::ENDPOS_NO_OFFSET},
	    {"START POSITION BEFORE OFFSET", weapon_info::Type5BeamRotAxis::STARTPOS_NO_OFFSET},
	    {"END POSITION AFTER OFFSET", weapon_info::Type5BeamRotAxis::ENDPOS_OFFSET},
	    {"START POSITION AFTER OFFSET", weapon_info::Type5BeamRotAxis::STARTPOS_OFFSET},
	};
	char name[NAME_LENGTH];
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
	// An unknown word leaves the axis as it was and lists the valid words for the author.
	for (const auto& [word, axis] : axes) {
		if (!stricmp(name, word)) {
			*field = axis;
			return;
		}
	}
	table_warning("Invalid %s rotation axis on beam %s!\n Options are: 'CENTER', 'END POSITION BEFORE OFFSET', "
	              "'START POSITION BEFORE OFFSET', 'END POSITION AFTER OFFSET', 'START POSITION AFTER OFFSET'",
	              which, beam);
}

int t5_curve_key(const char* key, int current, const char* suffix)
{
	// Without the key the curve stays as it was, so a modifying entry doesn't lose it.
	return optional_string(key) ? curve_parse(suffix) : current;
}

void parse_type5_options(weapon_info* wip)
{
	weapon_info::type5_beam_info& t5 = wip->b_info.t5info;
	char name[NAME_LENGTH];
	if (optional_string("+Start Position:")) {
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		const auto pos = t5_position(name);
		// "SAME RANDOM" refers to the start point, so it makes sense for the end position only. An
		// unknown word gives an empty result, which doesn't compare equal here and falls through
		// to the last branch.
		if (pos == weapon_info::Type5BeamPos::SAME_RANDOM) {
			table_warning("'SAME RANDOM' is not applicable for start position on beam %s!", wip->name);
		} else if (pos) {
			t5.start_pos = *pos;
		} else {
			table_warning("Invalid start position on beam %s!\n Options are: 'RANDOM ON SHIP', 'RANDOM OFF SHIP', "
			              "'CENTER''",
			              wip->name);
		}
	}
	if (optional_string("+Start Position Offset:")) {
		stuff_vec3d(&t5.start_pos_offset);
	}
	if (optional_string("+Start Position Randomness:")) {
		stuff_vec3d(&t5.start_pos_rand);
	}
	if (optional_string("+End Position:")) {
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		if (const auto pos = t5_position(name)) {
			t5.end_pos = *pos;
			// A valid end position is what makes the beam move from start to end.
			t5.no_translate = false;
		} else {
			table_warning("Invalid end position on beam %s!\n Options are: 'RANDOM ON SHIP', 'RANDOM OFF SHIP', "
			              "'CENTER', 'SAME RANDOM'",
			              wip->name);
		}
	}
	if (optional_string("+End Position Offset:")) {
		stuff_vec3d(&t5.end_pos_offset);
	}
	if (optional_string("+End Position Randomness:")) {
		stuff_vec3d(&t5.end_pos_rand);
	}
	if (optional_string("+Slash position over beam lifetime curve:")) {
		t5.slash_pos_curve_idx = curve_parse(" Slash Position will not be modified.");
		// Judged after "+End Position:" has been read, as that key clears no_translate. The curve
		// is stored in any case.
		if (t5.no_translate) {
			error_display(0, "Beam weapon %s has a slash position curve defined, but doesn't slash!", wip->name);
		}
	}
	bool_key("+Orient Offsets to Target:", &t5.target_orient_positions);
	bool_key("+Scale Offsets to Target:", &t5.target_scale_positions);
	if (optional_string("+Continuous Rotation:")) {
		stuff_float(&t5.continuous_rot);
		t5.continuous_rot *= Pi / 180.0f;
	}
	t5.rot_curve_idx =
	    t5_curve_key("+Rotation over beam lifetime curve:", t5.rot_curve_idx, " Beam Rotation will not be modified.");
	t5_axis_key("+Continuous Rotation Axis:", &t5.continuous_rot_axis, "continuous", wip->name);
	if (optional_string("+Burst Rotation Pattern:")) {
		TQX_vector<float> pattern;
		stuff_float_list(pattern);
		for (float& a : pattern) {
			a *= Pi / 180.0f;
		}
		// The angles are converted to radians and replace the earlier pattern as a whole.
		t5.burst_rot_pattern = std::move(pattern);
	}
	t5_axis_key("+Burst Rotation Axis:", &t5.burst_rot_axis, "burst", wip->name);
	if (optional_string("+Per Burst Rotation:")) {
		stuff_float(&t5.per_burst_rot);
		t5.per_burst_rot *= Pi / 180.0f;
		// The limit is checked in radians, after the conversion. More than a full turn resets the
		// rotation to 0 instead of clamping it.
		if (t5.per_burst_rot > 2.0f * Pi) {
			table_warning("Per Burst Rotation on beam '%s' must not exceed 360 degrees.", wip->name);
			t5.per_burst_rot = 0.0f;
		}
	}
	t5_axis_key("+Per Burst Rotation Axis:", &t5.per_burst_rot_axis, "per burst", wip->name);
}

void reset_section(weapon_info::beam_weapon_section_info& section)
{
	// Gives a section without texture or size. An empty texture name is what
	// weapon_post_process_entries looks for when it drops sections.
	section = weapon_info::beam_weapon_section_info{};
	section.width = section.flicker = section.z_add = section.tile_factor = section.translation = 0.0f;
	section.tile_type = 0;
	generic_anim_init(&section.texture);
}

void parse_beam_section(weapon_entry_context& ctx)
{
	weapon_info* wip = ctx.wip;
	weapon_info::beam_weapon_info& bi = wip->b_info;
	// -1 means that the block adds a new section; 0 or more picks an existing one to modify.
	int index = -1;
	bool nocreate = false;
	bool remove = false;
	if (optional_string("+Index:")) {
		int value = -1;
		stuff_int(&value);
		// In a class's first entry the index is read and ignored, so the section is simply added.
		if (ctx.first_time) {
			table_warning("+Index should not be used on weapon '%s' in its initial definition. +Index is only for "
			              "modification of an existing weapon.",
			              wip->name);
		} else {
			index = value;
			if (optional_string("+remove")) {
				remove = nocreate = true;
			}
			if (index < 0 || (!remove && index >= bi.beam_num_sections)) {
				table_warning("Invalid +Index value of %d specified for beam section on weapon '%s'; valid values at "
				              "this point are %d to %d.",
				              index, wip->name, 0, bi.beam_num_sections - 1);
			}
		}
	}
	if (optional_string("+nocreate")) {
		nocreate = true;
	}

	// The keys of a refused section still have to be consumed. They are written to this scratch
	// section, which is thrown away at the end of the function.
	weapon_info::beam_weapon_section_info scratch;
	reset_section(scratch);
	weapon_info::beam_weapon_section_info* target = &scratch;
	// Chooses where the keys go: a new section, an existing one, or the scratch section when the
	// index doesn't fit or the limit is reached. The section count grows in the same statement
	// that hands out the slot.
	if (index < 0) {
		if (bi.beam_num_sections >= MAX_BEAM_SECTIONS) {
			table_warning("Too many beam sections for weapon %s - max is %d", wip->name, MAX_BEAM_SECTIONS);
		} else {
			target = &bi.sections[bi.beam_num_sections++];
			generic_anim_init(&target->texture);
		}
	} else if (index < bi.beam_num_sections) {
		target = &bi.sections[index];
	} else if (nocreate) {
		if (!remove) {
			table_warning("Invalid index for manually-indexed beam section %d, and +nocreate specified, on weapon %s",
			              index, wip->name);
		}
	} else if (index == bi.beam_num_sections && index < MAX_BEAM_SECTIONS) {
		target = &bi.sections[bi.beam_num_sections++];
	} else if (!remove) {
		table_warning("Invalid index for manually-indexed beam section %d (max %d) on weapon %s.", index,
		              MAX_BEAM_SECTIONS, wip->name);
	}

	float_key("+Width:", &target->width);
	if (optional_string("+Texture:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		generic_anim_init(&target->texture, name);
	}
	for (const char* key : {"+RGBA Inner:", "+RGBA Outer:"}) {
		if (optional_string(key)) {
			// The colour values are read and dropped, so tables that still carry them parse.
			int rgba[4];
			for (int& c : rgba) {
				stuff_int(&c);
			}
		}
	}
	if (optional_string("+Flicker:")) {
		stuff_float(&target->flicker);
		if (target->flicker < 0.0f || target->flicker > 1.0f) {
			mprintf(("WARNING: Invalid value found for +Flicker on section %d of beam %s. Valid range is 0.0 to 1.0, "
			         "values will be adjusted.\n",
			         bi.beam_num_sections, wip->name));
			target->flicker = std::clamp(target->flicker, 0.0f, 1.0f);
		}
	}
	float_key("+Zadd:", &target->z_add);
	if (optional_string("+Tile Factor:")) {
		stuff_float(&target->tile_factor);
		stuff_int(&target->tile_type);
	}
	float_key("+Translation:", &target->translation);
	if (remove) {
		// A removed section is emptied in place and not closed up. The indexes of later sections
		// stay valid for tables still to come, and weapon_post_process_entries drops the empty one
		// at the end. It runs after the keys, so values given beside "+remove" don't survive.
		reset_section(*target);
	}
}

void parse_beam(weapon_entry_context& ctx)
{
	weapon_info* wip = ctx.wip;
	if (!optional_string("$BeamInfo:")) {
		return;
	}
	// Set by the block itself, before settle_damage_curve runs and chooses between the beam and
	// the weapon curve set.
	wip->wi_flags.set(WIF::Beam);
	parse_beam_info(ctx);
	if (optional_string("$Type 5 Beam Options:")) {
		parse_type5_options(wip);
	}
	state_effect_key("+Firing Length Effect:", wip, WeaponState::FIRING);
	state_effect_key("+Paused Length Effect:", wip, WeaponState::PAUSED);
	if (optional_string("+Beam Flags:")) {
		parse_string_flag_list(wip->b_info.flags, Beam_info_flags, std::size(Beam_info_flags), nullptr);
	}
	while (optional_string("$Section:")) {
		parse_beam_section(ctx);
	}
}


// The most children a weapon can spawn, worked out from its final spawn types: every type's count
// at detonation, plus what an interval type adds in flight. Counting it afresh keeps modifying
// entries and the spawn flag from adding to it twice.
void settle_spawn_total(weapon_entry_context& ctx)
{
	weapon_info* wip = ctx.wip;
	int total = 0;
	// Runs as the last group because it needs the final lifetime, flags and spawn keys. A type
	// with a count of 3 that adds 48 in flight contributes 51. spawn_child_weapons uses the total
	// in multiplayer as the size of the parent's signature block.
	for (int n = 0; n < wip->num_spawn_weapons_defined && n < MAX_SPAWN_TYPES_PER_WEAPON; ++n) {
		const weapon_info::spawn_weapon_info& si = wip->spawn_info[n];
		total += si.spawn_count + interval_children(*wip, si);
	}
	wip->maximum_children_spawned = total;
}

// ---- Particle spews, tags, fields of fire, patterns, bursts, substitution, custom data -----------

enum class Pspew_legacy_type { PSPEW_NONE, PSPEW_DEFAULT, PSPEW_HELIX, PSPEW_SPARKLER, PSPEW_RING, PSPEW_PLUME };

// The older spew keys with their defaults. PSPEW_NONE marks a slot that no entry has described
// yet; parse_pspew_block turns it into the default type when no "+Type:" is given.
struct pspew_legacy_parse_data {
	Pspew_legacy_type particle_spew_type = Pspew_legacy_type::PSPEW_NONE;
	int particle_spew_count = 1;
	int particle_spew_time = 25;
	float particle_spew_vel = 0.4f;
	float particle_spew_radius = 2.0f;
	float particle_spew_lifetime = 0.15f;
	float particle_spew_scale = 0.8f;
	float particle_spew_z_scale = 1.0f;
	float particle_spew_rotation_rate = 10.0f;
	vec3d particle_spew_offset = vmd_zero_vector;
	vec3d particle_spew_velocity = vmd_zero_vector;
	TQX_string particle_spew_anim;
};

// Older spew numbers per class and spewer slot, so a modifying entry can change one of them. Keyed
// by class name: a removed class would shift the indexes under later entries.
TQX_unordered_map<TQX_string, TQX_unordered_map<int, pspew_legacy_parse_data>> Pspew_legacy_parse_data_buffer;
// Set for each spew over the rate cap and read once in weapon_do_post_parse. The author gets one
// warning at the end, with the details in the log.
bool Pspew_do_warning = false;

constexpr float Pspew_max_rate = 60.0f;

int pspew_curve(const TQX_string& name, float x1, float y0, float y1)
{
	// Finds the curve by name or creates it, then replaces its two keyframes with a straight line
	// from y0 at 0 to y1 at x1. Reparsing a class thus updates its curve and adds no duplicate.
	int curve = curve_get_by_name(name);
	if (curve < 0) {
		Curves.emplace_back(name);
		curve = static_cast<int>(Curves.size()) - 1;
	}
	curve_keyframe k0;
	k0.pos = {0.0f, y0};
	k0.interp_func = CurveInterpFunction::Linear;
	curve_keyframe k1 = k0;
	k1.pos = {x1, y1};
	Curves[static_cast<size_t>(curve)].keyframes = {k0, k1};
	return curve;
}

modular_curves_entry pspew_curve_entry(int curve, ::util::ParsedRandomFloatRange translation, bool wrap)
{
	modular_curves_entry entry;
	entry.curve_idx = curve;
	entry.translation = translation;
	entry.wraparound = wrap;
	return entry;
}

bool near_zero(const vec3d& v)
{
	// Compares each component with a tiny tolerance. The converter uses it to leave the optional
	// offsets unset when they would do nothing.
	return std::fabs(v.xyz.x) < FLT_EPSILON && std::fabs(v.xyz.y) < FLT_EPSILON && std::fabs(v.xyz.z) < FLT_EPSILON;
}

// One older spew as a registered particle effect that draws the same pattern.
ParticleEffectHandle convertLegacyPspewBuffer(const pspew_legacy_parse_data& data, const weapon_info* wip)
{
	// A zero or negative time would mean endless spawning; the cap stands in for it.
	float rate = data.particle_spew_time > 0 ? 1000.0f / static_cast<float>(data.particle_spew_time) : Pspew_max_rate;
	// The spew time is a gap in milliseconds: 25 gives 40 spawns per second, while 10 would give
	// 100 and is cut to 60.
	if (rate > Pspew_max_rate) {
		mprintf(("Warning: %s(line %i): PSPEW requested with a spawn frequency of over 60FPS. This used to be capped "
		         "to spawn once a frame. It will now be artificially capped at 60 spawns per second.\n",
		         Current_filename, get_line_num()));
		rate = Pspew_max_rate;
		Pspew_do_warning = true;
	}
	float count = static_cast<float>(data.particle_spew_count);
	const bool own_anim = !data.particle_spew_anim.empty() && valid_fname(data.particle_spew_anim.c_str());

	using particle::ParticleEffect;
	ParticleEffect effect;
	effect.m_direction = ParticleEffect::ShapeDirection::ALIGNED;
	const TQX_string class_name = wip->name;
	switch (data.particle_spew_type) {
	case Pspew_legacy_type::PSPEW_DEFAULT: {
		// The cone's length is the cube of the scale: 0.8 gives 0.512.
		const float length = data.particle_spew_scale * data.particle_spew_scale * data.particle_spew_scale;
		effect.m_spawnVolume = std::make_shared<particle::ConeVolume>(::util::UniformFloatRange(-Pi / 2, Pi / 2),
		                                                              length);
		effect.m_direction = ParticleEffect::ShapeDirection::REVERSE;
		break;
	}
	case Pspew_legacy_type::PSPEW_HELIX: {
		// A helix spawns its particles one at a time at a higher rate, so 2 particles 40 times a
		// second become 80 single ones. Each then gets its own angle along the turn.
		rate *= count;
		count = 1.0f;
		// A rotation rate of 0 would put the second keyframe at infinity; such a helix stands still.
		const float period =
		    data.particle_spew_rotation_rate != 0.0f ? 1.0f / data.particle_spew_rotation_rate : 1.0f;
		// One full turn per period: a rotation rate of 10 gives 0.1 s, over which the offset goes
		// from 0 to 2 pi and then wraps around.
		const int curve = pspew_curve(";PSPEWHelixCurve;" + class_name, period, 0.0f, 2.0f * Pi);
		auto volume = std::make_shared<particle::PointVolume>();
		volume->posOffset = vec3d{{{data.particle_spew_scale, 0.0f, 0.0f}}};
		// A negative rotation rate gives a negative period, so the bounds are sorted for the
		// random start phase.
		const float lo = std::min(0.0f, period);
		const float hi = std::max(0.0f, period);
		volume->m_modular_curves.add_curve("Time Running", particle::PointVolume::VolumeModularCurveOutput::OFFSET_ROT,
		                                   pspew_curve_entry(curve, ::util::UniformFloatRange(lo, hi), true));
		effect.m_velocityVolume = std::move(volume);
		break;
	}
	case Pspew_legacy_type::PSPEW_SPARKLER: {
		// Keeps the division below from dividing by zero when the count is 0 or less.
		const float n = count > 0.0f ? count : 1.0f;
		const int dist = pspew_curve(";PSPEWSparklerCurveDist;" + class_name, 1.0f, 1.0f / n, 1.0f);
		const int bias = pspew_curve(";PSPEWSparklerCurveBias;" + class_name, 1.0f, 0.0f, n);
		auto volume = std::make_shared<particle::SpheroidVolume>(1.0f, data.particle_spew_z_scale,
		                                                         data.particle_spew_scale * count);
		using Out = particle::SpheroidVolume::VolumeModularCurveOutput;
		volume->m_modular_curves.add_curve("Fraction Particles Spawned", Out::RADIUS,
		                                   pspew_curve_entry(dist, ::util::UniformFloatRange(0.0f), false));
		volume->m_modular_curves.add_curve("Fraction Particles Spawned", Out::BIAS,
		                                   pspew_curve_entry(bias, ::util::UniformFloatRange(0.0f), false));
		effect.m_velocityVolume = std::move(volume);
		break;
	}
	case Pspew_legacy_type::PSPEW_RING: {
		// The ring curve is the same for all classes, a full turn from 0 to 2 pi, so it is made
		// once and has no class name in it.
		int curve = curve_get_by_name(";PSPEWRingCurve");
		if (curve < 0) {
			curve = pspew_curve(";PSPEWRingCurve", 1.0f, 0.0f, 2.0f * Pi);
		}
		auto volume = std::make_shared<particle::PointVolume>();
		volume->posOffset = vec3d{{{data.particle_spew_scale, 0.0f, 0.0f}}};
		volume->m_modular_curves.add_curve("Fraction Particles Spawned",
		                                   particle::PointVolume::VolumeModularCurveOutput::OFFSET_ROT,
		                                   pspew_curve_entry(curve, ::util::UniformFloatRange(0.0f), false));
		effect.m_velocityVolume = std::move(volume);
		break;
	}
	case Pspew_legacy_type::PSPEW_PLUME:
		effect.m_spawnVolume = std::make_shared<particle::RingVolume>(data.particle_spew_scale, false);
		effect.m_vel_inherit_from_position = ::util::UniformFloatRange(data.particle_spew_z_scale);
		effect.m_vel_inherit_from_position_absolute = true;
		break;
	default:
		// Reached only with PSPEW_NONE. Both callers set a real type before converting.
		Error(LOCATION, "Invalid PSPEW legacy type %d!", static_cast<int>(data.particle_spew_type));
		break;
	}

	effect.m_particleNum = ::util::UniformFloatRange(count);
	effect.m_duration = ParticleEffect::Duration::ALWAYS;
	effect.m_particlesPerSecond = ::util::UniformFloatRange(rate);
	effect.m_vel_inherit = ::util::UniformFloatRange(data.particle_spew_vel);
	effect.m_velocity_scaling = ::util::UniformFloatRange(1.0f);
	effect.m_particleChance = 1.0f;
	effect.m_affectedByDetail = false;
	effect.m_distanceCulled = -1.0f;
	// Only an animation named in the table keeps its own length. The built-in smoke follows the
	// lifetime given here.
	effect.m_keep_anim_length_if_available = own_anim;
	if (!near_zero(data.particle_spew_velocity)) {
		effect.m_manual_velocity_offset = data.particle_spew_velocity;
	}
	if (!near_zero(data.particle_spew_offset)) {
		effect.m_manual_offset = data.particle_spew_offset;
	}
	effect.m_lifetime = ::util::UniformFloatRange(data.particle_spew_lifetime);
	effect.m_radius = ::util::UniformFloatRange(data.particle_spew_radius);
	int bitmap = particle::Anim_bitmap_id_smoke;
	if (own_anim) {
		bitmap = bm_load_animation(data.particle_spew_anim.c_str());
		// A name that isn't an animation may still be a single image.
		if (bitmap < 0) {
			bitmap = bm_load(data.particle_spew_anim);
		}
	}
	effect.m_bitmap_list = {bitmap};
	return particle::ParticleManager::get()->addEffect(std::move(effect));
}

void parse_pspew_block(weapon_info* wip)
{
	// -1 means that no slot was chosen; one is found below, unless the block only removes.
	int index = -1;
	if (!wip->wi_flags[WIF::Particle_spew]) {
		table_warning("$Pspew specified for weapon %s but this weapon does not have the \"Particle Spew\" weapon flag "
		              "set. Automatically setting the flag",
		              wip->name);
		wip->wi_flags.set(WIF::Particle_spew);
	}
	if (optional_string("+Index:")) {
		stuff_int(&index);
		if (index < 0) {
			table_warning("+Index in particle spewer out of range. It must be positive.");
			index = -1;
		} else if (static_cast<size_t>(index) >= wip->particle_spewers.size()) {
			// The list grows up to the index asked for. Slots in between are invalid and thus
			// count as free for later blocks without an index.
			wip->particle_spewers.resize(static_cast<size_t>(index) + 1, ParticleEffectHandle::invalid());
		}
	}
	if (optional_string("+Remove")) {
		if (index < 0) {
			table_warning("+Index not specified or is out of range, can not remove spewer.");
		} else {
			// The slot is emptied but not erased, so the other spewers keep the indexes that later
			// tables may refer to.
			wip->particle_spewers[static_cast<size_t>(index)] = ParticleEffectHandle::invalid();
		}
		return;
	}
	if (index < 0) {
		// Without an index the first empty slot is used, and the list grows only when there is
		// none. This can fill a slot an earlier block removed.
		const auto free_slot = std::find_if(wip->particle_spewers.begin(), wip->particle_spewers.end(),
		                                    [](const ParticleEffectHandle& h) { return !h.isValid(); });
		if (free_slot == wip->particle_spewers.end()) {
			wip->particle_spewers.push_back(ParticleEffectHandle::invalid());
			index = static_cast<int>(wip->particle_spewers.size()) - 1;
		} else {
			index = static_cast<int>(free_slot - wip->particle_spewers.begin());
		}
	}
	ParticleEffectHandle& slot = wip->particle_spewers[static_cast<size_t>(index)];
	if (optional_string("+Effect:")) {
		slot = particle::util::parseEffect(wip->name);
		return;
	}
	// The older numbers persist between entries, so a later block with only "+Count:" builds on
	// the rest. The buffer is emptied in weapon_do_post_parse, once all tables are read.
	pspew_legacy_parse_data& data = Pspew_legacy_parse_data_buffer[wip->name][index];
	if (optional_string("+Type:")) {
		char type[NAME_LENGTH];
		stuff_string(type, STRING_TYPE_NAME, NAME_LENGTH);
		using P = Pspew_legacy_type;
		const std::pair<const char*, P> types[] = {{"DEFAULT", P::PSPEW_DEFAULT},   {"HELIX", P::PSPEW_HELIX},
		                                           {"SPARKLER", P::PSPEW_SPARKLER}, {"RING", P::PSPEW_RING},
		                                           {"PLUME", P::PSPEW_PLUME}};
		// An unknown type word counts as the default type, without a warning.
		data.particle_spew_type = P::PSPEW_DEFAULT;
		for (const auto& [word, value] : types) {
			if (!stricmp(type, word)) {
				data.particle_spew_type = value;
			}
		}
	} else if (data.particle_spew_type == Pspew_legacy_type::PSPEW_NONE) {
		data.particle_spew_type = Pspew_legacy_type::PSPEW_DEFAULT;
	}
	int_key("+Count:", &data.particle_spew_count);
	int_key("+Time:", &data.particle_spew_time);
	float_key("+Vel:", &data.particle_spew_vel);
	float_key("+Radius:", &data.particle_spew_radius);
	float_key("+Life:", &data.particle_spew_lifetime);
	float_key("+Scale:", &data.particle_spew_scale);
	float_key("+Z Scale:", &data.particle_spew_z_scale);
	float_key("+Rotation Rate:", &data.particle_spew_rotation_rate);
	if (optional_string("+Offset:")) {
		stuff_vec3d(&data.particle_spew_offset);
	}
	if (optional_string("+Initial Velocity:")) {
		stuff_vec3d(&data.particle_spew_velocity);
	}
	if (optional_string("+Bitmap:")) {
		stuff_string(data.particle_spew_anim, STRING_TYPE_NAME);
	}
	// The effect is built anew from all the numbers each time, because a registered effect isn't
	// changed in place here.
	slot = convertLegacyPspewBuffer(data, wip);
}

void parse_pspews(weapon_info* wip)
{
	while (optional_string("$Pspew:")) {
		parse_pspew_block(wip);
	}
	if (!wip->wi_flags[WIF::Particle_spew]) {
		return;
	}
	// A class with the spew flag but no working spewer gets one default spew in slot 0. Its
	// numbers are reset first, so leftovers from a removed spewer don't show up in it.
	const bool any_valid = std::any_of(wip->particle_spewers.begin(), wip->particle_spewers.end(),
	                                   [](const ParticleEffectHandle& h) { return h.isValid(); });
	if (any_valid) {
		return;
	}
	if (wip->particle_spewers.empty()) {
		wip->particle_spewers.push_back(ParticleEffectHandle::invalid());
	}
	pspew_legacy_parse_data& data = Pspew_legacy_parse_data_buffer[wip->name][0];
	data = pspew_legacy_parse_data{};
	data.particle_spew_type = Pspew_legacy_type::PSPEW_DEFAULT;
	wip->particle_spewers[0] = convertLegacyPspewBuffer(data, wip);
}

void parse_fof(weapon_info* wip)
{
	if (!optional_string("$FOF:")) {
		return;
	}
	stuff_float(&wip->field_of_fire);
	bool spread_given = false;
	if (optional_string("+FOF Spread Rate:")) {
		stuff_float(&wip->fof_spread_rate);
		// Spread needs a way back, so the reset rate is required as soon as a spread rate is
		// given.
		required_string("+FOF Reset Rate:");
		stuff_float(&wip->fof_reset_rate);
		spread_given = true;
	}
	if (optional_string("+Max FOF:")) {
		float max_fof = 0.0f;
		stuff_float(&max_fof);
		// Holds the extra angle on top of the base, not the maximum itself: a field of fire of 2
		// with a maximum of 5 gives 3.
		wip->max_fof_spread = max_fof - wip->field_of_fire;
		if (wip->max_fof_spread <= 0.0f) {
			table_warning("+Max FOF must be at least as big as $FOF for '%s'! Defaulting to match $FOF, no spread will "
			              "occur!",
			              wip->name);
			wip->max_fof_spread = 0.0f;
		}
	}
	// A spread rate without room to spread is switched off together with its reset rate. An
	// earlier entry may have supplied the maximum, so the stored field is tested and not the key.
	if (spread_given && wip->max_fof_spread <= 0.0f) {
		table_warning("+Max FOF for '%s' must be used if +FOF Spread Rate: is used! Disabling FOF spread instead...",
		              wip->name);
		wip->fof_spread_rate = 0.0f;
		wip->fof_reset_rate = 0.0f;
	}
}

void parse_transparency_and_hitpoints(weapon_entry_context& ctx)
{
	weapon_info* wip = ctx.wip;
	if (optional_string("$Transparent:")) {
		wip->wi_flags.set(WIF::Transparent);
		required_string("+Alpha:");
		stuff_float(&wip->alpha_max);
		// Alpha above 1 is cut to 1 in silence. Zero or less would make the weapon invisible, so
		// it goes to 1 with a warning.
		if (wip->alpha_max > 1.0f) {
			wip->alpha_max = 1.0f;
		} else if (wip->alpha_max <= 0.0f) {
			table_warning("WARNING:  Alpha is set to 0 or a negative value for '%s'!  Defaulting to 1.0!", wip->name);
			wip->alpha_max = 1.0f;
		}
		if (optional_string("+Alpha Min:")) {
			stuff_float(&wip->alpha_min);
			wip->alpha_min = std::clamp(wip->alpha_min, 0.0f, 1.0f);
		}
		if (optional_string("+Alpha Cycle:")) {
			stuff_float(&wip->alpha_cycle);
			if (wip->alpha_max == wip->alpha_min) {
				table_warning("WARNING:  Alpha is set to cycle for '%s', but max and min values are the same!",
				              wip->name);
			}
		}
	}
	const bool mine = wip->wi_flags[WIF::Mine];
	if (optional_string("$Weapon Hitpoints:")) {
		stuff_int(&wip->weapon_hitpoints);
	} else if (ctx.first_time &&
	           (wip->wi_flags[WIF::Turret_Interceptable] || wip->wi_flags[WIF::Fighter_Interceptable] || mine)) {
		// A new class that can be shot down needs hitpoints: 50 for mines and 25 for the others.
		// The flags tested here come from earlier groups.
		wip->weapon_hitpoints = mine ? 50 : 25;
	}
	// Bombs get hitpoints even when the table says 0, and in modifying entries too, because this
	// test doesn't depend on first_time.
	if (wip->wi_flags[WIF::Bomb] && wip->weapon_hitpoints == 0) {
		wip->weapon_hitpoints = 50;
	}
	// Mines with hitpoints can be shot by turrets and fighters alike. A mine with explicit 0
	// hitpoints doesn't get the two flags.
	if (mine && wip->weapon_hitpoints > 0) {
		wip->wi_flags.set(WIF::Turret_Interceptable);
		wip->wi_flags.set(WIF::Fighter_Interceptable);
	}
	// Comes last, when the hitpoints are final, since the flag has a meaning only for weapons that
	// can be hit.
	if (wip->weapon_hitpoints <= 0 && wip->wi_flags[WIF::No_radius_doubling]) {
		table_warning("Weapon '%s' is not interceptable but has \"no radius doubling\" set. Ignoring the flag",
		              wip->name);
		wip->wi_flags.remove(WIF::No_radius_doubling);
	}
}

void parse_spews_and_patterns(weapon_entry_context& ctx)
{
	weapon_info* wip = ctx.wip;
	parse_pspews(wip);
	if (optional_string("$Tag:")) {
		stuff_int(&wip->tag_level);
		stuff_float(&wip->tag_time);
		wip->wi_flags.set(WIF::Tag);
	}
	if (optional_string("$SSM:")) {
		// The strike may be given as an index or as a name. Both are kept with file and line under
		// the weapon's name and not resolved here. The names list gets a weapon once, while its
		// data always holds the latest entry.
		int index = -1;
		if (stuff_int_optional(&index) == 2) {
			wip->SSM_index = index;
			if (Delayed_SSM_indices_data.find(wip->name) == Delayed_SSM_indices_data.end()) {
				Delayed_SSM_indices.emplace_back(wip->name);
			}
			Delayed_SSM_indices_data[wip->name] = delayed_ssm_index_data{Current_filename, get_line_num()};
		} else {
			delayed_ssm_data data{Current_filename, get_line_num(), {}};
			stuff_string(data.ssm_entry, STRING_TYPE_NAME);
			if (Delayed_SSM_data.find(wip->name) == Delayed_SSM_data.end()) {
				Delayed_SSM_names.emplace_back(wip->name);
			}
			Delayed_SSM_data[wip->name] = std::move(data);
		}
	}
	parse_fof(wip);
	if (optional_string("$Firing Pattern:")) {
		char word[NAME_LENGTH];
		stuff_string(word, STRING_TYPE_NAME, NAME_LENGTH);
		const std::pair<const char*, FiringPattern> patterns[] = {
		    {"CYCLE FORWARD", FiringPattern::CYCLE_FORWARD},
		    {"CYCLE REVERSE", FiringPattern::CYCLE_REVERSE},
		    {"RANDOM EXHAUSTIVE", FiringPattern::RANDOM_EXHAUSTIVE},
		    {"RANDOM NONREPEATING", FiringPattern::RANDOM_NONREPEATING},
		    {"RANDOM REPEATING", FiringPattern::RANDOM_REPEATING}};
		// An unknown pattern word leaves the firing pattern unchanged.
		for (const auto& [name, pattern] : patterns) {
			if (!stricmp(word, name)) {
				wip->firing_pattern = pattern;
			}
		}
	}
	int_key("$Shots:", &wip->shots);
	int_key("$Cycle Multishot:", &wip->cycle_multishot);
	if (optional_string("$decal:")) {
		mprintf(("WARNING: The decal system has been deactivated in VNO builds. Entries for weapon %s will be "
		         "discarded.\n",
		         wip->name));
		// The block's values go into throwaway variables, so tables with this old block still
		// parse to the end of it.
		TQX_string dropped;
		float dropped_value = 0.0f;
		required_string("+texture:");
		stuff_string(dropped, STRING_TYPE_NAME);
		if (optional_string("+backface texture:")) {
			stuff_string(dropped, STRING_TYPE_NAME);
		}
		required_string("+radius:");
		stuff_float(&dropped_value);
		if (optional_string("+burn time:")) {
			stuff_float(&dropped_value);
		}
	}
	if (optional_string("$Impact Decal:")) {
		decals::parseDecalReference(wip->impact_decal, !ctx.no_create);
	}
	parse_transparency_and_hitpoints(ctx);
	if (optional_string("$Armor Type:")) {
		char armor[NAME_LENGTH];
		stuff_string(armor, STRING_TYPE_NAME, NAME_LENGTH);
		wip->armor_type_idx = armor_type_get_idx(armor);
		if (wip->armor_type_idx == -1) {
			table_warning("Invalid armor name %s specified for weapon %s", armor, wip->name);
		}
	}
	if (optional_string("$Burst Shots:")) {
		int shots = 0;
		stuff_int(&shots);
		// Stores the shots that follow the first one: a table value of 4 becomes 3. Zero and
		// negative values are stored as given.
		wip->burst_shots = shots > 0 ? shots - 1 : shots;
	}
	if (optional_string("$Burst Delay:")) {
		int delay = 0;
		stuff_int(&delay);
		if (delay > 0) {
			// Converts milliseconds to seconds: 250 becomes 0.25. A delay of 0 or less is ignored
			// and the old one stays.
			wip->burst_delay = static_cast<float>(delay) / 1000.0f;
		}
	}
	if (optional_string("$Burst Flags:")) {
		TQX_vector<TQX_string> words;
		stuff_string_list(words);
		using BF = Weapon::Burst_Flags;
		const std::pair<const char*, BF> burst_words[] = {{"fast firing", BF::Fast_firing},
		                                                  {"random length", BF::Random_length},
		                                                  {"resets", BF::Resets},
		                                                  {"num firepoints for burst shots",
		                                                   BF::Num_firepoints_burst_shots},
		                                                  {"burst only loop sounds", BF::Burst_only_loop_sounds}};
		// Flags are added to those the class already has; this key can't clear one. Unknown words
		// are passed over in silence.
		for (const TQX_string& word : words) {
			for (const auto& [name, flag] : burst_words) {
				if (!stricmp(word.c_str(), name)) {
					wip->burst_flags.set(flag);
				}
			}
		}
	}
	const auto effect_anim_key = [](const char* key, generic_anim* ga) {
		if (!optional_string(key)) {
			return;
		}
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		if (valid_fname(name)) {
			generic_anim_init(ga, name);
		}
	};
	effect_anim_key("$Thruster Flame Effect:", &wip->thruster_flame);
	effect_anim_key("$Thruster Glow Effect:", &wip->thruster_glow);
	float_key("$Thruster Glow Radius Factor:", &wip->thruster_glow_factor);
	if (wip->wi_flags[WIF::Tag] && wip->wi_flags[WIF::Tagged_only]) {
		table_warning("%s is a tag missile, but the target must be tagged to shoot it", wip->name);
	}
	// A burst whose inner delay is as long as the fire wait gains nothing, so it is turned off: a
	// delay of 0.5 with a fire wait of 0.4 ends with 0 burst shots. The test runs on every entry,
	// after both values are known.
	if (wip->burst_delay >= wip->fire_wait) {
		wip->burst_shots = 0;
	}
	if (optional_string("$Failure Rate:")) {
		stuff_float(&wip->failure_rate);
		if (optional_string("+Failure Substitute:")) {
			stuff_string(wip->failure_sub_name, STRING_TYPE_NAME);
		}
	}
}

void parse_substitute(weapon_info* wip)
{
	// Each "$substitute:" block edits a repeating list of names, one per shot. A period replaces
	// every nth shot; an index replaces one place. weapon_generate_indexes_for_substitution later
	// turns the names into class indexes.
	char sub[NAME_LENGTH];
	stuff_string(sub, STRING_TYPE_NAME, NAME_LENGTH);
	int period = 0;
	int index = 0;
	int offset = 0;
	if (optional_string("+period:")) {
		stuff_int(&period);
		if (period < 1) {
			table_warning("Substitution '%s' for weapon '%s' requires a period greater than 0. Setting period to 1.",
			              sub, wip->name);
			period = 1;
		}
		if (optional_string("+offset:")) {
			stuff_int(&offset);
			if (offset < 1) {
				table_warning("Period offset for substitution '%s' of weapon '%s' has to be greater than 0. Setting "
				              "offset to 1.",
				              sub, wip->name);
				offset = 1;
			}
		}
	} else if (optional_string("+index:")) {
		stuff_int(&index);
		if (index < 0) {
			table_warning("Substitution '%s' for weapon '%s' requires an index greater than 0. Setting index to 0.",
			              sub, wip->name);
			index = 0;
		}
	}
	auto& names = wip->weapon_substitution_pattern_names;
	size_t& count = wip->num_substitution_patterns;
	// The first substitution starts from a list that holds only the weapon itself.
	if (count == 0) {
		strcpy_s(names[0], wip->name);
		count = 1;
	}
	if (period > 0) {
		const size_t p = static_cast<size_t>(period);
		if (count % p != 0) {
			// The list must be a multiple of the period for the replacement to repeat evenly, so
			// it is copied end to end: 2 names with a period of 3 grow to 6. If that passes the
			// limit, the list keeps its size and the replacement below works on what is there.
			const size_t wanted = count * p;
			if (wanted > MAX_SUBSTITUTION_PATTERNS) {
				table_warning("The period is too large for the number of substitution patterns!  desired size=%zu, max "
				              "size=%d",
				              wanted, MAX_SUBSTITUTION_PATTERNS);
			} else {
				for (size_t i = count; i < wanted; ++i) {
					strcpy_s(names[i], names[i % count]);
				}
				count = wanted;
			}
		}
		// Without an offset the last shot of each period is replaced: a period of 3 starts at (3 +
		// 0 - 1) % 3 = 2 and turns A A A into A A B. An offset of 1 starts at 0, an offset of 2 at
		// 1.
		for (size_t i = (p + static_cast<size_t>(offset) - 1) % p; i < count; i += p) {
			strcpy_s(names[i], sub);
		}
	} else if (index >= MAX_SUBSTITUTION_PATTERNS) {
		table_warning("Substitution pattern index exceeds the maximum size!  Index=%d, max size=%d", index,
		              MAX_SUBSTITUTION_PATTERNS);
	} else {
		const size_t i = static_cast<size_t>(index);
		if (i >= count) {
			// An index past the end also fills the places before it: with one name in the list,
			// index 3 gives A B B B.
			for (size_t j = count; j < i; ++j) {
				strcpy_s(names[j], sub);
			}
			count = i + 1;
		}
		strcpy_s(names[i], sub);
	}
}

void parse_closing_keys(weapon_entry_context& ctx)
{
	weapon_info* wip = ctx.wip;
	using animation::ModelAnimationParseHelper;
	if (optional_string("$Animations:")) {
		ModelAnimationParseHelper::parseAnimsetInfo(wip->animations, 'w', wip->name);
	}
	if (optional_string("$Driven Animations:")) {
		ModelAnimationParseHelper::parseAnimsetInfoDrivers(wip->animations, 'w', wip->name,
		                                                    animation::parse_object_property_driver_source);
	}
	// The blocks apply in table order, and each one works on the list left by the one before.
	while (optional_string("$substitute:")) {
		parse_substitute(wip);
	}
	int_key("$Score:", &wip->score);
	if (optional_string("$Custom data:")) {
		parse_string_map(wip->custom_data, "$end_custom_data", "+Val:");
	}
	if (optional_string("$Custom Strings")) {
		parse_custom_strings(wip->custom_strings);
	}
}

// A beam's hit set has no weapon lifetime; its own lifetime input stands in.
void settle_damage_curve(weapon_entry_context& ctx)
{
	// Runs after parse_beam, when the beam flag is final, and uses the curve that
	// parse_damage_and_lifetime put aside in ctx.
	if (!ctx.damage_mult_curve) {
		return;
	}
	if (ctx.wip->wi_flags[Weapon::Info_Flags::Beam]) {
		ctx.wip->beam_hit_curves.add_curve("Beam Lifetime", weapon_info::BeamHitCurveOutputs::DAMAGE_MULT,
		                                   *ctx.damage_mult_curve);
	} else {
		ctx.wip->weapon_hit_curves.add_curve("Lifetime", weapon_info::WeaponHitCurveOutputs::DAMAGE_MULT,
		                                     *ctx.damage_mult_curve);
	}
}

// Creation programs, read for primaries and secondaries only. The set is replaced on every entry,
// so a modifying entry without the key leaves the class with none.
void parse_on_create(weapon_entry_context& ctx)
{
	weapon_info* wip = ctx.wip;
	if (wip->subtype != WP_LASER && wip->subtype != WP_MISSILE) {
		return;
	}
	actions::ProgramContextFlagset flags{actions::ProgramContextFlags::HasObject};
	// A program may refer to a subobject only when the weapon is drawn as a model. The render type
	// was settled by the two model keys in earlier groups.
	if (wip->render_type == WRT_MODEL) {
		flags.set(actions::ProgramContextFlags::HasSubobject);
	}
	wip->on_create_program = actions::ProgramSet::parseProgramSet("$On Create:", flags);
}

// The entry body in table order. Trail and impact effects, special behaviour, beam data and the
// particle, pattern and substitution keys stand after the flag group once they are read; the
// creation programs close the body, as they follow all of those.
const weapon_group_reader Weapon_entry_groups[] = {
    parse_head,   parse_model_and_speed,  parse_damage_and_lifetime,
    parse_homing, parse_flight_and_flags, parse_trail_and_impacts, parse_special, parse_beam, parse_spews_and_patterns, settle_damage_curve, parse_on_create, parse_closing_keys, settle_spawn_total,
};

// ---- Post-parse ---------------------------------------------------------------------------------

int sort_group(const weapon_info& wi)
{
	using WIF = Weapon::Info_Flags;
	// Gives the sort group: 0 ordinary primaries, 1 big-only primaries, 2 beams, 3 child
	// primaries, 4 ordinary secondaries, 5 big-only secondaries, 6 child secondaries. Groups from
	// 4 up count as secondaries in weapon_sort_by_type, so that border has to move with any new
	// group.
	const bool beam = wi.wi_flags[WIF::Beam];
	const bool child = wi.wi_flags[WIF::Child];
	const bool big = wi.wi_flags[WIF::Big_only];
	// Tested first, so a beam stays in group 2 even when it is also a child or big-only.
	if (wi.subtype == WP_BEAM || (wi.subtype == WP_LASER && beam)) {
		return 2;
	}
	if (wi.subtype == WP_LASER) {
		return child ? 3 : (big ? 1 : 0);
	}
	// The child flag outweighs big-only, here as for the primaries above.
	return child ? 6 : (big ? 5 : 4);
}

void weapon_sort_by_type()
{
	// A stable sort keeps classes of one group in table order. Every index taken before this line
	// is void afterwards.
	std::stable_sort(Weapon_info.begin(), Weapon_info.end(),
	                 [](const weapon_info& a, const weapon_info& b) { return sort_group(a) < sort_group(b); });
	First_secondary_index = static_cast<int>(Weapon_info.size());
	for (size_t i = 0; i < Weapon_info.size(); ++i) {
		if (sort_group(Weapon_info[i]) >= 4) {
			First_secondary_index = static_cast<int>(i);
			break;
		}
	}
}

void weapon_post_process_entries()
{
	// Closes up the beam section lists now that no more tables can refer to sections by index, and
	// derives one flag from the final flight figures.
	for (auto& wi : Weapon_info) {
		if (wi.wi_flags[Weapon::Info_Flags::Beam]) {
			const int before = wi.b_info.beam_num_sections;
			int kept = 0;
			for (int i = 0; i < before && i < MAX_BEAM_SECTIONS; ++i) {
				auto section = wi.b_info.sections[i];
				// The name "invisible" marks a section that is kept without a texture. Its name is
				// blanked here, and it must be told apart before the test for empty names, which
				// drops the section.
				if (!stricmp(section.texture.filename, "invisible")) {
					section.texture.filename[0] = '\0';
				} else if (section.texture.filename[0] == '\0') {
					continue;
				}
				// Moves kept sections forward in place. The write position never passes the read
				// position, so no unread section is overwritten.
				wi.b_info.sections[kept++] = section;
			}
			const int removed = std::min(before, MAX_BEAM_SECTIONS) - kept;
			if (removed > 0) {
				mprintf(("NOTE: weapon-cleanup is removing %i stale beam sections, out of %i original, from '%s'.\n",
				         removed, before, wi.name));
				// Five sections of which three were kept give a removal of 2 and a new count of 3.
				// The slots behind the count still hold old data.
				wi.b_info.beam_num_sections -= removed;
			}
			if (wi.b_info.beam_num_sections == 0) {
				table_warning("The beam '%s' has 0 usable sections!", wi.name);
			}
		}
		// A detonation range within 0.01 of lifetime times speed equals the weapon's whole reach,
		// for example 400 with 4 s at 100. Such a weapon detonates when it expires.
		if (std::fabs(wi.det_range) >= 0.01f && std::fabs(wi.lifetime * wi.max_speed - wi.det_range) <= 0.01f) {
			wi.wi_flags.set(Weapon::Info_Flags::Detonate_on_expiration);
		}
	}
}

void weapon_generate_indexes_for_substitution()
{
	for (auto& wi : Weapon_info) {
		if (wi.num_substitution_patterns > 0) {
			bool discard = false;
			for (size_t j = 0; j < wi.num_substitution_patterns && j < MAX_SUBSTITUTION_PATTERNS; ++j) {
				const char* sub_name = wi.weapon_substitution_pattern_names[j];
				if (!stricmp(sub_name, "none")) {
					// -1 marks a place in the pattern without a weapon. The author's "none" and a
					// name that isn't found end up the same, and the rest of the pattern keeps its
					// positions.
					wi.weapon_substitution_pattern[j] = -1;
					continue;
				}
				const int index = weapon_info_lookup(sub_name);
				if (index < 0) {
					table_warning("Weapon '%s' requests substitution with '%s' which does not seem to exist", wi.name,
					              sub_name);
					wi.weapon_substitution_pattern[j] = -1;
					continue;
				}
				if (Weapon_info[index].subtype != wi.subtype) {
					table_warning("Weapon '%s' requests substitution with '%s' which is of a different subtype.",
					              wi.name, sub_name);
					// One substitute of the wrong kind spoils the whole pattern, not just its own
					// place. The cleanup below then sets the count to 0 and every place to -1.
					discard = true;
					break;
				}
				if (Weapon_info[index].is_beam() != wi.is_beam()) {
					table_warning("Beams and non-beams cannot be mixed in substitution for weapon '%s'.", wi.name);
					discard = true;
					break;
				}
				wi.weapon_substitution_pattern[j] = index;
			}
			if (discard) {
				wi.num_substitution_patterns = 0;
				std::fill(std::begin(wi.weapon_substitution_pattern), std::end(wi.weapon_substitution_pattern), -1);
			}
			for (auto& n : wi.weapon_substitution_pattern_names) {
				// The names have served their purpose once the indexes are known.
				n[0] = '\0';
			}
		}
		if (wi.failure_rate > 0.0f && valid_fname(wi.failure_sub_name.c_str())) {
			wi.failure_sub = weapon_info_lookup(wi.failure_sub_name.c_str());
			if (wi.failure_sub < 0) {
				table_warning("Weapon '%s' requests substitution with '%s' which does not seem to exist", wi.name,
				              wi.failure_sub_name.c_str());
				// A substitute that can't be used also switches the failure rate off, so the
				// weapon works as if no failure had been asked for.
				wi.failure_rate = 0.0f;
			} else if (Weapon_info[wi.failure_sub].subtype != wi.subtype) {
				table_warning("Weapon '%s' requests substitution with '%s' which is of a different subtype.", wi.name,
				              wi.failure_sub_name.c_str());
				wi.failure_sub = -1;
				wi.failure_rate = 0.0f;
			}
		}
		wi.failure_sub_name.clear();
	}
}

void weapon_generate_indexes_for_precedence()
{
	// Rebuilds the index list in the order of the names. Unknown names are reported and skipped,
	// so the others move up.
	Player_weapon_precedence.clear();
	for (const auto& name : Player_weapon_precedence_names) {
		const int index = weapon_info_lookup(name.c_str());
		if (index < 0) {
			table_warning("Unknown weapon [%s] in player weapon precedence list (file %s, line %d).", name.c_str(),
			              Player_weapon_precedence_file.c_str(), Player_weapon_precedence_line);
			continue;
		}
		Player_weapon_precedence.push_back(index);
	}
	Player_weapon_precedence_names.clear();
	Player_weapon_precedence_file.clear();
}

void finalize_shockwave(shockwave_create_info& sw, const weapon_info& wi, int default_idx, const TQX_string& suffix)
{
	// A damage type given in the table wins over both the default and the inherited one.
	if (sw.damage_type_idx_sav != -1) {
		return;
	}
	// Without inheritance, or when the weapon itself has no damage type, the default is used if
	// there is one.
	if (!Shockwaves_inherit_parent_damage_type || wi.damage_type_idx_sav == -1) {
		if (default_idx != -1) {
			sw.damage_type_idx = sw.damage_type_idx_sav = default_idx;
		}
	} else if (suffix.empty()) {
		sw.damage_type_idx_sav = wi.damage_type_idx_sav;
		sw.damage_type_idx = wi.damage_type_idx;
	} else {
		// A suffix makes a separate damage type out of the parent's: "Laser" with the suffix
		// "Blast" registers "LaserBlast". Without a suffix the shockwave shares the parent's type.
		const TQX_string name = TQX_string(Damage_types[wi.damage_type_idx_sav].name) + suffix;
		sw.damage_type_idx = sw.damage_type_idx_sav = damage_type_add(name.c_str());
	}
}

void weapon_finalize_shockwave_damage_types()
{
	// With no inheritance and no defaults nothing can change, so the loop is skipped.
	if (!Shockwaves_inherit_parent_damage_type && Default_shockwave_damage_type.empty() &&
	    Default_dinky_shockwave_damage_type.empty()) {
		return;
	}
	// -1 stands for "no default", the same value finalize_shockwave tests for.
	const int d = Default_shockwave_damage_type.empty() ? -1 : damage_type_add(Default_shockwave_damage_type.c_str());
	const int dd =
	    Default_dinky_shockwave_damage_type.empty() ? -1 : damage_type_add(Default_dinky_shockwave_damage_type.c_str());
	for (auto& wi : Weapon_info) {
		finalize_shockwave(wi.shockwave, wi, d, Inherited_shockwave_damage_type_suffix);
		finalize_shockwave(wi.dinky_shockwave, wi, dd, Inherited_dinky_shockwave_damage_type_suffix);
	}
}

void translate_spawn_types()
{
	// Replaces each index into Spawn_names by an index into Weapon_info. The meaning of the field
	// changes here, so this must run exactly once per reading and after the sort.
	for (auto& wi : Weapon_info) {
		for (int j = 0; j < wi.num_spawn_weapons_defined && j < MAX_SPAWN_TYPES_PER_WEAPON; ++j) {
			auto& info = wi.spawn_info[j];
			if (info.spawn_wep_index < 0 || info.spawn_wep_index >= static_cast<int>(Spawn_names.size())) {
				continue;
			}
			const TQX_string& spawn_name = Spawn_names[info.spawn_wep_index];
			const int index = weapon_info_lookup(spawn_name.c_str());
			if (index < 0) {
				table_warning("Couldn't find spawn weapon %s for Weapon %s.\n", spawn_name.c_str(), wi.name);
				// -1 makes spawn_child_weapons pass over this spawn type.
				info.spawn_wep_index = -1;
				continue;
			}
			if (&Weapon_info[index] == &wi) {
				// Only a warning: the weapon keeps spawning itself.
				table_warning("Weapon %s spawns itself.  Infinite recursion?\n", wi.name);
			}
			info.spawn_wep_index = static_cast<short>(index);
		}
	}
}

} // namespace

TQX_vector<legacy_mass_override> Legacy_mass_overrides;
TQX_vector<TQX_string> Retail_dogfight_weapons;

// Reads one block of shockwave keys, in fixed order, for the main and the dinky shockwave. Keys
// left out keep the fields as they were, which is what lets the dinky block start from a copy.
void parse_shockwave_info(shockwave_create_info* sci, const char* pre_char)
{
	char key[NAME_LENGTH * 3];
	// Builds the full key in the shared buffer, so a returned pointer is good only until the next
	// call.
	auto k = [&](const char* rest) {
		snprintf(key, sizeof(key), "%s%s", pre_char, rest);
		return key;
	};
	if (optional_string(k("Shockwave damage:"))) {
		stuff_float(&sci->damage);
		sci->damage = std::max(sci->damage, 0.0f);
		// Tells parse_damage_and_lifetime that later "$Damage:" keys must no longer change the
		// blast damage.
		sci->damage_overridden = true;
	}
	if (optional_string(k("Shockwave damage type:"))) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		sci->damage_type_idx_sav = sci->damage_type_idx = damage_type_add(name);
	}
	if (optional_string(k("Blast Force:"))) {
		stuff_float(&sci->blast);
	}
	if (optional_string(k("Inner Radius:"))) {
		stuff_float(&sci->inner_rad);
	}
	if (optional_string(k("Outer Radius:"))) {
		stuff_float(&sci->outer_rad);
	}
	// Checked on the stored values after both keys, so a modifying entry that raises only the
	// inner radius is caught too. The outer radius is then lifted to the inner one.
	if (sci->outer_rad < sci->inner_rad) {
		table_warning("Shockwave outer radius must be greater than or equal to the inner radius!");
		sci->outer_rad = sci->inner_rad;
	}
	if (optional_string(k("Shockwave Radius Multiplier over Lifetime Curve:"))) {
		sci->radius_curve_idx = curve_parse(" Shockwave will not use a curve.");
	}
	if (optional_string(k("Shockwave Speed:"))) {
		stuff_float(&sci->speed);
	}
	if (optional_string(k("Shockwave Rotation:"))) {
		float angs[3] = {0.0f, 0.0f, 0.0f};
		stuff_float_list(angs, 3);
		for (float& a : angs) {
			// Degrees become radians and are brought into one turn: -90 gives -1.571 and, with a
			// turn added, about 4.712.
			a *= Pi / 180.0f;
			while (a < 0.0f) {
				a += 6.2831855f;
			}
			while (a > 6.2831855f) {
				a -= 6.2831855f;
			}
		}
		// The table order is pitch, bank, heading.
		sci->rot_angles.p = angs[0];
		sci->rot_angles.b = angs[1];
		sci->rot_angles.h = angs[2];
		sci->rot_defined = true;
	}
	if (optional_string(k("Shockwave Rotation Is Relative To Parent:"))) {
		stuff_boolean(&sci->rot_parent_relative);
	}
	if (optional_string(k("Shockwave Model:"))) {
		stuff_string(sci->qmf_name, STRING_TYPE_NAME, NAME_LENGTH);
	}
	if (optional_string(k("Shockwave Name:"))) {
		stuff_string(sci->name, STRING_TYPE_NAME, NAME_LENGTH);
	}
	parse_game_sound(k("Shockwave Sound:"), &sci->blast_sound_id);
}

// Reads one entry and returns the class's index, or -1 when the entry was skipped or removed the
// class. The index holds until a class is removed or the list is sorted.
int parse_weapon(int subtype, bool replace, const char* filename)
{
	char name[NAME_LENGTH];
	required_string("$Name:");
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
	// A leading '@' is dropped. Moving strlen(name) bytes from the second character on includes
	// the terminating zero.
	if (name[0] == '@') {
		memmove(name, name + 1, strlen(name));
	}
	diag_printf("Weapon name -- %s\n", name);

	bool create_if_not_found = true;
	if (optional_string("+nocreate")) {
		if (!replace) {
			table_warning("+nocreate flag used for weapon in non-modular table");
		}
		create_if_not_found = false;
	}
	const bool remove_weapon = class_table_remove_flag(Removed_weapons, name, replace, "weapon");

	const int existing = weapon_info_lookup(name);
	if (remove_weapon) {
		if (existing >= 0) {
			mprintf(("Removing previously parsed weapon '%s'\n", name));
			// Erasing shifts the index of every class behind this one. Links that survive between
			// entries are therefore kept by class name.
			Weapon_info.erase(Weapon_info.begin() + existing);
		}
		class_table_skip_entry("Missing [#End] or [$Name] after weapon class %s", name);
		return -1;
	}

	weapon_entry_context ctx{nullptr, subtype, false, replace, filename, false, std::nullopt};
	ctx.no_create = !create_if_not_found;
	int index = existing;
	if (existing < 0) {
		// "+nocreate" in a modular table means "change it if it exists", so an unknown class skips
		// the whole entry.
		if (!create_if_not_found && replace) {
			class_table_skip_entry("Missing [#End] or [$Name] after weapon %s", name);
			return -1;
		}
		index = static_cast<int>(Weapon_info.size());
		Weapon_info.emplace_back();
		// The pointer is taken after the class was added, since adding can move the whole list.
		ctx.wip = &Weapon_info.back();
		ctx.first_time = true;
		strcpy_s(ctx.wip->name, name);
		// A '#' in the name gives a display name at once. "$Display Name:" in parse_head can still
		// replace it.
		if (hash_display_name(name, ctx.wip->display_name)) {
			ctx.wip->wi_flags.set(Weapon::Info_Flags::Has_display_name);
		}
		// The built-in German names are used only when the name itself didn't already give a
		// display name.
		if (Lcl_gr && !Disable_built_in_translations && !ctx.wip->has_display_name()) {
			TQX_string translated = name;
			lcl_translate_wep_name_gr(translated);
			ctx.wip->display_name = translated;
			ctx.wip->wi_flags.set(Weapon::Info_Flags::Has_display_name);
		}
	} else {
		// A main table can't define a class twice: the first entry stands and the second is
		// skipped up to the next one. Modular tables modify the existing class instead.
		if (!replace) {
			table_warning(
			    "Weapon name %s already exists in weapons.tbl.  All weapon names must be unique; the second entry "
			    "has been skipped",
			    name);
			class_table_skip_entry("Missing [#End] or [$Name] after duplicate weapon %s", name);
			return -1;
		}
		ctx.wip = &Weapon_info[existing];
	}

	// Runs the readers in table order. Several depend on results of earlier ones, such as the
	// flags, the fire wait and the beam flag, so reordering the list changes both the accepted key
	// order and the outcome.
	for (const weapon_group_reader reader : Weapon_entry_groups) {
		reader(ctx);
	}
	return index;
}

void parse_weaponstbl(const char* filename)
{
	// A fatal report inside an earlier section must not leave the section marker set.
	Reading_countermeasure_section = false;
	// A parse error ends this file but not the loading: classes read before it stay in the list,
	// and the next table is read as usual.
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		const bool replace = Parsing_modular_table;
		const std::pair<const char*, int> sections[] = {
		    {"#Primary Weapons", WP_LASER}, {"#Secondary Weapons", WP_MISSILE}, {"#Beam Weapons", WP_BEAM}};
		// The sections are looked for once each and in this order. A section that isn't there is
		// passed over.
		for (const auto& [header, subtype] : sections) {
			if (optional_string(header)) {
				while (required_string_either("#End", "$Name:", false) != 0) {
					parse_weapon(subtype, replace, filename);
				}
				required_string("#End");
			}
		}
		if (optional_string("#Countermeasures")) {
			while (required_string_either("#End", "$Name:", false) != 0) {
				// Set only around the call, so entries of the other sections are still checked for
				// the countermeasure flag.
				Reading_countermeasure_section = true;
				const int index = parse_weapon(WP_MISSILE, replace, filename);
				Reading_countermeasure_section = false;
				if (index >= 0) {
					// The flag comes after the entry, so the entry's own flag keys can't remove
					// it. A result of -1 means there is no class to mark.
					Weapon_info[index].wi_flags.set(Weapon::Info_Flags::Cmeasure);
					// The first class ever read here becomes the default and later tables don't
					// replace it. Its name may be removed again, for which weapon_do_post_parse
					// has a fallback.
					if (Default_cmeasure_name[0] == '\0') {
						strcpy_s(Default_cmeasure_name, Weapon_info[index].name);
					}
				}
			}
			required_string("#End");
		}
		const bool found =
		    replace ? optional_string("$Player Weapon Precedence:") : required_string("$Player Weapon Precedence:");
		if (found) {
			Player_weapon_precedence_file = filename;
			Player_weapon_precedence_line = get_line_num();
			stuff_string_list(Player_weapon_precedence_names);
		}
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

void weapon_do_post_parse()
{
	// The sort has to come first, because the steps after it store indexes into Weapon_info.
	weapon_sort_by_type();
	weapon_post_process_entries();
	weapon_generate_indexes_for_substitution();
	weapon_generate_indexes_for_precedence();
	weapon_finalize_shockwave_damage_types();

	Default_cmeasure_index = -1;
	if (Default_cmeasure_name[0] != '\0') {
		Default_cmeasure_index = weapon_info_lookup(Default_cmeasure_name);
	}
	// Used when no default name was recorded or its class is gone: the first class with the
	// countermeasure flag in sorted order is taken. With none at all the index stays -1.
	if (Default_cmeasure_index < 0) {
		for (size_t i = 0; i < Weapon_info.size(); ++i) {
			if (Weapon_info[i].wi_flags[Weapon::Info_Flags::Cmeasure]) {
				Default_cmeasure_index = static_cast<int>(i);
				break;
			}
		}
	}
	for (auto& species : Species_info) {
		if (species.cmeasure_name[0] == '\0') {
			continue;
		}
		// A species without a countermeasure name is passed over. An unknown name or a beam gives
		// a warning, and the species keeps the index it had.
		const int index = weapon_info_lookup(species.cmeasure_name);
		if (index < 0) {
			table_warning("Could not find weapon type '%s' to use as countermeasure on species '%s'",
			              species.cmeasure_name, species.species_name);
		} else if (Weapon_info[index].wi_flags[Weapon::Info_Flags::Beam]) {
			table_warning("Attempt made to set a beam weapon as a countermeasure on species '%s'",
			              species.species_name);
		} else {
			species.cmeasure_index = index;
		}
	}
	translate_spawn_types();

	// Nothing modifies a spew after this point, so the older numbers are dropped.
	Pspew_legacy_parse_data_buffer.clear();
	if (Pspew_do_warning) {
		Pspew_do_warning = false;
		table_warning("At least one legacy PSPEW was requested with a spawn frequency of over 60FPS. See the log for "
		              "details.");
	}
}

void weapon_init()
{
	// Clears everything the parsers add to, reads the main table and then the modular ones,
	// settles the links and builds the name index. Further calls do nothing until weapon_close.
	if (!Weapons_inited) {
		Spawn_names.clear();
		Pending_proximity_type_names.clear();
		Pending_proximity_class_names.clear();
		Default_cmeasure_name[0] = '\0';
		Removed_weapons.clear();
		Weapon_info.clear();
		// Makes lookups scan the list while classes come and go. An index left from an earlier
		// reading could otherwise match by size and give a wrong "not found".
		Weapon_name_index_size = static_cast<size_t>(-1);
		Player_weapon_precedence_names.clear();
		if (cf_exists_full("weapons.tbl", CF_TYPE_TABLES)) {
			parse_weaponstbl("weapons.tbl");
		}
		parse_modular_table("*-wep.tbm", parse_weaponstbl, CF_TYPE_TABLES, CF_SORT_REVERSE);
		weapon_do_post_parse();
		// Built after the sort, as it stores positions in the list.
		weapon_build_name_index();
		Weapons_inited = true;
		weapon_spew_stats(Cmdline_spew_weapon_stats);
	}
}

void weapon_post_ship_init()
{
	// Must run after weapon_init and once ship types and classes are loaded. Matching works by
	// name, so the sort and removals in between don't matter. Unknown names are reported and left
	// out.
	for (auto& wi : Weapon_info) {
		const TQX_string key = lowered(wi.name);
		if (auto it = Pending_proximity_type_names.find(key); it != Pending_proximity_type_names.end()) {
			for (const auto& n : it->second) {
				const int type = ship_type_name_lookup(n.c_str());
				if (type >= 0) {
					wi.proximity_type.push_back(type);
				} else {
					table_warning("Weapon '%s': +Proximity Type entry '%s' not found.\n", wi.name, n.c_str());
				}
			}
		}
		if (auto it = Pending_proximity_class_names.find(key); it != Pending_proximity_class_names.end()) {
			for (const auto& n : it->second) {
				const int cls = ship_info_lookup(n.c_str());
				if (cls >= 0) {
					wi.proximity_class.push_back(cls);
				} else {
					table_warning("Weapon '%s': +Proximity Class entry '%s' not found.\n", wi.name, n.c_str());
				}
			}
		}
	}
	// With the maps empty, a second call adds no duplicates.
	Pending_proximity_type_names.clear();
	Pending_proximity_class_names.clear();
}

void weapon_close()
{
	// Frees the long texts but leaves the classes themselves in the list; weapon_init clears them
	// when it next runs.
	for (auto& wi : Weapon_info) {
		wi.desc.clear();
		wi.tech_desc.clear();
	}
	Spawn_names.clear();
	Weapons_inited = false;
}

void weapon_build_name_index()
{
	Weapon_name_index.clear();
	for (size_t i = 0; i < Weapon_info.size(); ++i) {
		// emplace keeps the first entry for a name, so the index agrees with the scan in
		// weapon_info_lookup, which also returns the first match.
		Weapon_name_index.emplace(lowered(Weapon_info[i].name), static_cast<int>(i));
	}
	Weapon_name_index_size = Weapon_info.size();
}

int weapon_info_lookup(const char* name)
{
	Assertion(name != nullptr, "NULL name passed to weapon_info_lookup");
	if (name == nullptr) {
		return -1;
	}
	// The sizes agreeing is the only sign that the index is current. After adding or removing
	// classes the scan takes over, but a rename leaves the size equal, and the new name is then
	// reported as not found until weapon_build_name_index runs again.
	if (Weapon_name_index_size == Weapon_info.size()) {
		const auto it = Weapon_name_index.find(lowered(name));
		if (it == Weapon_name_index.end()) {
			return -1;
		}
		// Confirms that the class at this position still has the name. If it doesn't, the scan
		// below decides.
		if (!stricmp(name, Weapon_info[it->second].name)) {
			return it->second;
		}
	}
	for (size_t i = 0; i < Weapon_info.size(); ++i) {
		if (!stricmp(name, Weapon_info[i].name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}
