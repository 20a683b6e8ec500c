#include "mod_table/mod_table.h"

bool Unicode_text_mode = false;
bool Use_tabled_strings_for_default_language = false;
bool No_built_in_languages = false;
bool Disable_built_in_translations = false;
bool Using_in_game_options = true;
bool Discord_presence = false;
bool Framerate_independent_turning = true;
bool Flight_controls_follow_eyepoint_orientation = false;
float Thruster_easing = 0.0f;
float Shield_percent_skips_damage = 0.1f;
bool Unify_minimum_engine_sound = false;
bool Disabled_or_disrupted_engines_silent = false;
bool Fixed_missile_detonation = false;
