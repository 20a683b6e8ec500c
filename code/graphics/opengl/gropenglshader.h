#pragma once

// Shader programs: one per (type, variant flags), built on first request from the built-in
// sources, with a program-binary cache on disk so later starts skip the compiler.

#include <epoxy/gl.h>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/util/UniformBuffer.h"
#include "math/vecmat.h"

namespace opengl {

enum ShaderStage { STAGE_VERTEX = 0, STAGE_GEOMETRY = 1, STAGE_FRAGMENT = 2 };

class ShaderProgram;

// Integer uniforms and locations of one program, so repeated settings cost no GL call.
class ShaderUniforms {
  public:
	explicit ShaderUniforms(ShaderProgram* program);
	size_t findUniform(const std::string& name) const;
	void setTextureUniform(const std::string& name, int texture_unit);
	GLint findUniformLocation(const std::string& name);

  private:
	struct uniform_bind {
		std::string name;
		int value;
	};
	ShaderProgram* _program;
	std::vector<uniform_bind> _uniforms;
	std::unordered_map<std::string, size_t> _uniform_lookup;
	std::unordered_map<std::string, GLint> _uniform_locations;
};

class ShaderProgram {
  public:
	explicit ShaderProgram(const std::string& program_name);
	~ShaderProgram();
	ShaderProgram(const ShaderProgram&) = delete;
	ShaderProgram& operator=(const ShaderProgram&) = delete;

	void use();
	GLuint getShaderHandle() const { return _program_id; }
	// Throws std::runtime_error when the stage does not compile.
	void addShaderCode(ShaderStage stage, const std::string& name, const std::vector<std::string>& parts);
	void linkProgram();
	void initAttribute(const std::string& name, const vec4& default_value);
	void freeCompiledShaders();

	ShaderUniforms Uniforms;

  private:
	GLuint _program_id = 0;
	std::vector<GLuint> _compiled_shaders;
};

} // namespace opengl

struct opengl_shader_t {
	std::unique_ptr<opengl::ShaderProgram> program;
	shader_type shader = SDR_TYPE_NONE;
	unsigned int flags = 0;
	int flags2 = 0;
};

struct opengl_vert_attrib {
	enum attrib_id { POSITION = 0, COLOR, TEXCOORD, NORMAL, TANGENT, MODEL_ID, RADIUS, UVEC, MODEL_MATRIX, NUM_ATTRIBS };
	attrib_id attribute_id;
	const char* name;
	vec4 default_value;
};

extern std::vector<opengl_shader_t> GL_shader;
extern opengl_shader_t* Current_shader;
extern const std::vector<opengl_vert_attrib> GL_vertex_attrib_info;
extern GLuint Framebuffer_fallback_texture_id;

int gr_opengl_maybe_create_shader(shader_type type, unsigned int flags);
int opengl_get_shader_idx(shader_type type, unsigned int flags);
int opengl_compile_shader(shader_type type, unsigned int flags);
void opengl_delete_shader(int handle);
void opengl_shader_set_current(opengl_shader_t* shader = nullptr);
void opengl_shader_set_current(int handle);
void gr_opengl_recompile_all_shaders(const std::function<void(size_t, size_t)>& progress);
void opengl_shader_init();
void opengl_shader_shutdown();

void opengl_shader_set_passthrough(bool textured, bool hdr);
void opengl_shader_set_default_material(bool textured, bool alpha, const vec4* color, float color_scale,
                                        unsigned int array_index, const material::clip_plane& clip);

// The program-binary cache; the key covers every source, the attribute bindings and the driver.
std::string get_shader_hash(const std::vector<std::string>& vert, const std::vector<std::string>& geom,
                            const std::vector<std::string>& frag);
bool load_cached_shader_binary(opengl::ShaderProgram* program, const std::string& hash);
void cache_program_binary(GLuint program, const std::string& hash);
bool do_shader_caching();
void opengl_purge_old_shader_cache();
void opengl_purge_shader_cache_type(const char* ext);

namespace graphics {
namespace generic_data {

struct passthrough_data {
	int noTexturing;
	int srgb;
	float pad[2];
};

struct gamma_encode_data {
	float gamma;
	float hdr_paperwhite_nits;
	float hdr_peak_nits;
	float pad;
};

} // namespace generic_data

struct genericData_default_material_v_sdr {
	matrix4 modelMatrix;
	vec4 color;
	vec4 clipEquation;
	std::int32_t baseMapIndex;
	std::int32_t alphaTexture;
	std::int32_t noTexturing;
	std::int32_t srgb;
	float intensity;
	float alphaThreshold;
	std::uint32_t clipEnabled;
};

} // namespace graphics

// Hands one small parameter record to the current program through the "genericData" block; a
// new buffer element each call, so records of earlier draws stay intact until the GPU reads them.
template <typename T, typename F>
void opengl_set_generic_uniform_data(F&& fill)
{
	auto buffer = gr_get_uniform_buffer(uniform_block_type::GenericData, 1, sizeof(T));
	auto* data = buffer.aligner().template addTypedElement<T>();
	fill(*data);
	buffer.submitData();
	gr_bind_uniform_buffer(uniform_block_type::GenericData, buffer.getAlignerElementOffset(0), sizeof(T),
	                       buffer.bufferHandle());
}
