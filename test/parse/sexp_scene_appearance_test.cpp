// Cosmetic actions: textures on ships still to come, transparency, glow banks, thrusters, ambient
// light and its replay, post-processing arguments and skybox flags.

#include "ship_ops_fixture.h"

#include "globalincs/least_calls.h"
#include "graphics/2d.h"
#include "starfield/starfield.h"

namespace shipops {
namespace {

// Runs cosmetic operators and checks the state they leave on live ships, on the parse objects of
// ships still to arrive, in The_mission and in the skybox globals. The post-processing test
// instead catches the call to the graphics layer. The class adds nothing to the fixture, so tests
// that replace a function pointer or attach a recorder undo that themselves.
class SexpSceneAppearanceTest : public ShipOpsTest {};

TEST_F(SexpSceneAppearanceTest, TexturesWaitOnShipsStillToCome)
{
	run("( replace-texture \"hull01\" \"INVISIBLE\" \"Later\" \"Gamma\" )");
	// Gamma is given as a wing; the replacement reaches its member, and the entry carries the
	// ship's own name.
	for (const char* name : {"Later", "Gamma 1"}) {
		SCOPED_TRACE(name);
		const p_object* p = pending(name);
		ASSERT_NE(p, nullptr);
		ASSERT_EQ(p->replacement_textures.size(), 1u);
		EXPECT_STREQ(p->replacement_textures[0].ship_name, name);
		EXPECT_STREQ(p->replacement_textures[0].old_texture, "hull01");
		EXPECT_EQ(p->replacement_textures[0].new_texture_id, -47) << "no bitmap is loaded for nothing";
		EXPECT_FALSE(p->replacement_textures[0].from_table);
	}
	run_warned("( replace-texture \"hull01\" \"hull02\" \"Beta\" )");
	EXPECT_TRUE(pending("Beta 1") == nullptr || pending("Beta 1")->replacement_textures.empty())
	    << "a present wing changes its live ships only";
}

TEST_F(SexpSceneAppearanceTest, AlphaMultiplierCloaksAndUncloaks)
{
	// Percentages become fractions clamped to 0 and 1, so -5 acts as 0 and 120 as 100. The cases
	// run in order on the same ships: the alpha flag is expected on at -5, after 50, and is not
	// compared at 0.
	const struct {
		int percent;
		float alpha;
		bool with_alpha, cloaked;
	} cases[] = {{0, 0.0f, false, true}, {50, 0.5f, true, false}, {-5, 0.0f, true, true}, {120, 1.0f, false, false}};
	ship* a = live("Alpha 2");
	for (const auto& c : cases) {
		SCOPED_TRACE(c.percent);
		run_warned("( set-alpha-multiplier " + std::to_string(c.percent) + " \"Alpha 2\" \"Beta\" )");
		for (const ship* s : {a, live("Beta 2")}) {
			EXPECT_FLOAT_EQ(s->alpha_mult, c.alpha);
			EXPECT_EQ(s->flags[Ship::Ship_Flags::Cloaked], c.cloaked);
			if (c.with_alpha || c.percent >= 100) {
				EXPECT_EQ(s->flags[Ship::Ship_Flags::Render_with_alpha_mult], c.with_alpha);
			}
		}
	}
}

TEST_F(SexpSceneAppearanceTest, GlowBanksMapsAndThrusters)
{
	ship* a = live("Alpha 2");
	a->glow_point_bank_active.assign(3, true);
	run("( deactivate-glow-points \"Alpha 2\" )");
	EXPECT_EQ(std::count(a->glow_point_bank_active.begin(), a->glow_point_bank_active.end(), true), 0);
	// With three banks only 0 to 2 exist. 7 and -1 are skipped, and the 0 after them is still
	// switched on.
	run_warned("( activate-glow-point-bank \"Alpha 2\" 2 7 -1 0 )");
	EXPECT_TRUE(a->glow_point_bank_active[0]);
	EXPECT_FALSE(a->glow_point_bank_active[1]);
	EXPECT_TRUE(a->glow_point_bank_active[2]);

	run("( deactivate-glow-maps \"Alpha 2\" )");
	EXPECT_TRUE(a->flags[Ship::Ship_Flags::Glowmaps_disabled]);
	run("( activate-glow-maps \"Alpha 2\" )");
	EXPECT_FALSE(a->flags[Ship::Ship_Flags::Glowmaps_disabled]);
	run("( set-thrusters-status ( false ) \"Alpha 2\" )");
	EXPECT_TRUE(a->flags[Ship::Ship_Flags::No_thrusters]);
	run("( set-thrusters-status ( true ) \"Alpha 2\" )");
	EXPECT_FALSE(a->flags[Ship::Ship_Flags::No_thrusters]);
}

TEST_F(SexpSceneAppearanceTest, AmbientLightClampsAndReplays)
{
	// A component above 255 counts as 0 and is not cut to 255.
	run("( set-ambient-light 300 0 0 )");
	EXPECT_EQ(The_mission.ambient_light_level, 0);
	const auto packet = as_host({"( set-ambient-light 10 20 30 )"});
	// Red sits in the lowest byte: 10, 20 and 30 pack to 0x1e140a.
	EXPECT_EQ(The_mission.ambient_light_level, 10 | 20 << 8 | 30 << 16);
	The_mission.ambient_light_level = 0;
	as_client(packet);
	EXPECT_TRUE(warnings.empty());
	EXPECT_EQ(The_mission.ambient_light_level, 10 | 20 << 8 | 30 << 16);

	std::vector<ubyte> forged;
	// This value has bits above the 24 that the colours use, so the client warns and keeps the old
	// level.
	put_int(forged, 0x7f000000);
	as_client(entry(OP_SET_AMBIENT_LIGHT, forged));
	EXPECT_EQ(warnings_containing("invalid ambient light"), 1);
	EXPECT_EQ(The_mission.ambient_light_level, 10 | 20 << 8 | 30 << 16);
}

TEST_F(SexpSceneAppearanceTest, PostEffectAmountAndColour)
{
	std::string name;
	int amount = -1;
	vec3d rgb{};
	const auto saved = gr_screen.gf_post_process_set_effect;
	// The lambda writes to locals by reference, so the saved function must be restored before they
	// go out of scope.
	gr_screen.gf_post_process_set_effect = [&](const char* n, int v, const vec3d* c) {
		name = n;
		amount = v;
		rgb = *c;
	};
	// The amount 150 is out of range and becomes 0, not 100. Colours are divided by 255 and
	// clamped: 510 gives 1.0, 51 gives 0.2, and the omitted blue is 0.
	run("( set-post-effect \"bloom\" 150 510 51 )");
	EXPECT_EQ(name, "bloom");
	EXPECT_EQ(amount, 0);
	EXPECT_FLOAT_EQ(rgb.xyz.x, 1.0f);
	EXPECT_FLOAT_EQ(rgb.xyz.y, 0.2f);
	EXPECT_FLOAT_EQ(rgb.xyz.z, 0.0f);
	run("( set-post-effect \"noise\" 40 )");
	EXPECT_EQ(amount, 40);
	gr_screen.gf_post_process_set_effect = saved;
}

TEST_F(SexpSceneAppearanceTest, SkyboxModelFlagsAndDefault)
{
	strcpy_s(The_mission.skybox_model, "stars.qmf");
	std::vector<std::string> calls;
	least_calls::record(&calls);
	// Starting from an invalid stamp shows which call restarts the animations: the first, with
	// false, leaves it invalid and the second sets it.
	Skybox_timestamp = TIMESTAMP::invalid();
	run_warned("( set-skybox-model \"default\" ( false ) \"Add-Lighting\" \"force-clamp\" )");
	EXPECT_FALSE(Skybox_timestamp.isValid()) << "animations keep their timing";
	EXPECT_EQ(Nmodel_flags, 0x201c0000u);
	run_warned("( set-skybox-model \"nebula.qmf\" ( true ) \"shiny\" )");
	least_calls::record(nullptr);
	EXPECT_TRUE(Skybox_timestamp.isValid());
	// Flags are replaced by each call, not added up: 0x20000000 from the first is gone. The
	// unknown name only warns.
	EXPECT_EQ(Nmodel_flags, 0x1c0100u) << "the last model's flags";
	EXPECT_EQ(warnings_containing("Invalid flag passed to set-skybox-model: shiny"), 1);
}

} // namespace
} // namespace shipops
