/*
 * Drives the collision handlers for debris and asteroids against ships and props with hand-built
 * pairs, then checks damage, bounce, hook runs and the next check time. A scene is placed by make,
 * adjusted by the case, and passed through collide, which leaves its results in the global pools
 * and in next_check. Table tests rebuild the fixture by hand for each case, because the handlers
 * and setups change global state. Since the test framework also calls SetUp before and TearDown
 * after a test body, each such loop ends with one more SetUp to leave something for the last
 * TearDown.
 */
#include <functional>

#include "collide_fixture.h"

#include "ai/ai.h"
#include "fireball/fireballs.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "playerman/player.h"
#include "scripting/collision_hooks.h"
#include "ship/ship.h"

namespace object_test {

namespace {

// A ship of mass 1000 and hull 1000 at the origin, and a piece of mass 10 moving into it along
// -x at 100 m/s.
class PieceShipTest : public CollideTest {
  protected:
	void SetUp() override
	{
		CollideTest::SetUp();
		// A destroyed asteroid looks its explosion type up in the fireball table.
		Fireball_info.resize(4);
		// A fresh profile drops the Debris_respects_big_damage flag that an earlier case may have
		// set; otherwise the case without the flag would be scaled too.
		The_mission.profile = ai_profile_t();
		Player = &pilot;
		// Resets the control mode that the warp-out case writes into the pilot.
		pilot = player();
	}
	void TearDown() override
	{
		Player = nullptr;
		// One case switches asteroids off, and the setting is global, so it is restored here for
		// later cases.
		Asteroids_enabled = 1;
		Fireball_info.clear();
		CollideTest::TearDown();
	}

  public:
	// Leaves the piece overlapping the ship: with its centre at 10.5 and a half extent of 1 it
	// spans 9.5 to 11.5, across the face at 10. A test that needs other speeds or masses changes
	// them after this call.
	void make(bool asteroid)
	{
		s = add_ship(vm_vec_new(0, 0, 0));
		Objects[s].phys_info.mass = 1000.0f;
		Objects[s].hull_strength = 1000.0f;
		Ships[Objects[s].instance].ship_max_hull_strength = 1000.0f;
		p = asteroid ? add_asteroid(vm_vec_new(10.5f, 0, 0)) : add_debris(vm_vec_new(10.5f, 0, 0));
		// Velocity and speed are separate fields, so both are set and have to agree.
		Objects[p].phys_info.vel = vm_vec_new(-100, 0, 0);
		Objects[p].phys_info.speed = 100.0f;
		// The piece flew in from 12.5 this frame: its sweep meets the ship's face at x = 10.
		Objects[p].last_pos = vm_vec_new(12.5f, 0, 0);
	}
	bool collide(bool asteroid)
	{
		// The piece goes first and the ship second. The pair is local, so its next check time is
		// copied out before it is lost.
		obj_pair pair{&Objects[p], &Objects[s], 0};
		const bool r = asteroid ? collide_asteroid_ship(&pair) : collide_debris_ship(&pair);
		next_check = pair.next_check_time;
		return r;
	}
	// Both loss helpers measure from the starting hulls, 1000 for the ship and 100 for the piece,
	// so they hold only while a setup leaves those hulls alone.
	float ship_loss() const { return 1000.0f - Objects[s].hull_strength; }
	float piece_loss() const { return 100.0f - Objects[p].hull_strength; }

	player pilot;
	int s = -1;
	int p = -1;
	int next_check = 0;
};

} // namespace

// Each rule scales the ship's damage against the same collision without it.
TEST_F(PieceShipTest, DamageRules)
{
	struct Case {
		const char* name;
		bool asteroid;
		std::function<void(PieceShipTest&)> setup;
		float ship_ratio;  // of the plain collision's ship damage
		bool piece_damaged;
	};
	const auto none = [](PieceShipTest&) {};
	// Order matters: the first case of each kind supplies the baseline for the later ones, so
	// plain debris and the plain asteroid have to precede their variants.
	const Case cases[] = {
	    {"debris", false, none, 1.0f, true},
	    {"debris damage factor", false, [](PieceShipTest& t) { Debris[Objects[t.p].instance].damage_mult = 2.0f; },
	     2.0f, true},
	    {"own debris", false, [](PieceShipTest& t) { Objects[t.p].parent_sig = Objects[t.s].signature; }, 0.0f, true},
	    {"debris of the dying parent", false,
	     [](PieceShipTest& t) {
		     // Here the parent is given as an object index together with the dying flag, and the
		     // piece stays unharmed as well. In the case above, a matching parent signature spares
		     // only the ship.
		     Objects[t.p].parent = t.s;
		     Ships[Objects[t.s].instance].flags.set(Ship::Ship_Flags::Dying);
	     },
	     0.0f, false},
	    {"big damage at half hull", false,
	     [](PieceShipTest& t) {
		     Ship_info[0].flags.set(Ship::Info_Flags::Big_damage);
		     The_mission.profile.flags.set(AI::Profile_Flags::Debris_respects_big_damage);
		     // Hull 1000 of 2000 is one half, and the expected damage is scaled by that same half.
		     Ships[Objects[t.s].instance].ship_max_hull_strength = 2000.0f;
	     },
	     0.5f, true},
	    {"big damage below a tenth", false,
	     [](PieceShipTest& t) {
		     Ship_info[0].flags.set(Ship::Info_Flags::Big_damage);
		     The_mission.profile.flags.set(AI::Profile_Flags::Debris_respects_big_damage);
		     // Hull 1000 of 20000 is 0.05, under a tenth, so the ship is expected to lose nothing
		     // while the piece is still damaged.
		     Ships[Objects[t.s].instance].ship_max_hull_strength = 20000.0f;
	     },
	     0.0f, true},
	    {"big damage without the profile flag", false,
	     [](PieceShipTest& t) {
		     Ship_info[0].flags.set(Ship::Info_Flags::Big_damage);
		     Ships[Objects[t.s].instance].ship_max_hull_strength = 2000.0f;
	     },
	     1.0f, true},
	    {"player warping out", false,
	     [](PieceShipTest& t) {
		     Player_obj = &Objects[t.s];
		     t.pilot.control_mode = 1;
	     },
	     0.0f, false},
	    {"asteroid", true, none, 1.0f, true},
	    {"asteroid on a ship warping out", true,
	     [](PieceShipTest& t) {
		     // The mode set in Ai_info[0] reaches this ship only through its AI index.
		     Ships[Objects[t.s].instance].ai_index = 0;
		     Ai_info[0].mode = AIM_WARP_OUT;
	     },
	     1.0f / 3.0f, true},
	    {"asteroids disabled", true, [](PieceShipTest&) { Asteroids_enabled = 0; }, 0.0f, false},
	    {"asteroid already destroyed", true, [](PieceShipTest& t) { Objects[t.p].hull_strength = -1.0f; }, 0.0f,
	     false},
	};
	float plain[2] = {0.0f, 0.0f};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		SetUp();
		make(c.asteroid);
		c.setup(*this);
		// Read after the setup, because one case starts the piece at a hull of -1, and it is the
		// change during the collision that counts.
		const float piece_before = Objects[p].hull_strength;
		EXPECT_FALSE(collide(c.asteroid));
		float& base = plain[c.asteroid ? 1 : 0];
		// Zero marks a baseline not yet recorded. The assertion keeps a collision that did no
		// damage from becoming the baseline, which would let every ratio pass as zero against
		// zero.
		if (base == 0.0f) {
			base = ship_loss();
			ASSERT_GT(base, 0.0f);
		}
		EXPECT_NEAR(ship_loss(), c.ship_ratio * base, 1e-3f * base);
		EXPECT_EQ(Objects[p].hull_strength < piece_before, c.piece_damaged);
		TearDown();
	}
	SetUp();
}

// A supercapital takes at most a fifth of its hull from one piece of debris; a large asteroid
// hit is pinned to an eighth of the ship's hull.
TEST_F(PieceShipTest, DamageCaps)
{
	for (const bool asteroid : {false, true}) {
		SCOPED_TRACE(asteroid);
		SetUp();
		make(asteroid);
		Ship_info[0].flags.set(Ship::Info_Flags::Supercap);
		// Huge masses and a closing speed of 1000 m/s push the raw damage up to where the limits
		// decide the result.
		Objects[s].phys_info.mass = 1e6f;
		Objects[s].phys_info.max_vel = vm_vec_new(0, 0, 1000);
		Objects[p].phys_info.mass = 1e6f;
		Objects[p].phys_info.vel = vm_vec_new(-1000, 0, 0);
		collide(asteroid);
		if (asteroid) {
			EXPECT_FLOAT_EQ(ship_loss(), 1000.0f / 8.0f);
		} else {
			// The upper bound is a fifth of 1000; the lower one shows that the hit was a heavy
			// one, so the limit is not met trivially.
			EXPECT_GE(ship_loss(), 100.0f);
			EXPECT_LE(ship_loss(), 200.0f);
		}
		TearDown();
	}
	SetUp();
}

// Apart, the pair is next tested shortly before the two could first touch.
TEST_F(PieceShipTest, ScheduleWhileApart)
{
	struct Case {
		const char* name;
		bool asteroid;
		float piece_speed;
		float dist;
		// Worked for the first case: 1000 less the radii (11) and a further 10 leaves 979 m,
		// closing at 50 + 10 = 60 m/s. That takes 16316 ms, and 200 ms less gives 16116. At a
		// distance of 25 only 4 m remain, about 67 ms, which the 200 ms margin uses up, hence the
		// next frame.
		int expected_ms;  // -1: next frame
	};
	// Radii 10 and 1; the ship's top speed 50.
	const Case cases[] = {
	    {"debris", false, 10.0f, 1000.0f, static_cast<int>(1000.0f * (1000 - 11 - 10) / 60 - 200)},
	    {"asteroid", true, 30.0f, 1000.0f, static_cast<int>(1000.0f * (1000 - 11 - 10) / 80 - 200)},
	    {"resting asteroid counts 10 m/s", true, 0.0f, 1000.0f, static_cast<int>(1000.0f * (1000 - 11 - 10) / 60 - 200)},
	    {"close", false, 10.0f, 25.0f, -1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		SetUp();
		make(c.asteroid);
		Ship_info[0].max_vel = vm_vec_new(0, 0, 50);
		Objects[p].pos = vm_vec_new(c.dist, 0, 0);
		Objects[p].phys_info.vel = vm_vec_new(-c.piece_speed, 0, 0);
		Objects[p].phys_info.speed = c.piece_speed;
		collide(c.asteroid);
		EXPECT_EQ(next_check, c.expected_ms < 0 ? timestamp(0) : timestamp(c.expected_ms));
		TearDown();
	}
	SetUp();
}

// The piece's hook first, then the ship's; a contact too weak to matter runs no scripts.
TEST_F(PieceShipTest, HookOverrides)
{
	struct Case {
		bool asteroid;
		bool primary_override, secondary_override;
		bool weak;
		// A hook counts as run when it overrides or when neither does. If both override, only the
		// piece's hook runs.
		int primary_runs, secondary_runs;
	};
	for (const Case c : {Case{false, false, false, false, 1, 1}, Case{false, true, false, false, 1, 0},
	                     Case{true, false, true, false, 0, 1}, Case{true, true, true, false, 1, 0},
	                     Case{false, false, false, true, 0, 0}}) {
		SCOPED_TRACE(testing::Message() << c.asteroid << c.primary_override << c.secondary_override << c.weak);
		SetUp();
		make(c.asteroid);
		if (c.weak) {
			Objects[p].phys_info.vel = vmd_zero_vector;
		}
		int primary_runs = 0, secondary_runs = 0;
		auto& primary = c.asteroid ? *scripting::hooks::OnAsteroidCollision : *scripting::hooks::OnDebrisCollision;
		// The lambdas refer to counters local to this iteration, so TearDown, which resets lua,
		// has to come before the loop body ends.
		lua.override_action(primary, [&] { return c.primary_override; }, [&] { ++primary_runs; });
		lua.override_action(*scripting::hooks::OnShipCollision, [&] { return c.secondary_override; },
		                    [&] { ++secondary_runs; });
		const vec3d vel_before = Objects[p].phys_info.vel;
		collide(c.asteroid);
		EXPECT_EQ(primary_runs, c.primary_runs);
		EXPECT_EQ(secondary_runs, c.secondary_runs);
		const bool overridden = c.primary_override || c.secondary_override;
		EXPECT_EQ(ship_loss() > 0.0f, !overridden && !c.weak);
		if (overridden) {
			// An override skips the physics too, so the velocity has to be exactly what it was
			// before the call.
			EXPECT_TRUE(vm_vec_same(&Objects[p].phys_info.vel, &vel_before));
		}
		TearDown();
	}
	SetUp();
}

// A piece meeting a prop bounces and is damaged; the prop takes nothing, and the hooks are only
// asked whether they override.
TEST_F(PieceShipTest, PiecesAndProps)
{
	struct Case {
		bool asteroid;
		bool prop_override;
	};
	for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
		SCOPED_TRACE(testing::Message() << c.asteroid << c.prop_override);
		SetUp();
		const int prop_obj = add_prop(vm_vec_new(0, 0, 0));
		p = c.asteroid ? add_asteroid(vm_vec_new(10.5f, 0, 0)) : add_debris(vm_vec_new(10.5f, 0, 0));
		Objects[p].phys_info.vel = vm_vec_new(-100, 0, 0);
		Objects[p].last_pos = vm_vec_new(12.5f, 0, 0);
		int runs = 0;
		lua.override_action(*scripting::hooks::OnPropCollision, [&] { return c.prop_override; }, [&] { ++runs; });
		obj_pair pair{&Objects[p], &Objects[prop_obj], 0};
		EXPECT_FALSE(c.asteroid ? collide_asteroid_prop(&pair) : collide_debris_prop(&pair));
		// Holds even when the prop's hook overrides: its condition is evaluated, but its action is
		// not run.
		EXPECT_EQ(runs, 0);
		EXPECT_EQ(piece_loss() > 0.0f, !c.prop_override);
		// The piece arrives at -100 along x, so a bounce shows as a greater x velocity.
		EXPECT_EQ(Objects[p].phys_info.vel.xyz.x > -100.0f, !c.prop_override);
		EXPECT_FLOAT_EQ(Objects[prop_obj].hull_strength, 100.0f);

		// Resting debris far off is taken as closing at 10 m/s.
		Objects[p].pos = vm_vec_new(1000, 0, 0);
		Objects[p].phys_info.vel = vmd_zero_vector;
		Objects[p].phys_info.speed = 0.0f;
		Objects[p].hull_strength = 100.0f;
		c.asteroid ? collide_asteroid_prop(&pair) : collide_debris_prop(&pair);
		// The prop's top speed is zero, so the assumed 10 m/s is the whole closing speed: 979 m
		// take 97900 ms, less 200 gives 97700.
		EXPECT_EQ(pair.next_check_time, timestamp(static_cast<int>(1000.0f * (1000 - 11 - 10) / 10 - 200)));
		TearDown();
	}
	SetUp();
}

} // namespace object_test
