/*
 * Tests the life of ship debris: creation, the cap on hull pieces, lifetimes, damage, flight and
 * collisions. The fixture builds a tiny world in the game's global arrays, and the tests create
 * pieces in it, call the debris functions directly and read the results back from Objects and
 * Debris. Destroyed pieces are first only marked as dead, and they leave the count when the object
 * system removes them. Since the state is global, the fixture resets it before and after each test
 * and puts back the persistence radius it overrides.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ai/ai_profiles.h"
#include "debris/debris.h"
#include "fireball/fireballs.h"
#include "globalincs/systemvars.h"
#include "math/floating.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model_helpers.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "particle/ParticleManager.h"
#include "particle/particle.h"
#include "physics/physics.h"
#include "ship/ship.h"
#include "utils/Random.h"
#include "weapon/weapon.h"

namespace {

// Model number under which SetUp installs the box; creation calls pass it to get a piece of that
// shape.
constexpr int Model_slot = 11;

// One ship class, a ship of it at the origin, and a box model whose submodel 0 is the piece.
class DebrisTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		obj_init();
		debris_init();
		Fireball_info.clear();
		model_test::install_mesh_model(Model_slot, qmf::box(2.0f));
		Ship_info.clear();
		Ship_info.resize(1);
		Ships[0] = ship();
		// Ties the ship to class 0. The object made below carries instance 0, which points back at
		// this entry, and objnum completes the link.
		Ships[0].ship_info_index = 0;
		Ships[0].ship_max_hull_strength = 800.0f;
		Ships[0].team = 2;
		ship_obj = obj_create(OBJ_SHIP, -1, 0, nullptr, &vmd_zero_vector, 10.0f, {Object::Object_Flags::Physics}, true);
		Ships[0].objnum = ship_obj;
		saved_persistent_ = Min_radius_for_persistent_debris;
		// Far above the test ship's radius of 10, so its pieces count as ordinary ones unless a
		// test lowers the limit.
		Min_radius_for_persistent_debris = 1000.0f;
		Missiontime = 0;
		// A fixed seed makes the random lifetimes and velocities repeat from run to run.
		util::Random::seed(5);
	}
	void TearDown() override
	{
		// The recorder may point at the warnings member, which dies with the fixture, so it is
		// detached first.
		os::dialogs::set_warning_recorder(nullptr);
		obj_delete_all();
		debris_init();
		Ship_info.clear();
		Ships[0] = ship();
		model_unload(Model_slot, 1);
		Min_radius_for_persistent_debris = saved_persistent_;
		Missiontime = 0;
	}

	// Creates submodel 0 of the box as a hull piece, by default with no parent, class 0 and 50 hit
	// points. Returns null when creation is refused.
	object* hull_piece(int parent = -1, int ship_class = 0, float hull = 50.0f, int spark = 0)
	{
		return debris_create_only(parent, ship_class, -1, -1, hull, spark, Model_slot, 0, nullptr, nullptr, true, false,
		                          -1);
	}
	// An object's instance is its index in Debris, so this holds only for a piece that is still
	// alive.
	static debris& record(const object* obj) { return Debris[obj->instance]; }
	// Counts pieces that are marked as dead but not yet removed. Free records have a negative
	// objnum and are skipped before Objects is indexed.
	static int marked()
	{
		int n = 0;
		for (const auto& db : Debris) {
			n += db.objnum >= 0 && Objects[db.objnum].flags[Object::Object_Flags::Should_be_dead] ? 1 : 0;
		}
		return n;
	}

	int ship_obj = -1;
	std::vector<std::string> warnings;

  private:
	float saved_persistent_ = 0.0f;
};

TEST_F(DebrisTest, HullPiecesAreHeldAtSixtyFour)
{
	std::vector<object*> pieces;
	for (int i = 0; i < MAX_HULL_PIECES; ++i) {
		// One second between pieces makes their age order definite: pieces[0] is from second 1,
		// pieces[1] from second 2.
		Missiontime = i2f(i + 1);
		pieces.push_back(hull_piece());
		ASSERT_NE(pieces.back(), nullptr);
	}
	EXPECT_EQ(Num_hull_pieces, MAX_HULL_PIECES);

	// A creation that is refused costs no existing piece.
	os::dialogs::set_warning_recorder(&warnings);
	// The first call lacks a ship class and the second a model, and each adds one warning.
	EXPECT_EQ(hull_piece(-1, -1), nullptr);
	EXPECT_EQ(debris_create_only(-1, 0, -1, -1, 5.0f, 0, -1, 0, nullptr, nullptr, true, false, -1), nullptr);
	ASSERT_EQ(warnings.size(), 2u);
	EXPECT_NE(warnings[0].find("Cannot create hull debris without a ship class!"), std::string::npos);
	// The pool is full here, so making room before checking the arguments would show up as a
	// marked piece.
	EXPECT_EQ(marked(), 0);

	// Two more in one frame: the two oldest go, each once.
	Missiontime = i2f(100);
	ASSERT_NE(hull_piece(), nullptr);
	// At this point pieces[0] is marked but still counted. Choosing it again would leave marked()
	// at 1, so the search for the oldest has to pass over marked pieces.
	ASSERT_NE(hull_piece(), nullptr);
	EXPECT_EQ(marked(), 2);
	EXPECT_TRUE(pieces[0]->flags[Object::Object_Flags::Should_be_dead]);
	EXPECT_TRUE(pieces[1]->flags[Object::Object_Flags::Should_be_dead]);
	EXPECT_EQ(Num_hull_pieces, MAX_HULL_PIECES + 2) << "the count drops when the object system removes them";

	// New objects wait in a list of their own until merged; after that the marked ones are removed
	// and the count falls by two.
	obj_merge_created_list();
	obj_delete_all_that_should_be_dead();
	EXPECT_EQ(Num_hull_pieces, MAX_HULL_PIECES);
	// Freed records are reused in place.
	const object* again = hull_piece();
	// At most MAX_HULL_PIECES + 2 records were in use at once, so a lower index shows that the
	// array did not grow.
	EXPECT_LT(again->instance, MAX_HULL_PIECES + 2);
}

TEST_F(DebrisTest, PiecesOfLargeShipsPersistAndAreNotCounted)
{
	// The parent's radius of 10 now exceeds the limit, which makes its pieces persistent.
	Min_radius_for_persistent_debris = 5.0f;
	const object* obj = hull_piece(ship_obj);
	ASSERT_NE(obj, nullptr);
	EXPECT_TRUE(record(obj).flags[Debris_Flags::Debris_Flags::DoNotExpire]);
	EXPECT_EQ(Num_hull_pieces, 0);
	EXPECT_EQ(record(obj).team, 2) << "the team comes from the parent ship";
	EXPECT_FLOAT_EQ(Objects[OBJ_INDEX(obj)].hull_strength, 50.0f);

	// A hull of -1 asks for the default: 800 / 8 = 100.
	const object* defaults = debris_create_only(ship_obj, 0, -1, -1, -1.0f, 0, Model_slot, 0, nullptr, nullptr, true,
	                                            false, -1);
	EXPECT_FLOAT_EQ(defaults->hull_strength, 100.0f) << "an eighth of the parent's hull";
}

TEST_F(DebrisTest, LifetimeRules)
{
	// A bound of -1 means not set; lo and hi enclose the lifetime that may result. With only a
	// maximum of 1, the range starts at half of it, 0.5.
	struct Case {
		const char* what;
		float min_life, max_life;
		float lo, hi;
	};
	const Case cases[] = {
	    {"both bounds", 3.0f, 5.0f, 3.0f, 5.0f},
	    {"minimum only", 4.0f, -1.0f, 4.0f, 4.0f},
	    {"maximum only", -1.0f, 1.0f, 0.5f, 1.0f},
	};
	for (const auto& c : cases) {
		Ship_info[0].debris_min_lifetime = c.min_life;
		Ship_info[0].debris_max_lifetime = c.max_life;
		// Lifetimes are random, so each rule is sampled 20 times.
		for (int i = 0; i < 20; ++i) {
			object* obj = hull_piece();
			const debris& db = record(obj);
			EXPECT_FALSE(db.flags[Debris_Flags::Debris_Flags::DoNotExpire]) << c.what;
			EXPECT_GE(db.lifeleft, c.lo) << c.what;
			EXPECT_LE(db.lifeleft, c.hi) << c.what;
			// Deleting the piece at once keeps the count under the cap, so no sample is affected
			// by pieces being pushed out.
			obj_delete(OBJ_INDEX(obj));
		}
	}

	// Without bounds about one piece in six expires soon and the rest live until destroyed.
	Ship_info[0].debris_min_lifetime = Ship_info[0].debris_max_lifetime = -1.0f;
	int expiring = 0;
	for (int i = 0; i < 600; ++i) {
		object* obj = hull_piece();
		const debris& db = record(obj);
		if (db.flags[Debris_Flags::Debris_Flags::DoNotExpire]) {
			EXPECT_FLOAT_EQ(db.lifeleft, -1.0f);
		} else {
			++expiring;
			EXPECT_GE(db.lifeleft, 0.5f);
			EXPECT_LE(db.lifeleft, 2.5f);
		}
		obj_delete(OBJ_INDEX(obj));
	}
	// One in six of 600 is 100 expected, with a standard deviation of about 9. The limits lie more
	// than four deviations away, so they hold for other seeds too.
	EXPECT_GT(expiring, 60);
	EXPECT_LT(expiring, 140);
}

TEST_F(DebrisTest, ExpiryAndScriptsClearingDoNotExpire)
{
	// Equal bounds fix the lifetime at exactly 1 second: the first step leaves 0.4, the second
	// goes below zero and marks the piece.
	Ship_info[0].debris_min_lifetime = Ship_info[0].debris_max_lifetime = 1.0f;
	object* obj = hull_piece();
	debris_process_post(obj, 0.6f);
	EXPECT_FALSE(obj->flags[Object::Object_Flags::Should_be_dead]);
	debris_process_post(obj, 0.6f);
	EXPECT_TRUE(obj->flags[Object::Object_Flags::Should_be_dead]);

	// A script clears the flag on a piece that never had a lifetime: it gets one instead of failing.
	object* lasting = hull_piece();
	debris& db = record(lasting);
	// The bounds still give this piece a lifetime, so the state of a lasting piece is set by hand
	// before the flag is cleared.
	db.flags.set(Debris_Flags::Debris_Flags::DoNotExpire);
	db.lifeleft = -1.0f;
	db.flags.remove(Debris_Flags::Debris_Flags::DoNotExpire);
	// Counting down from -1 would mark the piece at once; it has to get a positive lifetime first.
	EXPECT_NO_THROW(debris_process_post(lasting, 0.01f));
	EXPECT_FALSE(lasting->flags[Object::Object_Flags::Should_be_dead]);
	EXPECT_GT(db.lifeleft, 0.0f);
}

TEST_F(DebrisTest, HitsUseUpHitPoints)
{
	object* obj = hull_piece(-1, 0, 30.0f);
	debris_hit(obj, nullptr, nullptr, -5.0f, nullptr);
	EXPECT_FLOAT_EQ(obj->hull_strength, 30.0f) << "negative damage counts as none";
	debris_hit(obj, nullptr, nullptr, 30.0f, nullptr);
	EXPECT_FLOAT_EQ(obj->hull_strength, 0.0f);
	EXPECT_FALSE(obj->flags[Object::Object_Flags::Should_be_dead]) << "exactly its hit points leaves it at 0";
	// Hull strength is 0 here, and the piece dies only when damage takes it below that.
	debris_hit(obj, nullptr, nullptr, 0.1f, nullptr);
	EXPECT_TRUE(obj->flags[Object::Object_Flags::Should_be_dead]);
}

TEST_F(DebrisTest, HitsWithAPlaceThrowSparks)
{
	// The fire animation is not loaded here; any handle stands in for it.
	const int saved_fire = particle::Anim_bitmap_id_fire;
	particle::Anim_bitmap_id_fire = 0;
	// The spark effect is built during debris_init and depends on the fire handle, so init runs
	// again while the handle is set. The old handle returns right after, as other code shares it.
	debris_init();
	particle::Anim_bitmap_id_fire = saved_fire;
	ASSERT_TRUE(Debris_hit_particle.isValid());
	const auto& effect = particle::ParticleManager::get()->getEffect(Debris_hit_particle).front();
	EXPECT_FLOAT_EQ(effect.m_particleNum.max(), 10.0f);
	EXPECT_FLOAT_EQ(effect.m_lifetime.min(), 0.25f);
	EXPECT_FLOAT_EQ(effect.m_radius.max(), 0.4f);

	object* obj = hull_piece(-1, 0, 30.0f);
	// The particle manager outlives single tests, so only the change in its source count is
	// compared.
	const size_t before = particle::ParticleManager::get()->getSourceCount();
	debris_hit(obj, nullptr, nullptr, 1.0f, nullptr);
	EXPECT_EQ(particle::ParticleManager::get()->getSourceCount(), before) << "no place, no sparks";
	const vec3d at = vm_vec_new(0.0f, 2.0f, 0.0f);
	debris_hit(obj, nullptr, &at, 1.0f, nullptr);
	EXPECT_EQ(particle::ParticleManager::get()->getSourceCount(), before + 1);
}

TEST_F(DebrisTest, FlightStateAndMass)
{
	physics_info pi{};
	const vec3d mins = vm_vec_new(-1, -1, -1);
	const vec3d maxs = vm_vec_new(1, 1, 1);
	calc_debris_physics_properties(&pi, &mins, &maxs, 2.0f);
	// The box has sides of 2 and a volume of 8. 0.12 * 8 = 0.96, which gives a mass of about 9.05
	// with the multiplier of 2.
	const float mass = 4.65f * std::pow(0.12f * 8.0f, 2.0f / 3.0f) * 2.0f;
	EXPECT_NEAR(pi.mass, mass, 1e-4f);
	// A solid box has inertia mass * (b² + c²) / 12 about an axis; with sides of 2 the squares add
	// up to 8.
	EXPECT_NEAR(pi.I_body_inv.vec.rvec.xyz.x, 12.0f / (mass * 8.0f), 1e-5f);

	// Without a source ship the piece spins and falls but keeps the velocity it was made with.
	object* obj = hull_piece();
	debris_create_set_velocity(&record(obj), nullptr, nullptr, 1.0f, nullptr);
	EXPECT_FLOAT_EQ(vm_vec_mag(&obj->phys_info.vel), 0.0f);
	EXPECT_GT(vm_vec_mag(&obj->phys_info.rotvel), 0.0f);
	EXPECT_FLOAT_EQ(obj->phys_info.rotdamp, 10000.0f);
	EXPECT_FLOAT_EQ(obj->phys_info.gravity_const, 1.0f);
	EXPECT_TRUE(obj->phys_info.flags & PHYS_BALLISTIC);

	// From a ship the push points away from the explosion centre.
	const vec3d pos = vm_vec_new(5, 0, 0);
	// The piece starts at x = 5 and the explosion is at the origin, so the push has to point along
	// +x.
	object* from_ship = debris_create(&Objects[ship_obj], Model_slot, 0, &pos, &vmd_zero_vector, true, 1.0f);
	ASSERT_NE(from_ship, nullptr);
	EXPECT_GE(from_ship->phys_info.vel.xyz.x, 10.0f);
	EXPECT_LE(from_ship->phys_info.vel.xyz.x, 29.0f);
}

TEST_F(DebrisTest, SmallPiecesFromAShip)
{
	Debris_model = Model_slot;
	Debris_num_submodels = 1;
	// A minimum and maximum of 0 create nothing, so the ship remains the only object.
	create_generic_debris(&Objects[ship_obj], &vmd_zero_vector, 0.0f, 0.0f, 1.0f, false);
	EXPECT_EQ(Num_objects, 1);

	const int saved = Detail.num_small_debris;
	// Fixed for the call so that the expected 3 pieces do not rest on whatever detail level was
	// set before.
	Detail.num_small_debris = 4;
	create_generic_debris(&Objects[ship_obj], &vmd_zero_vector, 3.0f, 3.0f, 1.0f, false);
	Detail.num_small_debris = saved;
	int small = 0;
	for (const auto& db : Debris) {
		if (db.objnum >= 0) {
			++small;
			EXPECT_FALSE(db.is_hull);
			EXPECT_EQ(db.model_instance_num, -1);
			EXPECT_FALSE(Objects[db.objnum].flags[Object::Object_Flags::Collides]);
		}
	}
	EXPECT_EQ(small, 3);
	EXPECT_EQ(Num_hull_pieces, 0);
}

} // namespace

namespace {

// A weapon's path meets the piece's submodel; hit or miss, the weapon keeps the query for its
// impact effects. Pushes follow the profile's switch.
TEST_F(DebrisTest, WeaponsMeetThePieceAndPushesFollowTheProfile)
{
	object* obj = hull_piece();
	ASSERT_NE(obj, nullptr);
	// With no offset or rotation the faces of the box lie at -2 and 2 in world coordinates, which
	// the expected hit point relies on.
	obj->pos = obj->last_pos = vmd_zero_vector;
	obj->orient = vmd_identity_matrix;
	// The weapon object below has instance 0, so this entry has to be fresh before the object
	// refers to it.
	Weapons[0] = weapon();
	const int wobj = obj_create(OBJ_WEAPON, -1, 0, nullptr, &vmd_zero_vector, 1.0f, {}, true);
	Weapons[0].objnum = wobj;
	object* wp = &Objects[wobj];
	struct Case {
		float y;
		bool hit;
	};
	// Both paths run along x from -20 to 20. At y = 0 the weapon meets the face at x = -2, whose
	// normal points back at it; at y = 2.5 it passes above the top at y = 2.
	for (const Case c : {Case{0.0f, true}, Case{2.5f, false}}) {
		SCOPED_TRACE(c.y);
		// Without the reset, the second case could pass on the query left by the first.
		Weapons[0].collisionInfo.reset();
		wp->last_pos = vm_vec_new(-20, c.y, 0);
		wp->pos = vm_vec_new(20, c.y, 0);
		vec3d hitpos = vmd_zero_vector;
		vec3d normal = vmd_zero_vector;
		EXPECT_EQ(debris_check_collision(obj, wp, &hitpos, nullptr, &normal) > 0, c.hit);
		ASSERT_NE(Weapons[0].collisionInfo, nullptr);
		EXPECT_EQ(Weapons[0].collisionInfo->num_hits > 0, c.hit);
		if (c.hit) {
			EXPECT_NEAR(hitpos.xyz.x, -2.0f, 1e-3f);
			EXPECT_NEAR(normal.xyz.x, -1.0f, 1e-3f);
		}
	}
	Weapons[0] = weapon();

	const ai_profile_t saved = The_mission.profile;
	obj->phys_info.mass = 10.0f;
	obj->phys_info.I_body_inv = vmd_identity_matrix;
	for (const bool whackable : {false, true}) {
		SCOPED_TRACE(whackable);
		// Starting each round from rest keeps one round's push out of the next; damage of 1 per
		// hit leaves the 50-point piece alive.
		obj->phys_info.vel = vmd_zero_vector;
		The_mission.profile.flags.set(AI::Profile_Flags::Whackable_debris, whackable);
		const vec3d at = vm_vec_new(0, 2, 0);
		const vec3d force = vm_vec_new(0, 0, 100);
		debris_hit(obj, nullptr, &at, 1.0f, &force);
		EXPECT_EQ(obj->phys_info.vel.xyz.z > 0.0f, whackable);
	}
	The_mission.profile = saved;
}

} // namespace
