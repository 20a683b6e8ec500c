#pragma once

// Shadow and ambient-occlusion settings: the player's choices as options, the words of the
// default-settings table, and the derived answers the shadow code and the backends ask.
// Shadow_quality and Shadow_render_method are game settings (mod_table.h).

#include "mod_table/mod_table.h"

enum class RTShadowQuality : int { Low = 0, High = 1 };

extern int Max_rt_shadow_lights;
extern RTShadowQuality Rt_shadow_quality;
extern int Max_rt_shadow_local_lights;
extern float Rt_shadow_bias_min;
extern float Rt_shadow_bias_max;
// Forced by the lab viewer when above 0.
extern int Rt_shadow_samples_override;
extern bool Shadow_contact_hardening_enabled;
// Rays per pixel of ray-traced ambient occlusion; 0 keeps baked maps only.
extern int Rtao_samples;

bool shadows_raytracing_supported();
bool rtao_supported();
bool shadow_contact_hardening_supported();
bool shadow_contact_hardening_enabled();
// Edge length of a shadow map in texels.
int shadows_map_resolution();
int shadows_rt_sample_count();
bool shadows_use_raytracing();
bool shadows_use_raytraced_local_lights();
bool rtao_enabled();
bool shadows_rt_scene_needed();

// Takes the options the running renderer cannot honour out of the registry; their variables keep
// their values.
void rtao_remove_unsupported_options();
void shadows_remove_unsupported_options();

void parse_shadow_quality_func();
void parse_shadow_render_method_func();
