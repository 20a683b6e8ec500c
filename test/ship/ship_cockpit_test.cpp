/*
 * Checks which parts of the player's own ship are drawn for a given view, where the eye sits on a
 * ship without eye points, and how cockpit displays are set up. The cases steer global view state
 * directly and then ask the ship code what it would do, and the fixture's teardown puts that state
 * back.
 */
#include "ship_instance_fixture.h"

#include "globalincs/systemvars.h"
#include "mod_table/mod_table.h"

namespace {

class ShipCockpitTest : public ShipInstanceTest {
  protected:
	// These settings are globals that outlive a case, so a value left behind would change what the
	// next case sees.
	void TearDown() override
	{
		Viewer_mode = 0;
		Viewer_obj = nullptr;
		Disable_cockpits = false;
		Show_ship_only_if_cockpits_enabled = false;
		ship_clear_cockpit_displays();
		ShipInstanceTest::TearDown();
	}
};

} // namespace

TEST_F(ShipCockpitTest, WhatTheCockpitViewDrawsFollowsTheViewBits)
{
	ship_info& si = Ship_info[0];
	si.flags.set(Ship::Info_Flags::Show_ship_model);
	struct Case {
		int viewer_mode;
		bool hull;
		bool cockpit;
	};
	// External view alone hides the hull, but adding the track bit brings it back. Top-down drops
	// the cockpit instead, and when both bits are set the external result wins.
	const Case cases[] = {
	    {0, true, true},
	    {VM_PADLOCK_LEFT, true, true},
	    {VM_EXTERNAL, false, true},
	    {VM_EXTERNAL | VM_TRACK, true, true},
	    {VM_TOPDOWN, true, false},
	    {VM_TOPDOWN | VM_EXTERNAL, false, true},
	};
	si.cockpit_model_num = Model_slot;
	for (const Case& c : cases) {
		Viewer_mode = c.viewer_mode;
		EXPECT_EQ(ship_render_player_renderShipModel(&si), c.hull) << c.viewer_mode;
		EXPECT_EQ(ship_render_player_cockpit(&si), c.cockpit) << c.viewer_mode;
	}
	Viewer_mode = 0;
	// Mode 0 drew both parts in the first row above, so any change here comes from these two
	// switches.
	Show_ship_only_if_cockpits_enabled = true;
	Disable_cockpits = true;
	EXPECT_FALSE(ship_render_player_renderShipModel(&si)) << "no hull once scripts turn the cockpits off";
	EXPECT_FALSE(ship_render_player_cockpit(&si));
	si.cockpit_model_num = -1;
}

TEST_F(ShipCockpitTest, EyeWithoutEyePointsIsTheObjectItself)
{
	object* objp = create(0, nullptr, vm_vec_new(1.0f, 2.0f, 3.0f));
	Viewer_obj = objp;
	vec3d pos;
	matrix orient;
	// Only the fifth argument differs between the two calls. Without it the eye takes the ship's
	// world position, y = 2, and with it the result is relative to the ship.
	object_get_eye(&pos, &orient, objp, true, false, false);
	EXPECT_FLOAT_EQ(pos.xyz.y, 2.0f);
	object_get_eye(&pos, &orient, objp, true, true, false);
	EXPECT_FLOAT_EQ(vm_vec_mag(&pos), 0.0f) << "a local eye sits at the origin, with no lean";
}

TEST_F(ShipCockpitTest, ADisplayOnATextureTheCockpitLacksIsSkippedWithAWarning)
{
	ship_info& si = Ship_info[0];
	si.cockpit_model_num = Model_slot;
	cockpit_display_info info;
	strcpy_s(info.name, "Screen");
	strcpy_s(info.filename, "no-such-texture");
	si.displays.push_back(info);
	object* objp = create();
	ship& s = ship_of_obj(objp);
	Player_ship = &s;

	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	ship_init_cockpit_displays(&s);
	// The cockpit model instance is created even though its one display is skipped.
	EXPECT_GE(s.cockpit_model_instance, 0);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("no-such-texture"), std::string::npos);
	EXPECT_TRUE(Player_displays.empty());
	EXPECT_EQ(ship_start_render_cockpit_display(0), -1) << "no display to draw into";
	ship_end_render_cockpit_display(0);

	warnings.clear();
	ship_init_cockpit_displays(&s);
	EXPECT_TRUE(warnings.empty()) << "the first set of displays stays";
	// The init call made this instance, so the case deletes it and sets the handle to -1 rather
	// than leave a stale one on the ship.
	model_delete_instance(s.cockpit_model_instance);
	s.cockpit_model_instance = -1;
	si.cockpit_model_num = -1;
	Player_ship = nullptr;
}
