// The demo seen: demo-01 drawn by the whole renderer on the offscreen driver, its screenshots taken
// with the engine's own screenshot key at fixed mission times from a fixed mission camera, compared
// with reference pictures in test/data/demo_image.
//
// To write the references (and docs/demo-01.png) from a run instead of comparing:
//   VT2_WRITE_REFERENCES=1 ctest -R DemoImageTest --output-on-failure
// and look at them before committing them.

#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/demo_run.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using namespace demo_test;

const fs::path Reference_dir = fs::path(VT2_TEST_DATA_DIR) / "demo_image";
const fs::path Docs_screenshot = fs::path(VT2_TEST_DATA_DIR).parent_path().parent_path() / "docs" / "demo-01.png";

// Seconds into the mission: the wings still hold their starting places.
const std::vector<float> Shot_times = {0.5f, 1.5f};
constexpr int Shot_w = 640;
constexpr int Shot_h = 360;

// llvmpipe rounds a little differently from build to build; a missing star field, sun, background
// picture, texture or model changes far more pixels than this, each by far more.
constexpr int Channel_tolerance = 24;
constexpr double Differing_share_bound = 0.002;

bool writing_references()
{
	const char* v = getenv("VT2_WRITE_REFERENCES");
	return v != nullptr && *v != '\0' && strcmp(v, "0") != 0;
}

struct picture {
	int w = 0;
	int h = 0;
	std::vector<png_byte> rgb;
};

bool read_png(const fs::path& path, picture& out)
{
	png_image image;
	memset(&image, 0, sizeof(image));
	image.version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_file(&image, path.c_str())) {
		return false;
	}
	image.format = PNG_FORMAT_RGB;
	out.w = static_cast<int>(image.width);
	out.h = static_cast<int>(image.height);
	out.rgb.resize(PNG_IMAGE_SIZE(image));
	if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
		png_image_free(&image);
		return false;
	}
	return true;
}

// The share of pixels with a channel off by more than the tolerance; 1 when the sizes differ.
double differing_share(const picture& a, const picture& b)
{
	if (a.w != b.w || a.h != b.h || a.rgb.size() != b.rgb.size() || a.rgb.empty()) {
		return 1.0;
	}
	size_t differing = 0;
	for (size_t i = 0; i < a.rgb.size(); i += 3) {
		for (size_t c = 0; c < 3; ++c) {
			if (std::abs(static_cast<int>(a.rgb[i + c]) - static_cast<int>(b.rgb[i + c])) > Channel_tolerance) {
				++differing;
				break;
			}
		}
	}
	return static_cast<double>(differing) / static_cast<double>(a.rgb.size() / 3);
}

// The share of pixels that are not near black: a blank frame is no picture of the scene.
double lit_share(const picture& p)
{
	size_t lit = 0;
	for (size_t i = 0; i < p.rgb.size(); i += 3) {
		lit += p.rgb[i] + p.rgb[i + 1] + p.rgb[i + 2] > 60 ? 1 : 0;
	}
	return p.rgb.empty() ? 0.0 : static_cast<double>(lit) / static_cast<double>(p.rgb.size() / 3);
}

// The shot: a mission camera behind and above the Alpha wing looking down the Vex path, under a
// star field with the demo's sun and background picture from its star table.
void set_the_scene(const fs::path& root)
{
	const fs::path mission = root / "data/missions/demo-01.vt2";
	replace_in(mission, "#Events\n\n",
	           "#Events\n\n"
	           "$Formula: ( when\n"
	           "   ( true )\n"
	           "   ( set-camera )\n"
	           "   ( set-camera-position -70 35 -140 )\n"
	           "   ( set-camera-facing 0 0 200 )\n"
	           ")\n"
	           "+Name: Fixed camera\n"
	           "+Repeat Count: 1\n"
	           "+Interval: 1\n\n");
	replace_in(mission, "$Num stars: 0\n",
	           "$Num stars: 2000\n"
	           "$Sun: warpball01\n"
	           "+Angles: 0.15 0.0 0.35\n"
	           "+Scale: 1.5\n"
	           "$Starbitmap: demo_debris\n"
	           "+Angles: 0.1 0.0 6.0\n"
	           "+Scale: 2.0\n");
}

std::string shot_name(size_t i)
{
	return "demo-01-" + std::to_string(i + 1) + ".png";
}

// demo-01 on the whole renderer at a fixed size, the scene changed as given, played in a child
// process (the engine starts once a process); its screenshots are copied to out, in order. A run
// with broken data may warn.
std::vector<fs::path> shoot(const fs::path& out, const std::function<void(const fs::path&)>& change = nullptr,
                            bool may_warn = false)
{
	const pid_t child = fork();
	if (child == 0) {
		DemoRun demo([&change](const fs::path& root) {
			set_the_scene(root);
			if (change) {
				change(root);
			}
		});
		demo.full_renderer = true;
		demo.screenshots_at = Shot_times;
		const run_result r = demo.play({"-start_mission", "demo-01", "-window", "-res",
		                                std::to_string(Shot_w) + "x" + std::to_string(Shot_h)});
		for (size_t i = 0; i < r.screenshots.size(); ++i) {
			fs::copy_file(r.screenshots[i], out / shot_name(i), fs::copy_options::overwrite_existing);
		}
		for (const auto& w : r.warnings) {
			fprintf(stderr, "warning: %s\n", w.c_str());
		}
		_exit(r.code == 0 && !r.forced_quit && (may_warn || r.warnings.empty()) ? 0 : 1);
	}
	int status = -1;
	waitpid(child, &status, 0);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run ends cleanly, without warnings";
	std::vector<fs::path> shots;
	for (size_t i = 0; i < Shot_times.size(); ++i) {
		if (fs::exists(out / shot_name(i))) {
			shots.push_back(out / shot_name(i));
		}
	}
	return shots;
}

TEST(DemoImageTest, DemoOneFromAFixedCameraMatchesItsReferences)
{
	test::TempConfigFolder out;
	const std::vector<fs::path> shots = shoot(out.path());
	ASSERT_EQ(shots.size(), Shot_times.size()) << "one screenshot a press";

	for (size_t i = 0; i < shots.size(); ++i) {
		SCOPED_TRACE(shot_name(i));
		picture shot;
		ASSERT_TRUE(read_png(shots[i], shot));
		EXPECT_EQ(shot.w, Shot_w);
		EXPECT_EQ(shot.h, Shot_h);
		EXPECT_GT(lit_share(shot), 0.01) << "the frame shows the scene";
		const fs::path reference = Reference_dir / shot_name(i);
		if (writing_references()) {
			fs::create_directories(Reference_dir);
			fs::copy_file(shots[i], reference, fs::copy_options::overwrite_existing);
			if (i + 1 == shots.size()) {
				fs::create_directories(Docs_screenshot.parent_path());
				fs::copy_file(shots[i], Docs_screenshot, fs::copy_options::overwrite_existing);
			}
			continue;
		}
		picture expected;
		ASSERT_TRUE(read_png(reference, expected)) << reference;
		EXPECT_LE(differing_share(shot, expected), Differing_share_bound);
	}
}

// The bound is tight enough to see each part of the scene go missing. Each part is its own test:
// each plays its own run, and side by side they take the time of one.
struct missing_part {
	std::function<void(const fs::path&)> change;
	bool broken_data = false; // reported with a warning
};

fs::path demo_one(const fs::path& root)
{
	return root / "data/missions/demo-01.vt2";
}

void expect_differs_beyond_the_bound(const missing_part& part)
{
	if (writing_references()) {
		GTEST_SKIP() << "the references are being written";
	}
	test::TempConfigFolder out;
	const std::vector<fs::path> shots = shoot(out.path(), part.change, part.broken_data);
	ASSERT_FALSE(shots.empty());
	picture shot;
	picture expected;
	ASSERT_TRUE(read_png(shots.front(), shot));
	ASSERT_TRUE(read_png(Reference_dir / shot_name(0), expected));
	EXPECT_GT(differing_share(shot, expected), Differing_share_bound);
}

TEST(DemoImageTest, ASceneMissingTheStarFieldDiffersFromTheReferencesBeyondTheBound)
{
	expect_differs_beyond_the_bound(
	    {[](const fs::path& r) { replace_in(demo_one(r), "$Num stars: 2000", "$Num stars: 0"); }});
}

TEST(DemoImageTest, ASceneMissingTheSunDiffersFromTheReferencesBeyondTheBound)
{
	expect_differs_beyond_the_bound({[](const fs::path& r) {
		replace_in(demo_one(r), "$Sun: warpball01\n+Angles: 0.15 0.0 0.35\n+Scale: 1.5\n", "");
	}});
}

TEST(DemoImageTest, ASceneMissingTheBackgroundPictureDiffersFromTheReferencesBeyondTheBound)
{
	expect_differs_beyond_the_bound({[](const fs::path& r) {
		replace_in(demo_one(r), "$Starbitmap: demo_debris\n+Angles: 0.1 0.0 6.0\n+Scale: 2.0\n", "");
	}});
}

TEST(DemoImageTest, ASceneMissingTheShipsHullTextureDiffersFromTheReferencesBeyondTheBound)
{
	expect_differs_beyond_the_bound({[](const fs::path& r) { fs::remove(r / "data/maps/demo_hull.png"); }, true});
}

// The corvette's model in the fighters' place.
TEST(DemoImageTest, ASceneMissingTheFightersOwnModelDiffersFromTheReferencesBeyondTheBound)
{
	expect_differs_beyond_the_bound(
	    {[](const fs::path& r) {
		     replace_in(r / "data/tables/ships.tbl", "$QMF file: demo_dart.qmf", "$QMF file: demo_warden.qmf");
	     },
	     true});
}

} // namespace
