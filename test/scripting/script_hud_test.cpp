// The HUD script library, the gauge handles with a scripted gauge's drawing calls and the HUD
// configuration handles, over a small default gauge list of our own: the radar first (so its place
// in the list differs from its built-in number), the lag gauge, the locked-missile arrow (team
// colours and the tag colour), a custom gauge and a scripted one.

#include "graphics/opengl/gl_fixture.h"

#include "globalincs/alphacolors.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudgauges.h"
#include "hud/hudscripting.h"
#include "hud/hudtargetbox.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "osapi/dialogs.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/hudconfig.h"
#include "scripting/api/objs/hudgauge.h"
#include "scripting/scripting.h"
#include "ship/ship.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

namespace {

using namespace scripting::api;

// The two positions differ so that a mix-up of gauges would show in the results. Scope_position is
// also the offset that the drawing test adds to its pixel checks.
constexpr int Radar_position[2] = {40, 60};
constexpr int Scope_position[2] = {100, 50};

// Gauges of our own as the default list; the list the program had is put back afterwards.
class HudGaugeList {
  public:
	// The order of the add calls fixes the list positions the tests use as numbers: radar 0, lag
	// 1, missile 2, custom 3, scope 4. Inserting a gauge earlier shifts these, and changing the
	// total of five alters the count and the out-of-range results expected below.
	HudGaugeList()
	{
		// saved_ starts empty, so the swap both empties the default list and keeps the program's
		// gauges for the destructor.
		saved_.swap(default_hud_gauges);
		// The second argument is the configuration number, 7 here and 38 for the lag gauge. The
		// configuration calls take that number, while the in-mission calls take the list position.
		radar = add(TQX_polymorphic<HudGauge>::make<HudGauge>(25, 7, false, false, 0, 0, 255, 0));
		radar->initPosition(Radar_position[0], Radar_position[1]);
		lag = add(TQX_polymorphic<HudGauge>::make<HudGauge>(14, 38, false, false, 0, 0, 255, 0));
		missile = add(TQX_polymorphic<HudGauge>::make<HudGauge>(47, 28, false, false, 0, 0, 255, 0));
		// This constructor form gives the gauge a name and a text. Scripts find it as 'Score' and
		// read '12' back as its Text.
		custom = add(TQX_polymorphic<HudGauge>::make<HudGauge>(9, false, false, 255, 255, 255, "Score", "12", "", 0, 0));
		auto holder = TQX_polymorphic<HudGauge>::make<HudGaugeScripting>();
		// The downcast is valid because the holder was made as a HudGaugeScripting just above; add
		// only returns the base pointer.
		scope = static_cast<HudGaugeScripting*>(add(std::move(holder)));
		scope->initName("Scope");
		scope->initPosition(Scope_position[0], Scope_position[1]);
	}
	~HudGaugeList()
	{
		// Every gauge of ours goes through the release call while it is still in the list. The
		// swap comes after, and the gauges themselves are destroyed with saved_.
		for (auto& g : default_hud_gauges) {
			hud_scripting_gauge_release(g.get());
		}
		default_hud_gauges.swap(saved_);
	}
	// A copy would swap the global list a second time when destroyed, so copying is ruled out.
	HudGaugeList(const HudGaugeList&) = delete;
	HudGaugeList& operator=(const HudGaugeList&) = delete;

	HudGauge* radar = nullptr;
	HudGauge* lag = nullptr;
	HudGauge* missile = nullptr;
	HudGauge* custom = nullptr;
	HudGaugeScripting* scope = nullptr;

  private:
	// The returned pointer is kept across later additions, so it relies on the held gauge staying
	// where it is when the vector grows. It does not own the gauge.
	HudGauge* add(TQX_polymorphic<HudGauge>&& g)
	{
		default_hud_gauges.push_back(std::move(g));
		return default_hud_gauges.back().get();
	}
	TQX_vector<TQX_polymorphic<HudGauge>> saved_;
};

// The script session and the recorders every fixture here uses.
struct ScriptSession {
	// L is fetched after the clear, so it belongs to the session in which the following chunks
	// run. The recorders receive pointers to this object's vectors, so close must run before the
	// object goes away.
	void open()
	{
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		os::dialogs::set_warning_recorder(&warnings);
		L = Script_system.GetLuaSession();
	}
	void close()
	{
		// The clear comes before the recorders are detached, so anything reported while clearing
		// still lands in the vectors.
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(nullptr);
		os::dialogs::set_warning_recorder(nullptr);
	}
	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	// The values a chunk returns, each through tostring, joined by commas.
	std::string values(const std::string& chunk)
	{
		const char* out = nullptr;
		// The chunk runs inside a function so its own return works. select('#') counts nil results
		// too, which the length operator cannot be relied on to do: "return 1, nil" gives n = 2
		// and the text "1,nil". No results give an empty string.
		const std::string code = "[local function pack(...) return {n = select('#', ...), ...} end local t = "
		                         "pack((function() " + chunk +
		                         " end)()) for i = 1, t.n do t[i] = tostring(t[i]) end return table.concat(t, ',', 1, "
		                         "t.n)]";
		Script_system.EvalStringWithReturn(code.c_str(), "|s", &out);
		// The marker tells a chunk that produced no string from one that returned an empty string.
		return out != nullptr ? out : "<none>";
	}
	// Counts the recorded entries that contain the text, not its occurrences. Entries pile up over
	// a test, so an expected 1 covers everything run so far.
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	int warned(const std::string& text) const
	{
		int n = 0;
		for (const auto& w : warnings) {
			n += w.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	template <typename T>
	void set_global(const char* name, const scripting::ade_obj<T>& type, T value)
	{
		// The set call pushes one object onto the Lua stack and lua_setglobal pops it, so the
		// stack ends at the height it had.
		scripting::ade_set_args(L, "o", type.Set(std::move(value)));
		lua_setglobal(L, name);
	}

	lua_State* L = nullptr;
	std::vector<std::string> errors;
	std::vector<std::string> warnings;
};

// Saves the global HUD state that the tests write and restores it afterwards, so the tests do not
// depend on their order.
class ScriptHudTest : public ::testing::Test, public ScriptSession {
  protected:
	void SetUp() override
	{
		saved_config_ = HUD_config;
		saved_alpha_ = HUD_color_alpha;
		saved_draw_ = HUD_draw;
		saved_cockpits_ = Disable_cockpits;
		// Unset, so a flash shows as a valid timer.
		for (auto& t : Targetbox_flash_timers) {
			t = TIMESTAMP::invalid();
		}
		iff_init();
		open();
		ASSERT_NE(L, nullptr);
		// These Lua globals are the handles that the tests use by name. The missile gauge gets
		// none, as only its configuration handle is tested.
		ASSERT_TRUE(run("radar = hu.getHUDGaugeHandle('Radar') lag = hu.getHUDGaugeHandle('Lag indicator') "
		                "custom = hu.getHUDGaugeHandle('Score') scope = hu.getHUDGaugeHandle('Scope')"));
	}
	void TearDown() override
	{
		close();
		// The map holds plain pointers to gauges of this fixture, so it is emptied before they are
		// destroyed.
		HC_gauge_map.clear();
		HC_preset_filenames.clear();
		HC_gauge_selected.clear();
		HUD_config = saved_config_;
		HUD_color_alpha = saved_alpha_;
		HUD_draw = saved_draw_;
		Disable_cockpits = saved_cockpits_;
		// No copy of the timers was kept, so they are set to an already due time instead of their
		// earlier values.
		for (auto& t : Targetbox_flash_timers) {
			t = TIMESTAMP::immediate();
		}
		iff_close();
	}

	// As a member it is built before SetUp runs and destroyed after TearDown, so the gauges
	// outlive the script session that holds handles to them.
	HudGaugeList gauges;
	HUD_CONFIG_TYPE saved_config_;
	int saved_alpha_ = 0;
	int saved_draw_ = 0;
	bool saved_cockpits_ = false;
};

// ---- Gauge handles -----------------------------------------------------------------------------------

TEST_F(ScriptHudTest, GaugeHandlesReadWhatEachKindOfGaugeHas)
{
	struct row {
		const char* gauge;
		const char* name_text_config_object;
	} rows[] = {
		{"radar", "nil,nil,RADAR,Radar"},
		{"lag", "nil,nil,LAG GUAGE,Lag indicator"},
		{"custom", "Score,12,CENTER_RETICLE,Custom"},
		{"scope", "nil,nil,CENTER_RETICLE,Scripting"},
	};
	// Each row's gauge is the name of a Lua global, pasted into four member reads. A gauge without
	// a name or text of its own reads nil there.
	for (const auto& r : rows) {
		const std::string g = r.gauge;
		EXPECT_EQ(values("return " + g + ".Name, " + g + ".Text, " + g + ".ConfigType, " + g + ".ObjectType"),
		          r.name_text_config_object)
		    << g;
	}
	// The inner parentheses cut each call to exactly one value, so the joined text has a fixed
	// number of fields. Number 5 is one past the last list position.
	EXPECT_EQ(values("return (hu.getHUDGaugeHandle('nothing')), (hu.getHUDGaugeHandle(5))"), "nil,nil");
	EXPECT_EQ(values("return radar:isValid(), custom:isCustom(), radar:isCustom()"), "true,true,false");

	// Written through the handle and read through the C++ pointer, which shows that both reach the
	// same gauge.
	ASSERT_TRUE(run("custom.Text = 'forty'"));
	EXPECT_EQ(gauges.custom->getCustomGaugeText(), "forty") << "the custom gauge shows the new text";

	struct refused {
		const char* assignment;
		const char* text;
		const char* read_after;
	} refusals[] = {
		{"custom.Name = 'x'", "Setting the hud gauge name is not supported", "custom.Name"},
		{"radar.ConfigType = 'x'", "Setting the hud gauge config type is not supported", "radar.ConfigType"},
		{"radar.ObjectType = 'x'", "Setting the hud gauge object type is not supported", "radar.ObjectType"},
	};
	for (const auto& r : refusals) {
		// The result is not asserted, since the assignment is meant to report an error; the
		// recorded text is the evidence.
		run(r.assignment);
		EXPECT_EQ(reported(r.text), 1) << r.assignment;
	}
	EXPECT_EQ(values("return custom.Name, radar.ConfigType"), "Score,RADAR") << "nothing changed";

	ASSERT_TRUE(run("scope:setPosition(7, 9)"));
	EXPECT_EQ(values("return scope:getPosition()"), "7,9");
	EXPECT_EQ(values("return radar:setRenderOverride(true)"), "true");
	EXPECT_TRUE(gauges.radar->getScriptingOverride());
	EXPECT_EQ(values("return radar:setRenderOverride()"), "false") << "the override defaults to false";
}

TEST_F(ScriptHudTest, SetColorTakesTheTransparencyLevelAndLocksAgainstMissionColours)
{
	// The expected values fit (level + 1) * 16 capped at 255: level 15 gives 256 and so 255, level
	// 7 gives 128, level 0 gives 16.
	const struct {
		int level;
		int alpha;
	} levels[] = {{15, 255}, {7, 128}, {0, 16}};
	for (const auto& l : levels) {
		HUD_color_alpha = l.level;
		ASSERT_TRUE(run("radar:setColor(255, 0, 0)"));
		EXPECT_EQ(values("return radar:getColor()"), "255,0,0," + std::to_string(l.alpha)) << "level " << l.level;
	}
	// With an explicit alpha the transparency level plays no part. 300 and 400 come down to 255,
	// -5 goes up to 0, and 10 passes unchanged.
	ASSERT_TRUE(run("radar:setColor(300, -5, 10, 400)"));
	EXPECT_EQ(values("return radar:getColor()"), "255,0,10,255") << "clamped";
	// The in-mission call below still returns true for a locked gauge, so its result does not
	// prove that the colour changed.
	EXPECT_TRUE(gauges.radar->sexp_lock_color);
	EXPECT_EQ(values("return hu.setHUDGaugeColorInMission(0, 0, 0, 255)"), "true");
	EXPECT_EQ(values("return radar:getColor()"), "255,0,10,255") << "the lock keeps the script's colour";
	// setColor also takes a colour object, and getColor(true) returns one instead of four numbers.
	// The lock does not stop the script's own setColor.
	ASSERT_TRUE(run("radar:setColor(gr.createColor(1, 2, 3, 4))"));
	EXPECT_EQ(values("local c = radar:getColor(true) return c.Red, c.Green, c.Blue, c.Alpha"), "1,2,3,4");
}

TEST_F(ScriptHudTest, ARenderFunctionBelongsToScriptedGaugesAndRunsOncePerDraw)
{
	EXPECT_EQ(values("radar.RenderFunction = function() end return radar.RenderFunction"), "nil");
	EXPECT_EQ(values("return type(scope.RenderFunction)"), "nil") << "unset";
	// The function stores its argument so that the drawing calls can be tried later, outside a
	// render. That object offers drawing calls but no RenderFunction, unlike the handle in scope.
	ASSERT_TRUE(run("calls = 0 seen = nil scope.RenderFunction = function(g) calls = calls + 1 seen = g end"));
	gauges.scope->render(0.016f, true);
	EXPECT_EQ(values("return calls"), "0") << "not in the configuration preview";
	gauges.scope->render(0.016f);
	gauges.scope->render(0.016f);
	EXPECT_EQ(values("return calls, seen.drawLine ~= nil and seen.RenderFunction == nil"), "2,true");
	run("scope.RenderFunction = nil");
	gauges.scope->render(0.016f);
	EXPECT_EQ(values("return calls"), "3") << "nil leaves the function stored";

	// Bad arguments fail without drawing; without a renderer the draws that read are true.
	EXPECT_EQ(values("return seen:drawLine(0, 0, 'x', 1), seen:drawRectangle(0, 0, 10), "
	                 "seen:drawImage(nil), seen:drawString('a', 1, 2), seen:drawCircle(10, 0, 0)"),
	          "false,false,false,true,true");
}

// ---- The library ---------------------------------------------------------------------------------

TEST_F(ScriptHudTest, ConfigurationEntriesNameTheGaugeAsked)
{
	// The radar is first in the list but built-in number 7: its name must reach "Builtin::Radar".
	EXPECT_EQ(values("return hu.setHUDGaugeColor('RADAR', 1, 2, 3, 4), hu.setHUDGaugeColor('Lag indicator', 5, 6, 7)"),
	          "true,true");
	const color& radar = HUD_config.gauge_colors["Builtin::Radar"];
	// Packs three channels into one number, here 3002001. A channel is at most 255, below the step
	// of 1000, so different colours cannot give the same sum.
	EXPECT_EQ(radar.red + radar.green * 1000 + radar.blue * 1000000, 1 + 2000 + 3000000);
	EXPECT_EQ(radar.alpha, 4);
	// count is used because operator[] would insert the missing entry and hide the answer.
	EXPECT_EQ(HUD_config.gauge_colors.count("Builtin::LeadIndicator"), 0u) << "not the gauge of its list position";
	// 38 is the lag gauge's configuration number, so a colour stored by name is read back by
	// number.
	EXPECT_EQ(values("return hu.getHUDGaugeColor(38)"), "5,6,7,0") << "the alpha defaults to 0 here";
	EXPECT_EQ(values("return hu.getHUDGaugeColor('RADAR')"), "1,2,3,4");
	// 39 is just past the accepted numbers; it, a negative number and an unknown name all give nil
	// rather than a default colour.
	EXPECT_EQ(values("return (hu.getHUDGaugeColor(39)), (hu.getHUDGaugeColor(-1)), (hu.getHUDGaugeColor('nothing'))"),
	          "nil,nil,nil");
	EXPECT_EQ(values("return hu.setHUDGaugeColor(39, 1, 1, 1, 1)"), "false");
	EXPECT_EQ(values("return hu.setHUDGaugeColor(5)"), "false");
	EXPECT_GE(reported("Not enough arguments"), 1);

	// The two flags differ so the answers tell the gauges apart: number 0 reads the lead
	// indicator, although the radar sits at list position 0.
	HUD_config.set_gauge_visibility("Builtin::Radar", true);
	HUD_config.set_gauge_visibility("Builtin::LeadIndicator", false);
	EXPECT_EQ(values("return hu.getHUDConfigShowStatus('RADAR'), hu.getHUDConfigShowStatus(0), "
	                 "hu.getHUDConfigShowStatus(5), (hu.getHUDConfigShowStatus(-1))"),
	          "true,false,nil,nil")
	    << "numbers at or above the count of default gauges give nil";
}

TEST_F(ScriptHudTest, InMissionColoursWorkOnTheListsGauges)
{
	// Here 0 is the list position, so it reaches the radar, as the read by name below confirms.
	EXPECT_EQ(values("return hu.setHUDGaugeColorInMission(0, 0, 255, 0)"), "true");
	EXPECT_EQ(values("return hu.getHUDGaugeColorInMission('Radar')"), "0,255,0,255") << "the alpha defaults to 255";
	// Left-out channels count as 0 and a left-out alpha as 255.
	EXPECT_EQ(values("return hu.setHUDGaugeColorInMission(1)"), "true");
	EXPECT_EQ(values("return hu.getHUDGaugeColorInMission(1)"), "0,0,0,255") << "opaque black";
	EXPECT_EQ(values("return hu.setHUDGaugeColorInMission(5, 1, 1, 1), (hu.getHUDGaugeColorInMission(5))"),
	          "false,nil");
	EXPECT_EQ(values("local c = hu.getHUDGaugeColorInMission(0, true) return c.Green"), "255");
}

TEST_F(ScriptHudTest, SwitchesAndTheTargetMonitor)
{
	EXPECT_EQ(values("hu.HUDDrawn = false local a = hu.HUDDrawn hu.HUDDrawn = true return a, hu.HUDDrawn"),
	          "false,true");
	// The assignment has no effect; the value read is the length of our list.
	EXPECT_EQ(values("hu.HUDDefaultGaugeCount = 99 return hu.HUDDefaultGaugeCount"), "5");
	// The script switch is the inverse of the C++ flag: false in Lua sets Disable_cockpits to
	// true.
	EXPECT_EQ(values("hu.toggleCockpits = false return hu.toggleCockpits"), "false");
	EXPECT_TRUE(Disable_cockpits);
	EXPECT_EQ(values("hu.toggleCockpits = true return hu.toggleCockpits"), "true");

	ASSERT_TRUE(run("hu.flashTargetBox(TBOX_FLASH_HULL)"));
	ASSERT_TRUE(Targetbox_flash_timers[TBOX_FLASH_HULL].isValid());
	// With no duration given the flash lasts 1400 ms. The lower bound allows 100 ms for the time
	// passing before this read.
	const int left = timestamp_until(Targetbox_flash_timers[TBOX_FLASH_HULL]);
	EXPECT_GT(left, 1300);
	EXPECT_LE(left, 1400);
	ASSERT_TRUE(run("hu.flashTargetBox(TBOX_FLASH_CARGO, 1) hu.flashTargetBox(TBOX_FLASH_CARGO, 0)"));
	EXPECT_FALSE(Targetbox_flash_timers[TBOX_FLASH_CARGO].isValid()) << "1 ms or less flashes nothing";
	ASSERT_TRUE(run("hu.flashTargetBox(TBOX_FLASH_SUBSYS, 500)"));
	EXPECT_LE(timestamp_until(Targetbox_flash_timers[TBOX_FLASH_SUBSYS]), 500);
	// A constant of another kind is passed on purpose: it must produce the warning and start no
	// timer.
	run("hu.flashTargetBox(ORDER_ATTACK)");
	EXPECT_EQ(warned("Invalid targetbox section enumeration!"), 1);
	EXPECT_FALSE(Targetbox_flash_timers[TBOX_FLASH_NAME].isValid());

	EXPECT_EQ(values("return hu.isOnHudDrawCalled(), hu.isCommMenuOpen()"), "false,false") << "no mission is played";
}

// ---- Configuration handles ----------------------------------------------------------------------

TEST_F(ScriptHudTest, GaugeConfigHandlesFollowTheScreensList)
{
	// The configuration handles keep a gauge's id, and this map decides whether that id currently
	// leads to a gauge.
	HC_gauge_map = {{"Builtin::Radar", gauges.radar}, {"Builtin::LockedMissileDirection", gauges.missile}};
	set_global("radar_cfg", l_Gauge_Config, gauge_config_h("Builtin::Radar"));
	set_global("missile_cfg", l_Gauge_Config, gauge_config_h("Builtin::LockedMissileDirection"));
	EXPECT_EQ(values("return radar_cfg.isValid"), "nil") << "the type has no validity member";

	ASSERT_TRUE(run("radar_cfg.CurrentColor = gr.createColor(10, 20, 30, 40)"));
	EXPECT_EQ(values("local c = radar_cfg.CurrentColor return c.Red, c.Green, c.Blue, c.Alpha"), "10,20,30,40");
	run("radar_cfg.CurrentColor = nil");
	EXPECT_EQ(reported("A color is required"), 1);
	EXPECT_EQ(values("local c = radar_cfg.CurrentColor return c.Red"), "10") << "the old colour stays";

	// Team colours: the assignment is ignored and the tagged team colour comes back.
	ASSERT_TRUE(run("missile_cfg.CurrentColor = gr.createColor(1, 1, 1)"));
	EXPECT_EQ(HUD_config.gauge_colors.count("Builtin::LockedMissileDirection"), 0u);
	// The expected colour is read at run time, so the test does not depend on particular team
	// colour values.
	const color* tagged = iff_get_color(IFF_COLOR_TAGGED, false);
	EXPECT_EQ(values("local c = missile_cfg.CurrentColor return c.Red, c.Green, c.Blue"),
	          std::to_string(tagged->red) + "," + std::to_string(tagged->green) + "," + std::to_string(tagged->blue));

	EXPECT_EQ(values("radar_cfg.PopupGaugeFlag = true return radar_cfg.PopupGaugeFlag, radar_cfg.CanPopup"),
	          "false,false")
	    << "stored, but the radar cannot pop up";
	// The script reads false while the stored setting is true, so the getter also takes the
	// gauge's ability to pop up into account.
	EXPECT_TRUE(HUD_config.is_gauge_popup("Builtin::Radar"));
	EXPECT_EQ(values("radar_cfg.ShowGaugeFlag = true return radar_cfg.ShowGaugeFlag, radar_cfg.UsesIffForColor, "
	                 "missile_cfg.UsesIffForColor, radar_cfg.isCustom"),
	          "true,false,true,false");
	run("radar_cfg.CanPopup = true");
	EXPECT_EQ(reported("This property is read only."), 1);

	ASSERT_TRUE(run("radar_cfg:setSelected(true) missile_cfg:setSelected(false)"));
	EXPECT_EQ(HC_gauge_selected, "Builtin::Radar") << "false changes nothing";

	HC_gauge_map.clear(); // another HUD chosen
	// With the gauge unlisted, the name is empty, the flag false and the colour the normal text
	// colour. The leading comma in the expected text is the empty name.
	EXPECT_EQ(values("local c = radar_cfg.CurrentColor return radar_cfg.Name, radar_cfg.ShowGaugeFlag, c.Red"),
	          "," + std::string("false,") + std::to_string(Color_text_normal.red));
	// Only the map was cleared, so the show setting made earlier is still there once the id is
	// listed again.
	HC_gauge_map = {{"Builtin::Radar", gauges.radar}};
	EXPECT_EQ(values("return radar_cfg.ShowGaugeFlag"), "true") << "valid again once listed";
}

TEST_F(ScriptHudTest, ColourAndFilePresetsByIndex)
{
	set_global("green", l_HUD_Color_Preset, hud_color_preset_h(0));
	// Creating a handle with an index past the end is accepted; the index matters when a member is
	// read.
	set_global("past_end", l_HUD_Color_Preset, hud_color_preset_h(3));
	EXPECT_EQ(values("local c = green.Color return green.Name, c.Red, c.Green, c.Blue, c.Alpha"),
	          std::string(HC_colors[0].name) + "," + std::to_string(HC_colors[0].r) + "," +
	              std::to_string(HC_colors[0].g) + "," + std::to_string(HC_colors[0].b) + ",255");
	EXPECT_EQ(values("return past_end.Name, past_end.Color"), ",") << "both give the empty string";
	run("green.Name = 'Pink'");
	EXPECT_EQ(reported("This property is read only."), 1);

	HC_preset_filenames = {"mine", "yours"};
	set_global("second", l_HUD_Preset, hud_preset_h(1));
	EXPECT_EQ(values("return second.Name"), "yours");
	// The handle still holds index 1, now outside the empty list, so the delete must be harmless
	// and the name empty.
	HC_preset_filenames.clear(); // the screen closed
	EXPECT_EQ(values("second:deletePreset() return second.Name"), "");
}

// ---- Drawing on the renderer --------------------------------------------------------------------

class ScriptHudDraw : public gltest::GlRenderer, public ScriptSession {
  protected:
	void SetUp() override
	{
		// The renderer must be running before the session opens and any gauge draws; TearDown
		// undoes the two in the opposite order.
		GlRenderer::SetUp();
		ASSERT_TRUE(start(640, 480));
		open();
		ASSERT_NE(L, nullptr);
		// The base resolution equals the screen size, so gauge coordinates match pixels one to one
		// and the test can add plain offsets.
		gauges.scope->initBaseResolution(640, 480);
	}
	void TearDown() override
	{
		close();
		GlRenderer::TearDown();
	}
	// Looks at the 2 by 2 block ending at (x, y), so an edge may fall one pixel to the left or
	// above. Only bits 8 to 15, the green channel, count: 0x00FF00 gives 0xFF, above the 0x40
	// threshold.
	static bool lit(int x, int y)
	{
		for (int dx = -1; dx <= 0; ++dx) {
			for (int dy = -1; dy <= 0; ++dy) {
				if (((pixel(x + dx, y + dy) >> 8) & 0xFFu) > 0x40u) {
					return true;
				}
			}
		}
		return false;
	}

	HudGaugeList gauges;
};

TEST_F(ScriptHudDraw, RectanglesAreOffsetByTheGaugePosition)
{
	// filled is a Lua global read on every draw, so the test switches between outline and solid
	// without replacing the function.
	ASSERT_TRUE(run("filled = true hu.getHUDGaugeHandle('Scope').RenderFunction = function(g) "
	                "g:drawRectangle(0, 0, 40, 20, filled) end"));
	// Green is the channel that lit checks, so another drawing colour could make the checks fail.
	gr_set_color(0, 255, 0);
	const int x = Scope_position[0];
	const int y = Scope_position[1];
	run("filled = false");
	// The screen is cleared before each draw so that pixels of an earlier one cannot satisfy a
	// check.
	gr_clear();
	// The rectangle (0, 0) to (40, 20) moves by (100, 50) and covers (100, 50) to (140, 70). Its
	// middle at (120, 60) must stay dark for the outline.
	gauges.scope->render(0.016f);
	EXPECT_TRUE(lit(x + 20, y)) << "top edge";
	EXPECT_TRUE(lit(x + 20, y + 20)) << "bottom edge";
	EXPECT_TRUE(lit(x, y + 10)) << "left edge";
	EXPECT_TRUE(lit(x + 40, y + 10)) << "right edge";
	EXPECT_FALSE(lit(x + 20, y + 10)) << "an outline only";
	EXPECT_FALSE(lit(20, 10)) << "not at the screen's origin";

	run("filled = true");
	gr_clear();
	gauges.scope->render(0.016f);
	EXPECT_TRUE(lit(x + 20, y + 10)) << "filled";
	// x + 45 is 145, five pixels beyond the right edge at 140, so the fill must not reach it.
	EXPECT_FALSE(lit(x + 45, y + 10));
}

} // namespace
