// The script handles of a model's thrusters, glow points, eye points and docking bays, of model
// and submodel instances, and of collision results.

#include <gtest/gtest.h>

#include "cfile/cfile.h"
#include "bmpman/bmpman.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"

#include "bmpman/bitmap_fixture.h"
#include "model/qmf_writer.h"
#include "test_util.h"

#include <lua.hpp>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace scripting;
using namespace scripting::api;

// Writes a three-submodel model into a temporary folder, loads it, fills in its parts by hand and
// hands it to Lua as the global m. Tests then evaluate short Lua expressions, compare their text
// with what is expected, and change the C++ model through pm to see how the handles react. The
// instance fixture builds on this one, and the collision fixture on that. Each derived SetUp runs
// its base first, because it needs the loaded model, and each derived TearDown runs its base last.
// Script errors land in errors, which the tests clear or count.
class ScriptModelPartsTest : public ::testing::Test {
  protected:
	// The order matters: the model file is on disk before cfile_init, and cfile and the bitmap
	// manager are up before model_load. If an ASSERT fails here, the test body is skipped but
	// TearDown still runs, so TearDown has to cope with a setup that is only half done.
	void SetUp() override
	{
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		os::dialogs::set_warning_recorder(&warnings);
		L = Script_system.GetLuaSession();
		ASSERT_NE(L, nullptr);
		timer_init();
		model_free_all();
		std::filesystem::create_directories(folder.file("data/models"));
		qmf::model m = qmf::single(qmf::box(10.0f));
		m.submodels.clear();
		// The order fixes the indexes used everywhere below: hull is 0, Turret is 1 and bare is 2
		// in C++, which scripts see as 1, 2 and 3.
		const char* names[] = {"hull", "Turret", "bare"};
		for (const char* name : names) {
			qmf::submodel sub;
			sub.name = name;
			// The first submodel has no parent and becomes the root; the other two hang directly
			// below it at index 0.
			sub.parent = m.submodels.empty() ? -1 : 0;
			sub.offset = {1.0f, 2.0f, 3.0f};
			// The submodel "bare" gets no geometry, so the tests also cover a submodel that has
			// only a name, a parent and an offset.
			if (strcmp(name, "bare") != 0) {
				sub.bsp = qmf::bsp_new(qmf::box(1.0f));
			}
			m.submodels.push_back(sub);
		}
		m.textures = {"hulltex", "turrettex"};
		const auto bytes = qmf::write(m);
		// Building the string from a range keeps zero bytes of the binary model, where a plain C
		// string would end at the first one.
		test::TempConfigFolder::write(folder.file("data/models/parts.qmf"), std::string(bytes.begin(), bytes.end()));
		ASSERT_EQ(cfile_init(nullptr), 0);
		bmpman = std::make_unique<bmtest::ScopedBmpman>();
		model_id = model_load("parts.qmf", nullptr, ErrorType::WARNING);
		ASSERT_GE(model_id, 0);
		pm = model_get(model_id);
		// The parts are added to the loaded model in memory and are not in the file, so loading
		// parts.qmf again would give a model without them.
		add_parts();
		// ade_set_args leaves the handle on the Lua stack, and lua_setglobal takes it off again
		// and binds it to the name.
		ade_set_args(L, "o", get_l_Model()->Set(model_h(model_id)));
		lua_setglobal(L, "m");
	}
	// Lua is cleared first, so that no handle outlives what it refers to. Instances go before the
	// models they were made from, and the bitmap manager goes after the models that use its
	// bitmaps.
	void TearDown() override
	{
		Script_system.Clear();
		model_instance_free_all();
		model_free_all();
		bmpman.reset();
		cfile_close();
		// The recorders point at members of this fixture, so they must be unhooked before it is
		// destroyed. Doing it last still records errors raised during the steps above.
		os::dialogs::set_lua_error_recorder(nullptr);
		os::dialogs::set_warning_recorder(nullptr);
	}

	// One thruster bank of two points, one glow bank of three, two eye points and three bays:
	// a two-slot cargo bay named "rearm", a two-slot generic bay and a one-slot unnamed bay.
	void add_parts()
	{
		// Counts and arrays are separate fields and have to be set together. Tests later lower a
		// count alone, which makes a part vanish for scripts while its storage stays.
		pm->n_thrusters = 1;
		pm->thrusters.reset(1);
		pm->thrusters[0].num_points = 2;
		pm->thrusters[0].points.reset(2);
		// Only the point at index 1 gets values, here and in the glow bank. Scripts reach it as
		// number 2, so a lookup that is off by one shows up as a wrong position or radius.
		pm->thrusters[0].points[1].pnt = vm_vec_new(0.0f, 0.0f, -5.0f);
		pm->thrusters[0].points[1].radius = 1.5f;
		pm->n_glow_point_banks = 1;
		pm->glow_point_banks.reset(1);
		pm->glow_point_banks[0].num_points = 3;
		pm->glow_point_banks[0].points.reset(3);
		pm->glow_point_banks[0].points[1].pnt = vm_vec_new(4.0f, 0.0f, 0.0f);
		pm->glow_point_banks[0].points[1].radius = 0.25f;
		pm->n_view_positions = 2;
		pm->n_docks = 3;
		pm->docking_bays.reset(3);
		dock_bay& cargo = pm->docking_bays[0];
		cargo.num_slots = 2;
		cargo.type_flags = 1;
		// The name is also the name of a bay type. That lets a test show which meaning wins:
		// 'REARM' is taken as a type, no bay here has that type, and the result is invalid
		// although the name would match.
		strcpy(cargo.name, "rearm");
		cargo.pnt[0] = vm_vec_new(0.0f, 10.0f, 0.0f);
		cargo.pnt[1] = vm_vec_new(0.0f, 10.0f, 2.0f);
		cargo.norm[0] = vm_vec_new(0.0f, 1.0f, 0.0f);
		dock_bay& generic = pm->docking_bays[1];
		generic.num_slots = 2;
		generic.type_flags = 4;
		strcpy(generic.name, "side");
		// The two points lie one unit either side of z = 0, so their midpoint is (5, 0, 0).
		generic.pnt[0] = vm_vec_new(5.0f, 0.0f, 1.0f);
		generic.pnt[1] = vm_vec_new(5.0f, 0.0f, -1.0f);
		generic.norm[0] = vm_vec_new(1.0f, 0.0f, 0.0f);
		generic.norm[1] = vm_vec_new(1.0f, 0.0f, 0.0f);
		// This bay has neither a name nor type flags. With a single slot it also has no second
		// point from which a direction could be taken.
		dock_bay& single = pm->docking_bays[2];
		single.num_slots = 1;
		single.pnt[0] = vm_vec_new(0.0f, -3.0f, 0.0f);
		single.norm[0] = vm_vec_new(0.0f, -1.0f, 0.0f);
	}

	// Tests that provoke a refusal do not check this result; they look at the recorded errors or
	// at the model state instead.
	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring((" + expr + "))").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	// Counts the recorded errors that contain the text, not its occurrences: an entry that holds
	// it twice still counts once.
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	struct Case {
		const char* expr;
		const char* text;
	};
	// Taking the array by reference lets the compiler deduce its length. A mismatch is reported
	// with its expression and the remaining rows still run.
	template <size_t N>
	void check(const Case (&cases)[N])
	{
		for (const auto& c : cases) {
			EXPECT_EQ(str(c.expr), c.text) << c.expr;
		}
	}

	std::vector<std::string> errors;
	std::vector<std::string> warnings;
	lua_State* L = nullptr;
	test::TempConfigFolder folder;
	// Held by pointer so that TearDown can end the bitmap manager at a chosen point, between
	// freeing the models and closing cfile.
	std::unique_ptr<bmtest::ScopedBmpman> bmpman;
	int model_id = -1;
	// Borrowed from the model system. It dangles after model_free_all, so a test that frees the
	// models early must not use it afterwards.
	polymodel* pm = nullptr;
};

// ---- Thrusters, glow points, eye points ------------------------------------------------------------

TEST_F(ScriptModelPartsTest, CollectionsCountFromOneAndRefuseTheirEnds)
{
	// Where a row joins two isValid calls with "or", the text is "false" only if both elements are
	// invalid, so one row checks both ends of a collection.
	const Case cases[] = {
		{"#m.Thrusters", "1"},
		{"#m.Thrusters[1]", "2"},
		{"m.Thrusters[1][2].Position", "(0.000000,0.000000,-5.000000)"},
		{"m.Thrusters[1][2].Radius", "1.5"},
		{"#m.GlowPointBanks", "1"},
		{"#m.GlowPointBanks[1]", "3"},
		{"m.GlowPointBanks[1][2].Position", "(4.000000,0.000000,0.000000)"},
		{"m.GlowPointBanks[1][2].Normal", "(0.000000,0.000000,0.000000)"},
		{"m.GlowPointBanks[1][2].Radius", "0.25"},
		{"#m.Eyepoints", "2"},
		{"m.Eyepoints[2]:isValid()", "true"},
		{"#m.Dockingbays", "3"},
		// 0 and length + 1 give the invalid element of each collection.
		{"m.Thrusters[0]:isValid() or m.Thrusters[2]:isValid()", "false"},
		{"m.Thrusters[1][0]:isValid() or m.Thrusters[1][3]:isValid()", "false"},
		{"m.GlowPointBanks[0]:isValid() or m.GlowPointBanks[2]:isValid()", "false"},
		{"m.GlowPointBanks[1][0]:isValid() or m.GlowPointBanks[1][4]:isValid()", "false"},
		{"m.Eyepoints[0]:isValid() or m.Eyepoints[3]:isValid()", "false"},
		{"m.Dockingbays[0]:isValid() or m.Dockingbays[4]:isValid()", "false"},
		// An invalid glow point has no position but a radius of -1.
		{"m.GlowPointBanks[1][4].Position", "nil"},
		{"m.GlowPointBanks[1][4].Radius", "-1"},
	};
	check(cases);
	// The streamed part is evaluated only when the expectation fails, so errors.front() is not
	// reached while the vector is empty.
	EXPECT_TRUE(errors.empty()) << errors.front();
}

// Takes one point from each kind of bank at the same indexes and then lowers the counts one after
// the other. A handle that looked into the wrong kind of bank would turn invalid at the wrong
// step.
TEST_F(ScriptModelPartsTest, GlowPointsOfThrusterAndGlowBanksStayApart)
{
	ASSERT_TRUE(run("tp = m.Thrusters[1][2] gp = m.GlowPointBanks[1][2]"));
	EXPECT_EQ(str("tp.Position == gp.Position"), "false");
	// Each point lives only as long as its own bank holds it.
	pm->glow_point_banks[0].num_points = 1;
	// With num_points at 1, point 2 is out of range. The array still holds three points, so it is
	// the count that decides.
	EXPECT_EQ(str("gp:isValid()"), "false");
	EXPECT_EQ(str("tp:isValid()"), "true");
	pm->n_thrusters = 0;
	EXPECT_EQ(str("tp:isValid()"), "false");
	// Without thrusters, bank 1 is an invalid handle, and the length of an invalid bank is -1
	// rather than 0.
	EXPECT_EQ(str("#m.Thrusters[1]"), "-1");
	model_free_all();
	pm = nullptr;
	// Once the model is gone its collections still answer instead of raising an error, but not
	// alike: the thrusters report -1 and the other three report 0.
	const Case gone[] = {
		{"#m.Thrusters", "-1"},
		{"#m.GlowPointBanks", "0"},
		{"#m.Eyepoints", "0"},
		{"#m.Dockingbays", "0"},
	};
	check(gone);
	EXPECT_EQ(str("gp:isValid() or tp:isValid()"), "false");
}

TEST_F(ScriptModelPartsTest, PartsAreReadOnly)
{
	struct Refusal {
		const char* code;
		const char* message;
	};
	const Refusal refusals[] = {
		{"m.Thrusters[1] = 1", "Assigning thruster banks is not supported"},
		{"m.Thrusters[1][1] = 1", "Assigning glow points is not supported"},
		{"m.GlowPointBanks[1] = 1", "Assigning glow point banks is not supported"},
		{"m.GlowPointBanks[1][1] = 1", "Assigning glow points is not supported"},
		{"m.Eyepoints[1] = 1", "Assigning eye points is not supported"},
		{"m.Dockingbays[1] = 1", "Assigning docking bays is not supported"},
		{"m.GlowPointBanks[1][2].Radius = 3", "This property is read-only"},
		{"m.GlowPointBanks[1][2].Position = ba.createVector(1, 1, 1)", "This property is read-only"},
	};
	// Errors are cleared for each row because some rows share a message, and each assignment has
	// to produce it exactly once.
	for (const auto& r : refusals) {
		errors.clear();
		run(r.code);
		EXPECT_EQ(reported(r.message), 1) << r.code;
	}
	// Read from the model rather than through Lua, to prove that the refused writes did not reach
	// the stored values.
	EXPECT_FLOAT_EQ(pm->glow_point_banks[0].points[1].radius, 0.25f);
	EXPECT_EQ(pm->glow_point_banks[0].points[1].pnt.xyz.x, 4.0f);
}

// ---- Docking bays ---------------------------------------------------------------------------------

TEST_F(ScriptModelPartsTest, DockingBaysByNumberNameAndType)
{
	// A string key may be a number in text form, a type, a name in either case, or a label made
	// from the bay's position. In the labels B stands for the second bay, which is found even
	// though it has a name, and D would be a fourth where there are only three.
	const Case cases[] = {
		{"m.Dockingbays[2]:getName()", "side"},
		{"m.Dockingbays['2']:getName()", "side"},
		{"m.Dockingbays['SIDE']:getName()", "side"},
		// A type name finds the first bay of that type before a bay of that name.
		{"m.Dockingbays['REARM']:isValid()", "false"},
		{"m.Dockingbays['CARGO']:getName()", "rearm"},
		{"m.Dockingbays['generic']:getName()", "side"},
		{"m.Dockingbays['<unnamed bay B>']:getName()", "side"},
		{"m.Dockingbays['<unnamed bay D>']:isValid()", "false"},
		{"m.Dockingbays['nothing']:isValid()", "false"},
		{"#m.Dockingbays[1]", "2"},
		{"m.Dockingbays[1]:getPoint(2)", "(0.000000,10.000000,2.000000)"},
		{"m.Dockingbays[2]:getNormal(1)", "(1.000000,0.000000,0.000000)"},
		{"m.Dockingbays[4]:getName()", ""},
		{"#m.Dockingbays[4]", "0"},
	};
	check(cases);
	EXPECT_TRUE(errors.empty()) << errors.front();
	// Points are counted from 1 up to the number of slots a bay stores.
	struct Bad {
		const char* expr;
		const char* message;
	};
	// A bad point number on a valid bay gives the zero vector and one error. The third bay has a
	// single slot, so 2 is already too high there.
	const Bad bad[] = {
		{"m.Dockingbays[1]:getPoint(0)", "Invalid dock bay index 0!"},
		{"m.Dockingbays[1]:getPoint(3)", "Invalid dock bay index 3!"},
		{"m.Dockingbays[3]:getNormal(2)", "Invalid dock bay index 2!"},
	};
	for (const auto& b : bad) {
		errors.clear();
		EXPECT_EQ(str(b.expr), "(0.000000,0.000000,0.000000)") << b.expr;
		EXPECT_EQ(reported(b.message), 1) << b.expr;
	}
	// A bay whose slot count claims more points than a bay stores reads none beyond them.
	pm->docking_bays[1].num_slots = 5;
	errors.clear();
	EXPECT_EQ(str("m.Dockingbays[2]:getPoint(3)"), "(0.000000,0.000000,0.000000)");
	EXPECT_EQ(reported("Invalid dock bay index 3!"), 1);
	errors.clear();
	// An invalid bay also answers with the zero vector but stays silent, unlike a bad point number
	// on a valid bay.
	EXPECT_EQ(str("m.Dockingbays[9]:getPoint(1)"), "(0.000000,0.000000,0.000000)");
	EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptModelPartsTest, DockerLandsOnTheDockeePoint)
{
	// Each pair is the dockee and then the docker, counted from 1 as scripts do. Together they
	// cover two bays of two slots, a bay docked with itself, and a one-slot bay on either side.
	const int pairs[][2] = {{1, 2}, {2, 1}, {1, 1}, {2, 3}, {3, 2}};
	for (const auto& p : pairs) {
		const std::string dockee = "m.Dockingbays[" + std::to_string(p[0]) + "]";
		const std::string docker = "m.Dockingbays[" + std::to_string(p[1]) + "]";
		ASSERT_TRUE(run("pos, ori = " + dockee + ":computeDocker(" + docker + ")"));
		const dock_bay& d = pm->docking_bays[p[0] - 1];
		const dock_bay& k = pm->docking_bays[p[1] - 1];
		// The point at which bays meet: the mean of the two points, or the only point of a
		// one-slot bay. For the first bay (0, 10, 0) and (0, 10, 2) give (0, 10, 1).
		auto mid = [](const dock_bay& b) {
			vec3d v = b.pnt[0];
			if (b.num_slots >= 2) {
				vm_vec_avg(&v, &b.pnt[0], &b.pnt[1]);
			}
			return v;
		};
		const vec3d dp = mid(d);
		const vec3d kp = mid(k);
		// Carries the docker's meeting point out of the docker's own frame, by the computed
		// orientation and then the computed position. The result has to coincide with the dockee's
		// meeting point. The numbers pass through text with six decimals, hence the tolerance of
		// 1e-4.
		const std::string placed = "pos + ori:unrotateVector(ba.createVector(" + std::to_string(kp.xyz.x) + ", " +
		                           std::to_string(kp.xyz.y) + ", " + std::to_string(kp.xyz.z) + "))";
		ASSERT_TRUE(run("placed = " + placed));
		const std::string diff = "(placed - ba.createVector(" + std::to_string(dp.xyz.x) + ", " +
		                         std::to_string(dp.xyz.y) + ", " + std::to_string(dp.xyz.z) + ")):getMagnitude()";
		EXPECT_EQ(str(diff + " < 1e-4"), "true") << p[0] << " " << p[1];
		// The docker faces along the dockee's first normal.
		vec3d n = d.norm[0];
		vm_vec_normalize(&n);
		EXPECT_EQ(str("(ori:unrotateVector(ba.createVector(0, 0, 1)) - ba.createVector(" + std::to_string(n.xyz.x) +
		              ", " + std::to_string(n.xyz.y) + ", " + std::to_string(n.xyz.z) + ")):getMagnitude() < 1e-4"),
		          "true");
	}
	// The cargo bay's up runs from its first point to its second.
	ASSERT_TRUE(run("pos, ori = m.Dockingbays[1]:computeDocker(m.Dockingbays[2])"));
	// From (0, 10, 0) to (0, 10, 2) is (0, 0, 2), which has the unit direction (0, 0, 1).
	EXPECT_EQ(str("ori:unrotateVector(ba.createVector(0, 1, 0))"), "(0.000000,0.000000,1.000000)");
	// With an invalid docker the call returns no values at all. A single nil would make
	// select('#') count 1.
	EXPECT_EQ(str("select('#', m.Dockingbays[1]:computeDocker(m.Dockingbays[9]))"), "0");
	EXPECT_TRUE(errors.empty()) << errors.front();
}

// ---- Model and submodel instances ------------------------------------------------------------------

class ScriptModelInstanceTest : public ScriptModelPartsTest {
  protected:
	void SetUp() override
	{
		ScriptModelPartsTest::SetUp();
		obj_init();
		// Set before the instances are made. Only the turret becomes movable and "bare" stays
		// fixed, and the setter tests depend on that difference.
		pm->submodel[1].flags.set(Model::Submodel_flags::Can_move);
		pm->submodel[1].rotation_axis = vmd_z_vector;
		// The object stands at (100, 0, 0) turned a quarter about its up axis: x goes to -z.
		const vec3d pos = vm_vec_new(100.0f, 0.0f, 0.0f);
		angles a = {0.0f, 0.0f, PI_2};
		vm_angles_2_matrix(&orient, &a);
		objnum = obj_create(OBJ_POINT, -1, -1, &orient, &pos, 1.0f, {}, false);
		ASSERT_GE(objnum, 0);
		// The two instances share one model but differ in their owner: the first belongs to the
		// object, the second is created with -1 and belongs to none.
		on_object = model_create_instance(objnum, model_id);
		loose = model_create_instance(-1, model_id);
		push_instance("mi", on_object);
		push_instance("loose", loose);
	}
	// The object goes while its model and instance still exist; the base class then frees those.
	void TearDown() override
	{
		obj_delete_all();
		ScriptModelPartsTest::TearDown();
	}
	// The handle is built from the instance's id, so deleting the instance turns every such global
	// invalid.
	void push_instance(const char* name, int id)
	{
		ade_set_args(L, "o", get_l_ModelInstance()->Set(modelinstance_h(id)));
		lua_setglobal(L, name);
	}
	// Takes the index from 0, one below the number scripts use. The reference points into the live
	// instance and must not be used after that instance is deleted.
	submodel_instance& smi(int pmi, int sub) { return model_get_instance(pmi)->submodel[static_cast<size_t>(sub)]; }

	// Kept beside the object so that tests can work out expected world positions with the same
	// matrix.
	matrix orient = vmd_identity_matrix;
	int objnum = -1;
	int on_object = -1;
	int loose = -1;
};

TEST_F(ScriptModelInstanceTest, InstancesAndTheirSubmodels)
{
	const Case cases[] = {
		{"mi:isValid() and loose:isValid()", "true"},
		{"mi:getModel() == m", "true"},
		{"mi == mi and mi ~= loose", "true"},
		{"mi:getObject():isValid()", "true"},
		{"loose:getObject():isValid()", "false"},
		{"#mi.SubmodelInstances", "3"},
		{"mi.SubmodelInstances[2]:getSubmodel().Name", "Turret"},
		{"mi.SubmodelInstances['2']:getSubmodel().Name", "Turret"},
		{"mi.SubmodelInstances['turret']:getSubmodel().Name", "Turret"},
		{"mi.SubmodelInstances[m.Submodels[3]]:getSubmodel().Name", "bare"},
		{"mi.SubmodelInstances[0]:isValid() or mi.SubmodelInstances[4]:isValid()", "false"},
		{"mi.SubmodelInstances['nothing']:isValid()", "false"},
		{"mi.SubmodelInstances[2]:getModelInstance() == mi", "true"},
		{"mi.SubmodelInstances[2] == mi.SubmodelInstances['Turret']", "true"},
		{"mi.SubmodelInstances[2] == loose.SubmodelInstances[2]", "false"},
		{"#mi.Textures", "16"},
	};
	check(cases);
	EXPECT_TRUE(errors.empty()) << errors.front();
	// Only the index of a submodel handle of another model counts.
	ade_set_args(L, "o", get_l_Submodel()->Set(submodel_h(model_id, 1)));
	lua_setglobal(L, "other_model_sub");
	// The handle was built with index 1, which scripts read as 2.
	EXPECT_EQ(str("mi.SubmodelInstances[other_model_sub]:getSubmodel().Index"), "2");
	run("mi.SubmodelInstances = 1");
	EXPECT_EQ(reported("Attempt to use Incomplete Feature: submodel instance copy"), 1);
	// Handles turn invalid with their instance.
	ASSERT_TRUE(run("s = loose.SubmodelInstances[2] t = loose.Textures"));
	model_delete_instance(loose);
	// The globals were taken while the instance existed. Stale handles give neutral values, a zero
	// offset, the identity orientation and length 0, and two invalid submodel handles are equal
	// even though they were taken for different submodels.
	const Case gone[] = {
		{"loose:isValid() or s:isValid() or t:isValid()", "false"},
		{"loose:getModel():isValid()", "false"},
		{"#t", "0"},
		{"s.TranslationOffset", "(0.000000,0.000000,0.000000)"},
		{"tostring(s.Orientation) == tostring(ba.createOrientation())", "true"},
		{"s == loose.SubmodelInstances[1]", "true"},
	};
	check(gone);
}

TEST_F(ScriptModelInstanceTest, OrientationAndTranslationSettersKeepTheMotionState)
{
	// A submodel that cannot move takes the new pose as its previous one as well.
	ASSERT_TRUE(run("mi.SubmodelInstances[3].Orientation = ba.createOrientation(0, 0, 1)"));
	const submodel_instance& fixed = smi(on_object, 2);
	// A byte comparison holds only if the new matrix was copied as it is, not computed a second
	// time.
	EXPECT_EQ(memcmp(&fixed.canonical_prev_orient, &fixed.canonical_orient, sizeof(matrix)), 0);
	// One that can move keeps its previous pose, and its angle about its axis follows.
	ASSERT_TRUE(run("mi.SubmodelInstances[2].Orientation = ba.createOrientation(0, 0.5, 0)"));
	const submodel_instance& turret = smi(on_object, 1);
	EXPECT_EQ(memcmp(&turret.canonical_prev_orient, &vmd_identity_matrix, sizeof(matrix)), 0);
	// The second argument of createOrientation turns about the z axis, which is the rotation axis
	// set for the turret, so the angle of 0.5 comes back as the submodel's current angle.
	EXPECT_NEAR(turret.cur_angle, 0.5f, 1e-4f);
	EXPECT_FLOAT_EQ(turret.turret_idle_angle, turret.cur_angle);
	EXPECT_EQ(str("mi.SubmodelInstances[2].Orientation.b"), str("ba.createOrientation(0, 0.5, 0).b"));

	// Taken before the translation changes, so that the same direction can be compared after it.
	ASSERT_TRUE(run("d = mi.SubmodelInstances[2]:findWorldDir(ba.createVector(0, 1, 0))"));
	ASSERT_TRUE(run("mi.SubmodelInstances[2].TranslationOffset = ba.createVector(0, 3, 4)"));
	// The current offset is the length of the translation: (0, 3, 4) gives 5. The previous offset
	// stays at zero because the turret can move.
	EXPECT_FLOAT_EQ(turret.cur_offset, 5.0f);
	EXPECT_EQ(turret.canonical_prev_offset.xyz.y, 0.0f);
	ASSERT_TRUE(run("mi.SubmodelInstances[3].TranslationOffset = ba.createVector(-4, 0, 3)"));
	// (-4, 0, 3) also has length 5, but this submodel is fixed, so its previous offset becomes the
	// new one, -4 in x included.
	EXPECT_FLOAT_EQ(fixed.cur_offset, 5.0f);
	EXPECT_EQ(fixed.canonical_prev_offset.xyz.x, -4.0f);
	EXPECT_EQ(str("mi.SubmodelInstances[2].TranslationOffset"), "(0.000000,3.000000,4.000000)");
	// Directions ignore translations.
	EXPECT_EQ(str("(mi.SubmodelInstances[2]:findWorldDir(ba.createVector(0, 1, 0)) - d):getMagnitude() < 1e-5"),
	          "true");
	// Assignments without a value of the right type change nothing.
	run("mi.SubmodelInstances[2].TranslationOffset = 7");
	EXPECT_FLOAT_EQ(turret.cur_offset, 5.0f);
}

TEST_F(ScriptModelInstanceTest, PointsBetweenSubmodelObjectAndWorld)
{
	ASSERT_TRUE(run("t = mi.SubmodelInstances[2] t.TranslationOffset = ba.createVector(0, 0, 1)"));
	// The root stands at the object's position; the turret at its offset plus translation,
	// carried out of the object's orientation.
	vec3d local = vm_vec_new(1.0f, 2.0f, 4.0f);
	vec3d expected;
	// The quarter turn takes x to -z and z to x, so (1, 2, 4) becomes (4, 2, -1), and adding the
	// object's position gives (104, 2, -1).
	vm_vec_unrotate(&expected, &local, &orient);
	vm_vec_add2(&expected, &Objects[objnum].pos);
	const std::string world = "ba.createVector(" + std::to_string(expected.xyz.x) + ", " +
	                          std::to_string(expected.xyz.y) + ", " + std::to_string(expected.xyz.z) + ")";
	// The root row shows that the hull's own offset of (1, 2, 3) does not count, since its origin
	// lands exactly on the object. The rows are only text until check runs, so w may be assigned
	// after the table.
	const Case cases[] = {
		{"mi.SubmodelInstances[1]:findWorldPoint(ba.createVector())", "(100.000000,0.000000,0.000000)"},
		{"(t:findWorldPoint(ba.createVector()) - w):getMagnitude() < 1e-4", "true"},
	};
	ASSERT_TRUE(run("w = " + world));
	check(cases);
	ASSERT_TRUE(run("p, o = t:findObjectPointAndOrientation(ba.createVector(), ba.createOrientation())"));
	// The turret's offset (1, 2, 3) plus its translation (0, 0, 1); the object's position and turn
	// do not enter.
	EXPECT_EQ(str("p"), "(1.000000,2.000000,4.000000)");
	EXPECT_EQ(str("tostring(o) == tostring(t.Orientation)"), "true");
	// Into the world and back again gives the point and orientation that went in.
	ASSERT_TRUE(run("q = ba.createVector(3, -2, 5) r = ba.createOrientation(0.3, 0.2, 0.1) "
	                "t.Orientation = ba.createOrientation(0, 0, 0.7) "
	                "wp, wo = t:findWorldPointAndOrientation(q, r) lp, lo = t:findLocalPointAndOrientation(wp, wo) "
	                "op, oo = t:findObjectPointAndOrientation(q, r) "
	                "bp, bo = t:findLocalPointAndOrientation(op, oo, false)"));
	EXPECT_EQ(str("(lp - q):getMagnitude() < 1e-4 and (bp - q):getMagnitude() < 1e-4"), "true");
	// Compares what the two orientations do to a vector, which avoids comparing angles.
	EXPECT_EQ(str("(lo:unrotateVector(ba.createVector(1, 2, 3)) - r:unrotateVector(ba.createVector(1, 2, 3)))"
	              ":getMagnitude() < 1e-4"),
	          "true");
	// Makes sure that the world and object frames really differ, so the two round trips above did
	// not take the same path.
	EXPECT_EQ(str("(wp - op):getMagnitude() > 1"), "true");
	// An instance of no object has no world: only the object-frame conversion works for it.
	const Case loose_cases[] = {
		{"loose.SubmodelInstances[2]:findWorldPoint(q)", "(0.000000,0.000000,0.000000)"},
		{"loose.SubmodelInstances[2]:findWorldDir(q)", "(0.000000,0.000000,0.000000)"},
		{"select(1, loose.SubmodelInstances[2]:findWorldPointAndOrientation(q, r))", "(0.000000,0.000000,0.000000)"},
		{"select(2, loose.SubmodelInstances[2]:findObjectPointAndOrientation(q, r)).p", "0"},
		{"select(1, loose.SubmodelInstances[2]:findLocalPointAndOrientation(q, r))", "(0.000000,0.000000,0.000000)"},
		{"select(1, loose.SubmodelInstances[2]:findLocalPointAndOrientation(ba.createVector(1, 2, 4), r, false))",
		 "(0.000000,0.000000,1.000000)"},
	};
	// In the last row (1, 2, 4) less the turret's offset (1, 2, 3) leaves (0, 0, 1). The
	// translation set earlier belongs to the other instance and does not count here.
	check(loose_cases);
	EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ScriptModelInstanceTest, InstanceTexturesReplaceOnlyTheirOwnSlots)
{
	std::vector<uint32_t> pixels(64, 0xFF00FF00u);
	// The two bitmaps differ in width, 4 and 8, so getWidth tells which one a slot shows. The 64
	// pixels are enough for the larger.
	const int own = bm_create(32, 4, 4, pixels.data());
	const int replacement = bm_create(32, 8, 8, pixels.data());
	ASSERT_TRUE(bm_is_valid(own) && bm_is_valid(replacement));
	// Map 0 holds slots 0 and up, so slot 3 is what scripts reach as Textures[4].
	pm->maps[0].textures[3].SetTexture(own);
	ade_set_args(L, "o", get_l_Texture()->Set(texture_h(replacement, true)));
	lua_setglobal(L, "rep");
	ade_set_args(L, "o", get_l_Texture()->Set(texture_h()));
	lua_setglobal(L, "none");
	// Without a table the empty key names no slot.
	EXPECT_EQ(str("mi.Textures['']:isValid()"), "false");
	ASSERT_TRUE(run("mi.Textures[3] = rep"));
	// The first replacement creates the table. The raw pointer is kept to check at the end that a
	// refused assignment left the same table in place.
	const auto* table = model_get_instance(on_object)->texture_replace.get();
	ASSERT_NE(table, nullptr);
	// Key 3 is slot 2, and -1 marks a slot without a replacement.
	for (size_t i = 0; i < table->size(); ++i) {
		EXPECT_EQ((*table)[i], i == 2 ? replacement : -1) << i;
	}
	EXPECT_EQ(model_get_instance(loose)->texture_replace, nullptr);
	// Key 4 has no replacement and falls back to the model's own bitmap of width 4. A string key
	// is read as a number from its start, so ' +4xyz' means 4 and the rest is ignored.
	const Case cases[] = {
		{"mi.Textures[3]:getWidth()", "8"},
		{"mi.Textures[4]:getWidth()", "4"},
		{"mi.Textures[' +4xyz']:getWidth()", "4"},
		{"loose.Textures[3]:isValid()", "false"},
		// By the file name of a replacement, without regard to case or extension.
		{"mi.Textures['tmp8x8+32.dds']:getWidth()", "8"},
		// The empty key finds the first slot without a replacement.
		{"mi.Textures[''] :isValid()", "false"},
		{"mi.Textures[0]:isValid() or mi.Textures[513]:isValid()", "false"},
		{"mi.Textures[512]:isValid()", "false"},
	};
	check(cases);
	// Sharing a table: a replacement through either instance shows on both.
	ASSERT_TRUE(run("loose.Textures = mi"));
	ASSERT_TRUE(run("loose.Textures[4] = rep"));
	EXPECT_EQ(str("mi.Textures[4]:getWidth()"), "8");
	// An invalid texture removes the replacement again.
	ASSERT_TRUE(run("mi.Textures[4] = none"));
	// Without the replacement the model's own bitmap shows again, through the other instance too,
	// because both still use one table.
	EXPECT_EQ(str("loose.Textures[4]:getWidth()"), "4");
	errors.clear();
	// The property takes a model instance, as in the sharing above, not a texture collection, so
	// this gives one error and changes nothing.
	run("mi.Textures = mi.Textures");
	EXPECT_EQ(errors.size(), 1u);
	EXPECT_EQ(model_get_instance(on_object)->texture_replace.get(), table);
	// The script handles go before the bitmaps they name are released, and the model's slot is
	// emptied so that it does not keep the number of a released bitmap.
	lua_settop(L, 0);
	Script_system.Clear();
	pm->maps[0].textures[3].SetTexture(-1);
	bm_release(own);
	bm_release(replacement);
}

// ---- Collision results ----------------------------------------------------------------------------

class ScriptCollisionInfoTest : public ScriptModelInstanceTest {
  protected:
	// The record is filled in by hand, without running a collision test, so each getter can be
	// checked against a known field.
	void SetUp() override
	{
		ScriptModelInstanceTest::SetUp();
		hit.model_instance_num = on_object;
		hit.model_num = model_id;
		// This points at the object's own matrix and is not a copy, so a later change of the
		// object's orientation is visible through the record.
		hit.orient = &Objects[objnum].orient;
		hit.num_hits = 1;
		hit.hit_dist = 4.0f;
		hit.hit_point = vm_vec_new(1.0f, 2.0f, 3.0f);
		// Unrelated to the local point on purpose, so a getter that returns the wrong one of the
		// two is noticed.
		hit.hit_point_world = vm_vec_new(90.0f, 2.0f, 1.0f);
		hit.hit_submodel = 1;
		hit.hit_normal = vm_vec_new(0.0f, 0.0f, 1.0f);
		push("hit", mc_info_h(hit));
		push("empty", mc_info_h());
		// Differs from hit only in its count: a valid record without hits, as opposed to the
		// default one above, which is invalid.
		mc_info miss = hit;
		miss.num_hits = 0;
		push("miss", mc_info_h(miss));
	}
	// The setting is global, so it is switched off here even when a test stops before its end;
	// otherwise later tests would see nil where they expect invalid handles.
	void TearDown() override
	{
		Lua_API_returns_nil_instead_of_invalid_object = false;
		ScriptModelInstanceTest::TearDown();
	}
	// Inside the function the named parameter is an lvalue, so it needs std::move to be handed on
	// as a temporary.
	void push(const char* name, mc_info_h&& value)
	{
		ade_set_args(L, "o", get_l_ColInfo()->Set(std::move(value)));
		lua_setglobal(L, name);
	}
	mc_info hit;
};

TEST_F(ScriptCollisionInfoTest, ResultsOfATest)
{
	const Case cases[] = {
		{"hit:isValid()", "true"},
		{"hit.Model == m", "true"},
		{"hit:getCollisionSubmodel().Name", "Turret"},
		{"hit:getCollisionDistance()", "4"},
		{"hit:getCollisionPoint()", "(90.000000,2.000000,1.000000)"},
		{"hit:getCollisionPoint(true)", "(1.000000,2.000000,3.000000)"},
		{"hit:getCollisionNormal(true)", "(0.000000,0.000000,1.000000)"},
		// A test that found nothing, and a record without hits.
		{"empty:isValid()", "false"},
		{"empty:getCollisionDistance()", "-1"},
		{"empty:getCollisionPoint()", "nil"},
		{"empty:getCollisionNormal()", "nil"},
		{"empty:getCollisionSubmodel()", "nil"},
		{"empty.Model:isValid()", "false"},
		{"miss:getCollisionDistance()", "-1"},
		{"miss:getCollisionPoint(true)", "nil"},
		{"miss:getCollisionNormal()", "nil"},
	};
	check(cases);
	// Under the nil setting only the invalid record turns nil; a record without hits keeps -1.
	Lua_API_returns_nil_instead_of_invalid_object = true;
	const Case nil_cases[] = {
		{"empty:getCollisionDistance()", "nil"},
		{"empty.Model", "nil"},
		{"miss:getCollisionDistance()", "-1"},
	};
	check(nil_cases);
	EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ScriptCollisionInfoTest, WorldNormalFollowsTheObjectAndItsInstance)
{
	// The object's quarter turn carries the turret's forward normal onto the world's x axis.
	EXPECT_EQ(str("(hit:getCollisionNormal() - ba.createVector(1, 0, 0)):getMagnitude() < 1e-5"), "true");
	ASSERT_TRUE(run("mi.SubmodelInstances[2].Orientation = ba.createOrientation(1.5707964, 0, 0)"));
	// Turning the hit submodel a quarter about its pitch axis carries the normal onto the up axis.
	EXPECT_EQ(str("math.abs(hit:getCollisionNormal().y) > 0.99999"), "true");
	// The submodel's turn is undone first, so that the next check depends on the object's
	// orientation alone.
	ASSERT_TRUE(run("mi.SubmodelInstances[2].Orientation = ba.createOrientation()"));
	Objects[objnum].orient = vmd_identity_matrix;
	EXPECT_EQ(str("(hit:getCollisionNormal() - ba.createVector(0, 0, 1)):getMagnitude() < 1e-5"), "true");
	EXPECT_EQ(str("hit:getCollisionNormal(true)"), "(0.000000,0.000000,1.000000)");
	// A record of a test without an instance, or whose instance is gone, has no world normal.
	mc_info debris = hit;
	debris.model_instance_num = -1;
	push("debris", mc_info_h(debris));
	EXPECT_EQ(str("debris:getCollisionNormal()"), "nil");
	// The local normal is read from the record as stored and needs no instance.
	EXPECT_EQ(str("debris:getCollisionNormal(true)"), "(0.000000,0.000000,1.000000)");
	model_delete_instance(on_object);
	EXPECT_EQ(str("hit:getCollisionNormal()"), "nil");
	// An instance that now belongs to another object slot is not the one that was tested.
	const int again = model_create_instance(-1, model_id);
	mc_info moved = hit;
	// The new instance belongs to no object, while the copied record still points at the
	// orientation of the original object.
	moved.model_instance_num = again;
	push("moved", mc_info_h(moved));
	EXPECT_EQ(str("moved:getCollisionNormal()"), "nil");
}

TEST_F(ScriptCollisionInfoTest, AssigningTheModelChangesOnlyThatCopy)
{
	// A second handle made from the same record as hit, to show that a write through one does not
	// reach the other.
	ade_set_args(L, "o", get_l_ColInfo()->Set(mc_info_h(hit)));
	lua_setglobal(L, "copy");
	// A second model: the file again under another name.
	std::filesystem::copy_file(folder.file("data/models/parts.qmf"), folder.file("data/models/parts2.qmf"));
	// cfile is restarted so that it finds the file that was just added.
	cfile_close();
	ASSERT_EQ(cfile_init(nullptr), 0);
	const int other_model = model_load("parts2.qmf", nullptr, ErrorType::WARNING);
	ASSERT_GE(other_model, 0);
	ASSERT_NE(other_model, model_id);
	ade_set_args(L, "o", get_l_Model()->Set(model_h(other_model)));
	lua_setglobal(L, "m2");
	ASSERT_TRUE(run("hit.Model = m2"));
	// Only the model changes and the submodel index stays 1. It still names the turret because
	// both models come from the same bytes.
	const Case cases[] = {
		{"hit.Model == m2", "true"},
		{"copy.Model == m", "true"},
		{"hit:getCollisionSubmodel():getModel() == m2", "true"},
		{"hit:getCollisionSubmodel().Name", "Turret"},
	};
	check(cases);
	// An invalid model or no model changes nothing.
	ade_set_args(L, "o", get_l_Model()->Set(model_h()));
	lua_setglobal(L, "nomodel");
	// Both assignments are ignored without raising an error, so the script runs to its end.
	ASSERT_TRUE(run("copy.Model = nomodel copy.Model = nil"));
	EXPECT_EQ(str("copy.Model == m"), "true");
	EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace
