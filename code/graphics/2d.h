#pragma once

// The graphics core's interface as far as the platform layer uses it. Until the graphics core
// lands there is no renderer: output activation is only recorded and no viewport can be created.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "globalincs/pstypes.h"
#include "osapi/osapi.h"

// Default lets gr_init choose from the configuration and the command line.
enum class GraphicsAPI : int { Default = 0, Stub = 1, OpenGL = 2, Vulkan = 3 };

#define GR_RESIZE_NONE 0
#define GR_RESIZE_MENU 3

// Backend capabilities the platform layer asks about.
enum class gr_capability { CAPABILITY_TIMESTAMP_QUERY, CAPABILITY_QUERIES_REUSABLE };

enum class QueryType { Timestamp };

struct screen {
	int max_w = 0;
	int max_h = 0;
	GraphicsAPI mode = GraphicsAPI::Stub;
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
// Converts a render-pixel position back to the 2D design resolution of the resize mode.
bool gr_unsize_screen_pos(int* x, int* y, int* w = nullptr, int* h = nullptr, int resize_mode = GR_RESIZE_MENU);
bool gr_is_viewport_window();
std::unique_ptr<os::Viewport> gr_create_viewport(const os::ViewPortProperties& props);
void gr_use_viewport(os::Viewport* view);
void gr_flip(bool execute_scripting = true);
// Saves the next flipped frame as an image named filename (no extension) in the screenshot folder.
void gr_request_screenshot(const char* filename);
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

// Renderer start and end. Only the headless server's stub renderer exists yet; elsewhere gr_init reports that
// none could start and the shell takes its failing-graphics path.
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

// Clip region in render pixels (resize mode 0) or design pixels; drawing outside it is dropped.
void gr_set_clip(int x, int y, int w, int h, int resize_mode);
// Fills a rectangle in the current colour.
void gr_rect(int x, int y, int w, int h, int resize_mode, float angle = 0.0f);

// Selects a bitmap for gr_bitmap, with its blending and alpha.
void gr_set_bitmap(int bitmap_num, int alphablend_mode = 0, int bitblt_mode = 0, float alpha = 1.0f);
// Draws the selected bitmap with its top left corner at (x, y).
void gr_bitmap(int x, int y, int resize_mode = GR_RESIZE_MENU, bool mirror = false, float scale_factor = 1.0f);
