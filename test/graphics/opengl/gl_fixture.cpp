/*
 * Brings a renderer up on an offscreen video driver for each test, takes it down again, and counts
 * calls to chosen OpenGL entry points. SetUp prepares only the surroundings; the test calls
 * start() when its switches are set, and TearDown calls stop() before undoing the rest. Counting
 * swaps loader pointers for wrappers that add to one shared map, so only one ScopedGlCounting may
 * be alive at a time.
 */
#include "graphics/opengl/gl_fixture.h"

#include <imgui.h>

#include <filesystem>
#include <fstream>

#include "cfile/cfile.h"
#include "cfile/cfilesystem.h"
#include "mod_table/mod_table.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/gl_test_env.h"
#include "options/OptionsManager.h"
#include "osapi/osregistry.h"
#include "osapi/outwnd.h"
#include "vantor2/gr_sdl.h"
#include "test_util.h"

namespace gltest {

std::map<std::string, int>& gl_calls()
{
	static std::map<std::string, int> calls;
	return calls;
}

// The tag gives every entry point its own counter type, and so its own static pointers, even when
// two share a signature. The # and ## operators take the argument unexpanded, so the name stays
// "glEnable" although epoxy defines that as a macro.
#define GLTEST_COUNTER(fn)                                                                                          \
	struct tag_##fn {                                                                                               \
		static constexpr const char* name = #fn;                                                                    \
	};                                                                                                              \
	using count_##fn = counter<tag_##fn, decltype(epoxy_##fn)>;

#define GLTEST_STATE_CALLS(X)                                                                                       \
	X(glEnable) X(glDisable) X(glBlendFunc) X(glBlendFuncSeparate) X(glBlendFunci) X(glDepthFunc) X(glDepthMask)    \
	X(glColorMask) X(glStencilFunc) X(glStencilMask) X(glStencilOpSeparate) X(glUseProgram) X(glBindVertexArray)    \
	X(glActiveTexture) X(glBindTexture) X(glBindSampler) X(glCullFace) X(glFrontFace) X(glPolygonOffset)            \
	X(glLineWidth) X(glBindFramebuffer)
#define GLTEST_OTHER_CALLS(X) X(glCreateShader) X(glCompileShader) X(glDrawArrays) X(glGetQueryObjectui64vEXT) X(glFenceSync) X(glClientWaitSync) \
	X(glGetQueryObjectuivEXT)

GLTEST_STATE_CALLS(GLTEST_COUNTER)
GLTEST_OTHER_CALLS(GLTEST_COUNTER)

namespace {

// Built from the same list as the wrappers, so state_calls() cannot fall out of step with them.
const char* const State_call_names[] = {
#define GLTEST_NAME(fn) #fn,
    GLTEST_STATE_CALLS(GLTEST_NAME)
#undef GLTEST_NAME
};

} // namespace

ScopedGlCounting::ScopedGlCounting()
{
	gl_calls().clear();
#define GLTEST_INSTALL(fn) count_##fn::install(&epoxy_##fn);
	GLTEST_STATE_CALLS(GLTEST_INSTALL)
	GLTEST_OTHER_CALLS(GLTEST_INSTALL)
#undef GLTEST_INSTALL
}

ScopedGlCounting::~ScopedGlCounting()
{
#define GLTEST_REMOVE(fn) count_##fn::remove();
	GLTEST_STATE_CALLS(GLTEST_REMOVE)
	GLTEST_OTHER_CALLS(GLTEST_REMOVE)
#undef GLTEST_REMOVE
}

int ScopedGlCounting::count(const std::string& name) const
{
	// Uses find, so asking about a function that was never called gives 0 without adding an entry.
	const auto it = gl_calls().find(name);
	return it == gl_calls().end() ? 0 : it->second;
}

int ScopedGlCounting::state_calls() const
{
	int n = 0;
	for (const char* name : State_call_names) {
		n += count(name);
	}
	return n;
}

void ScopedGlCounting::reset() { gl_calls().clear(); }

// ---- The renderer fixture ----------------------------------------------------------------------

void GlRenderer::SetUpTestSuite() { graphicstest::keep_gl_driver_loaded(); }

void GlRenderer::SetUp()
{
	// The final 0 keeps a driver already set in the environment.
	setenv("SDL_VIDEODRIVER", "offscreen", 0);
	os_init_registry_stuff(nullptr, nullptr);
	// An existing ImGui context is left alone; own_imgui then stays null and TearDown destroys
	// nothing.
	if (ImGui::GetCurrentContext() == nullptr) {
		own_imgui = ImGui::CreateContext();
	}
	test::load_log_filters("+general\n+ShaderCache\n+shaders\n+OpenGL\n+OpenGL Debug\n");
}

void GlRenderer::TearDown()
{
	// The renderer closes while the ImGui context and registry still exist.
	stop();
	Cmdline_res = nullptr;
	Cmdline_graphics_api = 0;
	Using_in_game_options = true;
	options::OptionsManager::instance()->clearOverrides();
	if (own_imgui != nullptr) {
		ImGui::DestroyContext(static_cast<ImGuiContext*>(own_imgui));
	}
	os_deinit_registry_stuff();
}

bool GlRenderer::start(int w, int h, bool with_files)
{
	// own_files records that this fixture opened the file system, so stop() closes only what
	// start() opened.
	if (with_files && !cfile_inited) {
		cfile_init(nullptr);
		own_files = true;
	}
	const bool saved = running_unittests;
	// The log is opened with the unit-test flag off, and the flag is restored before the renderer
	// starts.
	running_unittests = false;
	load_filter_info();
	outwnd_init();
	running_unittests = saved;
	outwnd_clear_log_history();
	return gr_init(std::make_unique<SDLGraphicsOperations>(), GraphicsAPI::Default, w, h, -1);
}

void GlRenderer::stop()
{
	gr_close();
	if (outwnd_is_open()) {
		const bool saved = running_unittests;
		running_unittests = false;
		outwnd_close();
		running_unittests = saved;
	}
	if (own_files && cfile_inited) {
		cfile_close();
		own_files = false;
	}
}

unsigned GlRenderer::pixel(int x, int y)
{
	std::array<unsigned char, 4> px{};
	// GL counts rows from the bottom: at height 240, y = 10 reads row 229.
	glReadPixels(x, gr_screen.max_h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
	return (unsigned(px[0]) << 16) | (unsigned(px[1]) << 8) | px[2];
}

std::string GlRenderer::log()
{
	std::string text;
	for (const auto& entry : outwnd_get_log_history()) {
		text += entry.text;
	}
	return text;
}

} // namespace gltest
