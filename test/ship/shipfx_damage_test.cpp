/*
 * Exercises what a hit does to a ship: the scripted damage hook, sparks, the player's pain flash,
 * tags and the push of an impact. The hook tests follow one order: snapshot the ship, lower its
 * strengths by hand, then run the hook, which reports the difference from the snapshot. Lua
 * actions copy hook variables into locals of the test, and the assertions read those copies
 * afterwards. The remaining tests set globals or object fields directly and read the result back.
 */
#include "ship_instance_fixture.h"

#include <string>

#include "globalincs/systemvars.h"
#include "object/objectshield.h"
#include "ship/shipfx.h"
#include "vantor2/vantor2.h"
#include "scripting/hook_test_actions.h"

namespace {

// Actions registered through lua capture locals of the test body by reference, so they are usable
// just while that body runs.
class HitEffectsTest : public ShipInstanceTest {
  protected:
	hook_test::LuaActions lua;
	void TearDown() override
	{
		ShipInstanceTest::TearDown();
	}
};

TEST_F(HitEffectsTest, DamageHookReportsWhatTheHitTook)
{
	add_subsystem(Ship_info[0], SUBSYSTEM_SENSORS, "Sensors", 50.0f);
	object* target = create(0, "Target");
	object* shooter = create(0, "Shooter", vm_vec_new(0, 0, 100));
	target->hull_strength = 10.0f;
	// One record per hook run. The attacker is kept as a plain pointer and compared by identity
	// with the shooter.
	struct Seen {
		std::vector<std::string> names;
		object* attacker;
		std::string source_kind, damage_type;
		double hull;
		double subsystem;
		int quadrant;
		bool lethal;
	};
	std::vector<Seen> runs;
	lua.action(*scripting::hooks::OnShipDamage, [&] {
		EXPECT_EQ(hookvar::object_of("Target"), target);
		Seen seen;
		for (const char* name : {"Target", "Source", "Attacker", "SourceKind", "DamageType", "ShieldDamage",
		                         "HullDamage", "SubsystemDamage", "Quadrant", "LethalHit"}) {
			// Names are collected in the order of this list, so the later comparison proves that
			// all ten variables are set, not in which order the hook set them.
			if (hookvar::has_value(name)) {
				seen.names.push_back(name);
			}
		}
		seen.attacker = hookvar::object_of("Attacker");
		seen.source_kind = hookvar::text_of("SourceKind");
		seen.damage_type = hookvar::text_of("DamageType");
		seen.hull = hookvar::number_of("HullDamage");
		// Starting at -1 keeps a failed lookup apart from a subsystem that lost nothing.
		float sensors = -1.0f;
		Script_system.EvalStringWithReturn("hv.SubsystemDamage['Sensors']", "f", &sensors);
		seen.subsystem = sensors;
		seen.quadrant = static_cast<int>(hookvar::number_of("Quadrant"));
		seen.lethal = hookvar::bool_of("LethalHit");
		runs.push_back(seen);
	});
	// The snapshot has to precede the subtractions, because the damage is the difference between
	// it and the ship's current state.
	ship_damage_snapshot before;
	ship_take_damage_snapshot(target, before);
	ASSERT_EQ(before.subsystem_hits.size(), 1u);
	// The hull goes from 10 to -40, yet the hook reports 10: hull below zero does not count as
	// damage taken.
	target->hull_strength -= 50.0f;
	ship_of_obj(target).subsys_list.begin()->current_hits -= 20.0f;
	ship_run_damage_hook(target, shooter, -1, -1, 2, DamageSource::Inferred, false, before);
	ASSERT_EQ(runs.size(), 1u);
	const Seen& seen = runs[0];
	EXPECT_EQ(seen.names, (std::vector<std::string>{"Target", "Source", "Attacker", "SourceKind", "DamageType",
	                                                "ShieldDamage", "HullDamage", "SubsystemDamage", "Quadrant",
	                                                "LethalHit"}));
	EXPECT_EQ(seen.attacker, shooter) << "a ship is its own attacker";
	EXPECT_EQ(seen.source_kind, "OTHER");
	EXPECT_EQ(seen.damage_type, "UNKNOWN");
	EXPECT_DOUBLE_EQ(seen.hull, 10.0) << "only the hull the ship had";
	EXPECT_DOUBLE_EQ(seen.subsystem, 20.0) << "the subsystem table, by name";
	EXPECT_EQ(seen.quadrant, 2);
	EXPECT_TRUE(seen.lethal);

	// A second hit on the wreck takes nothing more: no hook.
	ship_take_damage_snapshot(target, before);
	// The snapshot was refilled at -40, so the drop to -90 costs no remaining hull, and the
	// subsystem is unchanged as well.
	target->hull_strength -= 50.0f;
	ship_run_damage_hook(target, shooter, -1, -1, -1, DamageSource::Inferred, false, before);
	EXPECT_EQ(runs.size(), 1u);
}

// An explicit source wins over the wash flag and over self-inflicted damage; with an inferred
// source, wash wins over self. The first row sets both flags and still expects COLLISION.
TEST_F(HitEffectsTest, SourceKindFollowsTheOrigin)
{
	object* target = create(0, "Target");
	struct Case {
		DamageSource source;
		bool wash;
		bool self;
		const char* kind;
	};
	const Case cases[] = {
		{DamageSource::Collision, true, true, "COLLISION"},
		{DamageSource::Explosion, false, true, "EXPLOSION"},
		{DamageSource::Inferred, true, true, "WASH"},
		{DamageSource::Inferred, false, true, "SELF"},
	};
	// Not reset between rows. Neighbouring rows expect different kinds, so a hook that failed to
	// run would leave the old text and fail the comparison.
	TQX_string kind;
	lua.action(*scripting::hooks::OnShipDamage, [&] { kind = hookvar::text_of("SourceKind"); });
	for (const Case& c : cases) {
		ship_damage_snapshot before;
		ship_take_damage_snapshot(target, before);
		// One point of hull must go in each round, since a hit that takes nothing runs no hook.
		target->hull_strength -= 1.0f;
		ship_run_damage_hook(target, c.self ? target : nullptr, -1, -1, -1, c.source, c.wash, before);
		EXPECT_EQ(kind, c.kind);
	}
}

TEST_F(HitEffectsTest, SparkLimitsBySizeAndHull)
{
	object* objp = create();
	struct Case {
		bool fighter;
		float hull;
		float radius;
		int max;
	};
	// The fighter rows vary the hull at a fixed radius, the others vary the radius at a fixed
	// hull, so each group isolates one influence.
	const Case cases[] = {
		{true, 100.0f, 10.0f, 1}, {true, 50.0f, 10.0f, 2}, {true, 20.0f, 10.0f, 3},
		{false, 100.0f, 30.0f, 3}, {false, 100.0f, 50.0f, 4}, {false, 100.0f, 200.0f, 8},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.hull << " hull, radius " << c.radius);
		Ship_info[0].flags.set(Ship::Info_Flags::Fighter, c.fighter);
		objp->hull_strength = c.hull;
		objp->radius = c.radius;
		EXPECT_EQ(get_max_sparks(objp), c.max);
	}
}

TEST_F(HitEffectsTest, SparksNeverOutgrowTheMaximum)
{
	Ship_info[0].flags.set(Ship::Info_Flags::Cruiser);
	object* objp = create();
	// Radius 30 on a ship that is no fighter gives a maximum of 3, as in the limits test, so five
	// of the eight calls below must add nothing.
	objp->radius = 30.0f;
	ship& s = ship_of_obj(objp);
	// A ship that arrives damaged gets its sparks unrotated; they still respect its maximum.
	for (int i = 0; i < 8; ++i) {
		vec3d p = vm_vec_new(static_cast<float>(i), 0, 0);
		ship_hit_sparks_no_rotate(objp, &p);
	}
	EXPECT_EQ(s.num_sparks, 3);
	for (int k = 0; k < 3; ++k) {
		s.sparks[k].pos = vm_vec_new(10.0f * static_cast<float>(k), 0, 0);
	}
	// The sparks now sit at x 0, 10 and 20. This point is 0.5 m from index 1 and at least 9.5 m
	// from the other two.
	const vec3d near_second = vm_vec_new(10.5f, 0, 0);
	EXPECT_EQ(choose_next_spark(objp, &near_second), 1) << "a hit within 1 m reuses that spark";
	for (int i = 0; i < 10; ++i) {
		const vec3d hit = vm_vec_new(0, 0, static_cast<float>(3 * i));
		EXPECT_NO_THROW(ship_hit_create_sparks(objp, &hit, -1));
		EXPECT_EQ(s.num_sparks, 3);
	}
}

TEST_F(HitEffectsTest, PainFlashIsGenericByDefault)
{
	object* objp = create();
	// The pain call takes no ship argument, so the player has to be set beforehand.
	Player_obj = objp;
	game_flash_reset();
	int pain = -1;
	lua.action(*scripting::hooks::OnPainFlash, [&] { pain = static_cast<int>(hookvar::number_of("Pain_Type")); });
	ship_hit_pain(6.0f, 0);
	EXPECT_FLOAT_EQ(Game_flash_red, 0.4f);
	EXPECT_FLOAT_EQ(Game_flash_green, -0.2f);
	EXPECT_FLOAT_EQ(Game_flash_blue, -0.2f);
	EXPECT_EQ(pain, 1);
	// Without this reset the red of 0.4 from the first hit would still be there when the
	// invulnerable case expects 0.
	game_flash_reset();
	objp->flags.set(Object::Object_Flags::Invulnerable);
	ship_hit_pain(6.0f, -1);
	EXPECT_EQ(Game_flash_red, 0.0f);
	Player_obj = nullptr;
}

// A new tag overwrites the remaining time of its level: 5 s followed by 2 s leaves 2 s, not 7.
// Level 2 counts down in its own field.
TEST_F(HitEffectsTest, TagsReplaceTheirLevelAndRecordTheFirstTime)
{
	object* objp = create();
	ship& s = ship_of_obj(objp);
	Missiontime = 1234;
	ship_apply_tag(&s, 1, 5.0f, objp, &objp->pos, -1, 0);
	ship_apply_tag(&s, 1, 2.0f, objp, &objp->pos, -1, 0);
	EXPECT_FLOAT_EQ(s.tag_left, 2.0f);
	ship_apply_tag(&s, 2, 3.0f, objp, &objp->pos, -1, 0);
	EXPECT_FLOAT_EQ(s.level2_tag_left, 3.0f);
	// Moving the clock before the last tag shows that the time of the first one, 1234, is kept.
	Missiontime = 9999;
	std::vector<std::string> calls;
	least_calls::record(&calls);
	ship_apply_tag(&s, 3, 1.0f, objp, &objp->pos, -1, 0);
	EXPECT_TRUE(calls.empty()) << "no strike type, no strike";
	EXPECT_EQ(s.time_first_tagged, 1234);
}

// Checks the direction of the push, not its size: a force along +z must raise the z velocity.
TEST_F(HitEffectsTest, WhackPushesTheShip)
{
	object* objp = create();
	objp->phys_info.mass = 10.0f;
	const vec3d force = vm_vec_new(0, 0, 100);
	const vec3d at = objp->pos;
	const vec3d before = objp->phys_info.vel;
	ship_apply_whack(&force, &at, objp);
	EXPECT_GT(objp->phys_info.vel.xyz.z, before.xyz.z);
}

} // namespace
