// Subsystem destruction, ship debris, large-ship break-up and healing on in-memory models.

#include "ship_instance_fixture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "debris/debris.h"
#include "graphics/shadows.h"
#include "mission/missionlog.h"
#include "mod_table/mod_table.h"
#include "ship/shipfx.h"
#include "test_util.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

extern TQX_vector<log_entry> Log_entries;

namespace {

// Starts each test with an empty mission log and debris list and offers helpers that extend the
// model and class. Submodels and subsystems have to be added before the ship is created, as a ship
// takes its subsystems from the class at that moment.
class BreakupTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		Log_entries.clear();
		debris_init();
		saved_no_generic = Disable_all_noncustom_generic_debris;
		// The writer's extra submodels carry no geometry to scatter small pieces from.
		Disable_all_noncustom_generic_debris = true;
	}
	void TearDown() override
	{
		Disable_all_noncustom_generic_debris = saved_no_generic;
		Log_entries.clear();
		ShipInstanceTest::TearDown();
	}

	// Appends a submodel under parent at offset, with a box of half size h around it.
	int add_submodel(const char* name, int parent, const vec3d& offset, float h)
	{
		const int n = pm->n_models;
		pm->submodel.resize(static_cast<size_t>(n) + 1);
		// Taken after the resize, which can move the submodels and would leave an earlier
		// reference dangling.
		bsp_info& sm = pm->submodel[static_cast<size_t>(n)];
		strcpy_s(sm.name, name);
		sm.parent = parent;
		sm.offset = offset;
		// The corner of the box lies about 1.732 h from its centre, so 1.75 h gives a sphere that
		// encloses it.
		sm.rad = h * 1.75f;
		sm.min = vm_vec_new(-h, -h, -h);
		sm.max = vm_vec_new(h, h, h);
		// The count has to stay in step with the vector, since the next call uses it as the new
		// index.
		pm->n_models = n + 1;
		return n;
	}

	// A class subsystem on a submodel of the model.
	void add_submodel_subsystem(int type, const char* name, int submodel, float hits)
	{
		add_subsystem(Ship_info[0], type, name, hits);
		model_subsystem& ms = Ship_info[0].subsystems.back();
		ms.subobj_num = submodel;
		ms.radius = 2.0f;
	}

	int log_count(LogType type) const
	{
		return static_cast<int>(std::count_if(Log_entries.begin(), Log_entries.end(),
		                                      [type](const log_entry& e) { return e.type == type; }));
	}

	static int live_debris_pieces()
	{
		int n = 0;
		for (const debris& d : Debris) {
			// Pieces that are not hull are left out, so the result is the number of hull pieces
			// thrown.
			n += d.flags[Debris_Flags::Debris_Flags::Used] && d.is_hull ? 1 : 0;
		}
		return n;
	}

	static ship_subsys* subsys_named(ship& s, const char* name)
	{
		for (ship_subsys& ss : s.subsys_list) {
			if (!std::strcmp(ss.system_info->subobj_name, name)) {
				return &ss;
			}
		}
		return nullptr;
	}

	bool saved_no_generic = false;
};

TEST_F(BreakupTest, DestroyedSubsystemTakesItsMountedChildren)
{
	// Each submodel hangs from the one before, so blowing off the turret has to take the barrel
	// and through it the tip.
	const int base = add_submodel("turret01", 0, vm_vec_new(0, 3, 0), 1.0f);
	const int barrel = add_submodel("barrel01", base, vm_vec_new(0, 1, 1), 0.5f);
	const int tip = add_submodel("tip01", barrel, vm_vec_new(0, 0, 1), 0.2f);
	add_submodel_subsystem(SUBSYSTEM_TURRET, "turret01", base, 50.0f);
	add_submodel_subsystem(SUBSYSTEM_WEAPONS, "barrel01", barrel, 20.0f);
	add_submodel_subsystem(SUBSYSTEM_SENSORS, "tip01", tip, 20.0f);
	add_subsystem(Ship_info[0], SUBSYSTEM_ACTIVATION, "switch", 10.0f);
	Ship_info[0].flags.set(Ship::Info_Flags::Cruiser);
	object* objp = create(0, "Hulk");
	ship& s = ship_of_obj(objp);

	ship_subsys* turret = subsys_named(s, "turret01");
	ASSERT_NE(turret, nullptr);
	// The hits are zeroed by hand because the call below deals with the aftermath of destruction,
	// not with the damage.
	turret->current_hits = 0.0f;
	// No fireball table is loaded: the fireballs of the blow-off warn and are not made.
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	do_subobj_destroyed_stuff(&s, turret, nullptr);
	// The recorder holds the address of a local vector, so it is detached as soon as the call
	// returns.
	os::dialogs::set_warning_recorder(nullptr);

	EXPECT_EQ(log_count(LOG_SHIP_SUBSYS_DESTROYED), 3) << "the turret, its barrel and the barrel's tip";
	EXPECT_EQ(log_count(LOG_SHIP_DISARMED), 1) << "a big ship without turrets is disarmed";
	for (const char* name : {"turret01", "barrel01", "tip01"}) {
		const ship_subsys* ss = subsys_named(s, name);
		EXPECT_EQ(ss->current_hits, 0.0f) << name;
		EXPECT_TRUE(subsystem_submodels_blown_off(&s, ss)) << name;
	}
	EXPECT_EQ(s.subsys_info[SUBSYSTEM_TURRET].aggregate_current_hits, 0.0f);

	// An activation subsystem goes unreported.
	ship_subsys* sw = subsys_named(s, "switch");
	sw->current_hits = 0.0f;
	do_subobj_destroyed_stuff(&s, sw, nullptr, true);
	EXPECT_EQ(log_count(LOG_SHIP_SUBSYS_DESTROYED), 3);

	restore_subsystem_submodels(&s, turret);
	EXPECT_FALSE(subsystem_submodels_blown_off(&s, turret));
}

TEST_F(BreakupTest, LastEngineDisablesTheShipEvenWithoutExplosions)
{
	const int e1 = add_submodel("engine01", 0, vm_vec_new(-2, 0, -5), 1.0f);
	const int e2 = add_submodel("engine02", 0, vm_vec_new(2, 0, -5), 1.0f);
	add_submodel_subsystem(SUBSYSTEM_ENGINE, "engine01", e1, 30.0f);
	add_submodel_subsystem(SUBSYSTEM_ENGINE, "engine02", e2, 30.0f);
	Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
	object* objp = create(0, "Limper");
	ship& s = ship_of_obj(objp);

	ship_subsys* first = subsys_named(s, "engine01");
	first->current_hits = 0.0f;
	do_subobj_destroyed_stuff(&s, first, nullptr, true);
	EXPECT_FALSE(s.flags[Ship::Ship_Flags::Disabled]);
	// Two engines of 30 made 60; with the first gone, 30 remain and the ship is not yet disabled.
	EXPECT_FLOAT_EQ(s.subsys_info[SUBSYSTEM_ENGINE].aggregate_current_hits, 30.0f);

	ship_subsys* second = subsys_named(s, "engine02");
	second->current_hits = 0.0f;
	do_subobj_destroyed_stuff(&s, second, nullptr, true);
	EXPECT_TRUE(s.flags[Ship::Ship_Flags::Disabled]);
	EXPECT_EQ(log_count(LOG_SHIP_DISABLED), 1);
	EXPECT_EQ(log_count(LOG_SHIP_SUBSYS_DESTROYED), 2);
}

TEST_F(BreakupTest, DebrisSpeedLimits)
{
	object* objp = create(0, "Source");
	ship& s = ship_of_obj(objp);
	ship_info& si = Ship_info[0];
	// The piece is made by hand, an object plus record 0 of the debris list, so that its velocity
	// is fully under the test's control.
	const int piece_obj = obj_create(OBJ_DEBRIS, OBJ_INDEX(objp), 0, &vmd_identity_matrix, &vmd_zero_vector, 1.0f,
	                                 {Object::Object_Flags::Physics}, false);
	ASSERT_GE(piece_obj, 0);
	Debris.resize(std::max<size_t>(Debris.size(), 1));
	debris& db = Debris[0];
	db.objnum = piece_obj;
	physics_info& pi = Objects[piece_obj].phys_info;
	// One type is enough, as class_type 0 points at it in every case; both are reset at the end.
	Ship_types.resize(1);
	struct Case {
		// A negative limit means the class sets none. type_cap is the ship type's own maximum, and
		// 0 there means no cap.
		float min_speed, max_speed, type_cap;
		vec3d vel;
		float lo, hi; // the speed it must end within
	};
	// With a minimum of 50, a speed of 10 rises to 50 and 80 is left alone; with a maximum of 40,
	// 90 falls to 40. When both limits are set the result may land anywhere from 20 to 30.
	const Case cases[] = {
		{20.0f, 30.0f, 1000.0f, vm_vec_new(0, 0, 5), 20.0f, 30.0f},
		{20.0f, 30.0f, 1000.0f, vm_vec_new(0, 0, 0), 20.0f, 30.0f}, // no speed: leaves along forward
		{50.0f, -1.0f, 1000.0f, vm_vec_new(10, 0, 0), 50.0f, 50.0f},
		{50.0f, -1.0f, 1000.0f, vm_vec_new(80, 0, 0), 80.0f, 80.0f},
		{-1.0f, 40.0f, 1000.0f, vm_vec_new(0, 90, 0), 40.0f, 40.0f},
		{-1.0f, -1.0f, 25.0f, vm_vec_new(0, 90, 0), 25.0f, 25.0f},
		{-1.0f, -1.0f, 0.0f, vm_vec_new(0, 90, 0), 90.0f, 90.0f}, // a type without a cap leaves it alone
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.min_speed << ".." << c.max_speed << " cap " << c.type_cap);
		si.debris_min_speed = c.min_speed;
		si.debris_max_speed = c.max_speed;
		si.class_type = 0;
		Ship_types[0].debris_max_speed = c.type_cap;
		pi.vel = c.vel;
		shipfx_debris_limit_speed(&db, &s);
		const float speed = vm_vec_mag(&pi.vel);
		EXPECT_GE(speed, c.lo - 0.01f);
		EXPECT_LE(speed, c.hi + 0.01f);
		if (vm_vec_mag(&c.vel) == 0.0f && speed > 0.0f) {
			EXPECT_GT(pi.vel.xyz.z, 0.0f) << "along the ship's forward vector";
		}
	}
	// Only a minimum spin raises a slow spin to exactly it and leaves a fast one alone.
	si.debris_min_speed = si.debris_max_speed = -1.0f;
	Ship_types[0].debris_max_speed = 1000.0f;
	si.debris_min_rotspeed = 2.0f;
	pi.rotvel = vm_vec_new(0.5f, 0, 0);
	shipfx_debris_limit_speed(&db, &s);
	EXPECT_FLOAT_EQ(vm_vec_mag(&pi.rotvel), 2.0f);
	pi.rotvel = vm_vec_new(0, 3.0f, 0);
	shipfx_debris_limit_speed(&db, &s);
	EXPECT_FLOAT_EQ(vm_vec_mag(&pi.rotvel), 3.0f);
	shipfx_debris_limit_speed(nullptr, &s);
	shipfx_debris_limit_speed(&db, nullptr);
	Ship_types.clear();
	si.class_type = -1;
}

TEST_F(BreakupTest, FinalExplosionThrowsEveryHullPieceOnce)
{
	const int a = add_submodel("debris01", 0, vm_vec_new(0, 0, 3), 1.0f);
	const int b = add_submodel("debris02", 0, vm_vec_new(0, 0, -3), 1.0f);
	const int live = add_submodel("debris03", 0, vm_vec_new(0, 2, 0), 1.0f);
	// Listed among the debris objects but marked live, so of the three pieces two should fly.
	pm->submodel[static_cast<size_t>(live)].flags.set(Model::Submodel_flags::Is_live_debris);
	pm->num_debris_objects = 3;
	pm->debris_objects[0] = a;
	pm->debris_objects[1] = b;
	pm->debris_objects[2] = live;
	object* objp = create(0, "Wreck");
	shipfx_blow_up_model(objp, 0, 0, &objp->pos);
	EXPECT_EQ(live_debris_pieces(), 2) << "live debris comes only from subsystems' submodels";
}

TEST_F(BreakupTest, SplitRecordsAreReusedOnceFree)
{
	// The hull runs from -300 to 200 along z, 500 in all. Wherever the cut falls, the two lengths
	// add up to that: 200 - cut in front and cut + 300 behind.
	pm->maxs = vm_vec_new(5, 5, 200);
	pm->mins = vm_vec_new(-5, -5, -300);
	Ship_info[0].explosion_splits_ship = true;
	object* first = create(0, "First");
	object* second = create(0, "Second", vm_vec_new(1000, 0, 0));
	ship& s1 = ship_of_obj(first);
	ship& s2 = ship_of_obj(second);
	shipfx_large_blowup_init(&s1);
	shipfx_large_blowup_init(&s2);
	EXPECT_EQ(s1.large_ship_blowup_index, 0);
	EXPECT_EQ(s2.large_ship_blowup_index, 1);
	// Taken after both inits, since growing the vector may move the records.
	const split_ship& rec = Split_ships[0];
	EXPECT_GT(rec.front_ship.explosion_vel, 0.0f);
	EXPECT_FLOAT_EQ(rec.back_ship.explosion_vel, -rec.front_ship.explosion_vel);
	// The cut lies within a quarter of the core radius of the origin.
	EXPECT_LE(std::fabs(rec.front_ship.cur_clip_plane_pt), 0.25f * pm->core_radius + 1e-4f);
	EXPECT_FLOAT_EQ(rec.front_ship.length_left + rec.back_ship.length_left, 500.0f);

	// The halves burn away; the shorter one first, the record frees only with both.
	int frames = 0;
	bool front_gone_first = false;
	while (!shipfx_large_blowup_do_frame(&s1, 0.1f) && frames < 1000) {
		++frames;
		if (Split_ships[0].front_ship.length_left <= 0.0f && Split_ships[0].back_ship.length_left > 0.0f) {
			front_gone_first = true;
		}
	}
	EXPECT_LT(frames, 1000);
	EXPECT_TRUE(front_gone_first) << "the front half is the shorter one";
	EXPECT_FALSE(Split_ships[0].used);

	object* third = create(0, "Third", vm_vec_new(-1000, 0, 0));
	ship& s3 = ship_of_obj(third);
	shipfx_large_blowup_init(&s3);
	// Slot 0 is free again while the second ship still holds slot 1, so the list need not grow.
	EXPECT_EQ(s3.large_ship_blowup_index, 0);
	EXPECT_EQ(Split_ships.size(), 2u);
	shipfx_large_blowup_level_init();
	EXPECT_TRUE(Split_ships.empty());
}

TEST_F(BreakupTest, DyingFrameRemovesASplitShipOnlyOnceBothHalvesBurnt)
{
	pm->maxs = vm_vec_new(5, 5, 100);
	pm->mins = vm_vec_new(-5, -5, -100);
	Ship_info[0].explosion_splits_ship = true;
	object* objp = create(0, "Doomed");
	ship& s = ship_of_obj(objp);
	s.flags.set(Ship::Ship_Flags::Dying);
	// Death is due now, and the small step below moves the clock past it so the first dying frame
	// starts the split.
	s.final_death_time = _timestamp(0);
	const float saved_frametime = flFrametime;
	flFrametime = 0.1f;
	advance(1);
	ship_dying_frame(objp, objp->instance);
	ASSERT_EQ(s.large_ship_blowup_index, 0);
	int frames = 0;
	// Until the object is marked for removal, the record has to stay in use; the limit of 1000
	// keeps a failure from looping forever.
	while (!objp->flags[Object::Object_Flags::Should_be_dead] && frames < 1000) {
		EXPECT_TRUE(Split_ships[0].used);
		advance(100);
		ship_dying_frame(objp, objp->instance);
		++frames;
	}
	flFrametime = saved_frametime;
	EXPECT_GT(frames, 10) << "the halves take seconds to burn";
	EXPECT_LT(frames, 1000);
	EXPECT_FALSE(Split_ships[0].used);
}

TEST_F(BreakupTest, SplitPlanesChooseTheCut)
{
	pm->maxs = vm_vec_new(5, 5, 100);
	pm->mins = vm_vec_new(-5, -5, -100);
	pm->num_split_plane = 2;
	pm->split_plane[0] = -40.0f;
	pm->split_plane[1] = 30.0f;
	object* objp = create(0, "Planned");
	ship& s = ship_of_obj(objp);
	// The init runs eight times because either plane may be chosen on a given run.
	for (int i = 0; i < 8; ++i) {
		shipfx_large_blowup_init(&s);
		const float cut = Split_ships[static_cast<size_t>(s.large_ship_blowup_index)].front_ship.cur_clip_plane_pt;
		EXPECT_TRUE(cut == -40.0f || cut == 30.0f) << cut;
		// Frees the record by hand so the next init finds an unused slot.
		Split_ships[static_cast<size_t>(s.large_ship_blowup_index)].used = 0;
	}
}

TEST_F(BreakupTest, EachUnburntHalfCastsItsShadowCutAtItsOwnPlane)
{
	pm->maxs = vm_vec_new(5, 5, 200);
	pm->mins = vm_vec_new(-5, -5, -300);
	Ship_info[0].explosion_splits_ship = true;
	// A base map makes the hull a caster.
	bmtest::ScopedBmpman bitmaps;
	static std::uint32_t texel[1] = {0xffffffffu};
	const int texture = bm_create(32, 1, 1, texel, 0);
	ASSERT_GE(texture, 0);
	pm->maps[0].textures[TM_BASE_TYPE].SetTexture(texture);
	object* objp = create(0, "Split", vm_vec_new(0, 40, 0));
	ship& s = ship_of_obj(objp);
	shadow_render_list whole;
	// Draws the whole, uncut ship first to learn how many draws one copy makes.
	whole.add_model_draws(pm, nullptr, -1, &objp->pos, &objp->orient, nullptr, -1, nullptr);
	const size_t per_model = whole.num_draws();
	ASSERT_GT(per_model, 0u);

	shipfx_large_blowup_init(&s);
	split_ship& rec = Split_ships[static_cast<size_t>(s.large_ship_blowup_index)];
	const float cut = rec.front_ship.cur_clip_plane_pt;
	shadow_render_list list;
	shipfx_shadow_render_blowup(&list, &s);
	ASSERT_EQ(list.num_draws(), 2 * per_model);
	// The draws of the front half come first, followed by the same number for the back half.
	for (size_t i = 0; i < list.num_draws(); ++i) {
		// The front half keeps what lies ahead of the cut, the back half what lies behind it.
		const float side = i < per_model ? 1.0f : -1.0f;
		const shadow_batch_entry& e = list.draw_in_order(i);
		EXPECT_TRUE(e.has_clip_plane) << i;
		EXPECT_FLOAT_EQ(e.clip_equation.xyzw.x, 0.0f) << i;
		EXPECT_FLOAT_EQ(e.clip_equation.xyzw.z, side) << i;
		// The plane keeps points where side * z + w is not negative, so w is -side * cut. With a
		// cut at 10 the front keeps z of 10 and more, the back z of 10 and less. The ship's height
		// of 40 has no effect, as the plane's normal has no y part.
		EXPECT_NEAR(e.clip_equation.xyzw.w, -side * cut, 1e-3f) << i;
	}

	rec.front_ship.length_left = 0.0f;
	shadow_render_list rest;
	shipfx_shadow_render_blowup(&rest, &s);
	ASSERT_EQ(rest.num_draws(), per_model) << "a burnt half casts nothing";
	EXPECT_FLOAT_EQ(rest.draw_in_order(0).clip_equation.xyzw.z, -1.0f);
	// The model has to let go of the texture before the bitmap is released.
	pm->maps[0].textures[TM_BASE_TYPE].SetTexture(-1);
	bm_release(texture);
}

TEST(CrossSection, LookupUsesEndsAndTheLargerNeighbour)
{
	polymodel pm;
	EXPECT_EQ(get_model_cross_section_at_z(0.0f, &pm), 0.0f) << "fewer than two cross-sections";
	pm.num_xc = 4;
	pm.xc.reset(4);
	const float zs[] = {-30, -10, 10, 30};
	const float rs[] = {5, 9, 7, 3};
	for (int i = 0; i < 4; ++i) {
		pm.xc[static_cast<size_t>(i)].z = zs[i];
		pm.xc[static_cast<size_t>(i)].radius = rs[i];
	}
	struct Case {
		float z, radius;
	};
	// Between two sections the nearer one decides: 15 is 5 away from z 10 and 15 away from z 30,
	// giving radius 7, while 25 is nearer to 30 and gives 3. At 0, midway between -10 and 10, the
	// larger radius 9 is expected. Beyond the ends the end section applies, so -100 gives 5 and
	// 100 gives 3.
	const Case cases[] = {{-100, 5}, {-29, 5}, {0, 9}, {15, 7}, {25, 3}, {100, 3}};
	for (const Case& c : cases) {
		EXPECT_EQ(get_model_cross_section_at_z(c.z, &pm), c.radius) << "z " << c.z;
	}
}

TEST(BreakupConsole, FireTimeMultiplierIsClamped)
{
	const float saved = Bs_exp_fire_time_mult;
	// The stored value is kept between 0.1 and 5: 10 is cut to 5, 0 rises to 0.1, and 2.5 passes
	// through.
	for (const auto& [arg, stored] : {std::pair{"10", 5.0f}, std::pair{"0", 0.1f}, std::pair{"2.5", 2.5f}}) {
		test::run_console_command(std::string("bs_exp_fire_time_mult ") + arg);
		EXPECT_FLOAT_EQ(Bs_exp_fire_time_mult, stored) << arg;
	}
	Bs_exp_fire_time_mult = saved;
}

// Adds weapon class 2, whose shots heal, to the break-up setup, and a helper that creates one such
// shot at the target's position.
class HealingTest : public BreakupTest {
  protected:
	void SetUp() override
	{
		BreakupTest::SetUp();
		Weapon_info.resize(3);
		set_weapon(2, "Medic", WP_LASER);
		Weapon_info[2].wi_flags.set(Weapon::Info_Flags::Heals);
		Weapon_info[2].damage = 30.0f;
	}
	object* heal_shot(object* target)
	{
		const int w = weapon_create(&target->pos, &vmd_identity_matrix, 2, OBJ_INDEX(target));
		EXPECT_GE(w, 0);
		return w >= 0 ? &Objects[w] : nullptr;
	}
};

TEST_F(HealingTest, NeverAboveMaximumNorRaisesTheDestroyed)
{
	const int e1 = add_submodel("engine01", 0, vm_vec_new(0, 0, 0), 1.0f);
	// Only half a unit from the first engine, so distance does not explain why it gets nothing; it
	// stays at zero because it is destroyed.
	const int e2 = add_submodel("engine02", 0, vm_vec_new(0, 0, 0.5f), 1.0f);
	add_submodel_subsystem(SUBSYSTEM_ENGINE, "engine01", e1, 40.0f);
	add_submodel_subsystem(SUBSYSTEM_ENGINE, "engine02", e2, 40.0f);
	object* objp = create(0, "Patient");
	// Without shields the healing goes to the subsystems and the hull.
	objp->flags.set(Object::Object_Flags::No_shields);
	ship& s = ship_of_obj(objp);
	ship_subsys* live = subsys_named(s, "engine01");
	ship_subsys* dead = subsys_named(s, "engine02");
	live->current_hits = 35.0f;
	dead->current_hits = 0.0f;
	// Setting hits directly bypasses the totals, so this sum, 35 + 0, is kept right by hand.
	s.subsys_info[SUBSYSTEM_ENGINE].aggregate_current_hits = 35.0f;
	objp->hull_strength = 90.0f;
	for (ship_spark& spark : s.sparks) {
		// The sparks are set to last far beyond the test, so an elapsed one below was ended by the
		// healing.
		spark.end_time = timestamp(100000);
	}
	object* shot = heal_shot(objp);
	ASSERT_NE(shot, nullptr);
	// Moves the shot onto the live engine, whose position serves as the hit point. 30 healed onto
	// 35 would make 65, and the cap holds it at 40.
	get_subsystem_pos(&shot->pos, objp, live);
	ship_do_healing(objp, shot, &shot->pos, 30.0f, -1, -1, -1, nullptr, nullptr);

	EXPECT_FLOAT_EQ(live->current_hits, 40.0f);
	EXPECT_EQ(dead->current_hits, 0.0f);
	EXPECT_LE(s.subsys_info[SUBSYSTEM_ENGINE].aggregate_current_hits,
	          s.subsys_info[SUBSYSTEM_ENGINE].aggregate_max_hits);
	EXPECT_FLOAT_EQ(objp->hull_strength, 100.0f) << "hull heals the whole amount, up to its maximum";
	for (const ship_spark& spark : s.sparks) {
		EXPECT_TRUE(timestamp_elapsed(spark.end_time)) << "a whole hull puts out every spark";
	}
}

} // namespace
