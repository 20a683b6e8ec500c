#include "ship_instance_fixture.h"

#include "ai/aigoals.h"

namespace {

using ShipClassChangeTest = ShipInstanceTest;

// Whatever held one of the ship's subsystems follows it into the new class by name, or lets go
// when the new class has no such subsystem: nothing keeps pointing into the returned pool.
TEST_F(ShipClassChangeTest, SubsystemReferencesFollowTheirNamesakeOrLetGo)
{
	Ship_info.resize(2);
	fighter(Ship_info[1], "Refit");
	add_subsystem(Ship_info[0], SUBSYSTEM_RADAR, "radar", 10.0f);
	add_subsystem(Ship_info[0], SUBSYSTEM_ENGINE, "engine", 10.0f);
	add_subsystem(Ship_info[1], SUBSYSTEM_ENGINE, "engine", 40.0f);
	object* objp = create(0, "Changer");
	object* other = create(0, "Hunter", vm_vec_new(0.0f, 0.0f, 300.0f));
	ship& s = ship_of_obj(objp);
	ship_subsys* radar = ship_get_subsys(&s, "radar");
	ship_subsys* engine = ship_get_subsys(&s, "engine");
	ASSERT_NE(radar, nullptr);
	ASSERT_NE(engine, nullptr);
	engine->current_hits = 5.0f;

	const int w1 = weapon_create(&other->pos, nullptr, 1, OBJ_INDEX(other));
	const int w2 = weapon_create(&other->pos, nullptr, 1, OBJ_INDEX(other));
	ASSERT_GE(w1, 0);
	ASSERT_GE(w2, 0);
	weapon& on_engine = Weapons[Objects[w1].instance];
	weapon& on_radar = Weapons[Objects[w2].instance];
	on_engine.homing_subsys = engine;
	on_radar.homing_subsys = radar;
	ai_info& hunter = Ai_info[ship_of_obj(other).ai_index];
	set_targeted_subsys(&hunter, radar, OBJ_INDEX(objp));
	hunter.goals[0].ai_mode = AI_GOAL_DESTROY_SUBSYSTEM;
	hunter.goals[0].target_name = s.ship_name;
	hunter.goals[0].ai_submode = 1; // engine
	hunter.goals[1].ai_mode = AI_GOAL_DESTROY_SUBSYSTEM;
	hunter.goals[1].target_name = s.ship_name;
	hunter.goals[1].ai_submode = 0; // radar
	s.last_targeted_subobject[0] = engine;
	s.last_targeted_subobject[1] = radar;

	change_ship_type(objp->instance, 1);
	ship_subsys* new_engine = ship_get_subsys(&s, "engine");
	ASSERT_NE(new_engine, nullptr);
	EXPECT_EQ(ship_get_subsys(&s, "radar"), nullptr);
	EXPECT_FLOAT_EQ(new_engine->current_hits, 20.0f) << "the damage fraction carries over";
	EXPECT_EQ(on_engine.homing_subsys, new_engine);
	EXPECT_EQ(on_radar.homing_subsys, nullptr);
	EXPECT_EQ(hunter.targeted_subsys, nullptr);
	EXPECT_EQ(hunter.goals[0].ai_mode, AI_GOAL_DESTROY_SUBSYSTEM);
	EXPECT_EQ(hunter.goals[0].ai_submode, 0) << "the goal names the engine's new place";
	EXPECT_NE(hunter.goals[1].ai_mode, AI_GOAL_DESTROY_SUBSYSTEM) << "a goal on a vanished subsystem is dropped";
	EXPECT_EQ(s.last_targeted_subobject[0], new_engine);
	EXPECT_EQ(s.last_targeted_subobject[1], nullptr);

	set_targeted_subsys(&hunter, new_engine, OBJ_INDEX(objp));
	change_ship_type(objp->instance, 0);
	EXPECT_EQ(hunter.targeted_subsys, ship_get_subsys(&s, "engine")) << "a kept target is set again";
}

} // namespace
