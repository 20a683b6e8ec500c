// Distances by the three rules, box counts, coordinates, angles and speeds. The test ships are
// boxes of half extent 5: Alpha 1 (the player) at the origin, Alpha 2 at x 100, the Beta wing at
// z 1000 (Beta 2 100 m above Beta 1), Gamma 1 not yet arrived.

#include "ship_ops_fixture.h"

namespace shipops {
namespace {

class SexpShipDistanceTest : public ShipOpsTest {};

TEST_F(SexpShipDistanceTest, DistanceRulesWingsAndTeams)
{
	const struct {
		const char* text;
		int result;
	} cases[] = {
		{"( distance-to-center \"Alpha 1\" \"Alpha 2\" )", 100},
		{"( distance-to-bbox \"Alpha 1\" \"Alpha 2\" )", 90},
		// The player's position to the other model, whichever order.
		{"( distance \"Alpha 1\" \"Alpha 2\" )", 95},
		{"( distance \"Alpha 2\" \"Alpha 1\" )", 95},
		// Neither is the player: from the second ship's position to the first ship's model.
		{"( distance \"Beta 1\" \"Beta 2\" )", 95},
		{"( distance-to-center \"Beta\" \"Alpha 1\" )", 1000},
		{"( distance-to-center \"Alpha 2\" \"<any Hostile>\" )", 1004},
		{"( distance-to-center \"Later\" \"Alpha 1\" )", SEXP_NAN},
		{"( distance-center-to-subsystem \"Alpha 1\" \"Alpha 2\" \"engine\" )", 100},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(run(c.text), c.result);
	}
	ship_registry_add("Gone", ShipStatus::EXITED);
	EXPECT_EQ(run("( distance \"Gone\" \"Alpha 1\" )"), SEXP_NAN_FOREVER);
}

TEST_F(SexpShipDistanceTest, BoxCountsFacesAndWholeWings)
{
	EXPECT_EQ(run("( num-within-box 0 0 1000 10 60 10 \"Beta 1\" \"Beta 2\" \"Beta\" \"Nobody\" )"), 1);
	EXPECT_EQ(run("( num-within-box 0 50 1000 10 50 10 \"Beta 1\" \"Beta 2\" \"Beta\" )"), 3) << "faces count as inside";
}

TEST_F(SexpShipDistanceTest, CoordinatesAnglesAndSpeeds)
{
	angles a{};
	a.h = -1.2f / 57.295776f;
	vm_angles_2_matrix(&obj("Beta 1")->orient, &a);
	a.h = -0.4f / 57.295776f;
	vm_angles_2_matrix(&obj("Beta 2")->orient, &a);
	obj("Alpha 2")->phys_info.vel = vm_vec_new(3.0f, 0.0f, 42.9f);
	const struct {
		const char* text;
		int result;
	} cases[] = {
		{"( get-object-x \"Alpha 2\" )", 100},
		{"( get-object-z \"Alpha 2\" \"<none>\" 0 0 10 )", 10},
		{"( get-object-x \"Alpha 2\" \"engine\" )", 100},
		{"( get-object-heading \"Beta 1\" )", 359},
		{"( get-object-heading \"Beta 2\" )", 0},
		{"( get-object-pitch \"Alpha 2\" )", 0},
		{"( get-object-speed-z \"Alpha 2\" )", 42},
		{"( get-object-speed-x \"Alpha 2\" ( true ) )", 3},
		{"( get-object-x \"Later\" )", SEXP_NAN},
		{"( angle-vectors 1 0 0 0 1 0 )", 90},
		{"( angle-vectors 1 0 0 -1 0 0 )", 180},
		{"( angle-vectors 0 0 0 1 0 0 )", SEXP_NAN},
		{"( angle-facing-object \"Alpha 1\" \"Beta 1\" )", 0},
		{"( angle-facing-object \"Alpha 2\" \"Alpha 1\" )", 90},
		{"( angle-facing-object \"Alpha 1\" \"Alpha 1\" )", SEXP_NAN},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(run(c.text), c.result);
	}
	EXPECT_EQ(run_warned("( get-object-y \"Alpha 2\" \"warpdrive\" )"), SEXP_NAN);
	EXPECT_EQ(warnings_containing("sexp_get_subsystem_world_pos could not find subsystem 'warpdrive'"), 1);
}

TEST_F(SexpShipDistanceTest, DistanceToTheDevicePlaneInPercentOfShipLength)
{
	EXPECT_EQ(run("( special-warp-dist \"Alpha 2\" )"), SEXP_NAN) << "no device assigned";
	run("( special-warpout-name \"Alpha 2\" \"Beta 1\" )");
	EXPECT_EQ(live("Alpha 2")->special_warpout_objnum, live("Beta 1")->objnum);
	EXPECT_EQ(run("( special-warp-dist \"Alpha 2\" )"), SEXP_NAN) << "the device's class is no device";
	Ship_info[0].flags.set(Ship::Info_Flags::Orvath_device);
	const float half = 0.5f * ship_class_get_length(&Ship_info[0]);
	EXPECT_EQ(run("( special-warp-dist \"Alpha 2\" )"), static_cast<int>(50.0f * (1000.0f - half) / half));
	const angles turned{0.0f, 0.0f, 1.2f}; // about 69 degrees off the device axis
	vm_angles_2_matrix(&obj("Alpha 2")->orient, &turned);
	EXPECT_EQ(run("( special-warp-dist \"Alpha 2\" )"), SEXP_NAN) << "not aligned with the device axis";
	Ship_info[0].flags.remove(Ship::Info_Flags::Orvath_device);
}

} // namespace
} // namespace shipops
