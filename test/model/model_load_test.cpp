/*
 * Exercises the model loader from bytes to a loaded model. The qmf writer builds a file in memory,
 * put stores it in the temporary models folder and restarts the file system, and model_load reads
 * it into a slot. One group of tests follows slots, ids and use counts, another checks what the
 * reader derives from names and chunks, and a third corrupts files at worked-out offsets or at
 * random. Reports normally arrive as exceptions; load_recorded gathers them as text so that a load
 * can run on past a warning.
 */
#include "model_fixture.h"

#include <cstring>
#include <random>

#include "cmdline/cmdline.h"
#include "model/modelcollide_internal.h"
#include "model/modelload.h"
#include "ship/ship.h"

namespace {

bool contains(const std::string& text, const std::string& part)
{
	return text.find(part) != std::string::npos;
}

// A small valid file; 2200 is the first version whose BSP block is written in the new form.
qmf::bytes box_file(int version = 2200)
{
	return qmf::write(qmf::single(qmf::box(10.0f), version));
}

TEST_F(ModelFileTest, SlotsIdsUseCountsAndStaleIds)
{
	put("a.qmf", box_file());
	put("b.qmf", box_file());
	const int a = model_load("a.qmf");
	// An id is the slot plus a signature that grows by 300 with every load, so id % 300 gives the
	// slot and an old id can be told from a new one. The fixture sets the signature to 0, which
	// makes the ids here exact: 300 + 0, 600 + 1, then 900 + 0.
	EXPECT_EQ(a, 300) << "first load: slot 0, signature 300";
	EXPECT_EQ(model_load("A.QMF"), a) << "names compare without case";
	// Loading a loaded model again returns the same id and adds one use.
	EXPECT_EQ(model_get(a)->used_this_mission, 2);
	const int again = model_load("a.qmf", nullptr, ErrorType::FATAL_ERROR, true);
	EXPECT_EQ(again, 601) << "a redundant load takes the next slot and signature";
	// The second argument 1 unloads at once, whatever the use count.
	model_unload(again, 1);

	// Without that argument an unload takes away one use, and the model goes with the last of
	// them.
	model_unload(a);
	ASSERT_NE(Polygon_models[0], nullptr) << "one use left";
	model_unload(a);
	EXPECT_EQ(Polygon_models[0], nullptr);

	// Slot 0 is free again, so b goes there with a new signature. The old id of a now leads to the
	// slot of another model, which is the case the two stale checks cover.
	const int b = model_load("b.qmf");
	EXPECT_EQ(b, 900);
	EXPECT_THROW(model_get(a), os::dialogs::AssertException) << "stale id";
	EXPECT_THROW(model_unload(a), os::dialogs::WarningException) << "stale unload is refused";
	EXPECT_NE(Polygon_models[0], nullptr);
	EXPECT_EQ(model_load("none"), -1);
}

TEST_F(ModelFileTest, AShipClassLoadsItsTechModelOnlyWhenPreferredAndNamed)
{
	put("hull.qmf", box_file());
	put("tech.qmf", box_file());
	const struct {
		const char* tech;
		bool prefer;
		const char* loaded;
	} cases[] = {
	    {"tech.qmf", true, "tech.qmf"}, {"tech.qmf", false, "hull.qmf"}, {"None", true, "hull.qmf"},
	    {"<none>", true, "hull.qmf"},   {"", true, "hull.qmf"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(std::string(c.tech) + (c.prefer ? " preferred" : ""));
		// Emptied for each case, so that the model found can only come from this load.
		model_free_all();
		ship_info sip;
		strcpy_s(sip.qmf_file, "hull.qmf");
		strcpy_s(sip.qmf_file_tech, c.tech);
		// -1 marks the class as having no model yet. It is also the value that must remain when
		// the tech model is the one loaded.
		sip.model_num = -1;
		const int id = model_load(&sip, c.prefer);
		ASSERT_GE(id, 0);
		EXPECT_STREQ(model_get(id)->filename, c.loaded);
		// The tech model is loaded without the class, so the class keeps no id of it.
		EXPECT_EQ(sip.model_num, std::strcmp(c.loaded, "hull.qmf") == 0 ? id : -1);
	}
}

TEST_F(ModelFileTest, TheThreeHundredAndFirstModelIsFatal)
{
	put("a.qmf", box_file());
	for (int i = 0; i < MAX_POLYGON_MODELS; ++i) {
		// The last argument true asks for a separate copy, so one file is enough to fill every
		// slot.
		ASSERT_GE(model_load("a.qmf", nullptr, ErrorType::FATAL_ERROR, true), 0);
	}
	try {
		model_load("a.qmf", nullptr, ErrorType::FATAL_ERROR, true);
		FAIL() << "no error";
	} catch (const os::dialogs::ErrorException& e) {
		EXPECT_TRUE(contains(e.what(), "Too many models"));
	}
}

TEST_F(ModelFileTest, VersionsOutOfRangeFailAndNewerOnesWarn)
{
	// Versions 1900 to 3099 are accepted. A version too new is measured against the latest of its
	// own range: 2119 against 2118, 2250 against 2201, 3099 against 2301. A null report means that
	// no warning may appear.
	const struct {
		int version;
		bool loads;
		const char* report;
	} cases[] = {
	    {2117, true, nullptr},  {2118, true, nullptr},
	    {2119, true, "is version 2119, but the latest supported version on this build of VNO is 2118"},
	    {2200, true, nullptr},  {2201, true, nullptr},
	    {2250, true, "is version 2250, but the latest supported version on this build of VNO is 2201"},
	    {2301, true, nullptr},  {3099, true, "latest supported version on this build of VNO is 2301"},
	    {3100, false, "Bad version (3100) in model file <v.qmf>"},
	    {1899, false, "Bad version (1899) in model file <v.qmf>"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.version);
		std::string reports;
		// Recorded, because a warning thrown as an exception would end the load before its result
		// could be checked.
		const int id = load_recorded("v.qmf", box_file(c.version), &reports);
		EXPECT_EQ(id >= 0, c.loads);
		if (c.report != nullptr) {
			EXPECT_TRUE(contains(reports, c.report)) << reports;
		} else {
			EXPECT_FALSE(contains(reports, "WARNING")) << reports;
		}
		if (id >= 0) {
			model_unload(id, 1);
		}
		EXPECT_EQ(Polygon_models[0], nullptr) << "a failed load empties its slot";
	}
}

TEST_F(ModelFileTest, SmallestFileLoadsWithDefaults)
{
	qmf::model m = qmf::single(qmf::box(1.0f), 2117);
	// An empty name is replaced by the loader with a fixed text, and the empty BSP block below
	// still has to give a tree.
	m.submodels[0].name = "";
	m.submodels[0].bsp.clear();
	const qmf::bytes header = qmf::header_body(m);
	EXPECT_EQ(header.size(), 108u);
	// Number, radius, parent, vectors and bounds take 60 bytes, the empty name and properties 4
	// each for their lengths, the rotation 8, the chunk count 4 and the BSP size 4: 84 in all.
	EXPECT_EQ(qmf::submodel_body(m, 0).size(), 84u);
	put("small.qmf", qmf::write(m));
	const int id = model_load("small.qmf");
	ASSERT_GE(id, 0);
	const polymodel* pm = model_get(id);
	EXPECT_STREQ(pm->submodel[0].name, "unknown object name");
	EXPECT_EQ(pm->submodel[0].rotation_type, MOVEMENT_TYPE_NONE);
	EXPECT_FALSE(pm->submodel[0].flags[Model::Submodel_flags::Can_move]);
	const bsp_collision_tree* tree = model_get_bsp_collision_tree(pm->submodel[0].collision_tree_index);
	ASSERT_NE(tree, nullptr) << "an empty BSP block gives an empty tree";
	EXPECT_EQ(pm->submodel[0].bsp_data_size, 0);
}

TEST_F(ModelFileTest, LowerDetailFormsDestroyedFormsAndDebris)
{
	qmf::model m = qmf::single(qmf::box(10.0f));
	// The names carry the relations: the last letter a or b gives the detail level, -destroyed the
	// damaged form of gun, and debris- its live debris. The order fixes the submodel numbers
	// checked below.
	const char* names[] = {"turret01a", "turret01b", "gun", "gun-destroyed", "debris-gun01"};
	m.submodels.clear();
	for (const char* name : names) {
		qmf::submodel s;
		s.name = name;
		s.parent = m.submodels.empty() ? -1 : 0;
		s.bsp = qmf::bsp_new(qmf::box(1.0f));
		// All are stored as regular movers. Only the turrets get an axis, and the loader turns
		// them into turrets by their name.
		s.rotation_type = MOVEMENT_TYPE_REGULAR;
		s.rotation_axis = std::strstr(name, "turret") != nullptr ? MOVEMENT_AXIS_Y : -1;
		m.submodels.push_back(s);
	}
	// The lower detail form is a root of its own, not a child of turret01a.
	m.submodels[1].parent = -1;
	std::string reports;
	const int id = load_recorded("lod.qmf", qmf::write(m), &reports);
	ASSERT_GE(id, 0) << reports;
	const polymodel* pm = model_get(id);
	EXPECT_EQ(pm->submodel[0].num_details, 1);
	EXPECT_EQ(pm->submodel[0].details[0], 1) << "turret01b is detail level 1 of turret01a";
	EXPECT_TRUE(pm->submodel[1].flags[Model::Submodel_flags::Is_lod]);
	EXPECT_EQ(pm->submodel[2].next_form, 3);
	EXPECT_EQ(pm->submodel[3].prev_form, 2);
	EXPECT_TRUE(pm->submodel[3].flags[Model::Submodel_flags::Is_damaged]);
	EXPECT_EQ(pm->submodel[2].num_live_debris, 1);
	EXPECT_TRUE(pm->submodel[4].flags[Model::Submodel_flags::Is_live_debris]);
	EXPECT_EQ(pm->submodel[0].rotation_type, MOVEMENT_TYPE_TURRET) << "named turret";
	EXPECT_TRUE(pm->submodel[0].flags[Model::Submodel_flags::Can_move]);
	// The gun has no axis itself, but its parent is submodel 0, the turret.
	EXPECT_TRUE(pm->submodel[2].flags[Model::Submodel_flags::Can_move]) << "moves with the turret";
}

TEST_F(ModelFileTest, PageInStopFreesWhatTheLevelDidNotLoad)
{
	put("a.qmf", box_file());
	put("b.qmf", box_file());
	const int a = model_load("a.qmf");
	const int b = model_load("b.qmf");
	// Everything loaded before this call has to be asked for again before model_page_in_stop, or
	// it is freed. The repeated load of a returns the same id, so nothing is read twice.
	model_page_in_start();
	EXPECT_EQ(model_load("a.qmf"), a);
	model_page_in_stop();
	EXPECT_NE(Polygon_models[a % MAX_POLYGON_MODELS], nullptr);
	EXPECT_EQ(Polygon_models[b % MAX_POLYGON_MODELS], nullptr);
	EXPECT_EQ(model_get_memory_stats().model_count, 1);
	EXPECT_EQ(model_get_memory_stats().bsp_data_bytes, 0u) << "BSP data is released once trees are built";
}

TEST(ModelBsp, OldVertexBlocksAreAligned)
{
	// Five vertices make the misalignment: a 20-byte head and one count byte per vertex end at 25,
	// which is no multiple of 4.
	qmf::mesh five;
	for (int i = 0; i < 5; ++i) {
		five.verts.push_back({static_cast<float>(i), 0, 0});
	}
	const qmf::bytes block = qmf::bsp_old(five);
	int defpoints_size;
	std::memcpy(&defpoints_size, block.data() + 4, 4);
	// 25 bytes up to the vertex data, then 5 * 24 for a position and a normal each, makes 145.
	ASSERT_EQ(defpoints_size, 145);
	// Without an output buffer the call only measures, so the buffer can be sized before the
	// second call writes. Three bytes of padding are added, from 25 to 28.
	const uint measured = align_bsp_data(block.data(), nullptr, static_cast<uint>(block.size()));
	EXPECT_EQ(measured, block.size() + 3);
	qmf::bytes out(measured);
	align_bsp_data(block.data(), out.data(), static_cast<uint>(block.size()));
	int new_size, data_off;
	std::memcpy(&new_size, out.data() + 4, 4);
	std::memcpy(&data_off, out.data() + 16, 4);
	EXPECT_EQ(new_size, 148);
	EXPECT_EQ(data_off, 28);
	float x4;
	// The fifth vertex starts four strides of 24 bytes after the data offset. Its x was written as
	// 4, so reading 4 shows that the data moved along with the offset.
	std::memcpy(&x4, out.data() + 28 + 4 * 24, 4);
	EXPECT_EQ(x4, 4.0f) << "vertex data moved with its offset";

	// A new-form block is aligned already, so measuring it gives its own size.
	const qmf::bytes aligned = qmf::bsp_new(five);
	EXPECT_EQ(align_bsp_data(aligned.data(), nullptr, static_cast<uint>(aligned.size())), aligned.size());
}

TEST_F(ModelFileTest, OldFilesLoadAlignedOrAsStoredWithTheSwitch)
{
	const qmf::bytes old = qmf::write(qmf::single(qmf::box(10.0f), 2117));
	for (const bool no_align : {false, true}) {
		// A global switch read by the loader, set back after the loop for the tests that follow.
		Cmdline_no_bsp_align = no_align;
		put("old.qmf", old);
		const int id = model_load("old.qmf");
		ASSERT_GE(id, 0);
		const polymodel* pm = model_get(id);
		const bsp_collision_tree* tree = model_get_bsp_collision_tree(pm->submodel[0].collision_tree_index);
		// One leaf for each of the six faces, whichever way the block was read.
		EXPECT_EQ(tree->n_leaves, 6) << no_align;
		model_unload(id, 1);
	}
	Cmdline_no_bsp_align = false;
}

TEST(ModelBsp, OldShieldTreesConvert)
{
	qmf::writer w;
	// Split node of 37 bytes, then a leaf of 41 bytes (2 triangles), then a leaf of 33 bytes.
	w.u8(0);
	// A node starts with a type byte, a 4-byte size and 24 bytes of box. A split adds two offsets,
	// making 37; a leaf adds a count, making 33, and 4 more for each triangle.
	w.u32(37);
	w.v3({-1, -1, -1});
	w.v3({1, 1, 1});
	// Offsets count from the start of the split node: the front child follows at 37, the back
	// child at 37 + 41 = 78.
	w.u32(37);
	w.u32(78);
	w.u8(1);
	w.u32(41);
	w.v3({-1, -1, -1});
	w.v3({0, 1, 1});
	w.i32(2);
	w.u32(0);
	w.u32(2);
	w.u8(1);
	w.u32(33);
	w.v3({0, -1, -1});
	w.v3({1, 1, 1});
	w.i32(0);
	// Twice the input is ample, since each node grows by only 3 bytes and is at least 33 long.
	qmf::bytes out(w.out.size() * 2);
	const uint size = convert_sldc_to_slc2(w.out.data(), out.data(), static_cast<uint>(w.out.size()));
	// The type grows from one byte to four, so the three nodes add 3 * 3 = 9. The split becomes 40
	// bytes and the first leaf 44, which puts the children at 40 and 84.
	EXPECT_EQ(size, w.out.size() + 9);
	int front, back, leaf_count, tri2;
	// In the new form the type, size and box take 32 bytes, so the two offsets lie at 32 and 36 in
	// the split, and the count at 32 in the leaf.
	std::memcpy(&front, out.data() + 32, 4);
	std::memcpy(&back, out.data() + 36, 4);
	std::memcpy(&leaf_count, out.data() + 40 + 32, 4);
	std::memcpy(&tri2, out.data() + 40 + 36 + 4, 4);
	EXPECT_EQ(front, 40);
	EXPECT_EQ(back, 84);
	EXPECT_EQ(leaf_count, 2);
	EXPECT_EQ(tri2, 2);
	// The triangle count 3 is the bound for the indices: the leaf names triangles 0 and 2, both
	// below it.
	EXPECT_TRUE(model_validate_shield_tree(out.data(), static_cast<int>(size), 3, "t.qmf"));

	const qmf::shield s = qmf::box_shield(5.0f);
	const qmf::bytes leaf = qmf::shield_leaf_sldc(s, {-5, -5, -5}, {5, 5, 5});
	qmf::bytes leaf_out(leaf.size() * 2);
	EXPECT_EQ(convert_sldc_to_slc2(leaf.data(), leaf_out.data(), static_cast<uint>(leaf.size())), leaf.size() + 3);
	// Only the head differs, 32 bytes against 29, so everything after it must match byte for byte.
	EXPECT_EQ(qmf::bytes(leaf_out.begin() + 32, leaf_out.begin() + static_cast<long>(leaf.size()) + 3),
	          qmf::bytes(leaf.begin() + 29, leaf.end()))
	    << "leaf contents carried over";
}

// Every corruption is reported with the file's name and fails the load or drops the value.
TEST_F(ModelFileTest, MalformedFilesWarnAndFail)
{
	// Each case overwrites a single 4-byte value in an otherwise valid file, so the report can be
	// traced to that value. The places are read from the file where they depend on lengths. The
	// fixed sums have to follow the writer if its layout changes.
	const qmf::model base = qmf::single(qmf::box(10.0f));
	const qmf::bytes good = qmf::write(base);
	// Offsets inside the file: magic 4, version 4, then the header chunk, then the submodel chunk.
	const size_t hdr_len_at = 12;
	int hdr_len;
	std::memcpy(&hdr_len, good.data() + hdr_len_at, 4);
	// 8 bytes of magic and version and 8 of chunk id and length come before the header body at 16.
	// The submodel chunk follows that body, with 8 bytes of its own before its contents.
	const size_t obj_at = 16 + static_cast<size_t>(hdr_len);
	const size_t obj_body = obj_at + 8;
	// In the OBJ2 body: number 4, radius 4, parent 4, offset, centre, min, max 48, name and
	// properties (4 + 4 + 0), rotation 8, chunk count 4, BSP size 4: the block follows.
	const size_t name_len = 4;
	const size_t bsp_at = obj_body + 60 + 4 + name_len + 4 + 8 + 4 + 4;
	// Works on a copy, so the cases do not add up.
	auto with = [&](size_t at, int value) {
		qmf::bytes b = good;
		std::memcpy(b.data() + at, &value, 4);
		return b;
	};
	int dsize;
	std::memcpy(&dsize, good.data() + bsp_at + 4, 4);
	// The vertex chunk comes first in the block, and its stored size leads to the root node.
	const size_t first_node = bsp_at + static_cast<size_t>(dsize);
	// The root splits six faces into three and three, and three into one and two: the first face
	// comes after two sort nodes.
	const size_t first_poly = first_node + 80;
	// Two sort nodes of 40 bytes each lie before the first face.
	int data_off;
	std::memcpy(&data_off, good.data() + bsp_at + 16, 4);
	// The bit pattern of a quiet NaN, written as an integer through the same helper.
	const int nan_bits = 0x7fc00000;
	// The header body: radius, flags, submodel count, bounds, then the detail levels and the debris.
	const size_t detail_count_at = 16 + 4 + 4 + 4 + 24;
	int details;
	std::memcpy(&details, good.data() + detail_count_at, 4);
	// The debris count comes after the detail count and its 4-byte entries.
	const size_t debris_count_at = detail_count_at + 4 + 4 * static_cast<size_t>(details);
	// The same file in the old form, whose block is walked by the aligner first.
	const qmf::bytes old = qmf::write(qmf::single(qmf::box(10.0f), 2117));
	int old_hdr_len, old_dsize;
	std::memcpy(&old_hdr_len, old.data() + hdr_len_at, 4);
	// The submodel chunk has the same layout in both versions up to the BSP block, so only the
	// difference in header length moves it.
	const size_t old_bsp_at = bsp_at - static_cast<size_t>(hdr_len) + static_cast<size_t>(old_hdr_len);
	std::memcpy(&old_dsize, old.data() + old_bsp_at + 4, 4);
	const size_t old_first_node = old_bsp_at + static_cast<size_t>(old_dsize);
	auto old_with = [&](size_t at, int value) {
		qmf::bytes b = old;
		std::memcpy(b.data() + at, &value, 4);
		return b;
	};
	// Some values sit right at a limit: the box has 8 vertices, so number 8 is the first invalid
	// one, and submodel 5 does not exist in a model of one. The count 1900000000 would need
	// 7600000000 bytes at 4 each, more than 32 bits hold, so it has to be refused before any such
	// product is used.
	const struct {
		const char* what;
		qmf::bytes data;
		const char* report;
	} cases[] = {
	    {"negative chunk length", with(obj_at + 4, -100), "runs outside the file"},
	    {"chunk past the end", with(obj_at + 4, 1 << 20), "runs outside the file"},
	    {"node size 0", with(first_node + 4, 0), "corrupt BSP data"},
	    {"child offset backwards", with(first_node + 8, -40), "corrupt BSP data"},
	    {"child offset to itself", with(first_node + 12, 0x7fff0000), "corrupt BSP data"},
	    {"vertex number too large", with(first_poly + 52, 8), "corrupt BSP data"},
	    {"too many corners", with(first_poly + 48, 26), "polygon with 26 corners"},
	    {"bad texture", with(first_poly + 44, 64), "invalid texture id (64)"},
	    {"vertex count past its node", with(bsp_at + 8, 1000), "corrupt BSP data"},
	    {"BSP size past the file", with(bsp_at - 4, 1 << 20), "bytes of BSP data"},
	    {"detail level not a submodel", with(16 + 4 + 4 + 4 + 24 + 4, 5), "detail 0 is 5 which is not a valid submodel"},
	    {"detail levels past the file", with(detail_count_at, 1900000000), "claims 1900000000 detail levels"},
	    {"debris pieces past the file", with(debris_count_at, 1900000000), "claims 1900000000 debris objects"},
	    {"vertex not a number", with(bsp_at + static_cast<size_t>(data_off) + 4, nan_bits),
	     "a vertex coordinate that is not a number"},
	    {"texture coordinate not a number", with(first_poly + 60, nan_bits),
	     "a texture coordinate that is not a number"},
	    {"old chunk size 0", old_with(old_first_node + 4, 0), "corrupt BSP data"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		std::string reports;
		// Each of these is fatal to the load, unlike the values in the next test, which are
		// dropped while the model stays.
		EXPECT_EQ(load_recorded("bad.qmf", c.data, &reports), -1);
		EXPECT_TRUE(contains(reports, c.report)) << reports;
		EXPECT_TRUE(contains(reports, "bad.qmf")) << reports;
	}
}

TEST_F(ModelFileTest, BadNumbersAreDroppedWithWarnings)
{
	qmf::model m = qmf::single(qmf::box(10.0f));
	// Both property values are over the 31 characters a name can hold. They are reported, the name
	// stays within MAX_NAME_LEN and look_at_submodel keeps -1.
	m.submodels[0].props = "$look_at=" + std::string(40, 'x') + "\n$special=" + std::string(50, 's');
	// The chunk of submodel 0 is present a second time, and the load still succeeds.
	m.extra.push_back({"OBJ2", qmf::submodel_body(m, 0)});
	// A submodel chunk numbering a submodel the model lacks.
	qmf::bytes stray = qmf::submodel_body(m, 0);
	// The body begins with the submodel number, so overwriting its first four bytes renumbers the
	// chunk.
	const int seven = 7;
	std::memcpy(stray.data(), &seven, 4);
	m.extra.push_back({"OBJ2", stray});
	std::string reports;
	const int id = load_recorded("props.qmf", qmf::write(m), &reports);
	ASSERT_GE(id, 0) << reports;
	EXPECT_TRUE(contains(reports, "has a subobject numbered 7, but the model only has 1 subobjects")) << reports;
	EXPECT_TRUE(contains(reports, "longer than 31 characters")) << reports;
	EXPECT_LT(std::strlen(model_get(id)->submodel[0].name), static_cast<size_t>(MAX_NAME_LEN));
	EXPECT_EQ(model_get(id)->submodel[0].look_at_submodel, -1);
}

// Writer-made files mutated with a fixed seed: the reader reports what it meets and never reads
// out of bounds, loops or crashes.
TEST_F(ModelFileTest, MutatedFilesNeverBreakTheReader)
{
	// One seed file per format: the new BSP form with an SLC2 shield tree, and the old one with an
	// SLDC tree, so that the aligner and the tree converter meet damaged data too.
	qmf::model ship = qmf::single(qmf::box(10.0f), 2200);
	ship.shld = qmf::box_shield(12.0f);
	ship.shld.tree = qmf::shield_leaf_slc2(ship.shld, {-12, -12, -12}, {12, 12, 12});
	qmf::model old = qmf::single(qmf::grid(3, 10.0f), 2117);
	old.shld = qmf::box_shield(12.0f);
	old.shld.tree = qmf::shield_leaf_sldc(old.shld, {-12, -12, -12}, {12, 12, 12});
	const qmf::bytes seeds[] = {qmf::write(ship), qmf::write(old)};
	// The engine gives the same numbers everywhere, but the standard leaves the distributions to
	// each library, so a failing pass may have another number on another platform.
	std::mt19937 rng(1234);
	int loaded = 0;
	for (int i = 0; i < 600; ++i) {
		qmf::bytes data = seeds[i % 2];
		// Starting at 8 leaves magic and version alone, so the mutations reach the chunk readers
		// instead of stopping at the version check.
		std::uniform_int_distribution<size_t> at(8, data.size() - 1);
		std::uniform_int_distribution<int> kind(0, 3);
		// The remainder ties the count to the seed file: the new format gets 1 or 3 mutations, the
		// old one 2 or 4.
		const int n = 1 + i % 4;
		for (int k = 0; k < n; ++k) {
			const size_t p = at(rng);
			switch (kind(rng)) {
			case 0: data[p] = static_cast<std::uint8_t>(rng()); break;
			case 1: data[p] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
			case 2: {
				// Counts at the limits, and a NaN where a coordinate lies.
				const std::int32_t big[] = {0, -1, 0x7fffffff, static_cast<std::int32_t>(0x80000000), 1 << 16,
				                            0x7fc00000, 1900000000};
				// Moves the write back where needed, so that all four bytes stay within the data.
				const size_t q = std::min(p, data.size() - 4);
				std::memcpy(data.data() + q, &big[rng() % 7], 4);
				break;
			}
			default: data.resize(std::max<size_t>(8, p)); break;
			}
		}
		put("fuzz.qmf", data);
		try {
			// No capture is active here, so a report leaves the loader as an exception from
			// wherever it occurs. That makes the slot check below a test of the clean-up on each
			// such way out.
			const int id = model_load("fuzz.qmf", nullptr, ErrorType::WARNING);
			if (id >= 0) {
				++loaded;
				model_unload(id, 1);
			}
		} catch (const os::dialogs::DialogException&) {
		}
		ASSERT_EQ(Polygon_models[0], nullptr) << "a load stopped by a report leaves no model behind";
	}
	// Guards the test itself: if no mutated file loaded, the mutations would be reaching little
	// beyond the first checks.
	EXPECT_GT(loaded, 0);
}

} // namespace

namespace {

// Gives every path the parent "$hull" and two vertices one unit apart along z, each with a radius
// of 1 and a zero count after it.
qmf::bytes path_chunk(const std::vector<std::string>& names)
{
	qmf::writer w;
	w.i32(static_cast<int>(names.size()));
	for (const std::string& name : names) {
		w.str(name);
		w.str("$hull");
		w.i32(2);
		for (int v = 0; v < 2; ++v) {
			w.v3({0, 0, static_cast<float>(v)});
			w.f32(1.0f);
			w.i32(0);
		}
	}
	return w.out;
}

// Writes one dock for each property string: no paths, then two slots with a position and a normal
// each.
qmf::bytes dock_chunk(const std::vector<std::string>& props)
{
	qmf::writer w;
	w.i32(static_cast<int>(props.size()));
	for (const std::string& p : props) {
		w.str(p);
		w.i32(0);
		w.i32(2);
		w.v3({0, 0, 0});
		w.v3({0, 1, 0});
		w.v3({1, 0, 0});
		w.v3({0, 1, 0});
	}
	return w.out;
}

TEST_F(ModelFileTest, DocksBayPathsAndEyesAreReadAndFound)
{
	qmf::model m = qmf::single(qmf::box(10.0f));
	// 03 is left out on purpose, and "DOCK" repeats "dock" in other letters to bring up the report
	// about names that are not unique.
	m.extra.push_back({"PATH", path_chunk({"$bay01", "$bay02", "$bay04", "dock", "DOCK"})});
	m.extra.push_back({"DOCK", dock_chunk({"$name=Cargo Bay", "$name=Repair", ""})});
	qmf::writer eye;
	eye.i32(1);
	// Parent 7 does not exist in this model and the normal is zero. The loader turns them into
	// parent 0 and a normal along +z.
	eye.i32(7);
	eye.v3({1, 2, 3});
	eye.v3({0, 0, 0});
	m.extra.push_back({"EYE ", eye.out});
	std::string reports;
	const int id = load_recorded("docks.qmf", qmf::write(m), &reports);
	ASSERT_GE(id, 0) << reports;
	EXPECT_NE(reports.find("Path 'DOCK' in model docks.qmf has a name that is not unique!"), std::string::npos);
	EXPECT_NE(reports.find("does not have a '$bay03' path specified"), std::string::npos) << reports;
	const polymodel* pm = model_get(id);
	EXPECT_EQ(pm->paths[0].parent_submodel, 0) << "$hull names the hull";
	EXPECT_STREQ(pm->paths[0].parent_name, "hull");
	// Three bays are counted, so numbers 01 to 03 are looked up: 03 is missing and gets index 0,
	// and 04 lies past the count although its path exists.
	EXPECT_EQ(pm->ship_bay->num_paths, 3);
	EXPECT_EQ(pm->ship_bay->path_indexes[2], 0) << "the gap maps to path 0";
	EXPECT_EQ(model_find_bay_path(id, "$bay02"), 1);
	EXPECT_EQ(model_find_bay_path(id, "$bay04"), -1) << "only the counted bays are searched";
	EXPECT_TRUE(model_has_hangar_bay(id));

	EXPECT_EQ(pm->docking_bays[0].type_flags, 1);
	EXPECT_EQ(pm->docking_bays[1].type_flags, 6);
	// The letter follows from the index: the third dock, index 2, is C.
	EXPECT_STREQ(pm->docking_bays[2].name, "<unnamed bay C>");
	// A dock can be found by type as well as by name: no dock is called REARM, but the flags of
	// the one named Repair include it.
	EXPECT_EQ(model_find_dock_name_index(id, "REARM"), 1);
	EXPECT_EQ(model_find_dock_name_index(id, "Repair"), 1);
	EXPECT_EQ(model_find_dock_name_index(id, "<unnamed bay C>"), 2);
	EXPECT_EQ(model_find_dock_name_index(id, "<unnamed bay D>"), -1);
	EXPECT_EQ(model_find_dock_index(pm, 1, 1), -1);
	// The types of all docks joined: 1 | 6 = 7.
	EXPECT_EQ(model_get_dock_types(id), 7);

	EXPECT_EQ(pm->n_view_positions, 1);
	EXPECT_EQ(pm->view_positions[0].parent, 0) << "a parent outside the model is repaired";
	EXPECT_FLOAT_EQ(pm->view_positions[0].norm.xyz.z, 1.0f);
	EXPECT_FLOAT_EQ(pm->core_radius, 10.0f);
}

TEST(ModelLookups, PolygonCountsWalkTheBlock)
{
	const qmf::bytes fresh = qmf::bsp_new(qmf::box(1.0f));
	EXPECT_EQ(submodel_get_num_polys_sub(fresh.data(), fresh.data() + fresh.size()), 6);
	int dsize;
	const qmf::bytes old = qmf::bsp_old(qmf::grid(3, 1.0f));
	qmf::bytes aligned(align_bsp_data(old.data(), nullptr, static_cast<uint>(old.size())));
	align_bsp_data(old.data(), aligned.data(), static_cast<uint>(old.size()));
	// A 3 by 3 grid has 9 cells of two triangles each.
	EXPECT_EQ(submodel_get_num_polys_sub(aligned.data(), aligned.data() + aligned.size()), 18);
	// A corrupt kind counts that list as empty.
	std::memcpy(&dsize, aligned.data() + 4, 4);
	// No node has kind 9. The size is read from the aligned block, because padding moves the first
	// node away from its place in the old one.
	const int bad = 9;
	std::memcpy(aligned.data() + dsize, &bad, 4);
	EXPECT_EQ(submodel_get_num_polys_sub(aligned.data(), aligned.data() + aligned.size()), 0);
}

} // namespace
