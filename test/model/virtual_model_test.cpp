/*
 * Checks that models defined in tables, as a base model plus a list of operations, come out as
 * described, and that operations which cannot be carried out report why while the rest still run.
 * The usual path through a test is to write tables into a temporary config folder, write small
 * real models with the qmf builder, call virtual_qmf_init to read the tables, then load a model by
 * name and compare its fields and the captured reports. The parsed definitions, the cache of
 * source models and the parse error switch are global, so the fixture resets them between tests.
 */
#include <set>
#include <string>

#include "cmdline/cmdline.h"
#include "model/model_fixture.h"
#include "model/modelvirtual.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "test_util.h"

namespace {

// Fixture for tables plus model files. The order in a test matters: tables first, then the models
// through put, then virtual_qmf_init. Tables written after the last put may go unnoticed by the
// file system, and nothing is defined until the init call has read them.
class VirtualModelTest : public ModelFileTest {
  protected:
	void SetUp() override
	{
		ModelFileTest::SetUp();
		// Definitions pile up in a list under their name, so one left from another test would add
		// a further layer to a model such as hull.qmf.
		virtual_qmfs.clear();
	}
	void TearDown() override
	{
		// Undoes the global state before the base class takes its own down. Tests reuse names such
		// as hull.qmf, parts.qmf and plain.qmf for different contents, so a source kept in the
		// cache could otherwise reach the next test in place of its own file.
		virtual_qmfs.clear();
		virtual_qmf_purge_cache();
		Cmdline_noparseerrors = 0;
		// virtual_qmf_init can leave by an exception in the middle of a table, as in
		// BadDefinitionsAndSources, so parsing is ended here whatever state the test left it in.
		stop_parse();
		ModelFileTest::TearDown();
	}
	// Only writes the text to disk. The name carries the table kind: virtual_qmfs.tbl is the main
	// table and a name ending in -qmf.tbm adds to it.
	void table(const std::string& name, const std::string& text)
	{
		test::TempConfigFolder::write(folder.file("data/tables/" + name), text);
	}
	// Writes the hull model and restarts the file system so it sees the tables too.
	void start_with_hull() { put("hull.qmf", qmf::write(qmf::single(qmf::box(10.0f)))); }
	// Hands the id straight to model_get, so callers check the pointer. A test that needs the id
	// itself calls model_load directly, as the fine.qmf case does. Load problems are requested as
	// warnings so that they land in the captured reports.
	polymodel* load(const char* name) { return model_get(model_load(name, nullptr, ErrorType::WARNING)); }
};

// Runs three operations on one base. They apply in table order: the rename turns hull into keel
// first, and the last operation can then find its submodel under the name keel. Swapping the two
// would leave it looking for a name that does not exist yet.
TEST_F(VirtualModelTest, BuildsFromItsBaseAndOperations)
{
	std::filesystem::create_directories(folder.file("data/tables"));
	table("virtual_qmfs.tbl", "#Virtual QMFs\n"
	                          "$QMF: warship.qmf\n"
	                          "+Base QMF: hull.qmf\n"
	                          "$Rename Subobjects:\n"
	                          "  +Replace: hull\n"
	                          "  +With: keel\n"
	                          "$Set Header Data:\n"
	                          "  +Set Radius: 42\n"
	                          "  $Set Bounding Box:\n"
	                          "    +Minimum: -1, -2, -3\n"
	                          "    +Maximum: 1, 2, 3\n"
	                          "$Set Subobject Data:\n"
	                          "  +Submodel: keel\n"
	                          "  +Set Offset: 0, 5, 0\n"
	                          "#End\n");
	start_with_hull();
	virtual_qmf_init();

	// The table spells the name in lower case, so this also checks that the lookup ignores case.
	EXPECT_TRUE(model_exists("WARSHIP.qmf"));
	EXPECT_TRUE(model_exists("hull.qmf"));
	EXPECT_FALSE(model_exists("nothing.qmf"));

	polymodel* pm = load("warship.qmf");
	ASSERT_NE(pm, nullptr);
	EXPECT_STREQ(pm->submodel[0].name, "keel");
	// The hull is a box of half extent 10, so a radius of 42 and bounds of 1 to 3 can come only
	// from the header operation, not from the mesh.
	EXPECT_FLOAT_EQ(pm->rad, 42.0f);
	EXPECT_FLOAT_EQ(pm->maxs.xyz.z, 3.0f);
	// Corner 0 of the bounding box holds the minimum x, so -1 here shows that the corners follow
	// the new minimum and maximum, not just the mins and maxs fields.
	EXPECT_FLOAT_EQ(pm->bounding_box[0].xyz.x, -1.0f);
	EXPECT_FLOAT_EQ(pm->submodel[0].offset.xyz.y, 5.0f);

	// The base file itself still loads as it is.
	polymodel* hull = load("hull.qmf");
	ASSERT_NE(hull, nullptr);
	EXPECT_STREQ(hull->submodel[0].name, "hull");
}

// Two definitions share the name of a real file, and the result shows the order they run in. The
// one from the .tbm is applied to the file first and turns hull into keel, then the one from the
// .tbl turns keel into spine. In the opposite order the .tbl rename would find no keel, and the
// model would end up as keel instead of spine.
TEST_F(VirtualModelTest, DefinitionsOfOneNameNestLaterFirst)
{
	std::filesystem::create_directories(folder.file("data/tables"));
	// The first definition is based on the name itself, so the second one builds its base first.
	table("virtual_qmfs.tbl", "#Virtual QMFs\n"
	                          "$QMF: hull.qmf\n"
	                          "+Base QMF: hull.qmf\n"
	                          "$Rename Subobjects:\n"
	                          "  +Replace: keel\n"
	                          "  +With: spine\n"
	                          "#End\n");
	table("more-qmf.tbm", "#Virtual QMFs\n"
	                      "$QMF: hull.qmf\n"
	                      "+Base QMF: hull.qmf\n"
	                      "$Rename Subobjects:\n"
	                      "  +Replace: hull\n"
	                      "  +With: keel\n"
	                      "#End\n");
	start_with_hull();
	virtual_qmf_init();
	// Both definitions must be kept under the one name. If the later replaced the earlier, the
	// model would load with a single rename and the name check below would be harder to read.
	ASSERT_EQ(virtual_qmfs["hull.qmf"].size(), 2u);
	polymodel* pm = load("hull.qmf");
	ASSERT_NE(pm, nullptr);
	EXPECT_STREQ(pm->submodel[0].name, "spine");
}

// Covers three kinds of failure in turn: a table that does not parse, an operation whose target is
// missing, and a source file that is missing. The first stops the reading or drops the definition,
// depending on the parse error switch; the second costs just that operation; the third gives a
// null source.
TEST_F(VirtualModelTest, BadDefinitionsAndSources)
{
	std::filesystem::create_directories(folder.file("data/tables"));
	table("virtual_qmfs.tbl", "#Virtual QMFs\n"
	                          "$QMF: broken.qmf\n"
	                          "+Base QMF: hull.qmf\n"
	                          "$Spin Around:\n"
	                          "$QMF: fine.qmf\n"
	                          "+Base QMF: hull.qmf\n"
	                          "$Set Subobject Data:\n"
	                          "  +Submodel: nosuch\n"
	                          "$Set Header Data:\n"
	                          "  +Set Radius: 7\n"
	                          "#End\n");
	start_with_hull();
	// With the switch at 0 the parse error arrives as an exception. ADD_FAILURE marks the test as
	// failed if the call returns normally, since the checks in the handler would then be skipped
	// without a trace.
	try {
		virtual_qmf_init();
		ADD_FAILURE() << "no error";
	} catch (const os::dialogs::ErrorException& e) {
		const std::string what = e.what();
		EXPECT_NE(what.find("Unknown operation type $Spin Around: in virtual QMF broken.qmf!"), std::string::npos);
		// The reported line counts from 1 at the section header: #Virtual QMFs is 1, $QMF is 2,
		// +Base QMF is 3 and $Spin Around is 4.
		EXPECT_NE(what.find("virtual_qmfs.tbl(line 4)"), std::string::npos) << what;
	}

	// With parse errors switched off the bad definition is dropped and the next one read.
	virtual_qmfs.clear();
	// The same table is read a second time under the other setting, after clearing whatever the
	// interrupted first pass had stored. TearDown sets the switch back to 0.
	Cmdline_noparseerrors = 1;
	{
		// The braces end this capture before the next one starts. Its reports are taken but not
		// compared, as the outcome is checked through model_exists.
		test::ReportCapture capture;
		virtual_qmf_init();
		capture.reports();
	}
	EXPECT_FALSE(model_exists("broken.qmf"));
	ASSERT_TRUE(model_exists("fine.qmf"));

	// A failing operation warns and the later ones still run.
	std::string reports;
	test::ReportCapture capture;
	const int id = model_load("fine.qmf", nullptr, ErrorType::WARNING);
	reports = capture.reports();
	ASSERT_GE(id, 0);
	EXPECT_NE(reports.find("Failed to find submodel nosuch to change data of in virtual QMF fine.qmf"),
	          std::string::npos);
	// The radius operation stands after the one naming nosuch, so 7 proves that the failure did
	// not end the list.
	EXPECT_FLOAT_EQ(model_get(id)->rad, 7.0f);

	// A source that cannot be read is refused with a warning.
	std::map<std::string, int> depth;
	test::ReportCapture source_capture;
	// Calls the source loader directly with an empty depth map. The definition passed in supplies
	// the name fine.qmf for the warning; missing.qmf is the file being asked for.
	EXPECT_EQ(load_source_qmf("missing.qmf", depth, virtual_qmfs["fine.qmf"][0]), nullptr);
	EXPECT_NE(source_capture.reports().find("Could not load QMF missing.qmf for virtual QMF fine.qmf. Returning "
	                                        "original QMF."),
	          std::string::npos);
}

// Two requests for the same real file must give the same object, and a purge must end that
// sharing. No table is needed, as the definition is built by hand and has nothing but a name.
TEST_F(VirtualModelTest, RealSourcesAreReadOncePerLoad)
{
	start_with_hull();
	VirtualQMFDefinition def;
	def.name = "user.qmf";
	std::map<std::string, int> depth;
	auto first = load_source_qmf("hull.qmf", depth, def);
	auto second = load_source_qmf("hull.qmf", depth, def);
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first, second);
	EXPECT_EQ(first->pm()->n_models, 1);
	virtual_qmf_purge_cache();
	// The arguments are the same as before, so the purge is the one thing that can make the result
	// differ from first.
	EXPECT_NE(load_source_qmf("hull.qmf", depth, def), first);
}

} // namespace

namespace {

// A two-part model: a base and, one level below, its barrel; the gun turret chunk when asked.
qmf::model two_part(const char* base, const char* barrel, bool turret)
{
	qmf::model m = qmf::single(qmf::box(2.0f));
	m.submodels[0].name = base;
	// Copies the finished base, geometry and bounds included, so both parts are the same box and
	// differ just in name and parent.
	qmf::submodel child = m.submodels[0];
	child.name = barrel;
	child.parent = 0;
	m.submodels.push_back(child);
	if (turret) {
		// The numbers below are submodel indices and must match the order above: 0 is the base, 1
		// the child pushed after it.
		qmf::writer w;
		w.i32(1);                // one turret
		w.i32(0);                // base
		w.i32(1);                // barrel
		w.v3({0.0f, 1.0f, 0.0f}); // normal
		w.i32(1);                // one firing point
		w.v3({0.0f, 0.0f, 1.0f});
		m.extra.emplace_back("TGUN", w.out);
	}
	return m;
}

// Neither submodel of plain.qmf is a turret, as it is written without the turret chunk. In
// armed.qmf both must become turrets, because the source has a separate base and barrel and the
// table names a destination for each. In half.qmf the first operation leaves out the barrel and
// the second names a source submodel that is not a turret's base.
TEST_F(VirtualModelTest, TurretsTakeTheWeaponDataOfAnotherModel)
{
	std::filesystem::create_directories(folder.file("data/tables"));
	table("virtual_qmfs.tbl", "#Virtual QMFs\n"
	                          "$QMF: armed.qmf\n"
	                          "+Base QMF: plain.qmf\n"
	                          "$Add Turret:\n"
	                          "  +QMF to Add: gun.qmf\n"
	                          "  +Source Turret: base\n"
	                          "  +Destination Turret: mount\n"
	                          "  +Destination Barrel: mount-arm\n"
	                          "$QMF: half.qmf\n"
	                          "+Base QMF: plain.qmf\n"
	                          "$Add Turret:\n"
	                          "  +QMF to Add: gun.qmf\n"
	                          "  +Source Turret: base\n"
	                          "  +Destination Turret: mount\n"
	                          "$Add Turret:\n"
	                          "  +QMF to Add: gun.qmf\n"
	                          "  +Source Turret: barrel\n"
	                          "  +Destination Turret: mount\n"
	                          "#End\n");
	put("gun.qmf", qmf::write(two_part("base", "barrel", true)));
	put("plain.qmf", qmf::write(two_part("mount", "mount-arm", false)));
	virtual_qmf_init();

	polymodel* armed = load("armed.qmf");
	ASSERT_NE(armed, nullptr);
	EXPECT_EQ(armed->submodel[0].rotation_type, MOVEMENT_TYPE_TURRET);
	EXPECT_EQ(armed->submodel[1].rotation_type, MOVEMENT_TYPE_TURRET);

	// A two-part source turret needs a destination barrel; a submodel without a turret is refused.
	test::ReportCapture capture;
	polymodel* half = load("half.qmf");
	const std::string reports = capture.reports();
	ASSERT_NE(half, nullptr);
	EXPECT_NE(reports.find("Failed to find turret barrel of turret mount of QMF half.qmf for virtual QMF half.qmf."),
	          std::string::npos)
	    << reports;
	EXPECT_NE(reports.find("Failed to find turret base barrel of QMF gun.qmf for virtual QMF half.qmf."),
	          std::string::npos);
	// A refused operation must not apply in part: mount exists, yet it must not have become a
	// turret.
	EXPECT_NE(half->submodel[0].rotation_type, MOVEMENT_TYPE_TURRET);
}

// Tests weapon banks through a normal load, and subsystem data by running the operations by hand
// on prepared data. The two spellings primary and Primary check that the type ignores case. Of the
// three bank operations just the first can succeed, since the source holds a single gun bank,
// number 0, and no missile banks.
TEST_F(VirtualModelTest, WeaponBanksAndSubsystemDataFromOperations)
{
	std::filesystem::create_directories(folder.file("data/tables"));
	table("virtual_qmfs.tbl", "#Virtual QMFs\n"
	                          "$QMF: gunship.qmf\n"
	                          "+Base QMF: plain.qmf\n"
	                          "$Add Weapon Bank:\n"
	                          "  +QMF to Add: guns.qmf\n"
	                          "  +Type: primary\n"
	                          "  +Source Weapon Bank: 0\n"
	                          "$Add Weapon Bank:\n"
	                          "  +QMF to Add: guns.qmf\n"
	                          "  +Type: Primary\n"
	                          "  +Source Weapon Bank: 1\n"
	                          "$Add Weapon Bank:\n"
	                          "  +QMF to Add: guns.qmf\n"
	                          "  +Type: Secondary\n"
	                          "  +Source Weapon Bank: 0\n"
	                          "  +Destination Weapon Bank: 0\n"
	                          "$QMF: tuned.qmf\n"
	                          "+Base QMF: plain.qmf\n"
	                          "$Set Subsystem Data:\n"
	                          "  +Subsystem: mount\n"
	                          "  +Set Position: 1, 2, 3\n"
	                          "  +Append Properties: $fov=90\n"
	                          "$end_multi_text\n"
	                          "$Set Subsystem Data:\n"
	                          "  +Subsystem: beacon\n"
	                          "  +Set Position: 1, 2, 3\n"
	                          "  +Set Radius: 4\n"
	                          "#End\n");
	qmf::model guns = two_part("base", "barrel", false);
	qmf::writer w;
	w.i32(1); // one gun bank of two slots
	w.i32(2);
	// Each slot is a point followed by its normal. The slots differ in z alone, 1 and 2, so the
	// check on slot 1 tells whether the order was kept.
	for (float z : {1.0f, 2.0f}) {
		w.v3({0.0f, 0.0f, z});
		w.v3({0.0f, 0.0f, 1.0f});
	}
	guns.extra.emplace_back("GPNT", w.out);
	put("guns.qmf", qmf::write(guns));
	put("plain.qmf", qmf::write(two_part("mount", "mount-arm", false)));
	virtual_qmf_init();

	test::ReportCapture capture;
	polymodel* pm = load("gunship.qmf");
	const std::string reports = capture.reports();
	ASSERT_NE(pm, nullptr);
	// With no destination given, the bank is added as a new one. The count stays at 1 because the
	// operation asking for source bank 1 adds nothing.
	ASSERT_EQ(pm->n_guns, 1);
	EXPECT_EQ(pm->gun_banks[0].num_slots, 2);
	EXPECT_FLOAT_EQ(pm->gun_banks[0].pnt[1].xyz.z, 2.0f);
	EXPECT_NE(reports.find("Source bank 1 on QMF guns.qmf for virtual QMF gunship.qmf does not exist."),
	          std::string::npos);
	EXPECT_NE(reports.find("Source bank 0 on QMF guns.qmf for virtual QMF gunship.qmf does not exist."),
	          std::string::npos)
	    << "the source has no missile banks";

	// Positions and radii belong to special points; a modelled subsystem keeps them but takes the text.
	model_read_deferred_tasks deferred;
	// The first value decides how the entry is treated: mount has 0 and counts as modelled, while
	// beacon has -1 and is a special point. Both start at the zero vector, so a changed position
	// is easy to tell.
	deferred.model_subsystems["mount"] = {0, 5.0f, vmd_zero_vector, "$rotate"};
	deferred.model_subsystems["beacon"] = {-1, 1.0f, vmd_zero_vector, ""};
	polymodel target;
	// Refers into the global list, so virtual_qmfs must not be cleared or read again while the
	// loop below uses it.
	const VirtualQMFDefinition& tuned = virtual_qmfs["tuned.qmf"][0];
	test::ReportCapture data_capture;
	// Does what a load would do with the list, but on data the test can inspect afterwards. An
	// empty model is enough here, as the effects checked are all in the deferred subsystem data.
	for (const auto& op : tuned.operationList) {
		op->process(&target, deferred, {}, tuned);
	}
	const std::string data_reports = data_capture.reports();
	EXPECT_NE(data_reports.find("Cannot change position of modelled subsystem mount in virtual QMF tuned.qmf."),
	          std::string::npos);
	EXPECT_FLOAT_EQ(deferred.model_subsystems["mount"].pnt.xyz.x, 0.0f);
	// The appended text goes on a line of its own after the existing one, so "$rotate" and
	// "$fov=90" are joined by a newline. The refused position in the same operation does not hold
	// this back.
	EXPECT_EQ(deferred.model_subsystems["mount"].props, "$rotate\n$fov=90");
	EXPECT_FLOAT_EQ(deferred.model_subsystems["beacon"].pnt.xyz.z, 3.0f);
	EXPECT_FLOAT_EQ(deferred.model_subsystems["beacon"].rad, 4.0f);
}

// Five operations, of which three succeed: two engines and one glow bank. The failing ones name an
// engine subsystem and a destination submodel that do not exist, and must leave no empty banks
// behind in the counts.
TEST_F(VirtualModelTest, EnginesAndGlowPointsFromOtherModels)
{
	std::filesystem::create_directories(folder.file("data/tables"));
	table("virtual_qmfs.tbl", "#Virtual QMFs\n"
	                          "$QMF: lit.qmf\n"
	                          "+Base QMF: plain.qmf\n"
	                          "$Add Engine:\n"
	                          "  +QMF to Add: parts.qmf\n"
	                          "  +Source Engine Subsystem: Engine\n"
	                          "  +Move Engine: 0, 0, 10\n"
	                          "  +Destination Subsystem: drive\n"
	                          "$Add Engine:\n"
	                          "  +QMF to Add: parts.qmf\n"
	                          "  +Source Engine: 2\n"
	                          "$Add Engine:\n"
	                          "  +QMF to Add: parts.qmf\n"
	                          "  +Source Engine Subsystem: nothing\n"
	                          "$Add Glowpoint:\n"
	                          "  +QMF to Add: parts.qmf\n"
	                          "  +Source Glowpoint: 1\n"
	                          "  +Move Glowpoint: 1, 0, 0\n"
	                          "  +Destination Submodel: mount-arm\n"
	                          "$Add Glowpoint:\n"
	                          "  +QMF to Add: parts.qmf\n"
	                          "  +Source Glowpoint: 1\n"
	                          "  +Destination Submodel: nowhere\n"
	                          "#End\n");
	qmf::model parts = two_part("base", "barrel", false);
	qmf::writer fuel;
	fuel.i32(2);
	// Writes two engine banks of one point each, at z -5. The first carries a subsystem name to be
	// found by, the second has no properties and can be reached by number alone.
	for (const char* props : {"$engine_subsystem=engines", ""}) {
		fuel.i32(1);
		fuel.str(props);
		fuel.v3({0.0f, 0.0f, -5.0f});
		fuel.v3({0.0f, 0.0f, -1.0f});
		fuel.f32(2.0f);
	}
	parts.extra.emplace_back("FUEL", fuel.out);
	qmf::writer glow;
	glow.i32(1);
	// Parent is 0 in the source, while the table sends the bank to mount-arm, so the parent of 1
	// checked below must come from the operation.
	for (int v : {100, 200, 300, 0, 0, 1, 2}) { // times, parent, detail level, type, two points
		glow.i32(v);
	}
	glow.str("");
	for (float x : {1.0f, 2.0f}) {
		glow.v3({x, 0.0f, 0.0f});
		glow.v3({0.0f, 1.0f, 0.0f});
		glow.f32(0.5f);
	}
	parts.extra.emplace_back("GLOW", glow.out);
	put("parts.qmf", qmf::write(parts));
	put("plain.qmf", qmf::write(two_part("mount", "mount-arm", false)));
	virtual_qmf_init();

	test::ReportCapture capture;
	polymodel* pm = load("lit.qmf");
	const std::string reports = capture.reports();
	ASSERT_NE(pm, nullptr);
	// By name (a trailing s aside) and by number counted from 1; the copies move, the source stays.
	ASSERT_EQ(pm->n_thrusters, 2);
	// The first copy is moved by 10 along z, -5 + 10 = 5. The second, taken as engine 2, has no
	// move and stays at -5.
	EXPECT_FLOAT_EQ(pm->thrusters[0].points[0].pnt.xyz.z, 5.0f);
	EXPECT_FLOAT_EQ(pm->thrusters[1].points[0].pnt.xyz.z, -5.0f);
	EXPECT_NE(reports.find("Failed to find engine subsystem nothing of QMF parts.qmf for virtual QMF lit.qmf."),
	          std::string::npos);
	ASSERT_EQ(pm->n_glow_point_banks, 1);
	EXPECT_EQ(pm->glow_point_banks[0].submodel_parent, 1);
	EXPECT_EQ(pm->glow_point_banks[0].num_points, 2);
	// The second glow point starts at x = 2 and is moved by 1, giving 3.
	EXPECT_FLOAT_EQ(pm->glow_point_banks[0].points[1].pnt.xyz.x, 3.0f);
	EXPECT_NE(reports.find("Failed to find submodel nowhere on virtual QMF lit.qmf."), std::string::npos);
	test::ReportCapture source_capture;
	// Loads the source by itself after it has been used. An x still at 2 shows that the move was
	// made on a copy and not on the shared source.
	polymodel* src = load("parts.qmf");
	source_capture.reports();
	ASSERT_NE(src, nullptr);
	EXPECT_FLOAT_EQ(src->glow_point_banks[0].points[1].pnt.xyz.x, 2.0f);
}

// Five operations, of which the first and the last succeed. The source path gunrun belongs to the
// submodel barrel, which plain.qmf does not have, so it is refused until the table names a parent
// that exists there. The path approach has no parent and needs none.
TEST_F(VirtualModelTest, PathsFromOtherModelsAndTheirParents)
{
	std::filesystem::create_directories(folder.file("data/tables"));
	table("virtual_qmfs.tbl", "#Virtual QMFs\n"
	                          "$QMF: routed.qmf\n"
	                          "+Base QMF: plain.qmf\n"
	                          "$Add Path:\n  +QMF to Add: parts.qmf\n  +Source Path: approach\n  +Rename Path: bay\n"
	                          "$Add Path:\n  +QMF to Add: parts.qmf\n  +Source Path: nosuch\n  +Rename Path: BAY\n"
	                          "$Add Path:\n  +QMF to Add: parts.qmf\n  +Source Path: gunrun\n"
	                          "$Add Path:\n  +QMF to Add: parts.qmf\n  +Source Path: gunrun\n"
	                          "  +Parent Submodel: <none>\n"
	                          "$Add Path:\n  +QMF to Add: parts.qmf\n  +Source Path: gunrun\n"
	                          "  +Parent Submodel: mount-arm\n"
	                          "#End\n");
	qmf::model parts = two_part("base", "barrel", false);
	qmf::writer path;
	path.i32(2);
	// One string drives both paths: an empty parent gives approach, and barrel gives gunrun.
	for (const char* parent : {"", "barrel"}) {
		path.str(parent[0] != '\0' ? "gunrun" : "approach");
		path.str(parent);
		path.i32(2); // vertices
		for (float z : {10.0f, 20.0f}) {
			path.v3({0.0f, 0.0f, z});
			path.f32(1.0f);
			path.i32(0);
		}
	}
	parts.extra.emplace_back("PATH", path.out);
	put("parts.qmf", qmf::write(parts));
	put("plain.qmf", qmf::write(two_part("mount", "mount-arm", false)));
	virtual_qmf_init();

	test::ReportCapture capture;
	polymodel* pm = load("routed.qmf");
	const std::string reports = capture.reports();
	ASSERT_NE(pm, nullptr);
	ASSERT_EQ(pm->n_paths, 2);
	EXPECT_STREQ(pm->paths[0].name, "bay");
	EXPECT_EQ(pm->paths[0].nverts, 2);
	EXPECT_FLOAT_EQ(pm->paths[0].verts[1].pos.xyz.z, 20.0f);
	// The name is checked before the source: the second operation names an existing path.
	EXPECT_NE(reports.find("Path BAY already exists on QMF routed.qmf for virtual QMF routed.qmf."), std::string::npos);
	// A path with a parent needs a parent that exists here; "<none>" is no parent.
	const std::string refused = "Path gunrun must have a parent submodel specified for virtual QMF routed.qmf.";
	size_t times = 0;
	for (size_t at = reports.find(refused); at != std::string::npos; at = reports.find(refused, at + 1)) {
		++times;
	}
	EXPECT_EQ(times, 2u) << reports;
	EXPECT_STREQ(pm->paths[1].name, "gunrun");
	EXPECT_STREQ(pm->paths[1].parent_name, "mount-arm");
	// The parent is resolved to an index as well as kept by name: mount-arm is submodel 1 of
	// plain.qmf.
	EXPECT_EQ(pm->paths[1].parent_submodel, 1);
}

// A dock point refers to its path by index, so copying the dock must bring the path along and
// point to it in the new model. The second operation differs from the first dock name in case
// alone and is refused as a duplicate; the third names a dock the source lacks.
TEST_F(VirtualModelTest, DockPointsArriveWithTheirPaths)
{
	std::filesystem::create_directories(folder.file("data/tables"));
	table("virtual_qmfs.tbl", "#Virtual QMFs\n"
	                          "$QMF: docked.qmf\n"
	                          "+Base QMF: plain.qmf\n"
	                          "$Add Dock Point:\n  +QMF to Add: parts.qmf\n  +Source Dock Point: port\n"
	                          "  +Rename Dock Point: Cargo Bay\n"
	                          "  +Rename Path:\n   +From: approach\n   +To: cargo-approach\n"
	                          "  +Rename Path:\n   +From: approach\n   +To: ignored\n"
	                          "$Add Dock Point:\n  +QMF to Add: parts.qmf\n  +Source Dock Point: port\n"
	                          "  +Rename Dock Point: cargo bay\n"
	                          "$Add Dock Point:\n  +QMF to Add: parts.qmf\n  +Source Dock Point: nosuch\n"
	                          "#End\n");
	qmf::model parts = two_part("base", "barrel", false);
	qmf::writer path;
	path.i32(1);
	path.str("approach");
	path.str("");
	path.i32(1);
	path.v3({0.0f, 0.0f, 30.0f});
	path.f32(1.0f);
	path.i32(0);
	parts.extra.emplace_back("PATH", path.out);
	qmf::writer dock;
	dock.i32(1);
	dock.str("$name=port");
	// The index counts into the path chunk written above, where approach is the first and only
	// entry.
	dock.i32(1); // one path: index 0
	dock.i32(0);
	dock.i32(2); // two slots
	for (float x : {-1.0f, 1.0f}) {
		dock.v3({x, 0.0f, 0.0f});
		dock.v3({0.0f, 1.0f, 0.0f});
	}
	parts.extra.emplace_back("DOCK", dock.out);
	put("parts.qmf", qmf::write(parts));
	put("plain.qmf", qmf::write(two_part("mount", "mount-arm", false)));
	virtual_qmf_init();

	test::ReportCapture capture;
	polymodel* pm = load("docked.qmf");
	const std::string reports = capture.reports();
	ASSERT_NE(pm, nullptr);
	ASSERT_EQ(pm->n_docks, 1);
	EXPECT_STREQ(pm->docking_bays[0].name, "Cargo Bay");
	EXPECT_EQ(pm->docking_bays[0].type_flags, 1) << "a name beginning with cargo";
	EXPECT_FLOAT_EQ(pm->docking_bays[0].pnt[1].xyz.x, 1.0f);
	ASSERT_EQ(pm->docking_bays[0].num_spline_paths, 1);
	// The refused docks must not leave their paths behind, so the count stays at 1. As plain.qmf
	// has no paths of its own, the copied one gets index 0, which the dock's spline entry must
	// hold.
	ASSERT_EQ(pm->n_paths, 1);
	EXPECT_EQ(pm->docking_bays[0].splines[0], 0);
	EXPECT_STREQ(pm->paths[0].name, "cargo-approach") << "the first rename of a path holds";
	EXPECT_STREQ(pm->paths[0].parent_name, "");
	EXPECT_NE(reports.find("Dockpoint cargo bay already exists on QMF docked.qmf for virtual QMF docked.qmf."),
	          std::string::npos);
	EXPECT_NE(reports.find("Could not find dockpoint nosuch on QMF parts.qmf for virtual QMF docked.qmf."),
	          std::string::npos);
}

} // namespace

// In podded.qmf the pod comes with its child, which is the default, and the child is renamed. In
// bare.qmf the first operation copies the pod without children, the second is refused because a
// submodel named pod is there already, and the third names a source that does not exist.
TEST_F(VirtualModelTest, SubobjectsCopiedWithTheirChildrenTexturesAndNames)
{
	std::filesystem::create_directories(folder.file("data/tables"));
	table("virtual_qmfs.tbl", "#Virtual QMFs\n"
	                          "$QMF: podded.qmf\n"
	                          "+Base QMF: hull.qmf\n"
	                          "$Add Subobject:\n"
	                          "  +QMF to Add: pod.qmf\n"
	                          "  +Source Subobject: pod\n"
	                          "  $Rename Subobjects:\n"
	                          "    +Replace: pod-light\n"
	                          "    +With: lamp\n"
	                          "  +Destination Subobject: hull\n"
	                          "$QMF: bare.qmf\n"
	                          "+Base QMF: hull.qmf\n"
	                          "$Add Subobject:\n"
	                          "  +QMF to Add: pod.qmf\n"
	                          "  +Source Subobject: pod\n"
	                          "  +Copy Children: NO\n"
	                          "  +Destination Subobject: hull\n"
	                          "$Add Subobject:\n"
	                          "  +QMF to Add: pod.qmf\n"
	                          "  +Source Subobject: pod\n"
	                          "  +Destination Subobject: hull\n"
	                          "$Add Subobject:\n"
	                          "  +QMF to Add: pod.qmf\n"
	                          "  +Source Subobject: nowhere\n"
	                          "  +Destination Subobject: hull\n"
	                          "#End\n");
	// The pod's light uses a second texture.
	qmf::mesh lit = qmf::box(1.0f);
	lit.tex = 1;
	qmf::model pod = two_part("pod", "pod-light", false);
	// Replaces the geometry of the child alone, leaving the pod on texture 0. The new form is used
	// because two_part builds on single, whose default version is 2200.
	pod.submodels[1].bsp = qmf::bsp_new(lit);
	start_with_hull();
	put("pod.qmf", qmf::write(pod));
	virtual_qmf_init();

	// One capture spans both loads; the reports are taken after bare.qmf and searched for its two
	// refusals.
	test::ReportCapture capture;
	polymodel* podded = load("podded.qmf");
	ASSERT_NE(podded, nullptr);
	// Takes the hull's own count as the starting point, so the checks hold however many textures
	// it has. With 1 texture, for example, the pod's would go to slot 1 and the light's to slot 2,
	// making 3 in all.
	const int hull_textures = load("hull.qmf")->n_textures;
	ASSERT_EQ(podded->n_models, 3);
	EXPECT_STREQ(podded->submodel[1].name, "pod");
	EXPECT_STREQ(podded->submodel[2].name, "lamp") << "copies take their new names";
	// Parents are renumbered for the new model: the pod hangs on the hull at 0, and the lamp on
	// the pod's new index 1, not on the 0 it had in pod.qmf.
	EXPECT_EQ(podded->submodel[1].parent, 0);
	EXPECT_EQ(podded->submodel[2].parent, 1);
	EXPECT_EQ(podded->submodel[0].first_child, 1);
	EXPECT_EQ(podded->n_textures, hull_textures + 2) << "each texture of the copies takes a slot of its own";
	ASSERT_EQ(podded->submodel[2].buffer.tex_buf.size(), 1u);
	EXPECT_EQ(podded->submodel[2].buffer.tex_buf[0].texture, hull_textures + 1) << "the light's texture renumbered";

	polymodel* bare = load("bare.qmf");
	const std::string reports = capture.reports();
	ASSERT_NE(bare, nullptr);
	EXPECT_EQ(bare->n_models, 2) << "only the named submodel, and no second copy of its name";
	// The source pod has a child, so its copy must have that link cleared; otherwise it would
	// point to a submodel that was not brought along.
	EXPECT_EQ(bare->submodel[1].first_child, -1);
	EXPECT_NE(reports.find("original QMF already has a subsystem with the same name"), std::string::npos) << reports;
	EXPECT_NE(reports.find("Failed to add submodel nowhere of QMF pod.qmf to virtual QMF bare.qmf, specified "
	                       "subobject was not found."),
	          std::string::npos);
}
