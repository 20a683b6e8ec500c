// The shader type registry, the shader source preprocessor and the shadow settings it reads.

#include <gtest/gtest.h>

#include <filesystem>

#include "cfile/cfile.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/shader_preprocess.h"
#include "graphics/shader_types.h"
#include "graphics/shadows.h"
#include "mod_table/mod_table.h"
#include "options/OptionsManager.h"
#include "test_util.h"

namespace {

using os::dialogs::ErrorException;

// Covers the table of shader types, which drives three answers: the define lines for a flag set,
// the vertex input mask, and whether a variant needs ray tracing. Adding a type or variant without
// its table entry shows up here.
TEST(ShaderTypes, VariantDefinesFollowTheTable)
{
	struct Case {
		shader_type type;
		unsigned int flags;
		std::string defines;
	};
	// Defines come out one line per matching variant, joined in a fixed order, so the comparison
	// is on the whole string. A bit without a variant adds nothing and raises no error:
	// SDR_TYPE_COPY gives an empty string for 0x1 and CLAMP01 for 0x2. The model's 0x30000 holds
	// two bits, 0x10000 and 0x20000, and gives two lines.
	const Case cases[] = {
	    {SDR_TYPE_MODEL, 0x8001, "#define MODEL_SDR_FLAG_LIGHT\n"}, // 0x8000 has no variant
	    {SDR_TYPE_DEFERRED_LIGHTING, 0x7, "#define ENV_MAP\n#define RT_SHADOWS\n#define RTAO\n"},
	    {SDR_TYPE_COPY, 0x1, ""},
	    {SDR_TYPE_COPY, 0x2, "#define CLAMP01\n"},
	    {SDR_TYPE_MODEL, 0x30000, "#define MODEL_SDR_FLAG_THICK_OUTLINES\n#define MODEL_SDR_FLAG_RT_SHADOWS\n"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(shader_build_variant_defines(c.type, c.flags), c.defines) << c.type << " " << c.flags;
	}

	EXPECT_EQ(shader_get_type_info(SDR_TYPE_NONE), nullptr);
	// Each type number must find the entry carrying that same number, so the enum and the table
	// can't drift apart. The ASSERT ends the test before a null entry would be read.
	for (int t = 0; t < NUM_SHADER_TYPES; ++t) {
		const auto* info = shader_get_type_info(static_cast<shader_type>(t));
		ASSERT_NE(info, nullptr) << t;
		EXPECT_EQ(info->type_id, t);
	}
	// 0xF01 has bits 0 and 8 to 11 set, 0x3D has bits 0 and 2 to 5.
	EXPECT_EQ(shader_vertex_input_mask(*shader_get_type_info(SDR_TYPE_DECAL)), 0xF01u);
	EXPECT_EQ(shader_vertex_input_mask(*shader_get_type_info(SDR_TYPE_MODEL)), 0x3Du);
	EXPECT_STREQ(shader_get_type_info(SDR_TYPE_SHADOW_MAP_GEN)->geo, "shadow_map-g.sdr");

	const auto* particle = shader_get_variant_info(SDR_TYPE_EFFECT_PARTICLE, 0x1);
	ASSERT_NE(particle, nullptr);
	EXPECT_TRUE(particle->use_geometry_sdr);
	EXPECT_EQ(particle->attributes, std::vector<VertexAttributeLocation>{VATTRIB_UVEC});
	// The same unmatched bit that gives no define above has no variant record either, so callers
	// have to expect null here.
	EXPECT_EQ(shader_get_variant_info(SDR_TYPE_COPY, 0x1), nullptr);

	// The answer depends on the type as well as the bits: 0x4 needs ray tracing for deferred
	// lighting, while a decal shader doesn't need it even with all 32 bits set.
	EXPECT_FALSE(shader_variant_requires_raytracing(SDR_TYPE_DEFERRED_LIGHTING, 0x1));
	EXPECT_TRUE(shader_variant_requires_raytracing(SDR_TYPE_DEFERRED_LIGHTING, 0x4));
	EXPECT_TRUE(shader_variant_requires_raytracing(SDR_TYPE_MODEL, MODEL_SDR_FLAG_RT_SHADOWS));
	EXPECT_FALSE(shader_variant_requires_raytracing(SDR_TYPE_DECAL, 0xFFFFFFFFu));
}

TEST(ShaderTypes, HeaderLines)
{
	EXPECT_EQ(shader_get_fxaa_defines(AntiAliasMode::FXAA_Medium, true),
	          "#define FXAA_GLSL_120 0\n#define FXAA_GLSL_130 1\n#define FXAA_GATHER4_ALPHA 1\n"
	          "#define FXAA_QUALITY_PRESET 26\n#define FXAA_QUALITY_EDGE_THRESHOLD (1.0/12.0)\n"
	          "#define FXAA_QUALITY_EDGE_THRESHOLD_MIN (1.0/24.0)\n#define FXAA_QUALITY_SUBPIX 0.33\n");
	// Each builder accepts just its own family of modes: an SMAA mode given to the FXAA builder
	// throws instead of returning an empty header, and the reverse holds below.
	EXPECT_THROW(shader_get_fxaa_defines(AntiAliasMode::SMAA_Low, false), ErrorException);
	EXPECT_EQ(shader_get_smaa_defines(AntiAliasMode::SMAA_Ultra, false), "#define SMAA_GLSL_3\n#define SMAA_PRESET_ULTRA\n");
	EXPECT_THROW(shader_get_smaa_defines(AntiAliasMode::FXAA_High, true), ErrorException);
	EXPECT_EQ(shader_get_shadow_cascade_defines(), "#define NUM_SHADOW_CASCADES 8\n");
	EXPECT_EQ(shader_get_rt_shadow_light_limit_define(), "#define MAX_RT_SHADOW_LIGHTS 4\n");
}

// Disabled answers the same as Low (512 and 1), so code that asks while shadows are off still gets
// a usable size and count.
TEST(ShadowSettings, DerivedAnswers)
{
	const ShadowQuality saved = Shadow_quality;
	struct Case {
		ShadowQuality q;
		int map, samples;
	};
	const Case cases[] = {{ShadowQuality::Disabled, 512, 1},
	                      {ShadowQuality::Low, 512, 1},
	                      {ShadowQuality::Medium, 1024, 4},
	                      {ShadowQuality::High, 2048, 8},
	                      {ShadowQuality::Ultra, 4096, 16}};
	for (const auto& c : cases) {
		Shadow_quality = c.q;
		EXPECT_EQ(shadows_map_resolution(), c.map);
		EXPECT_EQ(shadows_rt_sample_count(), c.samples);
		// A positive override beats the quality's sample count. Zero counts as no override, so the
		// count falls back to the table, and -1 is put back so that the next quality is first read
		// without one.
		Rt_shadow_samples_override = 12;
		EXPECT_EQ(shadows_rt_sample_count(), 12);
		Rt_shadow_samples_override = 0;
		EXPECT_EQ(shadows_rt_sample_count(), c.samples);
		Rt_shadow_samples_override = -1;
	}
	Shadow_quality = saved;

	// Without a renderer that ray traces, a stored ray-traced choice draws with maps.
	const auto saved_method = Shadow_render_method;
	Shadow_render_method = ShadowRenderMethod::Raytraced;
	EXPECT_FALSE(shadows_use_raytracing());
	EXPECT_FALSE(shadows_rt_scene_needed());
	Shadow_render_method = saved_method;
}

// Runs the preprocessor on shader files in a temporary folder. A test writes its files with put(),
// then calls start() to bring up the file system over them, then expand() to load one and resolve
// its includes. Tests that pass source text directly can do without put().
class ShaderSources : public ::testing::Test {
  protected:
	void SetUp() override
	{
		std::filesystem::create_directories(folder.file("data/effects"));
		// Lets shader_load_source pick up the files written by put(). TearDown switches it off
		// again, as the flag is global and would otherwise carry over to other tests.
		Enable_external_shaders = true;
	}
	void TearDown() override
	{
		Enable_external_shaders = false;
		cfile_close();
	}
	void put(const std::string& name, const std::string& text)
	{
		test::TempConfigFolder::write(folder.file("data/effects/" + name), text);
	}
	// Has to return void, because ASSERT_EQ leaves the function with a plain return when it fails.
	void start() { ASSERT_EQ(cfile_init(nullptr), 0); }
	std::string expand(const std::string& name)
	{
		return shader_preprocess_includes(name, shader_load_source(name));
	}
	test::TempConfigFolder folder;
};

TEST_F(ShaderSources, NestedIncludesAreNumberedAndCyclesRefused)
{
	put("top.sdr", "first\n#include \"a.sdr\" // trailing\nlast\n");
	put("a.sdr", "a1\n#include \"b.sdr\"\na3\n");
	put("b.sdr", "b1\n");
	put("self.sdr", "x\n#include \"self.sdr\"\n");
	put("escape.sdr", "#include \"../tables/secret.tbl\"\n");
	start();

	EXPECT_EQ(expand("top.sdr"), "first\n"
	                             "#line 1 2\n"
	                             "a1\n"
	                             "#line 1 3\n"
	                             "b1\n"
	                             "#line 3 2\n"
	                             "a3\n"
	                             "#line 3 1\n"
	                             "last\n");
	// Caught by hand because the message matters too: it has to give the file and line of the
	// offending include and the chain that led there.
	try {
		expand("self.sdr");
		FAIL() << "a self-include is refused";
	} catch (const ErrorException& e) {
		EXPECT_NE(std::string(e.what()).find(
		              "Shader self.sdr:2: Detected cyclic include! Previous includes (top level file first):\n\tself.sdr\n"),
		          std::string::npos)
		    << e.what();
	}
	EXPECT_THROW(expand("escape.sdr"), ErrorException) << "include names are plain file names";
}

TEST_F(ShaderSources, ConditionalIncludesFollowTheBackend)
{
	put("small.sdr", "small\n");
	put("large.sdr", "large\n");
	start();
	// No backend: every capability is absent.
	EXPECT_EQ(shader_preprocess_includes("m.sdr", "#conditional_include +\"large_shader\" \"large.sdr\"\n"
	                                              "#conditional_include -\"LARGE_SHADER\" \"small.sdr\"\nend\n"),
	          "#line 1 2\nsmall\n#line 3 1\nend\n");

	// In turn: a sign other than plus or minus, a capability name without its closing quote, a
	// capability that doesn't exist, and a plain include without its closing quote.
	const char* bad[] = {"#conditional_include *\"LARGE_SHADER\" \"a\"", "#conditional_include +\"LARGE_SHADER",
	                     "#conditional_include +\"NO_SUCH_THING\" \"a\"", "#include \"unterminated"};
	for (const char* line : bad) {
		EXPECT_THROW(shader_preprocess_includes("m.sdr", line), ErrorException) << line;
	}
}

TEST_F(ShaderSources, TemplatesExpandLiterally)
{
	EXPECT_EQ(shader_preprocess_defines("e.sdr", ""), "#define GLOBAL_FAR_Z 1000000.00\n");
	// The argument replaces the template's single %s as plain text, so the %s and %d inside
	// A_%s_%d survive. The #predefine line leaves an empty line behind, which keeps the following
	// lines at their old distance from each other.
	EXPECT_EQ(shader_preprocess_defines("t.sdr", "#predefine TOK if (flags & %s) {\nbody\n#prereplace TOK A_%s_%d\n"),
	          "#define GLOBAL_FAR_Z 1000000.00\n\nbody\nif (flags & A_%s_%d) {\n");

	// A template needs exactly one %s and a token may be defined once. The last two cases are a
	// replacement without a token and one whose token was never defined.
	const char* bad[] = {"#predefine TOK", "#predefine TOK no-marker", "#predefine TOK %s %s",
	                     "#predefine T %s\n#predefine T %s", "#prereplace", "#prereplace T x"};
	for (const char* src : bad) {
		EXPECT_THROW(shader_preprocess_defines("t.sdr", src), ErrorException) << src;
	}
}

TEST_F(ShaderSources, BuiltInSourceWhenNoFileOverridesIt)
{
	start();
	// Nothing was put in the folder, so with external shaders switched on the text still has to
	// come from the built-in source.
	const std::string text = shader_load_source("batched-f.sdr");
	EXPECT_FALSE(text.empty());
}

} // namespace
