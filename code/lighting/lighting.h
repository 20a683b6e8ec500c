#pragma once

// The frame's lights: suns as directional lights, and weapon, glow-point, beam, explosion and
// particle lights as point, tube and cone lights, shaped by the current lighting profile when
// added; their transformation into the current instance, CPU lighting of single vertices, and
// the queries about sun lights.

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

#include <cstdint>

struct color;

// A colour that may exceed the displayable range, with an intensity of its own.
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
	explicit hdr_color(const hdr_color* other) : hdr_color(*other) {}

	void reset() { *this = hdr_color(); }
	void set_rgb(int r, int g, int b);
	void set_rgb(const int* rgb);
	void set_rgb(const color* c);
	void set_rgbai(float r, float g, float b, float a, float i);
	void multiply_rgbai(float r, float g, float b, float a, float i);

	float r() const { return red; }
	float g() const { return green; }
	float b() const { return blue; }
	float a() const { return alpha; }
	float i() const { return intensity; }
	void r(float v) { red = v; }
	void g(float v) { green = v; }
	void b(float v) { blue = v; }
	void a(float v) { alpha = v; }
	void i(float v) { intensity = v; }
	void r(int v) { red = static_cast<float>(v) / 255.0f; }
	void g(int v) { green = static_cast<float>(v) / 255.0f; }
	void b(int v) { blue = static_cast<float>(v) / 255.0f; }
	void a(int v) { alpha = static_cast<float>(v) / 255.0f; }

	// Three to five values: red, green, blue, then alpha and intensity when given.
	void set_vecf(const TQX_vector<float>& input);
	void get_v5f(TQX_vector<float>& out) const;
};

enum class Light_Type : std::int32_t { Directional = 0, Point = 1, Tube = 2, Cone = 3, Ambient = 4 };

#define LF_DUAL_CONE (1 << 0)
#define LF_NO_GLARE (1 << 1)
#define LF_NO_RT_SHADOW (1 << 2)

struct light {
	Light_Type type = Light_Type::Directional;
	vec3d vec = vmd_zero_vector;  // direction of travel, position, or a tube's first end
	vec3d vec2 = vmd_zero_vector; // a tube's second end, or a cone's axis
	vec3d local_vec = vmd_zero_vector;
	vec3d local_vec2 = vmd_zero_vector;
	float intensity = 0.0f;
	float rada = 0.0f;
	float rada_squared = 0.0f;
	float radb = 0.0f;
	float radb_squared = 0.0f;
	float r = 0.0f, g = 0.0f, b = 0.0f;
	float cone_angle = 0.0f;
	float cone_inner_angle = 0.0f;
	int flags = 0;
	int sun_index = -1;
	float source_radius = 0.0f;
	int instance = 0;
};

// Every light of the frame, in the order added; the directional ones again in Static_light.
extern TQX_vector<light> Lights;
extern TQX_vector<light> Static_light;
extern int Num_lights;
extern float Ambient_light;
extern float Reflective_light;
// 0: only directional lights are added.
extern int Lighting_flag;
// 1: no light is added or rotated, and vertices are lit full white.
extern int Lighting_off;
extern bool DeferredLightingEnabled;
extern bool DeferredCockpitLightingEnabled;

// Which lights apply: the scene's or the cockpit passes'.
enum class lighting_mode { NORMAL, COCKPIT, MAX_LIGHTING_MODES };
extern lighting_mode Lighting_mode;

void light_reset();
void light_add_directional(const vec3d* dir, int sun_index, bool no_glare, float intensity, float r, float g, float b,
                           float source_radius = 0.0f);
void light_add_directional(const vec3d* dir, int sun_index, bool no_glare, const hdr_color* new_color,
                           float source_radius = 0.0f);
void light_add_point(const vec3d* pos, float r1, float r2, float intensity, float r, float g, float b,
                     float source_radius, bool no_rt_shadow = false);
void light_add_point(const vec3d* pos, float r1, float r2, const hdr_color* new_color, float source_radius,
                     bool no_rt_shadow = false);
void light_add_tube(const vec3d* p0, const vec3d* p1, float r1, float r2, float intensity, float r, float g, float b,
                    float source_radius);
void light_add_tube(const vec3d* p0, const vec3d* p1, float r1, float r2, const hdr_color* new_color,
                    float source_radius);
void light_add_cone(const vec3d* pos, const vec3d* dir, float angle, float inner_angle, bool dual_cone, float r1,
                    float r2, float intensity, float r, float g, float b, float source_radius);
void light_add_cone(const vec3d* pos, const vec3d* dir, float angle, float inner_angle, bool dual_cone, float r1,
                    float r2, const hdr_color* new_color, float source_radius);

// Carries the frame's lights into the current instance frame, for light_apply_rgb.
void light_rotate_all();
void light_rotate(light* l);
// A vertex colour from the frame's lights at pos with normal norm (current instance frame).
void light_apply_rgb(ubyte* param_r, ubyte* param_g, ubyte* param_b, const vec3d* pos, const vec3d* norm,
                     float static_light_level);
bool light_compare_by_type(const light& a, const light& b);

bool light_deferred_enabled();
bool light_deferredcockpit_enabled();

// ---- The static (sun) lights ---------------------------------------------------------------------

int light_get_global_count();
// False, leaving pos alone, for an index out of range; else the direction towards the light.
bool light_get_global_dir(vec3d* pos, int n);
bool light_has_glare(int n);
int light_get_sun_index(int n);
// The static light of sun sun_n, or -1.
int light_find_for_sun(int sun_n);
