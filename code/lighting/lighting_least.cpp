/*
 * Gathers the frame's lights in Lights and gives each lit vertex a flat grey. Point, tube and cone
 * calls all funnel into the scalar light_add_point, which appends one entry per call, so
 * light_reset has to run between frames or the list keeps growing.
 */
#include <algorithm>

#include "lighting/lighting.h"
#include "lighting/lighting_profiles.h"

TQX_vector<light> Lights;

void light_reset()
{
	Lights.clear();
}

void light_add_point(const vec3d* pos, float r1, float r2, float intensity, float r, float g, float b,
                     float source_radius, bool is_laser)
{
	// Both radii must be strictly positive, for tubes and cones too, since they pass through here.
	Assertion(r1 > 0.0f && r2 > 0.0f, "Invalid light radii: %f, %f", r1, r2);
	light l;
	l.vec = *pos;
	l.rada = r1;
	l.radb = r2;
	l.intensity = intensity;
	l.r = r;
	l.g = g;
	l.b = b;
	l.source_radius = source_radius;
	l.is_laser = is_laser;
	Lights.push_back(l);
}

void light_add_point(const vec3d* pos, float r1, float r2, const hdr_color* light_color, float source_radius,
                     bool is_laser)
{
	light_add_point(pos, r1, r2, light_color->intensity, light_color->red, light_color->green, light_color->blue,
	                source_radius, is_laser);
}

bool light_deferred_enabled()
{
	// Deferred lighting is the renderer's default; on until the renderer lands.
	return true;
}

void light_add_tube(const vec3d* p0, const vec3d*, float r1, float r2, float intensity, float r, float g, float b,
                    float source_radius)
{
	// Only the first end is kept; the second is ignored, and the light is marked as a laser.
	light_add_point(p0, r1, r2, intensity, r, g, b, source_radius, true);
}

void light_add_cone(const vec3d* pos, const vec3d*, float, float, bool, float r1, float r2, float intensity, float r,
                    float g, float b, float source_radius)
{
	light_add_point(pos, r1, r2, intensity, r, g, b, source_radius, false);
}

void light_rotate_all() {}

// Until CPU lighting lands every vertex takes the static level alone.
void light_apply_rgb(ubyte* param_r, ubyte* param_g, ubyte* param_b, const vec3d*, const vec3d*,
                     float static_light_level)
{
	// A level of 0.5 gives 127.5, stored as 127; levels above 1 stop at 255. Negative levels
	// become 0 before the cast, because converting an out-of-range float to ubyte is undefined.
	const float v = std::min(static_light_level, 1.0f) * 255.0f;
	*param_r = *param_g = *param_b = static_cast<ubyte>(v < 0.0f ? 0.0f : v);
}

lighting_mode Lighting_mode = lighting_mode::NORMAL;
