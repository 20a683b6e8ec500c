// The lab's small helpers: where a mission file is filed, what an environment map may be called,
// the rotation texts of the corner, and the settings the lab state gives back when it is left.

#include <gtest/gtest.h>

#include <string>

#include "gamesequence/gamesequence.h"
#include "graphics/shadows.h"
#include "lab/dialogs/lab_ui_helpers.h"
#include "lab/lab.h"
#include "lab/manager/lab_manager.h"
#include "lab/renderer/lab_renderer.h"
#include "mod_table/mod_table.h"
#include "starfield/starfield.h"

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

// Entering saves the ten shadow settings the lab may change; leaving gives them back whichever
// state comes next, and the options menu opened over the lab is not popped by a second event.
TEST(LabState, LeavingGivesTheShadowSettingsBackWithoutASecondPop)
{
	const ShadowRenderMethod method = Shadow_render_method;
	const int lights = Max_rt_shadow_lights;
	const float bias = Rt_shadow_bias_max;
	const float sun = Sun_angular_size_override;
	const bool hardening = Shadow_contact_hardening_enabled;
	for (const bool reset : {false, true}) {
		lab_init();
		EXPECT_EQ(lab_manager_if_alive(), nullptr) << "the first lab frame makes the manager";
		LabRenderer::setShadowRenderMethod(ShadowRenderMethod::Raytraced);
		LabRenderer::setMaxRtShadowLights(7);
		LabRenderer::setRtShadowBiasMax(9.5f);
		LabRenderer::setSunAngularSizeOverride(3.0f);
		LabRenderer::setShadowContactHardening(!hardening);
		while (gameseq_get_event() != -1) {
		}
		lab_close(reset);
		EXPECT_EQ(Shadow_render_method, method) << reset;
		EXPECT_EQ(Max_rt_shadow_lights, lights) << reset;
		EXPECT_EQ(Rt_shadow_bias_max, bias) << reset;
		EXPECT_EQ(Sun_angular_size_override, sun) << reset;
		EXPECT_EQ(Shadow_contact_hardening_enabled, hardening) << reset;
		EXPECT_EQ(gameseq_get_event(), -1) << "no event is posted by the leave";
	}
}

} // namespace
