#include "executor/executor.h"
#include "io/mouse.h"
#include "graphics/2d.h"

#include <imgui.h>

#include "globalincs/systemvars.h"
#include "tracing/tracing.h"

screen gr_screen;

namespace {
bool Gr_active = false;
}

void gr_activate(bool active)
{
	Gr_active = active;
}

bool gr_is_active()
{
	return Gr_active;
}

void gr_screen_resize(int width, int height)
{
	gr_screen.max_w = width;
	gr_screen.max_h = height;
}

void gr_window_to_render_pos(float&, float&) {}
void gr_render_to_window_pos(float&, float&) {}

// No renderer scales 2D drawing yet: render pixels are design pixels.
bool gr_unsize_screen_pos(int*, int*, int*, int*, int)
{
	return false;
}

bool gr_is_viewport_window()
{
	return true;
}

std::unique_ptr<os::Viewport> gr_create_viewport(const os::ViewPortProperties&)
{
	return nullptr;
}

void gr_use_viewport(os::Viewport*) {}
// No renderer presents yet; the immediate-mode overlays are still drawn and their frame ended.
void gr_flip(bool)
{
	executor::OnFrameExecutor->process();
	tracing::profiler_overlay_frame();
	if (gr_imgui_frame_active()) {
		ImGui::Render();
	}
	// Mouse deltas are per-frame values.
	mouse_reset_deltas();
}

const char* gr_render_api_name(GraphicsAPI api)
{
	switch (api) {
	case GraphicsAPI::OpenGL:
		return "OpenGL";
	case GraphicsAPI::Vulkan:
		return "Vulkan";
	default:
		return "Unknown???";
	}
}

void openxr_poll() {}

void gr_set_color(int, int, int) {}
void gr_line(int, int, int, int, int) {}
void gr_string(float x, float y, const char* text, int resize_mode, float, size_t length)
{
	if (gr_screen.gf_string != nullptr && text != nullptr) {
		const TQX_string shown = length == size_t(-1) ? TQX_string(text) : TQX_string(text, strnlen(text, length));
		gr_screen.gf_string(x, y, shown.c_str(), resize_mode);
	}
}

void gr_flash(int r, int g, int b)
{
	if (gr_screen.gf_flash != nullptr) {
		gr_screen.gf_flash(r, g, b);
	}
}

void gr_flash_alpha(int r, int g, int b, int a)
{
	if (gr_screen.gf_flash_alpha != nullptr) {
		gr_screen.gf_flash_alpha(r, g, b, a);
	}
}

void gr_clear()
{
	if (gr_screen.gf_clear != nullptr) {
		gr_screen.gf_clear();
	}
}

bool gr_init(std::unique_ptr<os::GraphicsOperations>&&, GraphicsAPI, int, int, int)
{
	// The headless server draws nothing and runs on the stub renderer; no other backend exists yet.
	if (Is_standalone) {
		gr_screen.mode = GraphicsAPI::Stub;
		return true;
	}
	return false;
}

void gr_close() {}
