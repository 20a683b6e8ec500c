/*
 * Collects the lights of a scene and works out their effect on the CPU, with colour conversion,
 * settings and a console command alongside. Adding a light scales its brightness, and the radii of
 * those that have them, through the current lighting profile and appends it to a shared list;
 * directional lights are also copied to a second list, which the sun queries and the vertex
 * lighting read. Lights are added in world space, then light_rotate_all must fill their local
 * vectors before light_apply_rgb can shade with them. light_reset empties both lists so that a new
 * set can be gathered. Two global switches decide whether lights are accepted at all.
 */
#include "lighting/lighting.h"

#include "cmdline/cmdline.h"
#include "debugconsole/console.h"
#include "graphics/2d.h"
#include "lighting/lighting_profiles.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "options/OptionBuilder.h"
#include "parse/parselo.h"
#include "render/3d.h"

#include <algorithm>

// Holds every accepted light, directional ones included. Growing it may move its elements, so a
// reference or pointer to a light must not be kept across another add.
TQX_vector<light> Lights;
// Copies of the directional lights in Lights, not references to them: a change made to one list
// does not reach the other.
TQX_vector<light> Static_light;
// Kept equal to Lights.size() by new_light and light_reset; code that adds or removes lights by
// another route must update it too.
int Num_lights = 0;
float Ambient_light = 0.15f;
float Reflective_light = 0.75f;
// Zero rejects point, tube and cone lights as they are added. Directional lights ignore it, and
// lights already in the list stay.
int Lighting_flag = 1;
// Non-zero rejects every kind of light and makes light_apply_rgb return full white.
int Lighting_off = 0;
bool DeferredLightingEnabled = true;
bool DeferredCockpitLightingEnabled = true;
lighting_mode Lighting_mode = lighting_mode::NORMAL;

// ---- Colours -------------------------------------------------------------------------------------

void hdr_color::set_rgb(int r, int g, int b)
{
	// Maps 0..255 to 0..1 without clamping, so 51 gives 0.2 and 510 gives 2.0. Alpha and intensity
	// keep their old values.
	red = static_cast<float>(r) / 255.0f;
	green = static_cast<float>(g) / 255.0f;
	blue = static_cast<float>(b) / 255.0f;
}

void hdr_color::set_rgb(const int* rgb)
{
	set_rgb(rgb[0], rgb[1], rgb[2]);
}

void hdr_color::set_rgb(const color* c)
{
	set_rgb(c->red, c->green, c->blue);
	// The call above leaves alpha alone, so it is converted here; intensity still stays as it was.
	alpha = static_cast<float>(c->alpha) / 255.0f;
}

void hdr_color::set_rgbai(float r, float g, float b, float a, float i)
{
	red = r;
	green = g;
	blue = b;
	alpha = a;
	intensity = i;
}

void hdr_color::multiply_rgbai(float r, float g, float b, float a, float i)
{
	red *= r;
	green *= g;
	blue *= b;
	alpha *= a;
	intensity *= i;
}

// Takes red, green, blue and then optionally alpha and intensity. With three or four values the
// missing ones keep their old contents, with fewer than three nothing changes, and entries past
// the fifth are ignored.
void hdr_color::set_vecf(const TQX_vector<float>& input)
{
	const size_t l = input.size();
	Assertion(l >= 3, "attempted to set color values invalid component count");
	if (l < 3) {
		return;
	}
	red = input[0];
	green = input[1];
	blue = input[2];
	if (l > 3) {
		alpha = input[3];
	}
	if (l > 4) {
		intensity = input[4];
	}
}

// Replaces the contents of out with five values in the order set_vecf reads, so the result can be
// passed straight back to it.
void hdr_color::get_v5f(TQX_vector<float>& out) const
{
	out.clear();
	out.insert(out.end(), {red, green, blue, alpha, intensity});
}

// ---- Adding lights -------------------------------------------------------------------------------

namespace {

// Runs before the on/off tests in its callers, so a bad radius is reported even while lighting is
// switched off. It sees the radii as passed in, before the profile adjusts them.
void check_radii(float r1, float r2)
{
	Assertion(r1 > 0.0f, "Invalid radius r1 specified for light: %f. Radius must be > 0.0f. Examine stack trace to "
	                     "determine culprit.\n",
	          r1);
	Assertion(r2 > 0.0f, "Invalid radius r2 specified for light: %f. Radius must be > 0.0f. Examine stack trace to "
	                     "determine culprit.\n",
	          r2);
}

// Appends a light and returns a reference to it inside Lights, valid only until the next light is
// added.
light& new_light(Light_Type type)
{
	++Num_lights;
	Lights.emplace_back();
	light& l = Lights.back();
	l.type = type;
	// The count was raised first, so subtracting one gives this light's index: the first light
	// after a reset gets 0.
	l.instance = Num_lights - 1;
	return l;
}

// Must come after rada and radb are set, since it stores their squares. light_apply_rgb compares
// squared distances with these and so needs no square root. A negative source radius becomes zero.
void finish(light& l, float source_radius)
{
	l.rada_squared = l.rada * l.rada;
	l.radb_squared = l.radb * l.radb;
	l.source_radius = std::max(0.0f, source_radius);
}

// Applies two profile adjustments in turn, first the one for the kind of light, then the overall
// one on that result.
float brightness(const adjustment& kind, float intensity)
{
	return lighting_profiles::current().overall_brightness.handle(kind.handle(intensity));
}

void set_colour(light& l, float r, float g, float b)
{
	l.r = r;
	l.g = g;
	l.b = b;
}

} // namespace

void light_reset()
{
	Static_light.clear();
	Lights.clear();
	Num_lights = 0;
}

void light_add_directional(const vec3d* dir, int sun_index, bool no_glare, float intensity, float r, float g, float b,
                           float source_radius)
{
	if (Lighting_off) {
		return;
	}
	light& l = new_light(Light_Type::Directional);
	l.flags = no_glare ? LF_NO_GLARE : 0;
	l.sun_index = sun_index;
	// Stored reversed. light_get_global_dir reverses it again to give callers back the direction
	// passed in here, and light_apply_rgb negates its dot product for the same reason.
	vm_vec_copy_scale(&l.vec, dir, -1.0f);
	set_colour(l, r, g, b);
	l.intensity = brightness(lighting_profiles::current().directional_light_brightness, intensity);
	finish(l, source_radius);
	// The copy has to be the last step: anything set on l after this would be missing from
	// Static_light.
	Static_light.push_back(l);
}

void light_add_point(const vec3d* pos, float r1, float r2, float intensity, float r, float g, float b,
                     float source_radius, bool no_rt_shadow)
{
	check_radii(r1, r2);
	if (Lighting_off || !Lighting_flag) {
		return;
	}
	const auto& p = lighting_profiles::current();
	light& l = new_light(Light_Type::Point);
	l.flags = no_rt_shadow ? LF_NO_RT_SHADOW : 0;
	l.vec = *pos;
	set_colour(l, r, g, b);
	l.intensity = brightness(p.point_light_brightness, intensity);
	l.rada = p.point_light_radius.handle(r1);
	l.radb = p.point_light_radius.handle(r2);
	finish(l, source_radius);
}

void light_add_tube(const vec3d* p0, const vec3d* p1, float r1, float r2, float intensity, float r, float g, float b,
                    float source_radius)
{
	check_radii(r1, r2);
	if (Lighting_off || !Lighting_flag) {
		return;
	}
	const auto& p = lighting_profiles::current();
	light& l = new_light(Light_Type::Tube);
	l.vec = *p0;
	l.vec2 = *p1;
	set_colour(l, r, g, b);
	l.intensity = brightness(p.tube_light_brightness, intensity);
	l.rada = p.tube_light_radius.handle(r1);
	l.radb = p.tube_light_radius.handle(r2);
	finish(l, source_radius);
}

void light_add_cone(const vec3d* pos, const vec3d* dir, float angle, float inner_angle, bool dual_cone, float r1,
                    float r2, float intensity, float r, float g, float b, float source_radius)
{
	check_radii(r1, r2);
	if (Lighting_off || !Lighting_flag) {
		return;
	}
	const auto& p = lighting_profiles::current();
	light& l = new_light(Light_Type::Cone);
	l.flags = dual_cone ? LF_DUAL_CONE : 0;
	l.vec = *pos;
	l.vec2 = *dir;
	l.cone_angle = angle;
	l.cone_inner_angle = inner_angle;
	set_colour(l, r, g, b);
	l.intensity = brightness(p.cone_light_brightness, intensity);
	l.rada = p.cone_light_radius.handle(r1);
	l.radb = p.cone_light_radius.handle(r2);
	finish(l, source_radius);
}

// Unpacks the colour for the overload above, as the point, tube and cone versions below also do.
// The colour's alpha is not used, and the pointer must not be null.
void light_add_directional(const vec3d* dir, int sun_index, bool no_glare, const hdr_color* new_color,
                           float source_radius)
{
	Assertion(new_color != nullptr, "new_color!= nullptr");
	light_add_directional(dir, sun_index, no_glare, new_color->intensity, new_color->red, new_color->green,
	                      new_color->blue, source_radius);
}

void light_add_point(const vec3d* pos, float r1, float r2, const hdr_color* new_color, float source_radius,
                     bool no_rt_shadow)
{
	Assertion(new_color != nullptr, "new_color!= nullptr");
	light_add_point(pos, r1, r2, new_color->intensity, new_color->red, new_color->green, new_color->blue,
	                source_radius, no_rt_shadow);
}

void light_add_tube(const vec3d* p0, const vec3d* p1, float r1, float r2, const hdr_color* new_color,
                    float source_radius)
{
	Assertion(new_color != nullptr, "new_color!= nullptr");
	light_add_tube(p0, p1, r1, r2, new_color->intensity, new_color->red, new_color->green, new_color->blue,
	               source_radius);
}

void light_add_cone(const vec3d* pos, const vec3d* dir, float angle, float inner_angle, bool dual_cone, float r1,
                    float r2, const hdr_color* new_color, float source_radius)
{
	Assertion(new_color != nullptr, "new_color!= nullptr");
	light_add_cone(pos, dir, angle, inner_angle, dual_cone, r1, r2, new_color->intensity, new_color->red,
	               new_color->green, new_color->blue, source_radius);
}

// ---- Transforming and CPU lighting ---------------------------------------------------------------

void light_rotate(light* l)
{
	switch (l->type) {
	case Light_Type::Directional:
		// A direction has no position, so it is only rotated; the positions below first have
		// Light_base subtracted.
		vm_vec_rotate(&l->local_vec, &l->vec, &Light_matrix);
		break;
	case Light_Type::Point: {
		vec3d d;
		vm_vec_sub(&d, &l->vec, &Light_base);
		vm_vec_rotate(&l->local_vec, &d, &Light_matrix);
		break;
	}
	case Light_Type::Tube: {
		vec3d d;
		vm_vec_sub(&d, &l->vec, &Light_base);
		vm_vec_rotate(&l->local_vec, &d, &Light_matrix);
		vm_vec_sub(&d, &l->vec2, &Light_base);
		vm_vec_rotate(&l->local_vec2, &d, &Light_matrix);
		break;
	}
	case Light_Type::Cone:
		// Cone lights get no local vectors here, and light_apply_rgb passes over them.
		break;
	default:
		Int3();
		break;
	}
}

void light_rotate_all()
{
	if (Lighting_off) {
		return;
	}
	for (auto& l : Lights) {
		light_rotate(&l);
	}
	// These are separate copies, so rotating the directional entries in Lights does not update
	// them, and light_apply_rgb reads its suns from here.
	for (auto& l : Static_light) {
		light_rotate(&l);
	}
}

// Sums ambient and sun light, clamps and scales that by static_light_level, then adds point and
// tube lights, which the level does not affect. The position and normal must be in the same frame
// as the local vectors, so light_rotate_all has to run first.
void light_apply_rgb(ubyte* param_r, ubyte* param_g, ubyte* param_b, const vec3d* pos, const vec3d* norm,
                     float static_light_level)
{
	if (Lighting_off) {
		*param_r = *param_g = *param_b = 255;
		return;
	}
	float r = Ambient_light;
	float g = Ambient_light;
	float b = Ambient_light;

	for (const auto& l : Static_light) {
		// Positive only when the surface faces the sun. With ambient 0.15, reflectiveness 0.75 and
		// a white sun of intensity 1 straight on, this gives 0.75 and a sum of 0.9, which the
		// clamp below cuts to 0.75.
		const float t = -vm_vec_dot(&l.local_vec, norm) * l.intensity * Reflective_light;
		if (t > 0.0f) {
			r += t * l.r;
			g += t * l.g;
			b += t * l.b;
		}
	}
	// Suns alone never light a vertex brighter than this.
	r = std::clamp(r, 0.0f, 0.75f) * static_light_level;
	g = std::clamp(g, 0.0f, 0.75f) * static_light_level;
	b = std::clamp(b, 0.0f, 0.75f) * static_light_level;

	for (const auto& l : Lights) {
		vec3d to;
		// Negative means the squared distance is not known yet. Tubes fill it in from the line
		// test; for points it is computed only once the surface is known to face the light.
		float d = -1.0f;
		switch (l.type) {
		case Light_Type::Point:
			vm_vec_sub(&to, &l.local_vec, pos);
			break;
		case Light_Type::Tube: {
			vec3d nearest;
			float dist = 0.0f;
			// A tube whose ends coincide has no direction to measure against, so it is skipped
			// before the line test. A non-zero result from that test skips the light as well.
			if (vm_vec_same(&l.local_vec, &l.local_vec2) ||
			    vm_vec_dist_to_line(pos, &l.local_vec, &l.local_vec2, &nearest, &dist) != 0) {
				continue;
			}
			vm_vec_sub(&to, &nearest, pos);
			d = dist * dist;
			break;
		}
		// Directional lights are in this list too, but were already counted through Static_light;
		// adding them here would count them twice.
		case Light_Type::Directional:
		case Light_Type::Cone:
			continue;
		default:
			Error(LOCATION, "Unknown light type in light_apply_rgb!\n");
			continue;
		}
		const float dot = vm_vec_dot(&to, norm);
		if (dot <= 0.0f) {
			continue;
		}
		if (d < 0.0f) {
			d = vm_vec_mag_squared(&to);
		}
		float ratio;
		if (d < l.rada_squared) {
			ratio = l.intensity * dot;
		} else if (d < l.radb_squared) {
			// Fades linearly in squared distance from full at rada to nothing at radb. With radii
			// 10 and 20, a squared distance of 250 gives 1 - 150/300 = 0.5. This branch is reached
			// only if radb_squared exceeds rada_squared, so the divisor is never zero.
			ratio = (1.0f - (d - l.rada_squared) / (l.radb_squared - l.rada_squared)) * dot * l.intensity;
		} else {
			continue;
		}
		ratio *= 0.25f;
		r += ratio * l.r;
		g += ratio * l.g;
		b += ratio * l.b;
	}

	float m = r;
	if (g > m) {
		m = g;
	}
	if (b > m) {
		m = b;
	}
	// Too bright: scaled down as a whole, keeping the hue.
	if (m > 1.0f) {
		// For example 2.0, 1.0, 0.5 becomes 1.0, 0.5, 0.25 and is written as 255, 127, 63, the
		// fractions being cut off.
		r /= m;
		g /= m;
		b /= m;
	}
	*param_r = static_cast<ubyte>(static_cast<int>(255.0f * std::clamp(r, 0.0f, 1.0f)));
	*param_g = static_cast<ubyte>(static_cast<int>(255.0f * std::clamp(g, 0.0f, 1.0f)));
	*param_b = static_cast<ubyte>(static_cast<int>(255.0f * std::clamp(b, 0.0f, 1.0f)));
}

// A strict ordering for sorting lights into groups of one type. Lights of the same type compare as
// equal, so only a stable sort keeps their relative order.
bool light_compare_by_type(const light& a, const light& b)
{
	return a.type < b.type;
}

// ---- Options -------------------------------------------------------------------------------------

namespace {

// Built during start-up; the flag it takes its default from is a constant-initialised global, so
// it already holds true by then.
const auto DeferredLightingOption =
    options::OptionBuilder<bool>("Graphics.DeferredLighting", TQX_string("Deferred Lighting"),
                                 TQX_string("Enables or disables deferred lighting"))
        .category(std::make_pair("Graphics", 1825))
        .level(options::ExpertLevel::Advanced)
        .default_val(DeferredLightingEnabled)
        .importance(60)
        .bind_to_once(&DeferredLightingEnabled)
        .parser([] {
	        bool value = DeferredLightingEnabled;
	        stuff_boolean(&value);
	        DeferredLightingEnabled = value;
        })
        .finish();

const auto DeferredCockpitLightingOption =
    options::OptionBuilder<bool>(
        "Graphics.DeferredCockpitLighting", TQX_string("Deferred Cockpit Lighting"),
        TQX_string("Enables or disables deferred lighting in cockpits (requires Deferred Lighting to be enabled)"))
        .category(std::make_pair("Graphics", 1825))
        .level(options::ExpertLevel::Advanced)
        .default_val(DeferredCockpitLightingEnabled)
        .importance(60)
        .bind_to_once(&DeferredCockpitLightingEnabled)
        .parser([] {
	        bool value = DeferredCockpitLightingEnabled;
	        stuff_boolean(&value);
	        DeferredCockpitLightingEnabled = value;
        })
        .finish();

} // namespace

// With in-game options the setting is captured on the first call and stays fixed for the rest of
// the run, so the options must be loaded before anything calls this. Without them the command line
// flag is read each time, and its sense is inverted.
bool light_deferred_enabled()
{
	if (!Using_in_game_options) {
		return Cmdline_no_deferred_lighting == 0;
	}
	static const bool value = DeferredLightingEnabled;
	return value;
}

// Captures its setting on first use like light_deferred_enabled, but its command line flag is not
// inverted. It does not check whether deferred lighting itself is on; a caller that needs both
// must ask both.
bool light_deferredcockpit_enabled()
{
	if (!Using_in_game_options) {
		return Cmdline_deferred_lighting_cockpit;
	}
	static const bool value = DeferredCockpitLightingEnabled;
	return value;
}

// ---- The static (sun) lights ---------------------------------------------------------------------

namespace {
// Bounds test shared by the sun queries, so an index out of range gives them false or -1 instead
// of a read past the list.
bool valid_global(int n)
{
	return n >= 0 && n < static_cast<int>(Static_light.size());
}
} // namespace

int light_get_global_count()
{
	return static_cast<int>(Static_light.size());
}

bool light_get_global_dir(vec3d* pos, int n)
{
	if (!valid_global(n)) {
		return false;
	}
	// A null pos is allowed and turns the call into a test of whether light n exists.
	if (pos != nullptr) {
		vm_vec_copy_scale(pos, &Static_light[static_cast<size_t>(n)].vec, -1.0f);
	}
	return true;
}

bool light_has_glare(int n)
{
	return valid_global(n) && !(Static_light[static_cast<size_t>(n)].flags & LF_NO_GLARE);
}

int light_get_sun_index(int n)
{
	return valid_global(n) ? Static_light[static_cast<size_t>(n)].sun_index : -1;
}

// Turns a sun index into a position in Static_light, which the other queries expect. If suns 2 and
// 0 were added in that order, asking for 0 returns 1. The first match wins, and -1 means no such
// light.
int light_find_for_sun(int sun_n)
{
	for (int i = 0; i < light_get_global_count(); ++i) {
		if (Static_light[static_cast<size_t>(i)].sun_index == sun_n) {
			return i;
		}
	}
	return -1;
}

// ---- Console -------------------------------------------------------------------------------------

DCF(light, "Changes lighting parameters")
{
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: light keyword\nWhere keyword can be in the following forms:\n");
		dc_printf("light on|off          Turns all lighting on/off\n");
		dc_printf("light default         Resets lighting to all default values\n");
		dc_printf("light ambient X       Where X is the ambient light between 0 and 1.0\n");
		dc_printf("light reflect X       Where X is the material reflectiveness between 0 and 1.0\n");
		dc_printf("light dynamic [bool]  Toggles dynamic lighting on/off\n");
		return;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_printf("Ambient light is set to %.2f\n", Ambient_light);
		dc_printf("Reflective light is set to %.2f\n", Reflective_light);
		dc_printf("Dynamic lighting is: %s\n", Lighting_flag ? "on" : "off");
		return;
	}
	if (dc_optional_string("ambient")) {
		float value = 0.0f;
		dc_stuff_float(&value);
		// Both limits are accepted; a value outside them leaves the current setting untouched.
		if (value < 0.0f || value > 1.0f) {
			dc_printf(" Error: ambient value must be between 0.0 and 1.0\n");
		} else {
			Ambient_light = value;
		}
		return;
	}
	if (dc_optional_string("reflect")) {
		float value = 0.0f;
		dc_stuff_float(&value);
		if (value < 0.0f || value > 1.0f) {
			dc_printf(" Error: reflect value mus be between 0.0 and 1.0\n");
		} else {
			Reflective_light = value;
		}
		return;
	}
	if (dc_optional_string("default")) {
		Ambient_light = 0.15f;
		Reflective_light = 0.75f;
		Lighting_flag = 0;
		return;
	}
	if (dc_optional_string("dynamic")) {
		dc_stuff_boolean(&Lighting_flag);
		return;
	}
	// Tried after all the keywords, so a bare on or off is what reaches it. The switch stores the
	// opposite sense, hence the negation.
	int on = 0;
	if (dc_maybe_stuff_boolean(&on)) {
		Lighting_off = !on;
		return;
	}
	Lighting_off = 0;
	TQX_string word;
	dc_stuff_string_white(word);
	dc_printf("Error: Unknown argument '%s'\n", word.c_str());
}
