/*
 * Turns asteroid table text into Asteroid_info entries and checks both the entries and the
 * warnings the reader gives. A test builds its text with entry() and tbl(), and load() writes it
 * to the game folder, starts the game and runs asteroid_init() with a warning recorder attached.
 * The results land in globals such as Asteroid_info and Species_info, so the fixture empties these
 * two before and after a test. Files must be written before start() is called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asteroid/asteroid.h"
#include "bmpman/bitmap_fixture.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "iff_defs/shell_table_fixture.h"
#include "osapi/dialogs.h"
#include "particle/ParticleManager.h"
#include "species_defs/species_defs.h"
#include "test_util.h"

namespace {

// Asteroid tables in a game folder, with an impact animation so the set is complete.
class AsteroidTableTest : public ShellTableTest {
  protected:
	void SetUp() override
	{
		ShellTableTest::SetUp();
		saved_screen_ = gr_screen;
		// The stub renderer sets itself up on a blank screen; the saved copy goes back in TearDown
		// so later tests find the screen as it was.
		gr_screen = screen{};
		gr_stub_init_function_pointers();
		gr_stub_init();
		const auto png = imgtest::png(imgtest::image::solid(4, 4, 0xFFFFFFFFu));
		game_file("data/maps/hit.eff", "$Type: png\n$Frames: 1\n$FPS: 10\n");
		game_file("data/maps/hit_0000.png", std::string(png.begin(), png.end()));
		Asteroid_info.clear();
		Species_info.clear();
	}
	void TearDown() override
	{
		// The recorder points at a member of this fixture, so it must be detached before the
		// fixture is destroyed.
		os::dialogs::set_warning_recorder(nullptr);
		Asteroid_info.clear();
		Species_info.clear();
		// The bitmap manager was created while the stub screen was in place, so it goes before the
		// saved screen returns.
		bmpman_.reset();
		gr_screen = saved_screen_;
		ShellTableTest::TearDown();
	}

	// Extra keys follow the first model file and must end in a newline, or the next entry would
	// run into them.
	static std::string entry(const std::string& name, int type, const std::string& keys = "")
	{
		return "$Name: " + name + "\n$Type: " + std::to_string(type) + "\n$QMF file1: " + name + ".qmf\n" + keys;
	}
	static std::string tbl(const std::string& entries)
	{
		return "#Asteroid Types\n" + entries + "#End\n$Impact Explosion: hit\n$Impact Explosion Radius: 5\n";
	}
	void load(const std::string& base, const std::string& modular = "")
	{
		table("asteroid.tbl", base);
		if (!modular.empty()) {
			table("mod-ast.tbm", modular);
		}
		start();
		bmpman_ = std::make_unique<bmtest::ScopedBmpman>();
		os::dialogs::set_warning_recorder(&warnings);
		asteroid_init();
	}
	bool warned(const std::string& text) const
	{
		// A substring match, so a test need not know what the reader puts around the message.
		for (const auto& w : warnings) {
			if (w.find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	}

	std::vector<std::string> warnings;

  private:
	std::unique_ptr<bmtest::ScopedBmpman> bmpman_;
	screen saved_screen_;
};

TEST_F(AsteroidTableTest, SizesComeFirstThenDebris)
{
	// The entries are out of size order on purpose. The first of types 0, 1 and 2 ends at the
	// index equal to its type; Mid2 repeats type 1 and Odd has unknown type 5, so both become
	// debris (-1) behind them, in table order with Hull.
	load(tbl(entry("Big", 2, "$Split: 0\n+Min: 1\n+Max: 2\n$Split name: Mid\n+Min: 2\n+Max: 3\n$Split name: Ghost\n") +
	         entry("Mid", 1) + entry("Tiny", 0) + entry("Mid2", 1) + entry("Hull", -1, "$Spawn Weight: 0\n") +
	         entry("Odd", 5)));

	const struct {
		const char* name;
		int type;
		float weight;
	} expected[] = {{"Tiny", 0, 8.0f}, {"Mid", 1, 4.0f}, {"Big", 2, 1.0f},
	                {"Mid2", -1, 1.0f}, {"Hull", -1, 1.0f}, {"Odd", -1, 1.0f}};
	ASSERT_EQ(Asteroid_info.size(), std::size(expected));
	for (size_t i = 0; i < std::size(expected); ++i) {
		EXPECT_STREQ(Asteroid_info[i].name, expected[i].name) << i;
		EXPECT_EQ(Asteroid_info[i].type, expected[i].type) << i;
		EXPECT_FLOAT_EQ(Asteroid_info[i].spawn_weight, expected[i].weight) << i;
	}
	// Becoming debris also renames the subtype that its model file made.
	EXPECT_EQ(Asteroid_info[3].subtypes.size(), 1u);
	EXPECT_EQ(Asteroid_info[3].subtypes[0].type_name, "Debris");
	EXPECT_TRUE(warned("Additional Medium asteroid type found with name Mid2"));
	EXPECT_TRUE(warned("Spawn weight for asteroid 'Hull' must be greater than 0"));
	EXPECT_TRUE(warned("Unknown asteroid type [5] found for asteroid Odd"));

	// Rules follow the final order; the unknown name is dropped.
	const auto& splits = Asteroid_info[2].split_info;
	// Big was entry 0 in the table but ends at index 2, so its "$Split: 0" must come out as 2.
	ASSERT_EQ(splits.size(), 2u);
	EXPECT_EQ(splits[0].asteroid_type, 2) << "index 0 named the entry itself";
	EXPECT_EQ(splits[1].asteroid_type, 1);
	EXPECT_EQ(splits[1].min, 2);
	EXPECT_EQ(splits[1].max, 3);
	EXPECT_TRUE(warned("Unknown asteroid Ghost defined as split type for asteroid Big, removing!"));

	EXPECT_TRUE(Asteroid_impact_explosion_ani.isValid());
	EXPECT_STREQ(Asteroid_icon_closeup_model, "Big.qmf");
	// Asteroid names are matched without regard to case, subtype names with it.
	EXPECT_EQ(get_asteroid_index("tiny"), 0);
	EXPECT_EQ(get_asteroid_subtype_index_by_name("Brown", 0), 0);
	EXPECT_EQ(get_asteroid_subtype_index_by_name("brown", 0), -1);
}

TEST_F(AsteroidTableTest, ModularEntriesChangeKinds)
{
	// Tiny starts with its file1 subtype and Grey. The modular "TINY" finds it despite the case,
	// file1 replaces slot 0 in place and file2 appends Blue, which makes three.
	load(tbl(entry("Tiny", 0, "$Subtype: Grey\n+QMF file: grey.qmf\n$Subtype: Grey\n+QMF file: again.qmf\n") +
	         entry("Mid", 1) + entry("Big", 2)),
	     "#Asteroid Types\n$Name: TINY\n$QMF file1: brown2.qmf\n$QMF file2: blue.qmf\n"
	     "$Name: Nobody\n+nocreate\n$Hitpoints: 5\n#End\n");

	ASSERT_EQ(Asteroid_info.size(), 3u);
	const auto& subtypes = Asteroid_info[0].subtypes;
	ASSERT_EQ(subtypes.size(), 3u);
	EXPECT_STREQ(subtypes[0].qmf_filename, "brown2.qmf") << "a colour key replaces its subtype";
	EXPECT_EQ(subtypes[1].type_name, "Grey");
	EXPECT_EQ(subtypes[2].type_name, "Blue");
	EXPECT_TRUE(warned("Asteroid subtype Grey already exists for asteroid Tiny"));
	EXPECT_EQ(get_asteroid_index("Nobody"), -1);
}

TEST_F(AsteroidTableTest, EntryWithoutSubtypeIsFatal)
{
	try {
		// Type 0 is valid here; what ends the run is that no key gives a model.
		load("#Asteroid Types\n$Name: Bare\n$Type: 0\n#End\n$Impact Explosion: hit\n");
		FAIL() << "an asteroid without a model must end the run";
	} catch (const os::dialogs::ErrorException& e) {
		EXPECT_NE(std::string(e.what()).find("Asteroid Bare needs at least one subtype!"), std::string::npos);
	}
}

TEST_F(AsteroidTableTest, NoTablesLeaveNoKinds)
{
	// Calls start() without load(), so no asteroid table is written by this test.
	start();
	EXPECT_NO_THROW(asteroid_init());
	EXPECT_TRUE(Asteroid_info.empty());
}

} // namespace
