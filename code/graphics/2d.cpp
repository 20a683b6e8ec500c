/*
 * Forwards the engine's drawing calls to the chosen renderer and runs the graphics system from
 * start to shutdown. gr_init settles size and renderer from stored settings, command line and
 * arguments, fills the function slots of gr_screen, starts the renderer and then the managers
 * built on it; gr_close takes these down again. In between, the wrappers call the slots or return
 * a neutral value for an empty one, and gr_flip closes each frame and opens the next. Colour and
 * line width go to gr_screen or, while a script draws, to gr_lua_screen.
 */
#include "graphics/2d.h"
#include "graphics/light.h"
#include "graphics/shadows.h"
#include "graphics/util/UniformBuffer.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <jansson.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "debugconsole/console.h"
#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/alphacolors.h"
#include "globalincs/least_calls.h"
#include "globalincs/systemvars.h"
#include "globalincs/test_runner.h"
#include "graphics/grstub.h"
#include "graphics/matrix.h"
#include "graphics/opengl/gropengl.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/render.h"
#include "io/cursor.h"
#include "io/mouse.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "options/OptionsManager.h"
#include "osapi/osregistry.h"
#include "popup/popup.h"
#include "scripting/global_hooks.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

// Renderer state and function slots in one record. gr_init_function_pointers and a failed gr_init
// replace it as a whole, so values stored here do not survive a change of renderer.
screen gr_screen;
io::mouse::Cursor* Web_cursor = nullptr;
// Scripts start out with opaque white; the other members keep their own defaults.
lua_screen gr_lua_screen = [] {
	lua_screen s;
	s.current_color.red = s.current_color.green = s.current_color.blue = s.current_color.alpha = 255;
	return s;
}();

bool Gr_enable_vsync = true;
AntiAliasMode Gr_aa_mode = AntiAliasMode::None;
flagset<FramebufferEffects> Gr_framebuffer_effects;
int Gr_fsr_mode = 0;
int Gr_fsr_major_version = 0;
bool Gr_native_res_hud = false;
bool Gr_post_processing_enabled = true;
bool Gr_enable_soft_particles = true;
float Gr_gamma = 1.0f;
char Gr_current_palette_name[128] = "none";
// 256 colours of three bytes each, in the order red, green, blue. gr_set_palette_internal fills
// this array and the original alike.
ubyte Gr_current_palette[768];
ubyte Gr_original_palette[768];
bool Use_3D_shockwaves = true;
color Wireframe_color;

void gr_immediate_buffer_forget();

// The names do double duty: they appear in messages, and gr_init compares them with the settings
// table's feature names by strcmp. A changed spelling here breaks that match.
const gr_capability_def gr_capabilities[] = {
	{gr_capability::CAPABILITY_ENVIRONMENT_MAP, "ENVIRONMENT_MAP"},
	{gr_capability::CAPABILITY_NORMAL_MAP, "NORMAL_MAP"},
	{gr_capability::CAPABILITY_HEIGHT_MAP, "HEIGHT_MAP"},
	{gr_capability::CAPABILITY_SOFT_PARTICLES, "SOFT_PARTICLES"},
	{gr_capability::CAPABILITY_DISTORTION, "DISTORTION"},
	{gr_capability::CAPABILITY_POST_PROCESSING, "POST_PROCESSING"},
	{gr_capability::CAPABILITY_DEFERRED_LIGHTING, "DEFERRED_LIGHTING"},
	{gr_capability::CAPABILITY_SHADOWS, "SHADOWS"},
	{gr_capability::CAPABILITY_THICK_OUTLINE, "THICK_OUTLINE"},
	{gr_capability::CAPABILITY_BATCHED_SUBMODELS, "BATCHED_SUBMODELS"},
	{gr_capability::CAPABILITY_TIMESTAMP_QUERY, "TIMESTAMP_QUERY"},
	{gr_capability::CAPABILITY_SEPARATE_BLEND_FUNCTIONS, "SEPARATE_BLEND_FUNCTIONS"},
	{gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING, "PERSISTENT_BUFFER_MAPPING"},
	{gr_capability::CAPABILITY_BPTC, "BPTC Texture Compression"},
	{gr_capability::CAPABILITY_S3TC, "S3TC Texture Compression"},
	{gr_capability::CAPABILITY_ETC2, "ETC2 Texture Compression"},
	{gr_capability::CAPABILITY_LARGE_SHADER, "LARGE_SHADER"},
	{gr_capability::CAPABILITY_INSTANCED_RENDERING, "INSTANCED_RENDERING"},
	{gr_capability::CAPABILITY_FAST_SHADOWS, "FAST_SHADOWS"},
	{gr_capability::CAPABILITY_RAYTRACED_SHADOWS, "RAYTRACED_SHADOWS"},
	{gr_capability::CAPABILITY_SHADOW_CONTACT_HARDENING, "SHADOW_CONTACT_HARDENING"},
	{gr_capability::CAPABILITY_FSR, "FSR"},
};
const size_t gr_capabilities_num = sizeof(gr_capabilities) / sizeof(gr_capabilities[0]);

const char* gr_capability_to_human_readable_string(gr_capability capability)
{
	for (const auto& def : gr_capabilities) {
		if (def.capability == capability) {
			return def.parse_name;
		}
	}
	return "Invalid Capability";
}

bool gr_lua_context_active()
{
	// With force_vno_context set, state changes go to gr_screen even while a script is active.
	return gr_lua_screen.active && !gr_lua_screen.force_vno_context;
}

// ---- Wrappers ----------------------------------------------------------------------------------
// An empty slot is not called: the test fixtures and the least backends fill only what they use.

namespace {

// R is deduced from the slot and from the fallback alike, so the two types must agree exactly.
// That is why callers write std::uint64_t{0} or a cast nullptr where a bare 0 or nullptr would not
// compile.
template <typename R, typename... Slot, typename... Args>
R call_or(const std::function<R(Slot...)>& slot, R fallback, Args&&... args)
{
	return slot ? slot(std::forward<Args>(args)...) : fallback;
}

template <typename... Slot, typename... Args>
void call(const std::function<void(Slot...)>& slot, Args&&... args)
{
	if (slot) {
		slot(std::forward<Args>(args)...);
	}
}

} // namespace

void gr_setup_frame()
{
	call(gr_screen.gf_setup_frame);
}

int gr_bm_set_render_target(int n, int face)
{
	return call_or(gr_screen.gf_bm_set_render_target, 0, n, face);
}

gr_buffer_handle gr_create_buffer(BufferType type, BufferUsageHint usage, bool raytracing)
{
	// With an empty slot the caller gets an invalid handle rather than an error, so the handle
	// needs a check before use.
	return call_or(gr_screen.gf_create_buffer, gr_buffer_handle::invalid(), type, usage, raytracing);
}

void* gr_map_buffer(gr_buffer_handle handle)
{
	// The result is null when the slot is empty; test it before writing through it.
	return call_or(gr_screen.gf_map_buffer, static_cast<void*>(nullptr), handle);
}

void gr_flush_mapped_buffer(gr_buffer_handle handle, size_t offset, size_t size)
{
	call(gr_screen.gf_flush_mapped_buffer, handle, offset, size);
}

void gr_model_loaded(int model_num)
{
	call(gr_screen.gf_model_loaded, model_num);
}

void gr_model_unloaded(int model_num)
{
	call(gr_screen.gf_model_unloaded, model_num);
}

void gr_render_model(model_material* material_info, indexed_vertex_source* vert_source, vertex_buffer* bufferp,
                     size_t texi)
{
	call(gr_screen.gf_render_model, material_info, vert_source, bufferp, texi);
}

void gr_render_shadow_draw(gr_buffer_handle uniform_buffer, size_t offset, size_t size, vertex_buffer* bufferp,
                           indexed_vertex_source* vert_source, size_t texi)
{
	call(gr_screen.gf_render_shadow_draw, uniform_buffer, offset, size, bufferp, vert_source, texi);
}

void gr_render_primitives(material* material_info, primitive_type prim_type, vertex_layout* layout, int offset,
                          int n_verts, gr_buffer_handle buffer_handle, size_t buffer_offset)
{
	call(gr_screen.gf_render_primitives, material_info, prim_type, layout, offset, n_verts, buffer_handle,
	     buffer_offset);
}

void gr_render_primitives_particle(particle_material* material_info, primitive_type prim_type, vertex_layout* layout,
                                   int offset, int n_verts, gr_buffer_handle buffer_handle)
{
	call(gr_screen.gf_render_primitives_particle, material_info, prim_type, layout, offset, n_verts, buffer_handle);
}

void gr_render_primitives_distortion(distortion_material* material_info, primitive_type prim_type,
                                     vertex_layout* layout, int offset, int n_verts, gr_buffer_handle buffer_handle)
{
	call(gr_screen.gf_render_primitives_distortion, material_info, prim_type, layout, offset, n_verts,
	     buffer_handle);
}

void gr_render_movie(movie_material* material_info, primitive_type prim_type, vertex_layout* layout, int n_verts,
                     gr_buffer_handle buffer, size_t buffer_offset)
{
	call(gr_screen.gf_render_movie, material_info, prim_type, layout, n_verts, buffer, buffer_offset);
}

void gr_render_primitives_batched(batched_bitmap_material* material_info, primitive_type prim_type,
                                  vertex_layout* layout, int offset, int n_verts, gr_buffer_handle buffer_handle)
{
	call(gr_screen.gf_render_primitives_batched, material_info, prim_type, layout, offset, n_verts, buffer_handle);
}

void gr_render_nanovg(nanovg_material* material_info, primitive_type prim_type, vertex_layout* layout, int offset,
                      int n_verts, gr_buffer_handle buffer_handle)
{
	call(gr_screen.gf_render_nanovg, material_info, prim_type, layout, offset, n_verts, buffer_handle);
}

void gr_render_rocket_primitives(interface_material* material_info, primitive_type prim_type, vertex_layout* layout,
                                 int n_indices, gr_buffer_handle vertex_buffer, gr_buffer_handle index_buffer)
{
	if (gr_screen.gf_render_rocket_primitives != nullptr) {
		gr_screen.gf_render_rocket_primitives(material_info, prim_type, layout, n_indices, vertex_buffer,
		                                      index_buffer);
	}
}

bool gr_is_capable(gr_capability capability)
{
	// An empty slot reports no capability at all, so with such a renderer gr_init raises an error
	// for a feature the mod requires and switches shadows off.
	return gr_screen.gf_is_capable ? static_cast<bool>(gr_screen.gf_is_capable(capability)) : false;
}

bool gr_get_property(gr_property prop, void* destination)
{
	return gr_screen.gf_get_property ? static_cast<bool>(gr_screen.gf_get_property(prop, destination)) : false;
}

void gr_push_debug_group(const char* name)
{
	call(gr_screen.gf_push_debug_group, name);
}

void gr_pop_debug_group()
{
	call(gr_screen.gf_pop_debug_group);
}

int gr_create_query_object()
{
	// -1 tells the caller that no query object exists.
	return call_or(gr_screen.gf_create_query_object, -1);
}

void gr_query_value(int obj, QueryType type)
{
	call(gr_screen.gf_query_value, obj, type);
}

bool gr_query_value_available(int obj)
{
	// This stays false for an empty slot, so a loop that waits for a result needs a second way
	// out.
	return call_or(gr_screen.gf_query_value_available, false, obj);
}

std::uint64_t gr_get_query_value(int obj)
{
	return call_or(gr_screen.gf_get_query_value, std::uint64_t{0}, obj);
}

void gr_delete_query_object(int obj)
{
	call(gr_screen.gf_delete_query_object, obj);
}

std::unique_ptr<os::Viewport> gr_create_viewport(const os::ViewPortProperties& props)
{
	// Tested by hand because call_or returns its fallback from a named parameter inside a
	// conditional, which would need a copy, and a unique_ptr cannot be copied.
	return gr_screen.gf_create_viewport != nullptr ? gr_screen.gf_create_viewport(props) : nullptr;
}

void gr_use_viewport(os::Viewport* view)
{
	call(gr_screen.gf_use_viewport, view);
}

void gr_bind_uniform_buffer(uniform_block_type bind_point, size_t offset, size_t size, gr_buffer_handle buffer)
{
	call(gr_screen.gf_bind_uniform_buffer, bind_point, offset, size, buffer);
}

gr_sync gr_sync_fence()
{
	return call_or(gr_screen.gf_sync_fence, static_cast<gr_sync>(nullptr));
}

bool gr_sync_wait(gr_sync sync, std::uint64_t timeoutns)
{
	// An empty slot gives false at once, without waiting for timeoutns, so do not repeat the call
	// until it turns true.
	return call_or(gr_screen.gf_sync_wait, false, sync, timeoutns);
}

void gr_sync_delete(gr_sync sync)
{
	call(gr_screen.gf_sync_delete, sync);
}

void gr_set_viewport(int x, int y, int width, int height)
{
	call(gr_screen.gf_set_viewport, x, y, width, height);
}

void gr_post_process_restore_zbuffer()
{
	call(gr_screen.gf_post_process_restore_zbuffer);
}

void gr_clear()
{
	call(gr_screen.gf_clear);
}

void gr_zbuffer_clear(int use_zbuffer)
{
	call(gr_screen.gf_zbuffer_clear, use_zbuffer);
}

int gr_zbuffer_set(int mode)
{
	return call_or(gr_screen.gf_zbuffer_set, GR_ZBUFF_NONE, mode);
}

int gr_zbuffer_get()
{
	return call_or(gr_screen.gf_zbuffer_get, GR_ZBUFF_NONE);
}

void gr_zbias(int bias)
{
	call(gr_screen.gf_zbias, bias);
}

int gr_set_cull(int cull)
{
	return call_or(gr_screen.gf_set_cull, 0, cull);
}

void gr_set_fill_mode(int mode)
{
	call(gr_screen.gf_set_fill_mode, mode);
}

void gr_clear_states()
{
	call(gr_screen.gf_clear_states);
}

void gr_deferred_lighting_begin(bool clear_non_color_bufs)
{
	call(gr_screen.gf_deferred_lighting_begin, clear_non_color_bufs);
}

void gr_deferred_lighting_msaa()
{
	call(gr_screen.gf_deferred_lighting_msaa);
}

void gr_deferred_lighting_end()
{
	call(gr_screen.gf_deferred_lighting_end);
}

void gr_deferred_lighting_finish()
{
	call(gr_screen.gf_deferred_lighting_finish);
}

void gr_scene_texture_begin()
{
	call(gr_screen.gf_scene_texture_begin);
}

void gr_scene_texture_end()
{
	call(gr_screen.gf_scene_texture_end);
}

void gr_copy_effect_texture()
{
	call(gr_screen.gf_copy_effect_texture);
}

void gr_override_fog(bool set_override)
{
	call(gr_screen.gf_override_fog, set_override);
}

void gr_post_process_set_defaults()
{
	call(gr_screen.gf_post_process_set_defaults);
}

void gr_set_line_width(float width)
{
	// A renderer with its own slot takes the width directly and neither record changes. Without
	// one the width is stored for later drawing, in the script's record while a script draws.
	if (gr_screen.gf_set_line_width) {
		gr_screen.gf_set_line_width(width);
	} else if (gr_lua_context_active()) {
		gr_lua_screen.line_width = width;
	} else {
		gr_screen.line_width = width;
	}
}

int gr_bytes_per_pixel()
{
	// Before a depth is set the field is not positive, and four bytes are assumed so that size
	// calculations do not come out as 0.
	return gr_screen.bytes_per_pixel > 0 ? gr_screen.bytes_per_pixel : 4;
}

namespace graphics {

// Opens a debug group that the destructor closes, so groups nest like the C++ scopes that hold
// these objects and also close on an early return.
DebugScope::DebugScope(const char* name)
{
	gr_push_debug_group(name);
}

DebugScope::~DebugScope()
{
	gr_pop_debug_group();
}

} // namespace graphics

// ---- Colours -----------------------------------------------------------------------------------

void gr_init_color(color* c, int r, int g, int b)
{
	Assert(c != nullptr);
	c->magic = 0xAC01;
	// Values outside the range are pinned: 300 becomes 255 and -5 becomes 0, where a bare cast
	// would wrap 300 to 44.
	c->red = static_cast<ubyte>(std::clamp(r, 0, 255));
	c->green = static_cast<ubyte>(std::clamp(g, 0, 255));
	c->blue = static_cast<ubyte>(std::clamp(b, 0, 255));
	c->alpha = 255;
	c->ac_type = AC_TYPE_NONE;
	c->alphacolor = -1;
	c->is_alphacolor = 0;
	c->raw8 = 0;
}

void gr_init_alphacolor(color* clr, int r, int g, int b, int alpha, int type)
{
	// Has to come first: it sets alpha to 255 and is_alphacolor to 0, which the lines below
	// replace.
	gr_init_color(clr, r, g, b);
	clr->alpha = static_cast<ubyte>(std::clamp(alpha, 0, 255));
	clr->ac_type = static_cast<ubyte>(type);
	clr->alphacolor = -1;
	clr->is_alphacolor = 1;
}

// Unlike gr_set_color_fast this always sets the screen record's colour.
void gr_set_color(int r, int g, int b)
{
	Assertion((r >= 0) && (r < 256), "(r >= 0) && (r < 256)");
	Assertion((g >= 0) && (g < 256), "(g >= 0) && (g < 256)");
	Assertion((b >= 0) && (b < 256), "(b >= 0) && (b < 256)");
	gr_init_color(&gr_screen.current_color, r, g, b);
}

void gr_set_color_fast(const color* dst)
{
	Assert(dst != nullptr);
	if (gr_lua_context_active()) {
		gr_lua_screen.current_color = *dst;
	} else {
		gr_screen.current_color = *dst;
	}
}

void gr_create_shader(shader* shade, ubyte r, ubyte g, ubyte b, ubyte c)
{
	shade->r = r;
	shade->g = g;
	shade->b = b;
	shade->c = c;
}

void gr_set_shader(shader* shade)
{
	// The shader is copied, so the caller's object may go away afterwards. Null selects a shader
	// of all zeros.
	if (shade != nullptr) {
		gr_screen.current_shader = *shade;
	} else {
		gr_create_shader(&gr_screen.current_shader, 0, 0, 0, 0);
	}
}

// ---- Start-up and shutdown ---------------------------------------------------------------------

// Read by the script library's graphics checks.
bool Gr_inited = false;

namespace {

// Starts out true, so a first gr_activate(true) returns without touching the window.
bool Gr_activated = true;
// Empty means that no screenshot is waiting. A request fills it, and gr_flip takes the picture and
// empties it.
TQX_string Pending_screenshot_filename;

// Depth of a display mode: formats without alpha are counted at their padded size.
int depth_of(Uint32 format)
{
	// FourCC formats, such as the YUV ones, have no plain bit count in their code, so they report
	// 0. Among the others, XRGB8888 uses 24 bits and counts as 32, RGB555 uses 15 and counts as
	// 16, and RGB565 stays 16.
	if (SDL_ISPIXELFORMAT_FOURCC(format)) {
		return 0;
	}
	const int bits = static_cast<int>(SDL_BITSPERPIXEL(format));
	if (SDL_ISPIXELFORMAT_ALPHA(format)) {
		return bits;
	}
	if (bits == 24) {
		return 32;
	}
	if (bits == 15) {
		return 16;
	}
	return bits;
}

// Index of the preferred display in the system list.
int preferred_display_index()
{
	// The stored index counts from 0, and SDL's video subsystem must be running for the display
	// count. A display that has since been unplugged falls back to the first one: index 2 with two
	// displays present gives 0.
	const unsigned int configured = os_config_read_uint("Video", "Display", 0);
	const int count = SDL_GetNumVideoDisplays();
	return configured != 0 && static_cast<int>(configured) < count ? static_cast<int>(configured) : 0;
}

bool parse_size(const char* text, int& w, int& h)
{
	int pw = 0, ph = 0;
	// w and h change only when both numbers were read: "1280x720" sets them to 1280 and 720, while
	// "1280" or null leaves the values from earlier sources in place.
	if (text == nullptr || sscanf(text, "%dx%d", &pw, &ph) != 2) {
		return false;
	}
	w = pw;
	h = ph;
	return true;
}

void read_legacy_video_entry(int& width, int& height, int& depth, GraphicsAPI& api)
{
	const char* entry = os_config_read_string(nullptr, "VideocardVt2open", nullptr);
	if (entry != nullptr) {
		int w = 0, h = 0, d = 0;
		// The first five characters hold the renderer tag and a dash, so reading starts at the
		// bracket: "OGL -(1920x1080)x32 bit" gives 1920, 1080 and 32. The length test keeps entry
		// + 5 inside the string.
		if (strlen(entry) < 5 || sscanf(entry + 5, "(%dx%d)x%d ", &w, &h, &d) != 3) {
			Error(LOCATION, "Can't understand 'VideocardVt2open' config entry!");
			return;
		}
		width = w;
		height = h;
		depth = d;
		// The tag is compared over four characters, padding included, so "VK" needs its two
		// spaces. An unknown tag brings a warning and leaves api as it was, but the size read
		// above still counts.
		if (strncmp(entry, "OGL ", 4) == 0) {
			api = GraphicsAPI::OpenGL;
		} else if (strncmp(entry, "VK  ", 4) == 0) {
			api = GraphicsAPI::Vulkan;
		} else {
			char tag[5] = {};
			strncpy(tag, entry, 4);
			Warning(LOCATION, "Unknown video API '%s'", tag);
		}
	} else if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
		// No entry is stored yet, so the desktop mode is used and written back in the format read
		// above; the next start then finds an entry. SDL counts starts of a subsystem, so this
		// matched pair does not end video that is in use elsewhere.
		SDL_DisplayMode mode;
		if (SDL_GetDesktopDisplayMode(preferred_display_index(), &mode) == 0) {
			width = mode.w;
			height = mode.h;
			depth = depth_of(mode.format);
			char text[64];
			snprintf(text, sizeof(text), "OGL -(%dx%d)x%d bit", width, height, depth);
			os_config_write_string(nullptr, "VideocardVt2open", text);
		}
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
	}
	Gr_enable_soft_particles = Cmdline_softparticles != 0;
}

void read_in_game_options(int& width, int& height, GraphicsAPI& api)
{
	// The option's value includes its default, the desktop size, when nothing is stored.
	const char* key = Cmdline_enable_vr ? "Graphics.ResolutionVR" : "Graphics.Resolution";
	const auto* option =
		dynamic_cast<const options::Option<ResolutionInfo>*>(options::OptionsManager::instance()->getOptionByKey(key));
	// A missing option, or one with a zero side, leaves the caller's size as it was.
	if (option != nullptr) {
		const ResolutionInfo size = option->getValue();
		if (size.width > 0 && size.height > 0) {
			width = static_cast<int>(size.width);
			height = static_cast<int>(size.height);
		}
	}
	// A renderer asked for by the caller wins over the configured one.
	if (api == GraphicsAPI::Default) {
		api = gr_get_configured_render_api();
	}
}

// Only low-resolution interface art installed: the 1024x768 layouts have nothing to show.
void check_interface_art(int& width, int& height, float& center_aspect)
{
	if (gr_get_resolution_class(width, height) != GR_1024) {
		return;
	}
	// The size drops only if the small art exists while the large is missing; with neither present
	// it stays. 1024x768 becomes 640x480, and other sizes of that class become 800x600.
	if (!cf_exists_full("2_ChoosePilot-m.pcx", CF_TYPE_ANY) && cf_exists_full("ChoosePilot-m.pcx", CF_TYPE_ANY)) {
		if (width == 1024 && height == 768) {
			width = 640;
			height = 480;
		} else {
			width = 800;
			height = 600;
		}
		// A centre aspect worked out for the old size no longer fits. -1 makes gr_init derive it
		// again from the new one.
		center_aspect = -1.0f;
	}
}

// Set by start-up when no "-window_res" was given, so that the next start works it out again.
bool Window_res_forced = false;

// From here on the window and the render target may differ in size: a full-screen window takes the
// desktop size whatever the render resolution.
void choose_window_size(int render_w, int render_h)
{
	// A size this start-up forced before (a start that failed) is worked out again.
	if (Cmdline_window_res && !Window_res_forced) {
		return;
	}
	int window_w = render_w;
	int window_h = render_h;
	// A windowed game uses the render size for its window. For full screen the desktop size is
	// asked for, and if SDL cannot tell it, the render size stands in with a log line.
	if (!gr_is_viewport_window()) {
		if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
			SDL_DisplayMode mode;
			if (SDL_GetDesktopDisplayMode(preferred_display_index(), &mode) == 0) {
				window_w = mode.w;
				window_h = mode.h;
			} else {
				mprintf(("Could not query desktop display mode for fullscreen window size: %s\n", SDL_GetError()));
			}
			SDL_QuitSubSystem(SDL_INIT_VIDEO);
		} else {
			mprintf(("Could not initialize SDL video for fullscreen window size: %s\n", SDL_GetError()));
		}
	}
	mprintf(("Forcing window_res to %dx%d (render resolution %dx%d)\n", window_w, window_h, render_w, render_h));
	Cmdline_window_res = std::make_pair(static_cast<std::uint16_t>(window_w), static_cast<std::uint16_t>(window_h));
	// Marks the value as computed here rather than given by the user, so that gr_close or a failed
	// gr_init may remove it again.
	Window_res_forced = true;
}

// The window icon comes through the bitmap manager, so any supported image format serves.
// Every screen needs the pointer, so a game folder without it cannot be played.
void gr_load_web_cursor()
{
	bool found;
	// Neither case has a window that could show a pointer, so the cursor manager is left out and
	// the handle is given back straight away.
	if (Is_standalone || gr_screen.mode == GraphicsAPI::Stub) {
		// No pointer is shown; the load only proves the game data is in place.
		const int handle = bm_load_animation("cursorweb", nullptr, nullptr, nullptr, nullptr, false, CF_TYPE_ANY);
		found = handle >= 0;
		if (found) {
			bm_release(handle);
		}
	} else {
		const int handle = bm_load("cursorweb");
		found = handle >= 0;
		if (found) {
			Web_cursor = io::mouse::CursorManager::get()->loadFromBitmap(handle);
			if (Web_cursor == nullptr) {
				// The data is there; this video driver just cannot show pointers (offscreen runs).
				mprintf(("The video driver cannot make the web cursor; running without it.\n"));
			}
		}
	}
	if (!found) {
		Error(LOCATION,
		      "The web cursor bitmap \"cursorweb\" was not found.\n\n"
		      "Usually this means one of the following:\n"
		      "- the game was started from outside its game folder: start it from the folder that holds its data "
		      "(or name that folder on the command line);\n"
		      "- the installation is damaged, for example its package archives were changed or removed: install "
		      "the game data again;\n"
		      "- the base game is not installed: install it before any mod that builds on it.");
	}
}

void gr_set_window_icon()
{
	os::Viewport* viewport = os::getMainViewport();
	SDL_Window* window = viewport != nullptr ? viewport->toSDLWindow() : nullptr;
	// Without a file system (tools, tests) there are no data files to take an icon from.
	if (window == nullptr || !cfile_inited) {
		return;
	}
	const int icon = bm_load(Window_icon_path);
	if (icon < 0) {
		Warning(LOCATION, "Failed to load window icon '%s'!", Window_icon_path.c_str());
		return;
	}
	if (SDL_Surface* surface = bm_to_sdl_surface(icon); surface != nullptr) {
		SDL_SetWindowIcon(window, surface);
		// SDL makes its own copy of the icon, so both the surface and the bitmap can be released
		// once it is set.
		SDL_FreeSurface(surface);
	} else {
		Warning(LOCATION, "Convert icon '%s' to a SDL surface!", Window_icon_path.c_str());
	}
	bm_release(icon);
}

bool gr_init_sub(std::unique_ptr<os::GraphicsOperations>&& graphicsOps, GraphicsAPI api, int width, int height,
                 int depth, float center_aspect_ratio)
{
	// Mode, geometry and colours are set ahead of the renderer's own start, so its code can
	// already read them from gr_screen. gr_init has replaced Default and Vulkan by this point, so
	// the default case is not reached from there.
	gr_screen.mode = api;
	gr_init_screen_geometry(width, height, depth, center_aspect_ratio);
	init_colors();
	switch (api) {
	case GraphicsAPI::Stub:
		return gr_stub_init();
	case GraphicsAPI::OpenGL:
		// Without window operations OpenGL cannot start and the result is false; the stub renderer
		// makes no use of them.
		return graphicsOps != nullptr && gr_opengl_init(std::move(graphicsOps));
	default:
		Int3();
		return false;
	}
}

} // namespace

void gr_init_function_pointers(GraphicsAPI api)
{
	// Everything in the record goes back to its defaults first, so no slot of a former renderer
	// stays behind. Mode and geometry have to be set after this call, as gr_init_sub does.
	gr_screen = screen{};
	switch (api) {
	case GraphicsAPI::Stub:
		gr_stub_init_function_pointers();
		break;
	case GraphicsAPI::OpenGL:
		gr_opengl_init_function_pointers();
		break;
	default:
		Error(LOCATION, "Invalid graphics mode requested");
		break;
	}
}

void gr_set_palette_internal(const char* name, ubyte* palette)
{
	if (palette != nullptr) {
		memcpy(Gr_current_palette, palette, sizeof(Gr_current_palette));
		memcpy(Gr_original_palette, palette, sizeof(Gr_original_palette));
	} else {
		for (int r = 0; r < 6; ++r) {
			for (int g = 0; g < 6; ++g) {
				for (int b = 0; b < 6; ++b) {
					// Six steps per colour part fill entries 0 to 215. For r 1, g 2, b 3 the index
					// is 36 + 12 + 3 = 51 and the colour is 51, 102, 153; the last entry is white,
					// since 5 * 51 = 255.
					const int i = r * 36 + g * 6 + b;
					Gr_current_palette[i * 3] = static_cast<ubyte>(r * 51);
					Gr_current_palette[i * 3 + 1] = static_cast<ubyte>(g * 51);
					Gr_current_palette[i * 3 + 2] = static_cast<ubyte>(b * 51);
				}
			}
		}
		for (int i = 216; i < 256; ++i) {
			// Gives a grey ramp in steps of 6: entry 216 is 1280 % 256 = 0, entry 217 is 6, and
			// entry 255 is 1514 % 256 = 234.
			const auto grey = static_cast<ubyte>((i * 6 - 16) % 256);
			Gr_current_palette[i * 3] = Gr_current_palette[i * 3 + 1] = Gr_current_palette[i * 3 + 2] = grey;
		}
		memcpy(Gr_original_palette, Gr_current_palette, sizeof(Gr_original_palette));
	}
	// gr_init passes the name buffer itself, and strncpy must not copy a buffer onto itself, so
	// the pointers are compared. At most 127 characters are written, which leaves the closing zero
	// of the array untouched.
	if (name != nullptr && name != Gr_current_palette_name) {
		strncpy(Gr_current_palette_name, name, sizeof(Gr_current_palette_name) - 1);
	}
	if (Gr_inited && palette != nullptr) {
		memcpy(palette, Gr_current_palette, sizeof(Gr_current_palette));
	}
}

bool gr_init(std::unique_ptr<os::GraphicsOperations>&& graphicsOps, GraphicsAPI requested_api, int width, int height,
             int depth)
{
	// Starting values that later sources replace in turn: stored settings, command line, the
	// caller's arguments and finally the fixed standalone setup. With 1920x1080 stored, "1280x720"
	// on the command line and 800 by 600 as arguments, the game renders at 800x600.
	int w = 1024, h = 768, d = 32;
	GraphicsAPI api = requested_api;
	float center_aspect = -1.0f;

	// A second start first takes the running system down, so that managers and renderer are not
	// set up twice.
	if (Gr_inited) {
		gr_close();
	}

	if (Using_in_game_options) {
		read_in_game_options(w, h, api);
		if (Cmdline_enable_vr) {
			// The resolution option that does not apply is removed after the reading above, so
			// just the matching one remains on offer.
			removeResolutionOption();
		} else {
			removeResolutionVROption();
		}
	} else if (!Is_standalone) {
		GraphicsAPI configured = GraphicsAPI::OpenGL;
		read_legacy_video_entry(w, h, d, configured);
		// The stored renderer counts only if the caller left the choice open.
		if (api == GraphicsAPI::Default) {
			api = configured;
		}
	}

	// The command line beats both the caller's renderer and the stored one; 0 means that it names
	// none.
	if (Cmdline_graphics_api != 0) {
		api = static_cast<GraphicsAPI>(Cmdline_graphics_api);
	}
	parse_size(Cmdline_res, w, h);
	int cw = 0, ch = 0;
	// Both sides must be positive, which also rules out a division by zero. Otherwise
	// center_aspect stays -1 and is worked out from the render size further down.
	if (parse_size(Cmdline_center_res, cw, ch) && cw > 0 && ch > 0) {
		center_aspect = static_cast<float>(cw) / static_cast<float>(ch);
	}

	choose_window_size(w, h);

	if (api == GraphicsAPI::Default) {
		api = GraphicsAPI::OpenGL;
	}
	// -1 means not given. Width and height count only as a pair, so one without the other is
	// ignored, while depth stands alone.
	if (width != -1 && height != -1) {
		w = width;
		h = height;
	}
	if (depth != -1) {
		d = depth;
	}
	// Overrides every source above, renderer included, with a small fixed setup that draws
	// nothing.
	if (Is_standalone) {
		api = GraphicsAPI::Stub;
		w = 640;
		h = 480;
		d = 16;
		center_aspect = -1.0f;
	}
	if (api == GraphicsAPI::Vulkan) {
		// The Vulkan backend is not part of the engine yet.
		mprintf(("The Vulkan renderer is not available; using OpenGL.\n"));
		api = GraphicsAPI::OpenGL;
	}

	// Must precede gr_init_sub, because it resets gr_screen and would wipe the mode and geometry
	// set there.
	gr_init_function_pointers(api);
	if (api != GraphicsAPI::Stub) {
		check_interface_art(w, h, center_aspect);
	}

	if (center_aspect <= 0.0f) {
		center_aspect = static_cast<float>(w) / static_cast<float>(h);
		// Three screens side by side: the interface belongs on the middle one.
		if (center_aspect > 3.5f) {
			// A 5760x1080 screen has an aspect of 5.33, and 0.3 of that is 1.6, about the shape of
			// one of three screens. A 1920x1080 screen stays at 1.78.
			center_aspect *= 0.3f;
		}
	}

	if (!gr_init_sub(std::move(graphicsOps), api, w, h, d, center_aspect)) {
		// Back to empty slots, so that the wrappers do nothing instead of calling a renderer that
		// failed to start. Gr_inited is still false, and a forced window size is dropped so that
		// the next try works it out afresh.
		gr_screen = screen{};
		if (Window_res_forced) {
			Cmdline_window_res.reset();
			Window_res_forced = false;
		}
		return false;
	}

	fsr_resolve_cmdline_setting();
	// A null palette asks for the built-in colours, while the stored name is kept.
	gr_set_palette_internal(Gr_current_palette_name, nullptr);

	// The bitmap manager has to run before the window icon, which is loaded through it.
	bm_init();
	gr_set_window_icon();
	// gr_close leaves the cursor manager in place, so a later start finds it and must not create
	// another.
	if (io::mouse::CursorManager::get() == nullptr) {
		io::mouse::CursorManager::init();
	}

	mprintf(("Initializing path renderer...\n"));
	// The path renderer, heap, lights and shadow parameters are shut down in reverse order by
	// gr_close. Keep the two lists in step when adding a manager.
	graphics::paths::PathRenderer::init();
	gpu_heap_init();
	gr_light_init();
	gr_uniform_buffer_managers_init();
	shadow_cascade_params_init();
	gr_reset_matrices();
	gr_setup_viewport();
	shadows_remove_unsupported_options();

	mprintf(("Checking graphics capabilities:\n"));
	mprintf(("  Persistent buffer mapping: %s\n",
	         gr_is_capable(gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING) ? "Enabled" : "Disabled"));
	mprintf(("Checking mod required rendering features...\n"));
	// The settings table keeps positions in its own name list, which has no row for capability 19.
	const auto& feature_names = mod_table_render_feature_names();
	for (const int required : Required_render_ext) {
		// Positions outside the name list are skipped without a message.
		if (required < 0 || static_cast<size_t>(required) >= feature_names.size()) {
			continue;
		}
		gr_capability capability = gr_capability::CAPABILITY_ENVIRONMENT_MAP;
		for (const auto& def : gr_capabilities) {
			// Matched by name, because a position in the settings table's list is not the value of
			// the capability enum.
			if (strcmp(def.parse_name, feature_names[static_cast<size_t>(required)]) == 0) {
				capability = def.capability;
			}
		}
		if (!gr_is_capable(capability)) {
			Error(LOCATION, "Feature %s required by mod not supported by system.\n",
			      gr_capability_to_human_readable_string(capability));
		}
	}
	mprintf(("  All required features are supported.\n"));

	// Unit tests run without game data, where the load would end in an error. A cursor left from
	// an earlier start is kept.
	if (!running_unittests && !Test_runner_started && Web_cursor == nullptr) {
		gr_load_web_cursor();
	}

	mprintf(("GRAPHICS: Initializing default colors...\n"));
	gr_set_color(0, 0, 0);
	// The renderer and the screen record each hold a clear colour, so both are set to black to
	// agree.
	call(gr_screen.gf_set_clear_color, 0, 0, 0);
	gr_init_color(&gr_screen.current_clear_color, 0, 0, 0);
	gr_set_shader(nullptr);

	if (!Is_standalone) {
		if (Using_in_game_options) {
			const json_ptr gamma = options::OptionsManager::instance()->getValueFromConfig("Graphics.Gamma");
			// A missing or non-numeric value fails this test, and Gr_gamma keeps the value it has.
			if (json_is_number(gamma.get())) {
				gr_set_gamma(static_cast<float>(json_number_value(gamma.get())));
			}
		} else {
			const char* text = os_config_read_string(nullptr, "GammaD3D", "1.0");
			gr_set_gamma(static_cast<float>(atof(text != nullptr ? text : "1.0")));
		}
	}

	// From here on gr_close has work to do and gr_activate may touch the window. Each return above
	// this line leaves the flag false.
	Gr_inited = true;

	// This switches the setting itself off, so code that reads Shadow_quality later needs no
	// capability test of its own.
	if (!gr_is_capable(gr_capability::CAPABILITY_SHADOWS) && Shadow_quality != ShadowQuality::Disabled) {
		Warning(LOCATION, "Shadows are enabled, but the system does not fulfill the requirements. Disabling shadows...");
		Shadow_quality = ShadowQuality::Disabled;
	}
	// A request for Vulkan was turned into OpenGL above, so the HDR options are removed on each
	// start.
	if (gr_screen.mode != GraphicsAPI::Vulkan) {
		removeHdrOptions();
	}
	if (Cmdline_enable_vr) {
		openxr_init();
	}
	return true;
}

void gr_close()
{
	// Makes a second call harmless, and also a call after a start that failed.
	if (!Gr_inited) {
		return;
	}
	if (Cmdline_enable_vr) {
		openxr_close();
	}
	shadow_cascade_params_shutdown();
	gr_light_shutdown();
	gpu_heap_deinit();
	graphics::paths::PathRenderer::shutdown();
	gr_uniform_buffer_managers_retire_buffers();
	Pending_screenshot_filename.clear();
	switch (gr_screen.mode) {
	case GraphicsAPI::OpenGL:
		// The managers above are shut down while the renderer still runs, so they can release what
		// they hold on it. The stub renderer needs no cleanup.
		gr_opengl_cleanup(true);
		break;
	default:
		break;
	}
	gr_immediate_buffer_forget();
	// A forced size belonged to this run only; left in place it would pass for the user's own
	// "-window_res".
	if (Window_res_forced) {
		Cmdline_window_res.reset();
		Window_res_forced = false;
	}
	bm_close();
	Gr_inited = false;
}

void gr_activate(bool active)
{
	if (Gr_activated == active) {
		return;
	}
	Gr_activated = active;
	// Focus changes before start-up are just remembered, as there is no window to act on yet.
	if (!Gr_inited) {
		return;
	}
	os::Viewport* viewport = os::getMainViewport();
	if (viewport == nullptr) {
		return;
	}
	if (!active) {
		viewport->minimize();
	} else if (gr_is_viewport_window()) {
		viewport->restore();
	} else {
		viewport->setState(os::ViewportState::Fullscreen);
		gr_set_gamma(Gr_gamma);
	}
}

bool gr_is_active()
{
	return Gr_activated;
}

bool gr_is_viewport_window()
{
	// Headset output forces a window whatever the settings say, so choose_window_size then uses
	// the render size and not the desktop size.
	if (Cmdline_enable_vr) {
		return true;
	}
	if (Using_in_game_options) {
		// The option's value includes its default (borderless) when nothing is stored.
		const auto* option = dynamic_cast<const options::Option<os::ViewportState>*>(
			options::OptionsManager::instance()->getOptionByKey("Graphics.WindowMode"));
		const os::ViewportState state = option != nullptr ? option->getValue() : Gr_configured_window_state;
		return state == os::ViewportState::Windowed || state == os::ViewportState::Borderless;
	}
	// Cmdline_fullscreen_window counts as windowed too, just as the borderless state does above:
	// both are ordinary windows, not the exclusive full-screen mode.
	return Cmdline_window || Cmdline_fullscreen_window;
}

void gr_set_gamma(float gamma)
{
	// The stub renderer shows no picture, so the stored gamma is left as it is. For the others
	// only the value is kept here; nothing is sent to the renderer.
	if (gr_screen.mode == GraphicsAPI::Stub) {
		return;
	}
	Gr_gamma = gamma;
}

const char* gr_render_api_name(GraphicsAPI api)
{
	switch (api) {
	case GraphicsAPI::OpenGL:
		return "OpenGL";
	case GraphicsAPI::Vulkan:
		return "Vulkan";
	default:
		// Stub and Default end up here as well, and the version banner prints this text for them.
		return "Unknown???";
	}
}

TQX_vector<DisplayData> gr_enumerate_displays()
{
	TQX_vector<DisplayData> displays;
	// Started just for the query and ended below. If it fails, the caller gets an empty list and
	// not an error.
	if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
		return displays;
	}
	const int count = SDL_GetNumVideoDisplays();
	for (int i = 0; i < count; ++i) {
		DisplayData data;
		data.index = static_cast<std::uint32_t>(i);
		SDL_Rect bounds;
		// A display whose bounds cannot be read stays in the list with the default position and
		// size, so list positions still agree with SDL's display numbers.
		if (SDL_GetDisplayBounds(i, &bounds) == 0) {
			data.x = bounds.x;
			data.y = bounds.y;
			data.width = bounds.w;
			data.height = bounds.h;
		}
		if (const char* name = SDL_GetDisplayName(i)) {
			data.name = name;
		}
		const int modes = SDL_GetNumDisplayModes(i);
		for (int m = 0; m < modes; ++m) {
			SDL_DisplayMode mode;
			if (SDL_GetDisplayMode(i, m, &mode) == 0) {
				// The refresh rate is not kept, so modes that differ only in it appear as equal
				// entries.
				data.video_modes.push_back({static_cast<std::uint32_t>(mode.w), static_cast<std::uint32_t>(mode.h),
				                            static_cast<std::uint32_t>(depth_of(mode.format))});
			}
		}
		displays.push_back(std::move(data));
	}
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
	return displays;
}

// ---- Frame flip --------------------------------------------------------------------------------

namespace {

// Script and console names must not leave the screenshot folder: only the last path component
// survives, and names made only of dots are refused.
TQX_string screenshot_base_name(const char* filename)
{
	TQX_string name(filename);
	// "shots/today.png" becomes "today.png" and "C:x" becomes "x". A name that ends in a slash
	// leaves nothing, and ".." leaves only dots; both are refused below.
	const size_t slash = name.find_last_of("/\\:");
	if (slash != TQX_string::npos) {
		name.erase(0, slash + 1);
	}
	if (name.find_first_not_of('.') == TQX_string::npos) {
		return {};
	}
	return name;
}

} // namespace

void gr_request_screenshot(const char* filename)
{
	// The first request of a frame wins; later ones are dropped silently until gr_flip has taken
	// the picture.
	if (filename == nullptr || !Pending_screenshot_filename.empty()) {
		return;
	}
	Pending_screenshot_filename = screenshot_base_name(filename);
	if (Pending_screenshot_filename.empty()) {
		Warning(LOCATION, "Screenshot name '%s' is not a plain file name; no screenshot taken.", filename);
	}
}

bool gr_is_screenshot_requested()
{
	return !Pending_screenshot_filename.empty();
}

void gr_flip(bool execute_scripting)
{
	executor::OnFrameExecutor->process();

	// In the game-play state scripts see frames only while a mission runs.
	if (execute_scripting && !popup_active() &&
	    (gameseq_get_state() != GS_STATE_GAME_PLAY || (Game_mode & GM_IN_MISSION))) {
		// The extra braces end this timing before the interface and the flip, so script time is
		// measured by itself.
		tracing::complete::ScopedCompleteEvent scope(tracing::LuaOnFrame);
		if (scripting::hooks::OnFrame->isActive()) {
			scripting::hooks::OnFrame->run();
		}
	}

	model_process_cached_ui_render_instances();

	// openxr_in_stereo_frame returns false here, so the overlay and the interface are finished on
	// each flip.
	if (!openxr_in_stereo_frame()) {
		tracing::profiler_overlay_frame();
		gr_imgui_end_frame();
	}

	// Scripts, cached interface models and ImGui have finished drawing by now. Resetting these
	// per-frame buffers any earlier could discard data those draws still use.
	gr_reset_immediate_buffer();
	gr_uniform_buffer_frame_end();
	gr_matrix_on_frame();
	gr_reset_clip();
	mouse_reset_deltas();

	tracing::complete::ScopedCompleteEvent scope(tracing::PageFlip);
	// Taken after the interface is drawn and before the flip, so the picture shows the finished
	// frame. Clearing the name lets the next request in.
	if (!Pending_screenshot_filename.empty()) {
		call(gr_screen.gf_print_screen, Pending_screenshot_filename.c_str());
		Pending_screenshot_filename.clear();
	}
	// An empty slot counts as not handled, which leads to the normal flip. gr_setup_frame then
	// prepares the next frame straight away, so drawing may begin as soon as this function
	// returns.
	if (!call_or(gr_screen.gf_openxr_flip, false)) {
		call(gr_screen.gf_flip);
		gr_setup_frame();
	}
}

void gr_print_timestamp(int x, int y, fix timestamp, int resize_mode)
{
	// Read unsigned: past nine hours the 16.16 value no longer fits a signed int.
	const auto seconds = static_cast<int>(static_cast<std::uint32_t>(timestamp) >> 16);
	char text[32];
	// 3725 seconds print as "1:02:05". The hour has a single digit, so 65535 seconds, which is
	// 18:12:15, print as "8:12:15".
	snprintf(text, sizeof(text), "%.1d:%.2d:%.2d", (seconds / 3600) % 10, (seconds / 60) % 60, seconds % 60);
	gr_string(x, y, text, resize_mode, 1.0f, size_t(-1));
}

float Gr_composition_scale = 1.0f;
int Gr_max_output_size = 16384;

namespace {
int Screen_layer = -1;
int Screen_layer_w = 0;
int Screen_layer_h = 0;
// 0 means that no layer was asked for, and gr_screen_layer_resize then does nothing.
float Screen_layer_relative_scale = 0.0f;
bool Screen_layer_active = false;
float Screen_layer_saved_scale = 1.0f;
} // namespace

void gr_screen_layer_init(float relative_scale)
{
	Screen_layer_relative_scale = relative_scale;
	gr_screen_layer_resize();
}

void gr_screen_layer_resize()
{
	// Call this outside a begin and end pair: gr_screen_layer_begin replaces Gr_composition_scale,
	// from which the size is derived.
	if (Screen_layer_relative_scale <= 0.0f || gr_screen.max_w <= 0 || gr_screen.max_h <= 0) {
		return;
	}
	const float largest = static_cast<float>(std::max(gr_screen.max_w, gr_screen.max_h));
	// One factor serves both sides, so the shape is kept. A 1920x1080 screen with factors 1 and 2
	// gives a 3840x2160 layer; a product of 10 is held to 16384 / 1920 = 8.53, which gives
	// 16384x9216.
	const float scale = std::min(Gr_composition_scale * Screen_layer_relative_scale,
	                             static_cast<float>(Gr_max_output_size) / largest);
	const int w = static_cast<int>(std::lround(static_cast<float>(gr_screen.max_w) * scale));
	const int h = static_cast<int>(std::lround(static_cast<float>(gr_screen.max_h) * scale));
	// An unchanged size keeps the present target. A negative Screen_layer skips this test, so a
	// target that could not be made is tried again on the next call.
	if (Screen_layer >= 0 && Screen_layer_w == w && Screen_layer_h == h) {
		return;
	}
	if (Screen_layer >= 0) {
		bm_release(Screen_layer);
	}
	Screen_layer = bm_make_render_target(w, h, 50);
	Screen_layer_w = w;
	Screen_layer_h = h;
}

int gr_screen_layer_begin()
{
	Assertion(!Screen_layer_active, "Screen layers must not be nested!");
	// The tests come before the state is changed, so after -1 nothing needs undoing and
	// gr_screen_layer_end is a no-op. The renderer's slot is called last, once a target is known
	// to exist.
	if (Screen_layer < 0 || !gr_screen.gf_screen_layer_begin || !gr_screen.gf_screen_layer_begin(Screen_layer)) {
		return -1;
	}
	Screen_layer_saved_scale = Gr_composition_scale;
	// While the layer is active, drawing is scaled to the target: 3840 over 1920 gives 2. The
	// width comes from the rounded target size, not from the scale asked for.
	Gr_composition_scale = static_cast<float>(Screen_layer_w) / static_cast<float>(gr_screen.max_w);
	Screen_layer_active = true;
	return Screen_layer;
}

void gr_screen_layer_end()
{
	// Lets callers end a layer without checking whether begin succeeded.
	if (!Screen_layer_active) {
		return;
	}
	Gr_composition_scale = Screen_layer_saved_scale;
	Screen_layer_active = false;
	call(gr_screen.gf_screen_layer_end);
}

void gr_get_post_process_effect_names(TQX_vector<TQX_string>& names)
{
	// The table-driven effects manager is not part of the engine yet.
	names.clear();
}

std::uint32_t gr_get_preferred_display()
{
	if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
		return 0;
	}
	// Display ids count from 1, so that 0 can mean unknown, while the stored index counts from 0.
	// Index 1 is reported as id 2.
	const auto id = static_cast<std::uint32_t>(preferred_display_index() + 1);
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
	return id;
}

void set_preferred_display(std::uint32_t display_id)
{
	if (display_id == 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
		return;
	}
	const int count = SDL_GetNumVideoDisplays();
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
	// An id beyond the connected displays is ignored and the old choice stays. Id 2 is stored as
	// 1, which gr_get_preferred_display turns back into 2.
	if (static_cast<int>(display_id) <= count) {
		os_config_write_uint("Video", "Display", display_id - 1);
	}
}

bool gr_imgui_frame_active()
{
	const ImGuiContext* context = ImGui::GetCurrentContext();
	// ImGui sets this internal flag in NewFrame and clears it when the frame ends, so no separate
	// flag can drift out of step with it.
	return context != nullptr && context->WithinFrameScope;
}

void gr_imgui_begin_frame()
{
	// Repeated calls within one frame do nothing, so code that needs the interface may call this
	// without knowing whether a frame is open.
	if (gr_imgui_frame_active() || !gr_screen.gf_imgui_new_frame || ImGui::GetCurrentContext() == nullptr) {
		return;
	}
	gr_screen.gf_imgui_new_frame();
	// The interface works in render pixels when the window has another size.
	if (Cmdline_window_res && (Cmdline_window_res->first != gr_screen.max_w || Cmdline_window_res->second != gr_screen.max_h)) {
		// The place matters: the renderer's slot above fills in the window size, and
		// ImGui::NewFrame below reads the result. A 1920x1080 window over a 1280x720 render gets
		// an interface laid out in 1280x720.
		ImGuiIO& io = ImGui::GetIO();
		io.DisplaySize = ImVec2(static_cast<float>(gr_screen.max_w), static_cast<float>(gr_screen.max_h));
		io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
	}
	// Only headset output would need the interface to draw its own cursor, and it never starts.
	ImGui::GetIO().MouseDrawCursor = false;
	ImGui::NewFrame();
}

void gr_imgui_end_frame()
{
	// Render without an open frame is an ImGui error, and many frames may draw no interface at
	// all.
	if (!gr_imgui_frame_active()) {
		return;
	}
	ImGui::Render();
	call(gr_screen.gf_imgui_render_draw_data);
}

gr_debug_stats gr_get_debug_stats()
{
	gr_debug_stats stats;
	// The renderer is asked only when debug output was switched on; otherwise the default values
	// are returned.
	if (Cmdline_graphics_debug_output) {
		call(gr_screen.gf_get_debug_stats, stats);
	}
	return stats;
}

gr_memory_stats gr_get_memory_stats()
{
	gr_memory_stats stats;
	// Set ahead of the call, so a renderer can still change it, and it holds for an empty slot
	// too.
	stats.locked_bitmap_ram_valid = true;
	call(gr_screen.gf_get_memory_stats, stats);
	return stats;
}

DCF(clear_color, "set clear color r, g, b")
{
	ubyte r = 0, g = 0, b = 0;
	dc_stuff_ubyte(&r);
	dc_stuff_ubyte(&g);
	dc_stuff_ubyte(&b);
	call(gr_screen.gf_set_clear_color, static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
}

// ---- Head-mounted display hooks: no headset support in this build ------------------------------

openxr_stand_in Openxr_stand_in;

void openxr_prepare() {}
void openxr_init() {}
void openxr_close() {}
void openxr_poll() {}
void openxr_request_recenter() {}

float openxr_preinit(float, float)
{
	// The log line and a result of 0 are all that happens; no session is opened.
	mprintf(("Cannot create OpenXR session. Not built with OpenXR support.\n"));
	return 0.0f;
}

bool openxr_start_mission()
{
	return false;
}

// Tests stand a headset in to drive the stereo frame path of the render frame.
bool openxr_enabled()
{
	// This can be true while openxr_in_stereo_frame stays false, so gr_flip keeps to its normal
	// path even with the headset flag set.
	return Openxr_stand_in.enabled;
}

bool openxr_requested()
{
	return false;
}

bool openxr_in_stereo_frame()
{
	return false;
}

int openxr_get_current_eye()
{
	return 0;
}

std::array<openxr_eye, 2> openxr_start_stereo_frame()
{
	// Records the call by name so that a test can check that the stereo path ran, then hands back
	// a copy of the eyes the test has set.
	least_calls::note("openxr_start_stereo_frame");
	return Openxr_stand_in.eyes;
}
