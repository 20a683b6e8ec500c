#pragma once

// The renderer's light list: the lights of the current model draw converted to the renderer's
// form and uploaded into the eight uniform slots the model shader reads; the per-draw light
// sets a model draw list keeps; the renderer's ambient colour. (The full-screen fade state lives
// with the game shell, which reads it.)

#include "globalincs/pstypes.h"
#include "graphics/uniforms.h"
#include "lighting/lighting.h"
#include "math/vecmat.h"

#include <cstddef>
#include <cstdint>

// A range of a scene_lights' buffered selections: what one queued draw is lit by.
struct light_indexing_info {
	size_t index_start = 0;
	size_t num_lights = 0;
};

// One light in the renderer's form.
struct gr_light {
	vec4 Ambient;
	vec4 Diffuse;
	vec4 Position; // w = 1: a position; w = 0: the direction toward the light
	vec3d SpotDir;
	float SpotCutOff;
	float ConstantAtten;
	float LinearAtten;
	float QuadraticAtten;
	float SourceRadius;
	int type;
};

// The lights one model draw list may hand its draws: the frame's lights, each object's selection
// of them, and every selection made so far in one index array.
class scene_lights {
  public:
	scene_lights() = default;
	scene_lights(const scene_lights&) = delete;
	scene_lights& operator=(const scene_lights&) = delete;

	void addLight(const light* light_ptr);
	// Selects the point and tube lights whose outer radius reaches the sphere.
	void setLightFilter(const vec3d* pos, float radius);
	light_indexing_info bufferLights();
	// The next setLights sends whatever range it gets.
	void resetLightState();
	// Forgets every light and selection, for the next scene of the owning list.
	void clear();
	// True when dynamic lights were sent for this draw.
	bool setLights(const light_indexing_info* info);

	size_t num_lights() const { return AllLights.size(); }
	const TQX_vector<std::uint64_t>& filtered() const { return FilteredLights; }

  private:
	TQX_vector<light> AllLights;
	TQX_vector<std::uint64_t> StaticLightIndices;
	TQX_vector<std::uint64_t> FilteredLights;
	TQX_vector<std::uint64_t> BufferedLights;
	std::uint64_t current_light_index = ~std::uint64_t{0};
	std::uint64_t current_num_lights = ~std::uint64_t{0};
};

extern TQX_vector<gr_light> gr_lights;
extern int Num_active_gr_lights;
extern graphics::model_light gr_light_uniforms[graphics::MAX_UNIFORM_LIGHTS];
extern float gr_light_ambient[4];
extern const float gr_light_color[4];
extern const float gr_light_zero[4];
extern const float gr_light_emission[4];
// Set between the backend's deferred-lighting begin and end: only directional lights then go
// through the light list.
extern bool Deferred_lighting;

void VTLight2GLLight(const light* in, gr_light* out);

void gr_light_init();
void gr_light_shutdown();
void gr_reset_lighting();
void gr_set_light(const light* l);
void gr_set_lighting();
void gr_lighting_fill_uniforms(void* out, size_t buffer_size);
void gr_set_ambient_light(int red, int green, int blue);
// The ambient colour as the shaders use it: shaped by the current profile, squared, plus the
// emission colour when emissive lighting is on.
void gr_get_ambient_light(vec3d* out);
void gr_set_center_alpha(int kind);
