// Ship and weapon class models drawn from Lua on the OpenGL ES renderer, read back by pixels.

#include "graphics/opengl/gl_fixture.h"

#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "missionui/missionscreencommon.h"
#include "model/model.h"
#include "model/qmf_writer.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using gltest::GlRenderer;

// Draws ship and weapon classes from Lua on a 320 by 240 renderer and judges the result by
// counting lit pixels. SetUp writes a box model to disk, starts the renderer, fills two ship and
// four weapon classes, and publishes a handle to each as a Lua global such as sc or rocket. A test
// clears the screen, evaluates a draw call through str() and samples the screen with lit(). A
// refused call must leave the screen black. TearDown ends the script session first, since the
// handles refer to the class tables by index.
class ScriptClassDraw : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		timer_init();
		model_free_all();
		std::filesystem::create_directories(folder.file("data/models"));
		const qmf::bytes hull = qmf::write(qmf::single(qmf::box(10.0f)));
		test::TempConfigFolder::write(folder.file("data/models/box.qmf"), std::string(hull.begin(), hull.end()));
		ASSERT_TRUE(start(320, 240, true));
		Ship_info.clear();
		Ship_info.resize(2);
		strcpy_s(Ship_info[0].name, "Boxer");
		strcpy_s(Ship_info[0].qmf_file, "box.qmf");
		Ship_info[0].closeup_pos = vm_vec_new(0.0f, 0.0f, -60.0f);
		strcpy_s(Ship_info[1].name, "Missing");
		strcpy_s(Ship_info[1].qmf_file, "nowhere.qmf");
		Weapon_info.assign(4, weapon_info());
		strcpy_s(Weapon_info[0].name, "Boxed");
		// The four weapons cover the ways a weapon can or cannot be shown: a tech model, a laser
		// without any model, a model file that does not exist, and a flight model without a tech
		// model.
		strcpy_s(Weapon_info[0].tech_model, "box.qmf");
		Weapon_info[0].closeup_pos = vm_vec_new(0.0f, 0.0f, -60.0f);
		strcpy_s(Weapon_info[1].name, "Laser");
		Weapon_info[1].render_type = WRT_LASER;
		strcpy_s(Weapon_info[2].name, "Bomb");
		strcpy_s(Weapon_info[2].qmfbitmap_name, "nowhere.qmf");
		strcpy_s(Weapon_info[3].name, "Rocket");
		strcpy_s(Weapon_info[3].qmfbitmap_name, "box.qmf");
		Weapon_info[3].closeup_pos = vm_vec_new(0.0f, 0.0f, -60.0f);
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		os::dialogs::set_warning_recorder(&warnings);
		lua_State* L = Script_system.GetLuaSession();
		// Class 0 has a model on disk and class 1 names an absent file. The handles carry these
		// engine indexes, which count from 0.
		for (int i = 0; i < 2; ++i) {
			scripting::shipclass_handle_value(L, i).pushValue(L);
			lua_setglobal(L, i == 0 ? "sc" : "missing");
		}
		const char* weapons[] = {"boxed", "laser", "bomb", "rocket"};
		for (int i = 0; i < 4; ++i) {
			scripting::weaponclass_handle_value(L, i).pushValue(L);
			lua_setglobal(L, weapons[i]);
		}
	}
	void TearDown() override
	{
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(nullptr);
		os::dialogs::set_warning_recorder(nullptr);
		Ship_info.clear();
		Weapon_info.clear();
		model_free_all();
		GlRenderer::TearDown();
	}

	// Returns the outcome instead of checking it, which leaves the caller to decide how a failure
	// counts.
	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring((" + expr + "))").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	// Pixels of the rectangle that are not black.
	static int lit(int x1, int y1, int x2, int y2)
	{
		// Samples every fourth pixel in both directions, with the right and bottom edges excluded.
		// A 200 by 200 area gives 50 by 50 = 2500 samples, so a limit of 20 asks for less than one
		// percent of them.
		int n = 0;
		for (int y = y1; y < y2; y += 4) {
			for (int x = x1; x < x2; x += 4) {
				n += pixel(x, y) != 0u ? 1 : 0;
			}
		}
		return n;
	}

	std::vector<std::string> errors;
	std::vector<std::string> warnings;
};

TEST_F(ScriptClassDraw, TechModelsLeavePixelsInsideTheirRectangleOnly)
{
	const struct {
		const char* call;
	} cases[] = {
	    {"sc:renderTechModel(0, 0, 200, 200)"},
	    {"sc:renderTechModel(0, 0, 200, 200, 150, -20, 0, 1.3, false)"},
	    {"sc:renderTechModel2(0, 0, 200, 200, ba.createOrientation(0.2, 0, 0))"},
	    {"sc:renderTechModel(0, 0, 200, 200, 0, 0, 0, 1.3, true, nil, {})"},
	    {"boxed:renderTechModel(0, 0, 200, 200)"},
	    {"boxed:renderTechModel2(0, 0, 200, 200, ba.createOrientation(0, 0, 0), 1)"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.call);
		// Without this clear, pixels from the previous row could make a call that draws nothing
		// look successful.
		gr_clear();
		EXPECT_EQ(str(c.call), "true");
		EXPECT_GT(lit(0, 0, 200, 200), 20) << "the model shows";
		// The area outside is checked as two strips, one on the right over the full height and one
		// below. Both begin at 204, leaving four pixels beyond the clip edge unchecked.
		EXPECT_EQ(lit(204, 0, 320, 240) + lit(0, 204, 200, 240), 0) << "nothing past the clip";
	}
	// The message is built when the check fails, so front() is not reached while the list is
	// empty.
	EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ScriptClassDraw, RefusedDrawsLeaveTheScreenAlone)
{
	const struct {
		const char* call;
		const char* want;
		const char* message;
	} cases[] = {
	    {"sc:renderTechModel(100, 0, 99, 200)", "false", nullptr},
	    {"sc:renderTechModel(0, 10, 200, 9)", "false", nullptr},
	    {"sc:renderTechModel(0, 0, 200, 200, 0, 0, 0, 1, true, nil, {'hull', 3})", "false",
	     "DestroyedSubsystems must be a table of strings."},
	    {"sc:renderTechModel2(0, 0, 200, 200)", "false", nullptr},
	    {"sc:renderSelectModel(true, 0, 0, 200, 200, 3)", "false", "Valid effect values are 1 or 2, got 3"},
	    {"sc:renderSelectModel(true, 0, 0, 200, 200, 0)", "false", "Valid effect values are 1 or 2, got 0"},
	    {"sc:renderOverheadModel(0, 0, 200, 200, -1)", "false", nullptr},
	    {"sc:renderOverheadModel(0, 0, 200, 200, 3)", "false", nullptr},
	    {"sc:renderOverheadModel(0, 0, 200, 200, {}, -1, -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2)", "false",
	     "Overhead style can only be 0 or 1!"},
	    {"sc:renderOverheadModel(0, 0, 200, 200, {1, 'x'})", "false",
	     "Weapon index table contained non-number values! Aborting..."},
	    {"missing:renderTechModel(0, 0, 200, 200)", "false", nullptr},
	    {"missing:renderSelectModel(true, 0, 0, 200, 200)", "false", nullptr},
	    {"missing:renderOverheadModel(0, 0, 200, 200)", "false", nullptr},
	    {"laser:renderTechModel(0, 0, 200, 200)", "false", nullptr},
	    {"laser:renderSelectModel(true, 0, 0, 200, 200)", "false", nullptr},
	    {"bomb:renderSelectModel(true, 0, 0, 200, 200)", "false", nullptr},
	    {"boxed:renderSelectModel(true, 0, 0, 200, 200, 3)", "false", "Valid effect values are 1 or 2, got 3"},
	};
	// A null message marks a refusal whose text is not checked. The error list is emptied for each
	// row, so a count of 1 belongs to that row's call.
	for (const auto& c : cases) {
		SCOPED_TRACE(c.call);
		errors.clear();
		gr_clear();
		EXPECT_EQ(str(c.call), c.want);
		EXPECT_EQ(lit(0, 0, 320, 240), 0);
		if (c.message != nullptr) {
			EXPECT_EQ(reported(c.message), 1);
		}
	}
	// Unlike errors, the warnings are kept across all rows, so a single warning from the rows with
	// an absent model file is enough here.
	EXPECT_FALSE(warnings.empty()) << "a class whose model is missing warns rather than ends the game";
}

TEST_F(ScriptClassDraw, TurningViewsDrawAndRestartTheirBuildUp)
{
	// Starting from 0 makes the restart visible: the first call must move the timer, and the
	// second, which passes false, must leave it as it is.
	anim_timer_start = 0;
	gr_clear();
	EXPECT_EQ(str("sc:renderSelectModel(true, 0, 0, 200, 200, 1)"), "true");
	EXPECT_GT(anim_timer_start, 0) << "restart marks the start of the build-up";
	const int started = anim_timer_start;
	EXPECT_EQ(str("sc:renderSelectModel(false, 0, 0, 200, 200)"), "true");
	EXPECT_EQ(anim_timer_start, started);
	EXPECT_EQ(str("boxed:renderSelectModel(true, 0, 0, 200, 200)"), "true");
	EXPECT_EQ(str("rocket:renderTechModel(0, 0, 200, 200)"), "false") << "no tech model, though it flies as a model";
	EXPECT_EQ(str("rocket:renderSelectModel(true, 0, 0, 200, 200)"), "true") << "its own model stands in";

	gr_clear();
	EXPECT_EQ(str("sc:renderOverheadModel(0, 0, 200, 200)"), "true") << "no slot and no table: no bank weapons";
	EXPECT_GT(lit(0, 0, 200, 200), 20);
	gr_clear();
	// This form passes a table of weapons instead of a loadout slot and ends with overhead style
	// 1, one of the two accepted values.
	EXPECT_EQ(str("sc:renderOverheadModel(0, 0, 200, 200, {1, 2}, 1, 8, 170, 203, 170, 246, 170, 290, 552, 203, 552, "
	              "246, 552, 290, 552, 333, 1)"),
	          "true");
	EXPECT_GT(lit(0, 0, 200, 200), 20);

	// The slot form reads the banks of a loadout slot, 1 to 12, while a loadout exists.
	EXPECT_EQ(str("sc:renderOverheadModel(0, 0, 200, 200, 1, 1, -1)"), "false") << "no loadout";
	// Pointing Wss_slots at the first team's slots is what makes a loadout exist; the same call
	// was refused while the pointer was null. Slot 1 in the script is Wss_slots[0] here.
	Wss_slots = Wss_slots_teams[0];
	Wss_slots[0].ship_class = 0;
	Wss_slots[0].wep[0] = 0;
	gr_clear();
	EXPECT_EQ(str("sc:renderOverheadModel(0, 0, 200, 200, 1, 1, -1)"), "true");
	EXPECT_GT(lit(0, 0, 200, 200), 20);
	// 12 is the last slot and is accepted although it was not filled; 13 and 0 lie just outside
	// the range.
	EXPECT_EQ(str("sc:renderOverheadModel(0, 0, 200, 200, 12)"), "true");
	EXPECT_EQ(str("sc:renderOverheadModel(0, 0, 200, 200, 13)"), "false");
	EXPECT_EQ(str("sc:renderOverheadModel(0, 0, 200, 200, 0)"), "false");
	// The slot has to be blanked while the pointer is still set, because it is reached through it.
	// Both are globals that other tests would otherwise inherit.
	Wss_slots[0] = wss_unit();
	Wss_slots = nullptr;
	EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace
