/*
 * Builds GLSL programs on request, one for each shader type and flag combination, and hands them
 * out as integer handles that index GL_shader. A request looks in GL_shader_map first. On a miss
 * the stage sources are assembled, hashed, and either loaded as a program binary from the disk
 * cache or compiled, linked and then saved there. Current_shader points into GL_shader, so it must
 * be cleared before that vector grows, and program changes go through GL_state so that its
 * tracking stays right. opengl_shader_init has to run before the first request, and the parameter
 * functions near the end fill uniform records for the program in use.
 */
#include "graphics/opengl/gropenglshader.h"

#include <jansson.h>
#include <md5.h>

#include <cstring>
#include <ctime>
#include <stdexcept>

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "graphics/matrix.h"
#include "graphics/opengl/gropenglinternal.h"
#include "graphics/opengl/gropenglpostprocessing.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/shader_preprocess.h"
#include "graphics/shader_types.h"

// The index of a record is its public handle, so records are never erased one by one. A deleted
// record stays as a free slot whose shader field is NUM_SHADER_TYPES.
std::vector<opengl_shader_t> GL_shader;
// Non-owning pointer into GL_shader, or null when no record is current. Any reallocation of the
// vector would invalidate it.
opengl_shader_t* Current_shader = nullptr;
GLuint Framebuffer_fallback_texture_id = 0;

// The position of an entry must equal its attribute_id, because the index is used as the attribute
// location and the table is also indexed by id. Names and ids go into the cache key, so changing
// them makes older cached binaries miss.
const std::vector<opengl_vert_attrib> GL_vertex_attrib_info = {
    {opengl_vert_attrib::POSITION, "vertPosition", {{0.0f, 0.0f, 0.0f, 1.0f}}},
    {opengl_vert_attrib::COLOR, "vertColor", {{1.0f, 1.0f, 1.0f, 1.0f}}},
    {opengl_vert_attrib::TEXCOORD, "vertTexCoord", {{1.0f, 1.0f, 1.0f, 1.0f}}},
    {opengl_vert_attrib::NORMAL, "vertNormal", {{0.0f, 0.0f, 1.0f, 0.0f}}},
    {opengl_vert_attrib::TANGENT, "vertTangent", {{1.0f, 0.0f, 0.0f, 0.0f}}},
    {opengl_vert_attrib::MODEL_ID, "vertModelID", {{0.0f, 0.0f, 0.0f, 0.0f}}},
    {opengl_vert_attrib::RADIUS, "vertRadius", {{1.0f, 0.0f, 0.0f, 0.0f}}},
    {opengl_vert_attrib::UVEC, "vertUvec", {{0.0f, 1.0f, 0.0f, 0.0f}}},
    {opengl_vert_attrib::MODEL_MATRIX, "vertModelMatrix", {{1.0f, 0.0f, 0.0f, 0.0f}}},
};

namespace {

// Different pairs may share a hash: type 5 with flags 3 and type 3 with flags 5 both give 6. The
// map still tells them apart by comparing the whole pair.
struct key_hasher {
	size_t operator()(const std::pair<shader_type, unsigned int>& key) const
	{
		return static_cast<size_t>(static_cast<unsigned int>(key.first) ^ key.second);
	}
};

// Maps a type and its flags to an index in GL_shader. Entries must be added and erased together
// with the slot they name.
std::unordered_map<std::pair<shader_type, unsigned int>, int, key_hasher> GL_shader_map;

struct opengl_uniform_block_binding {
	uniform_block_type block_type;
	const char* name;
};

// The numeric value of block_type serves as the binding point, so a buffer bound for a block type
// reaches each program that declares the block under this name.
const opengl_uniform_block_binding GL_uniform_blocks[] = {
    {uniform_block_type::Lights, "lightData"},
    {uniform_block_type::ModelData, "modelData"},
    {uniform_block_type::ShadowMapData, "shadowMapData"},
    {uniform_block_type::NanoVGData, "NanoVGUniformData"},
    {uniform_block_type::DecalInfo, "decalInfoData"},
    {uniform_block_type::DecalGlobals, "decalGlobalData"},
    {uniform_block_type::DeferredGlobals, "globalDeferredData"},
    {uniform_block_type::Matrices, "matrixData"},
    {uniform_block_type::MovieData, "movieData"},
    {uniform_block_type::GenericData, "genericData"},
    {uniform_block_type::ShadowCascadeParams, "shadowCascadeParams"},
};

const char* stage_name(GLenum type)
{
	return type == GL_VERTEX_SHADER ? "Vertex" : type == GL_GEOMETRY_SHADER ? "Geometry" : "Fragment";
}

// GL counts the terminating NUL in the log length, so the text is cut at the first NUL. An empty
// log reported with length 1 comes back as an empty string.
std::string info_log(GLuint object, bool program)
{
	GLint length = 0;
	if (program) {
		glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
	} else {
		glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
	}
	if (length <= 0) {
		return {};
	}
	std::string log(static_cast<size_t>(length), '\0');
	if (program) {
		glGetProgramInfoLog(object, length, nullptr, log.data());
	} else {
		glGetShaderInfoLog(object, length, nullptr, log.data());
	}
	log.resize(strnlen(log.c_str(), log.size()));
	return log;
}

// Opens a debug group for the lifetime of a scope, so early returns and exceptions also close it.
// Copying is disabled because a copy would pop the same group twice.
class DebugGroup {
  public:
	explicit DebugGroup(const char* name)
	{
		if (GL_extensions.debug_output) {
			// A length of -1 tells GL that the name is NUL-terminated.
			glPushDebugGroupKHR(GL_DEBUG_SOURCE_APPLICATION_KHR, 0, -1, name);
		}
	}
	~DebugGroup()
	{
		if (GL_extensions.debug_output) {
			glPopDebugGroupKHR();
		}
	}
	DebugGroup(const DebugGroup&) = delete;
	DebugGroup& operator=(const DebugGroup&) = delete;
};

} // namespace

// ---- Programs ----------------------------------------------------------------------------------

namespace opengl {

ShaderUniforms::ShaderUniforms(ShaderProgram* program) : _program(program)
{
	Assertion(program != nullptr, "Shader program may not be null!");
}

// Returns the index into _uniforms, or size_t(-1) when the name has not been set yet.
size_t ShaderUniforms::findUniform(const std::string& name) const
{
	const auto it = _uniform_lookup.find(name);
	return it == _uniform_lookup.end() ? static_cast<size_t>(-1) : it->second;
}

// Remembers the last unit set for each name and skips the GL call when it is unchanged. The value
// belongs to the program object, so it survives switching to other programs. glUniform1i writes to
// whichever program is bound, hence the assertion.
void ShaderUniforms::setTextureUniform(const std::string& name, int texture_unit)
{
	Assertion(GL_state.IsCurrentProgram(_program->getShaderHandle()),
	          "The program must be current before setting uniforms!");
	const size_t index = findUniform(name);
	if (index != static_cast<size_t>(-1)) {
		if (_uniforms[index].value == texture_unit) {
			return;
		}
		_uniforms[index].value = texture_unit;
	} else {
		_uniform_lookup[name] = _uniforms.size();
		_uniforms.push_back({name, texture_unit});
	}
	glUniform1i(findUniformLocation(name), texture_unit);
}

// Failed lookups are cached too, so a missing uniform is queried and logged once per program. GL
// silently ignores a later glUniform1i on location -1.
GLint ShaderUniforms::findUniformLocation(const std::string& name)
{
	if (const auto it = _uniform_locations.find(name); it != _uniform_locations.end()) {
		return it->second;
	}
	const GLint location = glGetUniformLocation(_program->getShaderHandle(), name.c_str());
	if (location == -1) {
		mprintf(("WARNING: Failed to find uniform '%s'.\n", name.c_str()));
	}
	_uniform_locations[name] = location;
	return location;
}

// Uniforms receives this pointer before _program_id is set, which works because its constructor
// only stores the pointer.
ShaderProgram::ShaderProgram(const std::string& program_name) : Uniforms(this)
{
	_program_id = glCreateProgram();
	opengl_set_object_label(GL_PROGRAM_KHR, _program_id, program_name);
}

// Stages left over from a failed compile or link are released here. The program is unbound through
// GL_state before deletion, so the tracked state does not keep a dead name.
ShaderProgram::~ShaderProgram()
{
	freeCompiledShaders();
	if (_program_id != 0) {
		GL_state.UseProgram(0);
		glDeleteProgram(_program_id);
	}
}

void ShaderProgram::use() { GL_state.UseProgram(_program_id); }

// Compiles one stage from several strings that GL treats as one concatenated source, so a #version
// line has to open the first part. On failure the shader object is deleted before the throw and
// nothing is attached. On success it stays attached until linkProgram or the destructor frees it.
void ShaderProgram::addShaderCode(ShaderStage stage, const std::string& name, const std::vector<std::string>& parts)
{
	GLenum type = GL_VERTEX_SHADER;
	switch (stage) {
	case STAGE_VERTEX:
		type = GL_VERTEX_SHADER;
		break;
	case STAGE_GEOMETRY:
		type = GL_GEOMETRY_SHADER;
		break;
	case STAGE_FRAGMENT:
		type = GL_FRAGMENT_SHADER;
		break;
	default:
		Error(LOCATION, "Unhandled shader type %d found!", static_cast<int>(stage));
		return;
	}
	std::vector<const char*> sources;
	sources.reserve(parts.size());
	for (const auto& part : parts) {
		sources.push_back(part.c_str());
	}
	const GLuint shader = glCreateShader(type);
	// The null length array makes GL read each part up to its NUL terminator.
	glShaderSource(shader, static_cast<GLsizei>(sources.size()), sources.data(), nullptr);
	glCompileShader(shader);
	GLint status = GL_FALSE;
	glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
	const std::string log = info_log(shader, false);
	if (status != GL_TRUE) {
		mprintf(("%s shader failed to compile:\n%s\n", stage_name(type), log.c_str()));
		glDeleteShader(shader);
		throw std::runtime_error("Failed to compile shader!");
	}
	// Logs of five characters or fewer are treated as empty.
	if (log.size() > 5) {
		nprintf(("SHADER-DEBUG", "%s shader compiled with warnings:\n%s\n", stage_name(type), log.c_str()));
	}
	opengl_set_object_label(GL_SHADER_KHR, shader, name);
	_compiled_shaders.push_back(shader);
	glAttachShader(_program_id, shader);
}

// Needs all stages attached and the attribute locations bound beforehand, since those bindings
// take effect only at link time. After a successful link the stage objects are no longer needed.
// After a failure they stay attached and the destructor frees them.
void ShaderProgram::linkProgram()
{
	glLinkProgram(_program_id);
	GLint status = GL_FALSE;
	glGetProgramiv(_program_id, GL_LINK_STATUS, &status);
	const std::string log = info_log(_program_id, true);
	if (status != GL_TRUE) {
		mprintf(("Shader failed to link:\n%s\n", log.c_str()));
		throw std::runtime_error("Failed to compile shader!");
	}
	if (log.size() > 5) {
		nprintf(("SHADER-DEBUG", "Shader linked with warnings:\n%s\n", log.c_str()));
	}
	freeCompiledShaders();
}

// Sets the constant that the shader reads while no vertex array is enabled for this attribute.
// Attributes that the linked program does not use have location -1 and are skipped.
void ShaderProgram::initAttribute(const std::string& name, const vec4& default_value)
{
	const GLint location = glGetAttribLocation(_program_id, name.c_str());
	if (location == -1) {
		return;
	}
	use();
	glVertexAttrib4f(static_cast<GLuint>(location), default_value.xyzw.x, default_value.xyzw.y, default_value.xyzw.z,
	                 default_value.xyzw.w);
}

// Detaching comes first because GL only marks an attached shader for deletion. A program that is
// already linked keeps its executable code. Clearing the list makes repeated calls harmless.
void ShaderProgram::freeCompiledShaders()
{
	for (const GLuint shader : _compiled_shaders) {
		glDetachShader(_program_id, shader);
		glDeleteShader(shader);
	}
	_compiled_shaders.clear();
}

} // namespace opengl

// ---- Program-binary cache ----------------------------------------------------------------------

// Tools and tests may run the renderer without a file system: no cache then.
bool do_shader_caching() { return GL_extensions.get_program_binary && !Cmdline_noshadercache && cfile_inited; }

// Hashes the final text of all stages, the attribute table and the driver identification, so a
// change in any of them leads to a different cache file name. Defines count as well when they are
// part of the stage text. The 16 digest bytes become 32 lowercase hex digits.
std::string get_shader_hash(const std::vector<std::string>& vert, const std::vector<std::string>& geom,
                            const std::vector<std::string>& frag)
{
	MD5_CTX ctx;
	MD5Init(&ctx);
	const auto add = [&ctx](const void* data, size_t size) {
		MD5Update(&ctx, static_cast<const uint8_t*>(data), size);
	};
	for (const auto* list : {&vert, &geom, &frag}) {
		for (const auto& part : *list) {
			add(part.data(), part.size());
		}
	}
	for (const auto& attrib : GL_vertex_attrib_info) {
		add(attrib.name, strlen(attrib.name));
		const auto id = static_cast<std::uint32_t>(attrib.attribute_id);
		// The id is split into bytes by shifting, so the key does not depend on the byte order of
		// the machine.
		const uint8_t le[4] = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id >> 16),
		                       static_cast<uint8_t>(id >> 24)};
		add(le, sizeof(le));
	}
	add(GL_implementation_id.data(), GL_implementation_id.size());
	uint8_t digest[MD5_DIGEST_LENGTH];
	MD5Final(digest, &ctx);
	static const char hex[] = "0123456789abcdef";
	std::string key;
	for (const uint8_t byte : digest) {
		// High digit first: byte 0xA7 gives hex[10] and hex[7], which is "a7".
		key.push_back(hex[byte >> 4]);
		key.push_back(hex[byte & 15]);
	}
	return key;
}

namespace {

// Cache reads, cache writes and the age-based purge share these locations, so all three work on
// the same files.
constexpr uint32_t CACHE_ROOTS = CF_LOCATION_ROOT_USER | CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT;

// Returns false when the file is absent or the read comes up short. An empty file succeeds with an
// empty vector, which the caller must be ready for.
bool read_whole(const std::string& name, std::vector<char>& out)
{
	CFILE* file = cfopen(name.c_str(), "rb", CF_TYPE_CACHE, false, CACHE_ROOTS);
	if (file == nullptr) {
		return false;
	}
	const int length = cfilelength(file);
	out.assign(static_cast<size_t>(std::max(length, 0)), '\0');
	const bool ok = length <= 0 || cfread(out.data(), 1, length, file) == length;
	cfclose(file);
	return ok;
}

} // namespace

// Tries to fill the program from the cache. Each kind of miss returns false with the program
// object still usable, so the caller can go on to attach and link stages on the same object. The
// metadata is read first because the binary cannot be handed to GL without its format number.
bool load_cached_shader_binary(opengl::ShaderProgram* program, const std::string& hash)
{
	if (!do_shader_caching()) {
		return false;
	}
	std::vector<char> metadata;
	if (!read_whole("ogl_shader-" + hash + ".json", metadata)) {
		nprintf(("ShaderCache", "Metadata file does not exist.\n"));
		return false;
	}
	json_error_t error;
	json_t* root = json_loadb(metadata.data(), metadata.size(), 0, &error);
	if (root == nullptr) {
		mprintf(("Loading of cache metadata failed! Falling back to GLSL shader...\n"));
		return false;
	}
	// json_object_get returns a borrowed reference, so the number must be copied out before root
	// is released. Jansson's json_is_integer is false for null, which covers both a missing key
	// and a root that is not an object.
	const json_t* format_value = json_is_object(root) ? json_object_get(root, "format") : nullptr;
	if (!json_is_integer(format_value)) {
		json_decref(root);
		mprintf(("Failed to unpack values from metadata JSON! Falling back to GLSL shader...\n"));
		return false;
	}
	const auto format = static_cast<GLint>(json_integer_value(format_value));
	json_decref(root);
	// Formats the driver does not list are refused here, before the binary file is opened.
	if (std::find(GL_binary_formats.begin(), GL_binary_formats.end(), format) == GL_binary_formats.end()) {
		nprintf(("ShaderCache", "Unsupported binary format %d encountered in shader cache.\n", format));
		return false;
	}
	std::vector<char> binary;
	if (!read_whole("ogl_shader-" + hash + ".bin", binary)) {
		nprintf(("ShaderCache", "Binary file does not exist.\n"));
		return false;
	}
	DebugGroup group("Loading cached shader");
	glProgramBinaryOES(program->getShaderHandle(), static_cast<GLenum>(format), binary.data(),
	                   static_cast<GLint>(binary.size()));
	// A rejected binary is expected (a driver update, a damaged file): not an error to report.
	while (glGetError() != GL_NO_ERROR) {
	}
	// The link status tells whether the driver took the binary, as the loop above has discarded
	// the errors.
	GLint status = GL_FALSE;
	glGetProgramiv(program->getShaderHandle(), GL_LINK_STATUS, &status);
	return status == GL_TRUE;
}

// Expects a linked program. Failure here costs only a recompile at a later start, so problems are
// logged at most and never passed to the caller. Metadata is written before the binary; if the
// binary file cannot be opened, the next load finds no match and compiles again.
void cache_program_binary(GLuint program, const std::string& hash)
{
	if (!do_shader_caching()) {
		return;
	}
	DebugGroup group("Saving shader binary");
	GLint length = 0;
	glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH_OES, &length);
	if (length <= 0) {
		return;
	}
	std::vector<char> binary(static_cast<size_t>(length));
	GLsizei written = 0;
	GLenum format = 0;
	glGetProgramBinaryOES(program, length, &written, &format, binary.data());
	// The written count stays zero when GL could not deliver the binary, so no cache files are
	// made in that case.
	if (written == 0) {
		return;
	}
	CFILE* meta = cfopen(("ogl_shader-" + hash + ".json").c_str(), "wb", CF_TYPE_CACHE, false, CACHE_ROOTS);
	if (meta == nullptr) {
		mprintf(("Could not open shader cache metadata file!\n"));
		return;
	}
	json_t* root = json_pack("{sI}", "format", static_cast<json_int_t>(format));
	char* text = json_dumps(root, 0);
	json_decref(root);
	const int text_size = text != nullptr ? static_cast<int>(strlen(text)) : 0;
	const bool meta_ok = text != nullptr && cfwrite(text, 1, text_size, meta) == text_size;
	// json_dumps returns a heap string owned by the caller; free accepts the null it returns on
	// failure.
	free(text);
	cfclose(meta);
	if (!meta_ok) {
		mprintf(("Failed to write shader cache metadata file!\n"));
		return;
	}
	CFILE* bin = cfopen(("ogl_shader-" + hash + ".bin").c_str(), "wb", CF_TYPE_CACHE, false, CACHE_ROOTS);
	if (bin == nullptr) {
		mprintf(("Could not open shader cache binary file!\n"));
		return;
	}
	cfwrite(binary.data(), 1, written, bin);
	cfclose(bin);
}

// Takes an extension without its dot. With a mod active, matching files in the mod cache folders
// are deleted whatever their age, since loading and saving use only CACHE_ROOTS. In those shared
// roots, only files past the age limit go.
void opengl_purge_shader_cache_type(const char* ext)
{
	const TQX_string filter = TQX_string("*.") + ext;
	// Mod cache folders: only our own cache files, never whatever else a mod keeps there.
	const uint32_t mod_locations = CF_LOCATION_ROOT_MASK | CF_LOCATION_TYPE_PRIMARY_MOD | CF_LOCATION_TYPE_SECONDARY_MODS;
	if (Cmdline_mod != nullptr && Cmdline_mod[0] != '\0') {
		TQX_vector<TQX_string> names;
		cf_get_file_list(names, CF_TYPE_CACHE, filter.c_str(), CF_SORT_NONE, nullptr, mod_locations);
		for (const auto& name : names) {
			if (name.rfind("ogl_shader-", 0) == 0) {
				// The listed names come without their extension, so it is added back for the
				// deletion.
				cf_delete((name + "." + ext).c_str(), CF_TYPE_CACHE, mod_locations);
			}
		}
	}
	TQX_vector<TQX_string> names;
	TQX_vector<file_list_info> infos;
	cf_get_file_list(names, CF_TYPE_CACHE, filter.c_str(), CF_SORT_NONE, &infos, CACHE_ROOTS);
	Assertion(names.size() == infos.size(), "cf_get_file_list returned different sizes for file names and file informations!");
	const time_t now = time(nullptr);
	constexpr time_t MAX_AGE = 5184000; // 60 days
	for (size_t i = 0; i < names.size() && i < infos.size(); ++i) {
		if (names[i].rfind("ogl_shader-", 0) != 0) {
			continue;
		}
		// Age counts from the last write, not the last use. A file written 61 days ago is 5270400
		// seconds old and is deleted; one at exactly 60 days is kept. A program still in use is
		// then compiled and cached anew.
		if (now - infos[i].write_time > MAX_AGE) {
			cf_delete((names[i] + "." + ext).c_str(), CF_TYPE_CACHE, CACHE_ROOTS);
		}
	}
}

void opengl_purge_old_shader_cache()
{
	if (!cfile_inited) {
		return;
	}
	opengl_purge_shader_cache_type("json");
	opengl_purge_shader_cache_type("bin");
}

// ---- The registry ------------------------------------------------------------------------------

namespace {

// Builds the text put in front of each GLSL stage. The #version line must stay first, as GLSL
// allows only comments and white space before it. With GLSL_version 320 it reads "#version 320
// es". Extension support and the lighting detail are read at this moment, so existing programs
// notice a change only when they are recompiled.
std::string program_header(shader_type type, unsigned int flags, bool geometry)
{
	std::string header = "#version " + std::to_string(GLSL_version) + " es\n#define OPENGL\n";
	if (!GL_extensions.clip_cull_distance) {
		header += "#define SDR_FLAG_SW_CLIP_FALLBACK\n";
	}
	header += shader_get_shadow_cascade_defines();
	header += shader_get_rt_shadow_light_limit_define();
	if (Detail.lighting < 3) {
		header += "#define FLAG_LIGHT_MODEL_BLINN_PHONG\n";
	}
	if (geometry) {
		header += "#define HAS_GEOMETRY_SHADER\n";
	}
	// Post-processing types take their defines from the post-processing module; the others use the
	// shared variant table.
	switch (type) {
	case SDR_TYPE_POST_PROCESS_MAIN:
	case SDR_TYPE_POST_PROCESS_LIGHTSHAFTS:
	case SDR_TYPE_POST_PROCESS_FXAA:
	case SDR_TYPE_POST_PROCESS_SMAA_EDGE:
	case SDR_TYPE_POST_PROCESS_SMAA_BLENDING_WEIGHT:
	case SDR_TYPE_POST_PROCESS_SMAA_NEIGHBORHOOD_BLENDING:
		opengl_post_shader_header(header, type, flags);
		break;
	default:
		header += shader_build_variant_defines(type, flags);
		break;
	}
	return header;
}

// Returns the parts for one stage. A type marked spirv_shader gets its loaded text alone, without
// the header. Otherwise includes are expanded before defines are processed, so defines inside
// included files are handled too.
std::vector<std::string> stage_sources(const ShaderTypeInfo& info, const char* file, const std::string& header)
{
	const std::string text = shader_load_source(file);
	if (info.spirv_shader) {
		return {text};
	}
	return {header, shader_preprocess_defines(file, shader_preprocess_includes(file, text))};
}

// The geometry stage is used only if the type has a geometry source and at least one active
// variant asks for it.
bool uses_geometry(const ShaderTypeInfo& info, shader_type type, unsigned int flags)
{
	if (info.geo == nullptr) {
		return false;
	}
	bool geometry = false;
	shader_for_each_active_variant(type, flags, [&geometry](const ShaderVariantInfo& variant) {
		geometry = geometry || variant.use_geometry_sdr;
	});
	return geometry;
}

// Assigns samplers to fixed texture units, which the drawing code must match when it binds
// textures. The program has to be current already.
void set_default_uniforms(opengl_shader_t& shader)
{
	auto& uniforms = shader.program->Uniforms;
	switch (shader.shader) {
	case SDR_TYPE_DEFERRED_LIGHTING:
		uniforms.setTextureUniform("ColorBuffer", 0);
		uniforms.setTextureUniform("NormalBuffer", 1);
		uniforms.setTextureUniform("PositionBuffer", 2);
		uniforms.setTextureUniform("SpecBuffer", 3);
		uniforms.setTextureUniform("shadow_map", 4);
		uniforms.setTextureUniform("shadow_map_raw", 11);
		break;
	case SDR_TYPE_PASSTHROUGH_RENDER:
		uniforms.setTextureUniform("baseMap", 0);
		uniforms.setTextureUniform("clipEnabled", 0);
		break;
	default:
		break;
	}
}

// Produces a ready program for a type and flags and stores it in the given record. The record is
// filled only once the program is linked or loaded, so a compile error thrown before that leaves
// it as it was. On return the new program is bound but Current_shader is null; callers must
// restore a consistent state.
void opengl_compile_shader_actual(shader_type type, unsigned int flags, opengl_shader_t& shader)
{
	const ShaderTypeInfo* info = shader_get_type_info(type);
	Assertion(info != nullptr, "sdr_info != nullptr");
	nprintf(("shaders", "Compiling new shader:\n"));
	nprintf(("shaders", "\t%s\n", info->description));

	const bool geometry = uses_geometry(*info, type, flags);
	const std::string header = program_header(type, flags, geometry);
	const auto vert = stage_sources(*info, info->vert, header);
	const auto frag = stage_sources(*info, info->frag, header);
	const auto geom = geometry ? stage_sources(*info, info->geo, header) : std::vector<std::string>{};

	const std::string hash = get_shader_hash(vert, geom, frag);
	auto program = std::make_unique<opengl::ShaderProgram>(info->description);
	if (!load_cached_shader_binary(program.get(), hash)) {
		try {
			DebugGroup group("Compiling shader code");
			program->addShaderCode(opengl::STAGE_VERTEX, info->vert, vert);
			program->addShaderCode(opengl::STAGE_FRAGMENT, info->frag, frag);
			if (geometry) {
				program->addShaderCode(opengl::STAGE_GEOMETRY, info->geo, geom);
			}
			// Locations have to be bound before linking. Fixed locations let all programs share
			// one vertex layout, and a cached binary already has them built in.
			for (size_t i = 0; i < GL_vertex_attrib_info.size(); ++i) {
				Assertion(GL_vertex_attrib_info[i].attribute_id == static_cast<int>(i),
				          "Mistmatch between enum values and attribute vector detected!");
				glBindAttribLocation(program->getShaderHandle(), static_cast<GLuint>(i), GL_vertex_attrib_info[i].name);
			}
			if (do_shader_caching()) {
				// The hint must be set before linking for the driver to keep the binary
				// retrievable.
				glProgramParameteri(program->getShaderHandle(), GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
			}
			program->linkProgram();
		} catch (const std::runtime_error&) {
			Error(LOCATION, "A shader failed to compile! %s. Check the debug log for more information.",
			      info->description);
			throw;
		}
		cache_program_binary(program->getShaderHandle(), hash);
	}

	shader.shader = type;
	shader.flags = flags;
	shader.flags2 = 0;
	shader.program = std::move(program);
	// The record may not be in GL_shader yet: make it current through the program only.
	Current_shader = nullptr;
	GL_state.Array.ResetVertexAttribs();
	shader.program->use();

	// Runs for cached and freshly compiled programs alike, as do the block bindings below.
	for (const auto attrib : info->attributes) {
		const auto& entry = GL_vertex_attrib_info[static_cast<size_t>(attrib)];
		shader.program->initAttribute(entry.name, entry.default_value);
	}
	const GLuint handle = shader.program->getShaderHandle();
	for (const auto& block : GL_uniform_blocks) {
		const GLuint index = glGetUniformBlockIndex(handle, block.name);
		// Blocks that the program does not use have no index and are skipped.
		if (index != GL_INVALID_INDEX) {
			glUniformBlockBinding(handle, index, static_cast<GLuint>(block.block_type));
		}
	}
	nprintf(("shaders", "Shader Variant Features:\n"));
	shader_for_each_active_variant(type, flags, [&shader](const ShaderVariantInfo& variant) {
		for (const auto attrib : variant.attributes) {
			// Variants may carry a value outside the attribute range, which must not index the
			// table.
			if (attrib < NUM_VERTEX_ATTRIBS) {
				const auto& entry = GL_vertex_attrib_info[static_cast<size_t>(attrib)];
				shader.program->initAttribute(entry.name, entry.default_value);
			}
		}
		nprintf(("shaders", "\t%s\n", variant.description));
	});
	// Comes last because setting sampler uniforms requires the program made current above.
	set_default_uniforms(shader);
}

} // namespace

// Returns the size of GL_shader when nothing matches, an index no record has. With five records, 5
// means not built yet.
int opengl_get_shader_idx(shader_type type, unsigned int flags)
{
	const auto it = GL_shader_map.find({type, flags});
	return it == GL_shader_map.end() ? static_cast<int>(GL_shader.size()) : it->second;
}

// Always builds, without looking for an existing program; use gr_opengl_maybe_create_shader for
// that. The first slot freed by opengl_delete_shader is reused before the vector grows, so a
// handle kept after deletion may later name a different program.
int opengl_compile_shader(shader_type type, unsigned int flags)
{
	Assertion(type < NUM_SHADER_TYPES, "sdr < NUM_SHADER_TYPES");
	DebugGroup group("Creating new shader");
	opengl_shader_t shader;
	opengl_compile_shader_actual(type, flags, shader);
	opengl_shader_set_current(nullptr);
	// The build has already set Current_shader to null while leaving the new program bound, so the
	// call above returns early and this line does the unbinding.
	GL_state.UseProgram(0);

	int index = -1;
	for (size_t i = 0; i < GL_shader.size(); ++i) {
		if (GL_shader[i].shader == NUM_SHADER_TYPES) {
			index = static_cast<int>(i);
			GL_shader[i] = std::move(shader);
			break;
		}
	}
	if (index < 0) {
		// No shader is current here, so moving the records cannot leave Current_shader dangling.
		index = static_cast<int>(GL_shader.size());
		GL_shader.push_back(std::move(shader));
	}
	GL_shader_map[{type, flags}] = index;
	return index;
}

int gr_opengl_maybe_create_shader(shader_type type, unsigned int flags)
{
	const int index = opengl_get_shader_idx(type, flags);
	if (index < static_cast<int>(GL_shader.size())) {
		return index;
	}
	return opengl_compile_shader(type, flags);
}

// Frees the program but keeps the slot, so the handles of other programs stay valid. The map entry
// must be erased first, while the record still holds the type and flags that form its key.
void opengl_delete_shader(int handle)
{
	Assertion(handle >= 0, "sdr_handle >= 0");
	Assertion(handle < static_cast<int>(GL_shader.size()), "sdr_handle < (int)GL_shader.size()");
	opengl_shader_t& shader = GL_shader[static_cast<size_t>(handle)];
	if (Current_shader == &shader) {
		opengl_shader_set_current(nullptr);
	}
	GL_shader_map.erase({shader.shader, shader.flags});
	shader.program.reset();
	shader.flags = 0;
	shader.flags2 = 0;
	shader.shader = NUM_SHADER_TYPES;
}

// Does nothing when the record is already current, which is why code that binds a program directly
// has to clear Current_shader. Null, or a record without a program, unbinds. Vertex attribute
// state is reset on each switch, so arrays enabled for the previous shader do not carry over.
void opengl_shader_set_current(opengl_shader_t* shader)
{
	if (Current_shader == shader) {
		return;
	}
	DebugGroup group("Set shader");
	GL_state.Array.ResetVertexAttribs();
	if (shader != nullptr && shader->program != nullptr) {
		shader->program->use();
	} else {
		GL_state.UseProgram(0);
	}
	Current_shader = shader;
}

void opengl_shader_set_current(int handle)
{
	Assertion(handle >= 0, "handle >= 0");
	Assertion(handle < static_cast<int>(GL_shader.size()), "handle < (int)GL_shader.size()");
	opengl_shader_set_current(&GL_shader[static_cast<size_t>(handle)]);
}

// Rebuilds each live program in place, so handles and map entries stay valid. Sampler units go
// back to the defaults of set_default_uniforms. The progress callback gets the index before each
// slot, free ones included, and is not called with index equal to the total at the end.
void gr_opengl_recompile_all_shaders(const std::function<void(size_t, size_t)>& progress)
{
	opengl_shader_set_current(nullptr);
	for (size_t i = 0; i < GL_shader.size(); ++i) {
		if (progress) {
			progress(i, GL_shader.size());
		}
		opengl_shader_t& shader = GL_shader[i];
		if (shader.shader == NUM_SHADER_TYPES) {
			continue;
		}
		shader.program.reset();
		opengl_compile_shader_actual(shader.shader, shader.flags, shader);
	}
	opengl_shader_set_current(nullptr);
	// As after a single build, the last program is still bound although Current_shader is null.
	GL_state.UseProgram(0);
}

void opengl_shader_init()
{
	glGenTextures(1, &Framebuffer_fallback_texture_id);
	GL_state.Texture.SetActiveUnit(0);
	GL_state.Texture.SetTarget(GL_TEXTURE_2D);
	GL_state.Texture.Enable(Framebuffer_fallback_texture_id);
	// One transparent black texel, so sampling the fallback gives zero in all four channels.
	const uint8_t zeros[4] = {0, 0, 0, 0};
	opengl_tex_image_2d(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, zeros);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
	GL_state.Texture.Enable(0);

	GL_shader.clear();
	GL_shader_map.clear();
	// Room for 32 records before the vector first has to move them.
	GL_shader.reserve(32);
	Current_shader = nullptr;

	// Old files go before the first program is requested, so that request cannot load an expired
	// binary.
	opengl_purge_old_shader_cache();

	// The effect, shield and deferred programs come with the passes that use them; each is built
	// on its first request until then.
	nprintf(("shaders", "Compiling passthrough shader...\n"));
	gr_opengl_maybe_create_shader(SDR_TYPE_PASSTHROUGH_RENDER, 0);
	mprintf(("\n"));
}

// Must run while the GL context is alive, since clearing GL_shader deletes the programs. The
// pointer is reset first because its target is about to vanish. Zeroing the texture name makes a
// second call skip the deletion.
void opengl_shader_shutdown()
{
	Current_shader = nullptr;
	GL_shader.clear();
	GL_shader_map.clear();
	if (Framebuffer_fallback_texture_id != 0) {
		GL_state.Texture.Delete(Framebuffer_fallback_texture_id);
		glDeleteTextures(1, &Framebuffer_fallback_texture_id);
		Framebuffer_fallback_texture_id = 0;
	}
}

// ---- Parameter records -------------------------------------------------------------------------

void opengl_shader_set_passthrough(bool textured, bool hdr)
{
	// The program is made current first, so the matrices and the record below apply to it. The
	// first call may build it.
	opengl_shader_set_current(gr_opengl_maybe_create_shader(SDR_TYPE_PASSTHROUGH_RENDER, 0));
	gr_matrix_set_uniforms();
	opengl_set_generic_uniform_data<graphics::generic_data::passthrough_data>(
	    [&](graphics::generic_data::passthrough_data& data) {
		    data.noTexturing = textured ? 0 : 1;
		    data.srgb = hdr ? 1 : 0;
	    });
}

// Fills the record for a program that is already current; Current_shader must not be null. A null
// color means opaque white. color_scale counts only with high dynamic range on, otherwise
// intensity is 1.
void opengl_shader_set_default_material(bool textured, bool alpha, const vec4* color, float color_scale,
                                        unsigned int array_index, const material::clip_plane& clip)
{
	Current_shader->program->Uniforms.setTextureUniform("baseMap", 0);
	opengl_set_generic_uniform_data<graphics::genericData_default_material_v_sdr>(
	    [&](graphics::genericData_default_material_v_sdr& data) {
		    data.noTexturing = textured ? 0 : 1;
		    // Untextured draws use layer 0 whatever index was passed.
		    data.baseMapIndex = textured ? static_cast<std::int32_t>(array_index) : 0;
		    data.alphaTexture = alpha ? 1 : 0;
		    if (GL_high_dynamic_range) {
			    data.srgb = 1;
			    data.intensity = color_scale;
		    } else {
			    data.srgb = 0;
			    data.intensity = 1.0f;
		    }
		    data.alphaThreshold = GL_alpha_threshold;
		    data.color = color != nullptr ? *color : vec4{{1.0f, 1.0f, 1.0f, 1.0f}};
		    if (clip.enabled) {
			    data.clipEnabled = 1;
			    data.clipEquation.xyzw.x = clip.normal.xyz.x;
			    data.clipEquation.xyzw.y = clip.normal.xyz.y;
			    data.clipEquation.xyzw.z = clip.normal.xyz.z;
			    // The equation is zero for points on the plane and positive on the side the normal
			    // points to. Normal (0,1,0) through (0,5,0) gives w = -5, so a point at y = 7
			    // yields 2 and one at y = 3 yields -2.
			    data.clipEquation.xyzw.w = -vm_vec_dot(&clip.normal, &clip.position);
			    data.modelMatrix = gr_model_matrix_stack.get_transform();
		    } else {
			    // With clipping off, the equation and model matrix are not written, so the shader
			    // must test clipEnabled before using them.
			    data.clipEnabled = 0;
		    }
	    });
	gr_matrix_set_uniforms();
}
