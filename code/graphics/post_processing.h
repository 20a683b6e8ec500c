#pragma once

// Post-processing settings: the screen-space effects, light shafts and ship shader effects of
// "post_processing.tbl", and the light shaft, sun glare and bloom options the renderers and the
// glare drawing ask each frame.

#include <cstdint>
#include <memory>

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

enum class PostEffectUniformType : std::int32_t {
	Invalid = 0,
	NoiseAmount,
	Saturation,
	Brightness,
	Contrast,
	FilmGrain,
	TvStripes,
	Cutoff,
	Tint,
	Dither,
	CustomEffectVEC3A,
	CustomEffectFloatA,
	CustomEffectVEC3B,
	CustomEffectFloatB,
};

struct post_effect_t {
	TQX_string name;
	PostEffectUniformType uniform_type = PostEffectUniformType::Invalid;
	TQX_string define_name;
	float intensity = 0.0f;
	float default_intensity = 0.0f;
	float div = 1.0f;
	float add = 0.0f;
	vec3d rgb = vmd_zero_vector;
	vec3d default_rgb = vmd_zero_vector;
	bool always_on = false;
};

struct lightshaft_parameters {
	bool on = true;
	float density = 0.5f;
	float weight = 0.02f;
	float falloff = 1.0f;
	float intensity = 0.5f;
	float cpweight = 1.0f;
	int samplenum = 50;
};

// A shader effect missions and scripts play on ships.
struct ship_effect {
	char name[NAME_LENGTH] = {};
	bool disables_rendering = false;
	bool invert_timer = false;
	int shader_effect = 0;
};
// The built-in selection effect always comes first.
extern TQX_vector<ship_effect> Ship_effects;
// The position of the effect of that name (any case) in Ship_effects, else -1.
int get_effect_from_name(const char* name);

constexpr size_t MAX_POST_EFFECTS = 32;

namespace graphics {

class PostProcessingManager {
  public:
	PostProcessingManager() = default;

	// False after a parse error; what was read before it stays.
	bool parse_table();
	void clear();

	TQX_vector<post_effect_t>& getPostEffects() { return m_postEffects; }
	const TQX_vector<post_effect_t>& getPostEffects() const { return m_postEffects; }
	lightshaft_parameters& getLightshaftParams() { return m_lightshaftParams; }
	const lightshaft_parameters& getLightshaftParams() const { return m_lightshaftParams; }
	void resetLightshaftParams() { m_lightshaftParams = m_defaultLightshaftParams; }
	bool bloomShadersOk() const { return m_bloomShadersOk; }
	void setBloomShadersOk(bool ok) { m_bloomShadersOk = ok; }

  private:
	TQX_vector<post_effect_t> m_postEffects;
	lightshaft_parameters m_lightshaftParams;
	lightshaft_parameters m_defaultLightshaftParams;
	bool m_bloomShadersOk = true;
};

// Created by the renderer that sets up post-processing; empty before.
extern std::unique_ptr<PostProcessingManager> Post_processing_manager;

} // namespace graphics

extern bool Post_processing_enable_lightshafts;
extern bool Post_processing_enable_sunglare;
extern int Post_processing_bloom_intensity;
// Set by the mission operator that forces light shafts off.
extern bool Lightshafts_override;

bool gr_lightshafts_enabled();
bool gr_sunglare_enabled();
int gr_bloom_intensity();
void gr_set_bloom_intensity(int intensity);
