// The HUD configuration screen: the preview's mapping and hit boxes, placement on a circle, the
// layouts and their arrows, picking gauges with the mouse, the sliders, buttons and keys, select
// all and the presets, leaving with or without the changes, and the scripted form.

#include <gtest/gtest.h>

#include <array>

#include "bmpman/bitmap_fixture.h"
#include "graphics/opengl/gl_fixture.h"
#include "bmpman/image_writers.h"
#include "gamesequence/gamesequence.h"
#include "graphics/fixed_font.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudconfig_hooks.h"
#include "hud/hudgauges.h"
#include "io/key.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "ship/ship.h"
#include "test_util.h"
#include "ui/ui_fixture.h"
#include "vantor2/vantor2.h"
#include "scripting/hook_test_actions.h"

namespace {

// A gauge drawing its sample as the configuration contract asks: its table position mapped into
// the preview and a 40x20 box registered there.
class BoxGauge : public HudGauge {
  public:
	// The config number decides which built-in id the gauge gets, for example 7 for
	// Builtin::Radar. The position is given in a 640x480 table, the base the preview scales from.
	BoxGauge(int config, int x, int y) : HudGauge(0, config, false, false, 0, 255, 255, 255)
	{
		initBaseResolution(640, 480);
		initPosition(x, y);
		initVisible_in_config(true);
	}
	// Does nothing outside the configuration screen. Registering the box while drawing is what
	// makes the gauge clickable, so a gauge that has not been drawn yet cannot be picked.
	void render(float, bool config) override
	{
		if (!config) {
			return;
		}
		int x = position[0], y = position[1];
		float scale = 1.0f;
		// Changes x and y in place from table to preview coordinates and hands back the scale,
		// which the box size still needs: at 0.76 the 40x20 box becomes 30x15.
		hud_config_convert_coord_sys(&x, &y, base_w, base_h, &scale);
		setGaugeColor(HUD_C_NONE, true);
		hud_config_set_mouse_coords(getConfigId(), x, x + static_cast<int>(40 * scale), y,
		                            y + static_cast<int>(20 * scale));
		// Lets a test tell whether a frame drew this gauge, for example after another layout was
		// chosen.
		++drawn;
	}
	int drawn = 0;
};

color rgba(int r, int g, int b, int a)
{
	color c;
	gr_init_alphacolor(&c, r, g, b, a);
	return c;
}

std::string str(const color& c)
{
	return std::to_string(c.red) + " " + std::to_string(c.green) + " " + std::to_string(c.blue) + " " +
	       std::to_string(c.alpha);
}

// Where a gauge at (x, y) of a 640x480 table lands in the default 640x480 preview.
int px(int x)
{
	// The preview is 494x365 with its corner at (121, 6). 365/480 is smaller than 494/640, so the
	// height sets the scale for both axes. x = 100 gives 121 + 76 = 197.
	return 121 + static_cast<int>(x * (365.0f / 480.0f));
}
// The same scale from the preview's top edge: y = 200 gives 6 + 152 = 158.
int py(int y)
{
	return 6 + static_cast<int>(y * (365.0f / 480.0f));
}

// Resets the screen's state that outlives a visit.
void reset_screen_state()
{
	HC_gauge_map.clear();
	// Makes the next draw list the gauges anew, which is needed because the map has just been
	// emptied.
	HC_gauge_list_clear = true;
	HC_gauge_mouse_coords.clear();
	HC_gauge_hot.clear();
	HC_gauge_selected.clear();
	HC_select_all = false;
	HC_available_huds.clear();
	HC_chosen_hud = -1;
	HC_show_default_hud = true;
	HC_ignored_huds.clear();
	HC_arrow_hot = -1;
	HC_resize_mode = GR_RESIZE_MENU;
}

// Gives the classic screen all it loads from disk, three gauges at known places and a recorded
// input. Tests either go through open(), frame() and click() as a player would, or call the button
// and key handlers directly.
class HudConfigScreenTest : public ::testing::Test {
  protected:
	hook_test::LuaActions lua;
	HudConfigScreenTest()
	{
		// Writes a one-colour picture. The tests look at positions and sizes, so a plain area of
		// the right size will do.
		const auto solid = [&](const std::string& name, int w, int h, uint32_t c, int channels = 4) {
			images.write("data/interface/" + name + ".png", imgtest::png(imgtest::image::solid(w, h, c), channels));
		};
		solid("HUDConfig", 640, 480, 0x102030ff);
		// Only the Accept button's hotspot (26) is painted into the mask.
		imgtest::image mask = imgtest::image::solid(640, 480, 0xffffffff);
		// The patch covers x 576 to 635 and y 434 to 463, the 60x30 size of the button images. The
		// three colour channels get the same value, so 26 survives as grey when the mask is
		// written with one channel.
		for (int y = 434; y < 464; ++y) {
			for (int x = 576; x < 636; ++x) {
				mask.at(x, y)[0] = mask.at(x, y)[1] = mask.at(x, y)[2] = 26;
			}
		}
		images.write("data/interface/HUDConfig-m.png", imgtest::png(mask, 1));
		for (int f = 0; f < 3; ++f) {
			solid("slider000" + std::to_string(f), 15, 20, 0x6090c0ff);
		}
		for (const char* b : {"00", "01", "02", "03", "08", "09", "10", "11", "12", "13", "14", "15", "16", "17", "18",
		                      "19", "20", "24", "25", "26"}) {
			for (int f = 0; f < 3; ++f) {
				solid(std::string("HCB_") + b + "000" + std::to_string(f), 60, 30, 0x3060a0ff);
			}
		}
		for (const char* a : {"BAB_030001", "BAB_030002", "BAB_040001", "BAB_040002"}) {
			solid(a, 30, 25, 0x3060a0ff);
		}
		// Comes after the writes, so that the search for files takes in the new pictures.
		images.rescan();

		saved_config_ = HUD_config;
		HUD_config = HUD_CONFIG_TYPE();
		// Moved and not copied, as the list owns its gauges. The clear after it makes sure the
		// list is empty, which a move alone does not promise.
		saved_gauges_ = std::move(default_hud_gauges);
		default_hud_gauges.clear();
		saved_ships_ = Hud_parsed_ships;
		Hud_parsed_ships.clear();
		// The plain pointers serve for reading the draw counts. The gauges themselves belong to
		// default_hud_gauges.
		radar = add(7, 100, 200);
		weapons = add(16, 300, 100);
		lead = add(0, 400, 300);
		for (const char* id : {"Builtin::Radar", "Builtin::WeaponsDisplay", "Builtin::LeadIndicator"}) {
			HUD_config.set_gauge_visibility(id, true);
		}
		// The radar is the one gauge with a stored colour. Select all takes its starting colour
		// from it, and a cancelled change must leave the others without an entry again.
		HUD_config.set_gauge_color("Builtin::Radar", rgba(10, 0, 200, 255));
		reset_screen_state();
		Escape_key_behavior_in_options = EscapeKeyBehaviorInOptions::DEFAULT;
		os::dialogs::set_warning_recorder(&warnings);
		saved_colour_ = {HUD_color_red, HUD_color_green, HUD_color_blue, HUD_color_alpha};
	}
	~HudConfigScreenTest() override
	{
		// A test may end with the screen open. It is closed first, while the gauges and the
		// configuration it works on are still in place.
		if (HUD_config_inited) {
			hud_config_close(false);
		}
		// The recorder points at the member warnings, so it has to be taken off before that member
		// is destroyed.
		os::dialogs::set_warning_recorder(nullptr);
		// Empties the map of gauge pointers before the assignment below destroys the gauges they
		// point to.
		reset_screen_state();
		default_hud_gauges = std::move(saved_gauges_);
		Hud_parsed_ships = saved_ships_;
		HUD_config = saved_config_;
		Escape_key_behavior_in_options = EscapeKeyBehaviorInOptions::DEFAULT;
		HUD_color_red = saved_colour_[0];
		HUD_color_green = saved_colour_[1];
		HUD_color_blue = saved_colour_[2];
		HUD_color_alpha = saved_colour_[3];
	}

	// The pointer is taken before the gauge moves into the list and is used for the whole test, so
	// it relies on the gauge keeping its address when its owner moves.
	BoxGauge* add(int config, int x, int y)
	{
		auto g = TQX_polymorphic<HudGauge>::make<BoxGauge>(config, x, y);
		auto* box = static_cast<BoxGauge*>(g.get());
		default_hud_gauges.push_back(std::move(g));
		return box;
	}

	// The frame after the set-up lists the gauges and registers their boxes. Without it a first
	// click would find nothing to hit.
	void open()
	{
		hud_config_init(false, 0, 0, -1, -1);
		frame();
	}
	// One frame of the classic screen; returns the last event it posted, or -1.
	int frame()
	{
		input.advance(20);
		hud_config_do_frame(0.02f);
		int last = -1;
		// Empties the queue, so an event posted in this frame cannot be taken for one of the next.
		for (int e = gameseq_get_event(); e != -1; e = gameseq_get_event()) {
			last = e;
		}
		return last;
	}
	// Press and release fall in two separate frames, because the screen looks at the mouse once a
	// frame and would miss a button that went down and up between two looks.
	void click(int x, int y)
	{
		uitest::ScopedUiInput::move(x, y);
		uitest::ScopedUiInput::press();
		frame();
		uitest::ScopedUiInput::release();
		frame();
	}
	std::string colour_of(const char* id) const { return str(HUD_config.get_gauge_color(id)); }

	test::ScopedStateMachine machine;
	bmtest::ImageFolder images;
	graphicstest::ScopedFixedFont font;
	uitest::ScopedUiInput input;
	std::vector<std::string> warnings;
	BoxGauge* radar = nullptr;
	BoxGauge* weapons = nullptr;
	BoxGauge* lead = nullptr;

  private:
	HUD_CONFIG_TYPE saved_config_;
	TQX_vector<TQX_polymorphic<HudGauge>> saved_gauges_;
	TQX_vector<std::pair<TQX_string, TQX_string>> saved_ships_;
	std::array<int, 4> saved_colour_{};
};

TEST_F(HudConfigScreenTest, ThePreviewMapsGaugesAndPlacesCircleSamplesClearOfOthers)
{
	hud_config_init(true, 121, 6, 494, 365);
	// The smaller of the two ratios, 0.772 across and 0.760 down, so that the whole HUD fits in
	// the rectangle.
	EXPECT_FLOAT_EQ(hud_config_get_scale(640, 480), std::min(494.0f / 640.0f, 365.0f / 480.0f));
	int x = 100, y = 200;
	float scale = 0.0f;
	hud_config_convert_coord_sys(&x, &y, 640, 480, &scale);
	// 100 and 200 scale to 76.04 and 152.08, and the whole-number form drops the fraction after
	// adding the corner. The float form below keeps it.
	EXPECT_EQ(x, 197);
	EXPECT_EQ(y, 158);
	float fx = 100.0f, fy = 200.0f;
	hud_config_convert_coord_sys(&fx, &fy, 640, 480, &scale);
	EXPECT_NEAR(fx, 121.0f + 76.04167f, 1e-3f);

	struct Angle {
		float angle, x, y;
	};
	// Angle 0 points straight up and angles grow clockwise. The points lie 54 from the centre for
	// a radius of 50, so the circle is 4 larger than the radius passed in.
	for (const Angle a : {Angle{0, 100, 46}, Angle{90, 154, 100}, Angle{180, 100, 154}, Angle{270, 46, 100}}) {
		float ax = 0, ay = 0;
		hud_config_calc_coords_from_angle(a.angle, 100, 100, 50, &ax, &ay);
		EXPECT_NEAR(ax, a.x, 1e-3f) << a.angle;
		EXPECT_NEAR(ay, a.y, 1e-3f) << a.angle;
	}

	// Boxes that share only an edge overlap; a box of the gauge itself or an unset one does not count.
	EXPECT_TRUE(BoundingBox(0, 10, 0, 10).isOverlapping(BoundingBox(10, 20, 10, 20)));
	EXPECT_FALSE(BoundingBox(0, 10, 0, 10).isOverlapping(BoundingBox(11, 20, 0, 10)));
	// The first box covers the whole circle but belongs to the gauge being placed, and the second
	// has -1 as its left edge, which marks it as unset. Neither blocks, so the wanted angle comes
	// back unchanged.
	HC_gauge_mouse_coords = {{"self", BoundingBox(0, 500, 0, 500)}, {"unset", BoundingBox(-1, 500, 0, 500)}};
	EXPECT_FLOAT_EQ(hud_config_find_valid_angle("self", 40, 100, 100, 50), 40);

	// The sample at 40 degrees (about 135, 58) is covered: the next free step is taken.
	HC_gauge_mouse_coords = {{"other", BoundingBox(120, 150, 40, 75)}};
	const float found = hud_config_find_valid_angle("self", 40, 100, 100, 50);
	EXPECT_GT(found, 40.0f);
	float sx = 0, sy = 0;
	hud_config_calc_coords_from_angle(found, 100, 100, 50, &sx, &sy);
	// The result is tested by its effect: a sample reaching 10 to each side of the found point
	// must clear the box. The exact angle is left open.
	EXPECT_FALSE(BoundingBox::isOverlappingAny(HC_gauge_mouse_coords,
	                                           BoundingBox(int(sx - 10), int(sx + 10), int(sy - 10), int(sy + 10)),
	                                           "self"));
	// When no place is free the search returns the angle it was given, so a caller gets a usable
	// angle in that case too.
	HC_gauge_mouse_coords = {{"all", BoundingBox(0, 300, 0, 300)}};
	EXPECT_FLOAT_EQ(hud_config_find_valid_angle("self", 40, 100, 100, 50), 40) << "all 36 blocked";

	// A second registration moves the gauge's box; hover takes the first box holding the point.
	HC_gauge_mouse_coords.clear();
	hud_config_set_mouse_coords("a", 0, 10, 0, 10);
	hud_config_set_mouse_coords("b", 5, 20, 5, 20);
	// The new box replaces the old one in its place, so "a" stays first in the list and the list
	// stays at two entries.
	hud_config_set_mouse_coords("a", 30, 40, 30, 40);
	ASSERT_EQ(HC_gauge_mouse_coords.size(), 2u);
	EXPECT_TRUE(HC_gauge_mouse_coords[0].second == BoundingBox(30, 40, 30, 40));
	hud_config_check_regions_by_mouse(40, 40);
	EXPECT_EQ(HC_gauge_hot, "a") << "edges included";
	HC_gauge_hot.clear();
	hud_config_check_regions_by_mouse(41, 41);
	EXPECT_EQ(HC_gauge_hot, "");
	hud_config_close(true);
}

TEST_F(HudConfigScreenTest, LayoutsAreListedOnceAndTheArrowsCycleThem)
{
	auto saved_classes = std::move(Ship_info);
	Ship_info.clear();
	Ship_info.resize(2);
	strcpy(Ship_info[0].name, "Dart");
	strcpy(Ship_info[1].name, "Lance");
	// Pairs of a layout and its ship class. "Wide" comes twice and is listed once, with the class
	// of its first pair: "lance" finds Lance at index 1. "Nobody" finds no class and gets index 0.
	Hud_parsed_ships = {{"Wide", "lance"}, {"Wide", "Dart"}, {"Narrow", "Nobody"}, {"Hidden", "Dart"}};
	HC_ignored_huds = {"Hidden"};
	// The second visit shows that the list is built afresh and does not grow from one visit to the
	// next.
	for (int visit = 0; visit < 2; ++visit) {
		hud_config_init(true, 0, 0, 640, 480);
		ASSERT_EQ(HC_available_huds.size(), 2u) << "visit " << visit;
		EXPECT_EQ(HC_available_huds[0], (std::pair<int, TQX_string>{1, "Wide"})) << "class names without case";
		EXPECT_EQ(HC_available_huds[1], (std::pair<int, TQX_string>{0, "Narrow"})) << "no such class: the first";
		hud_config_close(true);
	}
	std::vector<int> right, left;
	// -1 stands for the default HUD and is one stop of the round. From there the right arrow gives
	// 0, 1, -1 and the left arrow 1, 0, -1.
	for (int i = 0; i < 3; ++i) {
		hud_config_select_hud(true);
		right.push_back(HC_chosen_hud);
	}
	for (int i = 0; i < 3; ++i) {
		hud_config_select_hud(false);
		left.push_back(HC_chosen_hud);
	}
	EXPECT_EQ(right, (std::vector<int>{0, 1, -1}));
	EXPECT_EQ(left, (std::vector<int>{1, 0, -1}));
	EXPECT_TRUE(HC_gauge_list_clear) << "the next draw lists the new layout";

	// Without the default HUD the round has no -1, so the set-up itself has to choose layout 0.
	HC_show_default_hud = false;
	hud_config_init(true, 0, 0, 640, 480);
	EXPECT_EQ(HC_chosen_hud, 0);
	hud_config_select_hud(true);
	hud_config_select_hud(true);
	EXPECT_EQ(HC_chosen_hud, 0) << "0, 1, 0 without the default HUD";
	hud_config_close(true);

	Hud_parsed_ships.clear();
	hud_config_init(true, 0, 0, 640, 480);
	EXPECT_TRUE(HC_show_default_hud) << "with no layouts the default HUD is shown all the same";
	EXPECT_EQ(HC_chosen_hud, -1);
	hud_config_close(true);
	Ship_info = std::move(saved_classes);
}

TEST_F(HudConfigScreenTest, TheLayoutArrowsLightUnderTheMouseAndSwitchTheLayout)
{
	auto saved_classes = std::move(Ship_info);
	Ship_info.clear();
	Ship_info.resize(1);
	strcpy(Ship_info[0].name, "Dart");
	// Leaves class 0 with a layout that has no gauges, so switching to it must empty the map and
	// stop the radar's drawing.
	hud_class_gauges(0).clear();
	Hud_parsed_ships = {{"Wide", "Dart"}};
	open();
	EXPECT_EQ(HC_arrow_hot, -1);
	// The right arrow at (603, 368), as large as its 30x25 image, edges included.
	uitest::ScopedUiInput::move(633, 393);
	frame();
	EXPECT_EQ(HC_arrow_hot, 1);
	EXPECT_EQ(input.count(InterfaceSounds::USER_OVER), 1);
	frame();
	EXPECT_EQ(input.count(InterfaceSounds::USER_OVER), 1) << "only when the hot arrow changes";
	// Taken before the press, so the comparison below covers the frame of the click as well as the
	// one after it.
	const int drawn = radar->drawn;
	uitest::ScopedUiInput::press();
	frame();
	uitest::ScopedUiInput::release();
	EXPECT_EQ(HC_chosen_hud, 0);
	EXPECT_EQ(input.count(InterfaceSounds::USER_SELECT), 1);
	frame();
	EXPECT_TRUE(HC_gauge_map.empty()) << "the Dart's layout has no gauges";
	EXPECT_EQ(radar->drawn, drawn) << "the default HUD is no longer drawn";

	uitest::ScopedUiInput::move(570, 370);
	frame();
	EXPECT_EQ(HC_arrow_hot, 0);
	// The screen is closed while class 0 and its layout still exist, and the saved classes come
	// back after that.
	hud_config_close(false);
	hud_class_gauges(0).clear();
	Ship_info = std::move(saved_classes);
}

TEST_F(HudConfigScreenTest, ClickingPicksAGaugeAndTheColourButtonsStepItsSliders)
{
	open();
	ASSERT_EQ(HC_gauge_map.size(), 3u);
	EXPECT_EQ(radar->drawn, 1);

	// Five pixels in from the corner is well inside the radar's 30x15 box.
	click(px(100) + 5, py(200) + 5);
	EXPECT_EQ(HC_gauge_selected, "Builtin::Radar");
	EXPECT_EQ(input.count(InterfaceSounds::USER_SELECT), 1);

	// The radar is (10, 0, 200, 255). Green is at 0 already: intensity down changes nothing.
	hud_config_button_do(7);
	EXPECT_EQ(colour_of("Builtin::Radar"), "10 0 200 255");
	hud_config_button_do(5);
	EXPECT_EQ(input.count(InterfaceSounds::GENERAL_FAIL), 1) << "green down at 0 fails";
	hud_config_button_do(0);
	EXPECT_EQ(colour_of("Builtin::Radar"), "11 0 200 255") << "red up one step";
	hud_config_button_do(3);
	EXPECT_EQ(colour_of("Builtin::Radar"), "12 1 201 255") << "intensity up raises all three";
	// Blue stands at 201, so 54 steps bring it to exactly 255.
	for (int i = 0; i < 54; ++i) {
		hud_config_button_do(2);
	}
	EXPECT_EQ(colour_of("Builtin::Radar"), "12 1 255 255");
	input.sounds.clear();
	hud_config_button_do(2);
	hud_config_button_do(3);
	EXPECT_EQ(colour_of("Builtin::Radar"), "12 1 255 255") << "blue up at 255 and intensity up with blue at 255";
	// Two refused buttons and one sound: blue up fails aloud, intensity up stays silent.
	EXPECT_EQ(input.count(InterfaceSounds::GENERAL_FAIL), 1);
	hud_config_button_do(7);
	EXPECT_EQ(colour_of("Builtin::Radar"), "11 0 254 255") << "the intensity slider stayed where it was";

	// The lead indicator draws in identification colours: picked, but no sliders to move.
	click(px(400) + 5, py(300) + 5);
	EXPECT_EQ(HC_gauge_selected, "Builtin::LeadIndicator");

	// A click outside the preview keeps the selection; one on empty preview clears it.
	click(20, 20);
	EXPECT_EQ(HC_gauge_selected, "Builtin::LeadIndicator");
	click(px(10), py(10));
	EXPECT_EQ(HC_gauge_selected, "");
}

TEST_F(HudConfigScreenTest, OnOffPopupTabSelectAllPresetsAndReset)
{
	open();
	HC_gauge_selected = "Builtin::WeaponsDisplay";
	struct Step {
		int button_or_key;
		bool on, popup;
	};
	// Button 10 sets pop-up, 9 switches the gauge off and 8 on. Off and on both clear the pop-up
	// flag, so a gauge is in one of three states.
	const Step steps[] = {{10, true, true}, {9, false, false}, {8, true, false}};
	for (const Step s : steps) {
		hud_config_button_do(s.button_or_key);
		EXPECT_EQ(HUD_config.is_gauge_visible("Builtin::WeaponsDisplay"), s.on) << s.button_or_key;
		EXPECT_EQ(HUD_config.is_gauge_popup("Builtin::WeaponsDisplay"), s.popup) << s.button_or_key;
	}
	// Tab: on, off, on with pop-up for a gauge that may pop up, then on without.
	const std::pair<bool, bool> cycle[] = {{false, false}, {true, true}, {true, false}};
	for (const auto& [on, popup] : cycle) {
		hud_config_handle_keypresses(KEY_TAB);
		EXPECT_EQ(HUD_config.is_gauge_visible("Builtin::WeaponsDisplay"), on);
		EXPECT_EQ(HUD_config.is_gauge_popup("Builtin::WeaponsDisplay"), popup);
	}
	// Two presses take the radar from on to off and back to on. The pop-up step that the weapons
	// display goes through is left out.
	HC_gauge_selected = "Builtin::Radar";
	hud_config_handle_keypresses(KEY_TAB);
	hud_config_handle_keypresses(KEY_TAB);
	EXPECT_FALSE(HUD_config.is_gauge_popup("Builtin::Radar")) << "the radar cannot pop up";
	EXPECT_TRUE(HUD_config.is_gauge_visible("Builtin::Radar"));
	HC_gauge_selected = "Builtin::Nothing";
	EXPECT_FALSE(hud_cycle_gauge_status()) << "a selection outside the layout";

	// Select all with nothing selected: the radar's colour, opaque, for the whole layout.
	hud_config_select_none();
	// The lead indicator takes the colour too, although its own selection offers no sliders.
	hud_config_button_do(17);
	EXPECT_TRUE(HC_select_all);
	for (const char* id : {"Builtin::Radar", "Builtin::WeaponsDisplay", "Builtin::LeadIndicator"}) {
		EXPECT_EQ(colour_of(id), "10 0 200 255") << id;
	}
	// Button 4 lowers red by one, from 10 to 9, and with all selected the new colour goes to every
	// gauge in the layout.
	hud_config_button_do(4);
	EXPECT_EQ(colour_of("Builtin::WeaponsDisplay"), "9 0 200 255") << "a slider moves every gauge";
	click(px(10), py(10));
	EXPECT_FALSE(HC_select_all) << "a click in the preview ends it";

	// Preset 1 (Blue) at the default level 8, custom gauges of the layout included.
	HudGauge speedo(7, false, false, 255, 255, 255, "Speedo", "", nullptr, 0, 0);
	// The map now points at a local gauge. The pop_back further down removes it before the gauge
	// goes out of scope.
	HC_gauge_map.emplace_back(speedo.getConfigId(), &speedo);
	HUD_color_alpha = 8;
	hud_config_button_do(15);
	EXPECT_EQ(HUD_config.main_color, 1);
	EXPECT_EQ(HUD_color_blue, 203);
	for (const char* id : {"Builtin::Radar", "Builtin::LeadIndicator", "Custom::Speedo"}) {
		EXPECT_EQ(colour_of(id), "67 123 203 144") << id;
	}
	HC_gauge_map.pop_back();

	// Reset: the default configuration and its colour file (none here: the colours stay).
	HUD_config.set_gauge_visibility("Builtin::Radar", false);
	hud_config_button_do(18);
	EXPECT_TRUE(HUD_config.is_gauge_visible("Builtin::Radar"));
	EXPECT_EQ(HUD_config.main_color, HC_default_color);
	EXPECT_EQ(input.count(InterfaceSounds::RESET_PRESSED), 1);
}

TEST_F(HudConfigScreenTest, AcceptKeepsTheChangesEscapeThrowsThemAwayAndTheHookHearsWhich)
{
	std::vector<bool> accepted;
	lua.action(*scripting::hooks::OnHUDConfigMenuClosed, [&] {
		EXPECT_TRUE(hookvar::has_value("OptionsAccepted"));
		accepted.push_back(hookvar::bool_of("OptionsAccepted"));
	});
	struct Case {
		int key;
		EscapeKeyBehaviorInOptions escape;
		bool kept;
	};
	const Case cases[] = {
		{KEY_CTRLED | KEY_ENTER, EscapeKeyBehaviorInOptions::DEFAULT, true},
		{KEY_ESC, EscapeKeyBehaviorInOptions::DEFAULT, false},
		{KEY_ESC, EscapeKeyBehaviorInOptions::SAVE, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.key);
		Escape_key_behavior_in_options = c.escape;
		// Set before the screen opens, because the set-up takes the backup that a cancel puts
		// back. The change to 2 after opening is then the one thing at stake.
		HUD_config.main_color = 0;
		open();
		hud_config_set_color(2);
		// Cleared after opening, so the checks below see what leaving does and nothing from the
		// set-up.
		accepted.clear();
		input.sounds.clear();
		uitest::ScopedUiInput::type(c.key);
		// The held Ctrl reaches the screen as a key of its own, a frame before the Enter.
		int left = frame();
		if (left == -1) {
			left = frame();
		}
		EXPECT_EQ(left, GS_EVENT_PREVIOUS_STATE);
		EXPECT_EQ(HUD_config.main_color, c.kept ? 2 : 0);
		EXPECT_EQ(accepted, std::vector<bool>{c.kept});
		EXPECT_EQ(input.count(InterfaceSounds::COMMIT_PRESSED), c.kept ? 1 : 0);
		// Leaving merely posts the event. The screen stays set up until it is closed, which the
		// next case needs before it can open it again.
		hud_config_close(false);
	}

	// The Accept button, clicked through its hotspot of the mask.
	open();
	accepted.clear();
	uitest::ScopedUiInput::move(600, 450);
	uitest::ScopedUiInput::press();
	int left = frame();
	uitest::ScopedUiInput::release();
	// The press may need further frames after the release before it counts as a click, so up to
	// three more are run until an event comes.
	for (int i = 0; i < 3 && left == -1; ++i) {
		left = frame();
	}
	EXPECT_EQ(left, GS_EVENT_PREVIOUS_STATE);
	EXPECT_EQ(accepted, std::vector<bool>{true});
	hud_config_close(false);

	// Without its mask the screen warns, makes no gadgets and leaves at its first frame.
	images.remove("data/interface/HUDConfig-m.png");
	images.rescan();
	radar->drawn = 0;
	open();
	EXPECT_EQ(warnings.back(), "Error loading HUD config menu mask HUDConfig-m");
	// open() has already run a frame and thrown its event away, so this is the second one: the
	// screen goes on asking to leave until it is closed.
	EXPECT_EQ(frame(), GS_EVENT_PREVIOUS_STATE);
	EXPECT_EQ(radar->drawn, 0);
}

TEST_F(HudConfigScreenTest, TheScriptedFormDrawsInItsOwnRectangleAndReportsTheGaugeUnderItsMouse)
{
	HC_gauge_selected = "Builtin::Radar";
	hud_config_init(true, 20, 40, 320, 240);
	EXPECT_EQ(HC_resize_mode, GR_RESIZE_NONE);
	EXPECT_EQ(HC_gauge_selected, "Builtin::Radar") << "the scripted set-up keeps the selection";
	// Half scale: the radar at (100, 200) draws at (70, 140), 20x10.
	hud_config_do_frame(0.0f, true, 80, 145);
	EXPECT_EQ(radar->drawn, 1);
	EXPECT_EQ(HC_gauge_hot, "");
	hud_config_do_frame(0.0f, true, 80, 145);
	EXPECT_EQ(HC_gauge_hot, "Builtin::Radar") << "the boxes of the last frame";
	// The box runs from 70 to 90 with its edges included, so 91 is the first x outside it.
	hud_config_do_frame(0.0f, true, 91, 145);
	EXPECT_EQ(HC_gauge_hot, "");
	EXPECT_TRUE(input.sounds.empty());
	EXPECT_EQ(gameseq_get_event(), -1);

	hud_config_select_all_toggle(true, true);
	EXPECT_EQ(colour_of("Builtin::WeaponsDisplay"), "10 0 200 255");
	hud_config_cancel(false);
	// The radar alone had a stored colour at the set-up. The entries select all made for the
	// others must be gone, not just set back to some colour.
	EXPECT_EQ(HUD_config.gauge_colors.count("Builtin::WeaponsDisplay"), 0u) << "the backup of the set-up";
	EXPECT_EQ(gameseq_get_event(), -1) << "cancel without changing state";
	hud_config_close(true);
	EXPECT_EQ(HUD_config_inited, 0);
	EXPECT_TRUE(HC_preset_filenames.empty());
}

} // namespace

namespace {

// The screen as the shell runs it, drawn by the OpenGL ES renderer: a custom gauge picked with the
// mouse, darkened with the red and intensity buttons, saved to a colour file and read back.
class HudConfigScreenGl : public gltest::GlRenderer {
  protected:
	void SetUp() override
	{
		// The renderer's own set-up comes first here and its tear-down last, so the screen is
		// closed while the renderer is still there.
		GlRenderer::SetUp();
		saved_config_ = HUD_config;
		HUD_config = HUD_CONFIG_TYPE();
		saved_gauges_ = std::move(default_hud_gauges);
		default_hud_gauges.clear();
		saved_ships_ = Hud_parsed_ships;
		Hud_parsed_ships.clear();
		reset_screen_state();
	}
	void TearDown() override
	{
		if (HUD_config_inited) {
			hud_config_close(false);
		}
		// As in the other fixture, the map's pointers go before the gauges they point to are
		// replaced.
		reset_screen_state();
		default_hud_gauges = std::move(saved_gauges_);
		Hud_parsed_ships = saved_ships_;
		HUD_config = saved_config_;
		GlRenderer::TearDown();
	}

  private:
	HUD_CONFIG_TYPE saved_config_;
	TQX_vector<TQX_polymorphic<HudGauge>> saved_gauges_;
	TQX_vector<std::pair<TQX_string, TQX_string>> saved_ships_;
};

TEST_F(HudConfigScreenGl, AColourChangedOnTheScreenIsSavedAndReadBack)
{
	ASSERT_TRUE(start(640, 480));
	bmtest::ImageFolder images;
	const auto solid = [&](const std::string& name, int w, int h, uint32_t c, int channels = 4) {
		images.write("data/interface/" + name + ".png", imgtest::png(imgtest::image::solid(w, h, c), channels));
	};
	// A black background adds nothing to the pixels read later, so they show the gauge's colour
	// alone.
	solid("HUDConfig", 640, 480, 0x000000ff);
	// The mask holds one value throughout and no button has a hotspot in it. The buttons are
	// therefore worked through hud_config_button_do, and the mouse serves for the preview.
	solid("HUDConfig-m", 640, 480, 0xffffffff, 1);
	for (int f = 0; f < 3; ++f) {
		solid("slider000" + std::to_string(f), 15, 20, 0x6090c0ff);
	}
	for (const char* b : {"00", "01", "02", "03", "08", "09", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19",
	                      "20", "24", "25", "26"}) {
		for (int f = 0; f < 3; ++f) {
			solid(std::string("HCB_") + b + "000" + std::to_string(f), 60, 30, 0x3060a0ff);
		}
	}
	// White takes on the gauge's colour unchanged, so a pixel can be compared with the colour
	// directly. The picture is an animation of a single frame.
	images.write("data/hud/speedo.png",
	             imgtest::apng(40, 20, {imgtest::apng_frame{imgtest::image::solid(40, 20, 0xffffffff)}}));
	images.rescan();
	graphicstest::ScopedFixedFont font;
	uitest::ScopedUiInput input;

	auto holder =
		TQX_polymorphic<HudGauge>::make<HudGauge>(7, false, false, 255, 255, 255, "Speedo", "", "speedo", 0, 0);
	holder->initBaseResolution(640, 480);
	holder->initPosition(200, 100);
	holder->initVisible_in_config(true);
	default_hud_gauges.push_back(std::move(holder));
	HUD_config.set_gauge_color("Custom::Speedo", rgba(200, 100, 50, 255));

	// Goes in through the game's states and not through hud_config_init, so the link between the
	// state and the screen is tested as well.
	game_enter_state(GS_STATE_OPTIONS_MENU, GS_STATE_HUD_CONFIG);
	ASSERT_EQ(HUD_config_inited, 1);
	game_do_state(GS_STATE_HUD_CONFIG);
	ASSERT_EQ(HC_gauge_mouse_coords.size(), 1u) << "the state's frame drew the preview";
	// (200, 100) of 640x480 at the preview's scale 0.76: 40x20 at (273, 82).
	EXPECT_TRUE(HC_gauge_mouse_coords[0].second == BoundingBox(273, 303, 82, 97));

	uitest::ScopedUiInput::move(285, 90);
	uitest::ScopedUiInput::press();
	input.advance(20);
	hud_config_do_frame(0.02f);
	uitest::ScopedUiInput::release();
	input.advance(20);
	hud_config_do_frame(0.02f);
	ASSERT_EQ(HC_gauge_selected, "Custom::Speedo");
	EXPECT_EQ(HC_gauge_hot, "Custom::Speedo");
	// Selected: drawn in its colour at full alpha over the black background.
	EXPECT_EQ(pixel(285, 90), 0xc86432u);

	// A hundred steps take red from 200 to 100. One step of intensity then lowers all three
	// channels: 99, 99, 49.
	for (int i = 0; i < 100; ++i) {
		hud_config_button_do(4);
	}
	hud_config_button_do(7);
	EXPECT_EQ(str(HUD_config.get_gauge_color("Custom::Speedo")), "99 99 49 255");
	// Button 11 saves under a new number. No file is listed, so the count of 0 gives hud_0.hcf.
	hud_config_button_do(11);
	ASSERT_EQ(HC_preset_filenames, (TQX_vector<TQX_string>{"hud_0.hcf"}));
	const std::string text = test::TempConfigFolder::read(images.path("data/players/hud_0.hcf"));
	EXPECT_NE(text.find("+Gauge: Custom::Speedo\n+RGBA: 99 99 49 255\n"), std::string::npos) << text;

	// Set to something else first, so that the colour found after button 13 can come from nowhere
	// but the file. With a single file listed, a step lands on it.
	HUD_config.set_gauge_color("Custom::Speedo", rgba(1, 1, 1, 1));
	hud_config_button_do(13);
	EXPECT_EQ(str(HUD_config.get_gauge_color("Custom::Speedo")), "99 99 49 255") << "read back from the file";

	input.advance(20);
	hud_config_do_frame(0.02f);
	// 99, 99, 49 in hexadecimal: the colour read back also reaches the next frame drawn.
	EXPECT_EQ(pixel(285, 90), 0x636331u);

	game_leave_state(GS_STATE_HUD_CONFIG, GS_STATE_OPTIONS_MENU);
	EXPECT_EQ(HUD_config_inited, 0);
	EXPECT_TRUE(HC_preset_filenames.empty());
	// The map still points into default_hud_gauges after the visit, which is why TearDown resets
	// the state before it replaces those gauges.
	EXPECT_EQ(HC_gauge_map.size(), 1u) << "the listed gauges outlive the visit";
}

} // namespace
