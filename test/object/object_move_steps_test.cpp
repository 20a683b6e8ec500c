#include "object_fixture.h"

#include <cmath>

#include "debris/debris.h"
#include "fireball/fireballs.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "lighting/lighting.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/objectdock.h"
#include "observer/observer.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "scripting/global_hooks.h"
#include "weapon/weapon.h"
#include "scripting/hook_test_actions.h"

namespace {

using object_test::PoolTest;

// Lights, hooks and neighbour records are reset around each test.
class MoveStepTest : public PoolTest {
  protected:
	hook_test::LuaActions lua;
	void SetUp() override
	{
		PoolTest::SetUp();
		saved_detail = Detail;
		Detail.lighting = 4;
		light_reset();
		Weapon_info.assign(1, weapon_info());
		Weapon_info[0].render_type = WRT_LASER;
		Weapon_info[0].light_radius = 5.0f;
		Weapon_info[0].light_color_set = true;
		Weapon_info[0].light_color = hdr_color(1.0f, 0.5f, 0.25f, 1.0f, 2.0f);
		Ship_info.clear();
		Ship_info.resize(1);
		for (auto& si : Ship_info) {
			si.flags.set(Ship::Info_Flags::Escapepod);
		}
		Ship_info[0].model_num = 0;
	}
	void TearDown() override
	{
		PoolTest::TearDown();
		Detail = saved_detail;
		light_reset();
		Weapon_info.clear();
		Ship_info.clear();
		Fireballs.clear();
		Fireball_info.clear();
		Debris.clear();
		Polygon_models[0] = nullptr;
		Game_mode = 0;
		Net_player = nullptr;
		Viewer_obj = nullptr;
		Player = nullptr;
		Missiontime = 0;
	}

	int make_weapon(int slot, int group_id)
	{
		const int objnum = make(OBJ_WEAPON, vmd_zero_vector, {}, slot);
		Weapons[slot] = weapon();
		Weapons[slot].objnum = objnum;
		Weapons[slot].weapon_info_index = 0;
		Weapons[slot].group_id = group_id;
		Weapons[slot].lifeleft = 10.0f;
		return objnum;
	}

	detail_levels saved_detail;
};

TEST_F(MoveStepTest, WeaponGroupsLightOncePerFrameAndIdsPastTheTableAlwaysLight)
{
	struct Case {
		int group_a, group_b;
		size_t lights;
	};
	// Ids from 256 on have no byte in the per-frame table; they must not write past it.
	const Case cases[] = {{3, 3, 1}, {3, 4, 2}, {-1, -1, 2}, {300, 300, 2}, {255, 255, 1}};
	for (const auto& c : cases) {
		obj_init();
		light_reset();
		make_weapon(0, c.group_a);
		make_weapon(1, c.group_b);
		obj_move_all(0.01f);
		EXPECT_EQ(Lights.size(), c.lights) << c.group_a << " " << c.group_b;
		// The table is cleared each single-player frame, so the group lights again.
		light_reset();
		obj_move_all(0.01f);
		EXPECT_EQ(Lights.size(), c.lights) << c.group_a << " " << c.group_b;
	}
	ASSERT_FALSE(Lights.empty());
	EXPECT_FLOAT_EQ(Lights[0].intensity, 2.0f * 3.5f) << "the default profile's overall brightness";
	EXPECT_FLOAT_EQ(Lights[0].g, 0.5f);
	EXPECT_TRUE(Lights[0].flags & LF_NO_RT_SHADOW) << "laser bolts cast no ray-traced shadow";

	// A multiplayer client keeps the server's choice: the table is not cleared.
	obj_init();
	Game_mode = GM_MULTIPLAYER;
	net_player client;
	Net_player = &client;
	obj_clear_weapon_group_id_list();
	make_weapon(0, 7);
	light_reset();
	obj_move_all(0.01f);
	obj_move_all(0.01f);
	EXPECT_EQ(Lights.size(), 1u);
	client.flags = NETINFO_FLAG_AM_MASTER;
	obj_move_all(0.01f);
	EXPECT_EQ(Lights.size(), 2u);
}

TEST_F(MoveStepTest, LightsFollowDetailAndColour)
{
	// A laser without its own colour lights in the laser's colour.
	Weapon_info[0].light_color_set = false;
	make_weapon(0, -1);
	gr_init_color(&Weapon_info[0].laser_color_1, 0, 255, 0);
	Weapon_info[0].laser_color_2 = Weapon_info[0].laser_color_1;
	Fireball_info.resize(1);
	fireball_info_clear(&Fireball_info[0]);
	Fireballs.assign(1, fireball());
	Fireballs[0].fireball_info_index = 0;
	Fireballs[0].total_time = 2.0f;
	Fireballs[0].time_elapsed = 1.0f;
	Fireballs[0].objnum = make(OBJ_FIREBALL, vmd_zero_vector, {}, 0);
	obj_move_all(0.01f);
	// The black fireball gives none.
	ASSERT_EQ(Lights.size(), 1u);
	EXPECT_FLOAT_EQ(Lights[0].r, 0.0f);
	EXPECT_FLOAT_EQ(Lights[0].g, 1.0f);

	light_reset();
	Detail.lighting = 3;
	obj_move_all(0.01f);
	EXPECT_TRUE(Lights.empty());

	// A fireball outside the fireball list is a broken invariant.
	const int stray = make(OBJ_FIREBALL, vmd_zero_vector, {}, 5);
	EXPECT_THROW(obj_move_all(0.01f), os::dialogs::AssertException);
	// Give it a record so that removing it at the end is clean.
	Fireballs.resize(6);
	Fireballs[5] = Fireballs[0];
	Fireballs[5].objnum = stray;
}

TEST_F(MoveStepTest, ArcsLightBothEndpointsInWorldSpace)
{
	const int objnum = make_ship(0, vm_vec_new(100.0f, 0.0f, 0.0f));
	Ships[0].ship_info_index = 0;
	ship_electrical_arc arc;
	arc.endpoint_1 = vm_vec_new(0.0f, 0.0f, 1.0f);
	arc.endpoint_2 = vm_vec_new(0.0f, 2.0f, 0.0f);
	arc.timestamp = timestamp(1000);
	Ships[0].electrical_arcs = {arc, ship_electrical_arc()};
	obj_move_all(0.01f);
	ASSERT_EQ(Lights.size(), 2u);
	EXPECT_EQ(Lights[0].vec, vm_vec_new(100.0f, 0.0f, 1.0f));
	EXPECT_EQ(Lights[1].vec, vm_vec_new(100.0f, 2.0f, 0.0f));
	// The default profile widens point lights by a quarter.
	EXPECT_FLOAT_EQ(Lights[0].rada, 12.5f);
	EXPECT_FLOAT_EQ(Lights[0].radb, 25.0f);

	// The viewer's own arcs and switched-off arcs give none.
	light_reset();
	Viewer_obj = &Objects[objnum];
	obj_move_all(0.01f);
	EXPECT_TRUE(Lights.empty());
	Viewer_obj = nullptr;
	Arc_light = 0;
	obj_move_all(0.01f);
	Arc_light = 1;
	EXPECT_TRUE(Lights.empty());
}

TEST_F(MoveStepTest, TeamColourChangesOnceItsTimeHasPassed)
{
	struct Case {
		bool uses_team_colors;
		const char* secondary;
		int change_time;
		fix missiontime;
		const char* team_after;
	};
	const Case cases[] = {
		{true, "Blue", 500, 65536, "Blue"},   // 1000 ms > 0 + 500 ms
		{true, "Blue", 2000, 65536, "Red"},   // not yet
		{false, "Blue", 500, 65536, "Red"},   // the class has no team colours
		{true, "NONE", 500, 65536, "Red"},    // nothing to change to
		{true, "Blue", 0, 65536, "Red"},      // no change pending
	};
	for (const auto& c : cases) {
		obj_init();
		make_ship(0);
		Ship_info[0].uses_team_colors = c.uses_team_colors;
		ship& s = Ships[0];
		s.ship_info_index = 0;
		strcpy_s(s.team_name, "Red");
		strcpy_s(s.secondary_team_name, c.secondary);
		s.team_change_time = c.change_time;
		s.team_change_timestamp = 0;
		Missiontime = c.missiontime;
		physics_paused = 1; // the change runs while paused too
		obj_move_all(0.01f);
		physics_paused = 0;
		EXPECT_STREQ(s.team_name, c.team_after) << c.secondary << " " << c.change_time;
		if (!strcmp(c.team_after, "Blue")) {
			EXPECT_STREQ(s.secondary_team_name, "none");
			EXPECT_EQ(s.team_change_time, 0);
		}
	}
}

TEST_F(MoveStepTest, PlayerTriggerFollowsTheFrameInput)
{
	const int objnum = make_ship(0);
	object* objp = &Objects[objnum];
	objp->flags.set(Object::Object_Flags::Player_ship);
	Player_obj = objp;
	player pl;
	Player = &pl;
	pl.ci.fire_primary_count = 1;
	obj_move_all(0.01f);
	EXPECT_TRUE(Ships[0].flags[Ship::Ship_Flags::Trigger_down]);
	EXPECT_TRUE(Ships[0].weapons.flags[Ship::Weapon_Flags::Primary_trigger_down]);

	pl.ci.fire_primary_count = 0;
	obj_move_all(0.01f);
	EXPECT_FALSE(Ships[0].flags[Ship::Ship_Flags::Trigger_down]);
	EXPECT_FALSE(Ships[0].weapons.flags[Ship::Weapon_Flags::Primary_trigger_down]);

	// Only ships that carry the player flag are driven by input.
	objp->flags.remove(Object::Object_Flags::Player_ship);
	EXPECT_THROW(obj_player_fire_stuff(objp, pl.ci), os::dialogs::AssertException);
}

TEST_F(MoveStepTest, EquippedHookSeesEachShipAfterItsPostMoveWithItsTarget)
{
	const int a = make_ship(0);
	const int b = make_ship(1);
	Ships[0].ai_index = 0;
	Ai_info[0].target_objnum = b;
	Ships[1].ai_index = 1;
	make(OBJ_DEBRIS);

	TQX_vector<std::pair<const ship*, const object*>> seen;
	TQX_vector<bool> target_set;
	bool post_before_hook = false;
	Objects[a].post_move_event.add([&](object*) { post_before_hook = seen.empty(); });
	lua.action(*scripting::hooks::OnWeaponEquipped, [&] {
		object* user = hookvar::object_of("User");
		ASSERT_NE(user, nullptr);
		ASSERT_EQ(user->type, OBJ_SHIP);
		object* target = hookvar::object_of("Target");
		seen.emplace_back(&Ships[user->instance], target);
		target_set.push_back(target != nullptr);
	});
	obj_move_all(0.01f);
	ASSERT_EQ(seen.size(), 2u);
	EXPECT_TRUE(post_before_hook);
	EXPECT_EQ(seen[0].first, &Ships[0]);
	EXPECT_EQ(seen[0].second, &Objects[b]);
	EXPECT_EQ(seen[1].first, &Ships[1]);
	EXPECT_EQ(seen[1].second, nullptr);
	EXPECT_EQ(target_set, (TQX_vector<bool>{true, false}));
}

TEST_F(MoveStepTest, ObserverMovesOnlyForAnObservingNetworkPlayer)
{
	observer_init();
	const int objnum = observer_create(nullptr, nullptr);
	ASSERT_GE(objnum, 0);
	object* objp = &Objects[objnum];
	objp->phys_info.flags |= PHYS_CONST_VEL;
	objp->phys_info.vel = vm_vec_new(0.0f, 0.0f, 10.0f);
	Player_obj = objp;
	Game_mode = GM_MULTIPLAYER;
	net_player me;
	Net_player = &me;

	obj_observer_move(1.0f);
	EXPECT_EQ(objp->pos, vmd_zero_vector);

	me.flags = NETINFO_FLAG_OBSERVER;
	obj_observer_move(1.0f);
	EXPECT_NEAR(objp->pos.xyz.z, 10.0f, 1e-3f);
	EXPECT_EQ(objp->last_pos, vmd_zero_vector);
}

TEST_F(MoveStepTest, DockedGroupBoxAndAxisSizes)
{
	polymodel pm;
	pm.id = 0;
	pm.mins = vm_vec_new(-1.0f, -2.0f, 1.0f);
	pm.maxs = vm_vec_new(1.0f, 2.0f, 3.0f);
	Polygon_models[0] = &pm;

	const int a = make_ship(0);
	Ships[0].ship_info_index = 0;
	vec3d mins, maxs, center;
	// A lone object's box is its model's box stretched to hold its centre.
	dock_calc_docked_extents(&mins, &maxs, &Objects[a]);
	EXPECT_EQ(mins, vm_vec_new(-1.0f, -2.0f, 0.0f));
	EXPECT_EQ(maxs, vm_vec_new(1.0f, 2.0f, 3.0f));

	// A partner 10 ahead, turned half round about the vertical axis.
	const int b = make_ship(1, vm_vec_new(0.0f, 0.0f, 10.0f));
	Ships[1].ship_info_index = 0;
	const angles half_turn{0.0f, 0.0f, PI};
	vm_angles_2_matrix(&Objects[b].orient, &half_turn);
	dock_dock_objects(&Objects[a], 0, &Objects[b], 0);

	dock_calc_docked_extents(&mins, &maxs, &Objects[a]);
	EXPECT_NEAR(mins.xyz.x, -1.0f, 1e-4f);
	EXPECT_NEAR(maxs.xyz.z, 9.0f, 1e-4f);
	EXPECT_NEAR(mins.xyz.z, 0.0f, 1e-4f);
	dock_calc_docked_actual_center(&center, &Objects[a]);
	EXPECT_NEAR(center.xyz.z, 4.5f, 1e-4f);
	EXPECT_NEAR(center.xyz.y, 0.0f, 1e-4f);

	// Only the six axis points of each box count: across the forward axis the widest is 2 up or
	// down; along it the partner's side points sit at its centre, 10 ahead.
	EXPECT_NEAR(dock_calc_max_cross_sectional_radius_perpendicular_to_axis(&Objects[a], Z_AXIS), 2.0f, 1e-4f);
	EXPECT_NEAR(dock_calc_max_semilatus_rectum_parallel_to_axis(&Objects[a], Z_AXIS), 10.0f, 1e-4f);
	EXPECT_NEAR(dock_calc_max_semilatus_rectum_parallel_to_axis(&Objects[a], Y_AXIS), 2.0f, 1e-4f);
	EXPECT_EQ(dock_calc_max_cross_sectional_radius_perpendicular_to_axis(&Objects[a], static_cast<axis_type>(3)), 0.0f);

	dock_undock_all(&Objects[a]);
}

} // namespace
