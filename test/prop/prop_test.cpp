/*
 * Writes prop tables and small models into a temporary game folder, loads them and checks the
 * resulting classes, categories and warnings; the later tests create, change, delete and draw live
 * props of such classes. The state lives in the globals Prop_info, Prop_categories, Props and
 * Objects, which the fixture empties around every test. A live prop is a pair: an object, whose
 * instance field is the slot number, and the optional record in that slot of Props. Slot numbers
 * and object numbers are therefore different things and must not be mixed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "iff_defs/shell_table_fixture.h"
#include "io/timer.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "model/qmf_writer.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "physics/physics.h"
#include "prop/prop.h"
#include "ship/ship.h"
#include "test_util.h"

namespace {

// Prop tables and writer-made models in a temporary game folder.
class PropTableTest : public ShellTableTest {
  protected:
	void SetUp() override
	{
		ShellTableTest::SetUp();
		timer_init();
		obj_init();
		Prop_info.clear();
		Prop_categories.clear();
		Props.clear();
	}
	void TearDown() override
	{
		os::dialogs::set_warning_recorder(nullptr);
		// Deleting an object also empties its prop slot, so this has to come before Props is
		// cleared. The models go last, once no prop uses them.
		obj_delete_all();
		Props.clear();
		Prop_info.clear();
		Prop_categories.clear();
		model_free_all();
		timer_close();
		ShellTableTest::TearDown();
	}

	// A box model of half extent h, its z bounds from -h to depth.
	void model_file(const std::string& name, float h, float depth)
	{
		qmf::model m = qmf::single(qmf::box(h), 2200);
		// Just the upper z bound departs from the box, so a test can choose the depth apart from
		// the size.
		m.maxs = {h, h, depth};
		const qmf::bytes data = qmf::write(m);
		game_file("data/models/" + name, std::string(data.begin(), data.end()));
	}
	// Writes the tables, then starts the game folder and parses. Modular tables are read in
	// reverse name order, so b-prp.tbm is applied before a-prp.tbm, which is why the third
	// argument is the later one.
	void load(const std::string& base, const std::string& modular = "", const std::string& later = "")
	{
		table("props.tbl", base);
		if (!modular.empty()) {
			table("b-prp.tbm", modular);
		}
		if (!later.empty()) {
			table("a-prp.tbm", later);
		}
		start();
		// Set before prop_init(), since the warnings of interest come from parsing.
		os::dialogs::set_warning_recorder(&warnings);
		prop_init();
	}
	// Counts the warnings that contain the text; a warning that holds it twice still counts once.
	int warned(const std::string& text) const
	{
		int n = 0;
		for (const auto& w : warnings) {
			n += w.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	std::vector<std::string> names() const
	{
		std::vector<std::string> out;
		for (const auto& pi : Prop_info) {
			out.push_back(pi.name);
		}
		return out;
	}

	std::vector<std::string> warnings;
};

// "Stations" and "stations" differ in case alone and count as one category, so these three entries
// make two.
constexpr const char* Categories = "#PROP CATEGORIES\n$Name: Stations\n+Color: (10 300 -4)\n"
                                   "$Name: Buoys\n+Color: (1 2 3)\n$Name: stations\n+Color: (7 8 9)\n";

TEST_F(PropTableTest, ClassesSortByCategoryWithUnknownLast)
{
	load(std::string(Categories) +
	     "#PROPS\n"
	     "$Name: Relay\n$QMF file: r.qmf\n$Closeup_pos: 0, 0, -10\n$Category: Buoys\n"
	     "$Name: Depot\n$QMF file: d.qmf\n$Closeup_pos: 0, 0, -10\n$Category: Stations\n"
	     "$Name: Beacon\n$QMF file: b.qmf\n$Closeup_pos: 0, 0, -10\n$Category: Buoys\n"
	     "$Name: Rock\n$Closeup_pos: 0, 0, -10\n$Category: Nowhere\n"
	     "#END\n");

	// Depot is in category 0, Relay and Beacon in 1 and Rock in the unknown one, 2. Within a
	// category the file order stays, so Relay comes before Beacon.
	EXPECT_EQ(names(), (std::vector<std::string>{"Depot", "Relay", "Beacon", "Rock"}));
	// Two from the table and the unknown category added at the end.
	ASSERT_EQ(Prop_categories.size(), 3u);
	// A second definition keeps the first place and takes the new colour and spelling.
	EXPECT_EQ(Prop_categories[0].name, "stations");
	EXPECT_EQ(Prop_categories[0].list_color.red, 7);
	EXPECT_EQ(Prop_categories[2].name, "Unknown Category");
	EXPECT_EQ(Prop_categories[2].list_color.green, 128);
	EXPECT_EQ(Prop_info[3].category_index, 2);
	EXPECT_EQ(warned("Prop 'Rock' has no QMF file specified!"), 1);
	EXPECT_EQ(warned("Prop 'Rock' has no or invalid category specified!"), 1);
	// The lookup ignores case and returns the index after sorting.
	EXPECT_EQ(prop_info_lookup("BEACON"), 2);
	EXPECT_EQ(prop_info_lookup("Ghost"), -1);
	EXPECT_EQ(prop_info_size(), 4);
	ASSERT_NE(prop_get_category(1), nullptr);
	EXPECT_EQ(prop_get_category(1)->name, "Buoys");
}

TEST_F(PropTableTest, ColorsAreClamped)
{
	load(std::string(Categories) + "#PROPS\n#END\n");
	const color& c = Prop_categories[0].list_color;
	// The later "stations" replaced the colour; the first one's is checked through a fresh table.
	EXPECT_EQ(c.red, 7);
	// Emptied so that index 0 can only be the category of the new table.
	Prop_categories.clear();
	load("#PROP CATEGORIES\n$Name: Hot\n+Color: (10 300 -4)\n#PROPS\n#END\n");
	// 10 is in range and stays, 300 is cut to 255 and -4 is raised to 0.
	EXPECT_EQ(Prop_categories[0].list_color.red, 10);
	EXPECT_EQ(Prop_categories[0].list_color.green, 255);
	EXPECT_EQ(Prop_categories[0].list_color.blue, 0);
}

TEST_F(PropTableTest, ModularTablesRemoveSkipAndModify)
{
	load("#PROP CATEGORIES\n$Name: Misc\n+Color: (1 1 1)\n#PROPS\n"
	     "$Name: Crate\n$QMF file: c.qmf\n$Closeup_pos: 0, 0, -1\n$Category: Misc\n"
	     "$Name: Barrel\n$QMF file: b.qmf\n$Closeup_pos: 0, 0, -1\n$Category: Misc\n$Flags: ( \"no_quim\" )\n"
	     "$Name: Crate\n$QMF file: other.qmf\n"
	     "$Name: Spare\n+nocreate\n$QMF file: s.qmf\n$Closeup_pos: 0, 0, -1\n$Category: Misc\n"
	     "#END\n",
	     // Read first (reverse name order): removes Crate, skips an unknown +nocreate entry.
	     "#PROPS\n$Name: Crate\n+remove\n"
	     "$Name: Ghost\n+nocreate\n$QMF file: g.qmf\n"
	     "$Name: Barrel\n$Closeup_zoom: 0\n$Flags: ( \"no-collide\" \"sparkly\" )\n"
	     "#END\n",
	     "#PROPS\n$Name: Crate\n$QMF file: back.qmf\n$Closeup_pos: 0, 0, -1\n$Category: Misc\n#END\n");

	// The second Crate in the base table is reported, and b-prp.tbm removes the class. The full
	// definition in a-prp.tbm does not bring it back. Spare is created in spite of its +nocreate,
	// which has no effect in a base table beyond the warning, whereas Ghost is skipped.
	EXPECT_EQ(names(), (std::vector<std::string>{"Barrel", "Spare"}));
	EXPECT_EQ(warned("Prop name Crate already exists in props.tbl.  All prop class names must be unique."), 1);
	EXPECT_EQ(warned("+nocreate flag used for prop in non-modular table"), 1);
	// These are the two warnings just checked; the one about the bogus flag comes from the modular
	// table.
	EXPECT_EQ(warned("props.tbl(line"), 2) << "table warnings carry file and line";

	const prop_info& barrel = Prop_info[0];
	// A zoom of 0 written in a table is replaced by 0.5, unlike an absent key, which leaves 0 as
	// Spare shows below.
	EXPECT_FLOAT_EQ(barrel.closeup_zoom, 0.5f);
	EXPECT_TRUE(barrel.flags[Prop::Info_Flags::No_quim]) << "modular flags add to the old ones";
	EXPECT_TRUE(barrel.flags[Prop::Info_Flags::No_collide]);
	EXPECT_EQ(warned("Bogus string in prop flags: sparkly"), 1);
	// The flag is accepted with a hyphen as well as with an underscore.
	EXPECT_EQ(warned("Bogus string in prop flags: no-collide"), 0);
	EXPECT_FLOAT_EQ(Prop_info[1].closeup_zoom, 0.0f) << "no key keeps 0";
}

TEST_F(PropTableTest, CloseupDefaultsFromTheModelDepth)
{
	model_file("deep.qmf", 4.0f, 25.0f);
	load("#PROPS\n$Name: Deep\n$QMF file: deep.qmf\n$Detail distance: (0, 100, 400)\n"
	     "$Custom data:\n+Val: owner Blue Corp\n$end_custom_data\n"
	     "$Custom Strings\n$Name: Tag\n+Value: v\n+String: hello\n$end_multi_text\n$end_custom_strings\n#END\n");

	ASSERT_EQ(Prop_info.size(), 1u);
	const prop_info& pi = Prop_info[0];
	// With no position in the table the camera goes back by twice the model's upper z bound: 2 *
	// 25 = 50. The lower bound of -4 plays no part.
	EXPECT_FLOAT_EQ(pi.closeup_pos.xyz.z, -50.0f);
	EXPECT_EQ(pi.model_num, -1) << "the model is unloaded again";
	EXPECT_EQ(pi.num_detail_levels, 3);
	EXPECT_EQ(pi.detail_distance[2], 400);
	// The first word is the key and the rest of the line, spaces included, is the value.
	EXPECT_EQ(pi.custom_data.at("owner"), "Blue Corp");
	ASSERT_EQ(pi.custom_strings.size(), 1u);
	EXPECT_EQ(pi.custom_strings[0].text, "hello");
}

// Live props over two classes, one of them without collisions.
class LivePropTest : public PropTableTest {
  protected:
	void SetUp() override
	{
		PropTableTest::SetUp();
		model_file("small.qmf", 2.0f, 2.0f);
		model_file("large.qmf", 8.0f, 8.0f);
		load("#PROPS\n"
		     "$Name: Pebble\n$QMF file: small.qmf\n$Closeup_pos: 0, 0, -1\n$Detail distance: (0)\n"
		     "$Flags: ( \"no_collide\" \"no lighting\" )\n"
		     "$Name: Thirty One Characters Long Name\n$QMF file: large.qmf\n$Closeup_pos: 0, 0, -1\n"
		     "$Detail distance: (0)\n#END\n");
		// Drops what loading reported, so that tests count just the warnings of their own calls.
		warnings.clear();
		pebble = prop_info_lookup("Pebble");
		longname = prop_info_lookup("Thirty One Characters Long Name");
		ASSERT_GE(pebble, 0);
		ASSERT_GE(longname, 0);
	}
	int create(int cls, const char* name = nullptr)
	{
		const vec3d pos = vm_vec_new(1.0f, 2.0f, 3.0f);
		return prop_create(&vmd_identity_matrix, &pos, cls, name);
	}
	// The object must be a live prop: its instance picks the slot, and that slot has to be filled.
	const prop& of(int objnum) const { return *Props[static_cast<size_t>(Objects[objnum].instance)]; }

	int pebble = -1;
	int longname = -1;
};

TEST_F(LivePropTest, CreationNamesTheObjectAndSetsItsState)
{
	const int a = create(pebble, "Marker");
	ASSERT_GE(a, 0);
	const object& obj = Objects[a];
	EXPECT_EQ(obj.type, OBJ_PROP);
	EXPECT_STREQ(of(a).prop_name, "Marker");
	EXPECT_EQ(of(a).quim_layer, "Default");
	// Follows from "no_collide" on the Pebble class; the object of the other class below does
	// collide.
	EXPECT_FALSE(obj.flags[Object::Object_Flags::Collides]);
	EXPECT_TRUE(obj.flags[Object::Object_Flags::Immobile]);
	EXPECT_EQ(obj.phys_info.flags, static_cast<uint>(PHYS_CONST_VEL));
	EXPECT_TRUE(std::isinf(obj.phys_info.mass));
	EXPECT_GT(obj.radius, 0.0f);
	EXPECT_GE(of(a).model_instance_num, 0);
	EXPECT_GE(Prop_info[static_cast<size_t>(pebble)].model_num, 0);

	// A taken name, and no name, give "<class> <slot>".
	const int b = create(pebble, "marker");
	// Names are compared without case, so "marker" clashes with "Marker" and the new prop is named
	// after its class and slot 1. This happens without a warning.
	EXPECT_STREQ(of(b).prop_name, "Pebble 1");
	const int c = create(longname);
	EXPECT_TRUE(Objects[c].flags[Object::Object_Flags::Collides]);
	// The class name alone fills the 31 characters, so it is cut to 29 to make room for " 2".
	EXPECT_STREQ(of(c).prop_name, "Thirty One Characters Long Na 2");
	EXPECT_EQ(prop_name_lookup("PEBBLE 1"), 1);
	EXPECT_EQ(prop_name_lookup("Nobody"), -1);
	EXPECT_EQ(warnings.size(), 0u);
}

TEST_F(LivePropTest, AutomaticNamesKeepTheSlotNumber)
{
	// Twelve slots that all stand empty.
	Props.resize(12);
	const int n = create(longname);
	ASSERT_GE(n, 0);
	EXPECT_EQ(Objects[n].instance, 0) << "the first empty slot is reused";
	for (int i = 1; i < 12; ++i) {
		// Fills slots 1 to 11 with bare records that have no object. Slot 0 is taken by the first
		// prop, so the next creation has to add slot 12.
		Props[static_cast<size_t>(i)].emplace();
	}
	const int twelve = create(longname);
	EXPECT_EQ(Objects[twelve].instance, 12);
	// " 12" needs three characters, so the class name is cut to 28, one more than for a single
	// digit.
	EXPECT_STREQ(of(twelve).prop_name, "Thirty One Characters Long N 12");
	EXPECT_EQ(std::strlen(of(twelve).prop_name), 31u);
}

TEST_F(LivePropTest, BadRequestsAreRefusedWithAWarning)
{
	// Two classes are loaded, so 0 and 1 are the valid types; 7 and -1 create nothing.
	EXPECT_EQ(create(7), -1);
	EXPECT_EQ(create(-1), -1);
	EXPECT_EQ(warned("Invalid prop_type 7 passed to prop_create() (expected value in the range 0-1)"), 1);

	const int n = create(pebble, "A name that is far longer than thirty one characters");
	ASSERT_GE(n, 0);
	// A requested name that is too long is cut to 31 characters, here with the trailing space, and
	// not swapped for an automatic one.
	EXPECT_STREQ(of(n).prop_name, "A name that is far longer than ");
	EXPECT_EQ(warned("is longer than 31 characters"), 1);

	// The first argument is a slot, not an object number. Slot 5 does not exist and class 9 is out
	// of range, so both calls warn and the prop keeps its class.
	change_prop_type(5, pebble);
	change_prop_type(Objects[n].instance, 9);
	EXPECT_EQ(warned("Cannot change prop"), 2);
	EXPECT_EQ(of(n).prop_info_index, pebble);
}

TEST_F(LivePropTest, DeletionFreesTheSlotForReuse)
{
	int objs[5];
	for (int& o : objs) {
		o = create(pebble);
	}
	obj_delete(objs[2]);
	// The slot is emptied but not erased, because erasing it would shift the later slots away from
	// the instance numbers their objects hold.
	EXPECT_FALSE(Props[2].has_value());
	EXPECT_EQ(find_prop_empty_slot(), 2);
	EXPECT_EQ(prop_id_lookup(2), nullptr);
	// The hole is filled first, even by a prop of another class.
	const int again = create(longname);
	EXPECT_EQ(Objects[again].instance, 2);

	// Objects go first, while their slots still exist; closing the level then drops the slots
	// themselves.
	obj_delete_all();
	props_level_close();
	EXPECT_TRUE(Props.empty());
}

TEST_F(LivePropTest, ClassChangeSwapsModelAndCollisions)
{
	const int n = create(pebble);
	const int slot = Objects[n].instance;
	// Copied by value, since the change below overwrites the radius in the object.
	const float small_radius = Objects[n].radius;
	const int old_instance = of(n).model_instance_num;

	change_prop_type(slot, pebble);
	EXPECT_EQ(of(n).model_instance_num, old_instance) << "the same class changes nothing";

	// Pebble's box has a half extent of 2 and the other one 8, so the radius must grow; the
	// collision flag is set because this class lacks "no_collide".
	change_prop_type(slot, longname);
	EXPECT_EQ(of(n).prop_info_index, longname);
	EXPECT_GT(Objects[n].radius, small_radius);
	EXPECT_TRUE(Objects[n].flags[Object::Object_Flags::Collides]);
	EXPECT_GE(of(n).model_instance_num, 0);

	// Changing back must clear the flag again, not just set it when it is needed.
	change_prop_type(slot, pebble);
	EXPECT_FALSE(Objects[n].flags[Object::Object_Flags::Collides]);
}

TEST_F(LivePropTest, DrawingFollowsTheLightingOfClassAndProp)
{
	const int unlit_class = create(pebble);
	const int lit = create(longname);
	const int switched_off = create(longname);
	// The class of this prop is lit, so any difference from the second prop comes from the prop's
	// own flag.
	Props[static_cast<size_t>(Objects[switched_off].instance)]->flags.set(Prop::Prop_Flags::Render_without_light);

	for (const auto& [objnum, expect_lit] : {std::pair{unlit_class, false}, {lit, true}, {switched_off, false}}) {
		// A new list for each prop, so that draw 0 belongs to the prop just rendered.
		model_draw_list scene;
		scene.init();
		prop_render(&Objects[objnum], &scene);
		// Stops the test here if nothing was drawn, as the next line reads the first draw.
		ASSERT_GT(scene.num_draws(), 0u);
		EXPECT_EQ(scene.draw_in_order(0).render_material.is_lit(), expect_lit) << objnum;
	}
}

} // namespace
