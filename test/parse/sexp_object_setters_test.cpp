// Formulas that move, turn and push objects, for ships here, wings here and ships still to come.

#include "ship_ops_fixture.h"

#include "ai/ai.h"
#include "object/waypoint.h"

namespace shipops {
namespace {

using MOF = AI::Maneuver_Override_Flags;

// Reads results straight from the global objects, AI records and waypoint lists after each formula
// has run.
class SexpObjectSettersTest : public ShipOpsTest {
  protected:
	void TearDown() override
	{
		// The list is global, so the path made by the waypoint test must not be found by a later
		// one.
		Waypoint_lists.clear();
		ShipOpsTest::TearDown();
	}
	// Returns a reference into the global array, so a test can take it once and watch it change
	// across formulas. The ship has to be present, because the result of live() is dereferenced
	// unchecked.
	static ai_info& ai_of(const char* name) { return Ai_info[live(name)->ai_index]; }
};

// The absolute tolerance of 0.001 absorbs rounding from building and applying rotation matrices.
void expect_vec(const vec3d& v, float x, float y, float z)
{
	EXPECT_NEAR(v.xyz.x, x, 1e-3f);
	EXPECT_NEAR(v.xyz.y, y, 1e-3f);
	EXPECT_NEAR(v.xyz.z, z, 1e-3f);
}

TEST_F(SexpObjectSettersTest, SpeedSetsOneComponentInTheWorldOrTheShipsFrame)
{
	object* a2 = obj("Alpha 2");
	a2->phys_info.vel = vm_vec_new(1.0f, 2.0f, 3.0f);
	run(R"(( set-object-speed-y "Alpha 2" 40 ))");
	expect_vec(a2->phys_info.vel, 1.0f, 40.0f, 3.0f);

	// Pointing along +x: the ship's forward axis is the world's x.
	const vec3d fwd = vm_vec_new(1.0f, 0.0f, 0.0f);
	vm_vector_2_matrix(&a2->orient, &fwd);
	a2->phys_info.vel = vm_vec_new(0.0f, 2.0f, 3.0f);
	// The final true selects the ship's own frame. Forward is world x here, so 50 replaces the 0
	// there, while the 2 and the 3 lie along the ship's other axes and stay.
	run(R"(( set-object-speed-z "Alpha 2" 50 ( true ) ))");
	expect_vec(a2->phys_info.vel, 50.0f, 2.0f, 3.0f);

	// A wing name reaches its members that are present, each getting the same component.
	run(R"(( set-object-speed-x "Beta" 7 ))");
	EXPECT_FLOAT_EQ(obj("Beta 1")->phys_info.vel.xyz.x, 7.0f);
	EXPECT_FLOAT_EQ(obj("Beta 2")->phys_info.vel.xyz.x, 7.0f);
}

TEST_F(SexpObjectSettersTest, SpeedReplaysOnClients)
{
	const auto bytes = as_host({R"(( set-object-speed-x "Beta" 12 ))"});
	// The formula already moved this side while acting as host. Zeroing both speeds makes sure
	// that the 12 below comes from the replayed packet.
	obj("Beta 1")->phys_info.vel = vmd_zero_vector;
	obj("Beta 2")->phys_info.vel = vmd_zero_vector;
	as_client(bytes);
	EXPECT_FLOAT_EQ(obj("Beta 1")->phys_info.vel.xyz.x, 12.0f);
	EXPECT_FLOAT_EQ(obj("Beta 2")->phys_info.vel.xyz.x, 12.0f);
}

TEST_F(SexpObjectSettersTest, PositionKeepsTheFormationOfAWing)
{
	run(R"(( set-object-position "Alpha 2" 5 6 7 ))");
	expect_vec(obj("Alpha 2")->pos, 5.0f, 6.0f, 7.0f);

	// Beta 1 leads at (0, 0, 1000), Beta 2 is 100 above it.
	run(R"(( set-object-position "Beta" 10 20 30 ))");
	// The leader takes the given point and the others keep their offset from it. Beta 2 starts at
	// (0, 100, 1000), which is (0, 100, 0) from Beta 1, and so ends at (10, 120, 30).
	expect_vec(obj("Beta 1")->pos, 10.0f, 20.0f, 30.0f);
	expect_vec(obj("Beta 2")->pos, 10.0f, 120.0f, 30.0f);

	// A ship that has not arrived has no object yet, so the position goes into its pending record.
	run(R"(( set-object-position "Later" 1 2 3 ))");
	expect_vec(pending("Later")->pos, 1.0f, 2.0f, 3.0f);
	run(R"(( set-object-position "Gamma" 100 0 0 ))");
	expect_vec(pending("Gamma 1")->pos, 100.0f, 0.0f, 0.0f);
}

TEST_F(SexpObjectSettersTest, WaypointMoveReachesClientsBySignature)
{
	waypoint_add_list("Path", {vm_vec_new(0.0f, 0.0f, 100.0f)});
	const int list = static_cast<int>(Waypoint_lists.size()) - 1;
	waypoint& wpt = Waypoint_lists.back().get_waypoints()[0];
	// The net signature belongs to the game object, so the waypoint needs one before the host can
	// name it in a packet.
	waypoint_create_game_object(&wpt, list, 0);
	ASSERT_GE(wpt.get_objnum(), 0);
	Objects[wpt.get_objnum()].net_signature = 900;
	const auto bytes = as_host({R"(( set-object-position "Path:1" 4 5 6 ))"});
	expect_vec(*wpt.get_pos(), 4.0f, 5.0f, 6.0f);

	// Moved away first, so that only the replay can bring it back to (4, 5, 6).
	wpt.set_pos(&vmd_zero_vector);
	as_client(bytes);
	expect_vec(*wpt.get_pos(), 4.0f, 5.0f, 6.0f);

	// A signature the client does not know is ignored.
	std::vector<ubyte> values;
	// An entry written by hand: a two-byte signature and three zero coordinates. Were it applied
	// to the known waypoint, that would jump to the origin.
	put_ushort(values, 901);
	for (int i = 0; i < 3; ++i) {
		put_int(values, 0);
	}
	as_client(entry(OP_SET_OBJECT_POSITION, values));
	expect_vec(*wpt.get_pos(), 4.0f, 5.0f, 6.0f);
}

TEST_F(SexpObjectSettersTest, OrientationAndFacing)
{
	run(R"(( set-object-orientation "Beta" 0 0 90 ))");
	// A heading of 90 degrees turns the nose to +x.
	expect_vec(obj("Beta 2")->orient.vec.fvec, 1.0f, 0.0f, 0.0f);

	// Alpha 2 stands at (100, 0, 0), so the target lies straight ahead along z.
	run(R"(( set-object-facing "Alpha 2" 100 0 500 ))");
	expect_vec(obj("Alpha 2")->orient.vec.fvec, 0.0f, 0.0f, 1.0f);

	// Later waits at (0, 0, 3000), so the direction is (-100, 0, 3000) divided by its length of
	// about 3001.7. A ship still to come can serve as the target.
	run(R"(( set-object-facing-object "Alpha 2" "Later" ))");
	expect_vec(obj("Alpha 2")->orient.vec.fvec, -100.0f / std::sqrt(100.0f * 100.0f + 3000.0f * 3000.0f), 0.0f,
	           3000.0f / std::sqrt(100.0f * 100.0f + 3000.0f * 3000.0f));

	run(R"(( set-object-facing "Later" 0 0 0 ))");
	expect_vec(pending("Later")->orient.vec.fvec, 0.0f, 0.0f, -1.0f);

	// The next target is the ship's own position, which gives no direction to normalise. The
	// formula must warn once and leave the nose where it was.
	const matrix before = obj("Alpha 2")->orient;
	run_warned(R"(( set-object-facing "Alpha 2" 100 0 0 ))");
	EXPECT_EQ(warnings_containing("error in sexp setting ship orientation: can't point to self; quitting..."), 1);
	expect_vec(obj("Alpha 2")->orient.vec.fvec, before.vec.fvec.xyz.x, before.vec.fvec.xyz.y, before.vec.fvec.xyz.z);
}

TEST_F(SexpObjectSettersTest, ManeuversSetTheOverridesAsWritten)
{
	ai_info& ai = ai_of("Alpha 2");
	// A duration of 0 means the override never expires. Values are percentages, so 50 becomes 0.5,
	// and with the closing false only axes that are not zero are overridden.
	run(R"(( ship-rot-maneuver "Alpha 2" 0 50 0 0 ( false ) ))");
	EXPECT_TRUE(ai.ai_override_flags[MOF::Heading]);
	EXPECT_FALSE(ai.ai_override_flags[MOF::Pitch]);
	EXPECT_FALSE(ai.ai_override_flags[MOF::Roll]);
	EXPECT_TRUE(ai.ai_override_flags[MOF::Rotational_never_expire]);
	EXPECT_FALSE(ai.ai_override_flags[MOF::Lateral_never_expire]);
	EXPECT_FLOAT_EQ(ai.ai_override_ci.heading, 0.5f);

	// Nothing at all asked: even the running overrides stay.
	run(R"(( ship-maneuver "Alpha 2" 1000 0 0 0 ( false ) 0 0 0 ( false ) ))");
	EXPECT_TRUE(ai.ai_override_flags[MOF::Heading]);

	// Without flag 8 the running heading override is dropped. The duration is 3000 milliseconds,
	// and the closing 6 is 2 + 4, which turns on the velocity and acceleration flags while
	// Dont_bank_when_turning stays clear.
	run(R"(( ship-lat-maneuver "Alpha 2" 3000 0 -20 0 ( false ) 6 ))");
	EXPECT_FALSE(ai.ai_override_flags[MOF::Heading]) << "a new maneuver clears the old ones";
	EXPECT_TRUE(ai.ai_override_flags[MOF::Sideways]);
	EXPECT_FLOAT_EQ(ai.ai_override_ci.sideways, -0.2f);
	EXPECT_FALSE(ai.ai_override_flags[MOF::Lateral_never_expire]);
	EXPECT_EQ(timestamp_until(ai.ai_override_lat_timestamp), 3000);
	EXPECT_TRUE(ai.ai_override_flags[MOF::Dont_clamp_max_velocity]);
	EXPECT_TRUE(ai.ai_override_flags[MOF::Instantaneous_acceleration]);
	EXPECT_FALSE(ai.ai_override_flags[MOF::Dont_bank_when_turning]);

	// Flag 8 keeps what runs.
	run(R"(( ship-rot-maneuver "Alpha 2" 0 0 30 0 ( false ) 8 ))");
	EXPECT_TRUE(ai.ai_override_flags[MOF::Sideways]);
	EXPECT_TRUE(ai.ai_override_flags[MOF::Pitch]);

	// The true after each group of three takes over all of its axes, zeros included, so forward is
	// held at 0 instead of being left to the AI.
	run(R"(( ship-maneuver "Beta" 0 10 20 30 ( true ) 0 0 0 ( true ) ))");
	for (const char* name : {"Beta 1", "Beta 2"}) {
		const ai_info& b = ai_of(name);
		EXPECT_TRUE(b.ai_override_flags[MOF::Full_rot]);
		EXPECT_TRUE(b.ai_override_flags[MOF::Full_lat]);
		EXPECT_FLOAT_EQ(b.ai_override_ci.pitch, 0.2f);
		EXPECT_FLOAT_EQ(b.ai_override_ci.forward, 0.0f);
	}
}

} // namespace
} // namespace shipops
