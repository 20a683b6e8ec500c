// A cockpit display rendered into from Lua on the OpenGL ES renderer: the display's texture
// becomes the target, drawing is clipped to its rectangle when asked, and the screen comes back.

#include "graphics/opengl/gl_fixture.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "model/modelrender.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"
#include "ship/ship.h"

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using gltest::GlRenderer;

// Registers one cockpit display over a 64 x 64 render target, hands it to Lua as the global `d`,
// and checks the renderer's state and pixels while a script starts and stops drawing into it.
// SetUp first gives the engine globals a player object, ship, cockpit class and texture
// replacement, then pushes the Lua handle; TearDown clears the script session before it takes
// those globals away and puts the borrowed object and ship slots back. The test acts through Lua
// and reads results from gr_screen and the bound framebuffer.
class ScriptCockpitDisplay : public GlRenderer {
  protected:
	static constexpr int Obj = 3;

	void SetUp() override
	{
		GlRenderer::SetUp();
		ASSERT_TRUE(start(320, 240));
		target = bm_make_render_target(64, 64, BMP_RT_DYNAMIC);
		ASSERT_GE(target, 0);
		// The rectangle lies wholly inside the target, 32 x 24 at (8, 16), so a clipped fill and a
		// full one differ clearly: 768 pixels against 4096.
		cockpit_display d;
		strcpy_s(d.name, "Screen");
		d.target = target;
		d.offset[0] = 8;
		d.offset[1] = 16;
		d.size[0] = 32;
		d.size[1] = 24;
		Player_displays.push_back(d);
		saved_type = Objects[Obj].type;
		Objects[Obj].type = OBJ_SHIP;
		Player_obj = &Objects[Obj];
		Ship_info.resize(1);
		Ship_info[0].cockpit_model_num = 1;
		saved_class = Ships[0].ship_info_index;
		Ships[0].ship_info_index = 0;
		Player_ship = &Ships[0];
		Player_cockpit_textures = std::make_shared<model_texture_replace>();
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		lua_State* L = Script_system.GetLuaSession();
		luacpp::convert::pushValue(L, scripting::api::get_l_CockpitDisplay()->Set(
		                                  scripting::api::cockpit_display_h(Obj, 0)));
		lua_setglobal(L, "d");
	}
	void TearDown() override
	{
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(nullptr);
		Player_displays.clear();
		Player_cockpit_textures.reset();
		Player_ship = nullptr;
		Ships[0].ship_info_index = saved_class;
		Ship_info.clear();
		Player_obj = nullptr;
		Objects[Obj].type = saved_type;
		bm_release(target);
		GlRenderer::TearDown();
	}
	std::string str(const std::string& expr)
	{
		// The doubled parentheses cut a call's results to exactly one value, so an expression that
		// returns nothing reads as "nil" and tostring still gets its argument.
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring((" + expr + "))").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}

	// Green pixels of the 64 x 64 target while it is bound.
	static int green_pixels()
	{
		std::vector<unsigned char> rgba(64 * 64 * 4);
		glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
		int n = 0;
		for (size_t i = 0; i < rgba.size(); i += 4) {
			n += rgba[i + 1] > 0x80 && rgba[i] < 0x40 ? 1 : 0;
		}
		return n;
	}

	int target = -1;
	int saved_class = -1;
	char saved_type = OBJ_NONE;
	std::vector<std::string> errors;
};

TEST_F(ScriptCockpitDisplay, RenderingClipsToTheDisplayOnlyWhenAsked)
{
	EXPECT_EQ(str("d:startRendering():isValid()"), "true");
	EXPECT_EQ(gr_screen.rendering_to_texture, target);
	EXPECT_EQ(gr_screen.offset_x, 8);
	EXPECT_EQ(gr_screen.offset_y, 16);
	EXPECT_EQ(gr_screen.clip_width, 32);
	EXPECT_EQ(gr_screen.clip_height, 24);
	ASSERT_TRUE(Script_system.EvalString("gr.setColor(0, 255, 0) gr.drawRectangle(0, 0, 63, 63)"));
	// The tolerance is the rectangle's perimeter, 2 * (32 + 24) = 112, so each edge may be off by
	// one row or column.
	EXPECT_NEAR(green_pixels(), 32 * 24, 2 * (32 + 24)) << "the display's rectangle only";
	EXPECT_EQ(str("d:stopRendering()"), "true");
	EXPECT_EQ(gr_screen.rendering_to_texture, -1) << "the screen is the target again";
	EXPECT_EQ(gr_screen.clip_width, gr_screen.max_w);

	EXPECT_EQ(str("d:startRendering(false):isValid()"), "true");
	EXPECT_EQ(gr_screen.clip_width, 64) << "the whole target: the display's rectangle is not set";
	ASSERT_TRUE(Script_system.EvalString("gr.setColor(0, 255, 0) gr.drawRectangle(0, 0, 63, 63)"));
	// Pixels left from the clipped pass can't satisfy this: 768 is far below 4096 - 256.
	EXPECT_NEAR(green_pixels(), 64 * 64, 2 * 128);
	EXPECT_EQ(str("d:stopRendering()"), "true");
	// errors.front() is evaluated only when the check fails, so an empty vector is not read.
	EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace
