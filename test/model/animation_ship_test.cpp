/*
 * Loads weapon, ship and animation tables from text and checks that the resulting ship classes can
 * drive a live model instance. The tests write their tables first, call load(), then fetch the
 * class from Ship_info and try its animations and submodel handles on an instance of a hand-built
 * model. That model sits in a fixed slot of the global Polygon_models array, and the animation
 * registries are static, so teardown has to empty them between tests.
 */
#include <cstring>
#include <string>

#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "object/object.h"
#include "ship/class_tables_fixture.h"
#include "ship/ship.h"

using namespace animation;

namespace {

// Ship classes that name table animations, with a three-submodel model ("door", "arm", "hatch")
// standing in for their model.
class ShipAnimationTest : public ClassTablesTest {
  protected:
	void SetUp() override
	{
		ClassTablesTest::SetUp();
		table("weapons.tbl", Minimal_weapons);
		// Ownership passes to Polygon_models, and TearDown gives the slot to model_unload, so
		// nothing here deletes it.
		auto* pm = new polymodel();
		pm->id = Slot;
		std::snprintf(pm->filename, sizeof(pm->filename), "animship.qmf");
		pm->n_models = 3;
		pm->submodel.reset(3);
		const char* names[] = {"door", "arm", "hatch"};
		for (int i = 0; i < 3; ++i) {
			std::strcpy(pm->submodel[i].name, names[i]);
			pm->submodel[i].flags.set(Model::Submodel_flags::Can_move);
			pm->submodel[i].rotation_axis = vec3d{{{0.0f, 1.0f, 0.0f}}};
		}
		pm->n_detail_levels = 1;
		Polygon_models[Slot] = pm;
	}
	void TearDown() override
	{
		// Order matters: animations stop while the instances they pose still exist, and the
		// instances go before the model they were created from.
		ModelAnimationSet::stopAnimations();
		ModelAnimationSet::s_animationById.clear();
		ModelAnimationParseHelper::s_animationsById.clear();
		ModelAnimationParseHelper::s_moveablesById.clear();
		model_instance_free_all();
		model_unload(Slot, 1);
		ClassTablesTest::TearDown();
	}
	void load()
	{
		start_shell();
		// Has to run before ship_init, because ships.tbl refers to animations and moveables by
		// name and can only pick up those already parsed.
		ModelAnimationParseHelper::parseTables();
		armor_init();
		weapon_init();
		ship_init();
	}

	static constexpr int Slot = 9;
};

// Wave names its target with +Turret Base, so it is resolved through a subsystem of the class
// rather than directly by submodel name.
const char* const Anims = "#Animations\n"
                          "$Name: Open\n$Type: initial\n"
                          "$Set Orientation:\n +Angle: 0, 90, 0\n +Submodel: door\n"
                          "$Name: Wave\n$Type: on-spawn\n"
                          "$Rotation:\n +Angle: 0, 90, 0\n +Time: 1\n +Turret Base: Arm\n"
                          "$Name: Seat\n$Type: scripted\n$Wait: +Time: 1\n"
                          "#End\n"
                          "#Moveables\n"
                          "$Name: Crane\n$Type: Translation\n+Submodel: hatch\n+Velocity: 1, 1, 1\n"
                          "#End\n";

TEST_F(ShipAnimationTest, ClassesFillTheirSetsAndShipsStartFromThem)
{
	game_file("data/tables/ship-anim.tbm", Anims);
	table("ships.tbl", "#Ship Classes\n$Name: Hauler\n"
	                   "$Cockpit QMF file: cockpit.qmf\n$Cockpit Animations: ( \"Seat\" )\n"
	                   "$Animations: ( \"Open\" \"Wave\" )\n$Animation Moveables: ( \"crane\" )\n"
	                   "$Subsystem: arm, 1, 0\n"
	                   "$animation: triggered\n$type: scripted\n+relative_angle: 0, 45, 0\n+velocity: 0, 45, 0\n"
	                   "#End\n");
	load();
	ship_info& sip = Ship_info[static_cast<size_t>(ship_info_lookup("Hauler"))];
	EXPECT_EQ(sip.cockpit_animations.getRegisteredAnimNames().count("Seat"), 1u);
	EXPECT_EQ(sip.cockpit_animations.getRegisteredAnimNames().count("Open"), 0u);
	EXPECT_EQ(sip.animations.getRegisteredMoveables().size(), 1u);
	EXPECT_EQ(ModelAnimationSet::s_animationById.count(ModelAnimationParseHelper::getUniqueAnimationID("Seat", 'c', "Hauler")),
	          1u);

	// The turret handle finds its subsystem's submodel through the ship's class.
	ASSERT_FALSE(sip.subsystems.empty());
	// The base is set by hand to submodel 1 and the barrel to 2, giving a turret handle two
	// distinct submodels to choose between.
	sip.subsystems[0].subobj_num = 1;
	sip.subsystems[0].turret_gun_sobj = 2;
	EXPECT_EQ(anim_name_from_subsys(&sip.subsystems[0]), "arm");

	const int objnum = 50;
	Objects[objnum].type = OBJ_SHIP;
	Objects[objnum].instance = 3;
	Ships[3].ship_info_index = ship_info_lookup("Hauler");
	Ships[3].model_instance_num = model_create_instance(objnum, Slot);
	polymodel_instance* pmi = model_get_instance(Ships[3].model_instance_num);

	anim_set_initial_states(&Ships[3]);
	// The initial pose is in place at once; the spawn animation runs.
	angles a;
	vm_extract_angles_matrix(&a, &pmi->submodel[0].canonical_orient);
	EXPECT_NEAR(a.h, PI / 2.0f, 1e-4f);
	// The two-second step overshoots Wave's one second, so the angle must stop at 90 degrees
	// instead of going on to 180.
	ModelAnimation::stepAnimations(2.0f, pmi);
	EXPECT_NEAR(pmi->submodel[1].cur_angle, PI / 2.0f, 1e-3f) << "the turret base turns, not the barrel";
	EXPECT_EQ(pmi->submodel[2].cur_angle, 0.0f);
	EXPECT_TRUE(sip.animations.updateMoveable(pmi, "Crane", {100, 0, 0}));

	// The subsystem's legacy block is an ordinary scripted animation of its submodel.
	EXPECT_EQ(sip.animations.get(pmi, ModelAnimationTriggerType::Scripted, "arm").animations.size(), 1u);

	// Objects and Ships outlive the test, and TearDown does not reset these entries itself, so
	// they are emptied here.
	Objects[objnum].type = OBJ_NONE;
	Objects[objnum].instance = -1;
	Ships[3].ship_info_index = -1;
	Ships[3].model_instance_num = -1;
}

TEST_F(ShipAnimationTest, TurretHandlesKeepToTheirClass)
{
	table("ships.tbl", "#Ship Classes\n$Name: Hauler\n$Subsystem: arm, 1, 0\n#End\n");
	load();
	ship_info& sip = Ship_info[static_cast<size_t>(ship_info_lookup("Hauler"))];
	sip.subsystems[0].subobj_num = 1;
	struct Case {
		bool barrel;
		int gun;
		const char* className;
		int found; // submodel number, -1 for none
	};
	// With base 1, gun 2 gives the barrel as 2; gun 1 is the base itself, so there is no separate
	// barrel and the result is none. An unknown class finds nothing.
	const Case cases[] = {
	    {false, 2, "Hauler", 1}, {true, 2, "Hauler", 2}, {true, 1, "Hauler", -1}, {false, 2, "Nobody", -1}};
	const int instance = model_create_instance(-1, Slot);
	polymodel_instance* pmi = model_get_instance(instance);
	for (const Case& c : cases) {
		sip.subsystems[0].turret_gun_sobj = c.gun;
		ModelAnimationSubmodelTurret turret("ARM", c.barrel, c.className);
		submodel_instance* smi = turret.findSubmodel(pmi).first;
		EXPECT_EQ(smi != nullptr ? static_cast<int>(smi - &pmi->submodel[0]) : -1, c.found) << c.barrel << c.gun;
	}

	// A set maps another set's turret handle onto its own class.
	ModelAnimationSet mine("Hauler");
	auto other = std::make_shared<ModelAnimationSubmodelTurret>("arm", true, "Else");
	auto mapped = mine.getSubmodel(other);
	EXPECT_EQ(static_cast<ModelAnimationSubmodelTurret*>(mapped.get())->shipClass(), "Hauler");
	// Asking again for the same name, class and barrel returns the stored handle, while a plain
	// submodel handle of that name is a different one.
	EXPECT_EQ(mine.getSubmodel("arm", "Hauler", true), mapped);
	EXPECT_NE(mine.getSubmodel("arm"), mapped);
}

} // namespace
