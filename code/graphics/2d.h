#pragma once

#include <array>

// The graphics core's interface as far as the platform layer uses it. Until the graphics core
// lands there is no renderer: output activation is only recorded and no viewport can be created.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "osapi/osapi.h"

// Default lets gr_init choose from the configuration and the command line.
enum class GraphicsAPI : int { Default = 0, Stub = 1, OpenGL = 2, Vulkan = 3 };

#define GR_RESIZE_NONE 0
#define GR_RESIZE_FULL 1
#define GR_RESIZE_FULL_CENTER 2
#define GR_RESIZE_MENU 3
#define GR_RESIZE_MENU_ZOOMED 4
#define GR_RESIZE_MENU_NO_OFFSET 5

// Interface resolution classes: the 640x480 and the 1024x768 design layouts.
#define GR_640 0
#define GR_1024 1

// Bitmap blending for gr_set_bitmap.
#define GR_ALPHABLEND_NONE 0
#define GR_ALPHABLEND_FILTER 1
#define GR_BITBLT_MODE_NORMAL 0

// Backend capabilities the platform layer asks about.
enum class gr_capability { CAPABILITY_TIMESTAMP_QUERY, CAPABILITY_QUERIES_REUSABLE };

enum class QueryType { Timestamp };

struct screen {
	int max_w = 0;
	int max_h = 0;
	// The design-space size 2D coordinates currently refer to.
	int max_w_unscaled = 0;
	int max_h_unscaled = 0;
	int max_w_unscaled_zoomed = 0;
	int max_h_unscaled_zoomed = 0;
	int save_max_w = 0;
	int save_max_h = 0;
	int save_max_w_unscaled = 0;
	int save_max_h_unscaled = 0;
	int save_max_w_unscaled_zoomed = 0;
	int save_max_h_unscaled_zoomed = 0;
	int res = GR_640;
	// The design space differs from the render size, so 2D coordinates are converted.
	bool custom_size = false;
	int bits_per_pixel = 0;
	int bytes_per_pixel = 0;
	// Bitmap handle of the texture being drawn into, -1 while drawing to the screen.
	int rendering_to_texture = -1;
	GraphicsAPI mode = GraphicsAPI::Stub;
	// The clip rectangle: its origin in render pixels and its extent relative to that origin, in
	// render pixels and in design space (the _unscaled twins).
	int offset_x = 0;
	int offset_y = 0;
	int offset_x_unscaled = 0;
	int offset_y_unscaled = 0;
	int clip_left = 0;
	int clip_top = 0;
	int clip_right = 0;
	int clip_bottom = 0;
	int clip_left_unscaled = 0;
	int clip_top_unscaled = 0;
	int clip_right_unscaled = 0;
	int clip_bottom_unscaled = 0;
	int clip_width = 0;
	int clip_height = 0;
	int clip_width_unscaled = 0;
	int clip_height_unscaled = 0;
	float clip_aspect = 0.0f;
	float clip_center_x = 0.0f;
	float clip_center_y = 0.0f;
	// The current bitmap and its blending, chosen by gr_set_bitmap.
	int current_bitmap = -1;
	int current_alphablend_mode = GR_ALPHABLEND_NONE;
	int current_bitblt_mode = GR_BITBLT_MODE_NORMAL;
	float current_alpha = 1.0f;
	// Presents the finished frame.
	void (*gf_flip)() = nullptr;
	// Scissor to the clip rectangle of the screen record, or the whole screen again.
	void (*gf_set_clip)(int x, int y, int w, int h, int resize_mode) = nullptr;
	void (*gf_reset_clip)() = nullptr;
	// Draws the current bitmap into the render-pixel rectangle at the current alpha.
	void (*gf_bitmap)(int x, int y, int w, int h, bool mirror) = nullptr;
	// Saves the frame about to be presented as an image named filename.
	void (*gf_print_screen)(const char* filename) = nullptr;
	// Windows and the current drawing target; without a backend there are no windows.
	std::unique_ptr<os::Viewport> (*gf_create_viewport)(const os::ViewPortProperties& props) = nullptr;
	void (*gf_use_viewport)(os::Viewport* view) = nullptr;
	// Shuts the backend down and releases what its start acquired.
	void (*gf_cleanup)() = nullptr;
	// The centred drawing area inside the screen, where the 2D overlays are laid out.
	int center_offset_x = 0;
	int center_offset_y = 0;
	int center_w = 0;
	int center_h = 0;
	void (*gf_clear)() = nullptr;
	// Draws text in the current colour; without a backend text goes nowhere.
	void (*gf_string)(float x, float y, const char* text, int resize_mode) = nullptr;
	// Full-screen additive flash and alpha-blended shade; without a backend they draw nothing.
	void (*gf_flash)(int r, int g, int b) = nullptr;
	void (*gf_flash_alpha)(int r, int g, int b, int a) = nullptr;

	// Backend operations for GPU timing, debug groups and the immediate-mode UI; a backend without
	// them leaves them empty.
	bool (*gf_is_capable)(gr_capability capability) = nullptr;
	int (*gf_create_query_object)() = nullptr;
	void (*gf_query_value)(int query, QueryType type) = nullptr;
	bool (*gf_query_value_available)(int query) = nullptr;
	std::uint64_t (*gf_get_query_value)(int query) = nullptr;
	void (*gf_delete_query_object)(int query) = nullptr;
	void (*gf_push_debug_group)(const char* name) = nullptr;
	void (*gf_pop_debug_group)() = nullptr;
	// Prepares the backend's part of a new immediate-mode frame (platform input, renderer state).
	void (*gf_imgui_new_frame)() = nullptr;
};

extern screen gr_screen;

void gr_activate(bool active);
bool gr_is_active();
void gr_screen_resize(int width, int height);
void gr_window_to_render_pos(float& x, float& y);
void gr_render_to_window_pos(float& x, float& y);
// Converts a render-pixel position back to the 2D design resolution of the resize mode; false when
// nothing changed.
bool gr_unsize_screen_pos(int* x, int* y, int* w = nullptr, int* h = nullptr, int resize_mode = GR_RESIZE_MENU);
bool gr_is_viewport_window();
std::unique_ptr<os::Viewport> gr_create_viewport(const os::ViewPortProperties& props);
void gr_use_viewport(os::Viewport* view);
void gr_flip(bool execute_scripting = true);
// Saves the next flipped frame as an image named filename (no extension) in the screenshot folder.
// Ignored while another request is pending.
void gr_request_screenshot(const char* filename);
bool gr_is_screenshot_requested();
const char* gr_render_api_name(GraphicsAPI api);
void openxr_poll();

// GPU queries for tracing: timestamps in nanoseconds of the device's clock.
bool gr_is_capable(gr_capability capability);
int gr_create_query_object();
void gr_query_value(int query, QueryType type);
bool gr_query_value_available(int query);
std::uint64_t gr_get_query_value(int query);
void gr_delete_query_object(int query);

namespace graphics {
// A named debug group for graphics debuggers while the object lives.
class DebugScope {
  public:
	explicit DebugScope(const char* name);
	~DebugScope();
	DebugScope(const DebugScope&) = delete;
	DebugScope& operator=(const DebugScope&) = delete;
};
} // namespace graphics

// Starts the immediate-mode UI frame when none is active and the backend supports it.
void gr_imgui_begin_frame();
bool gr_imgui_frame_active();

// Filled only with the graphics debug switch "-gr_debug"; the draw part comes from the backend.
struct gr_debug_stats {
	bool uniform_buffer_valid = false;
	size_t uniform_buffer_size = 0;
	size_t uniform_buffer_used = 0;
	bool draw_stats_valid = false;
	int draw_calls = 0;
	int draw_indexed_calls = 0;
	int total_vertices = 0;
	int total_indices = 0;
	int apply_material_calls = 0;
	int apply_material_failures = 0;
	int no_pipeline_skips = 0;
	int descriptor_sets_allocated = 0;
	int descriptor_writes = 0;
	size_t pipeline_count = 0;
	int on_demand_texture_uploads = 0;
};
gr_debug_stats gr_get_debug_stats();

struct gr_memory_stats {
	bool model_heap_valid = false;
	size_t model_vertex_heap_used = 0;
	size_t model_vertex_heap_size = 0;
	size_t model_index_heap_used = 0;
	size_t model_index_heap_size = 0;
	bool locked_bitmap_ram_valid = true;
	size_t locked_bitmap_ram_bytes = 0;
	bool gpu_purpose_valid = false;
	size_t gpu_texture_bytes = 0;
	size_t gpu_geometry_bytes = 0;
	size_t gpu_render_target_bytes = 0;
};
gr_memory_stats gr_get_memory_stats();

// 2D drawing in the current colour and font (resize mode 0 draws unscaled).
void gr_set_color(int r, int g, int b);
void gr_line(int x1, int y1, int x2, int y2, int resize_mode);
void gr_string(float x, float y, const char* text, int resize_mode, float scale = 1.0f, size_t length = size_t(-1));
// Text measuring in the current font: width and height in whole pixels of the first length bytes
// (the largest size value: the whole text) at the scale factor. Until fonts exist every byte is
// 16 pixels wide and lines are 16 high.
void gr_get_string_size(int* w, int* h, const char* text, float scale = 1.0f, size_t length = size_t(-1));
void gr_clear();
void gr_flash(int r, int g, int b);
void gr_flash_alpha(int r, int g, int b, int a);

// Renderer start and end. The API and the render size come from the arguments when given (Default and
// -1), else from the command line and the configuration; the headless server runs on the stub
// backend, every other run on the OpenGL ES backend, which owns the graphics operations.
bool gr_init(std::unique_ptr<os::GraphicsOperations>&& graphicsOps, GraphicsAPI requested_api, int width, int height,
             int depth);
void gr_close();

// Colours as the 2D layer stores them. Alpha colours of type AC_TYPE_HUD blend additively over the
// scene; the renderer reads ac_type when it draws.
#define AC_TYPE_NONE 0
#define AC_TYPE_HUD 1
#define AC_TYPE_BLEND 2

struct color {
	int is_alphacolor = 0;
	int alphacolor = -1;
	int magic = 0;
	ubyte red = 0;
	ubyte green = 0;
	ubyte blue = 0;
	ubyte alpha = 0;
	ubyte ac_type = AC_TYPE_NONE;
	int raw8 = 0;
};

void gr_init_color(color* c, int r, int g, int b);
void gr_init_alphacolor(color* clr, int r, int g, int b, int alpha, int type = AC_TYPE_HUD);
void gr_set_color_fast(const color* dst);

// Displays the machine offers, with their modes, for the launcher's flag answer.
struct display_mode {
	int width = 0;
	int height = 0;
	int bits = 0;
};
struct display_information {
	int index = 0;
	TQX_string name;
	int x = 0;
	int y = 0;
	int width = 0;
	int height = 0;
	TQX_vector<display_mode> modes;
};
TQX_vector<display_information> gr_enumerate_displays();

// Registers the configured TrueType font with the immediate-mode UI.
void gr_init_imgui_font();

// The 3D-shockwave graphics switch; cleared on a headless server.
extern bool Use_3D_shockwaves;

// Clip region back to the whole screen.
void gr_reset_clip();
// Clip region in the coordinates of the resize mode, clamped to the screen.
void gr_set_clip(int x, int y, int w, int h, int resize_mode = GR_RESIZE_FULL);

// Design spaces: 1 when the size holds the 1024x768 layout (at least 1024 wide and 600 high), else 0.
int gr_get_resolution_class(int width, int height);
// Makes w x h the design space of the following 2D drawing, mapped onto the centred area.
void gr_set_screen_scale(int w, int h, int zoom_w = -1, int zoom_h = -1, int max_w = gr_screen.max_w,
                         int max_h = gr_screen.max_h, int center_w = gr_screen.center_w,
                         int center_h = gr_screen.center_h, bool force_stretch = false);
// Restores the design space set at start-up.
void gr_reset_screen_scale();
// The start-up geometry of a width x height render target: centred area of the aspect ratio (not
// positive: the screen's own), resolution class, the initial scale (kept for gr_reset_screen_scale)
// and the whole screen as clip rectangle.
void gr_init_screen_geometry(int width, int height, int depth, float center_aspect_ratio);
// Real pixels per design unit over the whole screen, the centred area and the menu area, and the
// menu area's origin.
extern float Gr_full_resize_X, Gr_full_resize_Y;
extern float Gr_full_center_resize_X, Gr_full_center_resize_Y;
extern float Gr_resize_X, Gr_resize_Y;
extern float Gr_menu_offset_X, Gr_menu_offset_Y;
extern float Gr_menu_zoomed_offset_X, Gr_menu_zoomed_offset_Y;
// Design space to render pixels in place (any pointer may be null); false when nothing changed.
bool gr_resize_screen_pos(int* x, int* y, int* w = nullptr, int* h = nullptr, int resize_mode = GR_RESIZE_FULL);

// Selects the bitmap the next gr_bitmap draws, with its blending.
void gr_set_bitmap(int bitmap_num, int alphablend_mode = GR_ALPHABLEND_NONE,
                   int bitblt_mode = GR_BITBLT_MODE_NORMAL, float alpha = 1.0f);
// Draws the current bitmap with its top-left corner at (x, y) in the resize mode's coordinates.
void gr_bitmap(int x, int y, int resize_mode = GR_RESIZE_FULL, bool mirror = false, float scale_factor = 1.0f);

// Whether the renderer waits for vertical sync.
extern bool Gr_enable_vsync;

// Post-process antialiasing; the numbers are those of the "Graphics.AAMode" option.
enum class AntiAliasMode { None, FXAA_Low, FXAA_Medium, FXAA_High, SMAA_Low, SMAA_Medium, SMAA_High, SMAA_Ultra };
extern AntiAliasMode Gr_aa_mode;

// Effects that distort the frame buffer.
enum class FramebufferEffects { Thrusters = 0, Shockwaves = 1, NUM_VALUES };
extern flagset<FramebufferEffects> Gr_framebuffer_effects;

// Upscaler mode (0 off, 1 antialiasing only, 2 upscaling) and its major version.
extern int Gr_fsr_mode;
extern int Gr_fsr_major_version;
// The HUD is drawn at window resolution rather than render resolution.
extern bool Gr_native_res_hud;
extern bool Gr_post_processing_enabled;

// ---- Render-frame operations of the screen ----------------------------------------------------
// Least versions until the renderer lands: state calls are accepted and nothing is drawn.

void gr_rect(int x, int y, int w, int h, int resize_mode, float angle = 0.0f);
void gr_zbuffer_clear(int use_zbuffer);
int gr_zbuffer_set(int mode);
void gr_zbias(int bias);
void gr_set_cull(int cull);
// 1 wireframe, 2 solid.
void gr_set_fill_mode(int mode);
void gr_clear_states();
void gr_deferred_lighting_begin(bool clear_non_color_bufs);
void gr_deferred_lighting_msaa();
void gr_deferred_lighting_end();
void gr_deferred_lighting_finish();
void gr_scene_texture_begin();
void gr_scene_texture_end();
void gr_copy_effect_texture();
void gr_override_fog(bool set_override);
void gr_reset_temporal_history();
void gr_capture_scene_camera();
// Bytes per pixel of the frame buffer, for the flip's transfer figure.
int gr_bytes_per_pixel();

#include "render/3d.h"
void gr_set_proj_matrix(fov zoom, float aspect, float z_near, float z_far);
void gr_end_proj_matrix();
void gr_set_view_matrix(const vec3d* pos, const matrix* orient);
void gr_end_view_matrix();

// Head-mounted display output; no headset in this build.
bool openxr_in_stereo_frame();
// Readies the headset interface before the renderer starts.
void openxr_prepare();
// Readies headset output for a mission; false while there is no headset.
bool openxr_start_mission();
// Whether a head-mounted display is in use.
bool openxr_enabled();
// One eye of a stereo frame: its offset from the view, its turn and its field of view.
struct openxr_eye {
	vec3d offset = vmd_zero_vector;
	matrix orient = vmd_identity_matrix;
	fov zoom = 0.75f;
};
// Starts a stereo frame and gives both eyes.
std::array<openxr_eye, 2> openxr_start_stereo_frame();
// No headset exists in this build; tests stand one in to drive the stereo path.
struct openxr_stand_in {
	bool enabled = false;
	std::array<openxr_eye, 2> eyes;
};
extern openxr_stand_in Openxr_stand_in;

extern color Wireframe_color;
