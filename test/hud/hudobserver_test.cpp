// The navigation point's marker and the observer HUD's copy of the player's last ship.
#include <gtest/gtest.h>

#include <cstring>

#include "autopilot/autopilot.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudobserver.h"
#include "hud/hudtarget.h"
#include "render/3d.h"

namespace {

// Gives each test one selected navigation point and an open 3D frame with the eye 100 units behind
// the origin. The points, the selection and the view mode are global, so they are saved and put
// back.
class HudNavigationTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_navs = Navs;
		saved_current = CurrentNav;
		saved_mode = Viewer_mode;
		const vec3d eye = vm_vec_new(0, 0, -100);
		// The frame is opened before the view is set and stays open through the test; TearDown
		// closes it.
		g3_start_frame(0);
		g3_set_view_matrix(&eye, &vmd_identity_matrix, VIEWER_ZOOM_DEFAULT);
		hud_target_clear_display_list();
		Navs.assign(1, NavPoint());
		strcpy(Navs[0].m_NavName, "Nav 1");
		// Selects the only entry, so the index and the list have to be set together.
		CurrentNav = 0;
	}
	void TearDown() override
	{
		g3_end_frame();
		hud_target_clear_display_list();
		Navs = saved_navs;
		CurrentNav = saved_current;
		Viewer_mode = saved_mode;
	}

	TQX_vector<NavPoint> saved_navs;
	int saved_current = -1;
	int saved_mode = 0;
};

// A marker needs a waypoint or ship point that is neither hidden nor out of reach, and a view mode
// without the external or padlock flag. The visited flag changes nothing but the colour.
TEST_F(HudNavigationTest, TheSelectedPointIsMarkedFromTheCockpitOnly)
{
	struct row {
		const char* what;
		int flags;
		int view;
		bool marked;
		bool visited_colour;
	};
	const row rows[] = {
	    {"waypoint, cockpit", NP_WAYPOINT, 0, true, false},
	    {"visited waypoint, cockpit", NP_WAYPOINT | NP_VISITED, 0, true, true},
	    {"visited ship point, cockpit", NP_SHIP | NP_VISITED, 0, true, true},
	    {"visited waypoint, external view", NP_WAYPOINT | NP_VISITED, VM_EXTERNAL, false, false},
	    {"visited waypoint, padlock view", NP_WAYPOINT | NP_VISITED, VM_PADLOCK_UP, false, false},
	    {"hidden", NP_WAYPOINT | NP_HIDDEN, 0, false, false},
	    {"not accessible", NP_WAYPOINT | NP_NOACCESS, 0, false, false},
	    {"no kind", NP_VISITED, 0, false, false},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.what);
		// Drawing adds to the display list, so a marker left from the row before would spoil the
		// count.
		hud_target_clear_display_list();
		Navs[0].flags = r.flags;
		Viewer_mode = r.view;
		hud_draw_navigation();
		ASSERT_EQ(target_display_list.size(), r.marked ? 1u : 0u);
		if (!r.marked) {
			continue;
		}
		const target_display_info& e = target_display_list[0];
		EXPECT_EQ(e.objp, nullptr);
		EXPECT_STREQ(e.name, "Nav 1");
		EXPECT_EQ(e.flags, 1);
		// The colour is read from the point itself, which keeps one triple for visited and one for
		// normal.
		const ubyte* rgb = r.visited_colour ? Navs[0].visited_color : Navs[0].normal_color;
		EXPECT_EQ(e.bracket_clr.red, rgb[0]);
		EXPECT_EQ(e.bracket_clr.green, rgb[1]);
		EXPECT_EQ(e.bracket_clr.blue, rgb[2]);
		EXPECT_EQ(e.bracket_clr.alpha, 240);
	}

	hud_target_clear_display_list();
	Viewer_mode = 0;
	CurrentNav = -1;
	hud_draw_navigation();
	EXPECT_TRUE(target_display_list.empty()) << "no point selected";
}

TEST(HudObserverTest, TheObserverKeepsACopyOfTheShipAndSeesTheEightObserverGauges)
{
	// Becoming an observer changes the whole HUD configuration, so a full copy is put back at the
	// end.
	const HUD_CONFIG_TYPE saved = HUD_config;
	ship last;
	strcpy(last.ship_name, "Alpha 1");
	last.display_name = "Lead";
	last.team = 2;
	// The numbers differ from field to field, so values copied into the wrong field would show up.
	last.ship_info_index = 3;
	last.objnum = 7;
	last.wingnum = 1;
	last.ship_max_hull_strength = 250.0f;
	last.weapons.num_primary_banks = 2;
	ai_info last_ai;
	last_ai.shipnum = 5;
	// Switched on beforehand, so that finding it off later proves that the observer set replaces
	// the player's own choice of gauges.
	HUD_config.set_gauge_visibility("Builtin::Radar", true);

	hud_observer_init(&last, &last_ai);
	EXPECT_STREQ(Hud_obs_ship.ship_name, "Alpha 1");
	EXPECT_EQ(Hud_obs_ship.display_name, "Lead");
	EXPECT_EQ(Hud_obs_ship.team, 2);
	EXPECT_EQ(Hud_obs_ship.ship_info_index, 3);
	EXPECT_EQ(Hud_obs_ship.objnum, 7);
	EXPECT_EQ(Hud_obs_ship.wingnum, 1);
	EXPECT_EQ(Hud_obs_ship.ship_max_hull_strength, 250.0f);
	EXPECT_EQ(Hud_obs_ship.weapons.num_primary_banks, 2);
	EXPECT_EQ(Hud_obs_ai.shipnum, 5);

	EXPECT_TRUE(HUD_config.is_observer);
	EXPECT_EQ(observer_visible_gauges.size(), 8u);
	// Each listed gauge must be visible in the configuration as well; the list alone shows
	// nothing.
	for (const TQX_string& id : observer_visible_gauges) {
		EXPECT_TRUE(HUD_config.is_gauge_visible(id)) << id;
	}
	EXPECT_FALSE(HUD_config.is_gauge_visible("Builtin::Radar"));
	HUD_config = saved;
}

} // namespace
