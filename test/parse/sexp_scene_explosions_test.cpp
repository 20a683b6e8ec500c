// Explosion settings of a ship, free explosions, free warp holes and lightning bolts set off by
// formulas.

#include <cstring>

#include "ship_ops_fixture.h"

#include "fireball/fireballs.h"
#include "globalincs/least_calls.h"
#include "object/object.h"

namespace shipops {
namespace {

// Checks explosion options, free explosions, warp holes and bolts against small known tables.
// SetUp replaces the fireball table with three blank entries, the last named "Big Bang", and gives
// ship class 0 a shockwave, so each test can tell class values from a ship's own. The outcome is
// read from the ship's special explosion fields, from hull strength, from the warnings or from the
// recorded calls. TearDown puts the fireball table back, because it is global and outlives the
// test.
class SexpSceneExplosionsTest : public ShipOpsTest {
  protected:
	void SetUp() override
	{
		ShipOpsTest::SetUp();
		saved_fireballs_ = Fireball_info;
		// With three entries the valid indexes are 0 to 2, so index 9 is out of range and "Big
		// Bang" is index 2.
		Fireball_info.assign(3, fireball_info{});
		strcpy_s(Fireball_info[2].unique_id, "Big Bang");
		shockwave_create_info& sw = Ship_info[0].shockwave;
		// The five values all differ, so a value found on the ship shows which class field it came
		// from.
		sw.inner_rad = 10.0f;
		sw.outer_rad = 50.0f;
		sw.damage = 100.0f;
		sw.blast = 20.0f;
		sw.speed = 30.0f;
	}
	void TearDown() override
	{
		Fireball_info = saved_fireballs_;
		ShipOpsTest::TearDown();
	}

  private:
	TQX_vector<fireball_info> saved_fireballs_;
};

TEST_F(SexpSceneExplosionsTest, ExplosionOptionsStartFromTheClassAndReturnToIt)
{
	ship* s = live("Alpha 2");
	// The class values are taken over first and the pairs applied on top: damage becomes 200, the
	// unknown name is skipped with its 5, and blast, given no value, stays at the class's 20.
	run("( set-explosion-option \"Alpha 2\" \"damage\" 200 \"unknown\" 5 \"blast\" )");
	EXPECT_TRUE(s->use_special_explosion);
	EXPECT_TRUE(s->use_shockwave) << "the class has a shockwave";
	EXPECT_EQ(s->special_exp_damage, 200);
	EXPECT_EQ(s->special_exp_blast, 20) << "a missing value ends the list";
	EXPECT_EQ(s->special_exp_inner, 10);
	EXPECT_EQ(s->special_exp_shockwave_speed, 30);

	// Speed 0 drops the shockwave but keeps the explosion special. The damage of 200 from the
	// previous formula survives, so options add up over several calls.
	run("( set-explosion-option \"Alpha 2\" \"shockwave speed\" 0 )");
	EXPECT_FALSE(s->use_shockwave);
	EXPECT_TRUE(s->use_special_explosion);
	EXPECT_EQ(s->special_exp_damage, 200);

	// Going back to the class takes both values, since damage and speed were the two that
	// differed. The ship's own fields then return to -1.
	run("( set-explosion-option \"Alpha 2\" \"damage\" 100 \"shockwave speed\" 30 )");
	EXPECT_FALSE(s->use_special_explosion) << "every value equals the class again";
	EXPECT_FALSE(s->use_shockwave);
	EXPECT_EQ(s->special_exp_damage, -1);
	EXPECT_EQ(s->special_exp_outer, -1);

	// For a ship already dying, the new roll time must also move the running timer, not just the
	// stored setting. Both count in milliseconds.
	s->flags.set(Ship::Ship_Flags::Dying);
	run("( set-explosion-option \"Alpha 2\" \"death roll time\" 3000 )");
	EXPECT_EQ(s->special_exp_deathroll_time, 3000);
	EXPECT_EQ(timestamp_until(s->final_death_time), 3000);
	s->flags.remove(Ship::Ship_Flags::Dying);
}

TEST_F(SexpSceneExplosionsTest, AnExplosionWithoutShockwaveHitsAtOnce)
{
	object* alpha = obj("Alpha 2"); // at (100, 0, 0)
	object* beta = obj("Beta 1");   // at (0, 0, 1000), far outside
	const float alpha_hull = alpha->hull_strength;
	const float beta_hull = beta->hull_strength;
	alpha->flags.set(Object::Object_Flags::Collides);
	// size 0: no fireball, the damage still lands
	run("( explosion-effect 100 0 10 30 0 0 20 200 0 0 \"<none>\" )");
	// The blast is at (100, 0, 10), 10 units from Alpha 2 and within the inner radius of 20. Beta
	// 1 is about 995 units away, well past the outer radius of 200.
	EXPECT_LT(alpha->hull_strength, alpha_hull);
	EXPECT_FLOAT_EQ(beta->hull_strength, beta_hull);
}

TEST_F(SexpSceneExplosionsTest, FireballTypesAndWarpChecks)
{
	const struct {
		const char* text;
		const char* warning;
	} cases[] = {
		{"( explosion-effect 0 0 0 0 0 10 5 10 0 1 \"<none>\" )",
		 "explosion-effect fireball type is out of range; quitting the explosion..."},
		{"( explosion-effect 0 0 0 0 0 10 5 10 0 \"Small Bang\" \"<none>\" )",
		 "unrecognized fireball entry 'Small Bang'; quitting the explosion..."},
		{"( warp-effect 0 0 0 0 0 100 50 10 \"<none>\" \"<none>\" 9 0 )",
		 "warp-effect fireball type is out of range; quitting the warp..."},
		{"( warp-effect 0 0 0 0 0 100 50 10 \"<none>\" \"<none>\" \"Nope\" 0 )",
		 "unrecognized fireball entry 'Nope'; quitting the warp..."},
		{"( warp-effect 0 0 0 0 0 100 50 10 \"<none>\" \"<none>\" 0 2 )",
		 "warp-effect shape is out of range; quitting the warp..."},
		{"( warp-effect 0 0 0 0 0 0 50 10 \"<none>\" \"<none>\" \"Big Bang\" 1 )",
		 "error in warp-effect: warp can't point to itself; quitting the warp..."},
		{"( warp-effect 0 0 0 0 0 100 50 5 \"<none>\" \"<none>\" 0 0 3000 )",
		 "Both warp opening and warp closing must occur within the duration of the warp effect."},
	};
	// A rejected effect still returns true, so the warning is the only sign of it. Clearing the
	// list for each case makes the count of 1 belong to that case.
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		warnings.clear();
		EXPECT_EQ(run_warned(c.text), SEXP_TRUE);
		EXPECT_EQ(warnings_containing(c.warning), 1);
	}
	// The explosion's second entry kind is the table's fifth entry, which this table lacks; its
	// first kind and an entry named by its id pass the checks.
	warnings.clear();
	run_warned("( explosion-effect 0 0 0 0 0 10 5 10 0 0 \"<none>\" )");
	run_warned("( explosion-effect 0 0 0 0 0 10 5 10 0 \"Big Bang\" \"<none>\" )");
	run_warned("( warp-effect 0 0 0 0 0 100 50 2 \"<none>\" \"<none>\" 1 1 )");
	EXPECT_TRUE(warnings.empty());
}

TEST_F(SexpSceneExplosionsTest, BoltsOfUnknownTypesAreNotFired)
{
	std::vector<std::string> calls;
	// The recorder holds a pointer to this local vector, so it is switched off again before the
	// test ends.
	least_calls::record(&calls);
	run("( create-bolt \"Zap\" 0 0 0 0 0 100 ( false ) )");
	least_calls::record(nullptr);
	for (const auto& c : calls) {
		// Searching backwards from position 0 can match only at the very start, which makes this a
		// prefix test on the call's name.
		EXPECT_EQ(c.rfind("nebl_bolt", 0), std::string::npos) << c;
	}
}

} // namespace
} // namespace shipops
