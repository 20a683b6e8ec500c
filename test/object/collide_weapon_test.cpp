/*
 * Exercises the weapon collision handlers on small hand-built scenes instead of running the sweep.
 * Weapon against weapon and weapon against debris or asteroid go straight to their handler through
 * a local obj_pair, and the tests read back hull strength, death flags, the returned answer and
 * the hook runs. Beams go through obj_collide_pair, and the result is read from the pair cache.
 * Table-driven tests rebuild the scene for each case by calling SetUp and TearDown themselves,
 * then call SetUp once more so that the framework's closing TearDown meets a prepared fixture.
 */
#include <functional>

#include "collide_fixture.h"

#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "scripting/collision_hooks.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/beam.h"

namespace object_test {

namespace {

using scripting::hooks::CollisionHook;

// Records the runs of a hook and answers its override question.
struct HookProbe {
	int runs = 0;
	const object* self = nullptr;
	// The action captures this probe by address, so the probe must stay alive and unmoved for as
	// long as the hook can run it.
	void attach(hook_test::LuaActions& lua, CollisionHook& hook, bool override_answer)
	{
		lua.override_action(hook, [override_answer] { return override_answer; }, [this] {
			++runs;
			self = hookvar::object_of("Self");
		});
	}
};

// Weapon classes: 0 a laser of damage 20, 1 a bomb of 50 hit points, 2 and 3 shootable
// non-bombs of 30 and 60 hit points.
class WeaponWeaponTest : public CollideTest {
  protected:
	void SetUp() override
	{
		CollideTest::SetUp();
		Weapon_info.resize(4);
		Weapon_info[0].damage = 20.0f;
		Weapon_info[1].damage = 20.0f;
		Weapon_info[2].damage = 5.0f;
		Weapon_info[2].weapon_hitpoints = 30;
		Weapon_info[3].damage = 5.0f;
		Weapon_info[3].weapon_hitpoints = 60;
		// A default profile clears the arming delay and the aspect flag that a previous case may
		// have set.
		The_mission.profile = ai_profile_t();
		Missiontime = 100 * 65536;
	}
	void TearDown() override
	{
		Armor_types.clear();
		Game_mode = saved_mode;
		Net_player = saved_net_player;
		Missiontime = 0;
		CollideTest::TearDown();
	}

  public:

	// A flies along +z through the origin, B along -x to half a metre from it.
	void make_pair(int class_a, int class_b)
	{
		a = add_weapon(vm_vec_new(0, 0, -1), vm_vec_new(0, 0, 0), class_a);
		b = add_weapon(vm_vec_new(1.5f, 0, 0), vm_vec_new(0.5f, 0, 0), class_b);
		Objects[a].parent_sig = 1;
		Objects[b].parent_sig = 2;
		Weapons[Objects[b].instance].team = 1;
		// Both weapons have age zero, which is what makes a bomb count as still arming once a case
		// sets a delay of 0.5.
		Weapons[Objects[a].instance].creation_time = Missiontime;
		Weapons[Objects[b].instance].creation_time = Missiontime;
	}
	// Shifts both ends of B's step so it still covers one metre along -x: 2.5 gives a path from
	// 3.5 to 2.5, whose nearest point to A's end is 2.5 m away.
	void move_b_to(float x)
	{
		Objects[b].pos.xyz.x = x;
		Objects[b].last_pos.xyz.x = x + 1.0f;
	}
	// Passes a as the first object, so the A and B columns of the case table follow the order in
	// the pair. The answer is true when the pair needs no further test.
	bool collide()
	{
		obj_pair pair{&Objects[a], &Objects[b], 0};
		return collide_weapon_weapon(&pair);
	}
	bool destroyed(int objnum) const
	{
		return Weapons[Objects[objnum].instance].weapon_flags[Weapon::Weapon_Flags::Destroyed_by_weapon];
	}

	int a = -1;
	int b = -1;
	// Taken when the fixture is constructed, not in SetUp, so the repeated SetUp calls inside a
	// test cannot overwrite the saved value with a changed one.
	int saved_mode = Game_mode;
	net_player* saved_net_player = Net_player;
};

} // namespace

// Runs each rule of the exchange on a fresh pair. Damage goes both ways: class 3 against class 2
// leaves A at 60 - 5 = 55, and the loser, B, ends with hull -1 although 30 - 5 would leave it 25.
// In the tie A is the loser with -1 and B keeps 25.
TEST_F(WeaponWeaponTest, ExchangeRules)
{
	struct Case {
		const char* name;
		int class_a, class_b;
		// Runs after make_pair, so it can alter the weapons as well as the class, mission or mode
		// settings.
		std::function<void(WeaponWeaponTest&)> setup;
		bool retired;
		// Compared only for a class with hit points, so the 0 in a laser's column is never looked
		// at; -1 and -10 are real expectations (10 - 20 = -10).
		float hp_a, hp_b;
		bool dead_a, dead_b;
	};
	const auto none = [](WeaponWeaponTest&) {};
	const Case cases[] = {
	    {"laser on bomb", 0, 1, none, true, 0, 30, true, false},
	    {"bomb first", 1, 0, none, true, 30, 0, false, true},
	    {"bomb down to nothing", 0, 1, [](WeaponWeaponTest& t) { Objects[t.b].hull_strength = 10.0f; }, true, 0, -10,
	     true, true},
	    {"two bombs", 1, 1, none, true, 50, 50, true, true},
	    {"both survive: fewer class hit points dies", 3, 2, none, true, 55, -1, false, true},
	    {"both survive: a tie kills A", 2, 2, none, true, -1, 25, true, false},
	    {"same shooter", 0, 1, [](WeaponWeaponTest& t) { Objects[t.b].parent_sig = 1; }, true, 0, 50, false, false},
	    {"friendly and flying together", 0, 1,
	     [](WeaponWeaponTest& t) {
		     Weapons[Objects[t.b].instance].team = 0;
		     Objects[t.b].orient = Objects[t.a].orient;
	     },
	     true, 0, 50, false, false},
	    {"bomb still arming", 0, 1,
	     [](WeaponWeaponTest&) { The_mission.profile.delay_bomb_arm_timer[Game_skill_level] = 0.5f; }, false, 0, 50,
	     false, false},
	    {"bomb armed", 0, 1,
	     [](WeaponWeaponTest& t) {
		     The_mission.profile.delay_bomb_arm_timer[Game_skill_level] = 0.5f;
		     // The delay is the same as in the case before; only the greater age turns false into
		     // true and 50 into 30.
		     Weapons[Objects[t.b].instance].creation_time -= 65536;
	     },
	     true, 0, 30, true, false},
	    {"locked homing arms later", 0, 1,
	     [](WeaponWeaponTest& t) {
		     The_mission.profile.delay_bomb_arm_timer[Game_skill_level] = 0.5f;
		     Weapons[Objects[t.b].instance].creation_time -= 65536;
		     Weapon_info[1].lifetime = 5.0f;
		     // Age and delay match the armed bomb above, yet the aspect-homing flag with a
		     // lifetime of 5 keeps it unarmed, so the pair stays open.
		     Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Homing_aspect);
	     },
	     false, 0, 50, false, false},
	    {"locked homing with the aspect fix", 0, 1,
	     [](WeaponWeaponTest& t) {
		     The_mission.profile.delay_bomb_arm_timer[Game_skill_level] = 0.5f;
		     The_mission.profile.flags.set(AI::Profile_Flags::Aspect_invulnerability_fix);
		     Weapons[Objects[t.b].instance].creation_time -= 65536;
		     Weapon_info[1].lifetime = 5.0f;
		     Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Homing_aspect);
	     },
	     true, 0, 30, true, false},
	    {"bomb armor halves lasers", 0, 1,
	     [](WeaponWeaponTest&) {
		     ArmorDamageType halves;
		     // Must equal the laser's damage_type_idx below for the factor to apply: 20 * 0.5 = 10
		     // damage leaves 50 - 10 = 40.
		     halves.DamageTypeIndex = 1;
		     halves.Calculations = {1}; // multiplicative
		     halves.Arguments = {0.5f};
		     halves.altArguments = {-1};
		     Armor_types.assign(1, ArmorType("bomb"));
		     Armor_types[0].AddDamageType(halves);
		     Weapon_info[1].armor_type_idx = 0;
		     Weapon_info[0].damage_type_idx = 1;
	     },
	     true, 0, 40, true, false},
	    // 2.5 m apart at the nearest: only the doubled radius of the bomb reaches.
	    {"radius doubling", 0, 1, [](WeaponWeaponTest& t) { t.move_b_to(2.5f); }, true, 0, 30, true, false},
	    {"no radius doubling", 0, 1,
	     [](WeaponWeaponTest& t) {
		     // Same distance as the case before, so the flag alone turns the hit into a miss.
		     Weapon_info[1].wi_flags.set(Weapon::Info_Flags::No_radius_doubling);
		     t.move_b_to(2.5f);
	     },
	     false, 0, 50, false, false},
	    {"multiplayer client", 0, 1, [](WeaponWeaponTest&) { Game_mode = GM_MULTIPLAYER; }, true, 0, 50, false, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		SetUp();
		make_pair(c.class_a, c.class_b);
		c.setup(*this);
		EXPECT_EQ(collide(), c.retired);
		if (Weapon_info[c.class_a].weapon_hitpoints > 0) {
			EXPECT_FLOAT_EQ(Objects[a].hull_strength, c.hp_a);
		}
		if (Weapon_info[c.class_b].weapon_hitpoints > 0) {
			EXPECT_FLOAT_EQ(Objects[b].hull_strength, c.hp_b);
		}
		EXPECT_EQ(destroyed(a), c.dead_a);
		EXPECT_EQ(destroyed(b), c.dead_b);
		EXPECT_EQ(Objects[a].flags[Object::Object_Flags::Should_be_dead], c.dead_a);
		EXPECT_EQ(Objects[b].flags[Object::Object_Flags::Should_be_dead], c.dead_b);
		TearDown();
	}
	SetUp();
}

// Each side is asked for an override; any override spares both weapons, the pair is retired all
// the same, and the hook's scripts run once, from A's side unless only B overrode.
TEST_F(WeaponWeaponTest, HookOverrides)
{
	struct Case {
		bool a_override, b_override;
		bool self_is_a;
	};
	for (const Case c : {Case{false, false, true}, Case{true, false, true}, Case{false, true, false},
	                     Case{true, true, true}}) {
		SCOPED_TRACE(testing::Message() << c.a_override << c.b_override);
		SetUp();
		make_pair(0, 1);
		int runs = 0;
		const object* self = nullptr;
		// The override answers for whichever weapon is Self when it is asked. Both lambdas refer
		// to locals of this pass, so the hook must not fire after the pass ends.
		lua.override_action(
			*scripting::hooks::OnWeaponCollision,
			[&] { return hookvar::object_of("Self") == &Objects[a] ? c.a_override : c.b_override; },
			[&] {
				++runs;
				self = hookvar::object_of("Self");
			});
		EXPECT_TRUE(collide());
		EXPECT_EQ(runs, 1);
		EXPECT_EQ(self, c.self_is_a ? &Objects[a] : &Objects[b]);
		const bool overridden = c.a_override || c.b_override;
		EXPECT_FLOAT_EQ(Objects[b].hull_strength, overridden ? 50.0f : 30.0f);
		EXPECT_EQ(destroyed(a), !overridden);
		TearDown();
	}
	SetUp();
}

namespace {

// A laser of damage 10 and mass 1 flying along +x through a piece at the origin.
class PieceWeaponTest : public CollideTest {
  protected:
	void TearDown() override
	{
		Asteroids_enabled = 1;
		CollideTest::TearDown();
	}
	int make_piece(bool asteroid)
	{
		return asteroid ? add_asteroid(vm_vec_new(0, 0, 0), 2.0f) : add_debris(vm_vec_new(0, 0, 0), 2.0f);
	}
};

} // namespace

TEST_F(PieceWeaponTest, HitsDamageAndPush)
{
	struct Case {
		const char* name;
		bool asteroid;
		std::function<void(object* piece, object* weapon)> setup;
		// A hit means 100 - 10 = 90 hull and a dead weapon; a miss leaves both alone. Sharing a
		// collision group prevents the hit for debris but not for asteroids.
		bool hit;
	};
	const auto none = [](object*, object*) {};
	const Case cases[] = {
	    {"debris", false, none, true},
	    {"asteroid", true, none, true},
	    {"debris in the weapon's group", false,
	     [](object* p, object* w) { p->collision_group_id = w->collision_group_id = 1; }, false},
	    {"asteroid in the weapon's group", true,
	     [](object* p, object* w) { p->collision_group_id = w->collision_group_id = 1; }, true},
	    {"path misses the sphere", false,
	     [](object*, object* w) { w->pos.xyz.y = w->last_pos.xyz.y = 5.0f; }, false},
	    {"asteroids disabled", true, [](object*, object*) { Asteroids_enabled = 0; }, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		SetUp();
		const int p = make_piece(c.asteroid);
		const int w = add_weapon(vm_vec_new(-5, 0, 0), vm_vec_new(1, 0, 0));
		c.setup(&Objects[p], &Objects[w]);
		// 12345 is a marker: if it is still there afterwards, the handler has not scheduled
		// anything.
		obj_pair pair{&Objects[p], &Objects[w], 12345};
		EXPECT_FALSE(c.asteroid ? collide_asteroid_weapon(&pair) : collide_debris_weapon(&pair));
		EXPECT_FLOAT_EQ(Objects[p].hull_strength, c.hit ? 90.0f : 100.0f);
		EXPECT_EQ(Objects[w].flags[Object::Object_Flags::Should_be_dead], c.hit);
		if (!Asteroids_enabled) {
			EXPECT_EQ(pair.next_check_time, 12345);
		}
		TearDown();
	}
	SetUp();
}

// The piece's own hook comes first, seen from the weapon; the weapon's hook second.
TEST_F(PieceWeaponTest, HookOverrides)
{
	struct Case {
		bool asteroid;
		bool primary_override, secondary_override;
		// With the piece's hook overriding, the weapon's actions do not run, even if that hook
		// would override too. With only the weapon's hook overriding, the piece's actions are
		// skipped instead, giving 0 and 1.
		int primary_runs, secondary_runs;
	};
	for (const Case c : {Case{false, false, false, 1, 1}, Case{false, true, true, 1, 0}, Case{true, false, true, 0, 1},
	                     Case{true, true, false, 1, 0}}) {
		SCOPED_TRACE(testing::Message() << c.asteroid << c.primary_override << c.secondary_override);
		SetUp();
		const int p = make_piece(c.asteroid);
		const int w = add_weapon(vm_vec_new(-5, 0, 0), vm_vec_new(1, 0, 0));
		HookProbe primary, secondary;
		primary.attach(lua, c.asteroid ? *scripting::hooks::OnAsteroidCollision : *scripting::hooks::OnDebrisCollision,
		               c.primary_override);
		secondary.attach(lua, *scripting::hooks::OnWeaponCollision, c.secondary_override);
		obj_pair pair{&Objects[p], &Objects[w], 0};
		c.asteroid ? collide_asteroid_weapon(&pair) : collide_debris_weapon(&pair);
		EXPECT_EQ(primary.runs, c.primary_runs);
		EXPECT_EQ(secondary.runs, c.secondary_runs);
		if (primary.runs > 0) {
			EXPECT_EQ(primary.self, &Objects[w]);
		}
		if (secondary.runs > 0) {
			EXPECT_EQ(secondary.self, &Objects[p]);
		}
		const bool overridden = c.primary_override || c.secondary_override;
		EXPECT_FLOAT_EQ(Objects[p].hull_strength, overridden ? 100.0f : 90.0f);
		TearDown();
	}
	SetUp();
}

namespace {

class BeamPairTest : public CollideTest {
  protected:
	void TearDown() override
	{
		Beams[0] = beam();
		CollideTest::TearDown();
	}
	// A live beam of class 0 along x from -50 to 50.
	int add_beam()
	{
		// The segment between last_start and last_shot gives the collider its extent, here -50 to
		// 50 on x and 0 on y.
		Beams[0].last_start = vm_vec_new(-50, 0, 0);
		Beams[0].last_shot = vm_vec_new(50, 0, 0);
		Beams[0].weapon_info_index = 0;
		const int objnum = add(OBJ_BEAM, vmd_zero_vector, 1.0f, 0);
		Beams[0].objnum = objnum;
		return objnum;
	}
};

} // namespace

// Every beam row stores its pair with the beam first, whichever order the sweep met them in;
// a target the beam's segment does not reach makes no entry.
TEST_F(BeamPairTest, RowsPutTheBeamFirst)
{
	const int beam_obj = add_beam();
	EXPECT_FLOAT_EQ(obj_get_collider_endpoint(beam_obj, 0, true), -50.0f);
	EXPECT_FLOAT_EQ(obj_get_collider_endpoint(beam_obj, 0, false), 50.0f);
	EXPECT_FLOAT_EQ(obj_get_collider_endpoint(beam_obj, 1, false), 0.0f);

	const vec3d on_beam = vm_vec_new(10, 0.5f, 0);
	const vec3d off_beam = vm_vec_new(10, 30, 0);
	for (const bool reached : {true, false}) {
		const vec3d& pos = reached ? on_beam : off_beam;
		// Beams pass laser bolts by: the weapon is a missile.
		Weapon_info[1].subtype = WP_MISSILE;
		const int targets[] = {add_ship(pos), add_weapon(pos, pos, 1), add_debris(pos, 2.0f), add_asteroid(pos, 2.0f),
		                       add_prop(pos, 2.0f)};
		for (const int t : targets) {
			SCOPED_TRACE(testing::Message() << "type " << int(Objects[t].type) << " reached " << reached);
			for (const bool beam_first : {true, false}) {
				// Needed for the size check: without it the entry from the first order would hide
				// whether the second order made its own.
				Collision_cached_pairs.clear();
				if (beam_first) {
					obj_collide_pair(&Objects[beam_obj], &Objects[t]);
				} else {
					obj_collide_pair(&Objects[t], &Objects[beam_obj]);
				}
				ASSERT_EQ(Collision_cached_pairs.size(), reached ? 1u : 0u);
				if (reached) {
					const collider_pair& entry = Collision_cached_pairs.begin()->second;
					EXPECT_EQ(entry.a, &Objects[beam_obj]);
					EXPECT_EQ(entry.b, &Objects[t]);
					// The beam's number fills the upper part of the key in both orders, so the two
					// calls address the same cache entry.
					EXPECT_EQ(Collision_cached_pairs.begin()->first,
					          (static_cast<uint>(beam_obj) << collision_cache_bitshift) + static_cast<uint>(t));
				}
			}
		}
	}
	// Beams never meet beams.
	const int other_beam = add(OBJ_BEAM, vmd_zero_vector, 1.0f, 0);
	Collision_cached_pairs.clear();
	// Both objects use instance 0 and thus the same segment, so the empty cache cannot be due to
	// distance.
	obj_collide_pair(&Objects[beam_obj], &Objects[other_beam]);
	EXPECT_TRUE(Collision_cached_pairs.empty());
}

} // namespace object_test
