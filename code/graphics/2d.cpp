#include "bmpman/bmpman.h"
#include "executor/executor.h"
#include "io/mouse.h"
#include "graphics/2d.h"

#include <imgui.h>

#include <jansson.h>

#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "graphics/opengl/gropengl.h"
#include "mod_table/mod_table.h"
#include "options/OptionsManager.h"
#include "osapi/osregistry.h"
#include "popup/popup.h"
#include "scripting/global_hooks.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

screen gr_screen;

bool Gr_enable_vsync = true;
AntiAliasMode Gr_aa_mode = AntiAliasMode::None;
flagset<FramebufferEffects> Gr_framebuffer_effects;
int Gr_fsr_mode = 0;
int Gr_fsr_major_version = 0;
bool Gr_native_res_hud = false;
bool Gr_post_processing_enabled = true;

namespace {
bool Gr_active = false;
bool Gr_inited = false;
TQX_string Pending_screenshot_filename;

// Default mode: the render API and the size from the command line, then the configuration.
struct video_mode {
	GraphicsAPI api = GraphicsAPI::OpenGL;
	int width = 1024;
	int height = 768;
	int depth = 32;
	float center_aspect = -1.0f;
};

bool parse_size(const char* text, int& w, int& h)
{
	int pw = 0;
	int ph = 0;
	if (text == nullptr || sscanf(text, "%dx%d", &pw, &ph) != 2 || pw <= 0 || ph <= 0) {
		return false;
	}
	w = pw;
	h = ph;
	return true;
}

void read_configured_mode(video_mode& mode, GraphicsAPI requested_api)
{
	auto* options = options::OptionsManager::instance();
	if (Using_in_game_options) {
		if (const json_ptr res = options->getValueFromConfig("Graphics.Resolution")) {
			const json_t* w = json_object_get(res.get(), "width");
			const json_t* h = json_object_get(res.get(), "height");
			if (json_is_integer(w) && json_is_integer(h) && json_integer_value(w) > 0 && json_integer_value(h) > 0) {
				mode.width = static_cast<int>(json_integer_value(w));
				mode.height = static_cast<int>(json_integer_value(h));
			}
		}
		if (requested_api == GraphicsAPI::Default) {
			if (const json_ptr api = options->getValueFromConfig("Graphics.RenderAPI"); json_is_integer(api.get())) {
				mode.api = static_cast<GraphicsAPI>(json_integer_value(api.get()));
			}
		}
		return;
	}
	// "OGL -(1024x768)x32 bit": the API tag, then the size and colour depth from position 5.
	const char* entry = os_config_read_string(nullptr, "VideocardVt2open", nullptr);
	if (entry == nullptr) {
		return;
	}
	int w = 0, h = 0, d = 0;
	if (strlen(entry) < 5 || sscanf(entry + 5, "(%dx%d)x%d ", &w, &h, &d) != 3) {
		Error(LOCATION, "Can't understand 'VideocardVt2open' config entry!");
		return;
	}
	mode.width = w;
	mode.height = h;
	mode.depth = d;
	if (strncmp(entry, "OGL ", 4) == 0) {
		mode.api = GraphicsAPI::OpenGL;
	} else if (strncmp(entry, "VK  ", 4) == 0) {
		mode.api = GraphicsAPI::Vulkan;
	} else {
		Warning(LOCATION, "Unknown video API '%.4s'", entry);
	}
}

video_mode choose_mode(GraphicsAPI requested_api, int width, int height, int depth)
{
	video_mode mode;
	if (Is_standalone) {
		mode.api = GraphicsAPI::Stub;
		mode.width = 640;
		mode.height = 480;
		mode.depth = 16;
		return mode;
	}
	read_configured_mode(mode, requested_api);
	if (requested_api != GraphicsAPI::Default) {
		mode.api = requested_api;
	}
	if (Cmdline_graphics_api != 0) {
		mode.api = static_cast<GraphicsAPI>(Cmdline_graphics_api);
	}
	parse_size(Cmdline_res, mode.width, mode.height);
	int cw = 0, ch = 0;
	if (parse_size(Cmdline_center_res, cw, ch)) {
		mode.center_aspect = static_cast<float>(cw) / static_cast<float>(ch);
	}
	if (width != -1 && height != -1) {
		mode.width = width;
		mode.height = height;
	}
	if (depth != -1) {
		mode.depth = depth;
	}
	if (mode.center_aspect <= 0.0f) {
		mode.center_aspect = static_cast<float>(mode.width) / static_cast<float>(mode.height);
		// Three screens side by side: the interface belongs on the middle one.
		if (mode.center_aspect > 3.5f) {
			mode.center_aspect *= 0.3f;
		}
	}
	if (mode.api == GraphicsAPI::Default) {
		mode.api = GraphicsAPI::OpenGL;
	}
	return mode;
}

} // namespace

void gr_activate(bool active)
{
	Gr_active = active;
}

bool gr_is_active()
{
	return Gr_active;
}

void gr_window_to_render_pos(float&, float&) {}
void gr_render_to_window_pos(float&, float&) {}

// Only the main window exists: no separate window size is kept.
bool gr_is_viewport_window()
{
	return true;
}

std::unique_ptr<os::Viewport> gr_create_viewport(const os::ViewPortProperties& props)
{
	return gr_screen.gf_create_viewport != nullptr ? gr_screen.gf_create_viewport(props) : nullptr;
}

void gr_use_viewport(os::Viewport* view)
{
	if (gr_screen.gf_use_viewport != nullptr) {
		gr_screen.gf_use_viewport(view);
	}
}

void gr_request_screenshot(const char* filename)
{
	if (filename != nullptr && Pending_screenshot_filename.empty()) {
		Pending_screenshot_filename = filename;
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
		tracing::complete::ScopedCompleteEvent scope(tracing::LuaOnFrame);
		if (scripting::hooks::OnFrame->isActive()) {
			scripting::hooks::OnFrame->run();
		}
	}

	tracing::profiler_overlay_frame();
	if (gr_imgui_frame_active()) {
		ImGui::Render();
	}

	gr_reset_clip();
	// Mouse deltas are per-frame values.
	mouse_reset_deltas();

	tracing::complete::ScopedCompleteEvent scope(tracing::PageFlip);
	if (!Pending_screenshot_filename.empty()) {
		if (gr_screen.gf_print_screen != nullptr) {
			gr_screen.gf_print_screen(Pending_screenshot_filename.c_str());
		}
		Pending_screenshot_filename.clear();
	}
	if (gr_screen.gf_flip != nullptr) {
		gr_screen.gf_flip();
	}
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
void openxr_prepare() {}
bool openxr_start_mission() { return false; }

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

void gr_set_bitmap(int bitmap_num, int alphablend_mode, int bitblt_mode, float alpha)
{
	gr_screen.current_bitmap = bitmap_num;
	gr_screen.current_alphablend_mode = alphablend_mode;
	gr_screen.current_bitblt_mode = bitblt_mode;
	gr_screen.current_alpha = alpha;
}

void gr_bitmap(int x, int y, int resize_mode, bool mirror, float scale_factor)
{
	if (!bm_is_valid(gr_screen.current_bitmap)) {
		return;
	}
	int w = 0;
	int h = 0;
	bm_get_info(gr_screen.current_bitmap, &w, &h);
	w = static_cast<int>(static_cast<float>(w) * scale_factor);
	h = static_cast<int>(static_cast<float>(h) * scale_factor);
	gr_resize_screen_pos(&x, &y, &w, &h, resize_mode);
	if (gr_screen.gf_bitmap != nullptr) {
		gr_screen.gf_bitmap(x, y, w, h, mirror);
	}
}

void gr_clear()
{
	if (gr_screen.gf_clear != nullptr) {
		gr_screen.gf_clear();
	}
}

bool gr_init(std::unique_ptr<os::GraphicsOperations>&& graphicsOps, GraphicsAPI requested_api, int width, int height,
             int depth)
{
	if (Gr_inited) {
		gr_close();
	}
	video_mode mode = choose_mode(requested_api, width, height, depth);
	if (mode.api == GraphicsAPI::Vulkan) {
		// Only the OpenGL ES backend is part of the engine so far.
		mprintf(("The Vulkan renderer is not available; using OpenGL.\n"));
		mode.api = GraphicsAPI::OpenGL;
	}
	if (mode.api != GraphicsAPI::Stub && mode.api != GraphicsAPI::OpenGL) {
		Error(LOCATION, "Invalid graphics mode requested");
		return false;
	}

	gr_screen = screen{};
	gr_screen.mode = mode.api;
	gr_init_screen_geometry(mode.width, mode.height, mode.depth, mode.center_aspect);

	// The headless server draws nothing: it has no backend operations at all.
	if (mode.api == GraphicsAPI::OpenGL) {
		if (!graphicsOps || !gr_opengl_init(std::move(graphicsOps))) {
			gr_screen = screen{};
			return false;
		}
	}

	mprintf(("GRAPHICS: Initializing default colors...\n"));
	gr_set_color(0, 0, 0);
	Gr_inited = true;
	return true;
}

void gr_close()
{
	if (!Gr_inited) {
		return;
	}
	Pending_screenshot_filename.clear();
	if (gr_screen.gf_cleanup != nullptr) {
		gr_screen.gf_cleanup();
	}
	gr_screen = screen{};
	Gr_inited = false;
}
