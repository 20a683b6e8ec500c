// The Graphics library's 3D members on the OpenGL ES renderer, read back by pixels: spheres and
// models drawn from outside any frame through the scripted view of the eye.

#include "graphics/opengl/gl_fixture.h"

#include "bmpman/bmpman.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "lighting/lighting.h"
#include "model/model.h"
#include "model/model_helpers.h"
#include "osapi/dialogs.h"
#include "render/3d.h"
#include "scripting/api/libs/graphics.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"

#include <lua.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using gltest::GlRenderer;

// Fixture that drives the drawing functions through Lua text and judges them by the pixels they
// leave. Each test begins with a closed script state, the eye at the origin looking along +z, red
// as the drawing colour and a black 320 x 240 target. Lua errors collect in errors, which tells a
// refused call from a quiet one.
class ScriptDraw3d : public GlRenderer {
  protected:
	static constexpr int Slot = 23;

	void SetUp() override
	{
		GlRenderer::SetUp();
		ASSERT_TRUE(start(320, 240));
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		Eye_position = vmd_zero_vector;
		Eye_matrix = vmd_identity_matrix;
		gr_lua_screen.current_color.red = 255;
		gr_lua_screen.current_color.green = gr_lua_screen.current_color.blue = 0;
		gr_lua_screen.current_color.alpha = 255;
		gr_screen.gf_set_clear_color(0, 0, 0);
		gr_clear();
	}
	void TearDown() override
	{
		// The script state closes while the recorder and the renderer are still there, so whatever
		// its finalisers do finds both. The recorder holds the address of a member and must be
		// unset before the fixture goes.
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(nullptr);
		gr_lua_screen = lua_screen();
		GlRenderer::TearDown();
	}
	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring((" + expr + "))").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	// Pixels that are not the clear colour.
	static int lit()
	{
		std::vector<unsigned char> rgba(320 * 240 * 4);
		glReadPixels(0, 0, 320, 240, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
		int n = 0;
		for (size_t i = 0; i < rgba.size(); i += 4) {
			// Any red, green or blue counts and alpha does not, so the count means something only
			// while the clear colour is black.
			n += rgba[i] + rgba[i + 1] + rgba[i + 2] > 0 ? 1 : 0;
		}
		return n;
	}

	std::vector<std::string> errors;
};

TEST_F(ScriptDraw3d, SpheresShowInFrontOfTheEyeOnly)
{
	const struct {
		const char* script;
		bool shows_at_centre;
	} cases[] = {
	    {"gr.drawSphere(10, ba.createVector(0, 0, 100))", true},
	    {"gr.drawSphere(10, ba.createVector(0, 0, -100))", false},
	    {"gr.drawSphere(10, ba.createVector(500, 0, 100))", false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.script);
		gr_clear();
		EXPECT_EQ(str(c.script), "true");
		const unsigned centre = pixel(160, 120);
		if (c.shows_at_centre) {
			// Red sits above bit 16 of the packed pixel, with green and blue below. The centre
			// must be at least half-bright red with nothing else in it; the exact shade is left
			// open.
			EXPECT_GE(centre >> 16, 0x80u) << std::hex << centre;
			EXPECT_EQ(centre & 0xFFFFu, 0u) << std::hex << centre;
			EXPECT_EQ(pixel(5, 5), 0u) << "a small disc";
		} else {
			EXPECT_EQ(lit(), 0);
		}
	}
	EXPECT_FALSE(g3_in_frame()) << "the frames opened are closed";
	EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ScriptDraw3d, AModelDrawnFromOutsideAFrameLeavesPixels)
{
	model_load(nullptr);
	const polymodel* pm = model_test::install_mesh_model(Slot, qmf::box(10.0f));
	ASSERT_NE(pm, nullptr);
	light_reset();
	const vec3d sun = vm_vec_new(0.0f, 0.0f, 1.0f);
	light_add_directional(&sun, -1, false, 1.0f, 1.0f, 1.0f, 1.0f);
	luacpp::convert::pushValue(Script_system.GetLuaSession(), scripting::api::l_Model.Set(scripting::api::model_h(pm->id)));
	lua_setglobal(Script_system.GetLuaSession(), "m");
	// Blue cannot be mistaken for an unlit box, which would be black, so anything other than
	// 0x0000FF at the centre is the model.
	gr_screen.gf_set_clear_color(0, 0, 255);
	gr_clear();
	EXPECT_EQ(str("gr.drawModel(m, ba.createVector(0, 0, 60), ba.createOrientation(0.3, 0.4, 0))"), "0");
	EXPECT_NE(pixel(160, 120), 0x0000FFu) << "the box covers the centre";
	EXPECT_EQ(pixel(3, 3), 0x0000FFu) << "and not the corner";
	EXPECT_FALSE(g3_in_frame());
	gr_clear();
	EXPECT_EQ(str("gr.drawModel(m, ba.createVector(0, 0, -60), ba.createOrientation(0, 0, 0))"), "0");
	EXPECT_EQ(pixel(160, 120), 0x0000FFu) << "behind the eye";
	model_unload(Slot, 1);
	EXPECT_EQ(str("gr.drawModel(m, ba.createVector(0, 0, 60), ba.createOrientation(0, 0, 0))"), "3");
	EXPECT_TRUE(errors.empty()) << errors.front();
}

// Outside the scene hook a quad has no view of its own; only its answers are certain.
TEST_F(ScriptDraw3d, PolygonsNeedAValidTexture)
{
	std::vector<std::uint32_t> green(16 * 16, 0xFF00FF00u);
	const int bm = bm_create(32, 16, 16, green.data(), 0);
	ASSERT_GE(bm, 0);
	lua_State* L = Script_system.GetLuaSession();
	luacpp::convert::pushValue(L, scripting::api::l_Texture.Set(scripting::api::texture_h(bm)));
	lua_setglobal(L, "t");
	luacpp::convert::pushValue(L, scripting::api::l_Texture.Set(scripting::api::texture_h()));
	lua_setglobal(L, "none");
	EXPECT_EQ(str("gr.drawPolygon(t, ba.createVector(0, 0, 50), nil, 20, 20)"), "true");
	EXPECT_EQ(str("gr.drawPolygon(t)"), "true");
	EXPECT_EQ(str("gr.drawPolygon(none, ba.createVector(0, 0, 50))"), "false");
	// A vector in place of the texture stops the call before it has an answer, so it returns no
	// value at all; "false" above means the arguments were read but the texture was invalid.
	EXPECT_EQ(str("gr.drawPolygon(ba.createVector(0, 0, 50))"), "nil") << "arguments that do not read";
	EXPECT_FALSE(g3_in_frame());
	EXPECT_EQ(errors.size(), 1u) << "the argument error";
	// The texture handle is a collected type, so the state is closed first and the handle is
	// finalised while the bitmap still exists.
	Script_system.Clear();
	bm_release(bm);
}

// Live objects and their model instances point into the models: only the front end may free
// them all.
TEST_F(ScriptDraw3d, FreeingEveryModelIsRefusedInAMission)
{
	model_load(nullptr);
	const polymodel* pm = model_test::install_mesh_model(Slot, qmf::box(10.0f));
	ASSERT_NE(pm, nullptr);
	luacpp::convert::pushValue(Script_system.GetLuaSession(), scripting::api::l_Model.Set(scripting::api::model_h(pm->id)));
	lua_setglobal(Script_system.GetLuaSession(), "m");
	// The mode is put back right after the call, before the ASSERT that could leave the test early
	// with the mission bit still set for later tests.
	const int saved_mode = Game_mode;
	Game_mode |= GM_IN_MISSION;
	EXPECT_TRUE(run("gr.freeAllModels()"));
	Game_mode = saved_mode;
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].find("freeAllModels can not be used while a mission is loaded!"), 0u) << errors[0];
	EXPECT_EQ(str("m:isValid()"), "true");
	EXPECT_TRUE(run("gr.freeAllModels()"));
	EXPECT_EQ(str("m:isValid()"), "false") << "freed outside a mission";
	EXPECT_EQ(errors.size(), 1u);
}

} // namespace
