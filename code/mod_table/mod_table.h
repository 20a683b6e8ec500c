/*
 * Publishes the table settings as mutable extern globals, declares the calls that fill them, and
 * gives enums and small structs to values that need more than a plain number. Control enters
 * through mod_table_init(), which sends each source in turn through parse_mod_table(), so all
 * sources write into the same set of globals. mod_table_post_process() stands apart because it
 * depends on graphics start-up. The globals have neither const nor a lock: any code that includes
 * the header can write them, and a reader gets settled values only after the start-up calls have
 * run.
 */
#pragma once

// The game settings table ("game_settings.tbl" and its "*-mod.tbm" modular tables): engine-wide
// switches read once at start-up into plain globals. An absent key keeps the built-in default.

#include <array>

#include "globalincs/pstypes.h"
#include "globalincs/systemvars.h"
#include "globalincs/version.h"

// Start-up: reset, the built-in text, the table file, the modular tables, then the checks and the
// settings log.
void mod_table_init();
// Reads one source; null means the built-in text. Also the callback of the modular-table reader.
void parse_mod_table(const char* filename);
// Owned settings back to their defaults; lists and settings owned by other modules are kept.
void mod_table_reset();
void mod_table_set_version_flags();
// Needs the screen size: call after graphics start-up.
void mod_table_post_process();
void mod_table_log_settings();

// build has no default argument, so a caller that holds only a major and a minor number has to
// choose a build number itself or use the overload that takes a gameversion::version.
bool mod_supports_version(int major, int minor, int build);
bool mod_supports_version(const gameversion::version& version);

// A freshly made entry has zero ratios and all three flags false. The flags are separate members,
// so the type itself does not stop more than one from being set, and a ratio of zero has to be
// read together with its flag, not taken as a marker of its own.
struct splash_screen {
	TQX_string filename;
	float aspect_ratio_exact = 0.0f;
	float aspect_ratio_min = 0.0f;
	float aspect_ratio_max = 0.0f;
	bool is_default = false;
	bool match_exact = false;
	bool match_range = false;
};

// The values rise with quality and Disabled is lowest, so comparisons such as "at least Medium"
// work on the enum directly. A new level has to keep that order, and any number read from outside
// needs a range check before it is cast to this type.
enum class ShadowQuality : int { Disabled = 0, Low = 1, Medium = 2, High = 3, Ultra = 4 };
enum class ShadowRenderMethod : int { ShadowMap = 0, Raytraced = 1 };
// Unlike the enums around it this one is unscoped: its enumerators are visible without a qualifier
// and convert to int by themselves. The OH_ prefix is what keeps them from clashing with other
// global names.
enum overhead_style { OH_TOP_VIEW = 0, OH_ROTATING = 1 };
// Zero is DEFAULT, so a value-initialised variable lands on the standard behavior. Being scoped,
// the type needs an explicit cast from a parsed integer.
enum class leadIndicatorBehavior : int { DEFAULT = 0, MULTIPLE = 1, AVERAGE = 2 };
enum class EscapeKeyBehaviorInOptions : int { DEFAULT = 0, SAVE = 1 };
// Zero selects both kinds, so a value-initialised variable leaves neither bombs nor bombers out.
enum class TargetBomborBomberBehaviorOptions : int { BOMBS_AND_BOMBERS = 0, ONLY_BOMBS = 1, ONLY_BOMBERS = 2 };

// All members start false, which means that no override is active; each place is switched off
// separately.
struct shadow_disable_overrides {
	bool disable_techroom = false;
	bool disable_mission_select_weapons = false;
	bool disable_mission_select_ships = false;
	bool disable_cockpit = false;
};

// The members have no initialisers: a local variable of this type holds indeterminate values until
// all three are set, while a global starts at zero. It is an aggregate in the order r, g, b, so
// {255, 0, 0} sets r alone. The int members do not limit the range, so whoever fills them has to.
struct mod_table_rgb {
	int r, g, b;
};

// #GAME SETTINGS
extern gameversion::version Targeted_version;
// The string and list settings are objects with constructors. A static initialiser in another
// source file may run before they are built, so they must not be read from there.
extern TQX_string Window_title;
extern TQX_string Window_icon_path;
extern TQX_string Mod_title;
extern TQX_string Mod_version;
extern bool Unicode_text_mode;
extern TQX_vector<splash_screen> Splash_screens;
extern int Splash_fade_in_time;
extern int Splash_fade_out_time;
extern bool Splash_logo_center;
extern bool Disable_internal_loadout_restoration_system;
extern bool Lua_API_returns_nil_instead_of_invalid_object;

// #LOCALIZATION SETTINGS
extern bool Use_tabled_strings_for_default_language;
extern bool No_built_in_languages;
extern bool Dont_preempt_training_voice;

// #CAMPAIGN SETTINGS
extern char Default_campaign_file_name[28];
// As a list this is kept by mod_table_reset(), so code that reads the tables a second time has to
// expect the earlier entries to be still there.
extern TQX_vector<TQX_string> Ignored_campaigns;
extern TQX_vector<TQX_string> Ignored_missions;
extern bool Red_alert_applies_to_delayed_ships;

// #HUD SETTINGS
extern int Directive_wait_time;
extern bool Cutscene_camera_displays_hud;
extern bool Full_color_head_anis;
extern bool Dont_automatically_select_turret_when_targeting_ship;
extern bool Automatically_select_subsystem_under_reticle_when_targeting_same_ship;
extern bool Supernova_hits_at_zero;
extern bool Always_warn_player_about_unbound_keys;
extern bool HUD_shadows;
extern bool Use_new_scanning_behavior;
extern bool Dont_show_callsigns_in_escort_list;
extern bool Hide_main_rearm_items_in_comms_gauge;
extern bool Always_show_selected_item_in_comms_gauge;

// #SEXP SETTINGS
extern bool True_loop_argument_sexps;
extern bool Alternate_chaining_behavior;
extern bool Fixed_chaining_to_repeat;
extern bool Use_host_orientation_for_set_camera_facing;
extern bool Use_model_eyepoint_for_set_camera_host;
extern bool Use_model_eyepoint_normals;
extern bool Show_subtitle_uses_pixels;
// These pairs are std::array, so they can be assigned and compared as a whole, and they do not
// decay to a pointer when passed to a function.
extern std::array<int, 2> Show_subtitle_screen_base_res;
extern std::array<int, 2> Show_subtitle_screen_adjusted_res;
extern std::array<int, 2> HUD_set_coords_screen_base_res;
extern bool Always_show_directive_value_count;

// #GRAPHICS SETTINGS
extern bool Enable_external_shaders;
extern int Default_detail_preset;
extern float Briefing_window_FOV;
extern float Generic_pain_flash_factor;
extern float Shield_pain_flash_factor;
extern float Emp_pain_flash_factor;
// Three floats, not a mod_table_rgb. The header holds colors in more than one form, so one cannot
// be assigned to another without converting each channel.
extern std::array<float, 3> Emp_pain_flash_color;
extern mod_table_rgb Arc_color_emp_p1, Arc_color_emp_p2, Arc_color_emp_s1;
extern float Arc_width_default_emp, Arc_width_radius_multiplier_emp, Arc_width_no_multiply_over_radius_emp,
	Arc_width_minimum_emp;
extern mod_table_rgb Arc_color_damage_p1, Arc_color_damage_p2, Arc_color_damage_s1;
extern float Arc_width_default_damage, Arc_width_radius_multiplier_damage, Arc_width_no_multiply_over_radius_damage,
	Arc_width_minimum_damage;
// Indices into mod_table_render_feature_names().
extern TQX_vector<int> Required_render_ext;
extern bool Render_player_mflash;
extern float Neb2_fog_visibility_glowpoint, Neb2_fog_visibility_shield, Neb2_fog_visibility_thruster;
extern bool Neb_affects_beams;
extern float Neb2_fog_visibility_beam_const, Neb2_fog_visibility_beam_scaled_factor;
extern bool Neb_affects_weapons;
extern float Neb2_fog_visibility_weapon, Neb2_fog_visibility_trail, Neb2_fog_visibility_shockwave;
extern bool Neb_affects_particles;
extern float Neb2_fog_visibility_particle_const, Neb2_fog_visibility_particle_scaled_factor;
extern bool Neb_affects_fireballs;
extern float Neb2_fog_visibility_fireball_const, Neb2_fog_visibility_fireball_scaled_factor;
extern ShadowQuality Shadow_quality;
// Set by a bare -enable_shadows: the table's default quality may then apply.
extern bool Shadow_quality_uses_mod_option;
extern ShadowRenderMethod Shadow_render_method;
extern TQX_vector<float> Shadow_distances;
extern TQX_vector<float> Shadow_distances_cockpit;
extern TQX_vector<float> Shadow_smoothness_factor;
// Kept apart from the distance lists. Nothing in the declarations ties this count to the length of
// Shadow_distances, so code that changes one must see to the other before indexing by cascade.
extern int Num_shadow_cascades;
// The same holds here for Shadow_distances_cockpit: the count and the list are separate objects.
extern int Num_cockpit_shadow_cascades;
extern shadow_disable_overrides Shadow_disable_overrides;
extern bool Show_ship_casts_shadow;
extern bool Cockpit_shares_coordinate_space;
extern bool Show_ship_only_if_cockpits_enabled;
extern float Min_pixel_size_thruster, Min_pixel_size_beam, Min_pizel_size_muzzleflash, Min_pixel_size_trail,
	Min_pixel_size_laser;
extern float Do_not_render_lasers_below_length, Do_not_render_lasers_below_radius;
extern float Thruster_easing;
extern float Primary_thruster_glow_depth_factor, Tertiary_thruster_glow_depth_factor;
extern bool TQXUI_loads_hi_res_animations;
extern float Max_draw_distance;
// Has to stay above Min_draw_distance_cockpit, or the cockpit passes no longer start closer than
// the scene.
extern float Min_draw_distance;
// Near plane of the cockpit passes, closer than the scene's so the cockpit is not cut.
extern float Min_draw_distance_cockpit;
extern bool Randomize_particle_rotation;
extern bool Disable_shield_effects;
extern bool Disable_all_noncustom_generic_debris;
extern bool Render_insignias_as_decals;

// #NETWORK SETTINGS
extern int VT2NetD_port;
extern int Default_multi_object_update_level;

// #SOUND SETTINGS
extern float Default_sound_volume, Default_music_volume, Default_voice_volume;
extern bool Use_weapon_class_sounds_for_hits_to_player;
extern bool Play_thruster_sounds_for_player;
extern bool Unify_minimum_engine_sound;
extern bool Disabled_or_disrupted_engines_silent;

// #QUIM SETTINGS
extern bool Disable_hc_message_ani;
extern TQX_vector<TQX_string> Custom_head_anis;
extern bool Enable_scripts_in_quim;
extern std::array<int, 2> Briefing_window_resolution;
extern TQX_vector<TQX_string> Ignored_music_player_files;
// Per axis (sideways, forwards, upwards, pitch, bank, heading): exponent, scale.
extern std::array<std::array<float, 2>, 6> Quim_spacemouse_nonlinearity;
extern bool Skybox_internal_depth_consistency;

// #OTHER SETTINGS
extern bool Fixed_turret_collisions;
extern bool Fixed_missile_detonation;
extern bool Damage_impacted_subsystem_first;
extern bool Use_3d_ship_select;
// A plain int, not an enum, so the compiler does not catch a value outside the known effects; the
// check belongs where it is set or used.
extern int Default_ship_select_effect;
extern bool Use_3d_ship_icons;
extern bool Use_3d_weapon_select;
extern int Default_weapon_select_effect;
extern bool Use_3d_weapon_icons;
// Carries no alpha; a drawing call that wants four channels has to supply that one itself.
extern mod_table_rgb Default_vt2_effect_grid_color;
extern mod_table_rgb Default_vt2_effect_scanline_color;
extern int Default_vt2_effect_grid_density;
extern mod_table_rgb Default_vt2_effect_wireframe_color;
extern bool Use_3d_overhead_ship;
// Its type is the unscoped enum, so it can be read as an int without a cast, but storing an int in
// it needs one.
extern overhead_style Default_overhead_ship_style;
// Red, green, blue, alpha; each 0..255.
extern std::array<std::array<int, 4>, 4> Overhead_line_colors;
extern bool Always_reset_selected_wep_on_loadout_open;
extern bool Weapons_inherit_parent_collision_group;
extern bool Flight_controls_follow_eyepoint_orientation;
extern bool Beams_use_damage_factors;
extern int Default_fiction_viewer_ui;
extern TQX_string Movie_subtitle_font;
// Four channels in an array, where most other integer colors here are mod_table_rgb with three
// named members; code for one form does not fit the other.
extern std::array<int, 4> Movie_subtitle_rgba;
extern TQX_string ImGui_font;
extern bool Disable_built_in_translations;
extern bool Weapon_shockwaves_respect_huge;
extern bool Enable_external_default_scripts;
extern float Player_warpout_speed;
extern float Target_warpout_match_percent;
extern float Minimum_player_warpout_time;
extern bool Using_in_game_options;
extern float Dinky_shockwave_default_multiplier;
extern bool Shockwaves_always_damage_bombs;
extern bool Shockwaves_damage_all_obj_types_once;
extern bool Shockwaves_inherit_parent_damage_type;
extern TQX_string Inherited_shockwave_damage_type_suffix;
extern TQX_string Inherited_dinky_shockwave_damage_type_suffix;
extern TQX_string Default_shockwave_damage_type;
extern TQX_string Default_dinky_shockwave_damage_type;
extern bool Use_engine_wash_intensity;
extern bool Apply_shudder_to_chase_view;
extern bool Swarmers_lead_targets;
extern float Weapon_SS_Threshold_Turret_Inaccuracy;
extern bool Framerate_independent_turning;
extern bool Ai_respect_tabled_turntime_rotdamp;
extern bool Default_start_chase_view;
extern bool Custom_briefing_icons_always_override_standard_icons;
// Assigning a parsed number needs a cast, and the cast accepts numbers without an enumerator, so
// the range has to be checked first.
extern leadIndicatorBehavior Lead_indicator_behavior;
extern bool Always_use_distant_firepoints;
extern bool Discord_presence;
extern bool Hotkey_always_hide_hidden_ships;
extern bool Auto_assign_personas;
extern bool Countermeasures_use_capacity;
extern bool Calculate_subsystem_hitpoints_after_parsing;
extern bool Contrails_use_absolute_speed;
extern bool Fix_scripted_velocity;
extern bool Preload_briefing_icon_models;
extern EscapeKeyBehaviorInOptions Escape_key_behavior_in_options;
extern bool Target_bomb_or_bomber_use_distance;
extern TargetBomborBomberBehaviorOptions Target_bomb_or_bomber_behavior;
extern bool Fix_asteroid_bounding_box_check;
extern bool Disable_intro_movie;
extern bool Show_locked_status_scramble_missions;
extern bool Disable_expensive_turret_target_check;
extern float Shield_percent_skips_damage;
extern float Min_radius_for_persistent_debris;
extern bool Zero_radius_explosions_skip_fireballs;
extern bool Link_special_point_subsystems_to_destroyed_submodels;
extern bool Fix_density_moment_of_inertia;
extern bool Fix_collision_moment_of_inertia;

// The renderer feature names "$Requires Rendering Feature:" accepts, in index order.
const TQX_vector<const char*>& mod_table_render_feature_names();
