/*
 * Checks that a rotating subsystem turns its submodel while it has hits left, stops at zero hits,
 * and turns again once its class allows rotation after destruction. The setup has to finish before
 * the ship is created, and each reading is the change of angle over four frames.
 */
#include "ship_instance_fixture.h"

#include "vantor2/vantor2.h"

namespace {

// A radar dish on the hull submodel, turning at 1 rad/s about y from the start.
class ShipSubsystemMotionTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		bsp_info& hull = pm->submodel[0];
		hull.rotation_type = MOVEMENT_TYPE_REGULAR;
		hull.rotation_axis_id = MOVEMENT_AXIS_Y;
		hull.rotation_axis = vmd_y_vector;
		hull.default_turn_rate = 1.0f;
		hull.flags.set(Model::Submodel_flags::Instant_rotate_accel);
		add_subsystem(Ship_info[0], SUBSYSTEM_RADAR, "radar", 10.0f);
		model_subsystem& ms = Ship_info[0].subsystems.back();
		ms.subobj_num = 0;
		ms.flags.set(Model::Subsystem_Flags::Rotates);
		saved_frametime_ = flFrametime;
		// Four frames of 0.25 s make the one second that turn_for_a_second measures, so the loop
		// count and this value belong together.
		flFrametime = 0.25f;
	}
	void TearDown() override
	{
		flFrametime = saved_frametime_;
		pm->submodel[0] = bsp_info();
		ShipInstanceTest::TearDown();
	}

	// The dish's angle after a second of frames.
	static float turn_for_a_second(object* objp, ship_subsys* dish)
	{
		const float before = dish->submodel_instance_1->cur_angle;
		for (int i = 0; i < 4; ++i) {
			ship_move_subsystems(objp);
		}
		return dish->submodel_instance_1->cur_angle - before;
	}

	float saved_frametime_ = 0.0f;
};

TEST_F(ShipSubsystemMotionTest, ADishTurnsWhileIntactOrWhenItsClassLetsItTurnDestroyed)
{
	object* objp = create();
	ship_subsys* dish = ship_get_subsys(&ship_of_obj(objp), "radar");
	ASSERT_NE(dish, nullptr);
	ASSERT_NE(dish->submodel_instance_1, nullptr);
	ASSERT_TRUE(dish->flags[Ship::Subsystem_Flags::Rotates]);
	EXPECT_NEAR(turn_for_a_second(objp, dish), 1.0f, 1e-4f);

	dish->current_hits = 0.0f;
	EXPECT_FLOAT_EQ(turn_for_a_second(objp, dish), 0.0f) << "a destroyed dish stops";
	// Set on the class after the ship exists, so the flag has to be read while moving and not only
	// at creation.
	Ship_info[0].subsystems.back().flags.set(Model::Subsystem_Flags::Destroyed_rotation);
	EXPECT_NEAR(turn_for_a_second(objp, dish), 1.0f, 1e-4f) << "unless the class keeps it turning";
}

} // namespace
