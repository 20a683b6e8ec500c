// The body of a ship table entry: an ordered list of key-group readers. Every key is looked for
// once at its place, so the groups run in table order; groups read elsewhere slot into the list.

#include <algorithm>
#include <cmath>

#include "ai/ai.h"
#include "globalincs/alphacolors.h"
#include "cfile/cfile.h"
#include "fireball/fireballs.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "ship/ship_class_model.h"
#include "particle/ParticleEffect.h"
#include "particle/ParticleManager.h"
#include "ship/ship.h"
#include "ship/ship_queries.h"
#include "ship/shipfx.h"
#include "species_defs/species_defs.h"
#include "weapon/weapon.h"

// Group 23 (radar images, IFF colours, target priority groups, resistances), in ship_entry_looks.cpp.
void parse_ship_radar_and_iff(ship_entry_context& ctx);
// Groups 5 to 7 (impact effects, collision physics, gravity, debris), in ship_entry_impact.cpp.
void parse_ship_impact_and_debris(ship_entry_context& ctx);
// Group 20 (close-up cameras, views, icons, briefing icons, score), in ship_entry_views.cpp.
void parse_ship_views_and_icons(ship_entry_context& ctx);

namespace {

// A full turn in radians. The table gives turning as seconds for one full turn, so PI2 / time is a
// rate in radians per second.
constexpr float PI2 = 6.2831855f;
// Half a turn in radians, for the degree conversions: degrees * Pi / 180.
constexpr float Pi = 3.14159265f;

bool valid_fname(const char* name)
{
	return name[0] != '\0' && stricmp(name, "none") != 0 && stricmp(name, "<none>") != 0;
}

bool model_file_exists(const char* name)
{
	return cf_exists_full(name, CF_TYPE_MODELS) != 0;
}

// A model key: a modular entry may not swap a good model name for a file that is missing.
// True when the field took the name.
bool model_file_key(ship_entry_context& ctx, const char* key, char* field, const char* warning)
{
	// A missing key returns false just like a refused name, so the caller can read true as "the
	// field has a newly read name".
	if (!optional_string(key)) {
		return false;
	}
	// The name is read into a local buffer first. A refused name then leaves the field as it was,
	// while the parser has still moved past the value and can look for the next key.
	char name[NAME_LENGTH];
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
	// Refusal needs three things together: a replace pass, a real name already in the field, and
	// no file for the new name. Without replace, or with nothing to lose, the name is stored even
	// if its file is missing. The warning text must take the class name first and the file name
	// second.
	if (ctx.replace && valid_fname(field) && !model_file_exists(name)) {
		WarningEx(LOCATION, warning, ctx.sip->name, name);
		return false;
	}
	// The pointer hides the size of the array behind it, so the field passed in must have room for
	// NAME_LENGTH characters.
	strcpy_s(field, NAME_LENGTH, name);
	return true;
}

// ---- Group 1 to 4: identity, cockpit, models, model options -------------------------------------

void parse_identity(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	// optional_string_either gives the position of the spelling that matched, 0 or 1, and a
	// negative number when neither is there. Which one was used makes no difference here.
	if (optional_string_either("$Alt name:", "$Display Name:") >= 0) {
		TQX_string text;
		stuff_string(text, STRING_TYPE_NAME);
		// A single '#' cuts the name, "##" stands for a '#'.
		size_t cut = TQX_string::npos;
		// The scan goes left to right and steps over '#' in pairs, so a cut falls on the first one
		// without a partner. "Alpha#2" is cut to "Alpha" and "Alpha ##1" is not cut. In "###1" the
		// first two form a pair and the third cuts, which leaves "##".
		for (size_t i = 0; i < text.size(); ++i) {
			if (text[i] == '#') {
				if (i + 1 < text.size() && text[i + 1] == '#') {
					++i;
					continue;
				}
				cut = i;
				break;
			}
		}
		if (cut != TQX_string::npos) {
			text.resize(cut);
			// Blanks that stood before the cutting '#' would now end the name, so "Alpha #2"
			// becomes "Alpha" with no trailing space. A name that was not cut keeps its blanks.
			while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
				text.pop_back();
			}
		}
		// This must come after the cut, which needs to see the pairs. One '#' of a pair is erased
		// and the search goes on behind the one that stays, so that it is not paired again: "####"
		// becomes "##", not "#".
		for (size_t at = text.find("##"); at != TQX_string::npos; at = text.find("##", at + 1)) {
			text.erase(at, 1);
		}
		sip->display_name = text;
		// The flag records that the name came from the table. parse_class_flags runs later and
		// carries this flag over its reset of the others.
		sip->flags.set(Ship::Info_Flags::Has_display_name);
	}
	if (optional_string("$Short name:")) {
		stuff_string(sip->short_name, STRING_TYPE_NAME, NAME_LENGTH);
	} else if (ctx.first_time) {
		// The first entry for a class derives the short name by dropping the spaces: "Red Star"
		// gives "RedStar". The limit of NAME_LENGTH - 1 leaves room for the terminator. A later
		// entry without the key keeps the short name it finds.
		size_t j = 0;
		for (const char* p = sip->name; *p != '\0' && j < NAME_LENGTH - 1; ++p) {
			if (*p != ' ') {
				sip->short_name[j++] = *p;
			}
		}
		sip->short_name[j] = '\0';
	}
	diag_printf("Ship short name -- %s\n", sip->short_name);

	if (optional_string("$Species:")) {
		char species[NAME_LENGTH];
		stuff_string(species, STRING_TYPE_NAME, NAME_LENGTH);
		// An unknown species is reported and the earlier value of sip->species stays. The value
		// matters beyond this group: parse_warp and parse_countermeasures take first-entry
		// defaults from it.
		const int index = species_info_lookup(species);
		if (index < 0) {
			Error(LOCATION, "Invalid Species %s defined in table entry for ship %s.\n", species, sip->name);
		} else {
			sip->species = index;
		}
	}
	// With no $Species: key the index may still be out of range, so it is tested before
	// Species_info is indexed, and an empty name is printed instead.
	diag_printf("Ship species -- %s\n", sip->species >= 0 && sip->species < static_cast<int>(Species_info.size())
	                                        ? Species_info[sip->species].species_name
	                                        : "");

	// Pairs a key with the string it fills. The loops look for the keys once, in the order of
	// their list, so that order is also the order the table must use; moving a row changes which
	// tables can be read.
	struct line_key {
		const char* key;
		TQX_string* field;
	};
	for (const line_key& k :
	     {line_key{"+Type:", &sip->type_str}, line_key{"+Maneuverability:", &sip->maneuverability_str},
	      line_key{"+Armor:", &sip->armor_str}, line_key{"+Manufacturer:", &sip->manufacturer_str}}) {
		if (optional_string(k.key)) {
			stuff_string_line(*k.field);
		}
	}
	if (optional_string("+Description:")) {
		stuff_string(sip->desc, STRING_TYPE_MULTI_TEXT);
	}
	if (optional_string("+Tech Title:")) {
		stuff_string(sip->tech_title, STRING_TYPE_NAME, NAME_LENGTH);
	}
	if (optional_string("+Tech Description:")) {
		stuff_string(sip->tech_desc, STRING_TYPE_MULTI_TEXT);
	}
	for (const line_key& k : {line_key{"+Length:", &sip->ship_length}, line_key{"+Gun Mounts:", &sip->gun_mounts},
	                          line_key{"+Missile Banks:", &sip->missile_banks}}) {
		if (optional_string(k.key)) {
			stuff_string_line(*k.field);
		}
	}
	class_table_selection_effect(&sip->selection_effect);
	class_table_color_key("$VT2 effect grid color:", &sip->vt2_effect_grid_color);
	class_table_color_key("$VT2 effect scanline color:", &sip->vt2_effect_scanline_color);
	if (optional_string("$VT2 effect grid density:")) {
		// Read into a local so that a density of 0 or less is reported and the earlier value stays
		// in place.
		int density = 0;
		stuff_int(&density);
		if (density >= 1) {
			sip->vt2_effect_grid_density = density;
		} else {
			table_warning("The $VT2 effect grid density must be above 0.\n");
		}
	}
	class_table_color_key("$VT2 effect wireframe color:", &sip->vt2_effect_wireframe_color);
	if (optional_string("$HUD Gauge Configs:")) {
		TQX_vector<TQX_string> configs;
		stuff_string_list(configs);
		// Pairs are appended to the global Hud_parsed_ships, a config name with the class name. An
		// entry that repeats the key adds to what is there instead of replacing it.
		for (const auto& c : configs) {
			Hud_parsed_ships.emplace_back(c, sip->name);
		}
	}
}

void parse_cockpit(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	if (optional_string("$Cockpit QMF file:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		// The same refusal rule as in model_file_key, written out here because the animation keys
		// below depend on the key being present and not on the name being taken.
		if (ctx.replace && valid_fname(sip->cockpit_qmf_file) && !model_file_exists(name)) {
			WarningEx(LOCATION, "Ship %s\nCockpit QMF file \"%s\" invalid!", sip->name, name);
		} else {
			strcpy_s(sip->cockpit_qmf_file, name);
		}
		using animation::ModelAnimationParseHelper;
		// The animation and moveable keys are looked for only behind a $Cockpit QMF file: key.
		// They are read even if that model name was refused, which keeps the parser in step with
		// the table.
		if (optional_string("$Cockpit Animations:")) {
			ModelAnimationParseHelper::parseAnimsetInfo(sip->cockpit_animations, 'c', sip->name);
		}
		if (optional_string("$Driven Cockpit Animations:")) {
			ModelAnimationParseHelper::parseAnimsetInfoDrivers(sip->cockpit_animations, 'c', sip->name,
			                                                   animation::parse_ship_property_driver_source);
		}
		if (optional_string("$Cockpit Moveables:")) {
			ModelAnimationParseHelper::parseMoveablesetInfo(sip->cockpit_animations);
		}
	}
	if (optional_string("+Cockpit offset:")) {
		stuff_vec3d(&sip->cockpit_offset);
	}
	if (optional_string("+Cockpit Sway Multiplier:")) {
		stuff_float(&sip->cockpit_sway_val);
	}
	while (optional_string("$Cockpit Display:")) {
		// A display is read in full before it is judged. A rejected one therefore leaves the
		// parser behind its last key, and the loop can go on to the next $Cockpit Display:.
		cockpit_display_info display;
		required_string("+Texture:");
		stuff_string(display.filename, STRING_TYPE_NAME, sizeof(display.filename));
		if (optional_string("+Offsets:")) {
			stuff_int_list(display.offset, 2, RAW_INTEGER_TYPE);
		}
		required_string("+Size:");
		stuff_int_list(display.size, 2, RAW_INTEGER_TYPE);
		if (optional_string("+Background:")) {
			stuff_string(display.bg_filename, STRING_TYPE_NAME, sizeof(display.bg_filename));
		}
		if (optional_string("+Foreground:")) {
			stuff_string(display.fg_filename, STRING_TYPE_NAME, sizeof(display.fg_filename));
		}
		required_string("+Display Name:");
		stuff_string(display.name, STRING_TYPE_NAME, NAME_LENGTH);
		// Offsets may be 0 but not negative, and both sizes must be at least 1. An offset of (0,
		// 0) with a size of (256, 128) is kept, while a size of (256, 0) drops that display and
		// leaves the others alone.
		if (display.offset[0] < 0 || display.offset[1] < 0) {
			table_warning("Negative display offsets given for cockpit display on %s, skipping entry", sip->name);
		} else if (display.size[0] < 1 || display.size[1] < 1) {
			table_warning("Negative or zero display size given for cockpit display on %s, skipping entry", sip->name);
		} else {
			sip->displays.push_back(display);
		}
	}
}

// Texture names are matched without their extension.
void cut_extension(char* name)
{
	// The string is shortened in place at its first dot, so "hull.dds" becomes "hull" and
	// "hull.old.dds" also becomes "hull". A name without a dot is left as it is and nothing is
	// logged.
	if (char* dot = strchr(name, '.')) {
		mprintf(("Extraneous extension found on replacement texture %s!\n", name));
		*dot = '\0';
	}
}

void parse_models(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	// The origin is noted only when the new name was stored. After a refusal the class still uses
	// its earlier model, and the earlier note has to stay with it.
	if (model_file_key(ctx, "$QMF file:", sip->qmf_file, "Ship %s\nQMF file \"%s\" invalid!")) {
		ship_class_note_model_origin(sip);
	}
	model_file_key(ctx, "$QMF file Techroom:", sip->qmf_file_tech, "Ship %s\nTechroom QMF file \"%s\" invalid!");
	if (optional_string("$Texture Replace:")) {
		// An +old: name must be followed by its +new: name; required_string insists on the second.
		// Both are cut to their bare names before they are stored.
		while (optional_string("+old:")) {
			texture_replace tr;
			strcpy_s(tr.ship_name, sip->name);
			stuff_string(tr.old_texture, STRING_TYPE_NAME, NAME_LENGTH);
			required_string("+new:");
			stuff_string(tr.new_texture, STRING_TYPE_NAME, NAME_LENGTH);
			cut_extension(tr.old_texture);
			cut_extension(tr.new_texture);
			tr.new_texture_id = -1;
			tr.from_table = true;
			// The list keeps what it already held, so replacements from earlier passes count
			// towards the limit too. Surplus pairs are still read, then logged and dropped, so the
			// parser does not stop in the middle of them.
			if (sip->replacement_textures.size() < MAX_REPLACEMENT_TEXTURES) {
				sip->replacement_textures.push_back(tr);
			} else {
				mprintf(("Too many replacement textures specified for ship '%s'!\n", sip->name));
			}
		}
	}
	model_file_key(ctx, "$QMF target file:", sip->qmf_file_hud, "Ship \"%s\" QMF target file \"%s\" invalid!");
	if (optional_string("$QMF target LOD:")) {
		stuff_int(&sip->hud_target_lod);
	}
	if (optional_string("$Detail distance:")) {
		// The number of distances read becomes the number of detail levels. $Collision LOD: just
		// below and +Spread From LOD: in parse_shields are checked against it, so the distances
		// have to be read before them.
		sip->num_detail_levels =
		    static_cast<int>(stuff_int_list(sip->detail_distance, MAX_SHIP_DETAIL_LEVELS, RAW_INTEGER_TYPE));
	}
	if (optional_string("$Collision LOD:")) {
		stuff_int(&sip->collision_lod);
		// The upper limit is applied first and the lower one last. With 3 levels a request for 5
		// becomes 2. With no levels the upper limit is -1, and the outer max lifts the result back
		// to 0.
		sip->collision_lod = std::max(0, std::min(sip->collision_lod, sip->num_detail_levels - 1));
	}
}

void parse_model_options(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	// The three numbers of an $ND: key are read and thrown away, however often the key appears.
	// Without this the next key would not be found where the parser stands.
	while (optional_string("$ND:")) {
		ubyte discard = 0;
		stuff_ubyte(&discard);
		stuff_ubyte(&discard);
		stuff_ubyte(&discard);
	}
	if (optional_string("$Enable Team Colors:")) {
		stuff_boolean(&sip->uses_team_colors);
		// The default team goes back to "None" whichever boolean was read. $Default Team: is
		// looked for afterwards and may put a real team in its place.
		sip->default_team_name = "None";
	}
	if (optional_string("$Default Team:")) {
		char team[NAME_LENGTH];
		stuff_string(team, STRING_TYPE_NAME, NAME_LENGTH);
		// The word "none" turns team colors on and leaves default_team_name alone. A known team
		// sets both, and an unknown one changes neither. Since this comes after $Enable Team
		// Colors:, a valid default team turns the colors on even if that key said no.
		if (!stricmp(team, "none")) {
			sip->uses_team_colors = true;
		} else if (team_color_exists(team)) {
			sip->default_team_name = team;
			sip->uses_team_colors = true;
		} else {
			table_warning("Team name %s is invalid. Teams must be defined in colors.tbl.\n", team);
		}
	}
	if (optional_string("$Show damage:")) {
		// The value is read only to move the parser past it; nothing is stored.
		bool discard = false;
		stuff_boolean(&discard);
	}
	if (optional_string("$Damage Lightning Type:")) {
		char type[NAME_LENGTH];
		stuff_string(type, STRING_TYPE_NAME, NAME_LENGTH);
		const int index = lightningtype_match(type);
		// An unknown type falls back to index 1, so unlike many other keys here a bad value does
		// replace the earlier one.
		if (index < 0) {
			table_warning("Invalid lightning type '%s' specified for ship '%s'", type, sip->name);
			sip->damage_lightning_type = 1;
		} else {
			sip->damage_lightning_type = index;
		}
	}
}

// ---- Group 8 to 10: flight model, aiming, warp ---------------------------------------------------

void parse_flight(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	if (optional_string("$Density:")) {
		stuff_float(&sip->density);
	}
	diag_printf("Ship density -- %7.3f\n", sip->density);
	if (optional_string("$Damp:")) {
		stuff_float(&sip->damp);
	}
	diag_printf("Ship damp -- %7.3f\n", sip->damp);
	if (optional_string("$Rotdamp:")) {
		stuff_float(&sip->rotdamp);
	}
	diag_printf("Ship rotdamp -- %7.3f\n", sip->rotdamp);
	if (optional_string("$Banking Constant:")) {
		stuff_float(&sip->delta_bank_const);
	}
	diag_printf("%s '%s' delta_bank_const -- %7.3f\n", ctx.info_type_name, sip->name, sip->delta_bank_const);
	if (optional_string("$Max Velocity:")) {
		stuff_vec3d(&sip->max_vel);
		// The forward part of the velocity also serves as max_accel, but only when this entry
		// gives the key.
		sip->max_accel = sip->max_vel.xyz.z;
	}
	// This stands outside the test on purpose of order: max_vel may come from a template or an
	// earlier entry, and max_speed then still agrees with its z part.
	sip->max_speed = sip->max_vel.xyz.z;
	if (optional_string("$Player Minimum Velocity:")) {
		stuff_vec3d(&sip->min_vel);
	}
	if (optional_string("$Rotation Time:")) {
		stuff_vec3d(&sip->rotation_time);
		const vec3d& t = sip->rotation_time;
		// A zero is reported but reading goes on. The rate below turns it into no rotation on that
		// axis, so the division by zero is avoided.
		if (t.xyz.x == 0.0f || t.xyz.y == 0.0f || t.xyz.z == 0.0f) {
			table_warning(
			    "Rotation time must have non-zero values in each of the three variables.\nFix this in %s %s\n",
			    ctx.info_type_name, sip->name);
		}
		// The mean of the x and y times; z does not count. Times of 4, 6 and 3 give 5.
		sip->srotation_time = (t.xyz.x + t.xyz.y) / 2.0f;
		// A zero time turns not at all rather than infinitely fast.
		auto rate = [](float time) { return time != 0.0f ? PI2 / time : 0.0f; };
		// Seconds per full turn become radians per second: 4 gives about 1.57, 2 gives about 3.14,
		// and 0 gives 0. The rates change only together with $Rotation Time:, so the two stay in
		// agreement.
		sip->max_rotvel = vm_vec_new(rate(t.xyz.x), rate(t.xyz.y), rate(t.xyz.z));
	}
	if (optional_string("$Rear Velocity:")) {
		stuff_float(&sip->max_rear_vel);
		// The table gives the rear speed as a positive number and min_speed holds it negated: 20
		// is stored as -20.
		sip->min_speed = -sip->max_rear_vel;
	}
	if (optional_string("$Forward accel:")) {
		stuff_float(&sip->forward_accel);
	}
	if (optional_string("$Forward decel:")) {
		stuff_float(&sip->forward_decel);
	}
	if (optional_string("$Slide accel:")) {
		stuff_float(&sip->slide_accel);
	}
	if (optional_string("$Slide decel:")) {
		stuff_float(&sip->slide_decel);
	}
	if (optional_string("$Glide:")) {
		stuff_boolean(&sip->can_glide);
	}
	// can_glide may already be true from a template or an earlier entry, in which case the + keys
	// can stand without a $Glide: key. When it is false they are not looked for and would be left
	// unread.
	if (sip->can_glide) {
		if (optional_string("+Dynamic Glide Cap:")) {
			stuff_boolean(&sip->glide_dynamic_cap);
		}
		if (optional_string("+Max Glide Speed:")) {
			stuff_float(&sip->glide_cap);
		}
		if (optional_string("+Glide Accel Mult:")) {
			stuff_float(&sip->glide_accel_mult);
		}
	}
	if (optional_string("$Use Newtonian Dampening:")) {
		stuff_boolean(&sip->use_newtonian_damp);
		// Set whichever way the boolean went, to record that the class has made its own choice.
		sip->newtonian_damp_override = true;
	}
}

void parse_aiming(ship_entry_context& ctx)
{
	using AF = Object::Aiming_Flags;
	ship_info* sip = ctx.sip;
	if (optional_string("$Autoaim FOV:")) {
		float fov = 0.0f;
		stuff_float(&fov);
		// The angle is limited in degrees before it is converted: 200 becomes 180 and is stored as
		// about 3.14, and 30 is stored as about 0.52. The key alone turns the autoaim flag on,
		// even for an angle of 0.
		fov = std::clamp(fov, 0.0f, 180.0f);
		sip->aiming_flags.set(AF::Autoaim);
		sip->autoaim_fov = fov * Pi / 180.0f;
		// The + keys down to the two lock sounds belong to $Autoaim FOV: and are looked for only
		// behind it, in this order.
		if (optional_string("+Converging Autoaim")) {
			sip->aiming_flags.set(AF::Autoaim_convergence);
		}
		if (optional_string("+Minimum Distance:")) {
			stuff_float(&sip->minimum_convergence_distance);
		}
		parse_game_sound("+Autoaim Lock Snd:", &sip->autoaim_lock_snd);
		parse_game_sound("+Autoaim Lost Snd:", &sip->autoaim_lost_snd);
	}
	int bank = 0;
	while (optional_string("+Primary Bank Autoaim FOV:")) {
		float fov = 0.0f;
		stuff_float(&fov);
		if (bank >= sip->num_primary_banks || bank >= MAX_SHIP_PRIMARY_BANKS) {
			error_display(1, "Too many bank autoaims defined. Ship only has %i banks!", sip->num_primary_banks);
		} else {
			sip->bank_autoaim_fov[bank] = fov;
		}
		++bank;
	}
	if (optional_string("$Aims at Flight Cursor:")) {
		stuff_boolean(&sip->aims_at_flight_cursor);
		if (optional_string("+Secondary Aims at Flight Cursor:")) {
			stuff_boolean(&sip->aims_at_flight_cursor_secondary);
		}
		if (optional_string("+Extent:")) {
			// Degrees in the table, radians in the field. The scaling must stay in this branch, or
			// an extent kept from an earlier entry would be scaled a second time.
			stuff_float(&sip->flight_cursor_aim_extent);
			sip->flight_cursor_aim_extent *= Pi / 180.0f;
		} else if (sip->aims_at_flight_cursor && sip->flight_cursor_aim_extent < 0.0f) {
			// A negative extent means that none has been set. An earlier entry's extent is good
			// enough, so this is reached only when aiming is on and no extent has been given yet;
			// both cursor aiming switches are then turned off.
			error_display(0, "Ship %s needs to have an +Extent defined if $Aims at Flight Cursor is true.", sip->name);
			sip->aims_at_flight_cursor = false;
			sip->aims_at_flight_cursor_secondary = false;
		}
	}
	if (optional_string("$Convergence:")) {
		if (optional_string("+Automatic")) {
			sip->aiming_flags.set(AF::Auto_convergence);
			if (optional_string("+Minimum Distance:")) {
				// This is the same field that +Minimum Distance: fills under $Autoaim FOV:. If an
				// entry gives both, this later one wins.
				stuff_float(&sip->minimum_convergence_distance);
			}
		}
		if (optional_string("+Standard")) {
			sip->aiming_flags.set(AF::Std_convergence);
			required_string("+Distance:");
			stuff_float(&sip->convergence_distance);
		}
		if (optional_string("+Offset:")) {
			stuff_vec3d(&sip->convergence_offset);
			const vec3d& o = sip->convergence_offset;
			// An offset counts when at least one part reaches FLT_EPSILON in size. The flag is set
			// from the result, not just switched on, so a later entry with an offset of 0, 0, 0
			// clears it again.
			const bool any = std::fabs(o.xyz.x) >= FLT_EPSILON || std::fabs(o.xyz.y) >= FLT_EPSILON ||
			                 std::fabs(o.xyz.z) >= FLT_EPSILON;
			sip->aiming_flags.set(AF::Convergence_offset, any);
		}
	}
}

// The warp-in physics of a supercap depend on a flag read further down the same entry.
bool flags_ahead_name_supercap()
{
	// Looks ahead line by line with its own pointer, so Mp stays where parse_warp needs it. The
	// search gives up at a line that starts with $Name: or '#', because flags behind such a line
	// belong to something else. The first $Flags: line found decides the answer.
	for (const char* p = Mp; p != nullptr && *p != '\0';) {
		const char* q = p;
		while (*q == ' ' || *q == '\t') {
			++q;
		}
		if (!strnicmp(q, "$Name:", 6) || *q == '#') {
			return false;
		}
		if (!strnicmp(q, "$Flags:", 7)) {
			bool supercap = false;
			// stuff_string_list works on Mp, so the real position is put aside while Mp points at
			// the flag list. Catching ParseException makes sure that unpause_parse is reached
			// after a malformed list too; the ship then counts as no supercap.
			pause_parse();
			try {
				// The 7 is the length of "$Flags:", matching the comparison above, so the list
				// reader starts right behind the key.
				Mp = const_cast<char*>(q + 7);
				TQX_vector<TQX_string> words;
				stuff_string_list(words);
				for (const auto& w : words) {
					supercap |= stricmp(w.c_str(), "supercap") == 0;
				}
			} catch (const parse::ParseException&) {
				supercap = false;
			}
			unpause_parse();
			return supercap;
		}
		// Moves to the start of the next line. If the last line has no newline, p becomes null and
		// the loop condition ends the search.
		p = strchr(p, '\n');
		if (p != nullptr) {
			++p;
		}
	}
	return false;
}

void parse_warp(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	bool supercap = false;
	// On the first entry the warp parameters start from those of the species, which parse_identity
	// has read by now. Later entries start from the class's own indices, so changes made earlier
	// are not lost, and they pass false for supercap.
	if (ctx.first_time) {
		if (sip->species >= 0 && sip->species < static_cast<int>(Species_info.size())) {
			sip->warpin_params_index = Species_info[sip->species].warpin_params_index;
			sip->warpout_params_index = Species_info[sip->species].warpout_params_index;
		}
		supercap = flags_ahead_name_supercap();
	}
	// The current index goes in as the starting point and the returned one replaces it. The
	// warp-in keys are read before the warp-out keys, and only warp-in receives the supercap
	// answer.
	sip->warpin_params_index =
	    parse_warp_params(sip->warpin_params_index, WarpDirection::WARP_IN, ctx.info_type_name, sip->name, supercap);
	sip->warpout_params_index =
	    parse_warp_params(sip->warpout_params_index, WarpDirection::WARP_OUT, ctx.info_type_name, sip->name, false);
}

// ---- Group 11: death ----------------------------------------------------------------------------

void float_key_min0(const char* key, float* field)
{
	// Without the key the field is not touched, not even if it is already negative. A negative
	// value that was read becomes 0.
	if (optional_string(key)) {
		stuff_float(field);
		if (*field < 0.0f) {
			*field = 0.0f;
		}
	}
}

void parse_death(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	if (optional_string("$Expl inner rad:")) {
		stuff_float(&sip->shockwave.inner_rad);
	}
	if (optional_string("$Expl outer rad:")) {
		stuff_float(&sip->shockwave.outer_rad);
	}
	if (optional_string("$Expl damage:")) {
		stuff_float(&sip->shockwave.damage);
	}
	if (optional_string("$Expl blast:")) {
		stuff_float(&sip->shockwave.blast);
	}
	if (optional_string("$Expl Propagates:")) {
		bool propagates = false;
		stuff_boolean(&propagates);
		// Stored as the number 1 or 0. The default for splitting below compares it with 1, so both
		// must keep the same meaning.
		sip->explosion_propagates = propagates ? 1 : 0;
	}
	if (optional_string("$Expl Splits Ship:")) {
		// Without its own key, splitting follows propagation on the first entry: a ship with
		// "$Expl Propagates: YES" also splits. That is why propagation has to be read first. A
		// later entry without the key leaves the earlier choice alone.
		stuff_boolean(&sip->explosion_splits_ship);
	} else if (ctx.first_time) {
		sip->explosion_splits_ship = sip->explosion_propagates == 1;
	}
	if (optional_string("$Propagating Explosion Effect:")) {
		// The effect key replaces the older multiplier: when it is present, the multiplier is not
		// looked for. The death roll and death FX effects below follow the same pattern.
		sip->propagating_exp_particles = particle::util::parseEffect(sip->name);
	} else if (optional_string("$Propagating Expl Radius Multiplier:")) {
		stuff_float(&sip->prop_exp_rad_mult);
		if (sip->prop_exp_rad_mult <= 0.0f) {
			table_warning(
			    "Propagating explosion radius multiplier was set to non-positive value.\nDefaulting multiplier to "
			    "1.0 on %s '%s'.\n",
			    ctx.info_type_name, sip->name);
			sip->prop_exp_rad_mult = 1.0f;
		}
	}
	if (optional_string("$Expl Visual Rad:")) {
		stuff_float(&sip->big_exp_visual_rad);
	}
	if (optional_string("$Base Death-Roll Time:")) {
		stuff_int(&sip->death_roll_base_time);
		// Times below 2 are raised to 2.
		sip->death_roll_base_time = std::max(sip->death_roll_base_time, 2);
	}
	if (optional_string("$Death Roll Explosion Effect:")) {
		sip->death_roll_exp_particles = particle::util::parseEffect(sip->name);
	} else {
		float_key_min0("$Death-Roll Explosion Radius Mult:", &sip->death_roll_r_mult);
	}
	if (optional_string("$Death-Roll Explosion Intensity Mult:")) {
		stuff_float(&sip->death_roll_time_mult);
		// A multiplier of 0 or less becomes 1, without a warning, so it has no effect on what it
		// multiplies.
		if (sip->death_roll_time_mult <= 0.0f) {
			sip->death_roll_time_mult = 1.0f;
		}
	}
	if (optional_string("$Death FX Explosion Effect:")) {
		sip->pre_death_exp_particles = particle::util::parseEffect(sip->name);
	} else {
		float_key_min0("$Death FX Explosion Radius Mult:", &sip->death_fx_r_mult);
	}
	if (optional_string("$Death FX Explosion Count:")) {
		stuff_int(&sip->death_fx_count);
		sip->death_fx_count = std::max(sip->death_fx_count, 0);
	}
	if (optional_string("$Death Roll Rotation Multiplier:")) {
		stuff_float(&sip->death_roll_rotation_mult);
	}
	float_key_min0("$Death Roll X rotation Cap:", &sip->death_roll_xrotation_cap);
	float_key_min0("$Death Roll Y rotation Cap:", &sip->death_roll_yrotation_cap);
	float_key_min0("$Death Roll Z rotation Cap:", &sip->death_roll_zrotation_cap);
	if (optional_string("$Ship Splitting Effect:")) {
		sip->split_particles = particle::util::parseEffect(sip->name);
	} else if (optional_string("$Ship Splitting Particles:")) {
		// The older particle key is turned into an effect and lands in the same field as $Ship
		// Splitting Effect:. Code that uses the class then has one field to deal with, whichever
		// key the table used. The death particles below work in the same way.
		sip->split_particles =
		    parse_ship_legacy_particle_effect(LegacyShipParticleType::SPLIT_PARTICLES, sip, "ship split spew", 1.0f,
		                                      particle::Anim_bitmap_id_smoke2, 1.0f, false);
	}
	if (optional_string("$Ship Death Effect:")) {
		sip->regular_end_particles = particle::util::parseEffect(sip->name);
	} else if (optional_string("$Ship Death Particles:")) {
		sip->regular_end_particles =
		    parse_ship_legacy_particle_effect(LegacyShipParticleType::OTHER, sip, "normal death spew", 1.0f,
		                                      particle::Anim_bitmap_id_smoke2, 1.0f, false);
	}
	if (optional_string("$Alternate Death Effect:")) {
		sip->orvath_end_particles = particle::util::parseEffect(sip->name);
	} else if (optional_string("$Alternate Death Particles:")) {
		sip->orvath_end_particles =
		    parse_ship_legacy_particle_effect(LegacyShipParticleType::OTHER, sip, "orvath death spew", 50.0f,
		                                      particle::Anim_bitmap_id_smoke2, 1.0f, true);
	}
	if (optional_string("$Disable Main Fireball:")) {
		stuff_boolean(&sip->disable_main_fireball);
	}
	if (optional_string("$Debris Flame Effect:")) {
		sip->debris_flame_particles = particle::util::parseEffect(sip->name);
	}
	if (optional_string("$Shrapnel Flame Effect:")) {
		sip->shrapnel_flame_particles = particle::util::parseEffect(sip->name);
	}
	if (optional_string("$Debris Death Effect:")) {
		sip->debris_end_particles = particle::util::parseEffect(sip->name);
	}
	if (optional_string("$Shrapnel Death Effect:")) {
		sip->shrapnel_end_particles = particle::util::parseEffect(sip->name);
	}
	// The result tells which spelling was found: 0 for the current key, 1 for the deprecated one.
	// Both fill the same field, and the later messages name the key that the table really used.
	const int chance_key = optional_string_either("$Skip Death Roll Percent Chance:", "$Vaporize Percent Chance:");
	if (chance_key >= 0) {
		const char* key = chance_key == 0 ? "$Skip Death Roll Percent Chance:" : "$Vaporize Percent Chance:";
		if (chance_key == 1) {
			mprintf(("Found %s for ship class '%s'.  This has been deprecated; use %s instead.\n", key, sip->name,
			         "$Skip Death Roll Percent Chance:"));
		}
		stuff_float(&sip->skip_deathroll_chance);
		// The range is tested while the value is still a percentage. 25 is stored as 0.25, while
		// 150 is reported, set to 0 and stored as 0.
		if (sip->skip_deathroll_chance < 0.0f || sip->skip_deathroll_chance > 100.0f) {
			table_warning("%s should be between 0 and 100.0 (read %f) for ship class '%s'. Setting to 0.", key,
			              sip->skip_deathroll_chance, sip->name);
			sip->skip_deathroll_chance = 0.0f;
		}
		sip->skip_deathroll_chance /= 100.0f;
	}
	if (optional_string("$Shockwave Damage Type:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		// The working index and its saved copy are set together, so that they start out equal.
		sip->shockwave.damage_type_idx_sav = sip->shockwave.damage_type_idx = damage_type_add(name);
	}
	if (optional_string("$Shockwave Speed:")) {
		stuff_float(&sip->shockwave.speed);
	}
	if (optional_string("$Shockwave Count:")) {
		stuff_int(&sip->shockwave_count);
	}
	if (optional_string("$Shockwave model:")) {
		stuff_string(sip->shockwave.qmf_name, STRING_TYPE_NAME, NAME_LENGTH);
	}
	if (optional_string("$Shockwave name:")) {
		stuff_string(sip->shockwave.name, STRING_TYPE_NAME, NAME_LENGTH);
	}
	// The order of the shockwave keys matters as it does elsewhere: the sound comes after the
	// model and the name.
	parse_game_sound("$Shockwave Sound:", &sip->shockwave.blast_sound_id);
	if (optional_string("$Explosion Animations:")) {
		stuff_fireball_index_list(sip->explosion_bitmap_anims, sip->name);
	}
}

// ---- Group 12 and 17: weapon banks and countermeasures ------------------------------------------

void parse_allowed_weapons(ship_info* sip, bool is_primary, bool is_dogfight, bool first_time)
{
	// One function reads four keys. The two booleans choose the key, the bit to set and the half
	// of the slot range, so parse_banks can call it at four places in the table order.
	const char* key = is_primary ? (is_dogfight ? "$Allowed Dogfight PBanks:" : "$Allowed PBanks:")
	                             : (is_dogfight ? "$Allowed Dogfight SBanks:" : "$Allowed SBanks:");
	if (!optional_string(key)) {
		return;
	}
	// Bit 1 marks an ordinary loadout and bit 2 a dogfight loadout. Both kinds share the same
	// slots, so a weapon allowed for both has the value 3.
	const ubyte flag = is_dogfight ? 2 : 1;
	// Primary banks take the first slots and secondary banks follow from MAX_SHIP_PRIMARY_BANKS
	// on. Secondary bank 0 is thus slot MAX_SHIP_PRIMARY_BANKS.
	const int offset = is_primary ? 0 : MAX_SHIP_PRIMARY_BANKS;
	const int max_banks = is_primary ? MAX_SHIP_PRIMARY_BANKS : MAX_SHIP_SECONDARY_BANKS;
	// Both vectors are created together at full size, so testing one covers the other and the slot
	// indices below are within range.
	if (sip->restricted_loadout_flag.empty()) {
		sip->restricted_loadout_flag.assign(MAX_SHIP_WEAPONS, 0);
		sip->allowed_bank_restricted_weapons.assign(MAX_SHIP_WEAPONS, allowed_weapon_bank());
	}
	// A later entry replaces the lists of its own kind: this flag is cleared in this half of the
	// slots, and the other kind and the other half stay. With +noreplace nothing is cleared and
	// the new weapons are added to the old ones.
	if (!first_time && !optional_string("+noreplace")) {
		for (int slot = offset; slot < offset + max_banks; ++slot) {
			sip->allowed_bank_restricted_weapons[slot].clear_flag(flag);
			sip->restricted_loadout_flag[slot] &= static_cast<ubyte>(~flag);
		}
	}
	int bank = 0;
	// Each bracketed list belongs to the next bank. The lists end at the first text that does not
	// begin with '(', which may well be the next key.
	while (check_first_non_whitespace_char(Mp, '(')) {
		if (bank == max_banks) {
			table_warning(
			    "%s bank-specific loadout for %s exceeds permissible number of %s banks.  Ignoring the rest...", key,
			    sip->name, is_primary ? "primary" : "secondary");
			break;
		}
		TQX_vector<int> weapons;
		stuff_int_list(weapons, WEAPON_LIST_TYPE);
		for (const int w : weapons) {
			// A negative number is not a weapon index, so it is passed over and the rest of the
			// list still counts.
			if (w >= 0) {
				sip->allowed_bank_restricted_weapons[offset + bank].set_flag(w, flag);
			}
		}
		++bank;
	}
	// A single list does not set the restriction flag. Its weapons are still stored in the first
	// slot, from where parse_class_flags adds them to the class-wide list. With three lists, the
	// first three slots of this half are marked as restricted.
	if (bank >= 2) {
		for (int b = 0; b < bank; ++b) {
			sip->restricted_loadout_flag[offset + b] |= flag;
		}
	}
}

// Serves ship classes and subsystems alike. A class passes num_banks, which receives the count and
// is compared with the capacities. A subsystem passes null, and then neither happens. sip is used
// only for the messages.
void parse_weapon_bank(ship_info* sip, bool is_primary, int* num_banks, int* bank_default_weapons, int* bank_capacities)
{
	const int max_banks = is_primary ? MAX_SHIP_PRIMARY_BANKS : MAX_SHIP_SECONDARY_BANKS;
	if (optional_string(is_primary ? "$Default PBanks:" : "$Default SBanks:")) {
		// An unknown weapon leaves its bank empty instead of dropping the bank, which would shift the
		// others and leave the model with more banks than the class.
		const auto stuff_bank = [sip](int* item) {
			// An item without quotes goes to the usual weapon list reader. A quoted name is looked
			// up here, because a failed lookup must still take up a place in the list.
			if (*Mp != '"') {
				return StuffIntListParser(WEAPON_LIST_TYPE, true)(item);
			}
			TQX_string name;
			get_string(name);
			*item = name.empty() ? -1 : weapon_info_lookup(name.c_str());
			// Either way -1 or another negative index stays in the bank, but only an unknown name
			// is reported; an empty string is accepted as an empty bank. If the second of three
			// names is unknown, the third still lands in the third bank and the count is 3.
			if (*item < 0 && !name.empty()) {
				error_display(0, "Ship class %s names the unknown weapon %s in its default banks; that bank is left empty.",
				              sip->name, name.c_str());
			}
			return true;
		};
		// The returned count includes the empty banks. If the key is missing, the banks and their
		// count stay as an earlier entry or a template left them.
		const int count = static_cast<int>(
			stuff_token_list(bank_default_weapons, static_cast<size_t>(max_banks), stuff_bank, "Weapon Types"));
		if (num_banks != nullptr) {
			*num_banks = count;
		}
	}
	// Starting from the bank count means that a missing capacity key passes the comparison below.
	// Only a capacity list that was really read can disagree with it.
	int capacity_count = num_banks != nullptr ? *num_banks : 0;
	if (optional_string(is_primary ? "$PBank Capacity:" : "$SBank Capacity:")) {
		capacity_count = static_cast<int>(stuff_int_list(bank_capacities, max_banks, RAW_INTEGER_TYPE));
	}
	if (num_banks != nullptr && *num_banks != capacity_count) {
		if (is_primary) {
			// For primary banks an empty capacity list is accepted without a message. For
			// secondary banks 2 banks with 0 capacities is reported. In both cases the values read
			// are kept.
			if (capacity_count != 0) {
				table_warning("Ship class '%s' has %d primary banks, but %d primary capacities... fix this!!",
				              sip->name, *num_banks, capacity_count);
			}
		} else {
			table_warning("Ship class '%s' has %d secondary banks, but %d secondary capacities... fix this!!",
			              sip->name, *num_banks, capacity_count);
		}
	}
}

void show_models_key(ship_info* sip, const char* key, bool* models, int num_banks, int max_banks, const char* warning)
{
	if (!optional_string(key)) {
		return;
	}
	// The key alone turns on the drawing of weapon models, whatever booleans follow.
	// parse_class_flags keeps this flag when it resets the rest.
	sip->flags.set(Ship::Info_Flags::Draw_weapon_models);
	// The buffer has the size of the secondary bank limit, so max_banks may not be larger than
	// that, for primary banks either.
	bool values[MAX_SHIP_SECONDARY_BANKS] = {};
	const size_t count = stuff_bool_list(values, static_cast<size_t>(max_banks));
	// Copies as far as the values read, the banks and the limit all reach. With 3 banks and 2
	// values the third bank keeps its earlier setting, and the mismatch is reported below.
	for (int i = 0; i < num_banks && i < max_banks && i < static_cast<int>(count); ++i) {
		models[i] = values[i];
	}
	if (static_cast<int>(count) != num_banks) {
		error_display(0, warning, sip->name, count, num_banks);
	}
}

void parse_banks(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	if (optional_string("$Weapon Model Draw Distance:")) {
		stuff_float(&sip->weapon_model_draw_distance);
	}
	// The calls follow the order of the keys in the table. The default banks must also come before
	// $Show Primary Models:, because that key is measured against num_primary_banks; the secondary
	// half repeats the pattern.
	parse_allowed_weapons(sip, true, false, ctx.first_time);
	parse_allowed_weapons(sip, true, true, ctx.first_time);
	parse_weapon_bank(sip, true, &sip->num_primary_banks, sip->primary_bank_weapons, sip->primary_bank_ammo_capacity);
	show_models_key(sip, "$Show Primary Models:", sip->draw_primary_models, sip->num_primary_banks,
	                MAX_SHIP_PRIMARY_BANKS,
	                "$Show Primary Models: on ship class %s lists %zu entries, but the ship has %d primary banks.");
	parse_allowed_weapons(sip, false, false, ctx.first_time);
	parse_allowed_weapons(sip, false, true, ctx.first_time);
	parse_weapon_bank(sip, false, &sip->num_secondary_banks, sip->secondary_bank_weapons,
	                  sip->secondary_bank_ammo_capacity);
	show_models_key(sip, "$Show Secondary Models:", sip->draw_secondary_models, sip->num_secondary_banks,
	                MAX_SHIP_SECONDARY_BANKS,
	                "$Show Secondary Models: on ship class %s lists %zu entries, but the ship has %d secondary banks.");
	if (optional_string("$Ship Recoil Modifier:")) {
		stuff_float(&sip->ship_recoil_modifier);
	}
	if (optional_string("$Ship Shudder Modifier:")) {
		stuff_float(&sip->ship_shudder_modifier);
	}
	int pattern_bank = 0;
	while (optional_string("$Allowed Firing Patterns for Dynamic Primary Linking:")) {
		// A surplus key cannot be stored, since pattern_bank would run past the array. The rest of
		// its line is skipped so that the loop can look for the next key.
		if (pattern_bank >= MAX_SHIP_PRIMARY_BANKS) {
			error_display(0, "Firing pattern lists for ship %s defined more than %i times!", sip->name,
			              MAX_SHIP_PRIMARY_BANKS);
			advance_to_eoln(nullptr);
			continue;
		}
		TQX_vector<TQX_string> words;
		stuff_string_list(words);
		auto& list = sip->dyn_firing_patterns_allowed[pattern_bank];
		// A new list replaces the bank's earlier patterns. Banks for which this entry has no list
		// keep theirs.
		list.clear();
		static const std::pair<const char*, FiringPattern> names[] = {
		    {"CYCLE FORWARD", FiringPattern::CYCLE_FORWARD},
		    {"CYCLE REVERSE", FiringPattern::CYCLE_REVERSE},
		    {"RANDOM EXHAUSTIVE", FiringPattern::RANDOM_EXHAUSTIVE},
		    {"RANDOM NONREPEATING", FiringPattern::RANDOM_NONREPEATING},
		    {"RANDOM REPEATING", FiringPattern::RANDOM_REPEATING}};
		for (const auto& w : words) {
			bool found = false;
			for (const auto& n : names) {
				if (w == n.first) {
					list.push_back(n.second);
					found = true;
				}
			}
			if (!found) {
				table_warning("%s is not a valid firing pattern!", w.c_str());
			}
		}
		// An empty list, or one in which no word was recognised, gets CYCLE_FORWARD, so a bank
		// listed here always has at least one pattern.
		if (list.empty()) {
			list.push_back(FiringPattern::CYCLE_FORWARD);
		}
		++pattern_bank;
	}
}

void parse_countermeasures(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	if (optional_string("$Countermeasure type:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		const int index = weapon_info_lookup(name);
		// The index is tested before Weapon_info is indexed with it. An unknown weapon or a beam
		// is refused and cmeasure_type keeps its value; the species default is not tried, because
		// that branch belongs to a missing key.
		if (index < 0) {
			table_warning("Could not find weapon type '%s' to use as countermeasure on %s '%s'", name,
			              ctx.info_type_name, sip->name);
		} else if (Weapon_info[index].wi_flags[Weapon::Info_Flags::Beam]) {
			table_warning("Attempt made to set a beam weapon as a countermeasure on %s '%s'", ctx.info_type_name,
			              sip->name);
		} else {
			sip->cmeasure_type = index;
		}
	} else if (ctx.first_time && sip->species >= 0 && sip->species < static_cast<int>(Species_info.size()) &&
	           Species_info[sip->species].cmeasure_index >= 0) {
		// The species supplies the countermeasure only on the first entry and only if it has one
		// itself. A later entry without the key leaves the class as it is.
		sip->cmeasure_type = Species_info[sip->species].cmeasure_index;
	}
	if (optional_string("$Countermeasures:")) {
		stuff_int(&sip->cmeasure_max);
	}
}

// ---- Group 13 and 14: shields, energy, hull, repair, armor ---------------------------------------

void percent_key(const char* key, float* field, float lo, float hi, const char* low_msg, const char* high_msg,
                 const char* class_name)
{
	if (!optional_string(key)) {
		return;
	}
	float value = 0.0f;
	// The table holds a percentage while lo and hi are fractions, so the value is scaled before it
	// is compared. 15 becomes 0.15, and with limits of -1 and 1 a value of -150 becomes -1.5 and
	// is then raised to -1. The messages therefore show the scaled number.
	stuff_float(&value);
	value *= 0.01f;
	if (value > hi) {
		// A caller that passes null for a message gets the same clamping without a log line. A
		// message must take the value first and the class name second.
		if (high_msg != nullptr) {
			mprintf((high_msg, value, class_name));
		}
		value = hi;
	} else if (value < lo) {
		if (low_msg != nullptr) {
			mprintf((low_msg, value, class_name));
		}
		value = lo;
	}
	*field = value;
}

// The default is filled in only on the first entry. A later entry that leaves the key out is only
// changing other things, and would otherwise lose its tuned value.
void default_float_key(const char* key, float* field, bool first_time, float first_default)
{
	if (optional_string(key)) {
		stuff_float(field);
	} else if (first_time) {
		*field = first_default;
	}
}

void parse_shields(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	if (optional_string("$Shields:")) {
		stuff_float(&sip->max_shield_strength);
		if (optional_string("+Auto Spread:")) {
			stuff_float(&sip->auto_shield_spread);
		}
		if (optional_string("+Minimum Weapon Span:")) {
			stuff_float(&sip->auto_shield_spread_min_span);
		}
		if (optional_string("+Allow Bypass:")) {
			stuff_boolean(&sip->auto_shield_spread_bypass);
		}
		if (optional_string("+Spread From LOD:")) {
			int lod = 0;
			stuff_int(&lod);
			// Levels are counted from 0, so with 4 detail levels 3 is accepted and 4 is refused.
			// The count comes from parse_models, which has run before this group.
			if (lod < sip->num_detail_levels) {
				sip->auto_shield_spread_from_lod = lod;
			} else {
				table_warning("+Spread From LOD for %s was %i whereas ship only has %i detail levels, ignoring...",
				              sip->name, lod, sip->num_detail_levels);
			}
		}
		if (optional_string("+Max Shield Impact Effect Radius:")) {
			stuff_float(&sip->max_shield_impact_effect_radius);
		}
	}
	if (optional_string("$Model Point Shield Controls:")) {
		TQX_vector<TQX_string> words;
		stuff_string_list(words);
		// All four directions start at -1, unassigned, so the new list replaces the old one
		// completely.
		std::fill(std::begin(sip->shield_point_augment_ctrls), std::end(sip->shield_point_augment_ctrls), -1);
		static const char* const dirs[] = {"right", "front", "rear", "left"};
		for (size_t i = 0; i < words.size(); ++i) {
			if (!stricmp(words[i].c_str(), "none")) {
				continue;
			}
			bool found = false;
			for (int d = 0; d < 4; ++d) {
				if (!stricmp(words[i].c_str(), dirs[d])) {
					// The place in the array is the direction, in the fixed order right, front,
					// rear, left, and the stored value is the position of the word in the table's
					// list. The list "front", "none", "left" gives -1, 0, -1, 2: "none" uses up a
					// position without assigning it.
					sip->shield_point_augment_ctrls[d] = static_cast<int>(i);
					found = true;
				}
			}
			if (!found) {
				table_warning("Unrecognized value \"%s\" passed to $Model Point Shield Controls, ignoring...",
				              words[i].c_str());
			}
		}
	}
	if (optional_string("$Shield Color:")) {
		stuff_ubyte(&sip->shield_color[0]);
		stuff_ubyte(&sip->shield_color[1]);
		stuff_ubyte(&sip->shield_color[2]);
	}
	if (optional_string("$Shield Impact Explosion Effect:")) {
		sip->shield_impact_explosion_anim = particle::util::parseEffect(sip->name);
	} else if (optional_string("$Shield Impact Explosion:")) {
		char anim[NAME_LENGTH];
		stuff_string(anim, STRING_TYPE_NAME, NAME_LENGTH);
		// A placeholder name is ignored here, so an effect set earlier stays. A real name is
		// turned into an effect and stored in the same field as the newer key.
		if (valid_fname(anim)) {
			sip->shield_impact_explosion_anim = ship_shield_impact_effect_from_anim(anim);
		}
	}
	if (optional_string("$Max Shield Recharge:")) {
		stuff_float(&sip->max_shield_recharge);
		// This value is a fraction as it stands, so 0.8 stays 0.8. $Support Shield Repair Rate:
		// below is a percentage and is scaled by 0.01 before the same limits apply.
		sip->max_shield_recharge = std::clamp(sip->max_shield_recharge, 0.0f, 1.0f);
	}
	if (optional_string("$Power Output:")) {
		stuff_float(&sip->power_output);
	}
	// The + key below belongs after this one but does not depend on it: the delay is looked for
	// even if the rate was left to its default.
	default_float_key("$Shield Regeneration Rate:", &sip->max_shield_regen_per_second, ctx.first_time, 0.02f);
	if (optional_string("+Shield Regen Hit Delay:")) {
		stuff_float(&sip->shield_regen_hit_delay);
		if (sip->shield_regen_hit_delay < 0.0f) {
			table_warning("Shield Regen Hit Delay on ship '%s' cannot be less than 0.\n", sip->name);
			sip->shield_regen_hit_delay = 0.0f;
		}
	}
	if (optional_string("$Support Shield Repair Rate:")) {
		stuff_float(&sip->sup_shield_repair_rate);
		sip->sup_shield_repair_rate = std::clamp(sip->sup_shield_repair_rate * 0.01f, 0.0f, 1.0f);
	}
	default_float_key("$Weapon Regeneration Rate:", &sip->max_weapon_regen_per_second, ctx.first_time, 0.04f);
	default_float_key("$Shield to Weapon Transfer Quantity:", &sip->shield_weap_amount, ctx.first_time, 0.2f);
	default_float_key("$Shield to Weapon Transfer Efficiency:", &sip->shield_weap_efficiency, ctx.first_time, 1.0f);
	default_float_key("$Shield to Weapon Transfer Speed:", &sip->shield_weap_speed, ctx.first_time, 0.04f);
	default_float_key("$Weapon to Shield Transfer Quantity:", &sip->weap_shield_amount, ctx.first_time, 0.1f);
	default_float_key("$Weapon to Shield Transfer Efficiency:", &sip->weap_shield_efficiency, ctx.first_time, 1.0f);
	default_float_key("$Weapon to Shield Transfer Speed:", &sip->weap_shield_speed, ctx.first_time, 0.04f);
	if (optional_string_either("$Max Oclk Speed:", "$Max Overclock Speed:") >= 0) {
		stuff_float(&sip->max_overclocked_speed);
	} else if (ctx.first_time) {
		// One and a half times the top forward speed: 80 gives 120. This relies on parse_flight
		// having read $Max Velocity: earlier in the entry.
		sip->max_overclocked_speed = sip->max_vel.xyz.z * 1.5f;
	}
	if (optional_string_either("$Max Weapon Eng:", "$Max Weapon Energy:") >= 0) {
		stuff_float(&sip->max_weapon_reserve);
	}
}

// Looks up an armor name and stores its index. An unknown name is reported and the negative result
// is stored too, so it does not keep the earlier armor. The word in what goes into the message to
// tell hull from shield.
void armor_key(const char* key, int* field, const char* what, ship_entry_context& ctx)
{
	if (!optional_string(key)) {
		return;
	}
	char name[NAME_LENGTH];
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
	*field = armor_type_get_idx(name);
	if (*field < 0) {
		table_warning("Invalid armor name %s specified for %s in %s '%s'", name, what, ctx.info_type_name,
		              ctx.sip->name);
	}
}

void parse_hull(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	if (optional_string("$Hitpoints:")) {
		stuff_float(&sip->max_hull_strength);
		// A negative strength is replaced by 100, while 0 is accepted. The result matters further
		// on: parse_subsystems works out subsystem strength from it.
		if (sip->max_hull_strength < 0.0f) {
			table_warning("Max hull strength on %s '%s' cannot be less than 0.  Defaulting to 100.\n",
			              ctx.info_type_name, sip->name);
			sip->max_hull_strength = 100.0f;
		}
	}
	// The two self repair rates may go down to -1, while the repair maximums and the support rates
	// stop at 0. The support rates pass no messages and are clamped silently.
	percent_key("$Hull Repair Rate:", &sip->hull_repair_rate, -1.0f, 1.0f,
	            "$Hull Repair Rate: value of %f for ship class '%s' is < -1.0, setting to -1.0!\n",
	            "$Hull Repair Rate: value of %f for ship class '%s' is > 1.0, setting to 1.0!\n", sip->name);
	percent_key("$Hull Self Repair Maximum:", &sip->hull_repair_max, 0.0f, 1.0f,
	            "$Hull Self Repair Maximum: value of %f for ship class '%s' is < 0.0, setting to 0.0!\n",
	            "$Hull Self Repair Maximum: value of %f for ship class '%s' is > 1.0, setting to 1.0!\n", sip->name);
	percent_key("$Support Hull Repair Rate:", &sip->sup_hull_repair_rate, 0.0f, 1.0f, nullptr, nullptr, sip->name);
	percent_key("$Subsystem Repair Rate:", &sip->subsys_repair_rate, -1.0f, 1.0f,
	            "$Subsystem Repair Rate: value of %f for ship class '%s' is < -1.0, setting to -1.0!\n",
	            "$Subsystem Repair Rate: value of %f for ship class '%s' is > 1.0, setting to 1.0!\n", sip->name);
	percent_key("$Subsystem Self Repair Maximum:", &sip->subsys_repair_max, 0.0f, 1.0f,
	            "$Subsystem Self Repair Maximum: value of %f for ship class '%s' is < 0.0, setting to 0.0!\n",
	            "$Subsystem Self Repair Maximum: value of %f for ship class '%s' is > 1.0, setting to 1.0!\n",
	            sip->name);
	percent_key("$Support Subsystem Repair Rate:", &sip->sup_subsys_repair_rate, 0.0f, 1.0f, nullptr, nullptr,
	            sip->name);
	armor_key("$Armor Type:", &sip->armor_type_idx, "hull", ctx);
	armor_key("$Shield Armor Type:", &sip->shield_armor_type_idx, "shield", ctx);
}

// ---- Group 15, 16, 18, 19: flags, AI, afterburner, scanning, sounds -------------------------------

struct ship_flag_row {
	const char* name;
	Ship::Info_Flags flag;
	// A word whose row says false is still recognised, so it does not count as bogus. It sets no
	// flag and only brings a warning that it is no longer needed.
	bool in_use;
};
const ship_flag_row Ship_flags[] = {
    {"no_collide", Ship::Info_Flags::No_collide, true},
    {"player_ship", Ship::Info_Flags::Player_ship, true},
    {"default_player_ship", Ship::Info_Flags::Default_player_ship, true},
    {"repair_rearm", Ship::Info_Flags::Support, true},
    {"cargo", Ship::Info_Flags::Cargo, true},
    {"fighter", Ship::Info_Flags::Fighter, true},
    {"bomber", Ship::Info_Flags::Bomber, true},
    {"transport", Ship::Info_Flags::Transport, true},
    {"freighter", Ship::Info_Flags::Freighter, true},
    {"capital", Ship::Info_Flags::Capital, true},
    {"supercap", Ship::Info_Flags::Supercap, true},
    {"drydock", Ship::Info_Flags::Drydock, true},
    {"cruiser", Ship::Info_Flags::Cruiser, true},
    {"navbuoy", Ship::Info_Flags::Navbuoy, true},
    {"sentrygun", Ship::Info_Flags::Sentrygun, true},
    {"escapepod", Ship::Info_Flags::Escapepod, true},
    {"stealth", Ship::Info_Flags::Stealth, true},
    {"no type", Ship::Info_Flags::No_ship_type, true},
    {"ship copy", Ship::Info_Flags::Ship_copy, true},
    {"in tech database", Ship::Info_Flags::In_tech_database, true},
    {"in tech database multi", Ship::Info_Flags::In_tech_database_m, true},
    {"don't collide invisible", Ship::Info_Flags::Ship_class_dont_collide_invis, true},
    {"big damage", Ship::Info_Flags::Big_damage, true},
    {"corvette", Ship::Info_Flags::Corvette, true},
    {"gas miner", Ship::Info_Flags::Gas_miner, true},
    {"awacs", Ship::Info_Flags::Awacs, true},
    {"orvath", Ship::Info_Flags::Orvath_device, true},
    {"no_quim", Ship::Info_Flags::No_quim, true},
    {"flash", Ship::Info_Flags::Flash, true},
    {"surface shields", Ship::Info_Flags::Surface_shields, true},
    {"show ship", Ship::Info_Flags::Show_ship_model, true},
    {"generate icon", Ship::Info_Flags::Generate_hud_icon, true},
    {"no weapon damage scaling", Ship::Info_Flags::Disable_weapon_damage_scaling, true},
    {"gun convergence", Ship::Info_Flags::Gun_convergence, true},
    {"no thruster geometry noise", Ship::Info_Flags::No_thruster_geo_noise, true},
    {"intrinsic no shields", Ship::Info_Flags::Intrinsic_no_shields, true},
    {"dynamic primary linking", Ship::Info_Flags::Dyn_primary_linking, true},
    {"no primary linking", Ship::Info_Flags::No_primary_linking, true},
    {"no pain flash", Ship::Info_Flags::No_pain_flash, true},
    {"no ets", Ship::Info_Flags::No_ets, true},
    {"no lighting", Ship::Info_Flags::No_lighting, true},
    {"auto spread shields", Ship::Info_Flags::Auto_spread_shields, true},
    {"model point shields", Ship::Info_Flags::Model_point_shields, true},
    {"repair disabled subsystems", Ship::Info_Flags::Subsys_repair_when_disabled, true},
    {"don't bank when turning", Ship::Info_Flags::Dont_bank_when_turning, true},
    {"don't clamp max velocity", Ship::Info_Flags::Dont_clamp_max_velocity, true},
    {"instantaneous acceleration", Ship::Info_Flags::Instantaneous_acceleration, true},
    {"large ship deathroll", Ship::Info_Flags::Large_ship_deathroll, true},
    {"disable all generic impact debris", Ship::Info_Flags::Disable_all_generic_impact_debris, true},
    {"disable all generic explosion debris", Ship::Info_Flags::Disable_all_generic_explosion_debris, true},
    {"ballistic primaries", Ship::Info_Flags::Ballistic_primaries, false},
};

// The comparison ignores letter case. The result points into the constant table, so it stays valid
// and nobody has to free it; null means that the word is not a flag.
const ship_flag_row* ship_flag_lookup(const char* word)
{
	for (const auto& row : Ship_flags) {
		if (!stricmp(word, row.name)) {
			return &row;
		}
	}
	return nullptr;
}

void parse_class_flags(ship_entry_context& ctx)
{
	using F = Ship::Info_Flags;
	ship_info* sip = ctx.sip;
	if (optional_string("$Flags:")) {
		TQX_vector<TQX_string> words;
		stuff_string_list(words);
		// Without +noreplace the new list replaces the old flags, and with it the words are added
		// to them. The key stands behind the list, which is why the words are read first and
		// applied later.
		if (!optional_string("+noreplace")) {
			// Three flags are carried over the reset because other keys own them: the afterburner
			// key, the weapon model keys and the display name key. Two of those keys have been
			// read already in this entry, so a plain reset would undo them.
			const bool ab = sip->flags[F::Afterburner];
			const bool models = sip->flags[F::Draw_weapon_models];
			const bool display = sip->flags[F::Has_display_name];
			sip->flags.reset();
			sip->flags.set(F::Afterburner, ab).set(F::Draw_weapon_models, models).set(F::Has_display_name, display);
		}
		for (const auto& w : words) {
			const char* word = w.c_str();
			bool known = false;
			const int type = ship_type_name_lookup(word);
			// One word may name a ship type, a flag or both, so the lookups below run in any case.
			// If several words name types, the last one decides class_type.
			if (type >= 0) {
				sip->class_type = type;
				known = true;
			}
			if (const ship_flag_row* row = ship_flag_lookup(word)) {
				known = true;
				if (row->in_use) {
					sip->flags.set(row->flag);
				} else {
					table_warning("Use of '%s' flag for %s '%s' - this flag is no longer needed.", row->name,
					              ctx.info_type_name, sip->name);
				}
			}
			static const std::pair<const char*, F> extra[] = {
			    {"no-collide", F::No_collide},
			    {"no_collide", F::No_collide},
			    {"dont collide invisible", F::Ship_class_dont_collide_invis},
			    {"dont bank when turning", F::Dont_bank_when_turning},
			    {"dont clamp max velocity", F::Dont_clamp_max_velocity},
			    {"no impact debris", F::Disable_all_generic_impact_debris}};
			// Further spellings, without apostrophes or with a hyphen, are accepted beside the
			// main table. A word is bogus only if the type, the main table and this list all fail
			// to know it.
			for (const auto& e : extra) {
				if (!stricmp(word, e.first)) {
					sip->flags.set(e.second);
					known = true;
				}
			}
			if (!known) {
				table_warning("Bogus string in ship flags: %s\n", word);
			}
		}
		// The tech database flags are copied to their default counterparts, which keeps the
		// table's choice separate from the current one. This looks at the final flags, so one kept
		// by +noreplace counts too.
		if (sip->flags[F::In_tech_database]) {
			sip->flags.set(F::Default_in_tech_database);
		}
		if (sip->flags[F::In_tech_database_m]) {
			sip->flags.set(F::Default_in_tech_database_m);
		}
	}

	// The class-wide list is the union of the bank lists, whatever the entry changed above.
	sip->allowed_weapons.clear();
	for (const auto& bank : sip->allowed_bank_restricted_weapons) {
		for (const auto& pair : bank.weapons()) {
			// The two bits are merged separately, so the result holds 3 for a weapon that is
			// ordinary in one bank and dogfight in another. parse_banks has run before this group,
			// so the bank lists are complete by now.
			if (pair.second & 1) {
				sip->allowed_weapons.set_flag(pair.first, 1);
			}
			if (pair.second & 2) {
				sip->allowed_weapons.set_flag(pair.first, 2);
			}
		}
	}
}

void parse_ai_and_afterburner(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	if (optional_string("$AI Class:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		sip->ai_class = string_lookup(name, Ai_class_names, "AI class names", true);
	}
	// Starts as false for every entry. A later entry that wants to change one afterburner value
	// must repeat "$Afterburner: YES", or the + keys below are not looked for.
	bool afterburner = false;
	if (optional_string("$Afterburner:")) {
		stuff_boolean(&afterburner);
	}
	if (afterburner) {
		sip->flags.set(Ship::Info_Flags::Afterburner);
		if (optional_string("+Aburn Max Vel:")) {
			stuff_vec3d(&sip->afterburner_max_vel);
		}
		struct float_key {
			const char* key;
			float* field;
		};
		// The list order is the order in which the table must give the keys. A missing key leaves
		// its field alone, so a partial block changes just what it names.
		for (const float_key& k : {float_key{"+Aburn For accel:", &sip->afterburner_forward_accel},
		                           float_key{"+Aburn Max Reverse Vel:", &sip->afterburner_max_reverse_vel},
		                           float_key{"+Aburn Rev accel:", &sip->afterburner_reverse_accel},
		                           float_key{"+Aburn Fuel:", &sip->afterburner_fuel_capacity},
		                           float_key{"+Aburn Burn Rate:", &sip->afterburner_burn_rate},
		                           float_key{"+Aburn Rec Rate:", &sip->afterburner_recover_rate},
		                           float_key{"+Aburn Minimum Start Fuel:", &sip->afterburner_min_start_fuel},
		                           float_key{"+Aburn Minimum Fuel to Burn:", &sip->afterburner_min_fuel_to_burn},
		                           float_key{"+Aburn Cooldown Time:", &sip->afterburner_cooldown_time}}) {
			if (optional_string(k.key)) {
				stuff_float(k.field);
			}
		}
		// Tested after the whole block, so fuel from a template or an earlier entry is enough. If
		// the capacity is still 0 it becomes 1.
		if (sip->afterburner_fuel_capacity == 0.0f) {
			table_warning("%s '%s' has an afterburner but has no afterburner fuel. Setting fuel to 1",
			              ctx.info_type_name, sip->name);
			sip->afterburner_fuel_capacity = 1.0f;
		}
	}
	if (optional_string("$Trails:")) {
		// Becomes true as soon as one trail property is found. It is there for the warning about
		// an empty $Trails: block at the end.
		bool any = false;
		if (optional_string("+Bitmap:")) {
			char name[MAX_FILENAME_LEN];
			stuff_string(name, STRING_TYPE_NAME, sizeof(name));
			generic_bitmap_init(&sip->afterburner_trail, name);
			any = true;
		}
		if (optional_string("+Bitmap Stretch:")) {
			stuff_float(&sip->afterburner_trail_tex_stretch);
			// A stretch of exactly 0 is replaced by 1. The key still counts as a given property.
			if (sip->afterburner_trail_tex_stretch == 0.0f) {
				table_warning("Trail bitmap stretch of ship %s cannot be 0.  Setting to 1.\n", sip->name);
				sip->afterburner_trail_tex_stretch = 1.0f;
			}
			any = true;
		}
		struct float_key {
			const char* key;
			float* field;
		};
		for (const float_key& k : {float_key{"+Width:", &sip->afterburner_trail_width_factor},
		                           float_key{"+Alpha:", &sip->afterburner_trail_alpha_factor},
		                           float_key{"+Alpha End:", &sip->afterburner_trail_alpha_end_factor}}) {
			if (optional_string(k.key)) {
				stuff_float(k.field);
				any = true;
			}
		}
		if (optional_string("+Alpha Decay Exponent:")) {
			stuff_float(&sip->afterburner_trail_alpha_decay_exponent);
			if (sip->afterburner_trail_alpha_decay_exponent < 0.0f) {
				table_warning("Trail Alpha Decay Exponent of ship %s cannot be negative. Resetting to 1.\n", sip->name);
				sip->afterburner_trail_alpha_decay_exponent = 1.0f;
			}
			any = true;
		}
		// This loop is separate from the one above because +Alpha Decay Exponent:, with its own
		// check, stands between the two sets of keys in the table order.
		for (const float_key& k : {float_key{"+Life:", &sip->afterburner_trail_life},
		                           float_key{"+Spread:", &sip->afterburner_trail_spread}}) {
			if (optional_string(k.key)) {
				stuff_float(k.field);
				any = true;
			}
		}
		if (optional_string("+Faded Out Sections:")) {
			stuff_int(&sip->afterburner_trail_faded_out_sections);
			any = true;
		}
		if (!any) {
			table_warning("%s %s entry has $Trails field specified, but no properties given.", ctx.info_type_name,
			              sip->name);
		}
	}
}

// Accepts a fraction above 0 and up to 1, despite the word percent in the keys: 0.3 is taken,
// while 30 is outside the range. The message must take the class name, the value read and the
// fallback, in that order.
void help_percent_key(const char* key, float* field, float fallback, const char* message, const char* class_name)
{
	if (!optional_string(key)) {
		return;
	}
	float value = 0.0f;
	stuff_float(&value);
	if (value > 0.0f && value <= 1.0f) {
		*field = value;
	} else {
		error_display(0, message, class_name, value, fallback);
	}
}

void parse_scanning(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	if (optional_string("$Scan time:")) {
		stuff_int(&sip->scan_time);
	}
	if (optional_string("$Scan range Normal:")) {
		stuff_float(&sip->scan_range_normal);
	}
	if (optional_string("$Scan range Capital:")) {
		stuff_float(&sip->scan_range_capital);
	}
	if (optional_string("$Scanning time multiplier:")) {
		stuff_float(&sip->scanning_time_multiplier);
	}
	if (optional_string("$Scanning range multiplier:")) {
		stuff_float(&sip->scanning_range_multiplier);
	}
	help_percent_key(
	    "$Ask Help Shield Percent:", &sip->ask_help_shield_percent, 0.1f,
	    "Ask Help Shield Percent for ship class %s is %f. This value is not within range of 0-1.0.Assuming "
	    "default value of %f.",
	    sip->name);
	help_percent_key("$Ask Help Hull Percent:", &sip->ask_help_hull_percent, 0.3f,
	                 "Ask Help Hull Percent for ship class %s is %f. This value is not within range of 0-1.0.Assuming "
	                 "default value of %f.",
	                 sip->name);
}

void parse_sounds(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	// parse_game_sound looks for its key itself and returns whether it was there. These calls can
	// ignore the result because the sound goes straight into its field.
	parse_game_sound("$EngineSnd:", &sip->engine_snd);
	if (optional_string("$Minimum Engine Volume:")) {
		stuff_float(&sip->min_engine_vol);
	}
	parse_game_sound("$GlideStartSnd:", &sip->glide_start_snd);
	parse_game_sound("$GlideEndSnd:", &sip->glide_end_snd);
	parse_game_sound("$Flyby Sound:", &sip->flyby_snd);

	// Maps the keys to the game sounds they override for this class. The rows are tried once from
	// top to bottom, so they also fix the order of the keys in the table.
	static const std::pair<const char*, GameSounds> slots[] = {
	    {"$CockpitEngineSnd:", GameSounds::ENGINE},
	    {"$FullThrottleSnd:", GameSounds::FULL_THROTTLE},
	    {"$ZeroThrottleSnd:", GameSounds::ZERO_THROTTLE},
	    {"$ThrottleUpSnd:", GameSounds::THROTTLE_UP},
	    {"$ThrottleDownSnd:", GameSounds::THROTTLE_DOWN},
	    {"$AfterburnerSnd:", GameSounds::ABURN_LOOP},
	    {"$AfterburnerEngageSnd:", GameSounds::ABURN_ENGAGE},
	    {"$AfterburnerFailedSnd:", GameSounds::ABURN_FAIL},
	    {"$MissileTrackingSnd:", GameSounds::MISSILE_TRACKING},
	    {"$MissileLockedSnd:", GameSounds::MISSILE_LOCK},
	    {"$PrimaryCycleSnd:", GameSounds::PRIMARY_CYCLE},
	    {"$SecondaryCycleSnd:", GameSounds::SECONDARY_CYCLE},
	    {"$TargetAcquiredSnd:", GameSounds::TARGET_ACQUIRE},
	    {"$PrimaryFireFailedSnd:", GameSounds::OUT_OF_WEAPON_ENERGY},
	    {"$SecondaryFireFailedSnd:", GameSounds::OUT_OF_MISSLES},
	    {"$HeatSeekerLaunchWarningSnd:", GameSounds::HEATLOCK_WARN},
	    {"$AspectSeekerLaunchWarningSnd:", GameSounds::ASPECTLOCK_WARN},
	    {"$MissileLockWarningSnd:", GameSounds::THREAT_FLASH},
	    {"$HeatSeekerProximityWarningSnd:", GameSounds::PROXIMITY_WARNING},
	    {"$AspectSeekerProximityWarningSnd:", GameSounds::PROXIMITY_ASPECT_WARNING},
	    {"$MissileEvadedSnd:", GameSounds::MISSILE_EVADED_POPUP},
	    {"$CargoScanningSnd:", GameSounds::CARGO_SCAN},
	    {"$DeathRollSnd:", GameSounds::DEATH_ROLL},
	    {"$ExplosionSnd:", GameSounds::SHIP_EXPLODE_1},
	    {"$SubsysExplosionSnd:", GameSounds::SUBSYS_EXPLODE}};
	for (const auto& slot : slots) {
		// The sound is read into a local first, and only a key that was found makes an entry. The
		// map thus holds just the sounds the class overrides.
		gamesnd_id sound;
		if (parse_game_sound(slot.first, &sound)) {
			// A sound the class already has (from a template or an earlier entry) stays.
			sip->ship_sounds.emplace(slot.second, sound);
		}
	}
}

// ---- Group 26: subsystems -------------------------------------------------------------------------

struct subsys_flag_row {
	const char* name;
	Model::Subsystem_Flags flag;
};
// Shared by parse_subsystem_keys and model_subsystem_flag_lookup, both of which ignore letter
// case. A row added here is therefore known to both.
const subsys_flag_row Subsystem_flags[] = {
    {"untargetable", Model::Subsystem_Flags::Untargetable},
    {"carry no damage", Model::Subsystem_Flags::Carry_no_damage},
    {"use multiple guns", Model::Subsystem_Flags::Use_multiple_guns},
    {"fire down normals", Model::Subsystem_Flags::Fire_on_normal},
    {"check hull", Model::Subsystem_Flags::Turret_hull_check},
    {"fixed firingpoints", Model::Subsystem_Flags::Turret_fixed_fp},
    {"salvo mode", Model::Subsystem_Flags::Turret_salvo},
    {"no subsystem targeting", Model::Subsystem_Flags::No_ss_targeting},
    {"fire on target", Model::Subsystem_Flags::Fire_on_target},
    {"reset when idle", Model::Subsystem_Flags::Turret_reset_idle},
    {"carry shockwave", Model::Subsystem_Flags::Carry_shockwave},
    {"allow landing", Model::Subsystem_Flags::Allow_landing},
    {"target requires fov", Model::Subsystem_Flags::Fov_required},
    {"fov edge checks", Model::Subsystem_Flags::Fov_edge_check},
    {"no replace", Model::Subsystem_Flags::No_replace},
    {"no live debris", Model::Subsystem_Flags::No_live_debris},
    {"ignore if dead", Model::Subsystem_Flags::Ignore_if_dead},
    {"allow vanishing", Model::Subsystem_Flags::Allow_vanishing},
    {"damage as hull", Model::Subsystem_Flags::Damage_as_hull},
    {"starts locked", Model::Subsystem_Flags::Turret_locked},
    {"no aggregate", Model::Subsystem_Flags::No_aggregate},
    {"wait for animation", Model::Subsystem_Flags::Turret_anim_wait},
    {"play fire sound for player", Model::Subsystem_Flags::Player_turret_sound},
    {"only target if can fire", Model::Subsystem_Flags::Turret_only_target_if_can_fire},
    {"no disappear", Model::Subsystem_Flags::No_disappear},
    {"collide submodel", Model::Subsystem_Flags::Collide_submodel},
    {"allow destroyed rotation", Model::Subsystem_Flags::Destroyed_rotation},
    {"turret use ammo", Model::Subsystem_Flags::Turret_use_ammo},
    {"autorepair if disabled", Model::Subsystem_Flags::Autorepair_if_disabled},
    {"don't autorepair if disabled", Model::Subsystem_Flags::No_autorepair_if_disabled},
    {"share fire direction", Model::Subsystem_Flags::Share_fire_direction},
    {"no damage spew", Model::Subsystem_Flags::No_sparks},
    {"disable all generic impact debris", Model::Subsystem_Flags::Disable_all_generic_impact_debris},
    {"disable all generic explosion debris", Model::Subsystem_Flags::Disable_all_generic_explosion_debris},
    {"hide turret from loadout stats", Model::Subsystem_Flags::Hide_turret_from_loadout_stats},
    {"turret has distant firepoint", Model::Subsystem_Flags::Turret_distant_firepoint},
    {"override submodel impact", Model::Subsystem_Flags::Override_submodel_impact},
    {"burst ignores rof mult", Model::Subsystem_Flags::Burst_ignores_RoF_Mult},
};

// Reads an angle in degrees, limits it to 0 up to max_degrees and returns a cosine, the form in
// which the turret fields hold their limits. The caller has already matched the key. marked tells
// the caller later that the table has overridden this limit.
float fov_key(const char* key, float max_degrees, bool half, bool* marked)
{
	float value = 0.0f;
	stuff_float(&value);
	(void)key;
	value = std::clamp(value, 0.0f, max_degrees);
	*marked = true;
	// With half set, the angle is the whole cone: 360 gives cos 180 = -1, 180 gives cos 90 = 0,
	// and 0 gives 1. Otherwise it is an elevation measured up from the base plane: 90 gives cos 0
	// = 1, and 0 gives cos 90 = 0.
	return half ? std::cos(value / 2.0f * Pi / 180.0f) : std::cos((90.0f - value) * Pi / 180.0f);
}

void parse_subsystem_keys(ship_entry_context& ctx, model_subsystem* sp)
{
	ship_info* sip = ctx.sip;
	if (optional_string("$Alt Subsystem Name:")) {
		char name[NAME_LENGTH * 4];
		stuff_string(name, STRING_TYPE_NAME, sizeof(name));
		strcpy_s(sp->alt_sub_name, name);
	}
	if (optional_string("$Alt Damage Popup Subsystem Name:")) {
		char name[NAME_LENGTH * 4];
		stuff_string(name, STRING_TYPE_NAME, sizeof(name));
		strcpy_s(sp->alt_dmg_sub_name, name);
	}
	if (optional_string("$Armor Type:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		sp->armor_type_idx = armor_type_get_idx(name);
		// An unknown armor name leaves the negative index in the subsystem as well as bringing the
		// warning.
		if (sp->armor_type_idx < 0) {
			WarningEx(LOCATION, "%s '%s', subsystem %s\nInvalid armor type %s!", ctx.info_type_name, sip->name,
			          sp->subobj_name, name);
		}
	}
	// Null stands for the bank count, so a subsystem's banks are stored without a count and
	// without the check against the capacities.
	parse_weapon_bank(sip, true, nullptr, sp->primary_banks, sp->primary_bank_capacity);
	parse_weapon_bank(sip, false, nullptr, sp->secondary_banks, sp->secondary_bank_capacity);
	if (optional_string("$Engine Wash:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		// An unknown name stores the null pointer over an earlier engine wash, and a warning
		// follows.
		sp->engine_wash_pointer = get_engine_wash_pointer(name);
		if (sp->engine_wash_pointer == nullptr) {
			WarningEx(LOCATION, "Invalid engine wash name %s specified for subsystem %s in %s '%s'", name,
			          sp->subobj_name, ctx.info_type_name, sip->name);
		}
	}
	parse_game_sound("$AliveSnd:", &sp->alive_snd);
	parse_game_sound("$DeadSnd:", &sp->dead_snd);
	parse_game_sound("$RotationSnd:", &sp->rotation_snd);
	parse_game_sound("$Turret Base RotationSnd:", &sp->turret_base_rotation_snd);
	parse_game_sound("$Turret Gun RotationSnd:", &sp->turret_gun_rotation_snd);
	if (optional_string("$Turret BaseSnd Volume:")) {
		stuff_float(&sp->turret_base_rotation_snd_mult);
	}
	if (optional_string("$Turret GunSnd Volume:")) {
		stuff_float(&sp->turret_gun_rotation_snd_mult);
	}
	if (optional_string("$AWACS:")) {
		// The radius is tried only if something was found for the intensity, so the key may have
		// one value. The ship itself is marked in either case.
		const int got = stuff_float_optional(&sp->awacs_intensity);
		if (got != 0) {
			stuff_float_optional(&sp->awacs_radius);
		}
		sip->flags.set(Ship::Info_Flags::Has_awacs);
	}
	if (optional_string("$Scan time:")) {
		stuff_int(&sp->scan_time);
	}
	// The overrides are kept in locals until the end. $Flags: further down may replace all the
	// flags of the subsystem, and marks set here would be lost.
	bool max_fov = false, base_fov = false, barrel_fov = false;
	if (optional_string("$Maximum Barrel Elevation:")) {
		sp->turret_max_fov = fov_key("$Maximum Barrel Elevation:", 90.0f, false, &max_fov);
	}
	if (optional_string("$Turret Base FOV:")) {
		sp->turret_base_fov = fov_key("$Turret Base FOV:", 360.0f, true, &base_fov);
	}
	if (optional_string("$Turret Barrel FOV:")) {
		sp->turret_fov = fov_key("$Turret Barrel FOV:", 360.0f, true, &barrel_fov);
	}
	if (optional_string("$Turret Reset Delay:")) {
		stuff_int(&sp->turret_reset_delay);
	}
	if (optional_string("$Turret Optimum Range:")) {
		stuff_float(&sp->optimum_range);
	}
	if (optional_string("$Turret Direction Preference:")) {
		int pref = 0;
		stuff_int(&pref);
		// 0 switches the preference off and is stored as 0. Other values are limited to 1 up to
		// 100 and turned round: 100 gives 1, 50 gives 6 and 1 gives 10.9, so a higher preference
		// means a smaller number.
		if (pref == 0) {
			sp->favor_current_facing = 0.0f;
		} else {
			pref = std::clamp(pref, 1, 100);
			sp->favor_current_facing = 1.0f + static_cast<float>(100 - pref) / 10.0f;
		}
	}
	if (optional_string("$Target Priority:")) {
		TQX_vector<TQX_string> names;
		stuff_string_list(names);
		// The list is shortened before the names are looked up. That keeps the writes below within
		// target_priority, and an unknown name within the limit uses up a place without being
		// stored.
		if (names.size() > MAX_TARGET_PRIORITIES) {
			names.resize(MAX_TARGET_PRIORITIES);
		}
		// A new list replaces the old one. Names that are found close up, so a list of known,
		// unknown, known leaves two entries.
		sp->num_target_priorities = 0;
		for (const auto& n : names) {
			bool found = false;
			for (size_t g = 0; g < Ai_tp_list.size(); ++g) {
				if (!stricmp(n.c_str(), Ai_tp_list[g].name)) {
					// What is stored is the position in Ai_tp_list, so that list must be filled
					// before the ship entries are read and must keep its order afterwards.
					sp->target_priority[sp->num_target_priorities++] = static_cast<int>(g);
					found = true;
					break;
				}
			}
			if (!found) {
				table_warning("Unidentified target priority '%s' set for\nsubsystem '%s' in %s '%s'.", n.c_str(),
				              sp->subobj_name, ctx.info_type_name, sip->name);
			}
		}
	}
	if (optional_string("$Max Turrets per Bomb:")) {
		stuff_int(&sp->turret_max_bomb_ownage);
	}
	if (optional_string("$Max Turrets per Target:")) {
		stuff_int(&sp->turret_max_target_ownage);
	}
	if (optional_string("$ROF:")) {
		// Taking the rate from the firing points is stored as a scaler of 0; no multiplier is then
		// looked for.
		if (optional_string("+Use firingpoints")) {
			sp->turret_rof_scaler = 0.0f;
		} else if (optional_string("+Multiplier:")) {
			float mult = 1.0f;
			stuff_float(&mult);
			if (mult < 0.0f) {
				mprintf(("RoF multiplier clamped to 0 for subsystem '%s' in %s '%s'.\n", sp->subobj_name,
				         ctx.info_type_name, sip->name));
				mult = 0.0f;
			}
			sp->turret_rof_scaler = mult;
		} else {
			table_warning("RoF multiplier not set for subsystem\n'%s' in %s '%s'.", sp->subobj_name, ctx.info_type_name,
			              sip->name);
		}
	}
	if (optional_string("$Subsystem Death Effect:")) {
		sp->death_effect = particle::util::parseEffect(sip->name);
	}
	if (optional_string("$Debris Density:")) {
		stuff_float(&sp->density);
	}
	if (optional_string("$Debris Flame Effect:")) {
		sp->debris_flame_particles = particle::util::parseEffect(sip->name);
	}
	if (optional_string("$Shrapnel Debris Flame Effect:")) {
		sp->shrapnel_flame_particles = particle::util::parseEffect(sip->name);
	}
	if (optional_string("$Flags:")) {
		TQX_vector<TQX_string> words;
		stuff_string_list(words);
		// The flags are gathered apart from sp->flags because +noreplace comes behind the list:
		// only then is it known whether they are added or take over. Unknown words wait too, and
		// are reported once the key has been read to its end.
		flagset<Model::Subsystem_Flags> fresh;
		TQX_vector<TQX_string> bogus;
		for (const auto& w : words) {
			bool found = false;
			for (const auto& row : Subsystem_flags) {
				if (!stricmp(w.c_str(), row.name)) {
					fresh.set(row.flag);
					found = true;
				}
			}
			if (!found) {
				if (!stricmp(w.c_str(), "no impact debris")) {
					fresh.set(Model::Subsystem_Flags::Disable_all_generic_impact_debris);
				} else {
					bogus.push_back(w);
				}
			}
		}
		if (optional_string("+noreplace")) {
			sp->flags |= fresh;
		} else {
			// The rotation mark comes from the model, not the table.
			const bool rotates = sp->flags[Model::Subsystem_Flags::Rotates];
			sp->flags = fresh;
			sp->flags.set(Model::Subsystem_Flags::Rotates, rotates);
		}
		for (const auto& b : bogus) {
			table_warning("Bogus string in subsystem flags: %s\n", b.c_str());
		}
		// Looks at the final flags, so one kept from before counts as well. The ship gets a mark
		// of its own, which saves a search through its subsystems.
		if (sp->flags[Model::Subsystem_Flags::Allow_landing]) {
			sip->flags.set(Ship::Info_Flags::Allow_landings);
		}
	}
	// These marks must follow the $Flags: block, which would otherwise wipe them out. They are
	// only added here: an entry without the angle keys does not remove them by itself.
	if (barrel_fov) {
		sp->flags.set(Model::Subsystem_Flags::Turret_barrel_fov_overridden);
	}
	if (base_fov) {
		sp->flags.set(Model::Subsystem_Flags::Turret_base_fov_overridden);
	}
	if (max_fov) {
		sp->flags.set(Model::Subsystem_Flags::Turret_max_fov_overridden);
	}
	// Collects the use of any old + tag, so that one message at the end covers them all. The tags
	// still set their flags, on top of those from $Flags:.
	bool old_tags = false;
	if (optional_string("+non-targetable")) {
		table_warning("Grammar error in table file.  Please change \"+non-targetable\" to \"+untargetable\".");
		sp->flags.set(Model::Subsystem_Flags::Untargetable);
		old_tags = true;
	}
	const std::pair<const char*, Model::Subsystem_Flags> tags[] = {
	    {"+untargetable", Model::Subsystem_Flags::Untargetable},
	    {"+carry-no-damage", Model::Subsystem_Flags::Carry_no_damage},
	    {"+use-multiple-guns", Model::Subsystem_Flags::Use_multiple_guns},
	    {"+fire-down-normals", Model::Subsystem_Flags::Fire_on_normal}};
	for (const auto& tag : tags) {
		if (optional_string(tag.first)) {
			sp->flags.set(tag.second);
			old_tags = true;
		}
	}
	while (optional_string("$animation:")) {
		char kind[NAME_LENGTH];
		stuff_string(kind, STRING_TYPE_NAME, NAME_LENGTH);
		if (!stricmp(kind, "triggered")) {
			animation::ModelAnimationParseHelper::parseLegacyAnimationTable(sp->subobj_name, sip->animations,
			                                                                sip->name);
		} else if (!stricmp(kind, "linked")) {
			mprintf(("TODO: set up linked animation\n"));
		}
	}
	// Replaced on every entry: a modifying entry without the key leaves no warm-down programs.
	sp->beam_warmdown_program = actions::ProgramSet::parseProgramSet(
	    "$On Beam Warmdown:", {actions::ProgramContextFlags::HasObject, actions::ProgramContextFlags::HasSubobject});

	// Fixed firing points need the multiple guns flag as well, so it is added if missing. The test
	// comes after the old tags because +use-multiple-guns can supply the flag too.
	if (sp->flags[Model::Subsystem_Flags::Turret_fixed_fp] && !sp->flags[Model::Subsystem_Flags::Use_multiple_guns]) {
		table_warning(
		    "\"fixed firingpoints\" flag used without \"use multiple guns\" flag on a subsystem on %s '%s'.\n\"use "
		    "multiple guns\" flags added by default\n",
		    ctx.info_type_name, sip->name);
		sp->flags.set(Model::Subsystem_Flags::Use_multiple_guns);
	}
	if (sp->flags[Model::Subsystem_Flags::Autorepair_if_disabled] &&
	    sp->flags[Model::Subsystem_Flags::No_autorepair_if_disabled]) {
		table_warning(
		    "\"autorepair if disabled\" flag used with \"don't autorepair if disabled\" flag on a subsystem on %s "
		    "'%s'.\nWhichever flag would be default behavior anyway for this ship has been removed.\n",
		    ctx.info_type_name, sip->name);
		// With both flags set, the one that only repeats the ship's own behavior goes and the one
		// that differs stays. On a ship that repairs disabled subsystems, the "don't autorepair"
		// flag wins. The ship's flags are final by now, since parse_class_flags runs earlier.
		if (sip->flags[Ship::Info_Flags::Subsys_repair_when_disabled]) {
			sp->flags.remove(Model::Subsystem_Flags::Autorepair_if_disabled);
		} else {
			sp->flags.remove(Model::Subsystem_Flags::No_autorepair_if_disabled);
		}
	}
	if (old_tags) {
		mprintf(("Use of deprecated subsystem syntax.  Please use the $Flags: field for subsystem flags.\n\nAt least "
		         "one of the following tags was used on %s '%s', subsystem %s:\n\t+untargetable\n\t+carry-no-damage\n\t"
		         "+use-multiple-guns\n\t+fire-down-normals\n",
		         ctx.info_type_name, sip->name, sp->subobj_name));
	}
}

// Gives a new subsystem the values of a default-built one before its keys are read, and only then
// its name, since the assignment overwrites the whole object. Existing subsystems do not pass
// through here, so they keep what the entry leaves out.
void new_subsystem_start_values(model_subsystem* sp, const char* name)
{
	*sp = model_subsystem();
	strcpy_s(sp->subobj_name, name);
}

void parse_subsystems(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	if (optional_string("$Default Subsystem Death Effect:")) {
		sip->default_subsys_death_effect = particle::util::parseEffect(sip->name);
	}
	if (optional_string("$Default Subsystem Debris Flame Effect:")) {
		sip->default_subsys_debris_flame_particles = particle::util::parseEffect(sip->name);
	}
	if (optional_string("$Default Subsystem Shrapnel Flame Effect:")) {
		sip->default_subsys_shrapnel_flame_particles = particle::util::parseEffect(sip->name);
	}

	// A template entry ends at the next template and a ship entry at the next ship name. #End
	// closes both.
	const char* end_key = ctx.is_template ? "$Template" : "$Name";
	// The count is taken once, before the loop. Lookups and the limit rely on it staying the same,
	// which it does because new subsystems are gathered in added and not in the class.
	const int existing_count = static_cast<int>(sip->subsystems.size());
	TQX_vector<model_subsystem> added;
	int skipped = 0;
	while (true) {
		// This reports which string comes next but does not consume it. $Subsystem: is therefore
		// taken separately below, while #End or the key of the next entry stays in place for the
		// caller.
		const int which = required_string_one_of(3, "#End", "$Subsystem:", end_key);
		if (which != 1) {
			break;
		}
		required_string("$Subsystem:");
		char name[NAME_LENGTH];
		// The comma is given as an extra end mark, as the name shares its line with the numbers.
		// It is then stepped over so that the hit points come next.
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH, ",");
		if (*Mp == ',') {
			++Mp;
		}
		float hits = 0.0f;
		// As used here, 2 means that a number was read, 1 that the field is there but empty, and 0
		// that nothing follows. "name" alone gives 0, and "name, , 5" changes the turning time and
		// leaves the strength alone.
		const int first = stuff_float_optional(&hits);
		if (first == 1) {
			// An empty hit-point field: step over its comma to the turning time.
			check_first_non_grayspace_char(Mp, ',', &Mp);
		}
		float turn_time = 0.0f;
		bool has_turn = false;
		// Once there is a hit-point field, a turning time is expected as well. Anything but a
		// number there is reported as a malformed entry.
		if (first != 0) {
			const int second = stuff_float_optional(&turn_time);
			if (second != 2) {
				Error(LOCATION,
				      "Malformed $Subsystem entry '%s' in %s '%s'.\n\nSpecify a turning rate or remove the trailing "
				      "comma.",
				      name, ctx.info_type_name, sip->name);
			} else {
				has_turn = true;
			}
		}

		model_subsystem* sp = nullptr;
		// Only subsystems that the class had before this entry are searched. There is no early
		// exit, so if two names match, the last one is used.
		for (int i = 0; i < existing_count; ++i) {
			if (!subsystem_stricmp(sip->subsystems[i].subobj_name, name)) {
				sp = &sip->subsystems[i];
			}
		}
		if (sp == nullptr) {
			// At the limit the name and numbers have been read already, but the keys below them
			// have not. The parser jumps to the next subsystem or the end of the entry, and the
			// count goes into one warning after the loop.
			if (existing_count + static_cast<int>(added.size()) >= MAX_MODEL_SUBSYSTEMS) {
				++skipped;
				skip_to_start_of_string_one_of({"$Subsystem:", end_key, "#End"});
				continue;
			}
			added.emplace_back();
			// This pointer is good only until added grows again, which can happen in the next turn
			// of the loop. Nothing may hold on to it after parse_subsystem_keys.
			sp = &added.back();
			new_subsystem_start_values(sp, name);
		}
		if (first == 2) {
			// Normally the number is a percentage of the hull: 15 on a hull of 2000 gives 300,
			// which is why parse_hull has to run first. If the strengths are to be worked out
			// after parsing, the raw number is stored instead.
			sp->max_subsys_strength =
			    Calculate_subsystem_hitpoints_after_parsing ? hits : sip->max_hull_strength * (hits / 100.0f);
			sp->type = SUBSYSTEM_UNKNOWN;
		}
		if (has_turn) {
			// Seconds for a full turn become radians per second: 5 gives about 1.26. A time of 0
			// or less gives a rate of 0, so the turret does not turn.
			sp->turret_turning_rate = turn_time > 0.0f ? PI2 / turn_time : 0.0f;
		}
		parse_subsystem_keys(ctx, sp);
	}

	if (skipped > 0) {
		table_warning(
		    "For %s '%s', number of existing subsystems (%d) plus additional subsystems (%d) exceeds max of %d; "
		    "only the first %d additional subsystems will be used",
		    ctx.info_type_name, sip->name, existing_count, static_cast<int>(added.size()) + skipped,
		    MAX_MODEL_SUBSYSTEMS, static_cast<int>(added.size()));
	}
	// The class's own vector grows only here, after the loop. Growing it earlier could move its
	// elements while sp points at one of them. New subsystems follow the old ones, whose indices
	// do not change.
	if (!added.empty()) {
		sip->subsystems.insert(sip->subsystems.end(), added.begin(), added.end());
	}
	// The separate count must match the vector, so it is set on every pass, even if nothing was
	// added.
	sip->n_subsystems = static_cast<int>(sip->subsystems.size());
}

void parse_animations(ship_entry_context& ctx)
{
	using animation::ModelAnimationParseHelper;
	ship_info* sip = ctx.sip;
	if (optional_string("$Animations:")) {
		ModelAnimationParseHelper::parseAnimsetInfo(sip->animations, std::string(sip->name));
	}
	if (optional_string("$Driven Animations:")) {
		ModelAnimationParseHelper::parseAnimsetInfoDrivers(sip->animations, std::string(sip->name));
	}
	if (optional_string("$Animation Moveables:")) {
		ModelAnimationParseHelper::parseMoveablesetInfo(sip->animations);
	}
	if (optional_string("$Custom data:")) {
		// Reads entries up to "$end_custom_data" into the class's map, with "+Val:" as the key for
		// each of them.
		parse_string_map(sip->custom_data, "$end_custom_data", "+Val:");
	}
	if (optional_string("$Custom Strings")) {
		// The list is passed in as it stands and parse_custom_strings appends to it, so strings
		// from an earlier pass are still there.
		parse_custom_strings(sip->custom_strings);
	}
}

// The entry body in table order.
const ship_group_reader Ship_entry_groups[] = {
    parse_identity,           // 1
    parse_cockpit,            // 2
    parse_models,             // 3
    parse_model_options,      // 4
    parse_ship_impact_and_debris, // 5 to 7
    parse_flight,             // 8
    parse_aiming,             // 9
    parse_warp,               // 10
    parse_death,              // 11
    parse_banks,              // 12
    parse_shields,            // 13
    parse_hull,               // 14
    parse_class_flags,        // 15
    parse_ai_and_afterburner, // 16
    parse_countermeasures,    // 17
    parse_scanning,           // 18
    parse_sounds,             // 19
    parse_ship_views_and_icons,      // 20
    parse_ship_thruster_graphics,    // 21
    parse_ship_trails_and_thrusters, // 22
    parse_ship_radar_and_iff,        // 23
    parse_ship_passive_arcs,         // 24
    parse_animations,         // 25
    parse_subsystems,         // 26
};

} // namespace

// Gives code outside this unit access to the subsystem flag table. On a match, in either letter
// case, the flag is written and true is returned; otherwise *flag is left untouched, so the caller
// must check the result before using it.
bool model_subsystem_flag_lookup(const char* name, Model::Subsystem_Flags* flag)
{
	for (const auto& row : Subsystem_flags) {
		if (!stricmp(name, row.name)) {
			*flag = row.flag;
			return true;
		}
	}
	return false;
}

void parse_ship_values(ship_info* sip, bool is_template, bool first_time, bool replace)
{
	// One context serves the whole entry and is passed by reference, so the groups share the class
	// and the pass settings. The last field is the word that the messages use for this kind of
	// entry.
	ship_entry_context ctx{sip, is_template, first_time, replace, is_template ? "Ship Template" : "Ship Class"};
	// The order of the groups carries data as well as table order. Species come before warp,
	// detail levels before shields, velocity before the overclock default, banks before class
	// flags, and hull strength and class flags before subsystems. A new group must be placed with
	// both in mind.
	for (const ship_group_reader reader : Ship_entry_groups) {
		reader(ctx);
	}
}

void parse_custom_strings(TQX_vector<custom_string>& out)
{
	// A string needs its three parts in this order: name, value, text. The loop ends at the first
	// text that is not $Name:, and the closing key is then required, which keeps a $Name: of the
	// next ship from being read as another string.
	while (optional_string("$Name:")) {
		custom_string cs;
		stuff_string(cs.name, STRING_TYPE_NAME);
		required_string("+Value:");
		stuff_string(cs.value, STRING_TYPE_NAME);
		required_string("+String:");
		stuff_string(cs.text, STRING_TYPE_MULTI_TEXT);
		// The finished string is moved into the list instead of copied. cs is built anew in the
		// next turn, so its emptied state does not matter.
		out.push_back(std::move(cs));
	}
	required_string("$end_custom_strings");
}
