/*
 * Runs mission page-in on hand-made classes, then the loading and release of weapon images, and
 * reads the results back from the global class tables. Page-in decides from the live ships and the
 * support flag which classes count as used, and marks their weapons. Image loading and release
 * work on the same weapon table: a load fills in frame handles, and a release sets them back to -1
 * for a class without a used mark.
 */
#include "ship_instance_fixture.h"

#include "bmpman/bitmap_fixture.h"
#include "cmdline/cmdline.h"

namespace {

class ShipPageInTest : public ShipInstanceTest {};

} // namespace

// Class 0 has a live ship and class 2 counts through its support flag alone, which makes two used
// classes; class 1 has neither.
TEST_F(ShipPageInTest, UsedClassesShareOneModelAndMarkTheirWeapons)
{
	bmtest::ImageFolder folder;
	Ship_info.resize(3);
	fighter(Ship_info[1], "Fighter Variant");
	fighter(Ship_info[2], "Support");
	Ship_info[2].flags.set(Ship::Info_Flags::Support);
	// Leaves an empty first gun bank ahead of a filled one, so page-in has to step over the -1.
	Ship_info[2].primary_bank_weapons[0] = -1;
	create(0);
	const int in_use = Num_ship_subsystems;
	used_weapons.assign(Weapon_info.size(), 0);

	bmtest::LogCapture log;
	log.run([] { ship_page_in(); });

	EXPECT_TRUE(log.logged("Found support ship 'Support'"));
	EXPECT_TRUE(log.logged("About to page in ships!"));
	EXPECT_TRUE(log.logged("There are 2 ship classes used in this mission."));
	EXPECT_EQ(Ship_info[2].model_num, Ship_info[0].model_num) << "one model for one file";
	EXPECT_EQ(Ship_info[1].model_num, -1) << "a class nobody uses stays unloaded";
	EXPECT_EQ(Num_ship_subsystems, in_use) << "page-in reserves records without counting them as used";
	EXPECT_TRUE(weapon_is_used(0));
	EXPECT_TRUE(weapon_is_used(1));
}

TEST_F(ShipPageInTest, WeaponImagesLoadOncePerMissionAndReleaseWhenUnused)
{
	bmtest::ImageFolder folder;
	folder.put("data/maps/laserglow.png", imgtest::png(imgtest::image::solid(4, 4, 0xFF0000FFu)));
	strcpy_s(Weapon_info[0].laser_bitmap.filename, "laserglow");
	strcpy_s(Weapon_info[1].laser_bitmap.filename, "missing-bitmap");
	Weapon_info[1].render_type = WRT_LASER;
	used_weapons.assign(Weapon_info.size(), 0);

	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	weapon_load_bitmaps(0);
	const int handle = Weapon_info[0].laser_bitmap.first_frame;
	// Stops the test on failure, because with -1 here the reload check below would pass without an
	// image.
	ASSERT_GE(handle, 0);
	EXPECT_EQ(Weapon_info[0].laser_bitmap.num_frames, 1);
	EXPECT_FLOAT_EQ(Weapon_info[0].laser_bitmap.total_time, 1.0f);
	weapon_load_bitmaps(0);
	EXPECT_EQ(Weapon_info[0].laser_bitmap.first_frame, handle) << "a loaded class loads nothing again";
	EXPECT_TRUE(warnings.empty()) << "empty glow and head-on names are not missing images";

	weapon_load_bitmaps(1);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("Could not find a usable bitmap (missing-bitmap) for weapon 'Missile'!"),
	          std::string::npos);

	Weapon_info[1].render_type = WRT_MODEL;
	Weapon_info[1].model_num = 7;
	// With no class marked used, the command line switch alone can explain why the first release
	// keeps everything.
	used_weapons.assign(Weapon_info.size(), 0);
	Cmdline_load_all_weapons = 1;
	weapon_release_bitmaps();
	EXPECT_EQ(Weapon_info[0].laser_bitmap.first_frame, handle) << "-loadallweps keeps everything";
	EXPECT_EQ(Weapon_info[1].model_num, 7);
	Cmdline_load_all_weapons = 0;
	used_weapons[1] = 1;
	weapon_release_bitmaps();
	EXPECT_EQ(Weapon_info[0].laser_bitmap.first_frame, -1) << "an unused class lets its images go";
	EXPECT_EQ(Weapon_info[1].model_num, -1) << "model numbers are dropped even for used classes";
}
