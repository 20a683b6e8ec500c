// Shader programs by (type, flags) and the program-binary cache on disk.

#include "graphics/opengl/gl_fixture.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include "cmdline/cmdline.h"
#include "graphics/opengl/gropenglinternal.h"
#include "graphics/opengl/gropenglshader.h"
#include "mod_table/mod_table.h"

namespace {

namespace fs = std::filesystem;
using gltest::GlRenderer;
using gltest::ScopedGlCounting;

// Adds to the renderer fixture what the cache tests need: a start whose log can be searched, a
// lookup of cache files in the test's own folder, and a way to make a file look old.
class GlShaders : public GlRenderer {
  protected:
	// A start whose log lines are kept, with reports logged rather than thrown.
	bool start_logged()
	{
		// Both switches are globals, so their values are kept and put back once the start has
		// returned.
		const bool saved_tests = running_unittests, saved_interactive = Cmdline_noninteractive;
		running_unittests = false;
		Cmdline_noninteractive = true;
		const bool ok = start(320, 240, true);
		running_unittests = saved_tests;
		Cmdline_noninteractive = saved_interactive;
		return ok;
	}
	// The cache files the renderer wrote, wherever the cache folder is.
	std::vector<fs::path> cache_files(const std::string& extension) const
	{
		std::vector<fs::path> found;
		for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
			const std::string name = entry.path().filename().string();
			// A match at position 0 means the name begins with the prefix, so other files with the
			// same extension are not counted.
			if (name.rfind("ogl_shader-", 0) == 0 && entry.path().extension() == extension) {
				found.push_back(entry.path());
			}
		}
		return found;
	}
	// Moves the modification time back by whole days: 61 days become 1464 hours.
	static void age(const fs::path& file, int days)
	{
		fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(24 * days));
	}
};

TEST_F(GlShaders, OneProgramPerTypeAndFlagsAndFreedSlotsAreReused)
{
	ASSERT_TRUE(start());
	ScopedGlCounting gl;
	const int a = gr_opengl_maybe_create_shader(SDR_TYPE_DEFAULT_MATERIAL, 0);
	// One program takes two shader objects, a vertex and a fragment shader.
	EXPECT_EQ(gl.count("glCreateShader"), 2);
	EXPECT_EQ(gr_opengl_maybe_create_shader(SDR_TYPE_DEFAULT_MATERIAL, 0), a);
	EXPECT_EQ(gl.count("glCreateShader"), 2) << "the second request compiles nothing";
	const int lit = gr_opengl_maybe_create_shader(SDR_TYPE_MODEL, MODEL_SDR_FLAG_LIGHT | MODEL_SDR_FLAG_DIFFUSE);
	EXPECT_NE(lit, a);
	// Same type as before with one flag fewer, which must still give a separate program.
	const int plain = gr_opengl_maybe_create_shader(SDR_TYPE_MODEL, MODEL_SDR_FLAG_DIFFUSE);
	EXPECT_NE(plain, lit);

	opengl_delete_shader(lit);
	// The new program has another type and still takes the deleted one's index, so a handle kept
	// after its shader is deleted can come to mean a different program.
	EXPECT_EQ(gr_opengl_maybe_create_shader(SDR_TYPE_GAMMA_BLIT, 0), lit) << "a freed slot is taken first";
	gr_opengl_recompile_all_shaders(nullptr);
	EXPECT_EQ(opengl_get_shader_idx(SDR_TYPE_MODEL, MODEL_SDR_FLAG_DIFFUSE), plain) << "handles survive a rebuild";
}

// Runs the renderer four times over the same folder: the first start fills the cache, the second
// reads it, the third meets bad metadata and the fourth cut binaries. The order matters, since
// each start works on the files the one before it left.
TEST_F(GlShaders, BinaryCacheIsWrittenReusedAndRefusedWhenStale)
{
	ASSERT_TRUE(start(320, 240, true));
	if (!GL_extensions.get_program_binary || GL_binary_formats.empty()) {
		GTEST_SKIP() << "the driver stores no program binaries";
	}
	const auto metadata = cache_files(".json");
	ASSERT_FALSE(metadata.empty());
	// Metadata and binaries come in pairs, one .json for each .bin.
	EXPECT_EQ(cache_files(".bin").size(), metadata.size());
	const std::string json = test::TempConfigFolder::read(metadata[0].string());
	EXPECT_NE(json.find("\"format\""), std::string::npos) << json;
	stop();

	{
		// Counting begins before the start, so shaders compiled during start-up are included.
		ScopedGlCounting gl;
		ASSERT_TRUE(start(320, 240, true));
		EXPECT_EQ(gl.count("glCreateShader"), 0) << "every start-up program came from the cache";
		stop();
	}

	// A format the driver does not list, then a cut binary: both compile again and re-cache.
	for (const auto& file : cache_files(".json")) {
		test::TempConfigFolder::write(file.string(), "{\"format\": 12345}");
	}
	{
		ScopedGlCounting gl;
		ASSERT_TRUE(start_logged());
		EXPECT_TRUE(logged("Unsupported binary format 12345 encountered in shader cache.")) << log();
		EXPECT_GT(gl.count("glCreateShader"), 0);
		stop();
	}
	// The bad number is gone, which shows that the recompiled program was cached again over the
	// old entry.
	EXPECT_EQ(test::TempConfigFolder::read(cache_files(".json")[0].string()).find("12345"), std::string::npos);
	// This time the metadata is good, rewritten by the previous start, and the fault is in the
	// binary alone.
	for (const auto& file : cache_files(".bin")) {
		fs::resize_file(file, 16);
	}
	ScopedGlCounting gl;
	ASSERT_TRUE(start(320, 240, true));
	EXPECT_GT(gl.count("glCreateShader"), 0);
	// More than the 16 bytes left by the cut means the binary was written anew.
	EXPECT_GT(fs::file_size(cache_files(".bin")[0]), 16u);
}

TEST_F(GlShaders, PurgeTakesOnlyOwnFilesPastSixtyDays)
{
	ASSERT_TRUE(start(320, 240, true));
	const auto metadata = cache_files(".json");
	if (metadata.empty()) {
		GTEST_SKIP() << "the driver stores no program binaries";
	}
	// The cache folder is taken from a file the renderer wrote, so the test does not depend on
	// where that folder lies.
	const fs::path cache = metadata[0].parent_path();
	stop();
	const fs::path old_file = cache / "ogl_shader-0123.json";
	const fs::path young_file = cache / "ogl_shader-4567.bin";
	const fs::path other_file = cache / "notes.json";
	// The three files part the two conditions of the purge: 61 days with the prefix goes, 59 days
	// with the prefix stays, and 61 days without the prefix stays.
	for (const auto& [file, days] : {std::pair{old_file, 61}, {young_file, 59}, {other_file, 61}}) {
		std::ofstream(file) << "{}";
		// The temporary stream above is closed at the end of its statement, so no later write can
		// undo the changed time.
		age(file, days);
	}
	ASSERT_TRUE(start(320, 240, true));
	EXPECT_FALSE(fs::exists(old_file));
	EXPECT_TRUE(fs::exists(young_file));
	EXPECT_TRUE(fs::exists(other_file));
}

TEST_F(GlShaders, ABrokenSourceEndsWithTheCompileErrorNamingTheType)
{
	ASSERT_TRUE(start(320, 240, true));
	stop();
	fs::create_directories(folder.path() / "data" / "effects");
	std::ofstream(folder.path() / "data" / "effects" / "gamma-correct-f.sdr") << "void main() { this is not glsl; }\n";
	// This start must succeed with the broken file already in place; external shaders are switched
	// on afterwards, for the one program requested below.
	ASSERT_TRUE(start(320, 240, true));
	const bool saved = Enable_external_shaders;
	Enable_external_shaders = true;
	try {
		// The request has to reach the compiler, so this program must not have been built during
		// start-up: an existing one would be returned without compiling.
		gr_opengl_maybe_create_shader(SDR_TYPE_GAMMA_BLIT, 0);
		ADD_FAILURE() << "no error";
	} catch (const os::dialogs::ErrorException& e) {
		EXPECT_NE(std::string(e.what()).find("A shader failed to compile! Gamma correct blit."), std::string::npos)
			<< e.what();
	}
	Enable_external_shaders = saved;
}

} // namespace

namespace {

// Derives from the shader fixture for its logged start.
class GlStartUp : public GlShaders {};

TEST_F(GlStartUp, LogsTheDeviceItsCapabilitiesAndCompletion)
{
	ASSERT_TRUE(start_logged());
	EXPECT_TRUE(logged("Initializing OpenGL graphics device at 320x240 with 32-bit color...\n")) << log();
	EXPECT_TRUE(logged("  Precompiled shaders support : "));
	EXPECT_TRUE(logged("  Max draw buffers : "));
	EXPECT_TRUE(logged("... OpenGL init is complete!\n"));
	// Versions are held as whole numbers and compared exactly, so a context reporting any other
	// version fails here.
	EXPECT_EQ(GLSL_version, 320);
	EXPECT_EQ(GL_version, 32);
}

} // namespace
