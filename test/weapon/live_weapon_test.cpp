// Live weapons and ship damage over in-memory classes: creation, flight, homing, fuses, damage,
// death, blasts, shockwaves and trails.

#include <algorithm>
#include <cmath>
#include <limits>

#include "ship/ship_instance_fixture.h"

#include "ai/ai_profiles.h"
#include "globalincs/least_calls.h"
#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/objectshield.h"
#include "weapon/shockwave.h"
#include "weapon/trails.h"
#include "weapon/weapon_frame.h"

namespace {

// Each test starts from an empty weapon table, mission time zero, a default AI profile and no
// armour types. That matters because the tests write straight into these globals and would
// otherwise see each other's values.
class LiveWeaponTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		weapon_level_init();
		Missiontime = 0;
		The_mission.profile = ai_profile_t();
		Armor_types.clear();
	}
	void TearDown() override
	{
		// Trails and armour types are given up before the base fixture takes down the state it set
		// up, the reverse of the order in SetUp.
		trail_level_close();
		Armor_types.clear();
		ShipInstanceTest::TearDown();
	}

	// Returns the object number, or -1 when no weapon came into being. The identity matrix points
	// the shot along +z, so tests can place targets and read distances on that axis.
	int fire(int cls, const vec3d& pos = vmd_zero_vector, int parent = -1)
	{
		return weapon_create(&pos, &vmd_identity_matrix, cls, parent);
	}

	// A ship of class 0 whose hull and strengths are set for damage cases.
	object* target(float hull, const vec3d& pos = vmd_zero_vector)
	{
		// The shield is emptied so that damage lands on the hull unless a test fills it again, and
		// the maximum is set with the hull because thresholds are taken from it. The merge comes
		// last: it moves the new ship from the created list to the list that searches for targets
		// and blast victims walk.
		object* objp = create(0, nullptr, pos);
		objp->hull_strength = hull;
		ship_of_obj(objp).ship_max_hull_strength = hull;
		ship_of_obj(objp).team = 1;
		objp->shield_quadrant.assign(4, 0.0f);
		obj_merge_created_list();
		return objp;
	}
};

TEST_F(LiveWeaponTest, FullTableRefusesAShot)
{
	// A class index of zero or more marks a slot as taken, so this fills the table without
	// creating objects. Num_weapons is set to match, as the count and the slots must agree.
	for (auto& w : Weapons) {
		w.weapon_info_index = 0;
	}
	Num_weapons = MAX_WEAPONS;
	const int before = Weapons_created;
	EXPECT_EQ(fire(0), -1);
	// A refused shot must not use up a creation number.
	EXPECT_EQ(Weapons_created, before);
	weapon_level_init();
	EXPECT_GE(fire(0), 0);
	EXPECT_EQ(Num_weapons, 1);
}

TEST_F(LiveWeaponTest, GroupIdsRunThroughAByte)
{
	const int first = weapon_create_group_id();
	// The start value depends on what ran before, so the test works relative to it. From 250, for
	// example, the sixth further call gives (250 + 6) % 256 = 0, and the 256th further call is
	// back at 250.
	for (int i = 1; i < 256; ++i) {
		EXPECT_EQ(weapon_create_group_id(), (first + i) % 256);
	}
	EXPECT_EQ(weapon_create_group_id(), first);
}

// Failure and substitution hand the shot on; a cycle ends with nothing fired.
TEST_F(LiveWeaponTest, FailureChainsEndInsteadOfRecursing)
{
	struct Case {
		const char* name;
		int sub0, sub1;
		float rate1;
		int expected_class; // -1: nothing fired
	};
	// Class 0 has a failure rate of 1 and so fails each time. In the third row 0 hands over to 1,
	// 1 fails as well and hands back to 0, and the chain must stop there with -1. In the second
	// row class 1 has rate 0, so the shot goes out as class 1.
	const Case cases[] = {
	    {"no substitute", -1, -1, 0.0f, -1},
	    {"substitute fires", 1, -1, 0.0f, 1},
	    {"two classes failing into each other", 1, 0, 1.0f, -1},
	    {"a class failing into itself", 0, -1, 0.0f, -1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// Clears the weapon of the previous case, so each chain starts with an empty table.
		weapon_level_init();
		Weapon_info[0].failure_rate = 1.0f;
		Weapon_info[0].failure_sub = c.sub0;
		Weapon_info[1].failure_rate = c.rate1;
		Weapon_info[1].failure_sub = c.sub1;
		const int objnum = fire(0);
		if (c.expected_class < 0) {
			EXPECT_EQ(objnum, -1);
		} else {
			ASSERT_GE(objnum, 0);
			EXPECT_EQ(Weapons[Objects[objnum].instance].weapon_info_index, c.expected_class);
		}
	}
}

TEST_F(LiveWeaponTest, PageInOfASpawnCycleEnds)
{
	for (int i = 0; i < 2; ++i) {
		Weapon_info[static_cast<size_t>(i)].num_spawn_weapons_defined = 1;
		// 1 - i makes class 0 spawn class 1 and class 1 spawn class 0. Paging in either one
		// without remembering what was visited would never return.
		Weapon_info[static_cast<size_t>(i)].spawn_info[0].spawn_wep_index = static_cast<short>(1 - i);
	}
	EXPECT_TRUE(weapon_page_in(0));
	// Both classes count as used although the page-in was asked for class 0 alone: the mark
	// follows the spawn links.
	EXPECT_TRUE(weapon_used(0));
	EXPECT_TRUE(weapon_used(1));
	EXPECT_FALSE(weapon_page_in(7));
}

// The range fuse trips in the pre-move pass once the move has taken the shell that far.
TEST_F(LiveWeaponTest, DetonationRangeTripsAfterTheMoveThatReachesIt)
{
	Weapon_info[0].det_range = 1000.0f;
	const int objnum = fire(0);
	ASSERT_GE(objnum, 0);
	object* objp = &Objects[objnum];
	// The position is set by hand in place of a move. The shell was fired from the origin, so z is
	// the distance flown: 999 is short of the fuse and 1000 trips it, which makes the limit
	// inclusive. The pre-move pass marks the object as due to die and leaves it in place, so it
	// can still be read afterwards.
	objp->pos = vm_vec_new(0.0f, 0.0f, 999.0f);
	weapon_process_pre(objp, 0.016f);
	EXPECT_FALSE(objp->flags[Object::Object_Flags::Should_be_dead]);
	objp->pos = vm_vec_new(0.0f, 0.0f, 1000.0f);
	weapon_process_pre(objp, 0.016f);
	EXPECT_TRUE(objp->flags[Object::Object_Flags::Should_be_dead]);
}

TEST_F(LiveWeaponTest, HeatSeekerTakesOnlyShipsInsideItsCone)
{
	weapon_info& wi = Weapon_info[1];
	wi.wi_flags.set(Weapon::Info_Flags::Homing_heat);
	// The field of view is compared as a cosine, so 0.5 means 60 degrees to each side of the nose.
	// A ship at 70 degrees has cosine 0.34 and is missed, while one at 55 degrees has 0.57 and is
	// taken.
	wi.fov = 0.5f;
	// Restricts the lock to team 1, the team that target() gives its ships.
	wi.ship_restrict.emplace_back(weapon_info::LockRestrictionType::IFF, 1);
	struct Case {
		float degrees;
		bool homes;
	};
	for (const Case c : {Case{70.0f, false}, Case{55.0f, true}}) {
		SCOPED_TRACE(c.degrees);
		// The ship of the previous case has to go, or the search could settle on it instead of the
		// one placed now.
		obj_delete_all();
		obj_init();
		weapon_level_init();
		const float a = c.degrees * PI / 180.0f;
		// The ship stands 300 units away in the x-z plane, turned from the +z nose by the angle.
		// At 55 degrees that is about x 246, z 172.
		object* ship_obj = target(100.0f, vm_vec_new(std::sin(a) * 300.0f, 0.0f, std::cos(a) * 300.0f));
		const int objnum = fire(1);
		ASSERT_GE(objnum, 0);
		find_homing_object(&Objects[objnum], Objects[objnum].instance);
		const weapon& wp = Weapons[Objects[objnum].instance];
		EXPECT_EQ(weapon_has_homing_object(&wp), c.homes);
		if (c.homes) {
			EXPECT_EQ(wp.homing_object, ship_obj);
		}
	}
}

// A resting mine whose fuse starts a chase homes from speed 0 without tripping over it.
TEST_F(LiveWeaponTest, RestingMineStartsItsChase)
{
	weapon_info& wi = Weapon_info[1];
	wi.wi_flags.set(Weapon::Info_Flags::Mine);
	wi.wi_flags.set(Weapon::Info_Flags::Homing_aspect);
	wi.proximity_radius = 100.0f;
	wi.mine_chase_duration = 5.0f;
	wi.max_speed = 80.0f;
	object* ship_obj = target(100.0f, vm_vec_new(0.0f, 0.0f, 50.0f));
	const int objnum = fire(1);
	ASSERT_GE(objnum, 0);
	object* mine = &Objects[objnum];
	weapon& wp = Weapons[mine->instance];
	EXPECT_FLOAT_EQ(mine->phys_info.speed, 0.0f);
	// The ship is 50 units away, inside the proximity radius of 100, so this pass trips the fuse.
	// With a chase duration set, that gives the mine a target, an expiry time and the class's top
	// speed instead of a detonation.
	weapon_process_pre(mine, 0.016f);
	EXPECT_EQ(wp.homing_object, ship_obj);
	EXPECT_TRUE(wp.mine_chase_expires.isFinite());
	EXPECT_FLOAT_EQ(wp.weapon_max_vel, 80.0f);
	// The signature is set by hand so that it agrees with the homing object before weapon_home is
	// called directly.
	wp.target_sig = ship_obj->signature;
	// Mission time is 16.16 fixed point, so 65536 is one second and the clock now stands at two.
	Missiontime = 2 * 65536;
	weapon_home(mine, mine->instance, 0.016f);
	// The mine's own speed is still zero, so a velocity scaled from the current speed would stay
	// zero and the mine would never set off.
	EXPECT_GT(vm_vec_mag(&mine->phys_info.desired_vel), 0.0f);
}

// Every machine rolls the same fuse for the same signature and moment.
TEST_F(LiveWeaponTest, FuseRollsAreRepeatable)
{
	// Two separate objects share a signature, which shows that the roll comes from the signature
	// and the mission time and not from the object itself or a running random stream.
	object a, b;
	a.net_signature = b.net_signature = 4711;
	Missiontime = 12345 * 65536;
	EXPECT_EQ(weapon_proximity_roll(&a), weapon_proximity_roll(&b));
	const float r = weapon_proximity_roll(&a);
	EXPECT_GE(r, 0.0f);
	EXPECT_LT(r, 1.0f);
	// Neighbouring signatures must not share a roll, or weapons fired one after another would trip
	// together.
	b.net_signature = 4712;
	EXPECT_NE(weapon_proximity_roll(&a), weapon_proximity_roll(&b));
}

TEST_F(LiveWeaponTest, ShieldPiercingSendsItsShareToTheHull)
{
	ArmorDamageType pierce;
	// The armour entry applies to damage type 0, the type index passed with the hit further down.
	// With another index there the piercing share would not be used.
	pierce.DamageTypeIndex = 0;
	pierce.shieldpierce_pct = 0.25f;
	Armor_types.assign(1, ArmorType("shield"));
	Armor_types[0].AddDamageType(pierce);
	object* ship_obj = target(1000.0f);
	ship_of_obj(ship_obj).shield_armor_type_idx = 0;
	// Has to follow target(), which empties the shield. Four quadrants of 1000 make 4000 in total.
	ship_obj->shield_quadrant.assign(4, 1000.0f);
	const vec3d hit = vm_vec_new(0.0f, 0.0f, 5.0f);
	const int weapon_obj = fire(0, vm_vec_new(0.0f, 0.0f, -20.0f));
	ASSERT_GE(weapon_obj, 0);
	ship_apply_local_damage(ship_obj, &Objects[weapon_obj], &hit, 100.0f, 0, 0);
	// Of the 100 damage, 25 percent goes past the shield: the hull drops by 25 to 975, and the
	// other 75 come off the shield, 4000 - 75 = 3925.
	EXPECT_FLOAT_EQ(ship_obj->hull_strength, 975.0f);
	EXPECT_FLOAT_EQ(shield_get_strength(ship_obj), 3925.0f);
}

TEST_F(LiveWeaponTest, GuardianThresholdHoldsTheHull)
{
	object* ship_obj = target(1000.0f);
	// The threshold is a percentage of the maximum hull, which target() set to 1000, so 20 stands
	// for 200 points. The hit of 5000 would destroy the hull five times over, yet it stops at 200
	// and the ship does not start dying.
	ship_of_obj(ship_obj).ship_guardian_threshold = 20;
	const vec3d hit = ship_obj->pos;
	const int weapon_obj = fire(0, vm_vec_new(0.0f, 0.0f, -20.0f));
	ASSERT_GE(weapon_obj, 0);
	ship_apply_local_damage(ship_obj, &Objects[weapon_obj], &hit, 5000.0f, -1, -1);
	EXPECT_FLOAT_EQ(ship_obj->hull_strength, 200.0f);
	EXPECT_FALSE(ship_of_obj(ship_obj).flags[Ship::Ship_Flags::Dying]);
}

TEST_F(LiveWeaponTest, SubsystemShareFallsOffWithDistance)
{
	add_subsystem(Ship_info[0], SUBSYSTEM_TURRET, "turret", 1000.0f);
	Ship_info[0].subsystems[0].radius = 20.0f;
	struct Case {
		float dist, share;
	};
	// The hit lies on the x axis, so its x is the distance from the subsystem. With a radius of
	// 20, a hit of 100 takes the full 100 at distance 20, a quarter at 45 (leaving 975) and
	// nothing at 60.
	for (const Case c : {Case{20.0f, 1.0f}, Case{45.0f, 0.25f}, Case{60.0f, 0.0f}}) {
		SCOPED_TRACE(c.dist);
		obj_delete_all();
		obj_init();
		object* ship_obj = target(1000.0f);
		ship& s = ship_of_obj(ship_obj);
		ship_subsys* ss = GET_FIRST(&s.subsys_list);
		// On an empty list the first element is the list's own end marker, so this check must come
		// before ss is used as a subsystem.
		ASSERT_NE(ss, END_OF_LIST(&s.subsys_list));
		const vec3d hit = vm_vec_new(c.dist, 0.0f, 0.0f);
		bool hull_armor = false;
		std::vector<std::string> log;
		const auto [record, hull] = do_subobj_hit_stuff(ship_obj, nullptr, &hit, -1, 100.0f, &hull_armor);
		EXPECT_FLOAT_EQ(ss->current_hits, 1000.0f - 100.0f * c.share);
		// A record comes back just when the subsystem took a share, so callers can tell a hit from
		// a miss without comparing strengths.
		EXPECT_EQ(record.has_value(), c.share > 0.0f);
		// The hull amount stays at 100 in all three cases: what the subsystem takes is not
		// subtracted from it here.
		EXPECT_FLOAT_EQ(hull, 100.0f);
	}
}

// A subsystem on a special point takes its hits where the point is on the turned hull.
TEST_F(LiveWeaponTest, SpecialPointSubsystemIsStruckAtItsPoint)
{
	add_subsystem(Ship_info[0], SUBSYSTEM_ENGINE, "engine", 1000.0f);
	Ship_info[0].subsystems[0].radius = 10.0f;
	Ship_info[0].subsystems[0].pnt = vm_vec_new(0.0f, 0.0f, 40.0f);
	struct Case {
		float hit_x, share;
	};
	// The point 40 ahead of the model lands at world x 40. A hit at x 45 is 5 away, inside the
	// radius of 10, and counts in full; one at the ship's centre is 40 away and does nothing. If
	// the rotation were left out, the first hit would be about 60 away and miss.
	for (const Case c : {Case{45.0f, 1.0f}, Case{0.0f, 0.0f}}) {
		SCOPED_TRACE(c.hit_x);
		obj_delete_all();
		obj_init();
		object* ship_obj = target(1000.0f);
		// Nose along world x: the model's z axis points there.
		ship_obj->orient.vec.rvec = vm_vec_new(0.0f, 0.0f, -1.0f);
		// The three axes must stay at right angles and keep their handedness, so with forward on
		// +x and up on +y the right axis has to be -z.
		ship_obj->orient.vec.uvec = vm_vec_new(0.0f, 1.0f, 0.0f);
		ship_obj->orient.vec.fvec = vm_vec_new(1.0f, 0.0f, 0.0f);
		ship_subsys* ss = GET_FIRST(&ship_of_obj(ship_obj).subsys_list);
		ASSERT_NE(ss, END_OF_LIST(&ship_of_obj(ship_obj).subsys_list));
		vec3d pos;
		EXPECT_EQ(get_subsystem_pos(&pos, ship_obj, ss), 1);
		EXPECT_NEAR(pos.xyz.x, 40.0f, 1e-4f);
		EXPECT_NEAR(pos.xyz.z, 0.0f, 1e-4f);
		const vec3d hit = vm_vec_new(c.hit_x, 0.0f, 0.0f);
		do_subobj_hit_stuff(ship_obj, nullptr, &hit, -1, 100.0f, nullptr);
		EXPECT_FLOAT_EQ(ss->current_hits, 1000.0f - 100.0f * c.share);
	}
}

TEST_F(LiveWeaponTest, ImpactFractionsAreDefinedForEmptyParts)
{
	struct Case {
		float damage, health, max_health;
		float health_fraction, damage_ratio;
	};
	const float inf = std::numeric_limits<float>::infinity();
	// The health fraction is health over maximum and the ratio is damage over health, as in 50/100
	// = 0.5 and 10/50 = 0.2. Zero or negative health gives fraction 0 and an infinite ratio. Zero
	// damage on zero health would be 0/0, which is NaN, and is defined as 0.
	const Case cases[] = {
	    {10.0f, 50.0f, 100.0f, 0.5f, 0.2f},
	    {10.0f, 0.0f, 100.0f, 0.0f, inf},
	    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
	    {10.0f, -5.0f, -5.0f, 0.0f, inf},
	};
	for (const Case& c : cases) {
		const auto [hf, dr] = conditional_impact_fractions(ConditionData{0, HitType::HULL, c.damage, c.health, c.max_health});
		EXPECT_FALSE(std::isnan(hf));
		EXPECT_FALSE(std::isnan(dr));
		EXPECT_FLOAT_EQ(hf, c.health_fraction);
		// Compared exactly because EXPECT_FLOAT_EQ would accept the largest finite float as equal
		// to infinity.
		EXPECT_EQ(dr, c.damage_ratio);
	}
}

TEST_F(LiveWeaponTest, ShipDiesOnceWithItsDeathRollTime)
{
	Ship_info[0].death_roll_base_time = 3000;
	Ship_info[0].shockwave.damage = 250.0f;
	object* ship_obj = target(100.0f);
	ship_obj->radius = 50.0f;
	ship_hit_kill(ship_obj, nullptr, nullptr, 0.1f);
	ship& s = ship_of_obj(ship_obj);
	ASSERT_TRUE(s.flags[Ship::Ship_Flags::Dying]);
	// The time left is in milliseconds and comes out longer than the base of 3000. The later
	// calls, one with another killing fraction and one a self-destruction, must leave this first
	// deadline alone.
	EXPECT_EQ(timestamp_until(s.final_death_time), 7200);
	ship_hit_kill(ship_obj, nullptr, nullptr, 0.0f);
	EXPECT_EQ(timestamp_until(s.final_death_time), 7200) << "a dying ship is not killed again";
	ship_self_destruct(ship_obj);
	EXPECT_EQ(timestamp_until(s.final_death_time), 7200);
}

// Only the server tells the other machines of a kill, a self-destruction and a detonation.
TEST_F(LiveWeaponTest, OnlyTheServerSendsKillsAndDetonations)
{
	// Mode and flags are process-wide, so they are saved here and put back at the end. Otherwise
	// later tests would run as a multiplayer server.
	const int saved_mode = Game_mode;
	const int saved_flags = Net_player->flags;
	const struct {
		int mode;
		bool master;
		bool sends;
	} cases[] = {{GM_NORMAL, false, false}, {GM_MULTIPLAYER, false, false}, {GM_MULTIPLAYER, true, true}};
	for (const auto& c : cases) {
		Game_mode = c.mode;
		// Sets or clears the master bit alone and keeps the player's other flags.
		Net_player->flags = c.master ? (saved_flags | NETINFO_FLAG_AM_MASTER) : (saved_flags & ~NETINFO_FLAG_AM_MASTER);
		object* killed = target(100.0f);
		object* destructed = target(100.0f, vm_vec_new(500.0f, 0.0f, 0.0f));
		const int shot = fire(0, vm_vec_new(0.0f, 900.0f, 0.0f));
		ASSERT_GE(shot, 0);
		std::vector<std::string> calls;
		// Recording starts after the ships and the shot exist and stops right after the three
		// events, so the list holds no calls from the creation of the objects.
		least_calls::record(&calls);
		ship_hit_kill(killed, nullptr, nullptr, 0.25f);
		ship_self_destruct(destructed);
		weapon_detonate(&Objects[shot]);
		least_calls::record(nullptr);
		const auto sent = [&](const std::string& call) {
			return std::find(calls.begin(), calls.end(), call) != calls.end();
		};
		// The recorded text includes the arguments. The plain kill carries its fraction 0.25 and a
		// 0, while the self-destruction carries 1 and a 1, which tells the two kill packets apart.
		EXPECT_EQ(sent("send_ship_kill_packet 0.25 0"), c.sends) << c.mode;
		EXPECT_EQ(sent("send_ship_kill_packet 1 1"), c.sends) << c.mode;
		EXPECT_EQ(sent("send_weapon_detonate_packet"), c.sends) << c.mode;
		EXPECT_EQ(sent("multi_respawn_check"), c.sends) << c.mode;
	}
	Game_mode = saved_mode;
	Net_player->flags = saved_flags;
}

// The final blast of a dying ship: nothing in training, a travelling wave with a speed, else an
// immediate hit on the ships around it.
TEST_F(LiveWeaponTest, FinalBlastHitsAtOnceOrTravelsAsShockwaves)
{
	struct Case {
		const char* name;
		int game_type;
		float speed;
		bool neighbour_hit;
		bool shockwaves;
	};
	const Case cases[] = {
	    {"immediate", 0, 0.0f, true, false},
	    {"travelling", 0, 50.0f, false, true},
	    {"training", MISSION_TYPE_TRAINING, 0.0f, false, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		obj_delete_all();
		obj_init();
		shockwave_delete_all();
		The_mission.game_type = c.game_type;
		Ship_info[0].shockwave.inner_rad = 10.0f;
		Ship_info[0].shockwave.outer_rad = 100.0f;
		Ship_info[0].shockwave.damage = 40.0f;
		Ship_info[0].shockwave.blast = 10.0f;
		Ship_info[0].shockwave.speed = c.speed;
		object* exploding = target(100.0f);
		// At 5 units the neighbour is well inside the inner radius of 10, so an immediate blast is
		// sure to reach it. In the travelling case it stays whole because no frame is run that
		// would carry the wave outwards.
		object* neighbour = target(100.0f, vm_vec_new(5.0f, 0.0f, 0.0f));
		ship_blow_up_area_apply_blast(exploding);
		EXPECT_EQ(neighbour->hull_strength < 100.0f, c.neighbour_hit);
		EXPECT_EQ(shockwave_count() > 0, c.shockwaves);
	}
	The_mission.game_type = 0;
	shockwave_delete_all();
}

TEST_F(LiveWeaponTest, SmallMassesSpinFinitely)
{
	// The death roll is worked out from the mass, so a mass of zero and other tiny ones must not
	// turn into infinite or NaN spin. The damping must also stay above zero.
	for (const float mass : {0.0f, 1.0f, 2.5f, 10.0f}) {
		SCOPED_TRACE(mass);
		obj_delete_all();
		obj_init();
		object* ship_obj = target(100.0f);
		ship_obj->phys_info.mass = mass;
		ship_generic_kill_stuff(ship_obj, 0.5f);
		const vec3d& r = ship_of_obj(ship_obj).deathroll_rotvel;
		EXPECT_TRUE(std::isfinite(ship_obj->phys_info.rotdamp));
		EXPECT_GT(ship_obj->phys_info.rotdamp, 0.0f);
		EXPECT_TRUE(std::isfinite(r.xyz.x) && std::isfinite(r.xyz.y) && std::isfinite(r.xyz.z));
	}
}

TEST_F(LiveWeaponTest, AreaFalloffIsQuadraticForDamageAndLinearForBlast)
{
	// A bare object is enough here, and with radius 0 the distance is simply that from centre to
	// centre.
	object piece;
	piece.type = OBJ_DEBRIS;
	piece.pos = vm_vec_new(40.0f, 0.0f, 0.0f);
	piece.radius = 0.0f;
	float blast = 0.0f, damage = 0.0f;
	ASSERT_EQ(weapon_area_calc_damage(&piece, &vmd_zero_vector, 10.0f, 50.0f, 100.0f, 160.0f, &blast, &damage, 50.0f), 0);
	// At 40 units, (50 - 40) / (50 - 10) = 0.25 of the falloff is left. Blast takes it once, 100 *
	// 0.25 = 25, and damage squares it, 160 * 0.0625 = 10. Inside the inner radius damage is full,
	// and past the outer one the call returns -1.
	EXPECT_FLOAT_EQ(damage, 10.0f);
	EXPECT_FLOAT_EQ(blast, 25.0f);
	piece.pos = vm_vec_new(5.0f, 0.0f, 0.0f);
	ASSERT_EQ(weapon_area_calc_damage(&piece, &vmd_zero_vector, 10.0f, 50.0f, 100.0f, 160.0f, &blast, &damage, 50.0f), 0);
	EXPECT_FLOAT_EQ(damage, 160.0f);
	piece.pos = vm_vec_new(60.0f, 0.0f, 0.0f);
	EXPECT_EQ(weapon_area_calc_damage(&piece, &vmd_zero_vector, 10.0f, 50.0f, 100.0f, 160.0f, &blast, &damage, 50.0f), -1);
}

TEST_F(LiveWeaponTest, ShockwaveTableHoldsSixteenAndTimesTheirLives)
{
	shockwave_create_info sci;
	// The defaults go in first, as the fields set below would be overwritten by a later call.
	shockwave_create_info_init(&sci);
	sci.inner_rad = 50.0f;
	sci.outer_rad = 500.0f;
	sci.speed = 100.0f;
	sci.damage = 10.0f;
	for (int i = 0; i < MAX_SHOCKWAVES; ++i) {
		ASSERT_GE(shockwave_create(-1, &vmd_zero_vector, &sci, SHOCKWAVE_FROM_SHIP_DEATH), 0) << i;
	}
	EXPECT_EQ(shockwave_create(-1, &vmd_zero_vector, &sci, SHOCKWAVE_FROM_SHIP_DEATH), -1);
	EXPECT_EQ(shockwave_count(), MAX_SHOCKWAVES);
	// The life is the outer radius over the speed, 500 / 100 = 5 seconds. The starting radius of 1
	// is not taken off the way.
	EXPECT_FLOAT_EQ(Shockwaves[0].total_time, 5.0f);
	EXPECT_FLOAT_EQ(Shockwaves[0].radius, 1.0f);
}

// A blast without speed would never end as a shockwave; it hits at once instead.
TEST_F(LiveWeaponTest, ShockwaveWithoutSpeedBlastsAtOnce)
{
	object* ship_obj = target(100.0f, vm_vec_new(0.0f, 0.0f, 30.0f));
	shockwave_create_info sci;
	shockwave_create_info_init(&sci);
	sci.inner_rad = 100.0f;
	sci.outer_rad = 200.0f;
	sci.damage = 40.0f;
	sci.speed = 0.0f;
	// Here -1 means that no shockwave was made, not that nothing happened. The ship at 30 units is
	// inside the inner radius of 100 and takes the full 40 before the call returns.
	EXPECT_EQ(shockwave_create(-1, &vmd_zero_vector, &sci, SHOCKWAVE_FROM_SHIP_DEATH), -1);
	EXPECT_EQ(shockwave_count(), 0);
	EXPECT_FLOAT_EQ(ship_obj->hull_strength, 60.0f);
}

TEST_F(LiveWeaponTest, FullTrailDropsItsOldestPoint)
{
	const bool extras = Detail.weapon_extras;
	// Trails belong to the optional weapon effects, so the detail setting is switched on for the
	// test and its old value is put back at the end.
	Detail.weapon_extras = true;
	trail_info ti;
	trail_info_init(&ti);
	ti.max_life = 1.0f;
	ti.a_decay_exponent = 2.0f;
	trail* t = trail_create(&ti, false);
	ASSERT_NE(t, nullptr);
	// The points sit in a ring that holds one fewer than its number of sections. Filling it
	// exactly leaves the head at 0; the next point keeps the count and moves the head to 1, which
	// drops the oldest.
	for (int i = 0; i < NUM_TRAIL_SECTIONS - 1; ++i) {
		const vec3d p = vm_vec_new(static_cast<float>(i), 0.0f, 0.0f);
		trail_add_segment(t, &p, nullptr, nullptr);
	}
	EXPECT_EQ(trail_num_points(t), NUM_TRAIL_SECTIONS - 1);
	EXPECT_EQ(t->head, 0);
	const vec3d last = vm_vec_new(500.0f, 0.0f, 0.0f);
	trail_add_segment(t, &last, nullptr, nullptr);
	EXPECT_EQ(trail_num_points(t), NUM_TRAIL_SECTIONS - 1);
	EXPECT_EQ(t->head, 1);
	trail_object_died(t);
	// Two seconds are more than the maximum life of one, so all points have expired. Together with
	// the object's death this lets the trail be freed.
	trail_move_all(2.0f);
	EXPECT_EQ(Num_trails, 0) << "an orphaned trail with no living point is freed";
	Detail.weapon_extras = extras;
}

} // namespace
