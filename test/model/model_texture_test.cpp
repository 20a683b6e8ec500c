/*
 * Writes small image files into a temporary folder, loads models that name them and checks which
 * maps were found and what they do to transparency, collision and animation. The tests that load
 * follow one order: files first, then a bitmap manager for the scope, then the model, which is
 * unloaded while that manager still exists. The last test needs no files and blends team colours
 * by mission time.
 */
#include "model_fixture.h"

#include <set>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"

namespace {

// Texture files in the maps folder: stills, and "anim" as 10 frames at 10 fps.
void write_textures(const test::TempConfigFolder& folder)
{
	const auto still = imgtest::png(imgtest::image::solid(4, 4, 0x808080FFu), 3);
	// What is absent matters too: thruster01 has only its ambient occlusion map, hull01-trans has
	// no normal map, and nothing is written for nameplate2.
	for (const char* name : {"hull01-trans", "hull01-trans-glow", "hull01-trans-ao", "nameplate", "thruster01-ao"}) {
		bmtest::write_file(folder.file(std::string("data/maps/") + name + ".png"), still);
	}
	const std::string eff = "$Type: png\n$Frames: 10\n$FPS: 10\n";
	bmtest::write_file(folder.file("data/maps/anim.eff"), imgtest::bytes(eff.begin(), eff.end()));
	for (int i = 0; i < 10; ++i) {
		char name[64];
		// Four digits after the name, anim_0000 to anim_0009, one for each of the 10 frames the
		// .eff file announces.
		snprintf(name, sizeof(name), "data/maps/anim_%04d.png", i);
		bmtest::write_file(folder.file(name), still);
	}
}

TEST_F(ModelFileTest, ATextureFileThatIsNoImageIsNamed)
{
	// The name ends in .png, but the bytes don't start with the PNG signature. The model has to
	// load all the same, with the reason in the report.
	bmtest::write_file(folder.file("data/maps/noise.png"), imgtest::bytes{0x13, 0x57, 0x9B, 0xDF, 0x02, 0x46});
	bmtest::ScopedBmpman bmpman;
	qmf::model m = qmf::single(qmf::box(10.0f));
	m.textures = {"noise"};
	std::string reports;
	const int id = load_recorded("noise.qmf", qmf::write(m), &reports);
	ASSERT_GE(id, 0) << reports;
	EXPECT_NE(reports.find("Couldn't open texture 'noise'\nreferenced by model 'noise.qmf'\nnoise.png is not an image"),
	          std::string::npos)
	    << reports;
	model_unload(id, 1);
}

TEST_F(ModelFileTest, TexturesLoadWithCompanionMapsAndMakeFacesSolid)
{
	write_textures(folder);
	bmtest::ScopedBmpman bmpman;
	const int saved_glow = Cmdline_glow;
	// Glow maps depend on this switch, and the test expects one for texture 0. The old value is
	// put back at the end.
	Cmdline_glow = 1;
	qmf::model m = qmf::single(qmf::box(10.0f));
	// The order here fixes the index into pm->maps used below: 0 is the hull, 1 the thruster, 2
	// and 3 the nameplates, 4 the animation.
	m.textures = {"Hull01-Trans", "thruster01", "nameplate", "nameplate2", "anim"};
	std::string reports;
	const int id = load_recorded("tex.qmf", qmf::write(m), &reports);
	ASSERT_GE(id, 0) << reports;
	const polymodel* pm = model_get(id);
	EXPECT_EQ(pm->n_textures, 5);
	EXPECT_GE(pm->maps[0].textures[TM_BASE].GetTexture(), 0) << "found under its lower-case name";
	EXPECT_TRUE(pm->maps[0].is_transparent);
	EXPECT_GE(pm->maps[0].textures[TM_GLOW].GetTexture(), 0);
	EXPECT_GE(pm->maps[0].textures[TM_AMBIENT_OCCLUSION].GetTexture(), 0);
	EXPECT_EQ(pm->maps[0].textures[TM_NORMAL].GetTexture(), -1);
	EXPECT_EQ(pm->maps[1].textures[TM_BASE].GetTexture(), -1) << "thrusters are never loaded";
	EXPECT_GE(pm->maps[1].textures[TM_AMBIENT_OCCLUSION].GetTexture(), 0)
	    << "their ambient occlusion map is still loaded";
	// Transparent although its name has no "-trans" in it.
	EXPECT_TRUE(pm->maps[2].is_transparent);
	EXPECT_FALSE(pm->maps[3].is_transparent);
	EXPECT_NE(reports.find("Couldn't open texture 'nameplate2'"), std::string::npos) << reports;

	// The file's faces use texture 0, which loaded: they collide without any flag.
	const vec3d a = vm_vec_new(-20, 0, 0), b = vm_vec_new(20, 0, 0), pos = vmd_zero_vector;
	// The ray runs along x from -20 to 20, right through a box that reaches from -10 to 10. mc
	// only points at a, b and pos, so they have to outlive the call.
	mc_info mc;
	mc.model_num = id;
	mc.orient = &vmd_identity_matrix;
	mc.pos = &pos;
	mc.p0 = &a;
	mc.p1 = &b;
	mc.flags = MC_TEST_MODEL;
	EXPECT_EQ(model_collide(&mc), 1);
	EXPECT_EQ(mc.hit_bitmap, pm->maps[0].textures[TM_BASE].GetTexture());

	const texture_info& anim = pm->maps[4].textures[TM_BASE];
	EXPECT_EQ(anim.GetNumFrames(), 10);
	// Times are in milliseconds. At 10 fps, 950 falls in frame 9, the last one; 1000 completes the
	// loop and gives frame 0 again. A still gives its one bitmap at whatever time.
	EXPECT_EQ(model_interp_get_texture(&anim, 950), anim.GetTexture() + 9);
	EXPECT_EQ(model_interp_get_texture(&anim, 1000), anim.GetTexture());
	EXPECT_EQ(model_interp_get_texture(&pm->maps[2].textures[TM_BASE], 500), pm->maps[2].textures[TM_BASE].GetTexture());

	model_unload(id, 1);
	Cmdline_glow = saved_glow;
}

TEST(ModelTeamColors, FadesFromOneTeamToAnother)
{
	team_color red, blue;
	red.base.r = red.stripe.r = 1.0f;
	blue.base.b = blue.stripe.b = 1.0f;
	Team_Colors = {{"Red", red}, {"Blue", blue}};
	const fix saved = Missiontime;
	// Mission time is fixed point with 65536 to the second. It is now 11 s, the fade began at 10 s
	// and lasts 2000 ms, so it is halfway and each colour counts 0.5.
	Missiontime = 65536 * 11;
	team_color out;
	ASSERT_TRUE(model_get_team_color(&out, "Red", "Blue", 65536 * 10, 2000));
	EXPECT_FLOAT_EQ(out.base.r, 0.5f);
	EXPECT_FLOAT_EQ(out.stripe.b, 0.5f);
	ASSERT_TRUE(model_get_team_color(&out, "Red", "Blue", 65536 * 10, 0));
	EXPECT_FLOAT_EQ(out.base.r, 1.0f) << "no fade time: the first team";
	ASSERT_TRUE(model_get_team_color(&out, "Green", "Blue", 65536 * 10, 2000));
	EXPECT_FLOAT_EQ(out.base.b, 0.5f) << "an unknown first team fades from black";
	// With neither name in the table there is no colour to give, and the call reports that.
	EXPECT_FALSE(model_get_team_color(&out, "Green", "none", 0, 0));
	Missiontime = saved;
	Team_Colors.clear();
}

} // namespace
