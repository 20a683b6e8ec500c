/*
 * Creates an OpenGL ES context on a window, starts and stops the renderer around it, and fills the
 * table of operations in gr_screen with this back end's functions. gr_opengl_init takes over the
 * window operations, opens the main viewport, checks what the driver offers and then starts the
 * state cache, textures, shaders and post-processing. These steps issue GL calls, so they come
 * after the context has been made current. A single context serves every viewport, and
 * gr_opengl_use_viewport moves it between windows. Shutdown deletes the GL objects first, then the
 * context, and leaves windows and window operations to its callers.
 */
#include "graphics/opengl/gropengl.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <cstdio>
#include <vector>

#include "cmdline/cmdline.h"
#include "debugconsole/console.h"
#include "globalincs/systemvars.h"
#include "graphics/matrix.h"
#include "graphics/opengl/gropengldraw.h"
#include "graphics/opengl/gropenglinternal.h"
#include "graphics/opengl/gropenglpostprocessing.h"
#include "graphics/opengl/gropenglrendertarget.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/gropengltexture.h"
#include "graphics/opengl/gropengltnl.h"
#include "libs/renderdoc/renderdoc.h"
#include "lighting/lighting.h"
#include "mod_table/mod_table.h"
#include "options/OptionsManager.h"
#include "osapi/osregistry.h"

// Filled by read_extensions once a context is current; until then every flag reads as unsupported.
opengl_extensions GL_extensions;
// Becomes true only after the context and its version have been accepted. gr_opengl_cleanup does
// nothing while it is false.
bool GL_initted = false;
// Major version times ten plus minor, as libepoxy reports it: 32 stands for 3.2.
int GL_version = 0;
// Major version times one hundred plus minor: 320 stands for shading language 3.20.
int GLSL_version = 0;
int Use_PBOs = 0;
// The vertex array object made at start-up. It is bound again after the interface back end has
// drawn, and zero means there is none.
GLuint GL_vao = 0;
// Vendor, renderer, version and shading language strings joined by newlines, so a change in any of
// the four gives a different text.
std::string GL_implementation_id;
// Program binary formats the driver lists; empty when it reports none.
std::vector<GLint> GL_binary_formats;

namespace {

// Owned here and created through graphic_operations, so it is released before that object on every
// shutdown path.
std::unique_ptr<os::OpenGLContext> GL_context;
std::unique_ptr<os::GraphicsOperations> graphic_operations;
// Not owned: the viewport belongs to the os layer once it has been added there.
os::Viewport* current_viewport = nullptr;

const char* yes_no(bool value) { return value ? "YES" : "NO"; }

const char* gl_string(GLenum name)
{
	// glGetString returns null on an error, which neither a %s format nor std::string accepts, so
	// an empty text takes its place.
	const auto* text = reinterpret_cast<const char*>(glGetString(name));
	return text != nullptr ? text : "";
}

// ---- Debug output ------------------------------------------------------------------------------

const char* debug_source(GLenum source)
{
	// Application messages have no case because debug_callback drops them before it asks for a
	// name.
	switch (source) {
	case GL_DEBUG_SOURCE_API_KHR: return "OpenGL";
	case GL_DEBUG_SOURCE_WINDOW_SYSTEM_KHR: return "WindowSys";
	case GL_DEBUG_SOURCE_SHADER_COMPILER_KHR: return "Shader Compiler";
	case GL_DEBUG_SOURCE_THIRD_PARTY_KHR: return "Third Party";
	case GL_DEBUG_SOURCE_OTHER_KHR: return "Other";
	default: return "Unknown";
	}
}

const char* debug_type(GLenum type)
{
	switch (type) {
	case GL_DEBUG_TYPE_ERROR_KHR: return "Error";
	case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR_KHR: return "Deprecated behavior";
	case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR_KHR: return "Undefined behavior";
	case GL_DEBUG_TYPE_PORTABILITY_KHR: return "Portability";
	case GL_DEBUG_TYPE_PERFORMANCE_KHR: return "Performance";
	case GL_DEBUG_TYPE_OTHER_KHR: return "Other";
	default: return "Unknown";
	}
}

const char* debug_severity(GLenum severity)
{
	switch (severity) {
	case GL_DEBUG_SEVERITY_HIGH_KHR: return "High";
	case GL_DEBUG_SEVERITY_MEDIUM_KHR: return "Medium";
	case GL_DEBUG_SEVERITY_LOW_KHR: return "Low";
	default: return "Unknown";
	}
}

void GLAPIENTRY debug_callback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei, const GLchar* message,
                               const void*)
{
	// The debug groups that gr_opengl_push_debug_group opens are reported back as messages with
	// this source. Dropping them keeps the log free of the program's own markers.
	if (source == GL_DEBUG_SOURCE_APPLICATION_KHR) {
		return;
	}
	// High severity goes to the general log; everything else goes to the "OpenGL Debug" channel,
	// which can be filtered separately.
	if (severity == GL_DEBUG_SEVERITY_HIGH_KHR) {
		mprintf(("OpenGL Debug: Source:%s\tType:%s\tID:%d\tSeverity:%s\tMessage:%s\n", debug_source(source),
		         debug_type(type), static_cast<int>(id), debug_severity(severity), message));
	} else {
		nprintf(("OpenGL Debug", "OpenGL Debug: Source:%s\tType:%s\tID:%d\tSeverity:%s\tMessage:%s\n",
		         debug_source(source), debug_type(type), static_cast<int>(id), debug_severity(severity), message));
	}
}

void setup_debug_output()
{
	if (!GL_extensions.debug_output) {
		return;
	}
	nprintf(("OpenGL Debug", "Using OpenGL debug extension\n"));
	// With synchronous output the driver calls back on the calling thread before the offending GL
	// call returns, so a breakpoint in the callback shows that call on the stack.
	glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS_KHR);
	// Don't-care for source, type and severity selects every message, including the low-severity
	// ones that are off by default.
	glDebugMessageControlKHR(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
	glDebugMessageCallbackKHR(debug_callback, nullptr);
	GLint max_length = 0;
	glGetIntegerv(GL_MAX_DEBUG_MESSAGE_LENGTH_KHR, &max_length);
	// One more than the reported limit keeps the buffer from being empty, even if the query leaves
	// max_length at zero.
	std::vector<GLchar> text(static_cast<size_t>(max_length) + 1);
	GLint pending = 0;
	glGetIntegerv(GL_DEBUG_LOGGED_MESSAGES_KHR, &pending);
	// Messages raised before the callback was installed wait in the driver's log. They are fetched
	// one at a time and passed through the same callback, so they are filtered and formatted
	// alike.
	while (pending > 0) {
		GLenum source = 0, type = 0, severity = 0;
		GLuint id = 0;
		GLsizei length = 0;
		// A result of zero means nothing was fetched. Without the break, a count that stays above
		// zero would keep this loop going forever.
		if (glGetDebugMessageLogKHR(1, static_cast<GLsizei>(text.size()), &source, &type, &id, &severity, &length,
		                            text.data()) == 0) {
			break;
		}
		debug_callback(source, type, id, severity, length, text.data(), nullptr);
		glGetIntegerv(GL_DEBUG_LOGGED_MESSAGES_KHR, &pending);
	}
}

// ---- Context -----------------------------------------------------------------------------------

int opengl_init_display_device()
{
	// Returns 0 on success and 1 on failure. On failure nothing has been registered with the os
	// layer, and the local viewport is destroyed on return.
	os::ViewPortProperties attrs;
	attrs.enable_opengl = true;
	attrs.enable_vulkan = false;
	// This version goes into the request for the window; each context attempt further down
	// replaces it in its own copy of the attributes.
	attrs.gl_attributes.major_version = 3;
	attrs.gl_attributes.minor_version = 2;
	attrs.gl_attributes.profile = os::OpenGLProfile::ES;
	attrs.gl_attributes.flags.set(os::OpenGLContextFlags::Debug);
	attrs.width = static_cast<uint32_t>(gr_screen.max_w);
	attrs.height = static_cast<uint32_t>(gr_screen.max_h);
	attrs.title = !Window_title.empty() ? Window_title : Osreg_title;

	// The mode is 0 for a plain window, 1 for borderless and 2 for fullscreen. In VR the block is
	// skipped, so neither flag is set and the window stays plain.
	if (!Cmdline_enable_vr) {
		int mode = 0;
		if (Using_in_game_options) {
			mode = static_cast<int>(Gr_configured_window_state);
			// An integer stored in the configuration overrides the configured window state. A
			// missing value or one of another type leaves that state in force.
			const json_ptr value = options::OptionsManager::instance()->getValueFromConfig("Graphics.WindowMode");
			if (json_is_integer(value.get())) {
				mode = static_cast<int>(json_integer_value(value.get()));
			}
		} else {
			mode = Cmdline_window ? 0 : (Cmdline_fullscreen_window ? 1 : 2);
		}
		if (mode == 1) {
			attrs.flags.set(os::ViewPortFlags::Borderless);
		} else if (mode == 2) {
			attrs.flags.set(os::ViewPortFlags::Fullscreen);
		}
	}
	if (Cmdline_capture_mouse) {
		attrs.flags.set(os::ViewPortFlags::Capture_Mouse);
	}

	auto viewport = gr_opengl_create_viewport(attrs);
	if (viewport == nullptr) {
		return 1;
	}
	// Drivers refuse versions they cannot give; the list runs down to the one the renderer needs.
	static const std::pair<uint32_t, uint32_t> versions[] = {{4, 5}, {4, 4}, {4, 3}, {4, 2},
	                                                         {4, 1}, {4, 0}, {3, 3}, {3, 2}};
	// The first version the driver grants ends the search, so 3.2 is tried only after all the
	// higher ones have been refused. The profile and the debug flag stay the same for each
	// attempt.
	for (const auto& version : versions) {
		os::OpenGLContextAttributes gl_attrs = attrs.gl_attributes;
		gl_attrs.major_version = version.first;
		gl_attrs.minor_version = version.second;
		GL_context = graphic_operations->createOpenGLContext(viewport.get(), gl_attrs);
		if (GL_context != nullptr) {
			break;
		}
	}
	if (GL_context == nullptr) {
		return 1;
	}
	// After the move the local pointer is empty, so the rest works with the raw pointer that
	// addViewport returns.
	os::Viewport* view = os::addViewport(std::move(viewport));
	os::setMainViewPort(view);
	// GL calls and libepoxy's queries act on the thread's current context, so nothing that follows
	// in gr_opengl_init may come before this.
	graphic_operations->makeOpenGLContextCurrent(view, GL_context.get());
	current_viewport = view;
	return 0;
}

void read_extensions()
{
	// Start from all false, so that a second start-up keeps nothing from an earlier context. The
	// queries need the context to be current.
	GL_extensions = {};
	GL_extensions.debug_output = epoxy_has_gl_extension("GL_KHR_debug");
	GL_extensions.gpu_shader5 = epoxy_has_gl_extension("GL_EXT_gpu_shader5");
	GL_extensions.texture_compression_s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
	GL_extensions.texture_compression_bptc = epoxy_has_gl_extension("GL_EXT_texture_compression_bptc");
	GL_extensions.depth_clamp = epoxy_has_gl_extension("GL_EXT_depth_clamp");
	GL_extensions.clip_cull_distance = epoxy_has_gl_extension("GL_EXT_clip_cull_distance");
	GL_extensions.get_program_binary = epoxy_has_gl_extension("GL_OES_get_program_binary");
	GL_extensions.buffer_storage = epoxy_has_gl_extension("GL_EXT_buffer_storage");
	GL_extensions.texture_format_bgra8888 = epoxy_has_gl_extension("GL_EXT_texture_format_BGRA8888");
	GL_extensions.texture_filter_anisotropic = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
	GL_extensions.multisampled_render_to_texture = epoxy_has_gl_extension("GL_EXT_multisampled_render_to_texture");
	GL_extensions.multisampled_render_to_texture2 = epoxy_has_gl_extension("GL_EXT_multisampled_render_to_texture2");
	GL_extensions.disjoint_timer_query = epoxy_has_gl_extension("GL_EXT_disjoint_timer_query");
}

void present_cleared_frames(int count)
{
	// Each round sets up, clears and flips a frame; after the loop one more is set up and cleared
	// but not flipped. With a count of 2 that makes three clears and two flips, and drawing can
	// start on a cleared frame.
	for (int i = 0; i < count; ++i) {
		gr_setup_frame();
		gr_opengl_reset_clip();
		gr_opengl_clear();
		gr_opengl_flip();
	}
	gr_setup_frame();
	gr_opengl_clear();
}

} // namespace

// ---- Viewports ---------------------------------------------------------------------------------

std::unique_ptr<os::Viewport> gr_opengl_create_viewport(const os::ViewPortProperties& props)
{
	// Works on a copy, since the pixel format, the profile and the OpenGL flag are fixed here
	// whatever the caller passed in.
	os::ViewPortProperties attrs = props;
	// At 32 bits per pixel the window asks for alpha, 24 bits of depth and 8 of stencil. At other
	// depths it asks for no alpha, 16 bits of depth and 1 of stencil.
	const bool deep = gr_screen.bits_per_pixel == 32;
	attrs.pixel_format.red_size = static_cast<uint32_t>(Gr_red.bits);
	attrs.pixel_format.green_size = static_cast<uint32_t>(Gr_green.bits);
	attrs.pixel_format.blue_size = static_cast<uint32_t>(Gr_blue.bits);
	attrs.pixel_format.alpha_size = deep ? static_cast<uint32_t>(Gr_alpha.bits) : 0;
	attrs.pixel_format.depth_size = deep ? 24 : 16;
	attrs.pixel_format.stencil_size = deep ? 8 : 1;
	// The sample count comes from the configuration and falls back to 0, which asks for no
	// multisampling.
	attrs.pixel_format.multi_samples = os_config_read_uint(nullptr, "OGL_AntiAliasSamples", 0);
	// The main window is created through this function too, so all viewports share one kind of
	// pixel format. That matters because the same context is made current on each of them.
	attrs.enable_opengl = true;
	attrs.gl_attributes.profile = os::OpenGLProfile::ES;
	return graphic_operations->createViewport(attrs);
}

void gr_opengl_use_viewport(os::Viewport* view)
{
	// A call without a viewport, or before a context exists, is ignored and leaves the current
	// viewport as it was.
	if (view == nullptr || GL_context == nullptr) {
		return;
	}
	graphic_operations->makeOpenGLContextCurrent(view, GL_context.get());
	current_viewport = view;
	// The new window may differ in size from the last one, so the screen dimensions follow it at
	// once.
	const auto size = view->getSize();
	gr_screen_resize(static_cast<int>(size.first), static_cast<int>(size.second));
}

void opengl_set_vsync(bool enable)
{
	if (GL_context == nullptr) {
		return;
	}
	// An interval of -1 asks for adaptive sync, where a late frame is shown at once instead of
	// waiting for the next refresh. Not every platform accepts it, and then the ordinary interval
	// of 1 is used.
	if (!enable) {
		GL_context->setSwapInterval(0);
	} else if (!GL_context->setSwapInterval(-1)) {
		GL_context->setSwapInterval(1);
	}
}

// ---- Capabilities ------------------------------------------------------------------------------

bool gr_opengl_is_capable(gr_capability capability)
{
	// Several answers depend on options and command-line flags that are read at each call, so a
	// caller that stores a result may miss a later change. Capabilities without a case report
	// false.
	switch (capability) {
	case gr_capability::CAPABILITY_ENVIRONMENT_MAP: return true;
	// gr_opengl_init clears this flag and the height map one when the GPU has too few texture
	// units, so both answers are final only after start-up.
	case gr_capability::CAPABILITY_NORMAL_MAP: return Cmdline_normal != 0;
	case gr_capability::CAPABILITY_HEIGHT_MAP: return Cmdline_height != 0;
	case gr_capability::CAPABILITY_SOFT_PARTICLES:
	case gr_capability::CAPABILITY_DISTORTION:
		return Gr_enable_soft_particles && !Cmdline_no_fbo && !Cmdline_no_geo_sdr_effects;
	case gr_capability::CAPABILITY_POST_PROCESSING:
		// Needs the post-processing set-up to have succeeded as well as the option, so this stays
		// false until opengl_post_process_init has run.
		return opengl_post_process_initialized() && Gr_post_processing_enabled && !Cmdline_no_fbo;
	case gr_capability::CAPABILITY_DEFERRED_LIGHTING: return !Cmdline_no_fbo && light_deferred_enabled();
	case gr_capability::CAPABILITY_SHADOWS: return !Cmdline_no_geo_sdr_effects;
	case gr_capability::CAPABILITY_THICK_OUTLINE: return !Cmdline_no_geo_sdr_effects;
	case gr_capability::CAPABILITY_BATCHED_SUBMODELS: return true;
	case gr_capability::CAPABILITY_TIMESTAMP_QUERY: return GL_extensions.disjoint_timer_query;
	case gr_capability::CAPABILITY_SEPARATE_BLEND_FUNCTIONS: return true;
	case gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING: return GL_extensions.buffer_storage;
	case gr_capability::CAPABILITY_BPTC: return GL_extensions.texture_compression_bptc;
	case gr_capability::CAPABILITY_S3TC: return GL_extensions.texture_compression_s3tc;
	// ETC2 decoding is a required part of OpenGL ES 3.0, so no extension has to be checked.
	case gr_capability::CAPABILITY_ETC2: return true;
	case gr_capability::CAPABILITY_LARGE_SHADER: return !Cmdline_no_large_shaders;
	case gr_capability::CAPABILITY_INSTANCED_RENDERING: return true;
	case gr_capability::CAPABILITY_QUERIES_REUSABLE: return true;
	default: return false;
	}
}

bool gr_opengl_get_property(gr_property property, void* destination)
{
	// The destination must point to an int for the two uniform buffer properties and to a float
	// for the anisotropy. For an unknown property it is left untouched and the result is false.
	switch (property) {
	case gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT:
		*static_cast<int*>(destination) = GL_state.Constants.GetUniformBufferOffsetAlignment();
		return true;
	case gr_property::UNIFORM_BUFFER_MAX_SIZE:
		*static_cast<int*>(destination) = GL_state.Constants.GetMaxUniformBlockSize();
		return true;
	case gr_property::MAX_ANISOTROPY:
		*static_cast<float*>(destination) = GL_state.Constants.GetMaxAnisotropy();
		return true;
	default:
		return false;
	}
}

void gr_opengl_push_debug_group(const char* name)
{
	if (GL_extensions.debug_output) {
		// A length of -1 tells GL that the name ends with a null character.
		glPushDebugGroupKHR(GL_DEBUG_SOURCE_APPLICATION_KHR, 0, -1, name);
	}
}

void gr_opengl_pop_debug_group()
{
	// Tests the same flag as the push, so pushes and pops stay paired whether or not the extension
	// exists.
	if (GL_extensions.debug_output) {
		glPopDebugGroupKHR();
	}
}

// ---- Start-up and shutdown ---------------------------------------------------------------------

bool gr_opengl_init(std::unique_ptr<os::GraphicsOperations>&& graphicsOps)
{
	// A repeated start-up first takes down the running renderer, including its windows and the old
	// window operations, before the new ones are stored.
	if (GL_initted) {
		gr_opengl_cleanup(false);
	}
	mprintf(("Initializing OpenGL graphics device at %ix%i with %i-bit color...\n", gr_screen.max_w, gr_screen.max_h,
	         gr_screen.bits_per_pixel));
	renderdoc::loadApi();
	// Ownership passes to this file here. The failure paths below therefore reset the pointer
	// themselves.
	graphic_operations = std::move(graphicsOps);
	Assertion(graphic_operations != nullptr, "The OpenGL ES renderer needs window operations");

	// A failure here means no viewport was added, so unlike the later failure paths this one has
	// no viewports to close. The context is null too, and gr_opengl_shutdown skips the GL objects.
	if (opengl_init_display_device() != 0) {
		gr_opengl_shutdown();
		graphic_operations.reset();
		Error(LOCATION,
		      "Unable to initialize display device!\nThis most likely means that your graphics drivers do not support "
		      "the minimum required OpenGL version which is %d.%d.\n",
		      MIN_REQUIRED_GL_VERSION / 10, MIN_REQUIRED_GL_VERSION % 10);
		return false;
	}
	// libepoxy resolves the entry points itself; the context's own lookup must still find them, or
	// there is no usable GL behind it.
	auto* const loader = GL_context->getLoaderFunction();
	// A desktop GL context is turned down as well, since the renderer is written for OpenGL ES.
	// The order of clean-up matters: first the context, then the windows, then the operations that
	// made them.
	if (loader == nullptr || loader("glGetString") == nullptr || epoxy_is_desktop_gl()) {
		gr_opengl_shutdown();
		os::closeAllViewports();
		graphic_operations.reset();
		Error(LOCATION, "Failed to load OpenGL!");
		return false;
	}
	GL_version = epoxy_gl_version();
	if (GL_version < MIN_REQUIRED_GL_VERSION) {
		const int version = GL_version;
		gr_opengl_shutdown();
		os::closeAllViewports();
		graphic_operations.reset();
		Error(LOCATION,
		      "Current GL Version of %d.%d is less than the required version of %d.%d.\nSwitch video modes or update "
		      "your drivers.",
		      version / 10, version % 10, MIN_REQUIRED_GL_VERSION / 10, MIN_REQUIRED_GL_VERSION % 10);
		return false;
	}
	// From here on gr_opengl_cleanup has something to take down. Extensions are read next because
	// setup_debug_output depends on the debug flag among them.
	GL_initted = true;
	read_extensions();
	setup_debug_output();

	mprintf(("  OpenGL Vendor    : %s\n", gl_string(GL_VENDOR)));
	mprintf(("  OpenGL Renderer  : %s\n", gl_string(GL_RENDERER)));
	mprintf(("  OpenGL Version   : %s\n", gl_string(GL_VERSION)));
	mprintf(("  GLSL Version\t  : %s\n", gl_string(GL_SHADING_LANGUAGE_VERSION)));
	mprintf(("\n"));
	mprintf(("Extensions: \n"));
	mprintf(("  Geo shader support : %s\n", yes_no(GL_extensions.gpu_shader5)));
	mprintf(("  Layered viewport support : %s\n", yes_no(false)));
	mprintf(("  S3TC texture support : %s\n", yes_no(GL_extensions.texture_compression_s3tc)));
	mprintf(("  BPTC texture support : %s\n", yes_no(GL_extensions.texture_compression_bptc)));
	GLint draw_buffers = 0;
	glGetIntegerv(GL_MAX_DRAW_BUFFERS, &draw_buffers);
	mprintf(("  Max draw buffers : %d\n", draw_buffers));
	// Only a warning: start-up goes on with deferred lighting still enabled.
	if (draw_buffers < 6 && !Cmdline_no_deferred_lighting) {
		Warning(LOCATION, "Deferred lightning is enabled in settings but the gpu does not support the minimum of 6 "
		                  "draw buffers. This will result in rendering errors.");
	}
	mprintf(("  Depth Clamp support : %s\n", yes_no(GL_extensions.depth_clamp)));
	mprintf(("  HW Cull distance support : %s\n", yes_no(GL_extensions.clip_cull_distance)));
	mprintf(("  Precompiled shaders support : %s\n", yes_no(GL_extensions.get_program_binary)));
	mprintf(("  Immutable buffer storage support : %s\n", yes_no(GL_extensions.buffer_storage)));
	mprintf(("  BGRA8888 format support: %s\n", yes_no(GL_extensions.texture_format_bgra8888)));
	mprintf(("  Anisotropic filter support: %s\n", yes_no(GL_extensions.texture_filter_anisotropic)));
	mprintf(("  Multisampled render to texture support: %s\n", yes_no(GL_extensions.multisampled_render_to_texture)));
	mprintf(("  Multisampled render to texture support 2: %s\n", yes_no(GL_extensions.multisampled_render_to_texture2)));
	mprintf(("\n"));

	GL_implementation_id = std::string(gl_string(GL_VENDOR)) + "\n" + gl_string(GL_RENDERER) + "\n" +
	                       gl_string(GL_VERSION) + "\n" + gl_string(GL_SHADING_LANGUAGE_VERSION);
	// The count starts at zero because a failed query leaves the variable unchanged. The list is
	// then empty and the second query is skipped; clamping keeps a negative count from turning
	// into a huge size.
	GLint num_formats = 0;
	glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS_OES, &num_formats);
	GL_binary_formats.assign(static_cast<size_t>(std::max(num_formats, 0)), 0);
	if (num_formats > 0) {
		glGetIntegerv(GL_PROGRAM_BINARY_FORMATS_OES, GL_binary_formats.data());
	}

	// Pixel buffer objects are used unless the command line turns them off.
	Use_PBOs = Cmdline_no_pbo ? 0 : 1;
	int major = 0, minor = 0;
	// The text "OpenGL ES GLSL ES 3.20" gives major 3 and minor 20, hence 320. If the text has
	// another form, GLSL_version keeps its earlier value, 0 on a first start, and the check below
	// reports an error.
	if (sscanf(gl_string(GL_SHADING_LANGUAGE_VERSION), "OpenGL ES GLSL ES %d.%d", &major, &minor) == 2) {
		GLSL_version = major * 100 + minor;
	}
	if (GLSL_version < MIN_REQUIRED_GLSL_VERSION) {
		Error(LOCATION,
		      "Current GL Shading Language Version of %d is less than the required version of %d. Switch video modes "
		      "or update your drivers.",
		      GLSL_version, MIN_REQUIRED_GLSL_VERSION);
	}
	GLint texture_units = 0;
	glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &texture_units);
	// With 4 units normal and height maps are both switched off, with 5 only height maps, and with
	// 6 or more both keep their settings. Changing the command-line flags is enough, since
	// gr_opengl_is_capable reads them.
	if (texture_units < 4) {
		Error(LOCATION, "Not enough texture units found for proper rendering support! We need at least 4, we found %d.",
		      texture_units);
	} else if (texture_units < 5) {
		mprintf(("Not enough texture units for height and normal map support. We need at least 5, we found %d.\n",
		         texture_units));
		Cmdline_normal = 0;
		Cmdline_height = 0;
	} else if (texture_units < 6) {
		mprintf(("Not enough texture units for height map support. We need at least 6, we found %d.\n", texture_units));
		Cmdline_height = 0;
	}

	// The state cache starts first, because the vertex array, texture and array bindings that
	// follow are made through it and recorded there.
	GL_state.init();
	glGenVertexArrays(1, &GL_vao);
	GL_state.BindVertexArray(GL_vao);
	// At least one unit is kept, so that unit 0, which is enabled just below, exists even if the
	// query returned nothing.
	GL_state.Texture.init(static_cast<GLuint>(std::max(texture_units, 1)));
	GL_state.Array.init(1);
	GL_state.Constants.init();
	opengl_set_texture_target(GL_TEXTURE_2D);
	GL_state.Texture.Enable(0, GL_TEXTURE_2D, 0);

	// The subsystems start only now, with the version checks passed, the texture limits known and
	// the state cache running. Their shutdown calls are in gr_opengl_shutdown, so one added here
	// needs its counterpart there.
	glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &GL_max_renderbuffer_size);
	opengl_tcache_init();
	opengl_tnl_init();
	opengl_shader_init();
	opengl_setup_scene_textures();
	opengl_post_process_init();

	// The swap interval belongs to the context and its window, so it can be set only once both
	// exist.
	opengl_set_vsync(Gr_enable_vsync);

	gr_reset_matrices();
	gr_setup_viewport();
	// glClear leaves the depth buffer alone while depth writes are masked off. The mask is
	// therefore opened for the clear and closed again afterwards.
	GL_state.DepthMask(1);
	glClear(GL_DEPTH_BUFFER_BIT);
	glClear(GL_STENCIL_BUFFER_BIT);
	GL_state.DepthMask(0);
	glDepthRangef(0.0f, 1.0f);
	// Rows are treated as tightly packed. With GL's default alignment of 4, a row of three RGB
	// pixels, 9 bytes, would be taken as 12 and each later row would be read from the wrong place.
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	glFlush();

	// Two flips bring cleared images to both buffers of a double-buffered window, so no leftover
	// memory is shown.
	present_cleared_frames(2);

	// Collected only for the log lines below; nothing later in the function depends on them.
	GLint max_vertices = 0, max_indices = 0, max_texture = 0, max_block = 0, max_bindings = 0, alignment = 0;
	glGetIntegerv(GL_MAX_ELEMENTS_VERTICES, &max_vertices);
	glGetIntegerv(GL_MAX_ELEMENTS_INDICES, &max_indices);
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture);
	max_block = GL_state.Constants.GetMaxUniformBlockSize();
	max_bindings = GL_state.Constants.GetMaxUniformBlockBindings();
	alignment = GL_state.Constants.GetUniformBufferOffsetAlignment();
	mprintf(("  Max texture units: %i (%i)\n", texture_units, texture_units));
	mprintf(("  Max client texture states: %i (%i)\n", 1, 1));
	mprintf(("  Max elements vertices: %i\n", max_vertices));
	mprintf(("  Max elements indices: %i\n", max_indices));
	mprintf(("  Max texture size: %ix%i\n", max_texture, max_texture));
	mprintf(("  Max render buffer size: %ix%i\n", GL_max_renderbuffer_size, GL_max_renderbuffer_size));
	mprintf(("  Post-processing enabled: %s\n", Gr_post_processing_enabled ? "YES" : "NO"));
	mprintf(("  Using %s texture filter.\n", gr_texture_filter_setting() ? "trilinear" : "bilinear"));
	mprintf(("  Max uniform block size: %d\n", max_block));
	mprintf(("  Max uniform buffer bindings: %d\n", max_bindings));
	mprintf(("  Uniform buffer byte offset alignment: %d\n", alignment));

	// No bitmap counts as current at the start, so a value from an earlier renderer cannot be
	// taken for a bound one.
	gr_screen.current_bitmap = -1;
	mprintf(("... OpenGL init is complete!\n"));
	if (Cmdline_ati_color_swap) {
		GL_read_format = GL_RGBA;
	}
	return true;
}

void gr_opengl_cleanup(bool closing, int)
{
	// A second call, or one after a failed start, finds the flag false and returns.
	if (!GL_initted) {
		return;
	}
	// When the program goes on, as on a restart of the renderer, both window buffers are cleared
	// so that no old picture stays visible. On closing this is skipped.
	if (!closing) {
		gr_opengl_reset_clip();
		gr_opengl_clear();
		gr_opengl_flip();
		gr_opengl_clear();
		gr_opengl_flip();
		gr_opengl_clear();
	}
	// Needs the live context, as the clears above do, so it comes before the shutdown.
	opengl_tcache_flush();
	// Dropped before closeAllViewports, since the pointer would otherwise outlast the viewport it
	// points to.
	current_viewport = nullptr;
	// The GL objects go while their context still has its window.
	gr_opengl_shutdown();
	os::closeAllViewports();
	graphic_operations.reset();
}

void gr_opengl_shutdown()
{
	// Deleting GL objects needs a context. Without one, as after a failed display set-up, only the
	// flag and the pointers below are dealt with.
	if (GL_context != nullptr) {
		opengl_tcache_shutdown();
		opengl_kill_all_render_targets();
		opengl_tnl_shutdown();
		opengl_post_process_shutdown();
		opengl_scene_texture_shutdown();
		opengl_query_shutdown();
		opengl_shader_shutdown();
		// Setting the name back to zero keeps a repeated shutdown from deleting the same object
		// again.
		if (GL_vao != 0) {
			glDeleteVertexArrays(1, &GL_vao);
			GL_vao = 0;
		}
	}
	GL_initted = false;
	// The context is detached from its window before it is destroyed. The pointer may be null when
	// no start-up has stored any operations.
	if (graphic_operations != nullptr) {
		graphic_operations->makeOpenGLContextCurrent(nullptr, nullptr);
	}
	// Viewports and graphic_operations are left alone on purpose: callers close the windows and
	// release the operations afterwards, while this call still needed them.
	GL_context.reset();
}

// ---- The operation table -----------------------------------------------------------------------

void gr_opengl_init_function_pointers()
{
	// Only stores pointers and makes no GL call, so it needs no context. An operation added to
	// gr_screen has to be assigned here before callers can reach this back end's version.
	auto& s = gr_screen;
	s.gf_flip = gr_opengl_flip;
	s.gf_setup_frame = gr_opengl_setup_frame;
	s.gf_set_clip = gr_opengl_set_clip;
	s.gf_reset_clip = gr_opengl_reset_clip;
	s.gf_clear = gr_opengl_clear;
	s.gf_print_screen = gr_opengl_print_screen;
	s.gf_blob_screen = gr_opengl_blob_screen;
	s.gf_dump_envmap = gr_opengl_dump_envmap;
	s.gf_calculate_irrmap = gr_opengl_calculate_irrmap;
	s.gf_zbuffer_get = gr_opengl_zbuffer_get;
	s.gf_zbuffer_set = gr_opengl_zbuffer_set;
	s.gf_zbuffer_clear = gr_opengl_zbuffer_clear;
	s.gf_stencil_set = gr_opengl_stencil_set;
	s.gf_stencil_clear = gr_opengl_stencil_clear;
	s.gf_alpha_mask_set = gr_opengl_alpha_mask_set;
	s.gf_save_screen = gr_opengl_save_screen;
	s.gf_restore_screen = gr_opengl_restore_screen;
	s.gf_free_screen = gr_opengl_free_screen;
	s.gf_get_region = gr_opengl_get_region;
	s.gf_set_cull = gr_opengl_set_cull;
	s.gf_set_color_buffer = gr_opengl_set_color_buffer;
	s.gf_preload = gr_opengl_preload;
	s.gf_set_clear_color = gr_opengl_set_clear_color;
	// Render targets own a framebuffer besides their texture, so they take an extra step before
	// the common one.
	s.gf_bm_free_data = [](bitmap_slot* slot, bool release) {
		// The framebuffer record is found through the slot's texture record, which freeing resets.
		const BM_TYPE type = slot->entry.type;
		if (type == BM_TYPE_RENDER_TARGET_STATIC || type == BM_TYPE_RENDER_TARGET_DYNAMIC) {
			opengl_kill_render_target(slot);
		}
		gr_opengl_bm_free_data(slot, release);
	};
	s.gf_bm_create = gr_opengl_bm_create;
	s.gf_bm_init = gr_opengl_bm_init;
	s.gf_bm_page_in_start = gr_opengl_bm_page_in_start;
	s.gf_bm_data = gr_opengl_bm_data;
	s.gf_bm_make_render_target = gr_opengl_bm_make_render_target;
	s.gf_bm_set_render_target = gr_opengl_bm_set_render_target;
	s.gf_set_texture_addressing = gr_opengl_set_texture_addressing;
	s.gf_create_buffer = gr_opengl_create_buffer;
	s.gf_delete_buffer = gr_opengl_delete_buffer;
	s.gf_update_buffer_data = gr_opengl_update_buffer_data;
	s.gf_update_buffer_data_offset = gr_opengl_update_buffer_data_offset;
	s.gf_map_buffer = gr_opengl_map_buffer;
	s.gf_flush_mapped_buffer = gr_opengl_flush_mapped_buffer;
	s.gf_update_transform_buffer = gr_opengl_update_transform_buffer;
	s.gf_post_process_set_effect = gr_opengl_post_process_set_effect;
	s.gf_post_process_set_defaults = gr_opengl_post_process_set_defaults;
	s.gf_post_process_begin = gr_opengl_post_process_begin;
	s.gf_post_process_end = gr_opengl_post_process_end;
	s.gf_post_process_save_zbuffer = gr_opengl_post_process_save_zbuffer;
	s.gf_post_process_restore_zbuffer = gr_opengl_post_process_restore_zbuffer;
	s.gf_deferred_lighting_begin = gr_opengl_deferred_lighting_begin;
	s.gf_deferred_lighting_msaa = gr_opengl_deferred_lighting_msaa;
	s.gf_deferred_lighting_end = gr_opengl_deferred_lighting_end;
	s.gf_deferred_lighting_finish = gr_opengl_deferred_lighting_finish;
	s.gf_scene_texture_begin = gr_opengl_scene_texture_begin;
	s.gf_scene_texture_end = gr_opengl_scene_texture_end;
	s.gf_copy_effect_texture = gr_opengl_copy_effect_texture;
	s.gf_zbias = gr_opengl_zbias;
	s.gf_set_fill_mode = gr_opengl_set_fill_mode;
	s.gf_set_line_width = gr_opengl_set_line_width;
	s.gf_sphere = gr_opengl_sphere;
	s.gf_maybe_create_shader = gr_opengl_maybe_create_shader;
	s.gf_recompile_all_shaders = gr_opengl_recompile_all_shaders;
	s.gf_clear_states = gr_opengl_clear_states;
	s.gf_update_texture = gr_opengl_update_texture;
	s.gf_get_bitmap_from_texture = gr_opengl_get_bitmap_from_texture;
	s.gf_shadow_map_start = gr_opengl_shadow_map_start;
	s.gf_shadow_map_end = gr_opengl_shadow_map_end;
	s.gf_start_decal_pass = gr_opengl_start_decal_pass;
	s.gf_stop_decal_pass = gr_opengl_stop_decal_pass;
	s.gf_render_model = gr_opengl_render_model;
	s.gf_render_shadow_draw = gr_opengl_render_shadow_draw;
	s.gf_render_shield_impact = gr_opengl_render_shield_impact;
	s.gf_render_primitives = gr_opengl_render_primitives;
	s.gf_render_primitives_particle = gr_opengl_render_primitives_particle;
	s.gf_render_primitives_distortion = gr_opengl_render_primitives_distortion;
	s.gf_render_movie = gr_opengl_render_movie;
	s.gf_render_primitives_batched = gr_opengl_render_primitives_batched;
	s.gf_render_nanovg = gr_opengl_render_nanovg;
	s.gf_render_decals = gr_opengl_render_decals;
	s.gf_render_rocket_primitives = gr_opengl_render_rocket_primitives;
	s.gf_is_capable = gr_opengl_is_capable;
	s.gf_get_property = gr_opengl_get_property;
	s.gf_push_debug_group = gr_opengl_push_debug_group;
	s.gf_pop_debug_group = gr_opengl_pop_debug_group;
	// The base figures are written first; the scene and post-processing targets are then added on
	// top of the render target total.
	s.gf_get_memory_stats = [](gr_memory_stats& stats) {
		gr_opengl_get_memory_stats(stats);
		stats.gpu_render_target_bytes += opengl_get_scene_render_target_bytes();
		stats.gpu_render_target_bytes += opengl_get_postprocessing_render_target_bytes();
	};
	s.gf_create_query_object = gr_opengl_create_query_object;
	s.gf_query_value = gr_opengl_query_value;
	s.gf_query_value_available = gr_opengl_query_value_available;
	s.gf_get_query_value = gr_opengl_get_query_value;
	s.gf_delete_query_object = gr_opengl_delete_query_object;
	s.gf_create_viewport = gr_opengl_create_viewport;
	s.gf_use_viewport = gr_opengl_use_viewport;
	s.gf_bind_uniform_buffer = gr_opengl_bind_uniform_buffer;
	s.gf_sync_fence = gr_opengl_sync_fence;
	s.gf_sync_wait = gr_opengl_sync_wait;
	s.gf_sync_delete = gr_opengl_sync_delete;
	s.gf_set_viewport = gr_opengl_set_viewport;
	s.gf_screen_layer_begin = gr_opengl_screen_layer_begin;
	s.gf_screen_layer_end = gr_opengl_screen_layer_end;
	s.gf_override_fog = gr_opengl_override_fog;
	s.gf_imgui_new_frame = [] {
		// GetIO needs an interface context, so that is tested first and the short-circuit protects
		// the second test. The back end's user data stays null until it has been initialised, and
		// then the call is skipped.
		if (ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().BackendRendererUserData != nullptr) {
			ImGui_ImplOpenGL3_NewFrame();
		}
		// The window back end gives the interface its size, clock and mouse position.
		if (ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().BackendPlatformUserData != nullptr) {
			ImGui_ImplSDL2_NewFrame();
		}
	};
	s.gf_imgui_render_draw_data = [] {
		// The draw data is null until the interface has rendered a frame, and in that case there
		// is nothing to draw.
		ImDrawData* data = ImGui::GetCurrentContext() != nullptr ? ImGui::GetDrawData() : nullptr;
		if (data == nullptr || ImGui::GetIO().BackendRendererUserData == nullptr) {
			return;
		}
		// The interface lays itself out in its own units. When the frame is composed at another
		// scale, this factor converts its clip rectangles to framebuffer pixels.
		if (Cmdline_window_res || opengl_screen_layer_active()) {
			data->FramebufferScale = ImVec2(Gr_composition_scale, Gr_composition_scale);
		}
		// Read before the interface draws and before the cache is initialised again, so that the
		// same pair can be bound afterwards.
		const auto framebuffer = GL_state.CurrentFramebuffer();
		ImGui_ImplOpenGL3_RenderDrawData(data);
		// The interface backend sets GL state behind the cache: bring the context back in line.
		GL_state.init();
		GL_state.BindVertexArray(GL_vao);
		// In a window of another resolution the frame is drawn into the back framebuffer that the
		// frame's set-up pushed; the flip pops it again.
		if (opengl_window_resolution_mode()) {
			GL_state.PushFramebufferState();
			GL_state.BindFrameBufferBoth(framebuffer.first, framebuffer.second);
		}
		// The unit count is passed back in unchanged; only the recorded bindings start afresh,
		// with the same array set-up as at start-up.
		GL_state.Texture.init(GL_state.Texture.GetNumUnits());
		GL_state.Array.init(1);
		// The interface draws with its own program, so no shader may count as current. The next
		// draw then sets its shader for real.
		opengl_shader_set_current(nullptr);
	};
	s.gf_openxr_get_extensions = [] { return TQX_vector<const char*>{}; };
	s.gf_openxr_test_capabilities = [] { return false; };
	s.gf_openxr_create_session = [] { return false; };
	s.gf_openxr_get_swapchain_format = [](const TQX_vector<std::int64_t>&) { return std::int64_t{0}; };
	s.gf_openxr_acquire_swapchain_buffers = [] { return false; };
	s.gf_openxr_flip = [] { return false; };
}

// ---- Console -----------------------------------------------------------------------------------

DCF(ogl_anisotropy, "toggles anisotropic filtering")
{
	// The limit read below comes from this back end's constants, which describe the GPU only while
	// it is the active renderer.
	if (gr_screen.mode != GraphicsAPI::OpenGL) {
		dc_printf("Can only set anisotropic filter in OpenGL mode.\n");
		return;
	}
	// The driver's limit is a float and is cut to a whole number for the console.
	const int max = static_cast<int>(GL_state.Constants.GetMaxAnisotropy());
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Sets OpenGL anisotropic filtering level.\n");
		dc_printf("GL_anisotropy [int]  Valid values are 0 to %i. 0 turns off anisotropic filtering.\n", max);
		return;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_printf("Current anisotropic filter value is %i\n", static_cast<int>(GL_anisotropy));
		return;
	}
	// Help and status come before this test, so they still answer when the extension is absent.
	if (!GL_extensions.texture_filter_anisotropic) {
		dc_printf("Error: Anisotropic filter is not settable!\n");
		return;
	}
	int value = 0;
	// With a limit of 16, an entry of 0 is stored as 1 and an entry of 40 as 16. The inner maximum
	// keeps the upper bound from falling below the lower one, which std::clamp does not allow.
	if (dc_maybe_stuff_int(&value)) {
		// GL takes 1 as "off" and refuses anything lower, which would fail every later texture.
		GL_anisotropy = static_cast<float>(std::clamp(value, 1, std::max(max, 1)));
	} else {
		// Reached when no number follows the command: the default is 1, which means no anisotropic
		// filtering.
		GL_anisotropy = 1.0f;
		dc_printf("Anisotropic filter value reset to default level.\n");
	}
}
