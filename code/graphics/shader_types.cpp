/*
 * Holds two constant tables, one of GPU program types and one of their compile-time variants, and
 * turns them and a few graphics settings into lookups and #define text. A type leads to its row,
 * the row's attributes to a vertex input mask, and a flag word to define lines by a walk over the
 * variant table. The other functions write define lines for the anti-aliasing mode, the cascade
 * count and the ray-traced light limit. The tables contain vectors and strings built during static
 * initialisation, so another file's static initialiser must not rely on them.
 */
#include "graphics/shader_types.h"

#include <algorithm>
#include <cstdio>

#include "graphics/material.h"
#include "graphics/shadows.h"
#include "mod_table/mod_table.h"

namespace {

// The values serve as bit positions in shader_vertex_input_mask, so a location added here must
// stay below 32.
constexpr VertexAttributeLocation POS = VATTRIB_POSITION;
constexpr VertexAttributeLocation COL = VATTRIB_COLOR;
constexpr VertexAttributeLocation TEX = VATTRIB_TEXCOORD;
constexpr VertexAttributeLocation NRM = VATTRIB_NORMAL;
constexpr VertexAttributeLocation TAN = VATTRIB_TANGENT;
constexpr VertexAttributeLocation MID = VATTRIB_MODELID;
constexpr VertexAttributeLocation RAD = VATTRIB_RADIUS;

// Rows are found by search, never by index: the order is the order backends list them in.
const ShaderTypeInfo SHADER_TYPES[] = {
    {SDR_TYPE_MODEL, "main-v.sdr", "main-f.sdr", "main-g.sdr", {POS, TEX, NRM, TAN, MID}, "Model Rendering", false},
    {SDR_TYPE_EFFECT_PARTICLE, "effect-v.sdr", "effect-f.sdr", "effect-g.sdr", {POS, TEX, RAD, COL},
     "Particle Effects", false},
    {SDR_TYPE_EFFECT_DISTORTION, "effect-distort-v.sdr", "effect-distort-f.sdr", nullptr, {POS, TEX, RAD, COL},
     "Distortion Effects", false},
    {SDR_TYPE_POST_PROCESS_MAIN, "post-v.sdr", "post-f.sdr", nullptr, {POS, TEX}, "Post Processing", false},
    {SDR_TYPE_POST_PROCESS_BLUR, "post-v.sdr", "blur-f.sdr", nullptr, {POS, TEX}, "Gaussian Blur", false},
    {SDR_TYPE_POST_PROCESS_BLOOM_COMP, "post-v.sdr", "bloom-comp-f.sdr", nullptr, {POS, TEX}, "Bloom Compositing",
     false},
    {SDR_TYPE_POST_PROCESS_BRIGHTPASS, "post-v.sdr", "brightpass-f.sdr", nullptr, {POS, TEX}, "Bloom Brightpass",
     false},
    {SDR_TYPE_POST_PROCESS_FXAA, "fxaa-v.sdr", "fxaa-f.sdr", nullptr, {POS}, "FXAA", false},
    {SDR_TYPE_POST_PROCESS_FXAA_PREPASS, "post-v.sdr", "fxaapre-f.sdr", nullptr, {POS, TEX}, "FXAA Prepass", false},
    {SDR_TYPE_POST_PROCESS_LIGHTSHAFTS, "post-v.sdr", "ls-f.sdr", nullptr, {POS, TEX}, "Lightshafts", false},
    {SDR_TYPE_POST_PROCESS_TONEMAPPING, "post-v.sdr", "tonemapping-f.sdr", nullptr, {POS, TEX}, "Tonemapping",
     false},
    {SDR_TYPE_DEFERRED_LIGHTING, "deferred-v.sdr", "deferred-f.sdr", nullptr, {POS}, "Deferred Lighting", false},
    {SDR_TYPE_DEFERRED_CLEAR, "deferred-clear-v.sdr", "deferred-clear-f.sdr", nullptr, {POS},
     "Clear Deferred Lighting Buffer", false},
    {SDR_TYPE_VIDEO_PROCESS, "video-v.sdr", "video-f.sdr", nullptr, {POS, TEX}, "Video Playback", false},
    {SDR_TYPE_PASSTHROUGH_RENDER, "passthrough-v.sdr", "passthrough-f.sdr", nullptr, {POS, TEX, COL},
     "Passthrough", false},
    {SDR_TYPE_SHIELD_DECAL, "shield-impact-v.sdr", "shield-impact-f.sdr", nullptr, {POS, NRM}, "Shield Decals",
     false},
    {SDR_TYPE_BATCHED_BITMAP, "batched-v.sdr", "batched-f.sdr", nullptr, {POS, TEX, COL}, "Batched bitmaps", false},
    {SDR_TYPE_DEFAULT_MATERIAL, "default-material-v.sdr", "default-material-f.sdr", nullptr, {POS, TEX, COL},
     "Default material", false},
    {SDR_TYPE_NANOVG, "nanovg-v.sdr", "nanovg-f.sdr", nullptr, {POS, TEX}, "NanoVG shader", false},
    {SDR_TYPE_DECAL, "decal-v.sdr", "decal-f.sdr", nullptr, {POS, VATTRIB_MODEL_MATRIX}, "Decal rendering", false},
    {SDR_TYPE_SCENE_FOG, "post-v.sdr", "fog-f.sdr", nullptr, {POS, TEX}, "Scene fogging", false},
    {SDR_TYPE_VOLUMETRIC_FOG, "post-v.sdr", "volumetric-f.sdr", nullptr, {POS, TEX}, "Volumetric fogging", false},
    {SDR_TYPE_ROCKET_UI, "rocketui-v.sdr", "rocketui-f.sdr", nullptr, {POS, COL, TEX}, "libRocket UI", false},
    {SDR_TYPE_COPY, "post-v.sdr", "copy-f.sdr", nullptr, {POS, TEX}, "Texture copy", false},
    {SDR_TYPE_COPY_WORLD, "passthrough-v.sdr", "copy-f.sdr", nullptr, {POS, TEX}, "Texture copy world space", false},
    {SDR_TYPE_MSAA_RESOLVE, "post-v.sdr", "msaa-f.sdr", nullptr, {POS, TEX}, "MSAA resolve shader", false},
    {SDR_TYPE_POST_PROCESS_SMAA_EDGE, "smaa-edge-v.sdr", "smaa-edge-f.sdr", nullptr, {POS, TEX},
     "SMAA Edge detection", false},
    {SDR_TYPE_POST_PROCESS_SMAA_BLENDING_WEIGHT, "smaa-blend-v.sdr", "smaa-blend-f.sdr", nullptr, {POS, TEX},
     "SMAA Blending weight calculation", false},
    {SDR_TYPE_POST_PROCESS_SMAA_NEIGHBORHOOD_BLENDING, "smaa-neighbour-v.sdr", "smaa-neighbour-f.sdr", nullptr,
     {POS, TEX}, "SMAA Neighborhood Blending", false},
    {SDR_TYPE_POST_PROCESS_SMAA_RESOLVE, "post-v.sdr", "smaa-resolve-f.sdr", nullptr, {POS, TEX}, "SMAA Resolve",
     false},
    {SDR_TYPE_ENVMAP_SPHERE_WARP, "post-v.sdr", "envmap-sphere-warp-f.sdr", nullptr, {POS, TEX},
     "Environment Map Export", false},
    {SDR_TYPE_IRRADIANCE_MAP_GEN, "post-v.sdr", "irrmap-f.sdr", nullptr, {POS, TEX}, "Irradiance Map Generation",
     false},
    {SDR_TYPE_SHADOW_MAP_GEN, "shadow_map-v.sdr", "shadow_map-f.sdr", "shadow_map-g.sdr", {POS, TEX, NRM, TAN, MID},
     "Shadow Map Generation", false},
    {SDR_TYPE_GAMMA_BLIT, "post-v.sdr", "gamma-correct-f.sdr", nullptr, {POS, TEX}, "Gamma correct blit", false},
    {SDR_TYPE_MOTION_VECTORS, "post-v.sdr", "motion-vector-f.sdr", nullptr, {POS, TEX}, "Motion vectors", false},
};

// Fills in what the model variants have in common: no extra vertex attributes, and the define's
// name doubling as its description. The geo argument ends up in use_geometry_sdr.
ShaderVariantInfo model(int flag, const char* name, bool geo = false)
{
	return {SDR_TYPE_MODEL, geo, flag, name, {}, name};
}

// A flag has meaning only together with its type: 0x1 is ENV_MAP for deferred lighting but PASS_0
// for the blur. Give each row of a type one bit of its own, because shader_for_each_active_variant
// tests for overlap and a shared bit would switch on both rows. Row order is also the order of the
// define lines in the program header.
const ShaderVariantInfo SHADER_VARIANTS[] = {
    model(0x1, "MODEL_SDR_FLAG_LIGHT"),
    model(0x2, "MODEL_SDR_FLAG_DEFERRED"),
    model(0x4, "MODEL_SDR_FLAG_HDR"),
    model(0x8, "MODEL_SDR_FLAG_DIFFUSE"),
    model(0x10, "MODEL_SDR_FLAG_GLOW"),
    model(0x20, "MODEL_SDR_FLAG_SPEC"),
    model(0x40, "MODEL_SDR_FLAG_NORMAL"),
    model(0x80, "MODEL_SDR_FLAG_AMBIENT"),
    model(0x100, "MODEL_SDR_FLAG_MISC"),
    model(0x200, "MODEL_SDR_FLAG_TEAMCOLOR"),
    model(0x400, "MODEL_SDR_FLAG_FOG"),
    model(0x800, "MODEL_SDR_FLAG_TRANSFORM"),
    model(0x1000, "MODEL_SDR_FLAG_SHADOWS"),
    model(0x2000, "MODEL_SDR_FLAG_THRUSTER"),
    model(0x4000, "MODEL_SDR_FLAG_ALPHA_MULT"),
    model(0x10000, "MODEL_SDR_FLAG_THICK_OUTLINES", true),
    model(0x20000, "MODEL_SDR_FLAG_RT_SHADOWS", true),
    {SDR_TYPE_EFFECT_PARTICLE, true, 0x1, "FLAG_EFFECT_GEOMETRY", {VATTRIB_UVEC},
     "Geometry shader point-based particles"},
    {SDR_TYPE_DEFERRED_LIGHTING, false, 0x1, "ENV_MAP", {}, "Render ambient light with env and irrmaps"},
    {SDR_TYPE_DEFERRED_LIGHTING, false, 0x2, "RT_SHADOWS", {},
     "Use raytraced (TLAS ray query) shadows instead of cascaded shadow maps"},
    {SDR_TYPE_DEFERRED_LIGHTING, false, 0x4, "RTAO", {}, "Trace raytraced ambient occlusion in the ambient light pass"},
    {SDR_TYPE_POST_PROCESS_BLUR, false, 0x1, "PASS_0", {}, "Horizontal blur pass"},
    {SDR_TYPE_POST_PROCESS_BLUR, false, 0x2, "PASS_1", {}, "Vertical blur pass"},
    {SDR_TYPE_NANOVG, false, 0x1, "EDGE_AA", {}, "NanoVG edge anti-alias"},
    {SDR_TYPE_DECAL, false, 0x1, "USE_NORMAL_MAP", {}, "Decal use scene normal map"},
    {SDR_TYPE_MSAA_RESOLVE, false, 0x1, "SAMPLES_4", {}, "Sets the MSAA resolve shader to 4 samples"},
    {SDR_TYPE_MSAA_RESOLVE, false, 0x2, "SAMPLES_8", {}, "Sets the MSAA resolve shader to 8 samples"},
    {SDR_TYPE_MSAA_RESOLVE, false, 0x4, "SAMPLES_16", {}, "Sets the MSAA resolve shader to 16 samples"},
    {SDR_TYPE_VOLUMETRIC_FOG, false, 0x1, "DO_EDGE_SMOOTHING", {}, "Perform costly edge smoothing lookups"},
    {SDR_TYPE_VOLUMETRIC_FOG, false, 0x2, "NOISE", {}, "Add noise to volumetrics"},
    {SDR_TYPE_COPY_WORLD, false, 0x1, "COPY_ARRAY", {}, "Expects to copy from an array texture"},
    {SDR_TYPE_COPY, false, 0x2, "CLAMP01", {}, "Clamp copy to [0,1] (HDR edge-detection proxy)"},
    {SDR_TYPE_POST_PROCESS_TONEMAPPING, false, 0x1, "LINEAR_OUT", {},
     "Will make the tonemapper output in linear color space and not in sRGB"},
    {SDR_TYPE_GAMMA_BLIT, false, 0x1, "HDR10_OUTPUT", {},
     "Encode the gamma-corrected frame for HDR10 (PQ / BT.2020) output instead of SDR"},
    {SDR_TYPE_SHADOW_MAP_GEN, true, 0x1, "GEOMETRY_FALLBACK", {},
     "Use a geometry shader to select the cascade layer instead of writing gl_Layer from the vertex shader"},
};

// Compares counts only, so a new type without a row stops the build, but a type listed twice in
// place of another would pass. The lookup would then return the first of the two and null for the
// one left out.
static_assert(sizeof(SHADER_TYPES) / sizeof(SHADER_TYPES[0]) == NUM_SHADER_TYPES, "one row per shader type");

} // namespace

// The pointer leads into the static table, so the caller must not free it and may keep it.
const ShaderTypeInfo* shader_get_type_info(shader_type type)
{
	for (const auto& row : SHADER_TYPES) {
		if (row.type_id == type) {
			return &row;
		}
	}
	return nullptr;
}

// The flag must equal the row's bit exactly. For the blur, 0x1 finds PASS_0 and 0x2 finds PASS_1,
// but the combined word 0x3 finds nothing; use shader_for_each_active_variant for combined words.
const ShaderVariantInfo* shader_get_variant_info(shader_type type, int flag)
{
	for (const auto& row : SHADER_VARIANTS) {
		if (row.type_id == type && row.flag == flag) {
			return &row;
		}
	}
	return nullptr;
}

// Runs the callback synchronously, once per matching row and in table order. The reference passed
// to it points into the static table, so it remains usable after the callback returns.
void shader_for_each_active_variant(shader_type type, unsigned int flags,
                                    const std::function<void(const ShaderVariantInfo&)>& callback)
{
	for (const auto& row : SHADER_VARIANTS) {
		// The type test comes with the bit test because bits are reused between types. The cast
		// keeps the bitwise test unsigned on both sides, as the row stores its flag as an int.
		if (row.type_id == type && (static_cast<unsigned int>(row.flag) & flags) != 0) {
			callback(row);
		}
	}
}

// For deferred lighting with flags 0x5 the walk matches 0x1 and 0x4 and skips 0x2, giving "#define
// ENV_MAP\n#define RTAO\n". With no matching bit the result is empty.
std::string shader_build_variant_defines(shader_type type, unsigned int flags)
{
	std::string out;
	shader_for_each_active_variant(type, flags, [&out](const ShaderVariantInfo& v) {
		out += "#define ";
		out += v.flag_text;
		out += "\n";
	});
	return out;
}

// Only the type's own attributes count; those that a variant row adds, such as VATTRIB_UVEC for
// FLAG_EFFECT_GEOMETRY, are not in the mask. The model type reads locations 0, 2, 3, 4 and 5,
// which gives 0x3D.
std::uint32_t shader_vertex_input_mask(const ShaderTypeInfo& info)
{
	std::uint32_t mask = 0;
	for (const auto attr : info.attributes) {
		if (attr == VATTRIB_MODEL_MATRIX) {
			// The enumerator names just the first of the matrix's four columns, so four adjacent
			// bits are set: 0xF shifted by 8 is 0xF00. With the position bit, the decal type gets
			// 0xF01.
			mask |= 0xFu << VATTRIB_MODEL_MATRIX;
		} else {
			mask |= 1u << attr;
		}
	}
	return mask;
}

// Tells whether this combination of flags needs ray tracing support. A new variant that traces
// rays must be added here as well, because the variant table carries no such mark.
bool shader_variant_requires_raytracing(shader_type type, unsigned int flags)
{
	switch (type) {
	case SDR_TYPE_MODEL:
		return (flags & MODEL_SDR_FLAG_RT_SHADOWS) != 0;
	case SDR_TYPE_DEFERRED_LIGHTING:
		// 0x6 joins the deferred bits RT_SHADOWS (0x2) and RTAO (0x4), and either one is enough.
		// ENV_MAP (0x1) alone yields false. The literal has to follow the table if those bits
		// move.
		return (flags & 0x6u) != 0;
	default:
		return false;
	}
}

// Accepts None as well as the three FXAA levels, so the FXAA program still gets a complete set of
// defines when anti-aliasing is off. An SMAA mode ends in the error branch and yields an empty
// string.
std::string shader_get_fxaa_defines(AntiAliasMode mode, bool gather4_alpha)
{
	struct preset {
		int quality;
		// Thresholds are kept as text because they are pasted into the shader as expressions. The
		// parentheses keep a ratio such as 1.0/8.0 whole wherever the macro is used inside a
		// larger expression.
		const char* threshold;
		const char* threshold_min;
	};
	preset p{};
	switch (mode) {
	case AntiAliasMode::None:
		p = {10, "(1.0/6.0)", "(1.0/12.0)"};
		break;
	case AntiAliasMode::FXAA_Low:
		p = {12, "(1.0/8.0)", "(1.0/16.0)"};
		break;
	case AntiAliasMode::FXAA_Medium:
		p = {26, "(1.0/12.0)", "(1.0/24.0)"};
		break;
	case AntiAliasMode::FXAA_High:
		p = {39, "(1.0/15.0)", "(1.0/32.0)"};
		break;
	default:
		Error(LOCATION, "Unhandled FXAA mode!");
		return {};
	}
	std::string out = "#define FXAA_GLSL_120 0\n#define FXAA_GLSL_130 1\n";
	// The macro is left out altogether, not set to 0, when the caller reports no alpha gather.
	if (gather4_alpha) {
		out += "#define FXAA_GATHER4_ALPHA 1\n";
	}
	out += "#define FXAA_QUALITY_PRESET " + std::to_string(p.quality) + "\n";
	out += std::string("#define FXAA_QUALITY_EDGE_THRESHOLD ") + p.threshold + "\n";
	out += std::string("#define FXAA_QUALITY_EDGE_THRESHOLD_MIN ") + p.threshold_min + "\n";
	out += "#define FXAA_QUALITY_SUBPIX 0.33\n";
	return out;
}

// Unlike the FXAA counterpart this has no case for None: that mode and the FXAA modes report an
// error and return an empty string.
std::string shader_get_smaa_defines(AntiAliasMode mode, bool glsl4)
{
	const char* preset = nullptr;
	switch (mode) {
	case AntiAliasMode::SMAA_Low:
		preset = "#define SMAA_PRESET_LOW\n";
		break;
	case AntiAliasMode::SMAA_Medium:
		preset = "#define SMAA_PRESET_MEDIUM\n";
		break;
	case AntiAliasMode::SMAA_High:
		preset = "#define SMAA_PRESET_HIGH\n";
		break;
	case AntiAliasMode::SMAA_Ultra:
		preset = "#define SMAA_PRESET_ULTRA\n";
		break;
	default:
		Error(LOCATION, "Unhandled SMAA mode!");
		return {};
	}
	// The preset cannot be null here, since the default branch has already returned; adding a null
	// pointer to a std::string would be undefined. The language line comes first, then the preset
	// line.
	return std::string(glsl4 ? "#define SMAA_GLSL_4\n" : "#define SMAA_GLSL_3\n") + preset;
}

// The shader sees a single total for ordinary and cockpit cascades: with 4 and 2 the line defines
// 6. Code that indexes cascades on the CPU side must use the same sum.
std::string shader_get_shadow_cascade_defines()
{
	return "#define NUM_SHADOW_CASCADES " + std::to_string(Num_shadow_cascades + Num_cockpit_shadow_cascades) + "\n";
}

// The limit becomes a constant in the program text, so a program built earlier keeps the old
// number after Max_rt_shadow_lights changes. At its initial value the line defines 4.
std::string shader_get_rt_shadow_light_limit_define()
{
	return "#define MAX_RT_SHADOW_LIGHTS " + std::to_string(Max_rt_shadow_lights) + "\n";
}
