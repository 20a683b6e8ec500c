#pragma once

// The fixed set of GPU program types: their source files, vertex inputs and compile-time variants,
// and the define lines of the anti-aliasing presets, the shadow cascade count and the ray-traced
// light limit that every backend puts into its program headers.

#include <functional>
#include <string>
#include <vector>

#include "graphics/2d.h"

enum VertexAttributeLocation : int {
	VATTRIB_POSITION = 0,
	VATTRIB_COLOR = 1,
	VATTRIB_TEXCOORD = 2,
	VATTRIB_NORMAL = 3,
	VATTRIB_TANGENT = 4,
	VATTRIB_MODELID = 5,
	VATTRIB_RADIUS = 6,
	VATTRIB_UVEC = 7,
	// A 4x4 matrix: locations 8 to 11.
	VATTRIB_MODEL_MATRIX = 8,
	NUM_VERTEX_ATTRIBS = 9,
	VATTRIB_EFFECT_MOTION = 12,
};

struct ShaderTypeInfo {
	shader_type type_id;
	const char* vert;
	const char* frag;
	const char* geo; // null without a geometry stage
	std::vector<VertexAttributeLocation> attributes;
	const char* description;
	bool spirv_shader;
};

struct ShaderVariantInfo {
	shader_type type_id;
	bool use_geometry_sdr;
	int flag;
	std::string flag_text;
	std::vector<VertexAttributeLocation> attributes;
	const char* description;
};

// Null when the type has no row (also for SDR_TYPE_NONE).
const ShaderTypeInfo* shader_get_type_info(shader_type type);
const ShaderVariantInfo* shader_get_variant_info(shader_type type, int flag);
void shader_for_each_active_variant(shader_type type, unsigned int flags,
                                    const std::function<void(const ShaderVariantInfo&)>& callback);
// One "#define <name>\n" line for each variant whose bit is set; bits without a variant are ignored.
std::string shader_build_variant_defines(shader_type type, unsigned int flags);
// One bit per attribute location the program reads; the model matrix takes four.
std::uint32_t shader_vertex_input_mask(const ShaderTypeInfo& info);
bool shader_variant_requires_raytracing(shader_type type, unsigned int flags);

std::string shader_get_fxaa_defines(AntiAliasMode mode, bool gather4_alpha);
std::string shader_get_smaa_defines(AntiAliasMode mode, bool glsl4);
std::string shader_get_shadow_cascade_defines();
std::string shader_get_rt_shadow_light_limit_define();
