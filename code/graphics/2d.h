#pragma once

// The graphics core's interface as far as the platform layer uses it. Until the graphics core
// lands there is no renderer: output activation is only recorded and no viewport can be created.

#include <memory>

#include "globalincs/pstypes.h"
#include "osapi/osapi.h"

enum class GraphicsAPI : int { Stub = 0, OpenGL = 2, Vulkan = 3 };

#define GR_RESIZE_NONE 0
#define GR_RESIZE_MENU 3

struct screen {
	int max_w = 0;
	int max_h = 0;
	GraphicsAPI mode = GraphicsAPI::Stub;
	void (*gf_clear)() = nullptr;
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
const char* gr_render_api_name(GraphicsAPI api);
void openxr_poll();

// 2D drawing in the current colour and font (resize mode 0 draws unscaled).
void gr_set_color(int r, int g, int b);
void gr_line(int x1, int y1, int x2, int y2, int resize_mode);
void gr_string(float x, float y, const char* text, int resize_mode, float scale = 1.0f, size_t length = size_t(-1));
// Text measuring in the current font: width and height in whole pixels of the first length bytes
// (the largest size value: the whole text) at the scale factor. Until fonts exist every byte is
// 16 pixels wide and lines are 16 high.
void gr_get_string_size(int* w, int* h, const char* text, float scale = 1.0f, size_t length = size_t(-1));
void gr_clear();
