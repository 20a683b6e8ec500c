/*
 * Checks how submodel angles and turn rates advance with frame time, which submodels count as
 * moving for collision, and how a turret's base and barrel turn to a target. The models are built
 * by hand and put in the global Polygon_models table, because the code under test finds them by
 * number. A slot is filled before its number is used and cleared before the model is deleted, so
 * the table keeps no dangling pointer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "io/timer.h"
#include "model/model.h"
#include "object/object.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"

namespace {

constexpr float Pi = 3.14159265358979f;

// Sets the global frame length for one scope. Guards nest: they are destroyed in reverse order, so
// an inner one restores the outer length before the outer one restores the original.
struct frame_time {
	explicit frame_time(float t) : saved(flFrametime) { flFrametime = t; }
	~frame_time() { flFrametime = saved; }
	float saved;
};

// The axis vector is y whatever axis_id says, so a caller that wants another axis must also set
// rotation_axis.
bsp_info spinner(int axis_id = MOVEMENT_AXIS_Y)
{
	bsp_info sm;
	sm.rotation_type = MOVEMENT_TYPE_REGULAR;
	sm.rotation_axis_id = axis_id;
	sm.rotation_axis = vmd_y_vector;
	return sm;
}

} // namespace

TEST(SubmodelMotion, RatesRampAtTheirAcceleration)
{
	const frame_time second(1.0f);
	bsp_info sm = spinner();
	submodel_instance smi;
	smi.desired_turn_rate = 1.0f;
	smi.turn_accel = 0.5f;
	// The rate gains 0.5 * 1 s = 0.5, short of the desired 1.0, and the angle moves by (0 + 0.5) /
	// 2 = 0.25.
	submodel_rotate(&sm, &smi);
	EXPECT_FLOAT_EQ(smi.current_turn_rate, 0.5f);
	EXPECT_FLOAT_EQ(smi.cur_angle, 0.25f) << "the mean of the old and new rate";

	submodel_instance instant;
	instant.desired_turn_rate = 1.0f;
	// With this flag the desired rate holds for the whole frame, so the angle gains 1.0, not the
	// 0.5 that a mean with the old rate would give.
	sm.flags.set(Model::Submodel_flags::Instant_rotate_accel);
	submodel_rotate(&sm, &instant);
	EXPECT_FLOAT_EQ(instant.cur_angle, 1.0f);

	const frame_time paused(0.0f);
	submodel_instance still;
	still.desired_turn_rate = 3.0f;
	submodel_rotate(&sm, &still);
	EXPECT_FLOAT_EQ(still.cur_angle, 0.0f) << "a frame of no time moves nothing";
}

TEST(SubmodelMotion, AnglesWrapWithoutLooping)
{
	const float two_pi = 2.0f * Pi;
	// A full turn is not folded to 0, so the range is closed at both ends. Infinity and NaN come
	// out as 0.
	const struct {
		float in, out;
	} cases[] = {
	    {two_pi, two_pi},
	    {-0.1f, two_pi - 0.1f},
	    {two_pi + 1.0f, 1.0f},
	    {std::numeric_limits<float>::infinity(), 0.0f},
	    {std::numeric_limits<float>::quiet_NaN(), 0.0f},
	};
	for (const auto& c : cases) {
		EXPECT_NEAR(submodel_canonical_angle(c.in), c.out, 1e-5f) << c.in;
	}
	// Neighbouring floats near 1e30 lie far more than a turn apart, so subtracting 2 pi would
	// leave the value unchanged and a subtracting loop would not end.
	const float huge = submodel_canonical_angle(1e30f);
	EXPECT_TRUE(huge >= 0.0f && huge <= two_pi) << "a huge angle ends in range at once";

	bsp_info sm = spinner(MOVEMENT_AXIS_Y);
	submodel_instance smi;
	smi.cur_angle = Pi / 2.0f;
	submodel_canonicalize_rotation(&sm, &smi, true);
	vec3d fwd;
	vm_vec_copy_scale(&fwd, &smi.canonical_orient.vec.fvec, 1.0f);
	EXPECT_NEAR(std::fabs(fwd.xyz.x), 1.0f, 1e-5f) << "a quarter turn about y swings forward onto x";
}

TEST(SubmodelMotion, SteppedRotationIsAFunctionOfTime)
{
	timer_init();
	// Move game time well past the start so a stamp 10.5 s back is still a valid stamp.
	timestamp_adjust_seconds(60.0f, TIMER_DIRECTION::FORWARD);
	timer_start_frame();

	polymodel* pm = new polymodel();
	pm->id = 7;
	pm->n_models = 1;
	pm->submodel.reset(1);
	pm->submodel[0] = spinner();
	Polygon_models[7] = pm;

	model_subsystem sub;
	sub.subobj_num = 0;
	sub.model_num = 7;
	sub.flags.set(Model::Subsystem_Flags::Stepped_rotate);
	auto steps = std::make_shared<stepped_rotation>();
	// Four quarter turns, each 2 s of turning and 1 s of rest, make a 12 s cycle. The first
	// quarter of the turning time, 0.5 s, speeds up at 2 pi / 3 and so reaches the top rate pi /
	// 3.
	steps->num_steps = 4;
	steps->t_transit = 2.0f;
	steps->t_pause = 1.0f;
	steps->fraction = 0.25f;
	steps->max_turn_rate = Pi / 3.0f;
	steps->max_turn_accel = 2.0f * Pi / 3.0f;
	sub.stepped_rotation = steps;

	// At 3 s one step is done: pi / 2, at rest. At 10.5 s three steps (9 s) give 1.5 pi, and 1.5 s
	// of the fourth adds pi / 12 while speeding up and pi / 3 at the top rate, together 5 pi / 12.
	const struct {
		int since_ms;
		float angle, rate;
	} cases[] = {
	    {3000, Pi / 2.0f, 0.0f},
	    {10500, 1.5f * Pi + 5.0f * Pi / 12.0f, Pi / 3.0f},
	};
	for (const auto& c : cases) {
		submodel_instance smi;
		smi.stepped_rotation_started = timestamp() - c.since_ms;
		submodel_stepped_rotate(&sub, &smi);
		EXPECT_NEAR(smi.cur_angle, c.angle, 0.02f) << c.since_ms;
		EXPECT_NEAR(smi.current_turn_rate, c.rate, 0.02f) << c.since_ms;
	}

	// A cycle of no length (refused by the table reader) leaves the submodel where it is.
	steps->t_transit = 0.0f;
	steps->t_pause = 0.0f;
	submodel_instance frozen;
	frozen.cur_angle = 1.0f;
	submodel_stepped_rotate(&sub, &frozen);
	EXPECT_FLOAT_EQ(frozen.cur_angle, 1.0f);

	Polygon_models[7] = nullptr;
	delete pm;
}

TEST(SubmodelMotion, MovingSubmodelsForCollision)
{
	// Hull 0 with a spinning dish 1 carrying a static aerial 2, and a static fin 3.
	polymodel* pm = new polymodel();
	pm->id = 8;
	pm->n_models = 4;
	pm->n_detail_levels = 1;
	pm->detail[0] = 0;
	pm->submodel.reset(4);
	pm->submodel[1] = spinner();
	for (int i = 1; i < 4; ++i) {
		pm->submodel[static_cast<size_t>(i)].parent = i == 2 ? 1 : 0;
	}
	create_family_tree(pm);
	Polygon_models[8] = pm;
	const int instance = model_create_instance(-1, 8);
	polymodel_instance* pmi = model_get_instance(instance);

	object& obj = Objects[30];
	obj.type = OBJ_SHIP;
	obj.instance = 4;
	Ships[4].model_instance_num = instance;

	TQX_vector<int> moving;
	model_get_moving_submodel_list(moving, &obj);
	EXPECT_EQ(moving, (TQX_vector<int>{1, 2})) << "an unturned dish sweeps, and its aerial with it";

	vm_quaternion_rotate(&pmi->submodel[1].canonical_orient, 40.0f * Pi / 180.0f, &vmd_y_vector);
	moving.clear();
	model_get_moving_submodel_list(moving, &obj);
	EXPECT_TRUE(moving.empty()) << "a 40 degree jump is no sweep";

	// Back to the unturned pose, which counted as moving above, so the empty list below can only
	// come from blown_off.
	pmi->submodel[1].canonical_orient = vmd_identity_matrix;
	pmi->submodel[1].blown_off = true;
	moving.clear();
	model_get_moving_submodel_list(moving, &obj);
	EXPECT_TRUE(moving.empty()) << "a blown-off dish takes its subtree with it";

	Ships[4].model_instance_num = -1;
	obj.type = OBJ_NONE;
	obj.instance = -1;
	model_delete_instance(instance);
	Polygon_models[8] = nullptr;
	delete pm;
}

namespace {

// Hull 0, a turret base 1 turning about y 10 m up, and its barrel 2 tilting about x 1 m above it.
struct turret_model {
	turret_model()
	{
		pm->id = 9;
		pm->n_models = 3;
		pm->n_detail_levels = 1;
		pm->detail[0] = 0;
		pm->submodel.reset(3);
		pm->submodel[1] = spinner(MOVEMENT_AXIS_Y);
		pm->submodel[1].parent = 0;
		pm->submodel[1].offset = vm_vec_new(0, 10, 0);
		pm->submodel[2] = spinner(MOVEMENT_AXIS_X);
		pm->submodel[2].rotation_axis = vmd_x_vector;
		pm->submodel[2].parent = 1;
		pm->submodel[2].offset = vm_vec_new(0, 1, 0);
		create_family_tree(pm);
		Polygon_models[9] = pm;
		instance = model_create_instance(-1, 9);
		pmi = model_get_instance(instance);
		psub.model_num = 9;
		psub.subobj_num = 1;
		psub.turret_gun_sobj = 2;
		psub.turret_num_firing_points = 1;
		// A one-second frame at this rate covers any turn, so a single call brings the gun fully
		// round.
		psub.turret_turning_rate = 100.0f;
		psub.flags.set(Model::Subsystem_Flags::Fire_on_target);
		ss.system_info = &psub;
		obj.pos = vmd_zero_vector;
		obj.orient = vmd_identity_matrix;
	}
	~turret_model()
	{
		model_delete_instance(instance);
		Polygon_models[9] = nullptr;
		delete pm;
	}
	// The barrel's up axis in the world and its origin.
	void barrel(vec3d* dir, vec3d* origin) const
	{
		model_instance_local_to_global_dir(dir, &vmd_y_vector, pm, pmi, 2, &obj.orient);
		model_instance_local_to_global_point(origin, &vmd_zero_vector, pm, pmi, 2, &obj.orient, &obj.pos);
	}
	polymodel* pm = new polymodel();
	int instance = -1;
	polymodel_instance* pmi = nullptr;
	model_subsystem psub;
	ship_subsys ss;
	object obj;
};

} // namespace

TEST(TurretAiming, BaseAndBarrelTurnTowardsTheTarget)
{
	const frame_time ft(1.0f);
	turret_model t;
	const vec3d targets[] = {vm_vec_new(10, 10, 0), vm_vec_new(-20, 40, 5), vm_vec_new(3, 2, -30)};
	for (const vec3d& target : targets) {
		ASSERT_TRUE(model_rotate_gun(&t.obj, t.pm, t.pmi, &t.ss, &target));
		vec3d dir, origin, want;
		t.barrel(&dir, &origin);
		// Both offsets lie on the y axis, so the barrel's origin stays at (0, 11, 0) however the
		// gun turns. For the first target the wanted direction is (10, -1, 0), normalised. A dot
		// product of 0.999 allows about 2.6 degrees of error.
		vm_vec_normalized_dir(&want, &target, &origin);
		EXPECT_GT(vm_vec_dot(&dir, &want), 0.999f) << target.xyz.x << " " << target.xyz.y << " " << target.xyz.z;
		EXPECT_NEAR(t.ss.points_to_target, 0.0f, 1e-4f);
		EXPECT_GT(t.ss.rotation_timestamp, 1) << "a timed return to rest";
	}

	// Without a target both go back to rest at a third of the turning rate.
	t.psub.turret_turning_rate = 0.3f;
	const float base = t.pmi->submodel[1].cur_angle;
	ASSERT_TRUE(model_rotate_gun(&t.obj, t.pm, t.pmi, &t.ss, nullptr));
	// The base stands near 3.04 after the last target, far enough from rest that the step of 0.3 /
	// 3 * 1 s is not cut short.
	EXPECT_NEAR(std::fabs(t.pmi->submodel[1].cur_angle - base), 0.1f, 1e-4f);

	t.psub.turret_gun_sobj = 1;
	EXPECT_FALSE(model_rotate_gun(&t.obj, t.pm, t.pmi, &t.ss, &targets[0])) << "no barrel of its own";
}

TEST(TurretAiming, LimitedBaseNeverTurnsThroughTheBack)
{
	const frame_time ft(1.0f);
	turret_model t;
	t.psub.turret_turning_rate = 0.5f;
	// Desired 4.5 from 2.0: the short way crosses pi, the front-only way goes down through 0.
	const float from = 2.0f, desired = 4.5f;
	const vec3d target = vm_vec_new(std::sin(desired) * 50.0f, 10.0f, std::cos(desired) * 50.0f);
	// With -1 the base takes the short way, 2.5 upwards. With 0 it goes about 3.78 downwards
	// instead. One frame covers 0.5 of either, ending at 2.5 or 1.5.
	const struct {
		float fov;
		float sign;
	} cases[] = {{-1.0f, 1.0f}, {0.0f, -1.0f}};
	for (const auto& c : cases) {
		t.psub.turret_base_fov = c.fov;
		// The previous case moved the base, so each one starts again from the same angle.
		t.pmi->submodel[1].cur_angle = from;
		model_rotate_gun(&t.obj, t.pm, t.pmi, &t.ss, &target);
		EXPECT_NEAR(t.pmi->submodel[1].cur_angle, from + c.sign * 0.5f, 1e-4f) << c.fov;
	}
}
