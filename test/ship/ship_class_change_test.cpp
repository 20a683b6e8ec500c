/*
 * Changes a live ship from one class to another and checks that everything attached to it still
 * points at the right place. Subsystems and docking bays are matched by name, since their
 * positions can differ between the classes. The later cases cover classes that share one model,
 * where the data the model gave to one class's subsystems has to reach the other's. Ship_info is
 * resized before any ship is created, because live subsystems point into its elements.
 */
#include "ship_instance_fixture.h"

#include "ai/aigoals.h"
#include "object/objectdock.h"

namespace {

using ShipClassChangeTest = ShipInstanceTest;

// Whatever held one of the ship's subsystems follows it into the new class by name, or lets go
// when the new class has no such subsystem: nothing keeps pointing into the returned pool.
TEST_F(ShipClassChangeTest, SubsystemReferencesFollowTheirNamesakeOrLetGo)
{
	Ship_info.resize(2);
	fighter(Ship_info[1], "Refit");
	// The order matters: class 0 has the radar at index 0 and the engine at index 1, while class 1
	// has only an engine, at index 0. A reference kept by index would go to the wrong subsystem.
	add_subsystem(Ship_info[0], SUBSYSTEM_RADAR, "radar", 10.0f);
	add_subsystem(Ship_info[0], SUBSYSTEM_ENGINE, "engine", 10.0f);
	add_subsystem(Ship_info[1], SUBSYSTEM_ENGINE, "engine", 40.0f);
	object* objp = create(0, "Changer");
	object* other = create(0, "Hunter", vm_vec_new(0.0f, 0.0f, 300.0f));
	ship& s = ship_of_obj(objp);
	ship_subsys* radar = ship_get_subsys(&s, "radar");
	ship_subsys* engine = ship_get_subsys(&s, "engine");
	ASSERT_NE(radar, nullptr);
	ASSERT_NE(engine, nullptr);
	// Half of the 10 points, so after the change the engine should have half of 40, which is 20.
	engine->current_hits = 5.0f;

	// Two weapons are needed because each can home on only one subsystem: one follows the engine,
	// the other the radar that disappears.
	const int w1 = weapon_create(&other->pos, nullptr, 1, OBJ_INDEX(other));
	const int w2 = weapon_create(&other->pos, nullptr, 1, OBJ_INDEX(other));
	ASSERT_GE(w1, 0);
	ASSERT_GE(w2, 0);
	weapon& on_engine = Weapons[Objects[w1].instance];
	weapon& on_radar = Weapons[Objects[w2].instance];
	on_engine.homing_subsys = engine;
	on_radar.homing_subsys = radar;
	ai_info& hunter = Ai_info[ship_of_obj(other).ai_index];
	set_targeted_subsys(&hunter, radar, OBJ_INDEX(objp));
	hunter.goals[0].ai_mode = AI_GOAL_DESTROY_SUBSYSTEM;
	hunter.goals[0].target_name = s.ship_name;
	// Goals hold a subsystem by its index in the class, not by pointer, so they need renumbering
	// rather than a new address.
	hunter.goals[0].ai_submode = 1; // engine
	hunter.goals[1].ai_mode = AI_GOAL_DESTROY_SUBSYSTEM;
	hunter.goals[1].target_name = s.ship_name;
	hunter.goals[1].ai_submode = 0; // radar
	s.last_targeted_subobject[0] = engine;
	s.last_targeted_subobject[1] = radar;

	change_ship_type(objp->instance, 1);
	// Looked up afresh, because the old radar and engine pointers are stale once the class has
	// changed. From here on they may not be followed.
	ship_subsys* new_engine = ship_get_subsys(&s, "engine");
	ASSERT_NE(new_engine, nullptr);
	EXPECT_EQ(ship_get_subsys(&s, "radar"), nullptr);
	EXPECT_FLOAT_EQ(new_engine->current_hits, 20.0f) << "the damage fraction carries over";
	EXPECT_EQ(on_engine.homing_subsys, new_engine);
	EXPECT_EQ(on_radar.homing_subsys, nullptr);
	EXPECT_EQ(hunter.targeted_subsys, nullptr);
	EXPECT_EQ(hunter.goals[0].ai_mode, AI_GOAL_DESTROY_SUBSYSTEM);
	EXPECT_EQ(hunter.goals[0].ai_submode, 0) << "the goal names the engine's new place";
	EXPECT_NE(hunter.goals[1].ai_mode, AI_GOAL_DESTROY_SUBSYSTEM) << "a goal on a vanished subsystem is dropped";
	EXPECT_EQ(s.last_targeted_subobject[0], new_engine);
	EXPECT_EQ(s.last_targeted_subobject[1], nullptr);

	// The first change lost the hunter's target with the radar. This one targets the engine, which
	// both classes have, and goes back to class 0, where the engine is at index 1 again.
	set_targeted_subsys(&hunter, new_engine, OBJ_INDEX(objp));
	change_ship_type(objp->instance, 0);
	EXPECT_EQ(hunter.targeted_subsys, ship_get_subsys(&s, "engine")) << "a kept target is set again";
}

void name_docks(polymodel* pm, std::initializer_list<const char*> names)
{
	// The position in the list becomes the bay number, which is what the docking calls below use.
	pm->n_docks = static_cast<int>(names.size());
	pm->docking_bays.reset(names.size());
	size_t i = 0;
	for (const char* name : names) {
		strcpy_s(pm->docking_bays[i].name, name);
		pm->docking_bays[i].num_slots = 2;
		++i;
	}
}

// A docking follows its bay by name into the new model; a bay the new model lacks lets go.
TEST_F(ShipClassChangeTest, DockingsMoveToTheBayOfTheSameNameOrUndock)
{
	constexpr int Refit_slot = Model_slot + 1;
	polymodel* refit = model_test::install_mesh_model(Refit_slot, qmf::box(5.0f));
	refit->mass = 10.0f;
	set_banks(refit->gun_banks, refit->n_guns, {4, 4});
	set_banks(refit->missile_banks, refit->n_missiles, {2});
	name_docks(pm, {"port", "stern"});
	// Stern moves from bay 1 to bay 0, and port is gone. Since port was bay 0, matching by number
	// would leave the port cargo attached to the stern bay.
	name_docks(refit, {"stern", "keel"});
	Ship_info.resize(2);
	fighter(Ship_info[1], "Refit");
	// The class and its model are tied by both file name and model number, so that the change
	// finds the model installed above.
	strcpy_s(Ship_info[1].qmf_file, refit->filename);
	Ship_info[1].model_num = refit->id; // as page-in leaves it
	object* carrier = create(0, "Carrier");
	object* port_cargo = create(0, "Port cargo", vm_vec_new(0.0f, 0.0f, 50.0f));
	object* stern_cargo = create(0, "Stern cargo", vm_vec_new(0.0f, 0.0f, -50.0f));
	// The carrier uses bay 0, port, for the first cargo and bay 1, stern, for the second; both
	// cargo ships use their own bay 0.
	dock_dock_objects(carrier, 0, port_cargo, 0);
	dock_dock_objects(carrier, 1, stern_cargo, 0);

	change_ship_type(carrier->instance, 1);
	EXPECT_FALSE(dock_check_find_direct_docked_object(carrier, port_cargo)) << "the refit has no port bay";
	ASSERT_TRUE(dock_check_find_direct_docked_object(carrier, stern_cargo));
	EXPECT_EQ(dock_find_dockpoint_used_by_object(carrier, stern_cargo), 0) << "the stern bay is first in the refit";
	// Undocks before the model goes, so that no docking refers to a bay of an unloaded model.
	dock_undock_all(carrier);
	model_unload(Refit_slot, 1);
}

// An engine on a special point as the model loader links it for the first class of a model.
model_subsystem linked_engine(int model_num)
{
	model_subsystem ms;
	strcpy_s(ms.subobj_name, "engine");
	strcpy_s(ms.name, "Main drive");
	ms.type = SUBSYSTEM_ENGINE;
	// The model number, type, position and radius come from the model and are what a second class
	// should receive. The strength set below belongs to the class.
	ms.model_num = model_num;
	ms.pnt = vm_vec_new(0.0f, 0.0f, -5.0f);
	ms.radius = 4.0f;
	ms.max_subsys_strength = 30.0f;
	return ms;
}

// The same engine as the table gives it to a second class of the model: not linked to anything.
model_subsystem unlinked_engine()
{
	model_subsystem ms;
	// Differs from "engine" in case and in the plural ending, yet the cases below expect the two
	// to be matched.
	strcpy_s(ms.subobj_name, "Engines");
	// The model number, position and radius keep their defaults, so a successful copy shows up in
	// each of them.
	ms.type = SUBSYSTEM_UNKNOWN;
	ms.max_subsys_strength = 60.0f;
	return ms;
}

// Classes sharing a model share what the model gave their subsystems, whichever class was linked.
TEST_F(ShipClassChangeTest, ClassesSharingAModelCopyTheLinkedSubsystems)
{
	// The middle case has only the class being fixed up linked, so the data must also flow from it
	// back to the other class. With neither linked there is nothing to copy.
	struct Case {
		bool first_linked, second_linked, copied;
	} const cases[] = {{true, false, true}, {false, true, true}, {false, false, false}};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.first_linked << c.second_linked);
		// Shrinking first throws away the second class, so the next resize builds a fresh one
		// without the Path_fixup flag or subsystems of the previous case.
		Ship_info.resize(1);
		Ship_info.resize(2);
		fighter(Ship_info[1], "Variant");
		for (ship_info* si : {&Ship_info[0], &Ship_info[1]}) {
			si->model_num = pm->id;
			const bool linked = si == &Ship_info[0] ? c.first_linked : c.second_linked;
			si->subsystems = {linked ? linked_engine(pm->id) : unlinked_engine()};
			si->n_subsystems = 1;
		}
		// Called for the second class alone, although the checks below expect both classes to be
		// linked afterwards.
		ship_copy_subsystem_fixup(&Ship_info[1]);
		EXPECT_EQ(Ship_info[1].flags[Ship::Info_Flags::Path_fixup], c.copied);
		for (const ship_info& si : Ship_info) {
			const model_subsystem& ms = si.subsystems[0];
			EXPECT_EQ(ms.model_num, c.copied ? pm->id : -1) << si.name;
			EXPECT_EQ(ms.type, c.copied ? SUBSYSTEM_ENGINE : SUBSYSTEM_UNKNOWN) << si.name;
			EXPECT_FLOAT_EQ(ms.radius, c.copied ? 4.0f : 0.0f) << si.name;
			EXPECT_FLOAT_EQ(ms.pnt.xyz.z, c.copied ? -5.0f : 0.0f) << si.name;
		}
		// 30 when this class had the linked engine from the start, otherwise its own 60. The first
		// class's 30 must not come over with the model data.
		EXPECT_FLOAT_EQ(Ship_info[1].subsystems[0].max_subsys_strength, c.second_linked ? 30.0f : 60.0f)
		    << "the class's own strength is not model data";
	}
}

// A change into a class whose model another class loaded first keeps the ship's subsystems.
TEST_F(ShipClassChangeTest, ChangeIntoASecondClassOfALoadedModelLinksItsSubsystems)
{
	Ship_info.resize(2);
	fighter(Ship_info[1], "Variant");
	// Only class 0 is given the model number, as if it had loaded the model; the second class has
	// to be linked during the change itself.
	Ship_info[0].model_num = pm->id;
	Ship_info[0].subsystems = {linked_engine(pm->id)};
	Ship_info[0].n_subsystems = 1;
	Ship_info[1].subsystems = {unlinked_engine()};
	Ship_info[1].n_subsystems = 1;
	object* objp = create(0, "Changer");
	ship& s = ship_of_obj(objp);

	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	change_ship_type(objp->instance, 1);
	// Cleared before the checks because the recorder points at a local vector.
	os::dialogs::set_warning_recorder(nullptr);
	// The message is evaluated only when the check fails, so front() is not called on an empty
	// vector.
	EXPECT_TRUE(warnings.empty()) << warnings.front();
	const ship_subsys* engine = ship_get_subsys(&s, "engine");
	ASSERT_NE(engine, nullptr);
	// The live subsystem must point at the new class's own entry, not at the class 0 entry that
	// supplied the model data.
	EXPECT_EQ(engine->system_info, &Ship_info[1].subsystems[0]);
	EXPECT_EQ(engine->system_info->type, SUBSYSTEM_ENGINE);
	EXPECT_FLOAT_EQ(engine->system_info->radius, 4.0f);
	// Radius 4 came from class 0 through the shared model, while the 60 points are the second
	// class's own strength.
	EXPECT_FLOAT_EQ(engine->max_hits, 60.0f);
}

} // namespace
