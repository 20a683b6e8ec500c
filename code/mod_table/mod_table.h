#pragma once

// Engine-wide switches of the game settings table ("game_settings.tbl"); defaults until it is read.

extern bool Unicode_text_mode;
extern bool Use_tabled_strings_for_default_language;
extern bool No_built_in_languages;
extern bool Disable_built_in_translations;
extern bool Using_in_game_options;
extern bool Discord_presence;
extern bool Framerate_independent_turning;
extern bool Flight_controls_follow_eyepoint_orientation;
extern float Thruster_easing;
extern float Shield_percent_skips_damage;
extern bool Unify_minimum_engine_sound;
extern bool Disabled_or_disrupted_engines_silent;
// Homing weapons that pass their target no longer detonate by proximity.
extern bool Fixed_missile_detonation;
