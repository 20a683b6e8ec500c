/*
 * Selects the lights for each draw and converts them into the uniform slots. A scene_lights set
 * collects lights with addLight, picks those near an object with setLightFilter and stores the
 * pick as an index range with bufferLights. setLights later replays that range through
 * gr_reset_lighting, gr_set_light and gr_set_lighting, in that order, and
 * gr_lighting_fill_uniforms copies the finished slots out. The list, its count and the slots are
 * globals shared by all callers, so a reset discards whatever another caller had gathered.
 */
#include "graphics/light.h"

#include <algorithm>
#include <cstring>

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "lighting/lighting_profiles.h"
#include "render/3d.h"

TQX_vector<gr_light> gr_lights;
int Num_active_gr_lights = 0;
graphics::model_light gr_light_uniforms[graphics::MAX_UNIFORM_LIGHTS];
float gr_light_ambient[4] = {0.47f, 0.47f, 0.47f, 1.0f};
const float gr_light_color[4] = {0.8f, 0.8f, 0.8f, 1.0f};
const float gr_light_zero[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const float gr_light_emission[4] = {0.09f, 0.09f, 0.09f, 1.0f};
bool Deferred_lighting = false;

static_assert(sizeof(gr_light_uniforms) == 512, "eight 64-byte light slots");

namespace {

// The functions that change the renderer's list or ambient colour return early in this mode, while
// scene_lights still gathers and filters as usual.
bool stub_mode()
{
	return gr_screen.mode == GraphicsAPI::Stub;
}

bool is_type(const gr_light& l, Light_Type t)
{
	return l.type == static_cast<int>(t);
}

// Directional first, then tubes, then the larger radius, then the brighter light.
bool sort_lights(const gr_light& a, const gr_light& b)
{
	const bool a_dir = is_type(a, Light_Type::Directional);
	const bool b_dir = is_type(b, Light_Type::Directional);
	if (a_dir != b_dir) {
		return a_dir;
	}
	const bool a_tube = is_type(a, Light_Type::Tube);
	const bool b_tube = is_type(b, Light_Type::Tube);
	if (a_tube != b_tube) {
		return a_tube;
	}
	// The attenuation is 1.25 divided by the radius, so the smaller value is the larger light:
	// radius 100 gives 0.0125 and goes ahead of radius 50 with 0.025.
	if (a.LinearAtten != b.LinearAtten) {
		return a.LinearAtten < b.LinearAtten;
	}
	const float a_sum = a.Diffuse.xyzw.x + a.Diffuse.xyzw.y + a.Diffuse.xyzw.z;
	const float b_sum = b.Diffuse.xyzw.x + b.Diffuse.xyzw.y + b.Diffuse.xyzw.z;
	return a_sum > b_sum;
}

// Positions and directions are stored in view space, so gr_view_matrix must already be the draw's
// own. After a change of view the slots are stale until gr_set_lighting runs again.
void set_light(int light_num, const gr_light& l)
{
	Assertion(light_num < static_cast<int>(graphics::MAX_UNIFORM_LIGHTS),
	          "light_num < (int)graphics::MAX_UNIFORM_LIGHTS");
	graphics::model_light& slot = gr_light_uniforms[light_num];
	vm_vec_transform(&slot.position, &l.Position, &gr_view_matrix);
	vm_vec_transform(&slot.direction, &l.SpotDir, &gr_view_matrix, false);
	slot.diffuse_color = {{{l.Diffuse.xyzw.x, l.Diffuse.xyzw.y, l.Diffuse.xyzw.z}}};
	slot.light_type = l.type;
	slot.attenuation = l.LinearAtten;
	slot.ml_sourceRadius = l.SourceRadius;
}

// A filler is black, so it adds no light if a shader reads it. The x of 1 gives its position
// vector a length, which normalizing needs.
void set_filler(int light_num)
{
	graphics::model_light& slot = gr_light_uniforms[light_num];
	std::memset(&slot, 0, sizeof(slot));
	slot.position.xyzw.x = 1.0f;
}

gr_light base_light()
{
	gr_light out{};
	out.Ambient = vm_vec4_new(0.0f, 0.0f, 0.0f, 1.0f);
	out.SpotDir = {{{0.0f, 0.0f, -1.0f}}};
	out.SpotCutOff = 180.0f;
	out.ConstantAtten = 1.0f;
	return out;
}

} // namespace

void VTLight2GLLight(const light* in, gr_light* out)
{
	*out = base_light();
	out->Diffuse = vm_vec4_new(in->r * in->intensity, in->g * in->intensity, in->b * in->intensity, 1.0f);
	out->type = static_cast<int>(in->type);
	out->Position = vm_vec4_new(in->vec.xyz.x, in->vec.xyz.y, in->vec.xyz.z, 1.0f);
	out->SourceRadius = in->source_radius;

	switch (in->type) {
	case Light_Type::Directional:
		// The light's vector points the way the light travels, so it is negated to point toward
		// the source: (0, -1, 0) becomes (0, 1, 0). The w of 0 marks it as a direction.
		out->Position = vm_vec4_new(-in->vec.xyz.x, -in->vec.xyz.y, -in->vec.xyz.z, 0.0f);
		break;
	case Light_Type::Point:
		// The larger radius counts: radii of 10 and 50 give 1.25 / 50 = 0.025. At least one must
		// be above zero, or the division yields infinity.
		out->LinearAtten = 1.25f / std::max(in->rada, in->radb);
		break;
	case Light_Type::Tube:
		out->LinearAtten = 1.25f / std::max(in->rada, in->radb);
		out->QuadraticAtten = 1.25f / std::max(in->rada_squared, in->radb_squared);
		// Position holds the tube's second end and SpotDir runs from the first end to it, so the
		// first end is Position minus SpotDir.
		out->Position = vm_vec4_new(in->vec2.xyz.x, in->vec2.xyz.y, in->vec2.xyz.z, 1.0f);
		out->SpotDir = in->vec2 - in->vec;
		out->SpotCutOff = 90.0f;
		break;
	case Light_Type::Cone:
		break;
	default:
		Error(LOCATION, "Unknown light type in VTLight2GLLight. Expected was 0, 1, 2 or 3, we got %i",
		      static_cast<int>(in->type));
		break;
	}
}

// ---- Per-draw light sets ------------------------------------------------------------------------

void scene_lights::addLight(const light* light_ptr)
{
	Assertion(light_ptr != nullptr, "light_ptr != NULL");
	if (light_ptr == nullptr) {
		return;
	}
	AllLights.push_back(*light_ptr);
	if (light_ptr->type == Light_Type::Directional) {
		StaticLightIndices.push_back(AllLights.size() - 1);
	}
}

// Replaces the previous selection. Distances are compared squared to save the root: an outer
// radius of 30 and a sphere of 10 reach 1600, so a light 39 away (1521) is taken and one exactly
// 40 away is not.
void scene_lights::setLightFilter(const vec3d* pos, float radius)
{
	FilteredLights.clear();
	for (size_t i = 0; i < AllLights.size(); ++i) {
		const light& l = AllLights[i];
		const float reach = (l.radb + radius) * (l.radb + radius);
		switch (l.type) {
		case Light_Type::Point:
			if (vm_vec_dist_squared(&l.vec, pos) < reach) {
				FilteredLights.push_back(i);
			}
			break;
		case Light_Type::Tube: {
			// A tube whose ends coincide has no line: it lights like a point at its first end.
			float dist_sq;
			if (vm_vec_dist_squared(&l.vec, &l.vec2) <= 0.0f) {
				dist_sq = vm_vec_dist_squared(&l.vec, pos);
			} else {
				vec3d nearest;
				vm_vec_dist_squared_to_line(pos, &l.vec, &l.vec2, &nearest, &dist_sq);
			}
			if (dist_sq < reach) {
				FilteredLights.push_back(i);
			}
			break;
		}
		default:
			// Directional lights go to every draw through StaticLightIndices.
			break;
		}
	}
}

light_indexing_info scene_lights::bufferLights()
{
	if (FilteredLights.empty()) {
		return {0, 0};
	}
	// The start is the size before appending: with 5 indices stored and 3 selected the range is
	// {5, 3}, and the next one starts at 8. Earlier ranges stay valid because the array only grows
	// until clear.
	const light_indexing_info out{BufferedLights.size(), FilteredLights.size()};
	BufferedLights.insert(BufferedLights.end(), FilteredLights.begin(), FilteredLights.end());
	return out;
}

void scene_lights::resetLightState()
{
	current_light_index = ~std::uint64_t{0};
	current_num_lights = ~std::uint64_t{0};
}

void scene_lights::clear()
{
	AllLights.clear();
	StaticLightIndices.clear();
	FilteredLights.clear();
	BufferedLights.clear();
	resetLightState();
}

bool scene_lights::setLights(const light_indexing_info* info)
{
	// Only the range is compared. If the view, Deferred_lighting or the global light list has
	// changed since the last call, resetLightState must come first, or the old slots stay in use.
	if (info->index_start == current_light_index && info->num_lights == current_num_lights) {
		return false;
	}
	current_light_index = info->index_start;
	current_num_lights = info->num_lights;

	gr_reset_lighting();
	for (const std::uint64_t i : StaticLightIndices) {
		gr_set_light(&AllLights[i]);
	}
	bool sent = false;
	if (!Deferred_lighting && info->num_lights > 0) {
		Assertion(info->index_start + info->num_lights <= BufferedLights.size(),
		          "index_start + num_lights <= BufferedLights.size()");
		// Where the assertion does not stop the program, this clamp keeps the loop inside the
		// array.
		const size_t end = std::min<size_t>(info->index_start + info->num_lights, BufferedLights.size());
		for (size_t k = info->index_start; k < end; ++k) {
			gr_set_light(&AllLights[BufferedLights[k]]);
		}
		sent = end > info->index_start;
	}
	gr_set_lighting();
	return sent;
}

// ---- Renderer light list ------------------------------------------------------------------------

void gr_light_init()
{
	if (stub_mode()) {
		return;
	}
	gr_lights.reserve(1024);
}

void gr_light_shutdown()
{
	gr_lights.clear();
}

void gr_reset_lighting()
{
	if (stub_mode()) {
		return;
	}
	gr_lights.clear();
	Num_active_gr_lights = 0;
}

void gr_set_light(const light* l)
{
	if (stub_mode()) {
		return;
	}
	gr_light out;
	VTLight2GLLight(l, &out);
	gr_lights.push_back(out);
	++Num_active_gr_lights;
}

void gr_set_lighting()
{
	if (stub_mode()) {
		return;
	}
	// Sorting decides who gets a slot: with 12 lights, the last four in this order are dropped.
	if (!Deferred_lighting) {
		std::sort(gr_lights.begin(), gr_lights.end(), sort_lights);
	}
	// Every kind is written: the draw's light count includes each slot it sends, so a slot left
	// from an earlier draw would light this one.
	const int n = std::min({static_cast<int>(graphics::MAX_UNIFORM_LIGHTS), Num_active_gr_lights,
	                        static_cast<int>(gr_lights.size())});
	for (int i = 0; i < n; ++i) {
		set_light(i, gr_lights[static_cast<size_t>(i)]);
	}
	// With three lights, slots 0 to 2 are real and 3 to 7 become fillers.
	for (int i = std::max(n, 0); i < graphics::MAX_UNIFORM_LIGHTS; ++i) {
		set_filler(i);
	}
}

void gr_lighting_fill_uniforms(void* out, size_t buffer_size)
{
	Assertion(sizeof(gr_light_uniforms) <= buffer_size, "Insufficient buffer supplied.");
	if (sizeof(gr_light_uniforms) > buffer_size) {
		return;
	}
	std::memcpy(out, gr_light_uniforms, sizeof(gr_light_uniforms));
}

void gr_set_ambient_light(int red, int green, int blue)
{
	if (stub_mode()) {
		return;
	}
	gr_light_ambient[0] = static_cast<float>(red) / 255.0f;
	gr_light_ambient[1] = static_cast<float>(green) / 255.0f;
	gr_light_ambient[2] = static_cast<float>(blue) / 255.0f;
	gr_light_ambient[3] = 1.0f;
}

void gr_get_ambient_light(vec3d* out)
{
	const auto& profile = lighting_profiles::current();
	for (int i = 0; i < 3; ++i) {
		const float v = profile.overall_brightness.handle(profile.ambient_light_brightness.handle(gr_light_ambient[i]));
		// Squaring comes after both brightness steps and before the emission: a shaped value of
		// 0.5 becomes 0.25, or 0.34 with emission added.
		out->a1d[i] = v * v;
		if (Cmdline_emissive) {
			out->a1d[i] += gr_light_emission[i];
		}
	}
}

void gr_set_center_alpha(int kind)
{
	if (kind == 0 || stub_mode()) {
		return;
	}
	vec3d d;
	vm_vec_normalized_dir(&d, &Eye_position, &Object_position);
	gr_light l = base_light();
	const float a = gr_screen.current_alpha;
	if (kind == 1) {
		l.Diffuse = vm_vec4_new(0.0f, 0.0f, 0.0f, 1.0f);
		l.Ambient = vm_vec4_new(a, a, a, 1.0f);
	} else {
		l.Diffuse = vm_vec4_new(a, a, a, 1.0f);
	}
	l.type = kind;
	l.Position = vm_vec4_new(-d.xyz.x, -d.xyz.y, -d.xyz.z, 0.0f);
	gr_lights.push_back(l);
	l.Position = vm_vec4_new(d.xyz.x, d.xyz.y, d.xyz.z, 0.0f);
	gr_lights.push_back(l);
}
