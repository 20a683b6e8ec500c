/*
 * Tests action programs from table text to visible effect. The text is parsed into a ProgramSet, a
 * weapon's creation or a beam's warmdown starts its programs, and the simulation executor steps
 * them until they finish, fail or lose their host. The fixtures fill the engine's global tables
 * before each test and clear them afterwards, because objects, weapons, ships and particles are
 * shared by the whole process. Most tests trigger an event, advance time with frame, then compare
 * the count of running programs and the particles. Others step an instance by hand, read captured
 * reports or query the effect hosts directly.
 */
#include "particle/particle_fixture.h"

#include "actions/Program.h"
#include "executor/executor.h"
#include "gamesnd/gamesnd.h"
#include "object/object.h"
#include "parse/parse_fixture.h"
#include "particle/hosts/EffectHosts.h"
#include "test_util.h"
#include "tracing/Monitor.h"
#include "model/model.h"
#include "ship/ship.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

using namespace particletest;

namespace {

// Provides weapon class 0 and an effect named "Puff" that emits a single particle, so a particle
// count of one means the effect started exactly once.
class ProgramTest : public ParticleTest {
  protected:
	void SetUp() override
	{
		ParticleTest::SetUp();
		obj_init();
		for (auto& wp : Weapons) {
			wp = weapon();
		}
		auto puff = still_effect("Puff");
		puff.m_particleNum = ::util::UniformFloatRange(1.0f);
		// Large enough that culling at creation keeps every particle.
		puff.m_radius = ::util::UniformFloatRange(100.0f);
		manager().addEffect(std::move(puff));
		Weapon_info.assign(1, weapon_info());
		Weapon_info[0].render_type = WRT_LASER;
		Weapon_info[0].subtype = WP_LASER;
	}

	void TearDown() override
	{
		// Runners must end first, while the weapon classes and the particle manager they may use
		// are still in place.
		drain();
		Weapon_info.clear();
		for (auto& wp : Weapons) {
			wp = weapon();
		}
		obj_init();
		stop_parse();
		// These flags are process-wide, so they get fixed values here to keep a change made during
		// one test out of the next.
		running_unittests = true;
		Cmdline_noparseerrors = 0;
		ParticleTest::TearDown();
	}

	// Reads the creation programs of weapon class 0 from a table snippet.
	static void read_on_create(const std::string& text)
	{
		// Loading sets the global parse position, from which parseProgramSet then reads. The file
		// name given here is the one that appears in warnings.
		load_table_text(text, "test-wep.tbm");
		Weapon_info[0].on_create_program =
		    actions::ProgramSet::parseProgramSet("$On Create:", {actions::ProgramContextFlags::HasObject});
	}

	// One simulation frame of the executor, after the clock moved.
	static void frame(int ms)
	{
		// The order matters: programs see the new time, and an effect they start is processed by
		// the particle manager in the same frame. The 0.1 second particle step is fixed and does
		// not depend on ms.
		advance_ms(ms);
		executor::OnSimulationExecutor->process();
		manager().doFrame(0.1f);
	}

	// Lets every runner end by removing their weapons.
	static void drain()
	{
		obj_init();
		executor::OnSimulationExecutor->process();
	}

	// The counter covers the whole process, so tests compare it with a value taken beforehand
	// instead of with zero.
	static int running() { return actions::runningProgramsMonitor().value(); }

	static int fire()
	{
		// The position z = 100 is the base for later checks: a program offset of 5 must put the
		// particle at 105.
		const vec3d pos = vec(0, 0, 100);
		return weapon_create(&pos, &vmd_identity_matrix, 0, -1);
	}
};

TEST_F(ProgramTest, CreationProgramWaitsThenStartsItsEffectAtTheSetPosition)
{
	read_on_create("$On Create:\n"
	               "+Set Position: (0 0 5)\n"
	               "+Wait: 1.5\n"
	               "+Start Particle Effect: \"Puff\"\n"
	               "$Animations:\n");
	// Parsing must stop at a tag that is not its own and leave it unread for whatever reads the
	// table next.
	EXPECT_NE(std::string(Mp).find("$Animations:"), std::string::npos);
	ASSERT_EQ(Weapon_info[0].on_create_program.getPrograms().size(), 1u);
	ASSERT_EQ(Weapon_info[0].on_create_program.getPrograms()[0].getActions().size(), 3u);

	const int before = running();
	const int objnum = fire();
	ASSERT_GE(objnum, 0);
	EXPECT_EQ(Weapons[Objects[objnum].instance].weapon_state, WeaponState::NORMAL);
	EXPECT_EQ(running(), before + 1);

	// The first step sets the position and enters the wait with no time passed. The next frame
	// brings the total to 1499 ms, one short of the 1.5 seconds, and the last one completes it.
	frame(0);
	frame(1499);
	EXPECT_EQ(manager().getSourceCount(), 0u);
	EXPECT_EQ(running(), before + 1);

	frame(1);
	EXPECT_EQ(running(), before);
	ASSERT_EQ(particle::Particles.size(), 1u);
	// The source rides on the weapon, offset by the program's position.
	EXPECT_FLOAT_EQ(particle::Particles[0].pos.xyz.z, 105.0f);
}

TEST_F(ProgramTest, DestroyingTheWeaponDuringTheWaitEndsItsProgram)
{
	read_on_create("$On Create:\n+Wait: 1\n+Start Particle Effect: \"Puff\"\n");
	const int before = running();
	const int objnum = fire();
	frame(0);
	obj_delete(objnum);
	// Two seconds exceed the one-second wait, so only the loss of the weapon can keep the effect
	// from starting.
	frame(2000);
	EXPECT_EQ(running(), before);
	EXPECT_EQ(manager().getSourceCount(), 0u);
	EXPECT_TRUE(particle::Particles.empty());
}

TEST_F(ProgramTest, EachTagIsAProgramAndAFailingActionEndsOnlyItsOwn)
{
	read_on_create("$On Create:\n"
	               "+start particle effect: \"Nothing\"\n"
	               "+Set Position: (0 0 1)\n"
	               "$On Create:\n"
	               "$On Create:\n"
	               "+Set Direction: (0 0 0)\n"
	               "+Wait: 0\n"
	               "+Start Particle Effect: \"Puff\"\n");
	const auto& programs = Weapon_info[0].on_create_program.getPrograms();
	ASSERT_EQ(programs.size(), 3u);
	// A tag directly followed by another tag still counts as a program, just one without actions.
	EXPECT_TRUE(programs[1].getActions().empty());

	const int before = running();
	fire();
	// Even the empty program counts as running until the executor has stepped it.
	EXPECT_EQ(running(), before + 3);
	frame(0);
	// The misspelt effect and the empty program end at once; the waiting one a frame later.
	EXPECT_EQ(running(), before + 1);
	// A wait of 0 still gives up the current frame, so the third program finishes only now.
	frame(1);
	EXPECT_EQ(running(), before);
	EXPECT_EQ(particle::Particles.size(), 1u);

	// An empty set posts nothing.
	Weapon_info[0].on_create_program = actions::ProgramSet();
	fire();
	EXPECT_EQ(running(), before);
}

TEST_F(ProgramTest, WrongParameterTypesAreTableWarningsWithFileAndLine)
{
	// The capture has to exist before the table is read, since the warnings are raised during
	// parsing.
	test::ReportCapture capture;
	read_on_create("$On Create:\n+Wait: \"x\"\n+Set Position: 1 2\n");
	const auto reports = capture.reports();
	EXPECT_NE(reports.find("test-wep.tbm(line 2)"), std::string::npos) << reports;
	EXPECT_NE(reports.find("Expression evaluates to type <Identifier> but <Float> was expected!"), std::string::npos);
	EXPECT_NE(reports.find("Failed to parse action expression:\n1 2\n"), std::string::npos);
	// The actions stay, with parameters that evaluate to their type's default.
	EXPECT_EQ(Weapon_info[0].on_create_program.getPrograms()[0].getActions().size(), 2u);
}

TEST_F(ProgramTest, ActionsOutsideTheirContextAreReportedButKept)
{
	test::ReportCapture capture;
	load_table_text("$On Beam Warmdown:\n+Move To Subobject: \"turret\"\n", "test-shp.tbm");
	// Only an object is promised here, not a subobject, which is what the move action needs.
	const auto set = actions::ProgramSet::parseProgramSet("$On Beam Warmdown:", {actions::ProgramContextFlags::HasObject});
	EXPECT_NE(capture.reports().find("'+Move To Subobject:' is not available in the current context"), std::string::npos);
	EXPECT_EQ(set.getPrograms()[0].getActions().size(), 1u);
}

} // namespace

namespace {

// A ship with a small model: root "hull", its child "turrets" (plural), and that one's "barrel".
class SubobjectProgramTest : public ProgramTest {
  protected:
	void SetUp() override
	{
		ProgramTest::SetUp();
		// The id, the slot in Polygon_models and the ship class's model_num must all be 7, or the
		// ship would not lead to this model.
		model.id = 7;
		strcpy(model.filename, "test.qmf");
		model.submodel.resize(3);
		strcpy(model.submodel[0].name, "hull");
		strcpy(model.submodel[1].name, "turrets");
		model.submodel[1].parent = 0;
		strcpy(model.submodel[2].name, "barrel");
		model.submodel[2].parent = 1;
		// The global table points at a member of this fixture, so TearDown has to clear the slot
		// before the fixture is destroyed.
		Polygon_models[7] = &model;
		Ship_info.clear();
		Ship_info.resize(1);
		Ship_info[0].model_num = 7;
		Ships[0] = ship();
		Ships[0].ship_info_index = 0;
		shipObj = obj_create(OBJ_SHIP, -1, 0, nullptr, &vmd_zero_vector, 10.0f, {}, true);
		// Object and ship refer to each other, and both must be linked before tests build hosts
		// from the object.
		Ships[0].objnum = shipObj;
		Ships[0].model_instance_num = model_create_instance(shipObj, 7);
	}
	void TearDown() override
	{
		// The instance goes first, because resetting the ship on the next line loses its number.
		model_delete_instance(Ships[0].model_instance_num);
		Ships[0] = ship();
		Ship_info.clear();
		Polygon_models[7] = nullptr;
		ProgramTest::TearDown();
	}

	// Runs one program from the table text on the ship's submodel start until it stops.
	actions::ProgramState run(const std::string& text, int start, int* endSubobject)
	{
		load_table_text(text, "test-shp.tbm");
		const auto set = actions::ProgramSet::parseProgramSet(
		    "$On Beam Warmdown:", {actions::ProgramContextFlags::HasObject, actions::ProgramContextFlags::HasSubobject});
		auto instance = set.getPrograms().at(0).newInstance();
		instance.locals().host = object_h(shipObj);
		instance.locals().hostSubobject = start;
		instance.locals().variables = actions::getDefaultTableVariables();
		const auto state = instance.step();
		*endSubobject = instance.locals().hostSubobject;
		return state;
	}

	polymodel model;
	int shipObj = -1;
};

TEST_F(SubobjectProgramTest, MoveToSubobjectClimbsAndFindsNamesLikeSubsystems)
{
	int end = -1;
	// Starting at the barrel, the two moves climb from 2 to 1 to 0.
	EXPECT_EQ(run("$On Beam Warmdown:\n+Move To Subobject: \"<parent>\"\n+Move To Subobject: \"<parent>\"\n", 2, &end),
	          actions::ProgramState::Done);
	EXPECT_EQ(end, 0);
	// "TURRET" finds "turrets": neither letter case nor the plural ending prevents the match.
	EXPECT_EQ(run("$On Beam Warmdown:\n+Move To Subobject: \"TURRET\"\n", 0, &end), actions::ProgramState::Done);
	EXPECT_EQ(end, 1);

	test::ReportCapture capture;
	// The root has no parent and no submodel resembles "wing", so both programs stop with an
	// error.
	EXPECT_EQ(run("$On Beam Warmdown:\n+Move To Subobject: \"<parent>\"\n", 0, &end), actions::ProgramState::Errored);
	EXPECT_EQ(run("$On Beam Warmdown:\n+Move To Subobject: \"wing\"\n", 0, &end), actions::ProgramState::Errored);
	const auto reports = capture.reports();
	EXPECT_NE(reports.find("Current program subobject hull on model test.qmf has no parent!"), std::string::npos);
	EXPECT_NE(reports.find("Could not find subobject wing in model test.qmf!"), std::string::npos);
}

TEST_F(SubobjectProgramTest, BeamWarmdownStartsTheSubsystemsPrograms)
{
	model_subsystem turret;
	// Submodel 1 is where the programs start, so the effect should appear there.
	turret.subobj_num = 1;
	load_table_text("$On Beam Warmdown:\n+Set Position: (0 0 3)\n+Start Particle Effect: \"Puff\"\n", "test-shp.tbm");
	turret.beam_warmdown_program = actions::ProgramSet::parseProgramSet(
	    "$On Beam Warmdown:", {actions::ProgramContextFlags::HasObject, actions::ProgramContextFlags::HasSubobject});
	ship_subsys ss;
	ss.system_info = &turret;

	beam b;
	b.objp = &Objects[shipObj];
	b.subsys = &ss;
	const int before = running();
	beam_start_warmdown(&b);
	EXPECT_EQ(b.weapon_state, WeaponState::WARMDOWN);
	EXPECT_EQ(running(), before + 1);
	// Nothing in the program waits, so one frame both starts the effect and ends the program.
	frame(0);
	EXPECT_EQ(running(), before);
	ASSERT_EQ(particle::Particles.size(), 1u);
	// The ship is at the origin and the submodel adds no offset, leaving only the program's 3.
	EXPECT_FLOAT_EQ(particle::Particles[0].pos.xyz.z, 3.0f);
}

} // namespace

namespace {

TEST_F(SubobjectProgramTest, SoundsPlayWhetherOrNotTheNameIsKnown)
{
	// The table holds a single sound, so one name below can be found and the other cannot. Both
	// actions must let the program finish, unlike an unknown effect or subobject, which ends it.
	Snds.assign(1, game_snd());
	Snds[0].name = "Boom";
	int end = -1;
	// An unknown name must not reach the sound table with the invalid id.
	EXPECT_EQ(run("$On Beam Warmdown:\n+Play 3D Sound: \"boom\"\n+Play 3D Sound: \"hiss\"\n", 1, &end),
	          actions::ProgramState::Done);
	Snds.clear();
}

} // namespace

namespace {

TEST_F(ProgramTest, WeaponHostsEndWhenTheWeaponChangesStage)
{
	const int objnum = fire();
	const EffectHostObject host(&Objects[objnum], vmd_zero_vector);
	EXPECT_TRUE(host.isValid());
	// The host was built while the weapon was in its first state; leaving that state is enough to
	// end it, although the object still exists.
	Weapons[Objects[objnum].instance].weapon_state = WeaponState::FREEFLIGHT;
	EXPECT_FALSE(host.isValid());

	obj_init();
	const int ship = obj_create(OBJ_SHIP, -1, 0, nullptr, &vmd_zero_vector, 10.0f, {}, true);
	const EffectHostObject onShip(&Objects[ship], vec(0, 0, 4));
	EXPECT_TRUE(onShip.isValid());
	// The offsets add up: 4 from the host and 1 passed in the call give 5, with the ship at the
	// origin.
	EXPECT_FLOAT_EQ(onShip.getPositionAndOrientation(true, 0.0f, vec(0, 0, 1)).first.xyz.z, 5.0f);
	// A new object in the slot is another object.
	Objects[ship].signature += 1000;
	EXPECT_FALSE(onShip.isValid());
}

TEST_F(SubobjectProgramTest, SubmodelHostsFollowTheirModel)
{
	const EffectHostSubmodel host(&Objects[shipObj], 1, vec(0, 0, 2));
	EXPECT_TRUE(host.isValid());
	EXPECT_EQ(host.getParentSubmodel(), 1);
	// No extra offset is passed, so only the host's own 2 remains.
	EXPECT_FLOAT_EQ(host.getPositionAndOrientation(false, 0.0f, std::nullopt).first.xyz.z, 2.0f);
	// Another model on the ship ends effects placed on the old one's submodels.
	Ship_info[0].model_num = 8;
	EXPECT_FALSE(host.isValid());
	// Restores the class's model so that TearDown finds the ship as SetUp left it.
	Ship_info[0].model_num = 7;
}

} // namespace
