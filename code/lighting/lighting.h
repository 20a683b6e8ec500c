#pragma once

// Dynamic lights of the frame. Least version until the lighting module lands: point lights are
// kept on the frame's list and nothing draws them; `light_reset` empties it at each level and frame.

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

// A colour with its own intensity, components 0..1.
struct hdr_color {
	float red = 1.0f;
	float green = 1.0f;
	float blue = 1.0f;
	float alpha = 1.0f;
	float intensity = 1.0f;

	hdr_color() = default;
	hdr_color(float r, float g, float b, float a = 1.0f, float i = 1.0f)
		: red(r), green(g), blue(b), alpha(a), intensity(i)
	{
	}
};

struct light {
	vec3d vec = vmd_zero_vector;
	float rada = 0.0f;
	float radb = 0.0f;
	float intensity = 0.0f;
	float r = 0.0f, g = 0.0f, b = 0.0f;
	float source_radius = 0.0f;
	bool is_laser = false;
};

// The frame's dynamic lights.
extern TQX_vector<light> Lights;

void light_reset();
void light_add_point(const vec3d* pos, float r1, float r2, float intensity, float r, float g, float b,
                     float source_radius, bool is_laser);
void light_add_point(const vec3d* pos, float r1, float r2, const hdr_color* light_color, float source_radius,
                     bool is_laser);
// A light along the segment p0..p1, and a cone light at pos shining along dir (angles in radians).
// Least version: kept on the frame's list as a point light at p0 and pos.
void light_add_tube(const vec3d* p0, const vec3d* p1, float r1, float r2, float intensity, float r, float g, float b,
                    float source_radius);
void light_add_cone(const vec3d* pos, const vec3d* dir, float angle, float inner_angle, bool dual_cone, float r1,
                    float r2, float intensity, float r, float g, float b, float source_radius);
bool light_deferred_enabled();
// Carries the frame's lights into the current instance frame, for light_apply_rgb.
void light_rotate_all();
// A vertex colour from the frame's lights at pos with normal norm (current instance frame).
void light_apply_rgb(ubyte* param_r, ubyte* param_g, ubyte* param_b, const vec3d* pos, const vec3d* norm,
                     float static_light_level);

// ---- Global (directional) lights ------------------------------------------------------------

// A light from far away, such as a sun's.
struct global_light {
	vec3d dir = vmd_zero_vector; // unit vector from the scene towards the light
	int sun_index = -1;          // the sun it belongs to, -1 for none
	bool glare = false;
};

// The level's global lights, filled by the background.
extern TQX_vector<global_light> Static_light;

int light_get_global_count();
// False for a light index out of range.
bool light_get_global_dir(vec3d* pos, int n);
bool light_has_glare(int n);
int light_get_sun_index(int n);
// The global light of sun sun_n, or -1.
int light_find_for_sun(int sun_n);

// Which lights apply: the scene's or the cockpit passes'.
enum class lighting_mode { NORMAL, COCKPIT };
extern lighting_mode Lighting_mode;
