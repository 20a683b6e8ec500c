// The lab's small text helpers: where a mission file is filed, what an environment map may be
// called, and the rotation texts of the corner.

#include <gtest/gtest.h>

#include <string>

#include "lab/dialogs/lab_ui_helpers.h"
#include "lab/renderer/lab_renderer.h"

namespace {

TEST(LabDirectoryKey, MissionsAreFiledByModFolderOrPackage)
{
	const struct {
		const char* path;
		const char* key;
	} cases[] = {
	    {"/games/vt2/mymod/data/missions/m1.vt2", "mymod"},
	    {"/games/vt2/mymod/pack1.qp", "pack1"},
	    {"/games/vt2/data/missions/m1.vt2", "vt2"},
	    // Neither marker, or no folder before it: "Root", never a crash.
	    {"/games/vt2/elsewhere/m1.vt2", ""},
	    {"data/missions/m1.vt2", ""},
	    {"x.qp", ""},
	    {"", ""},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(get_directory_or_qp(c.path), c.key) << c.path;
	}
}

TEST(LabEnvmapName, OnlyAPlainBaseNameIsWritten)
{
	const struct {
		const char* mission;
		const char* name;
	} cases[] = {
	    {"demo-01", "demo-01"},
	    {"../../etc/passwd", "....etcpasswd"},
	    {"a/b\\c", "abc"},
	    {"..", ""},
	    {".", ""},
	    {"%s%n", "sn"},
	    {"", ""},
	    {"mission one_2.x", "missionone_2.x"},
	};
	for (const auto& c : cases) {
		const std::string name = lab_envmap_file_name(c.mission);
		EXPECT_EQ(name, c.name) << c.mission;
		EXPECT_EQ(name.find('/'), std::string::npos);
	}
}

TEST(LabRotationText, ModesAndSpeedsReadAsTheCornerShowsThem)
{
	EXPECT_STREQ(lab_rot_mode_string(0), "Pitch and Yaw");
	EXPECT_STREQ(lab_rot_mode_string(1), "Yaw");
	EXPECT_STREQ(lab_rot_mode_string(2), "Pitch");
	EXPECT_STREQ(lab_rot_mode_string(3), "Roll");
	EXPECT_STREQ(lab_rot_mode_string(7), "HOW DID THIS HAPPEN? Ask a coder!");
	EXPECT_STREQ(lab_rot_speed_string(100.0f), "Fast");
	EXPECT_STREQ(lab_rot_speed_string(1000.0f), "Slow");
	EXPECT_STREQ(lab_rot_speed_string(10000.0f), "Slowest");
	EXPECT_STREQ(lab_rot_speed_string(10.0f), "HOW DID THIS HAPPEN? Ask a coder!");
}

} // namespace
