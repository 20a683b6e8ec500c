/*
 * Checks the lookups that go from an object, by its type and instance, to the table holding its
 * hull or shield maximum, team or model. A test fills in the few records its objects point to and
 * then asks. Some unsuitable inputs give a neutral answer such as 0, -1 or null while others raise
 * an assertion, and the tests pin down which is which.
 */
#include "object_fixture.h"

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "model/model.h"
#include "object/objectshield.h"
#include "prop/prop.h"
#include "weapon/weapon.h"

namespace {

using object_test::PoolTest;

class QueryTest : public PoolTest {
  protected:
	void SetUp() override
	{
		PoolTest::SetUp();
		Ship_info.clear();
		Ship_info.resize(2);
		for (auto& si : Ship_info) {
			si.flags.set(Ship::Info_Flags::Escapepod);
		}
		Weapon_info.assign(2, weapon_info());
		Debris.clear();
		Props.clear();
		Prop_info.clear();
		Asteroid_info.clear();
		Jump_nodes.clear();
		for (auto& w : Weapons) {
			w = weapon();
		}
	}
	void TearDown() override
	{
		Ship_info.clear();
		Weapon_info.clear();
		Debris.clear();
		Props.clear();
		Prop_info.clear();
		Asteroid_info.clear();
		Jump_nodes.clear();
		Player_ship = nullptr;
		// A test may have stored the address of a local model here. That local is gone once the
		// test body ends, so the slots are nulled before the base class deletes the objects.
		for (auto& m : Polygon_models) {
			m = nullptr;
		}
		Polygon_model_instances.clear();
		PoolTest::TearDown();
	}
};

TEST_F(QueryTest, HullFractionsHonourNegativeHull)
{
	object* objp = &Objects[make_ship(3)];
	Ships[3].ship_max_hull_strength = 100.0f;
	objp->hull_strength = -20.0f;
	objp->sim_hull_strength = 150.0f;
	// -20 of 100 is -0.2 when negatives are allowed and is held at 0 otherwise. There is no cap at
	// the top: 150 of 100 gives 1.5.
	EXPECT_FLOAT_EQ(get_hull_pct(objp, true), -0.2f);
	EXPECT_FLOAT_EQ(get_hull_pct(objp, false), 0.0f);
	EXPECT_FLOAT_EQ(get_sim_hull_pct(objp, false), 1.5f);

	ship_registry_entry entry;
	// The entry names the object and the ship slot separately, and both must mean the same ship.
	entry.objnum = OBJ_INDEX(objp);
	entry.shipnum = 3;
	EXPECT_FLOAT_EQ(get_hull_pct(&entry, true), -0.2f);
	EXPECT_FLOAT_EQ(get_sim_hull_pct(&entry), 1.5f);

	object* weapon = &Objects[make(OBJ_WEAPON, vmd_zero_vector, {}, 0)];
	// Hull fractions are for types with a hull maximum above zero; a weapon, or a ship whose
	// maximum is 0, raises an assertion.
	EXPECT_THROW(get_hull_pct(weapon), os::dialogs::AssertException);
	Ships[3].ship_max_hull_strength = 0.0f;
	EXPECT_THROW(get_hull_pct(objp), os::dialogs::AssertException);
}

TEST_F(QueryTest, ShieldFraction)
{
	object* objp = &Objects[make_ship(0)];
	Ships[0].ship_max_shield_strength = 400.0f;
	objp->shield_quadrant.assign({50, 50, 50, 50});
	// The quadrants add up to 200, and 200 / 400 is 0.5.
	EXPECT_FLOAT_EQ(get_shield_pct(objp), 0.5f);
	ship_registry_entry entry;
	entry.objnum = OBJ_INDEX(objp);
	entry.shipnum = 0;
	EXPECT_FLOAT_EQ(get_shield_pct(&entry), 0.5f);

	// Unlike hull, a zero shield maximum or an object without shields simply gives 0.
	Ships[0].ship_max_shield_strength = 0.0f;
	EXPECT_EQ(get_shield_pct(objp), 0.0f);
	EXPECT_EQ(get_shield_pct(&Objects[make(OBJ_WEAPON, vmd_zero_vector, {}, 0)]), 0.0f);
}

TEST_F(QueryTest, TeamsByType)
{
	object* ship_obj = &Objects[make_ship(1)];
	Ships[1].team = 2;
	EXPECT_EQ(obj_team(ship_obj), 2);

	Debris.resize(1);
	Debris[0].team = 3;
	EXPECT_EQ(obj_team(&Objects[make(OBJ_DEBRIS, vmd_zero_vector, {}, 0)]), 3);
	Debris[0].team = -1;
	// The message is checked too, so that an assertion raised for another reason does not pass.
	try {
		obj_team(&Objects[make(OBJ_DEBRIS, vmd_zero_vector, {}, 0)]);
		ADD_FAILURE() << "no assertion";
	} catch (const os::dialogs::AssertException& e) {
		EXPECT_NE(std::string(e.what()).find("debris object with no team"), std::string::npos);
	}

	// A jump node answers with the team of the player's ship, so Player_ship must be set first.
	Player_ship = &Ships[1];
	EXPECT_EQ(obj_team(&Objects[make(OBJ_JUMP_NODE, vmd_zero_vector, {}, 0)]), 2);
	EXPECT_THROW(obj_team(&Objects[make(OBJ_FIREBALL, vmd_zero_vector, {}, 0)]), os::dialogs::AssertException);

	// Asteroids belong to the team table's traitor team.
	const int saved_traitor = Iff_traitor;
	Iff_traitor = 4;
	EXPECT_EQ(obj_team(&Objects[make(OBJ_ASTEROID, vmd_zero_vector, {}, 0)]), 4);
	// TearDown does not reset this global. A failed EXPECT above does not end the test, so this
	// line is still reached.
	Iff_traitor = saved_traitor;
}

TEST_F(QueryTest, ModelNumbersByType)
{
	// The path is object to Ships[2] to Ship_info[1] to model 7. The indexes differ so that mixing
	// them up would show. The instance number, 4, is read from the ship itself.
	Ship_info[1].model_num = 7;
	object* ship_obj = &Objects[make_ship(2)];
	Ships[2].ship_info_index = 1;
	Ships[2].model_instance_num = 4;
	EXPECT_EQ(object_get_model_num(ship_obj), 7);
	EXPECT_EQ(object_get_model_instance_num(ship_obj), 4);

	Weapon_info[0].model_num = -1;
	Weapons[5].weapon_info_index = 0;
	object* laser = &Objects[make(OBJ_WEAPON, vmd_zero_vector, {}, 5)];
	// A weapon class without a model gives -1, which becomes a null model pointer.
	EXPECT_EQ(object_get_model_num(laser), -1);
	EXPECT_EQ(object_get_model(laser), nullptr);

	Asteroid_info.resize(1);
	Asteroid_info[0].subtypes.resize(3);
	Asteroid_info[0].subtypes[2].model_number = 9;
	Asteroids[0] = asteroid();
	Asteroids[0].asteroid_type = 0;
	// Type picks the asteroid class and subtype the model within it: class 0, subtype 2, model 9.
	Asteroids[0].asteroid_subtype = 2;
	Asteroids[0].model_instance_num = 6;
	object* rock = &Objects[make(OBJ_ASTEROID, vmd_zero_vector, {}, 0)];
	EXPECT_EQ(object_get_model_num(rock), 9);
	EXPECT_EQ(object_get_model_instance_num(rock), 6);

	Prop_info.resize(1);
	Prop_info[0].model_num = 11;
	Props.resize(2);
	// Slot 0 is left empty on purpose; a prop object pointing at it gives -1.
	Props[1].emplace();
	Props[1]->prop_info_index = 0;
	Props[1]->model_instance_num = 12;
	Props[1]->objnum = make(OBJ_PROP, vmd_zero_vector, {}, 1);
	EXPECT_EQ(object_get_model_num(&Objects[Props[1]->objnum]), 11);
	EXPECT_EQ(object_get_model_num(&Objects[make(OBJ_PROP, vmd_zero_vector, {}, 0)]), -1);

	const int node_obj = make(OBJ_JUMP_NODE);
	// Jump nodes are matched by object number, not by instance, so an object with no entry in the
	// list raises an assertion.
	Jump_nodes.emplace_back(node_obj, 13);
	EXPECT_EQ(object_get_model_instance_num(&Objects[node_obj]), 13);
	EXPECT_THROW(object_get_model_instance_num(&Objects[make(OBJ_JUMP_NODE)]), os::dialogs::AssertException);

	EXPECT_EQ(object_get_model_num(&Objects[make(OBJ_FIREBALL)]), -1);
	EXPECT_EQ(object_get_model_instance_num(nullptr), -1);

	polymodel pm;
	pm.id = 7;
	polymodel_instance pmi;
	Polygon_models[7] = &pm;
	// The ship's instance number is 4, so the table needs at least five slots.
	Polygon_model_instances.assign(5, nullptr);
	Polygon_model_instances[4] = &pmi;
	EXPECT_EQ(object_get_model(ship_obj), &pm);
	EXPECT_EQ(object_get_model_instance(ship_obj), &pmi);
}

} // namespace
