// Filling, replacing and emptying the mission's asteroid field over an in-memory rock model.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asteroid/asteroid.h"
#include "io/timer.h"
#include "model/model_helpers.h"
#include "object/object.h"
#include "osapi/dialogs.h"

namespace {

// Gives every test four asteroid kinds that share one box model of half extent 10, and a freshly
// reset field. The tests fill in Asteroid_field, create the asteroids and then compare the
// counters with the object and asteroid lists.
class AsteroidFieldTest : public ::testing::Test {
  protected:
	static constexpr int Rock_slot = 23;

	void SetUp() override
	{
		timer_init();
		obj_init();
		model_load(nullptr);
		model_test::install_mesh_model(Rock_slot, qmf::box(10.0f));
		Asteroid_info.clear();
		Asteroid_info.resize(4);
		const char* const names[] = {"Small", "Medium", "Large", "Junk"};
		for (int i = 0; i < 4; ++i) {
			asteroid_info& info = Asteroid_info[static_cast<size_t>(i)];
			strcpy_s(info.name, names[i]);
			// Kinds 0 to 2 are the three sizes and kind 3 is debris, so the index doubles as the
			// type for the real asteroids.
			info.type = i < 3 ? i : ASTEROID_TYPE_DEBRIS;
			info.max_speed = 50.0f;
			info.initial_asteroid_strength = 100.0f;
			info.num_detail_levels = 1;
			asteroid_subtype_info sub;
			// The subtype name must match the one listed in field_asteroid_type, or the field has
			// no type to create.
			sub.type_name = "Brown";
			sub.model_number = Rock_slot;
			info.subtypes.push_back(sub);
		}
		asteroid_level_init();
	}
	void TearDown() override
	{
		remove_all_asteroids();
		asteroid_level_init();
		obj_delete_all();
		Asteroid_info.clear();
		model_unload(Rock_slot, 1);
		// A test may have handed over its local vector as the recorder, so the pointer is cleared
		// before anything else can warn.
		os::dialogs::set_warning_recorder(nullptr);
	}

	static void asteroid_field_of(int n)
	{
		Asteroid_field.num_initial_asteroids = n;
		Asteroid_field.debris_genre = DG_ASTEROID;
		Asteroid_field.field_asteroid_type = {"Brown"};
	}
	// Walks both object lists, because a new object stays in the create list until it is merged.
	// Objects already marked for deletion are left out of the used list's count.
	static int live_asteroids()
	{
		int n = 0;
		for (object* o = obj_used_list.next; o != &obj_used_list; o = o->next) {
			n += o->type == OBJ_ASTEROID && !o->flags[Object::Object_Flags::Should_be_dead] ? 1 : 0;
		}
		for (object* o = obj_create_list.next; o != &obj_create_list; o = o->next) {
			n += o->type == OBJ_ASTEROID ? 1 : 0;
		}
		return n;
	}
};

TEST_F(AsteroidFieldTest, DensityFillsTheBoxAndKeepsTheInnerBoxClear)
{
	asteroid_field_of(100);
	Asteroid_field.has_inner_bound = true;
	asteroid_create_all();
	EXPECT_EQ(Num_asteroids, 100);
	EXPECT_EQ(live_asteroids(), 100);
	int listed = 0;
	for (asteroid_obj* node = GET_FIRST(&Asteroid_obj_list); node != END_OF_LIST(&Asteroid_obj_list);
	     node = GET_NEXT(node)) {
		const object& o = Objects[node->objnum];
		EXPECT_EQ(Asteroids[o.instance].asteroid_type, ASTEROID_TYPE_LARGE);
		EXPECT_FALSE(asteroid_in_inner_bound(&Asteroid_field, &o.pos, 0.0f));
		for (int a = 0; a < 3; ++a) {
			// The reset field reaches 1000 from the centre on each axis.
			EXPECT_LE(std::fabs(o.pos.a1d[a]), 1000.0f);
		}
		EXPECT_LE(vm_vec_mag(&o.phys_info.vel), 50.0f) << "speeds are capped";
		++listed;
	}
	// The linked list, Num_asteroids and the object count must all agree at 100.
	EXPECT_EQ(listed, 100);

	// Each coordinate jumps 1000 towards the other side: 100 becomes -900, -400 becomes 600 and
	// 250 becomes -750. The point leaves the inner box without being placed at random.
	vec3d p = vm_vec_new(100.0f, -400.0f, 250.0f);
	inner_bound_pos_fixup(&Asteroid_field, &p);
	EXPECT_FLOAT_EQ(p.xyz.x, -900.0f);
	EXPECT_FLOAT_EQ(p.xyz.y, 600.0f);
	EXPECT_FLOAT_EQ(p.xyz.z, -750.0f);

	remove_all_asteroids();
	EXPECT_EQ(Num_asteroids, 0);
	EXPECT_TRUE(EMPTY(&Asteroid_obj_list));
}

TEST_F(AsteroidFieldTest, BadBoxesAndMissingTypesCreateNothing)
{
	struct Case {
		bool inner;
		int axis;
		const char* warning;
	};
	const Case cases[] = {
		{false, 0, "Asteroid field Outer Bound Min X is greater than or equal to Max X. Aborting asteroid creation!"},
		{false, 2, "Asteroid field Outer Bound Min Z is greater than or equal to Max Z. Aborting asteroid creation!"},
		{true, 1, "Asteroid field Inner Bound Min Y is greater than or equal to Max Y. Aborting asteroid creation!"},
	};
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	for (const Case& c : cases) {
		// Each case starts from a reset field, so the bad axis of the one before is gone.
		asteroid_level_init();
		asteroid_field_of(10);
		vec3d& mn = c.inner ? Asteroid_field.inner_min_bound : Asteroid_field.min_bound;
		vec3d& mx = c.inner ? Asteroid_field.inner_max_bound : Asteroid_field.max_bound;
		// Equal bounds are enough to refuse the box, since one without thickness has no room to
		// place anything.
		mn.a1d[c.axis] = mx.a1d[c.axis];
		warnings.clear();
		asteroid_create_all();
		// Fatal on purpose, because warnings[0] is read next and would not exist in an empty
		// vector.
		ASSERT_EQ(warnings.size(), 1u);
		EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
		EXPECT_EQ(Num_asteroids, 0);
	}
	asteroid_level_init();
	// The reset leaves the list of types empty and the count alone is set, so the request fails
	// for lack of types and not for its bounds.
	Asteroid_field.num_initial_asteroids = 5;
	warnings.clear();
	asteroid_create_all();
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("An asteroid field is enabled, but no asteroid types were enabled."), std::string::npos);
	EXPECT_EQ(Num_asteroids, 0);
}

TEST_F(AsteroidFieldTest, SpeedCapping)
{
	struct Case {
		float speed, capped;
	};
	// With a max_speed of 50, 250 is halved twice to 62.5 and then cut by a quarter to 46.875. 75
	// loses just the quarter and ends at 56.25, still above 50, while 45 passes unchanged.
	const Case cases[] = {{250.0f, 46.875f}, {75.0f, 56.25f}, {45.0f, 45.0f}};
	for (const Case& c : cases) {
		EXPECT_FLOAT_EQ(asteroid_cap_speed(0, c.speed), c.capped) << c.speed;
	}
}

TEST_F(AsteroidFieldTest, OperatorsReplaceTheField)
{
	const vec3d mn = vm_vec_new(-200, -200, -200), mx = vm_vec_new(200, 200, 200);
	asteroid_create_asteroid_field(12, 3, 10, &mn, &mx, false, nullptr, nullptr, {"Brown"});
	EXPECT_EQ(Num_asteroids, 12);
	EXPECT_EQ(Asteroid_field.field_type, FT_ACTIVE);
	EXPECT_TRUE(Asteroid_field.enhanced_visibility_checks);
	// The corners of this box are only about 346 from its centre, yet the radius is 3000, so it
	// does not shrink with a small box.
	EXPECT_FLOAT_EQ(Asteroid_field.bound_rad, 3000.0f);

	// The -1 in the list names no kind, so every piece must be of kind 3.
	asteroid_create_debris_field(7, 5, {3, -1}, &mn, &mx, false);
	EXPECT_EQ(Num_asteroids, 7) << "the old members are gone";
	EXPECT_EQ(Asteroid_field.field_type, FT_PASSIVE);
	for (const asteroid& a : Asteroids) {
		// Entries not in use may still hold the type of a removed asteroid.
		if (a.flags & AF_USED) {
			EXPECT_EQ(a.asteroid_type, 3);
		}
	}

	// A count of zero clears the field and makes nothing new.
	asteroid_create_asteroid_field(0, 1, 10, &mn, &mx, false, nullptr, nullptr, {"Brown"});
	EXPECT_EQ(Num_asteroids, 0);
	EXPECT_EQ(Asteroid_field.num_initial_asteroids, 0);
}

} // namespace
