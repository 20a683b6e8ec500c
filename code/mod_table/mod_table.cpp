/*
 * Holds the game-wide settings as globals and fills them from tables in layers: the built-in
 * default text, then game_settings.tbl if it exists, then the *-mod.tbm files, so a later value
 * replaces an earlier one while list settings grow. mod_table_init() drives this;
 * parse_mod_table() loads one text and runs it against a single ordered list of keys, whose
 * readers consume values at the shared parse pointer Mp and write to their globals. The target
 * version key also switches on groups of flags. Once the tables are read, the shadow cascade lists
 * are reconciled and merged, and mod_table_post_process() later fits the subtitle resolution to
 * the screen.
 */
#include "mod_table/mod_table.h"
#include "missionui/fictionviewer.h"

#include <algorithm>
#include <cfloat>
#include <functional>

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "libs/discord/discord.h"
#include "options/OptionBuilder.h"
#include "def_files/def_files.h"
#include "parse/parselo.h"

// Values here are the "before any table" state; mod_table_reset() repeats the ones this table owns.
gameversion::version Targeted_version(2, 0, 0, 0);
TQX_string Window_title;
TQX_string Window_icon_path = "app_icon_sse";
TQX_string Mod_title;
TQX_string Mod_version;
bool Unicode_text_mode = false;
TQX_vector<splash_screen> Splash_screens;
// Both fade times accept only values of 0 or more; read_fade_time() ignores a negative one and
// leaves the time as it was.
int Splash_fade_in_time = 0;
int Splash_fade_out_time = 0;
bool Splash_logo_center = false;
bool Disable_internal_loadout_restoration_system = false;
bool Lua_API_returns_nil_instead_of_invalid_object = false;

bool Use_tabled_strings_for_default_language = false;
bool No_built_in_languages = false;
bool Dont_preempt_training_voice = false;

// Holds at most 27 characters plus the terminator. read_default_campaign() sizes its own buffer
// from this array, so changing the length here changes both.
char Default_campaign_file_name[28] = "";
// Entries of both ignore lists are stored in lower case and without extension, as
// read_name_block() leaves them. A comparison against them has to bring the other name into the
// same form first.
TQX_vector<TQX_string> Ignored_campaigns;
TQX_vector<TQX_string> Ignored_missions;
bool Red_alert_applies_to_delayed_ships = false;

int Directive_wait_time = 3000;
bool Cutscene_camera_displays_hud = false;
bool Full_color_head_anis = false;
bool Dont_automatically_select_turret_when_targeting_ship = false;
bool Automatically_select_subsystem_under_reticle_when_targeting_same_ship = false;
bool Supernova_hits_at_zero = false;
bool Always_warn_player_about_unbound_keys = false;
bool HUD_shadows = false;
bool Use_new_scanning_behavior = false;
bool Dont_show_callsigns_in_escort_list = false;
bool Hide_main_rearm_items_in_comms_gauge = false;
bool Always_show_selected_item_in_comms_gauge = false;

bool True_loop_argument_sexps = false;
bool Alternate_chaining_behavior = false;
bool Fixed_chaining_to_repeat = false;
bool Use_host_orientation_for_set_camera_facing = false;
bool Use_model_eyepoint_for_set_camera_host = false;
bool Use_model_eyepoint_normals = false;
bool Show_subtitle_uses_pixels = false;
// The value -1, -1 means that no table gave a base. A table can only replace it with a pair of at
// least 640x480, which is why the log tests the first element for being above 0.
std::array<int, 2> Show_subtitle_screen_base_res = {-1, -1};
// Not read from a table. mod_table_post_process() derives it from the base resolution and the real
// screen shape, so it stays at -1, -1 until that has run.
std::array<int, 2> Show_subtitle_screen_adjusted_res = {-1, -1};
std::array<int, 2> HUD_set_coords_screen_base_res = {-1, -1};
bool Always_show_directive_value_count = false;

bool Enable_external_shaders = false;
// Kept as a plain int, but it is always a valid DefaultDetailPreset index: the reader refuses
// anything outside 0 to Num_detail_presets - 1.
int Default_detail_preset = static_cast<int>(DefaultDetailPreset::VeryHigh);
float Briefing_window_FOV = 0.29375f;
float Generic_pain_flash_factor = 1.0f;
float Shield_pain_flash_factor = 0.0f;
float Emp_pain_flash_factor = 1.0f;
// Stored as fractions of 1, while the table gives 0 to 255. A table entry of 255, 255, 128 becomes
// roughly 1.0, 1.0, 0.5.
std::array<float, 3> Emp_pain_flash_color = {1.0f, 1.0f, 0.5f};
// Arc colours are integers from 0 to 255. read_checked_rgb() stores a triple only when all three
// values are in that range, so one bad value leaves the old colour whole.
mod_table_rgb Arc_color_emp_p1 = {64, 64, 5}, Arc_color_emp_p2 = {128, 128, 10}, Arc_color_emp_s1 = {255, 255, 10};
float Arc_width_default_emp = 0.9f, Arc_width_radius_multiplier_emp = 0.01f,
      Arc_width_no_multiply_over_radius_emp = 500.0f, Arc_width_minimum_emp = 0.2f;
mod_table_rgb Arc_color_damage_p1 = {64, 64, 255}, Arc_color_damage_p2 = {128, 128, 255},
              Arc_color_damage_s1 = {200, 200, 255};
float Arc_width_default_damage = 0.9f, Arc_width_radius_multiplier_damage = 0.01f,
      Arc_width_no_multiply_over_radius_damage = 500.0f, Arc_width_minimum_damage = 0.2f;
// Positions in the list from mod_table_render_feature_names(), not names. Tables append to it, so
// a feature that two tables ask for appears twice.
TQX_vector<int> Required_render_ext;
bool Render_player_mflash = false;
float Neb2_fog_visibility_glowpoint = 1.2f, Neb2_fog_visibility_shield = 1.2f, Neb2_fog_visibility_thruster = 1.5f;
bool Neb_affects_beams = false;
float Neb2_fog_visibility_beam_const = 4.0f, Neb2_fog_visibility_beam_scaled_factor = 0.1f;
bool Neb_affects_weapons = false;
float Neb2_fog_visibility_weapon = 1.3f, Neb2_fog_visibility_trail = 1.0f, Neb2_fog_visibility_shockwave = 2.5f;
bool Neb_affects_particles = false;
float Neb2_fog_visibility_particle_const = 1.0f, Neb2_fog_visibility_particle_scaled_factor = 1.0f / 12.0f;
bool Neb_affects_fireballs = false;
float Neb2_fog_visibility_fireball_const = 1.2f, Neb2_fog_visibility_fireball_scaled_factor = 1.0f / 12.0f;
ShadowQuality Shadow_quality = ShadowQuality::Disabled;
// While this is false, the table's shadow quality is read but not applied, and Shadow_quality
// keeps the value it already has.
bool Shadow_quality_uses_mod_option = false;
ShadowRenderMethod Shadow_render_method = ShadowRenderMethod::ShadowMap;
// Holds only the main scene distances while tables are read. mod_table_init() then puts the
// cockpit distances in front, so with the defaults it ends up with eight entries: 0.25, 0.75, 1.5,
// 3, 200, 600, 2500, 8000.
TQX_vector<float> Shadow_distances = {200.0f, 600.0f, 2500.0f, 8000.0f};
// Used only while tables are read. It is empty once mod_table_init() has finished, because its
// values have moved to the front of Shadow_distances.
TQX_vector<float> Shadow_distances_cockpit = {0.25f, 0.75f, 1.5f, 3.0f};
// One factor per cascade, the cockpit cascades first and the main scene after them. The length has
// to equal both cascade counts added together, 4 + 4 = 8 by default; mod_table_init() enforces
// that.
TQX_vector<float> Shadow_smoothness_factor = {1.0f / 300.0f, 0.004f, 0.005f, 0.005f,
                                              1.0f / 300.0f, 0.004f, 0.005f, 0.005f};
// Counts the main scene cascades only, even after the merge. From then on Shadow_distances has
// Num_cockpit_shadow_cascades + Num_shadow_cascades entries, and the main ones start at index
// Num_cockpit_shadow_cascades.
int Num_shadow_cascades = 4;
int Num_cockpit_shadow_cascades = 4;
// Of these overrides, disable_cockpit also has an effect in this file: it makes mod_table_init()
// remove the cockpit cascades and their smoothness factors.
shadow_disable_overrides Shadow_disable_overrides;
bool Show_ship_casts_shadow = false;
bool Cockpit_shares_coordinate_space = false;
bool Show_ship_only_if_cockpits_enabled = false;
float Min_pixel_size_thruster = 0.0f, Min_pixel_size_beam = 0.0f, Min_pizel_size_muzzleflash = 0.0f,
      Min_pixel_size_trail = 0.0f, Min_pixel_size_laser = 0.0f;
float Do_not_render_lasers_below_length = 0.0001f, Do_not_render_lasers_below_radius = 0.0001f;
float Thruster_easing = 0.0f;
float Primary_thruster_glow_depth_factor = 0.325f, Tertiary_thruster_glow_depth_factor = -0.5f;
bool TQXUI_loads_hi_res_animations = true;
// The maximum must stay above Min_draw_distance. check_draw_distances() puts both back to 1000000
// and 1 as soon as a parsing pass finds them equal or crossed.
float Max_draw_distance = 1000000.0f;
float Min_draw_distance = 1.0f;
float Min_draw_distance_cockpit = 0.02f;
bool Randomize_particle_rotation = false;
bool Disable_shield_effects = false;
bool Disable_all_noncustom_generic_debris = false;
bool Render_insignias_as_decals = false;

// The value 0 stands for no port given; the log mentions the port only when it is something else.
int VT2NetD_port = 0;
// Ranges from 0 to 3; the table reader ignores other levels.
int Default_multi_object_update_level = 2;

float Default_sound_volume = 1.0f, Default_music_volume = 0.5f, Default_voice_volume = 0.7f;
bool Use_weapon_class_sounds_for_hits_to_player = false;
bool Play_thruster_sounds_for_player = false;
bool Unify_minimum_engine_sound = false;
bool Disabled_or_disrupted_engines_silent = false;

bool Disable_hc_message_ani = false;
TQX_vector<TQX_string> Custom_head_anis;
bool Enable_scripts_in_quim = false;
std::array<int, 2> Briefing_window_resolution = {888, 371};
TQX_vector<TQX_string> Ignored_music_player_files;
// One pair per axis, exponent first and scale second, in the order sideways, forwards, upwards,
// pitch, bank, heading. The reader builds its key names from the same order, so the two must
// change together.
std::array<std::array<float, 2>, 6> Quim_spacemouse_nonlinearity = {
	{{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}}};
bool Skybox_internal_depth_consistency = false;

bool Fixed_turret_collisions = false;
bool Fixed_missile_detonation = false;
bool Damage_impacted_subsystem_first = false;
bool Use_3d_ship_select = false;
// The effect is 2 for "VT2", 1 for "VT1" and 0 for "off", as mapped by select_effect_of(). The
// weapon select effect uses the same numbers.
int Default_ship_select_effect = 2;
bool Use_3d_ship_icons = false;
bool Use_3d_weapon_select = false;
int Default_weapon_select_effect = 2;
bool Use_3d_weapon_icons = false;
mod_table_rgb Default_vt2_effect_grid_color = {0, 200, 0};
mod_table_rgb Default_vt2_effect_scanline_color = {0, 255, 0};
int Default_vt2_effect_grid_density = 7;
mod_table_rgb Default_vt2_effect_wireframe_color = {80, 49, 160};
bool Use_3d_overhead_ship = false;
overhead_style Default_overhead_ship_style = OH_TOP_VIEW;
// Four lines with four values each. The table numbers them 1 to 4, so "+Overhead Line Color 1:"
// fills index 0.
std::array<std::array<int, 4>, 4> Overhead_line_colors = {
	{{64, 192, 192, 255}, {192, 128, 64, 255}, {175, 175, 175, 255}, {100, 100, 100, 255}}};
bool Always_reset_selected_wep_on_loadout_open = false;
bool Weapons_inherit_parent_collision_group = false;
bool Flight_controls_follow_eyepoint_orientation = false;
bool Beams_use_damage_factors = false;
// The value -1 means "auto". Other values are indexes returned by
// fiction_viewer_ui_name_to_index().
int Default_fiction_viewer_ui = -1;
TQX_string Movie_subtitle_font;
// Four times -1 means that no table set a colour. Once one does, all four values lie between 0 and
// 255, so a single negative element is enough to recognise the unset state.
std::array<int, 4> Movie_subtitle_rgba = {-1, -1, -1, -1};
TQX_string ImGui_font;
bool Disable_built_in_translations = false;
bool Weapon_shockwaves_respect_huge = false;
bool Enable_external_default_scripts = false;
float Player_warpout_speed = 40.0f;
float Target_warpout_match_percent = 0.05f;
float Minimum_player_warpout_time = 3.0f;
bool Using_in_game_options = true;
float Dinky_shockwave_default_multiplier = 1.0f;
bool Shockwaves_always_damage_bombs = false;
bool Shockwaves_damage_all_obj_types_once = false;
bool Shockwaves_inherit_parent_damage_type = false;
TQX_string Inherited_shockwave_damage_type_suffix;
// Follows the plain shockwave suffix unless its own key is read afterwards. The two default damage
// type strings below are tied in the same way.
TQX_string Inherited_dinky_shockwave_damage_type_suffix;
TQX_string Default_shockwave_damage_type;
TQX_string Default_dinky_shockwave_damage_type;
bool Use_engine_wash_intensity = false;
bool Apply_shudder_to_chase_view = false;
bool Swarmers_lead_targets = false;
float Weapon_SS_Threshold_Turret_Inaccuracy = 0.7f;
bool Framerate_independent_turning = true;
bool Ai_respect_tabled_turntime_rotdamp = false;
bool Default_start_chase_view = false;
bool Custom_briefing_icons_always_override_standard_icons = false;
leadIndicatorBehavior Lead_indicator_behavior = leadIndicatorBehavior::DEFAULT;
bool Always_use_distant_firepoints = false;
// False until the table is read, so the rich-presence option registers off.
bool Discord_presence = false;
bool Hotkey_always_hide_hidden_ships = false;
bool Auto_assign_personas = true;
bool Countermeasures_use_capacity = false;
bool Calculate_subsystem_hitpoints_after_parsing = false;
bool Contrails_use_absolute_speed = false;
bool Fix_scripted_velocity = false;
bool Preload_briefing_icon_models = false;
EscapeKeyBehaviorInOptions Escape_key_behavior_in_options = EscapeKeyBehaviorInOptions::DEFAULT;
bool Target_bomb_or_bomber_use_distance = false;
TargetBomborBomberBehaviorOptions Target_bomb_or_bomber_behavior = TargetBomborBomberBehaviorOptions::BOMBS_AND_BOMBERS;
bool Fix_asteroid_bounding_box_check = false;
bool Disable_intro_movie = false;
bool Show_locked_status_scramble_missions = false;
bool Disable_expensive_turret_target_check = false;
float Shield_percent_skips_damage = 0.1f;
float Min_radius_for_persistent_debris = 50.0f;
bool Zero_radius_explosions_skip_fireballs = false;
bool Link_special_point_subsystems_to_destroyed_submodels = false;
bool Fix_density_moment_of_inertia = false;
bool Fix_collision_moment_of_inertia = false;

namespace {

const char* const Log_prefix = "Game Settings Table: ";

// One entry of the key list. The parser compares name, then alt if it is not null, with the text
// at Mp, and calls read once the key text has been passed, so read starts right at the value. An
// entry whose name is null is not compared at all; its read runs in every pass.
struct setting_key {
	const char* name;
	// A second accepted spelling for the same setting, such as "Colour" for "Color" or an older
	// key name. Null when there is just one.
	const char* alt;
	std::function<void()> read;
};

// Drops a file extension; true when there was one.
bool drop_extension(TQX_string& name)
{
	// Cuts at the last dot, so "a.b.tbl" becomes "a.b". A name that has a dot but no real
	// extension loses its tail as well: "mission.v2" becomes "mission".
	const auto dot = name.rfind('.');
	if (dot == TQX_string::npos) {
		return false;
	}
	name.erase(dot);
	return true;
}

// Reads into a string of any length, unlike read_name(). Trailing blanks are cut so that they
// don't end up in names that are later compared or opened.
void read_text(TQX_string& out)
{
	stuff_string(out, STRING_TYPE_NAME);
	drop_trailing_white_space(out);
}

// Differs from read_text() only in the string type given to the parser. read_text_choice() relies
// on the trimming, because it compares for exact equality and a trailing blank would spoil the
// match.
void read_raw(TQX_string& out)
{
	stuff_string(out, STRING_TYPE_RAW);
	drop_trailing_white_space(out);
}

// Goes through a fixed buffer of NAME_LENGTH characters, so it suits short keywords such as "VT2"
// or "TOPVIEW". The zeroed buffer gives an empty string if nothing is written to it.
TQX_string read_name()
{
	char buf[NAME_LENGTH] = {};
	stuff_string(buf, STRING_TYPE_NAME, NAME_LENGTH);
	TQX_string out(buf);
	drop_trailing_white_space(out);
	return out;
}

bool same_nocase(const TQX_string& a, const char* b)
{
	return stricmp(a.c_str(), b) == 0;
}

// A bool key; the reader also runs after for keys that depend on the value.
setting_key bool_key(const char* name, bool* target, const char* alt = nullptr)
{
	// The reader runs long after this function has returned, so it captures the pointer by value.
	// The target therefore has to outlive the key list, which the globals used here do.
	return {name, alt, [target] { stuff_boolean(target); }};
}

// For a deprecated key that means the opposite of its replacement: YES stores false in the target.
// Old and new key write to the same variable, so when a table has both, the one read last wins.
// The message text is kept as a bare pointer and has to be a string literal.
setting_key negated_bool_key(const char* name, bool* target, const char* alt, const char* deprecation)
{
	return {name, alt, [target, deprecation] {
		        bool value = false;
		        // The value is read into a local first, so the target is written once with the
		        // inverted result and never holds the uninverted one.
		        stuff_boolean(&value);
		        *target = !value;
		        mprintf(("%s%s", Log_prefix, deprecation));
	        }};
}

setting_key float_key(const char* name, float* target)
{
	return {name, nullptr, [target] { stuff_float(target); }};
}

setting_key int_key(const char* name, int* target)
{
	return {name, nullptr, [target] { stuff_int(target); }};
}

setting_key text_key(const char* name, TQX_string* target)
{
	return {name, nullptr, [target] { read_text(*target); }};
}

// Three values; false when fewer were given.
bool read_rgb(int rgb[3])
{
	// Zeroed first so that values missing from a short list are 0 instead of indeterminate. The
	// colour readers ignore the return value and depend on this: a list of 10, 20 is treated as
	// 10, 20, 0.
	rgb[0] = rgb[1] = rgb[2] = 0;
	return stuff_int_list(rgb, 3) == 3;
}

// Both ends count as valid, so 0 and 255 pass while -1 and 256 fail the whole triple.
bool rgb_in_range(const int rgb[3])
{
	return std::all_of(rgb, rgb + 3, [](int v) { return v >= 0 && v <= 255; });
}

// A colour whose every value must lie in 0..255, else the whole triple is dropped with message.
void read_checked_rgb(mod_table_rgb* target, const char* message)
{
	int rgb[3];
	read_rgb(rgb);
	if (rgb_in_range(rgb)) {
		*target = {rgb[0], rgb[1], rgb[2]};
	} else {
		// The message is a format string and must contain exactly three integer placeholders. The
		// target is left alone, so it keeps whatever an earlier table set, or the built-in colour
		// if none did.
		error_display(0, message, rgb[0], rgb[1], rgb[2]);
	}
}

// The forgiving counterpart of read_checked_rgb(): each value is pulled into range on its own and
// the triple is always stored. For example 300, -5, 80 becomes 255, 0, 80 without any message.
void read_clamped_rgb(mod_table_rgb* target)
{
	int rgb[3];
	read_rgb(rgb);
	*target = {std::clamp(rgb[0], 0, 255), std::clamp(rgb[1], 0, 255), std::clamp(rgb[2], 0, 255)};
}

// Looks for the three sub-keys once each, in the order of the options table, so a file has to list
// them in that order; it may leave some out. A sub-key out of order is not picked up here and is
// later passed over by skip_to_next_key().
void read_arc_colors(const char* key, const char* first_prefix, mod_table_rgb* p1, mod_table_rgb* p2,
                     mod_table_rgb* s1)
{
	const char* const suffix = " is %i, %i, %i. One or more of these values is not within the range of 0-255. "
	                           "Assuming default color.";
	const struct {
		const char* color;
		const char* colour;
		const char* what;
		mod_table_rgb* target;
	} options[] = {{"+Primary Color Option 1:", "+Primary Colour Option 1:", "+Primary Color Option 1", p1},
	               {"+Primary Color Option 2:", "+Primary Colour Option 2:", "+Primary Color Option 2", p2},
	               {"+Secondary Color Option 1:", "+Secondary Colour Option 1:", "+Secondary Color Option 1", s1}};
	// Marks the first option by position, not the first one found in the text. It only selects the
	// prefix of the error message: for damage arcs a bad first option is reported as "Damage Arc
	// Color: +Primary Color Option 1 is ...", and the other two with "$Damage Arc Color".
	bool first = true;
	for (const auto& option : options) {
		if (optional_string_either(option.color, option.colour) >= 0) {
			// Builds the format string for read_checked_rgb(); the three %i of the suffix are
			// filled in there. The string is a local, so its text stays valid for the whole of
			// that call.
			const TQX_string message =
				TQX_string(first ? first_prefix : key) + ": " + option.what + suffix;
			read_checked_rgb(option.target, message.c_str());
		}
		first = false;
	}
}

// Each sub-key is optional, and one that is absent leaves its variable unchanged. They are tried
// in this fixed order, so a file has to follow it.
void read_arc_widths(float* width, float* multiplier, float* no_multiply_over, float* minimum)
{
	parse_optional_float_into("+Width Default:", width);
	parse_optional_float_into("+Width Radius Multiplier:", multiplier);
	parse_optional_float_into("+Do Not Use Width Multiplier Over Radius:", no_multiply_over);
	parse_optional_float_into("+Width Radius Minimum:", minimum);
}

void read_base_res(std::array<int, 2>* target, const char* key)
{
	// Read into a vector so that the number of values can be checked; a fixed array would not show
	// that too many were given. The target changes only if there are exactly two and both are
	// large enough: 1024, 768 is stored, 800, 400 is refused because 400 is below 480.
	TQX_vector<int> values;
	stuff_int_list(values);
	if (values.size() != 2) {
		Warning(LOCATION, "%s must specify two arguments", key);
	} else if (values[0] < 640 || values[1] < 480) {
		Warning(LOCATION, "%s arguments must be at least 640x480!", key);
	} else {
		*target = {values[0], values[1]};
	}
}

// A negative factor is dropped without a message and the old one stays. There is no upper limit,
// so factors above 1 are accepted.
void read_pain_flash(float* target)
{
	float value;
	stuff_float(&value);
	if (value >= 0.0f) {
		*target = value;
	}
}

// Both ends are allowed, so 0 and 1 are valid volumes. Outside that range the old volume stays,
// which may come from an earlier table.
void read_volume(float* target, const char* key)
{
	float value;
	stuff_float(&value);
	if (value >= 0.0f && value <= 1.0f) {
		*target = value;
	} else {
		error_display(0, "%s is %f. It is not within 0-1.0 and will not be used. ", key, value);
	}
}

// Accepts a list only if it has at least one value, starts at 0 or more and grows with each step.
// 200, 600, 2500 passes; 200, 600, 600 fails because equal neighbours don't count as growing.
bool strictly_increasing(const TQX_vector<float>& values)
{
	if (values.empty() || values[0] < 0.0f) {
		return false;
	}
	for (size_t i = 1; i < values.size(); ++i) {
		// Written as "not greater" rather than "less or equal" so that a NaN, which compares false
		// with everything, is rejected too.
		if (!(values[i] > values[i - 1])) {
			return false;
		}
	}
	return true;
}

// Replaces distances and count together, so the count always matches the list, and a refused list
// changes neither. The smoothness factors are not adapted here, since a later table may still
// change them; mod_table_init() compares the lengths once all tables are read.
void read_cascades(TQX_vector<float>* target, int* count, const char* key)
{
	TQX_vector<float> values;
	stuff_float_list(values);
	if (strictly_increasing(values)) {
		*target = values;
		*count = static_cast<int>(values.size());
	} else {
		error_display(0, "%s: values must be non-negative and strictly increasing. Assuming default distances.", key);
	}
}

// A block of file names: each loses its extension and, for the ignore lists, its case.
void read_name_block(const char* entry, TQX_vector<TQX_string>* target, const char* what, bool lower)
{
	while (optional_string(entry)) {
		TQX_string name;
		read_text(name);
		// drop_extension() has to stay on the left of the test: it does the actual cutting, and
		// the right side only decides whether to log it. With a null description the extension is
		// still removed, just silently.
		if (drop_extension(name) && what != nullptr) {
			mprintf(("%sRemoved extension on %s file name %s\n", Log_prefix, what, name.c_str()));
		}
		if (lower) {
			// tolower() is defined only for unsigned char values and EOF, so the parameter type
			// matters for characters above 127 where char is signed.
			std::transform(name.begin(), name.end(), name.begin(),
			               [](unsigned char c) { return static_cast<char>(tolower(c)); });
		}
		target->push_back(name);
	}
}

// Sits near the top of the key list so that the flags it switches on are in place before the keys
// behind it are read in the same pass. An explicit "$Fixed Turret Collisions: NO" further down the
// table can therefore still override what the version implies.
void read_target_version()
{
	Targeted_version = gameversion::parse_version();
	mprintf(("%sParsed target version of %s\n", Log_prefix, gameversion::format_version(Targeted_version).c_str()));
	const auto engine = gameversion::get_executable_version();
	if (engine < Targeted_version) {
		Error(LOCATION, "This modification needs at least version %s of Vantor Open. However, the current is only %s!",
		      gameversion::format_version(Targeted_version).c_str(), gameversion::format_version(engine).c_str());
	}
	// Must come after Targeted_version is assigned, because each flag group is decided by
	// comparing with that variable.
	mod_table_set_version_flags();
}

// Reads as many bitmap entries as follow one another and appends them, so several tables add up to
// one list. The ratio sub-keys belong to the bitmap above them and are tried in the order exact,
// minimum, maximum.
void read_splash_screens()
{
	while (optional_string("+Bitmap:")) {
		splash_screen splash;
		read_text(splash.filename);
		if (drop_extension(splash.filename)) {
			mprintf(("%sRemoved extension on splash screen file name %s\n", Log_prefix, splash.filename.c_str()));
		}
		parse_optional_float_into("+Aspect Ratio:", &splash.aspect_ratio_exact);
		parse_optional_float_into("+Aspect Ratio Min:", &splash.aspect_ratio_min);
		parse_optional_float_into("+Aspect Ratio Max:", &splash.aspect_ratio_max);
		// A ratio of 0 counts as not given here. With an exact ratio of 1.78 and a minimum of 1.5,
		// the exact one wins and minimum and maximum are both set to 0, so a splash screen never
		// carries both kinds of rule.
		if (splash.aspect_ratio_exact != 0.0f && (splash.aspect_ratio_min != 0.0f || splash.aspect_ratio_max != 0.0f)) {
			Warning(LOCATION,
			        "Game Settings Table: An exact aspect ratio and either a min or max aspect ratio were supplied "
			        "for '%s'.  Only the exact value will be used.",
			        splash.filename.c_str());
			splash.aspect_ratio_min = splash.aspect_ratio_max = 0.0f;
		}
		// A default splash screen is one without any ratio condition. This is worked out after the
		// conflict above is resolved; an entry with only a minimum of 1.5 is not a default.
		splash.is_default =
			splash.aspect_ratio_exact == 0.0f && splash.aspect_ratio_min == 0.0f && splash.aspect_ratio_max == 0.0f;
		Splash_screens.push_back(splash);
	}
}

void read_fade_time(int* target, const char* which)
{
	int value;
	stuff_int(&value);
	if (value >= 0) {
		*target = value;
	} else {
		mprintf(("%sGot splash fade %s time of %i. It must be >= 0! Ignoring!", Log_prefix, which, value));
	}
}

void read_default_campaign()
{
	// Same size as the global, including the terminator. The steps below only shorten the text, so
	// the final copy always fits.
	char name[sizeof(Default_campaign_file_name)] = {};
	stuff_string(name, STRING_TYPE_NAME, sizeof(name));
	TQX_string text(name);
	drop_trailing_white_space(text);
	if (drop_extension(text)) {
		mprintf(("%sRemoved extension on default campaign file name %s\n", Log_prefix, text.c_str()));
	}
	strcpy_s(Default_campaign_file_name, text.c_str());
}

// Upper and lower case don't matter. An unknown word returns the current setting, so a typing
// mistake leaves the effect as it was and produces no message.
int select_effect_of(const TQX_string& name, int current)
{
	if (same_nocase(name, "VT2")) {
		return 2;
	}
	if (same_nocase(name, "VT1")) {
		return 1;
	}
	if (same_nocase(name, "off")) {
		return 0;
	}
	return current;
}

void read_overhead_line_color(int index)
{
	// Zeroed so that values missing from a short list are 0. Each value is then clamped on its
	// own: 300, 100, 50, 255 is stored as 255, 100, 50, 255. The index comes from the key list and
	// runs from 0 to 3.
	int values[4] = {};
	stuff_int_list(values, 4);
	for (int i = 0; i < 4; ++i) {
		Overhead_line_colors[index][i] = std::clamp(values[i], 0, 255);
	}
}

void read_movie_subtitle_color()
{
	TQX_vector<int> values;
	stuff_int_list(values);
	// Fewer than three values leave the colour unchanged, so an unset colour stays at -1
	// throughout instead of being partly filled.
	if (values.size() < 3) {
		Warning(LOCATION, "Movie subtitle color requires 3 or 4 values from 0 to 255");
		return;
	}
	// Brings the list to exactly four values: three get 255 as the fourth, and anything beyond the
	// fourth is cut off. So 10, 20, 300 ends up as 10, 20, 255, 255 after clamping.
	values.resize(4, 255);
	for (int i = 0; i < 4; ++i) {
		Movie_subtitle_rgba[i] = std::clamp(values[i], 0, 255);
	}
}

// The message is a format string with one floating-point placeholder for the rejected value. With
// store_default set, a bad value puts the fallback in place even if an earlier table had set
// something valid; without it the target keeps what it has and the fallback is not used.
void read_unit_range(float* target, const char* message, bool store_default, float fallback)
{
	float value;
	stuff_float(&value);
	if (value >= 0.0f && value <= 1.0f) {
		*target = value;
	} else {
		mprintf((message, value));
		if (store_default) {
			*target = fallback;
		}
	}
}

// Exact, case-sensitive choice among texts; anything else warns and stores the fallback.
template <typename T>
void read_text_choice(T* target, std::initializer_list<std::pair<const char*, T>> choices, T fallback,
                      const char* message)
{
	TQX_string text;
	read_raw(text);
	for (const auto& choice : choices) {
		if (text == choice.first) {
			*target = choice.second;
			// Leaves at the first match, so two texts may share one value, as "default" and "bombs
			// and bombers" do. Running off the end of the loop means that nothing matched.
			return;
		}
	}
	Warning(LOCATION, "%s", message);
	*target = fallback;
}

// Runs once in every parsing pass, right after the keys for both distances, whether or not they
// were present. A table that gives the maximum before the minimum has both read when the check
// looks at them, so it judges the new pair and not a mix of new and old.
void check_draw_distances()
{
	if (Min_draw_distance >= Max_draw_distance) {
		Warning(LOCATION, "The $Min draw distance must be strictly less than the $Max draw distance. Using default "
		                  "values for both.\n");
		Min_draw_distance = 1.0f;
		Max_draw_distance = 1000000.0f;
	}
}

// The list is built on the first call and shared by all later ones. Its order matters, because a
// pass walks it from front to back: a reader that depends on another setting has to come after it.
// The "#" section headings are ordinary entries whose reader does nothing, so a key is recognised
// under any heading.
const TQX_vector<setting_key>& setting_keys()
{
	static const TQX_vector<setting_key> keys = [] {
		TQX_vector<setting_key> k;
		// #GAME SETTINGS
		k.push_back({"#GAME SETTINGS", nullptr, [] {}});
		k.push_back({"$Minimum version:", "$Target Version:", read_target_version});
		k.push_back(text_key("$Window title:", &Window_title));
		k.push_back(text_key("$Window icon:", &Window_icon_path));
		k.push_back(text_key("$Mod title:", &Mod_title));
		k.push_back(text_key("$Mod version:", &Mod_version));
		k.push_back(bool_key("$Unicode mode:", &Unicode_text_mode));
		k.push_back({"$Splash screens:", nullptr, read_splash_screens});
		k.push_back({"$Splash fade in time:", nullptr, [] { read_fade_time(&Splash_fade_in_time, "in"); }});
		k.push_back({"$Splash fade out time:", nullptr, [] { read_fade_time(&Splash_fade_out_time, "out"); }});
		k.push_back(bool_key("$Center splash logo:", &Splash_logo_center));
		k.push_back(bool_key("$Disable VNO Internal Loadout Restoration System:",
		                     &Disable_internal_loadout_restoration_system));
		k.push_back(bool_key("$Lua API returns nil instead of invalid object:",
		                     &Lua_API_returns_nil_instead_of_invalid_object));
		// #LOCALIZATION SETTINGS
		k.push_back({"#LOCALIZATION SETTINGS", nullptr, [] {}});
		k.push_back(bool_key("$Use tabled strings for the default language:", &Use_tabled_strings_for_default_language));
		k.push_back(bool_key("$Don't initalize built-in languages by default:", &No_built_in_languages));
		k.push_back(bool_key("$Don't pre-empt training message voice:", &Dont_preempt_training_voice));
		// #CAMPAIGN SETTINGS
		k.push_back({"#CAMPAIGN SETTINGS", nullptr, [] {}});
		k.push_back({"$Default Campaign File Name:", nullptr, read_default_campaign});
		// This heading is itself the key. Its reader takes the file name lines that directly
		// follow it, and a line of another kind ends the list.
		k.push_back({"#Ignored Campaign File Names", nullptr, [] {
			             read_name_block("$Campaign File Name:", &Ignored_campaigns, "ignored campaign", true);
		             }});
		k.push_back({"#Ignored Mission File Names", nullptr, [] {
			             read_name_block("$Mission File Name:", &Ignored_missions, "ignored mission", true);
		             }});
		k.push_back(bool_key("$Red-alert applies to delayed ships:", &Red_alert_applies_to_delayed_ships));
		// #HUD SETTINGS
		k.push_back({"#HUD SETTINGS", nullptr, [] {}});
		k.push_back(int_key("$Directive Wait Time:", &Directive_wait_time));
		k.push_back(bool_key("$Cutscene camera displays HUD:", &Cutscene_camera_displays_hud));
		// Listed behind the key that replaces it, and both write to the same variable. If a table
		// has the new key followed by the old one, the old one is read later and decides.
		k.push_back(negated_bool_key("$Cutscene camera disables HUD:", &Cutscene_camera_displays_hud, nullptr,
		                             "\"$$Cutscene camera disables HUD\" is deprecated in favor of \"$Cutscene camera "
		                             "displays HUD\"\n"));
		k.push_back(bool_key("$Full color head animations:", &Full_color_head_anis, "$Full colour head animations:"));
		k.push_back(negated_bool_key("$Color head animations with hud colors:", &Full_color_head_anis,
		                             "$Colour head animations with hud colours:",
		                             "\"$Color head animations with hud colors\" is deprecated in favor of \"$Full "
		                             "color head animations\"\n"));
		k.push_back(bool_key("$Don't automatically select a turret when targeting a ship:",
		                     &Dont_automatically_select_turret_when_targeting_ship));
		k.push_back(bool_key("$Auto select subsystem under reticle when targeting same ship:",
		                     &Automatically_select_subsystem_under_reticle_when_targeting_same_ship));
		k.push_back(bool_key("$Supernova hits at zero:", &Supernova_hits_at_zero));
		k.push_back(bool_key("$Always warn player about unbound keys used in Directives Gauge:",
		                     &Always_warn_player_about_unbound_keys));
		k.push_back(bool_key("$HUD drop shadows enabled by default:", &HUD_shadows));
		k.push_back(bool_key("$Unify scanning behavior:", &Use_new_scanning_behavior));
		k.push_back(bool_key("$Don't show callsigns in the escort list:", &Dont_show_callsigns_in_escort_list));
		k.push_back(bool_key("$Hide main Rearm/Repair items in Comms Gauge:", &Hide_main_rearm_items_in_comms_gauge));
		k.push_back(bool_key("$Always show selected item in Comms Gauge:", &Always_show_selected_item_in_comms_gauge));
		// #SEXP SETTINGS
		k.push_back({"#SEXP SETTINGS", nullptr, [] {}});
		k.push_back(bool_key("$Loop SEXPs Then Arguments:", &True_loop_argument_sexps));
		k.push_back(bool_key("$Use Alternate Chaining Behavior:", &Alternate_chaining_behavior));
		k.push_back(bool_key("$Fixed Chaining To Repeating Events:", &Fixed_chaining_to_repeat));
		k.push_back(bool_key("$Use host orientation for set-camera-facing:", &Use_host_orientation_for_set_camera_facing));
		k.push_back(bool_key("$Use model eyepoint for set-camera-host:", &Use_model_eyepoint_for_set_camera_host));
		k.push_back(bool_key("$Use model eyepoint normals:", &Use_model_eyepoint_normals));
		k.push_back(bool_key("$Show-subtitle uses pixels:", &Show_subtitle_uses_pixels));
		k.push_back({"$Show-subtitle base resolution:", nullptr, [] {
			             read_base_res(&Show_subtitle_screen_base_res, "$Show-subtitle base resolution:");
		             }});
		k.push_back({"$HUD-set-coords base resolution:", nullptr, [] {
			             read_base_res(&HUD_set_coords_screen_base_res, "$HUD-set-coords base resolution:");
		             }});
		k.push_back(bool_key("$Always Show Directive Value Count:", &Always_show_directive_value_count));

		// #GRAPHICS SETTINGS
		k.push_back({"#GRAPHICS SETTINGS", nullptr, [] {}});
		k.push_back(bool_key("$Enable External Shaders:", &Enable_external_shaders));
		k.push_back({"$Default Detail Level:", "$Default Detail Preset:", [] {
			             int preset;
			             stuff_int(&preset);
			             // An invalid preset leaves the current one, and that is also the number
			             // the message reports.
			             if (preset >= 0 && preset < static_cast<int>(DefaultDetailPreset::Num_detail_presets)) {
				             Default_detail_preset = preset;
			             } else {
				             error_display(0, "Invalid detail preset: %i, setting to %i", preset, Default_detail_preset);
			             }
		             }});
		k.push_back(float_key("$Briefing Window FOV:", &Briefing_window_FOV));
		k.push_back({"$Generic Pain Flash Factor:", nullptr, [] { read_pain_flash(&Generic_pain_flash_factor); }});
		k.push_back({"$Shield Pain Flash Factor:", nullptr, [] { read_pain_flash(&Shield_pain_flash_factor); }});
		k.push_back({"$EMP Pain Flash Factor:", nullptr, [] { read_pain_flash(&Emp_pain_flash_factor); }});
		k.push_back({"$EMP Pain Flash Color:", "$EMP Pain Flash Colour:", [] {
			             int rgb[3];
			             read_rgb(rgb);
			             // The whole colour is checked before it is converted, so a bad value
			             // keeps all three old fractions. Division by 255 maps the table's 0 to
			             // 255 to 0 to 1.
			             if (rgb_in_range(rgb)) {
				             Emp_pain_flash_color = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
			             } else {
				             error_display(0,
				                           "$EMP Pain Flash Color is %i, %i, %i. One or more of these values is not "
				                           "within the range of 0-255. Assuming default color.",
				                           rgb[0], rgb[1], rgb[2]);
			             }
		             }});
		k.push_back({"$BMPMAN Slot Limit:", nullptr, [] {
			             int ignored;
			             // The number no longer has any effect, but it still has to be consumed so
			             // that Mp moves past it and the next key can be matched in the same pass.
			             stuff_int(&ignored);
			             mprintf(("%s$BMPMAN Slot Limit is deprecated and should be removed. It is not needed "
			                      "anymore.\n",
			                      Log_prefix));
		             }});
		k.push_back({"$EMP Arc Color:", "$EMP Arc Colour:", [] {
			             read_arc_colors("$EMP Arc Color", "$EMP Arc Color", &Arc_color_emp_p1, &Arc_color_emp_p2,
			                             &Arc_color_emp_s1);
		             }});
		k.push_back({"$EMP Arc Width:", nullptr, [] {
			             read_arc_widths(&Arc_width_default_emp, &Arc_width_radius_multiplier_emp,
			                             &Arc_width_no_multiply_over_radius_emp, &Arc_width_minimum_emp);
		             }});
		k.push_back({"$Damage Arc Color:", "$Damage Arc Colour:", [] {
			             read_arc_colors("$Damage Arc Color", "Damage Arc Color", &Arc_color_damage_p1,
			                             &Arc_color_damage_p2, &Arc_color_damage_s1);
		             }});
		k.push_back({"$Damage Arc Width:", nullptr, [] {
			             read_arc_widths(&Arc_width_default_damage, &Arc_width_radius_multiplier_damage,
			                             &Arc_width_no_multiply_over_radius_damage, &Arc_width_minimum_damage);
		             }});
		k.push_back({"$Requires Rendering Feature:", nullptr, [] {
			             TQX_vector<TQX_string> names;
			             stuff_string_list(names);
			             const auto& known = mod_table_render_feature_names();
			             for (const auto& name : names) {
				             for (size_t i = 0; i < known.size(); ++i) {
					             // Stores the position of the matching name, ignoring case:
					             // "shadows" adds 7. A name that matches nothing adds nothing and
					             // gives no message.
					             if (same_nocase(name, known[i])) {
						             Required_render_ext.push_back(static_cast<int>(i));
						             break;
					             }
				             }
			             }
		             }});
		k.push_back(bool_key("$Render player muzzle flashes in cockpit:", &Render_player_mflash));
		k.push_back(float_key("$Glowpoint nebula visibility factor:", &Neb2_fog_visibility_glowpoint));
		k.push_back(float_key("$Shield nebula visibility factor:", &Neb2_fog_visibility_shield));
		k.push_back(float_key("$Thruster nebula visibility factor:", &Neb2_fog_visibility_thruster));
		k.push_back({"$Beams affected by nebula visibility:", nullptr, [] {
			             // The factors below are read whatever this value is, so a table can set
			             // them while leaving the effect off. The other three nebula keys work the
			             // same way.
			             stuff_boolean(&Neb_affects_beams);
			             parse_optional_float_into("+Constant visibility factor:", &Neb2_fog_visibility_beam_const);
			             parse_optional_float_into("+Scaled visibility factor:", &Neb2_fog_visibility_beam_scaled_factor);
		             }});
		k.push_back({"$Weapons affected by nebula visibility:", nullptr, [] {
			             stuff_boolean(&Neb_affects_weapons);
			             parse_optional_float_into("+Weapon visibility factor:", &Neb2_fog_visibility_weapon);
			             parse_optional_float_into("+Trail visibility factor:", &Neb2_fog_visibility_trail);
			             parse_optional_float_into("+Shockwave visibility factor:", &Neb2_fog_visibility_shockwave);
		             }});
		k.push_back({"$Particles affected by nebula visibility:", nullptr, [] {
			             stuff_boolean(&Neb_affects_particles);
			             parse_optional_float_into("+Constant visibility factor:", &Neb2_fog_visibility_particle_const);
			             parse_optional_float_into("+Scaled visibility factor:",
			                                       &Neb2_fog_visibility_particle_scaled_factor);
		             }});
		k.push_back({"$Fireballs affected by nebula visibility:", nullptr, [] {
			             stuff_boolean(&Neb_affects_fireballs);
			             parse_optional_float_into("+Constant visibility factor:", &Neb2_fog_visibility_fireball_const);
			             parse_optional_float_into("+Scaled visibility factor:",
			                                       &Neb2_fog_visibility_fireball_scaled_factor);
		             }});
		k.push_back({"$Shadow Quality Default:", nullptr, [] {
			             int quality;
			             // The number is read before the test below so that Mp has passed it even
			             // when the setting is ignored.
			             stuff_int(&quality);
			             // Only a bare -enable_shadows leaves the quality to the table.
			             if (!Shadow_quality_uses_mod_option) {
				             return;
			             }
			             if (quality >= 0 && quality <= static_cast<int>(ShadowQuality::Ultra)) {
				             Shadow_quality = static_cast<ShadowQuality>(quality);
			             } else {
				             mprintf(("%s'$Shadow Quality Default:' value for default shadow quality %d is invalid. "
				                      "Using default quality of %d...\n",
				                      Log_prefix, quality, static_cast<int>(Shadow_quality)));
			             }
		             }});
		k.push_back({"$Shadow Cascade Distances:", nullptr, [] {
			             read_cascades(&Shadow_distances, &Num_shadow_cascades, "$Shadow Cascade Distances");
		             }});
		k.push_back({"$Shadow Cascade Distances Cockpit:", nullptr, [] {
			             read_cascades(&Shadow_distances_cockpit, &Num_cockpit_shadow_cascades,
			                           "$Shadow Cascade Distances Cockpit");
		             }});
		k.push_back({"$Shadow Smoothness Factor:", nullptr, [] {
			             TQX_vector<float> values;
			             stuff_float_list(values);
			             // Checks the values but not how many there are. The cascade counts may
			             // still change in a later table, so the length is settled only in
			             // mod_table_init().
			             if (!values.empty() && std::all_of(values.begin(), values.end(), [](float v) { return v > 0; })) {
				             Shadow_smoothness_factor = values;
			             } else {
				             error_display(0, "$Shadow Smoothness Factor: all values must be > 0. Using defaults.");
			             }
		             }});
		k.push_back(bool_key("$Shadow Disable Techroom:", &Shadow_disable_overrides.disable_techroom));
		k.push_back(bool_key("$Shadow Disable Cockpit:", &Shadow_disable_overrides.disable_cockpit));
		k.push_back(bool_key("$Shadow Disable Mission Brief Weapons:",
		                     &Shadow_disable_overrides.disable_mission_select_weapons));
		k.push_back(bool_key("$Shadow Disable Mission Brief Ships:", &Shadow_disable_overrides.disable_mission_select_ships));
		k.push_back(bool_key("$Show Ship Casts Shadow:", &Show_ship_casts_shadow));
		k.push_back(bool_key("$Ship Model And Cockpit Share Coordinate Space:", &Cockpit_shares_coordinate_space));
		k.push_back(bool_key("$Show Ship enabled only if Cockpits enabled:", &Show_ship_only_if_cockpits_enabled));
		k.push_back(float_key("$Minimum Pixel Size Thrusters:", &Min_pixel_size_thruster));
		k.push_back(float_key("$Minimum Pixel Size Beams:", &Min_pixel_size_beam));
		k.push_back(float_key("$Minimum Pixel Size Muzzle Flashes:", &Min_pizel_size_muzzleflash));
		k.push_back(float_key("$Minimum Pixel Size Trails:", &Min_pixel_size_trail));
		k.push_back(float_key("$Minimum Pixel Size Lasers:", &Min_pixel_size_laser));
		k.push_back(float_key("$Do Not Render Lasers Below Length:", &Do_not_render_lasers_below_length));
		k.push_back(float_key("$Do Not Render Lasers Below Radius:", &Do_not_render_lasers_below_radius));
		k.push_back({"$Thruster easing value:", nullptr, [] {
			             stuff_float(&Thruster_easing);
			             // This only warns; the value stays stored as given, so code that uses
			             // Thruster_easing has to cope with zero and negative values.
			             if (Thruster_easing <= 0.0f) {
				             Warning(LOCATION, "A 'Thruster easing value' less than or equal to 0 will not be used.\n");
			             }
		             }});
		k.push_back(float_key("$Primary Thruster Glow Depth Factor:", &Primary_thruster_glow_depth_factor));
		k.push_back(float_key("$Tertiary Thruster Glow Depth Factor:", &Tertiary_thruster_glow_depth_factor));
		k.push_back(bool_key("$TQXUI attempts to load hires animations:", &TQXUI_loads_hi_res_animations));
		k.push_back({"$Max draw distance:", nullptr, [] {
			             stuff_float(&Max_draw_distance);
			             // FLT_EPSILON serves as the smallest distance that counts as above 0. A
			             // value at or below it is replaced at once, before the comparison with
			             // the minimum.
			             if (Max_draw_distance <= FLT_EPSILON) {
				             Warning(LOCATION, "The $Max draw distance must be above 0. Using default value.\n");
				             Max_draw_distance = 1000000.0f;
			             }
		             }});
		k.push_back({"$Min draw distance:", nullptr, [] {
			             stuff_float(&Min_draw_distance);
			             if (Min_draw_distance <= FLT_EPSILON) {
				             Warning(LOCATION, "The $Min draw distance must be above 0. Using default value.\n");
				             Min_draw_distance = 1.0f;
			             }
		             }});
		// Not a key: the near/far check runs at this point of every pass.
		k.push_back({nullptr, nullptr, check_draw_distances});
		k.push_back(bool_key("$Randomize particle rotation:", &Randomize_particle_rotation));
		k.push_back(bool_key("$Disable shield effects:", &Disable_shield_effects));
		k.push_back(bool_key("$Disable all non-custom generic debris:", &Disable_all_noncustom_generic_debris));
		k.push_back(bool_key("$Render insignias as decals:", &Render_insignias_as_decals));

		// #NETWORK SETTINGS
		k.push_back({"#NETWORK SETTINGS", nullptr, [] {}});
		k.push_back(int_key("$VT2NetD port:", &VT2NetD_port));
		k.push_back({"$Default object update level for multiplayer:", nullptr, [] {
			             int level;
			             stuff_int(&level);
			             if (level >= 0 && level <= 3) {
				             Default_multi_object_update_level = level;
			             } else {
				             mprintf(("%s'$Default object update level for multiplayer:' value of %d is not between "
				                      "%d and %d. Using default value of %d.\n",
				                      Log_prefix, level, 0, 3, 2));
			             }
		             }});

		// #SOUND SETTINGS
		k.push_back({"#SOUND SETTINGS", nullptr, [] {}});
		k.push_back({"$Default Sound Volume:", nullptr, [] { read_volume(&Default_sound_volume, "$Default Sound Volume"); }});
		k.push_back({"$Default Music Volume:", nullptr, [] { read_volume(&Default_music_volume, "$Default Music Volume"); }});
		k.push_back({"$Default Voice Volume:", nullptr, [] { read_volume(&Default_voice_volume, "$Default Voice Volume"); }});
		k.push_back(bool_key("$Use weapon class impact sounds for hits to player:",
		                     &Use_weapon_class_sounds_for_hits_to_player));
		k.push_back(bool_key("$Play thruster sounds for the player:", &Play_thruster_sounds_for_player));
		k.push_back(bool_key("$Unify minimum engine sound:", &Unify_minimum_engine_sound));
		k.push_back(bool_key("$Disabled or disrupted engines are silent:", &Disabled_or_disrupted_engines_silent));

		// #QUIM SETTINGS
		k.push_back({"#QUIM SETTINGS", nullptr, [] {}});
		k.push_back(bool_key("$Disable Hard Coded Message Head Ani Files:", &Disable_hc_message_ani));
		k.push_back({"$Add Message Head Ani Files:", nullptr,
		             [] { read_name_block("+Head:", &Custom_head_anis, "head ani", false); }});
		k.push_back(bool_key("$Enable scripting in QUIM:", &Enable_scripts_in_quim));
		k.push_back({"$QUIM Briefing window resolution:", nullptr, [] {
			             TQX_vector<int> values;
			             stuff_int_list(values);
			             if (values.size() == 2) {
				             Briefing_window_resolution = {values[0], values[1]};
			             } else {
				             Warning(LOCATION, "$QUIM Briefing window resolution: must specify two arguments");
			             }
		             }});
		k.push_back({"$Ignore Music Files In Music Player:", nullptr,
		             [] { read_name_block("+File:", &Ignored_music_player_files, nullptr, false); }});
		k.push_back({"$QUIM spacemouse nonlinearities:", nullptr, [] {
			             // The key names are put together from these words, for example "+Pitch
			             // exponent:" and "+Pitch scale:". The axes are tried in this order,
			             // exponent before scale, so a file may leave some out but has to keep the
			             // order.
			             const char* const axes[] = {"Sideways", "Forwards", "Upwards", "Pitch", "Bank", "Heading"};
			             for (int axis = 0; axis < 6; ++axis) {
				             const TQX_string base = TQX_string("+") + axes[axis];
				             parse_optional_float_into(base + " exponent:", &Quim_spacemouse_nonlinearity[axis][0]);
				             parse_optional_float_into(base + " scale:", &Quim_spacemouse_nonlinearity[axis][1]);
			             }
		             }});
		k.push_back(bool_key("$Skybox internal depth consistency:", &Skybox_internal_depth_consistency));

		// #OTHER SETTINGS
		k.push_back({"#OTHER SETTINGS", nullptr, [] {}});
		k.push_back(bool_key("$Fixed Turret Collisions:", &Fixed_turret_collisions));
		k.push_back(bool_key("$Fixed Missile Detonation:", &Fixed_missile_detonation));
		k.push_back(bool_key("$Damage Impacted Subsystem First:", &Damage_impacted_subsystem_first));
		k.push_back(bool_key("$Use 3d ship select:", &Use_3d_ship_select));
		k.push_back({"$Default ship select effect:", nullptr, [] {
			             Default_ship_select_effect = select_effect_of(read_name(), Default_ship_select_effect);
		             }});
		k.push_back(bool_key("$Use 3d ship icons:", &Use_3d_ship_icons));
		k.push_back(bool_key("$Use 3d weapon select:", &Use_3d_weapon_select));
		k.push_back({"$Default weapon select effect:", nullptr, [] {
			             Default_weapon_select_effect = select_effect_of(read_name(), Default_weapon_select_effect);
		             }});
		k.push_back(bool_key("$Use 3d weapon icons:", &Use_3d_weapon_icons));
		k.push_back({"$VT2 effect grid color:", "$VT2 effect grid colour:",
		             [] { read_clamped_rgb(&Default_vt2_effect_grid_color); }});
		k.push_back({"$VT2 effect scanline color:", "$VT2 effect scanline colour:",
		             [] { read_clamped_rgb(&Default_vt2_effect_scanline_color); }});
		k.push_back({"$VT2 effect grid density:", nullptr, [] {
			             int density;
			             stuff_int(&density);
			             if (density >= 1) {
				             Default_vt2_effect_grid_density = density;
			             } else {
				             Warning(LOCATION, "The $VT2 effect grid density must be above 0.\n");
			             }
		             }});
		k.push_back({"$VT2 effect wireframe color:", "$VT2 effect wireframe colour:",
		             [] { read_clamped_rgb(&Default_vt2_effect_wireframe_color); }});
		k.push_back(bool_key("$Use 3d overhead ship:", &Use_3d_overhead_ship));
		k.push_back({"$Default overhead ship style:", nullptr, [] {
			             const TQX_string style = read_name();
			             if (same_nocase(style, "ROTATE")) {
				             Default_overhead_ship_style = OH_ROTATING;
			             } else if (same_nocase(style, "TOPVIEW")) {
				             Default_overhead_ship_style = OH_TOP_VIEW;
			             } else {
				             error_display(0, "Unknown Select Overhead Ship Style %s, using TOPVIEW instead.",
				                           style.c_str());
			             }
		             }});
		for (int i = 0; i < 4; ++i) {
			static const char* const color_keys[4][2] = {
				{"+Overhead Line Color 1:", "+Overhead Line Colour 1:"}, {"+Overhead Line Color 2:", "+Overhead Line Colour 2:"},
				{"+Overhead Line Color 3:", "+Overhead Line Colour 3:"}, {"+Overhead Line Color 4:", "+Overhead Line Colour 4:"}};
			// The loop variable is captured by value, so each reader keeps its own index. These
			// keys start with "+", and skip_to_next_key() stops only at "$" and "#", so they are
			// found when they directly follow a key that was read earlier in the same pass, such
			// as the overhead ship style.
			k.push_back({color_keys[i][0], color_keys[i][1], [i] { read_overhead_line_color(i); }});
		}
		k.push_back(bool_key("$Always refresh selected weapon when viewing loadout:",
		                     &Always_reset_selected_wep_on_loadout_open));
		k.push_back(bool_key("$Weapons inherit parent collision group:", &Weapons_inherit_parent_collision_group));
		k.push_back(bool_key("$Flight controls follow eyepoint orientation:", &Flight_controls_follow_eyepoint_orientation));
		k.push_back(bool_key("$Beams Use Damage Factors:", &Beams_use_damage_factors));
		k.push_back({"$Default fiction viewer UI:", nullptr, [] {
			             const TQX_string ui = read_name();
			             // "auto" is handled here because it has no index of its own. A negative
			             // lookup result means an unknown name, and the current viewer is then
			             // kept.
			             if (same_nocase(ui, "auto")) {
				             Default_fiction_viewer_ui = -1;
			             } else {
				             const int index = fiction_viewer_ui_name_to_index(ui.c_str());
				             if (index >= 0) {
					             Default_fiction_viewer_ui = index;
				             } else {
					             error_display(0, "Unrecognized fiction viewer UI: %s", ui.c_str());
				             }
			             }
		             }});
		k.push_back(text_key("$Movie subtitle font:", &Movie_subtitle_font));
		k.push_back({"$Movie subtitle color:", "$Movie subtitle colour:", read_movie_subtitle_color});
		k.push_back(text_key("$ImGui font:", &ImGui_font));
		k.push_back(bool_key("$Disable built-in translations:", &Disable_built_in_translations));
		k.push_back(bool_key("$Weapon shockwave damage respects huge ship flags:", &Weapon_shockwaves_respect_huge));
		k.push_back(bool_key("$Enable external default scripts:", &Enable_external_default_scripts));
		k.push_back(float_key("$Player warpout speed:", &Player_warpout_speed));
		k.push_back(float_key("$Target warpout match percent:", &Target_warpout_match_percent));
		k.push_back(float_key("$Minimum player warpout time:", &Minimum_player_warpout_time));
		k.push_back(bool_key("$Enable in-game options:", &Using_in_game_options));
		k.push_back(float_key("$Dinky Shockwave Default Multiplier:", &Dinky_shockwave_default_multiplier));
		k.push_back(bool_key("$Shockwaves Always Damage Bombs:", &Shockwaves_always_damage_bombs));
		k.push_back(bool_key("$Shockwaves Damage All Object Types Once:", &Shockwaves_damage_all_obj_types_once));
		k.push_back(bool_key("$Shockwaves Inherit Parent Weapon Damage Type:", &Shockwaves_inherit_parent_damage_type));
		k.push_back({"$Inherited Shockwave Damage Type Added Suffix:", nullptr, [] {
			             read_text(Inherited_shockwave_damage_type_suffix);
			             // The plain suffix serves as the default for the dinky one. The dinky key
			             // comes next in the list, so its own value replaces this copy; if a file
			             // gives the dinky key first, the copy made here overwrites it. The damage
			             // type keys below behave the same way.
			             Inherited_dinky_shockwave_damage_type_suffix = Inherited_shockwave_damage_type_suffix;
		             }});
		k.push_back(text_key("$Inherited Dinky Shockwave Damage Type Added Suffix:",
		                     &Inherited_dinky_shockwave_damage_type_suffix));
		k.push_back({"$Default Shockwave Damage Type:", nullptr, [] {
			             read_text(Default_shockwave_damage_type);
			             Default_dinky_shockwave_damage_type = Default_shockwave_damage_type;
		             }});
		k.push_back(text_key("$Default Dinky Shockwave Damage Type:", &Default_dinky_shockwave_damage_type));
		k.push_back(bool_key("$Use Engine Wash Intensity:", &Use_engine_wash_intensity));
		k.push_back(bool_key("$Apply HUD shudder to chase view:", &Apply_shudder_to_chase_view));
		k.push_back(bool_key("$Swarmers Lead Targets:", &Swarmers_lead_targets));
		k.push_back({"$Damage Threshold for Weapons Subsystems to Trigger Turret Inaccuracy:", nullptr, [] {
			             read_unit_range(&Weapon_SS_Threshold_Turret_Inaccuracy,
			                             "Game Settings Table: '$Damage Threshold for Weapons Subsystems to Trigger "
			                             "Turret Inaccuracy:' value of %.2f is not between 0 and 1. Using default "
			                             "value of 0.70.\n",
			                             false, 0.7f);
		             }});
		k.push_back(bool_key("$AI use framerate independent turning:", &Framerate_independent_turning));
		k.push_back({"+AI respect tabled turn time and rotdamp:", nullptr, [] {
			             stuff_boolean(&Ai_respect_tabled_turntime_rotdamp);
			             // Relies on the framerate key standing just before this one, so its new
			             // value is already known. It only warns: the setting is stored either
			             // way.
			             if (!Framerate_independent_turning) {
				             Warning(LOCATION, "'AI respect tabled turn time and rotdamp' requires 'AI use framerate "
				                               "independent turning' in order to function.\n");
			             }
		             }});
		k.push_back(bool_key("$Player starts in third person/chase view by default:", &Default_start_chase_view));
		k.push_back(bool_key("$Custom briefing icons always override standard icons:",
		                     &Custom_briefing_icons_always_override_standard_icons));
		k.push_back({"$Lead indicator behavior:", nullptr, [] {
			             read_text_choice(&Lead_indicator_behavior,
			                              {{"default", leadIndicatorBehavior::DEFAULT},
			                               {"multiple", leadIndicatorBehavior::MULTIPLE},
			                               {"average", leadIndicatorBehavior::AVERAGE}},
			                              leadIndicatorBehavior::DEFAULT,
			                              "$Lead indicator behavior: Invalid selection. Must be default, multiple or "
			                              "average. Reverting to default.");
		             }});
		k.push_back(bool_key("$Use distant firepoint for all turrets:", &Always_use_distant_firepoints));
		k.push_back(bool_key("$Enable Discord rich presence:", &Discord_presence));
		k.push_back(bool_key("$Always hide hidden ships in hotkey list:", &Hotkey_always_hide_hidden_ships));
		k.push_back(bool_key("$Allow automatically assigning personas:", &Auto_assign_personas));
		k.push_back(bool_key("$Countermeasures use capacity:", &Countermeasures_use_capacity));
		k.push_back(bool_key("$Calculate subsystem hitpoints after parsing:", &Calculate_subsystem_hitpoints_after_parsing));
		k.push_back(bool_key("$Contrails use absolute speed:", &Contrails_use_absolute_speed));
		k.push_back(bool_key("$Fix scripted velocity:", &Fix_scripted_velocity));
		k.push_back(bool_key("$Preload briefing icon models:", &Preload_briefing_icon_models));
		k.push_back({"$Behavior for pressing Escape key in options menu:", nullptr, [] {
			             read_text_choice(&Escape_key_behavior_in_options,
			                              {{"default", EscapeKeyBehaviorInOptions::DEFAULT},
			                               {"save", EscapeKeyBehaviorInOptions::SAVE}},
			                              EscapeKeyBehaviorInOptions::DEFAULT,
			                              "$Behavior for pressing Escape key in options menu: Invalid selection. Must "
			                              "be value of 'default' or 'save'. Reverting to 'default' value.");
		             }});
		k.push_back(bool_key("$Use closest distance method for 'Target Hostile Bomb or Bomber' control:",
		                     &Target_bomb_or_bomber_use_distance));
		k.push_back({"$Objects targeted with 'Target Hostile Bomb or Bomber' control:", nullptr, [] {
			             using B = TargetBomborBomberBehaviorOptions;
			             read_text_choice(&Target_bomb_or_bomber_behavior,
			                              {{"default", B::BOMBS_AND_BOMBERS},
			                               {"bombs and bombers", B::BOMBS_AND_BOMBERS},
			                               {"only bombs", B::ONLY_BOMBS},
			                               {"only bombers", B::ONLY_BOMBERS}},
			                              B::BOMBS_AND_BOMBERS,
			                              "$Objects targeted with 'Target Hostile Bomb or Bomber' control: Invalid "
			                              "selection. Must be value of 'default' or 'bombs and bombers' or 'only "
			                              "bombs' or 'only bombers'. Reverting to 'bombs and bombers' value.");
		             }});
		k.push_back(bool_key("$Fix asteroid/debris field bounding box checks:", &Fix_asteroid_bounding_box_check));
		k.push_back(bool_key("$Disable intro cutscene:", &Disable_intro_movie));
		k.push_back(bool_key("$Show locked status for scramble missions:", &Show_locked_status_scramble_missions));
		k.push_back(bool_key("$Disable expensive turret target check:", &Disable_expensive_turret_target_check));
		k.push_back({"$Threshold below which shield skips damage:", nullptr, [] {
			             read_unit_range(&Shield_percent_skips_damage,
			                             "Game Settings Table: '$Threshold below which shield skips damage' value of "
			                             "%.2f is not between 0 and 1. Using default value of 0.10.\n",
			                             true, 0.1f);
		             }});
		// Taken as given, without a range check, like the other keys made with float_key().
		k.push_back(float_key("$Minimum ship radius for persistent debris:", &Min_radius_for_persistent_debris));
		k.push_back(bool_key("$Zero-radius explosions skip fireballs:", &Zero_radius_explosions_skip_fireballs));
		k.push_back(bool_key("$Link special-point subsystems to -destroyed submodels:",
		                     &Link_special_point_subsystems_to_destroyed_submodels));
		k.push_back(bool_key("$Fix density moment of inertia:", &Fix_density_moment_of_inertia));
		k.push_back(bool_key("$Fix collision moment of inertia:", &Fix_collision_moment_of_inertia));
		return k;
	}();
	return keys;
}

// Moves to the next line whose first non-blank text starts a key or a section.
void skip_to_next_key()
{
	// Lines that start with anything else, such as leftover values or "+" sub-keys that no reader
	// took, are skipped without a message. If Mp already stands on a "$" or "#" it does not move,
	// and the stall test in parse_mod_table_keys() depends on that.
	ignore_white_space();
	while (*Mp != '\0' && *Mp != '$' && *Mp != '#') {
		advance_to_eoln(nullptr);
		ignore_white_space();
	}
}

// Walks the whole key list again and again until "#END" or the end of the text. One pass reads all
// keys that follow the list order; a key that stands earlier in the list than its predecessor in
// the file waits for the next pass. With "$Mod title:" before "$Window title:", the first pass
// reads the mod title and the second the window title. A key that appears twice is read twice, and
// the last value stays.
void parse_mod_table_keys(const char* filename)
{
	// Null at first, so the first pass can never look like a stall.
	const char* previous_pass_end = nullptr;
	for (;;) {
		ignore_white_space();
		// Checked before each pass, because "#END" is not in the key list and would otherwise be
		// reported as an unrecognized parameter.
		if (check_for_string("#END") || *Mp == '\0') {
			break;
		}
		for (const auto& key : setting_keys()) {
			if (key.name == nullptr) {
				key.read();
			} else if (optional_string(key.name) || (key.alt != nullptr && optional_string(key.alt))) {
				key.read();
			}
		}
		// Mp has not moved since the last pass ended, so no key matches the text there. An unknown
		// key is therefore reported in the second pass that meets it, not the first.
		if (Mp == previous_pass_end) {
			char excerpt[60] = {};
			// Copies one character less than the buffer holds. strncpy() adds no terminator when
			// the source is longer, so the zeroed last byte ends the text.
			strncpy(excerpt, Mp, 59);
			mprintf(("WARNING: Unrecognized parameter in %s: %s\n", filename, excerpt));
			// Steps over the leading "$" or "#". Without this, skip_to_next_key() would stop at
			// the same character again and the loop would never end.
			++Mp;
		}
		skip_to_next_key();
		previous_pass_end = Mp;
	}
	// Consumes the marker that check_for_string() only looked at. Text that ran out without a
	// marker also arrives here, so this is where a missing "#END" comes to light.
	required_string("#END");
}

} // namespace

// The order is part of the contract, because Required_render_ext stores positions in this list.
// Inserting a name in the middle shifts the number of every later one: "SHADOWS" is 7 now and
// "FSR" is 21.
const TQX_vector<const char*>& mod_table_render_feature_names()
{
	static const TQX_vector<const char*> names = {
		"ENVIRONMENT_MAP", "NORMAL_MAP", "HEIGHT_MAP", "SOFT_PARTICLES", "DISTORTION", "POST_PROCESSING",
		"DEFERRED_LIGHTING", "SHADOWS", "THICK_OUTLINE", "BATCHED_SUBMODELS", "TIMESTAMP_QUERY",
		"SEPARATE_BLEND_FUNCTIONS", "PERSISTENT_BUFFER_MAPPING", "BPTC Texture Compression", "S3TC Texture Compression",
		"ETC2 Texture Compression", "LARGE_SHADER", "INSTANCED_RENDERING", "FAST_SHADOWS", "RAYTRACED_SHADOWS",
		"SHADOW_CONTACT_HARDENING", "FSR"};
	return names;
}

// A null file name selects the built-in default table. mod_table_init() also hands this function
// to parse_modular_table(), which calls it with the name of each matching file.
void parse_mod_table(const char* filename)
{
	const char* const shown = filename != nullptr ? filename : "<default game_settings.tbl>";
	try {
		if (filename == nullptr) {
			read_file_text_from_default(defaults_get_file("game_settings.tbl"));
		} else {
			read_file_text(filename, CF_TYPE_TABLES);
		}
		// Has to follow the loading step and precede the parsing, since it sets the parser to the
		// start of the text that was just loaded.
		reset_parse();
		parse_mod_table_keys(shown);
	} catch (const parse::ParseException& e) {
		// A parse error ends this table only. Settings read before the error keep their new
		// values, and mod_table_init() goes on with the next table.
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", shown, e.what()));
	}
}

// The thresholds add up: a target of 24.0 switches on the groups for 21.0, 22.0, 23.0 and 24.0,
// but not the one for 24.2. Flags are only ever switched on here, so a lower version parsed later
// does not take any back; only mod_table_reset() or an explicit key does.
void mod_table_set_version_flags()
{
	// The build number is fixed at 0, so a target of exactly 24.2.0 already counts as 24.2.
	const auto at_least = [](int major, int minor) { return mod_supports_version(major, minor, 0); };
	if (at_least(21, 0)) {
		Fix_density_moment_of_inertia = true;
	}
	if (at_least(22, 0)) {
		Fixed_turret_collisions = Fixed_missile_detonation = Shockwaves_damage_all_obj_types_once = true;
		Framerate_independent_turning = Use_host_orientation_for_set_camera_facing = true;
	}
	if (at_least(23, 0)) {
		Shockwaves_inherit_parent_damage_type = Fixed_chaining_to_repeat = true;
	}
	if (at_least(24, 0)) {
		Calculate_subsystem_hitpoints_after_parsing = true;
	}
	if (at_least(24, 2)) {
		Fix_scripted_velocity = true;
	}
	if (at_least(25, 0)) {
		Use_model_eyepoint_for_set_camera_host = Use_model_eyepoint_normals = Fix_asteroid_bounding_box_check = true;
		Disable_expensive_turret_target_check = Skybox_internal_depth_consistency = true;
	}
	if (at_least(26, 0)) {
		Zero_radius_explosions_skip_fireballs = Render_insignias_as_decals = true;
	}
	if (at_least(26, 2)) {
		Fix_collision_moment_of_inertia = true;
	}
}

bool mod_supports_version(int major, int minor, int build)
{
	// The fourth version component is 0, the lowest it can be, so any revision of the given build
	// qualifies.
	return mod_supports_version(gameversion::version(major, minor, build, 0));
}

bool mod_supports_version(const gameversion::version& version)
{
	return Targeted_version >= version;
}

// Has to run before the first table is parsed: a table changes only the settings it names, so
// values and version flags from an earlier load would otherwise carry over. A new setting needs
// its default both here and at its definition above.
void mod_table_reset()
{
	Targeted_version = gameversion::version(2, 0, 0, 0);
	Window_title.clear();
	Window_icon_path = "app_icon_sse";
	Mod_title.clear();
	Mod_version.clear();
	Unicode_text_mode = false;
	Splash_fade_in_time = Splash_fade_out_time = 0;
	Splash_logo_center = false;
	Disable_internal_loadout_restoration_system = false;
	Lua_API_returns_nil_instead_of_invalid_object = false;
	Use_tabled_strings_for_default_language = No_built_in_languages = Dont_preempt_training_voice = false;
	Red_alert_applies_to_delayed_ships = false;
	Directive_wait_time = 3000;
	Cutscene_camera_displays_hud = Full_color_head_anis = false;
	Dont_automatically_select_turret_when_targeting_ship = false;
	Automatically_select_subsystem_under_reticle_when_targeting_same_ship = false;
	Supernova_hits_at_zero = Always_warn_player_about_unbound_keys = Use_new_scanning_behavior = false;
	Dont_show_callsigns_in_escort_list = Hide_main_rearm_items_in_comms_gauge = false;
	Always_show_selected_item_in_comms_gauge = false;
	True_loop_argument_sexps = Alternate_chaining_behavior = Fixed_chaining_to_repeat = false;
	Use_host_orientation_for_set_camera_facing = Use_model_eyepoint_for_set_camera_host = false;
	Use_model_eyepoint_normals = Show_subtitle_uses_pixels = false;
	// The adjusted resolution is cleared along with its base, so it is unset again until
	// mod_table_post_process() recomputes it.
	Show_subtitle_screen_base_res = Show_subtitle_screen_adjusted_res = HUD_set_coords_screen_base_res = {-1, -1};
	Always_show_directive_value_count = false;
	Enable_external_shaders = false;
	Default_detail_preset = static_cast<int>(DefaultDetailPreset::VeryHigh);
	Briefing_window_FOV = 0.29375f;
	Generic_pain_flash_factor = 1.0f;
	Shield_pain_flash_factor = 0.0f;
	Emp_pain_flash_factor = 1.0f;
	Emp_pain_flash_color = {1.0f, 1.0f, 0.5f};
	Arc_color_emp_p1 = {64, 64, 5};
	Arc_color_emp_p2 = {128, 128, 10};
	Arc_color_emp_s1 = {255, 255, 10};
	Arc_width_default_emp = Arc_width_default_damage = 0.9f;
	Arc_width_radius_multiplier_emp = Arc_width_radius_multiplier_damage = 0.01f;
	Arc_width_no_multiply_over_radius_emp = Arc_width_no_multiply_over_radius_damage = 500.0f;
	Arc_width_minimum_emp = Arc_width_minimum_damage = 0.2f;
	Arc_color_damage_p1 = {64, 64, 255};
	Arc_color_damage_p2 = {128, 128, 255};
	Arc_color_damage_s1 = {200, 200, 255};
	// Emptied because tables append to it; without this, loading twice would list each required
	// feature twice.
	Required_render_ext.clear();
	Render_player_mflash = false;
	Neb_affects_beams = Neb_affects_weapons = Neb_affects_particles = Neb_affects_fireballs = false;
	// Both distance lists go back to their separate form. mod_table_init() merges them at its end,
	// and without this a second run would put the cockpit distances in front of a list that
	// already contains them.
	Shadow_distances = {200.0f, 600.0f, 2500.0f, 8000.0f};
	Shadow_distances_cockpit = {0.25f, 0.75f, 1.5f, 3.0f};
	Shadow_smoothness_factor = {1.0f / 300.0f, 0.004f, 0.005f, 0.005f, 1.0f / 300.0f, 0.004f, 0.005f, 0.005f};
	Num_shadow_cascades = Num_cockpit_shadow_cascades = 4;
	Show_ship_casts_shadow = Cockpit_shares_coordinate_space = Show_ship_only_if_cockpits_enabled = false;
	Min_pixel_size_thruster = Min_pixel_size_beam = Min_pizel_size_muzzleflash = 0.0f;
	Min_pixel_size_trail = Min_pixel_size_laser = 0.0f;
	Do_not_render_lasers_below_length = Do_not_render_lasers_below_radius = 0.0001f;
	Thruster_easing = 0.0f;
	Primary_thruster_glow_depth_factor = 0.325f;
	Tertiary_thruster_glow_depth_factor = -0.5f;
	TQXUI_loads_hi_res_animations = true;
	Randomize_particle_rotation = Disable_shield_effects = Disable_all_noncustom_generic_debris = false;
	Render_insignias_as_decals = false;
	VT2NetD_port = 0;
	Default_multi_object_update_level = 2;
	Use_weapon_class_sounds_for_hits_to_player = Play_thruster_sounds_for_player = false;
	Unify_minimum_engine_sound = Disabled_or_disrupted_engines_silent = false;
	Disable_hc_message_ani = Enable_scripts_in_quim = false;
	Briefing_window_resolution = {888, 371};
	for (auto& axis : Quim_spacemouse_nonlinearity) {
		axis = {1.0f, 1.0f};
	}
	Skybox_internal_depth_consistency = false;
	Fixed_turret_collisions = Fixed_missile_detonation = Damage_impacted_subsystem_first = false;
	Default_ship_select_effect = Default_weapon_select_effect = 2;
	Default_vt2_effect_grid_color = {0, 200, 0};
	Default_vt2_effect_scanline_color = {0, 255, 0};
	Default_vt2_effect_grid_density = 7;
	Default_vt2_effect_wireframe_color = {80, 49, 160};
	Default_overhead_ship_style = OH_TOP_VIEW;
	Overhead_line_colors = {{{64, 192, 192, 255}, {192, 128, 64, 255}, {175, 175, 175, 255}, {100, 100, 100, 255}}};
	Always_reset_selected_wep_on_loadout_open = Weapons_inherit_parent_collision_group = false;
	Flight_controls_follow_eyepoint_orientation = Beams_use_damage_factors = false;
	Default_fiction_viewer_ui = -1;
	Movie_subtitle_font.clear();
	Movie_subtitle_rgba = {-1, -1, -1, -1};
	ImGui_font.clear();
	Disable_built_in_translations = Weapon_shockwaves_respect_huge = Enable_external_default_scripts = false;
	Using_in_game_options = true;
	Dinky_shockwave_default_multiplier = 1.0f;
	Shockwaves_always_damage_bombs = Shockwaves_damage_all_obj_types_once = false;
	Shockwaves_inherit_parent_damage_type = false;
	Inherited_shockwave_damage_type_suffix.clear();
	Inherited_dinky_shockwave_damage_type_suffix.clear();
	Default_shockwave_damage_type.clear();
	Default_dinky_shockwave_damage_type.clear();
	Use_engine_wash_intensity = Apply_shudder_to_chase_view = Swarmers_lead_targets = false;
	Weapon_SS_Threshold_Turret_Inaccuracy = 0.7f;
	Framerate_independent_turning = true;
	Ai_respect_tabled_turntime_rotdamp = Default_start_chase_view = false;
	Custom_briefing_icons_always_override_standard_icons = false;
	Lead_indicator_behavior = leadIndicatorBehavior::DEFAULT;
	Always_use_distant_firepoints = false;
	// Differs from the variable's initial value on purpose: from here on presence is on unless a
	// table switches it off, while before the first reset it is off.
	Discord_presence = true;
	Hotkey_always_hide_hidden_ships = false;
	Auto_assign_personas = true;
	Countermeasures_use_capacity = Calculate_subsystem_hitpoints_after_parsing = false;
	Contrails_use_absolute_speed = Fix_scripted_velocity = Preload_briefing_icon_models = false;
	Escape_key_behavior_in_options = EscapeKeyBehaviorInOptions::DEFAULT;
	Target_bomb_or_bomber_use_distance = false;
	Target_bomb_or_bomber_behavior = TargetBomborBomberBehaviorOptions::BOMBS_AND_BOMBERS;
	Fix_asteroid_bounding_box_check = Disable_intro_movie = Show_locked_status_scramble_missions = false;
	Disable_expensive_turret_target_check = false;
	Shield_percent_skips_damage = 0.1f;
	Min_radius_for_persistent_debris = 50.0f;
	Zero_radius_explosions_skip_fireballs = Link_special_point_subsystems_to_destroyed_submodels = false;
	Fix_density_moment_of_inertia = Fix_collision_moment_of_inertia = false;
}

// The order is what gives later sources priority: defaults, built-in table, game_settings.tbl,
// modular tables, command line. The shadow lists are adjusted only after all of these, because any
// table may change the distances, the factors or the cockpit switch.
void mod_table_init()
{
	mod_table_reset();
	parse_mod_table(nullptr);
	if (cf_exists_full("game_settings.tbl", CF_TYPE_TABLES)) {
		parse_mod_table("game_settings.tbl");
	}
	parse_modular_table("*-mod.tbm", parse_mod_table, CF_TYPE_TABLES, CF_SORT_REVERSE);

	// Comes after the last table so that none of them can switch the options system back on
	// against the command line.
	if (Cmdline_no_ingame_options && Using_in_game_options) {
		Using_in_game_options = false;
		mprintf(("%sDisabling in-game options system because the commandline override was detected!.\n", Log_prefix));
	}

	const int total = Num_shadow_cascades + Num_cockpit_shadow_cascades;
	// Brings the factor list to one entry per cascade. If a table gives five main distances and no
	// factors, 4 + 5 = 9 cascades meet 8 factors, and a ninth of 1/300 is appended. With three
	// main distances the total is 7 and the last factor is dropped.
	if (static_cast<int>(Shadow_smoothness_factor.size()) != total) {
		Warning(LOCATION,
		        "$Shadow Smoothness Factor: number of values (currently %d) must match number of total cascades (%d "
		        "cockpit cascades + %d main scene cascades = %d total cascades).",
		        static_cast<int>(Shadow_smoothness_factor.size()), Num_cockpit_shadow_cascades, Num_shadow_cascades,
		        total);
		Shadow_smoothness_factor.resize(total, 1.0f / 300.0f);
	}
	// Must follow the length correction, so that the front of the list really holds one factor per
	// cockpit cascade.
	if (Shadow_disable_overrides.disable_cockpit) {
		const auto cockpit = std::min<size_t>(Num_cockpit_shadow_cascades, Shadow_smoothness_factor.size());
		// Cockpit factors stand first, so removing from the front leaves those of the main scene.
		// With the defaults, 8 factors become 4, which matches the 4 cascades that remain.
		Shadow_smoothness_factor.erase(Shadow_smoothness_factor.begin(), Shadow_smoothness_factor.begin() + cockpit);
		Num_cockpit_shadow_cascades = 0;
		Shadow_distances_cockpit.clear();
	}
	// Checked after a disabled cockpit has been taken out, so those cascades don't count. It only
	// warns and does not reduce the number.
	if (Num_cockpit_shadow_cascades + Num_shadow_cascades > 16) {
		Warning(LOCATION,
		        "Requested number of shadow cascades total is %d. Not all systems may support that, and performance "
		        "will degrade with many shadow cascades.",
		        Num_cockpit_shadow_cascades + Num_shadow_cascades);
	}
	// Joins both lists into one with the cockpit distances in front, the same order as the
	// smoothness factors, so one index fits both. With the cockpit disabled its list is empty and
	// the main distances stay as they are.
	TQX_vector<float> merged = Shadow_distances_cockpit;
	merged.insert(merged.end(), Shadow_distances.begin(), Shadow_distances.end());
	Shadow_distances = merged;
	Shadow_distances_cockpit.clear();

	// Called last so that the log shows the settings after the command line and the shadow
	// corrections have had their say.
	mod_table_log_settings();
}

// Needs the screen size in gr_screen and the base resolution from the tables, so it has to run
// after both are set. It widens or heightens the base until it has the shape of the screen, and
// never makes either side smaller for a valid base.
void mod_table_post_process()
{
	const int w = Show_subtitle_screen_base_res[0];
	const int h = Show_subtitle_screen_base_res[1];
	const float cw = static_cast<float>(gr_screen.max_w);
	const float ch = static_cast<float>(gr_screen.max_h);
	// Without a screen or a base the ratio is meaningless; keep the base as it stands.
	float ratio = 1.0f;
	if (ch > 0.0f && h != 0 && w != 0) {
		// Compares the screen's shape with that of the base. A 1920x1080 screen with a 1024x768
		// base gives 1.78 / 1.33, or about 1.33, which means the screen is relatively wider.
		ratio = (cw / ch) / (static_cast<float>(w) / static_cast<float>(h));
	}
	if (ratio >= 1.0f) {
		// The wider screen keeps the height and stretches the width: 1024 * 1.33 gives 1365x768.
		// An unset base takes the same path and stays negative; on 1920x1080, -1 * 1.78 is cut to
		// -1.
		Show_subtitle_screen_adjusted_res = {static_cast<int>(w * ratio), h};
	} else {
		// The relatively taller screen keeps the width and stretches the height. A 1920x1080 base
		// on a 1024x768 screen has a ratio of 0.75, so the height becomes about 1440.
		Show_subtitle_screen_adjusted_res = {w, static_cast<int>(h / ratio)};
	}
	mprintf(("%sShow-subtitle adjusted resolution is (%d, %d)\n", Log_prefix, Show_subtitle_screen_adjusted_res[0],
	         Show_subtitle_screen_adjusted_res[1]));
}

// Only reports and changes nothing. Some settings are logged in both states, others only when they
// differ from the usual case, so a missing line means that the setting is off or unset.
void mod_table_log_settings()
{
	const auto line = [](const char* text) { mprintf(("%s%s\n", Log_prefix, text)); };
	const auto either = [&line](bool value, const char* yes, const char* no) { line(value ? yes : no); };
	const auto yes_no = [](bool value) { return value ? "yes" : "no"; };

	mprintf(("%sUnicode mode: %s\n", Log_prefix, yes_no(Unicode_text_mode)));
	mprintf(("%sLua API returns nil instead of invalid object: %s\n", Log_prefix,
	         yes_no(Lua_API_returns_nil_instead_of_invalid_object)));
	mprintf(("%sUse tabled strings (translations) for the default language: %s\n", Log_prefix,
	         yes_no(Use_tabled_strings_for_default_language)));
	mprintf(("%sDon't initialize built-in languages by default: %s\n", Log_prefix, yes_no(No_built_in_languages)));
	mprintf(("%s%sre-empting training message voice\n", Log_prefix, Dont_preempt_training_voice ? "Not p" : "P"));
	either(Red_alert_applies_to_delayed_ships, "Red-alert stats will be loaded for ships that arrive later in missions",
	       "Red-alert stats will NOT be loaded for ships that arrive later in missions (this is retail behavior)");
	if (Supernova_hits_at_zero) {
		line("HUD timer will reach 0 when the supernova shockwave hits the player");
	} else {
		mprintf(("%sHUD timer will reach %.2f when the supernova shockwave hits the player\n", Log_prefix, 5.0));
	}
	either(True_loop_argument_sexps, "Using Reversed Loops For SEXP Arguments", "Using Standard Loops For SEXP Arguments");
	either(Alternate_chaining_behavior, "Using alternate event chaining behavior", "Using standard event chaining behavior");
	either(Fixed_chaining_to_repeat, "Using fixed chaining to repeating events", "Using retail chaining to repeating events");
	either(Use_host_orientation_for_set_camera_facing, "Using host orientation for set-camera-facing",
	       "Using identity orientation for set-camera-facing");
	if (Use_model_eyepoint_for_set_camera_host) {
		line("Use model eyepoint for set-camera-host");
	}
	either(Use_model_eyepoint_normals, "Model eyepoints will respect eyepoint normals",
	       "Model eyepoints will use the model's orientation");
	either(Show_subtitle_uses_pixels, "Show-subtitle uses pixels", "Show-subtitle uses percentages");
	// Tests for above 0 because an unset base is -1, and a table can only store a width of at
	// least 640. The next test does the same for the HUD base.
	if (Show_subtitle_screen_base_res[0] > 0) {
		mprintf(("%sShow-subtitle base resolution is (%d, %d)\n", Log_prefix, Show_subtitle_screen_base_res[0],
		         Show_subtitle_screen_base_res[1]));
	}
	if (HUD_set_coords_screen_base_res[0] > 0) {
		mprintf(("%sHUD-set-coords base resolution is (%d, %d)\n", Log_prefix, HUD_set_coords_screen_base_res[0],
		         HUD_set_coords_screen_base_res[1]));
	}
	if (Always_show_directive_value_count) {
		line("Always Showing Directive Value Count");
	}
	either(Enable_external_shaders, "External shaders are enabled", "External shaders are DISABLED");
	mprintf(("%sDefault detail preset is %i of %i-%i\n", Log_prefix, Default_detail_preset, 0, 3));
	mprintf(("%sBriefing window FOV is %f\n", Log_prefix, Briefing_window_FOV));
	mprintf(("%sGeneric pain flash factor is %.2f\n", Log_prefix, Generic_pain_flash_factor));
	mprintf(("%sShield pain flash factor is %.2f\n", Log_prefix, Shield_pain_flash_factor));
	mprintf(("%sEMP pain flash factor is %.2f\n", Log_prefix, Emp_pain_flash_factor));
	either(Render_insignias_as_decals, "Insignias will be rendered as decals",
	       "Insignias will be rendered as polygons (retail behavior)");
	if (VT2NetD_port != 0) {
		mprintf(("%sVT2NetD connecting to port %i\n", Log_prefix, VT2NetD_port));
	}
	either(Disable_hc_message_ani, "QUIM - Disabling Hard Coded Message Ani Files",
	       "QUIM - Using Hard Coded Message Ani Files");
	either(Enable_scripts_in_quim, "QUIM - Scripts will be executed when running QUIM.",
	       "QUIM - Scripts will not be executed when running QUIM.");
	mprintf(("%sQUIM briefing window resolution is (%ix%i)\n", Log_prefix, Briefing_window_resolution[0],
	         Briefing_window_resolution[1]));
	either(Skybox_internal_depth_consistency, "Skybox submodels will use internal depth consistency",
	       "Skybox submodels will not use internal depth consistency (retail behavior)");
	either(Fixed_turret_collisions, "Using fixed turret collisions (shooting a turret barrel will always register)",
	       "Using retail turret collisions (shooting a turret barrel will register if it is within the radius of "
	       "the base)");
	either(Fixed_missile_detonation,
	       "Using fixed missile detonation (missiles will cross an entire subsystem before detonating)",
	       "Using retail missile detonation (missiles will detonate when they reach the center coordinates of a "
	       "subsystem)");
	either(Damage_impacted_subsystem_first,
	       "Damage Impacted Subsystem First set to TRUE (weapons will damage the subsystem they impact before any "
	       "others)",
	       "Damage Impacted Subsystem First set to FALSE (weapons will damage the closest subsystem before any others)");
	// Built anew on each call so that it holds the current values. Making it static would freeze
	// the flags as they were at the first call.
	const std::pair<bool, const char*> only_when_set[] = {
		{Use_3d_ship_select, "Using 3D ship select"},
		{Use_3d_ship_icons, "Using 3D ship icons"},
		{Use_3d_weapon_select, "Using 3D weapon select"},
		{Use_3d_weapon_icons, "Using 3D weapon icons"},
		{Use_3d_overhead_ship, "Using 3D overhead ship"},
		{Weapons_inherit_parent_collision_group, "Weapons inherit parent collision group"},
		{Flight_controls_follow_eyepoint_orientation, "Flight controls follow eyepoint orientation"}};
	for (const auto& item : only_when_set) {
		if (item.first) {
			line(item.second);
		}
	}
	either(Beams_use_damage_factors, "Beams will use Damage Factors", "Beams will ignore Damage Factors (retail behavior)");
	either(Enable_external_default_scripts, "Enabled external default scripts.", "Disabled external default scripts.");
	either(Using_in_game_options, "Using in-game options system.", "Not using in-game options system.");
	mprintf(("%sDefault dinky shockwave multiplier is %.2f\n", Log_prefix, Dinky_shockwave_default_multiplier));
	// Same approach as the list above: an entry is logged only when its flag is set.
	const std::pair<bool, const char*> shockwaves[] = {
		{Shockwaves_always_damage_bombs, "Shockwaves always damage bombs"},
		{Shockwaves_damage_all_obj_types_once, "Shockwaves damage all object types once"},
		{Shockwaves_inherit_parent_damage_type, "Shockwaves inherit parent damage type"},
		{Swarmers_lead_targets, "Swarmers lead targets"}};
	for (const auto& item : shockwaves) {
		if (item.first) {
			line(item.second);
		}
	}
	either(Framerate_independent_turning, "AI will use framerate independent turning",
	       "AI will use framerate dependent turning (retail behavior)");
	either(Calculate_subsystem_hitpoints_after_parsing, "Subsystem hitpoints will be calculated after parsing",
	       "Subsystem hitpoints will be calculated as they are parsed");
	either(Fix_scripted_velocity, "Using fixed scripted velocity (physics will respect a velocity set by a script)",
	       "Using legacy scripted velocity (physics may override a velocity set by a script)");
	either(Fix_asteroid_bounding_box_check, "Using fixed asteroid/debris field bounding box checks",
	       "Using retail asteroid/debris field bounding box checks");
	either(Disable_expensive_turret_target_check, "Expensive turret target check is disabled",
	       "Expensive turret target check is enabled");
	either(Zero_radius_explosions_skip_fireballs, "Zero-radius explosions will skip fireballs",
	       "Zero-radius explosions will create fireballs");
	either(Fix_density_moment_of_inertia,
	       "Using fixed density moment of inertia (higher density makes a ship harder to rotate)",
	       "Using retail density moment of inertia (higher density makes a ship easier to rotate)");
	either(Fix_collision_moment_of_inertia,
	       "Using fixed collision moment of inertia (collision rotation will use the object's actual orientation)",
	       "Using retail collision moment of inertia (collision rotation will use the inverse of the object's "
	       "orientation)");
}

namespace {

// Runs when the player changes the option. It compares the new value with Discord_presence and
// acts only on a difference, so init() and shutdown() are not called again for a state that
// already holds. The second parameter is not used.
bool discord_option_changed(const bool& enabled, bool)
{
	if (enabled && !Discord_presence) {
		Discord_presence = true;
		libs::discord::init();
	} else if (!enabled && Discord_presence) {
		Discord_presence = false;
		libs::discord::shutdown();
	}
	// Returned in every case, including when nothing had to change.
	return true;
}

// Registered before any table is read, so its default is the variable's initial (off) value.
const auto Discord_option =
	options::OptionBuilder<bool>("Game.Discord", options::LocalizedText{"Discord Presence", 1754},
                                 options::LocalizedText{"Toggle Discord Rich Presence", 1755})
		.category({"Game", 1824})
		.level(options::ExpertLevel::Advanced)
		.default_val(Discord_presence)
		.importance(55)
		.change_listener(discord_option_changed)
		.finish();

} // namespace
