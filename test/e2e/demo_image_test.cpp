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
#include <ostream>
#include <string>
#include <vector>

#include <fstream>

#include "bmpman/image_writers.h"
#include "e2e/demo_run.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using namespace demo_test;

const fs::path Reference_dir = fs::path(VT2_TEST_DATA_DIR) / "demo_image";
const fs::path Docs_screenshot = fs::path(VT2_TEST_DATA_DIR).parent_path().parent_path() / "docs" / "demo-01.png";

constexpr int Shot_w = 640;
constexpr int Shot_h = 360;

// llvmpipe rounds a little differently from build to build; a missing star field, sun, nebula,
// planet, texture, map or model changes far more pixels than this, each by far more.
constexpr int Channel_tolerance = 24;
constexpr double Differing_share_bound = 0.002;

bool writing_references()
{
	const char* v = getenv("VT2_WRITE_REFERENCES");
	return v != nullptr && *v != '\0' && strcmp(v, "0") != 0;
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

// Views of demo-01 as shipped: the Alpha wing from a fixed mission camera just behind and above
// its leader, looking down the Vex path, seconds into the mission while the wings are still near
// their starting places; the scripted camera pass that opens the mission; the player's own view,
// where the sky meets the player first (without the pass, which would hide it); and the first
// fight, from the same place through a narrow lens that follows Beta 1 among the bolts and shield
// hits of the dogfight around it, then as it goes down. The stepping clock makes the fight
// the same in every run: a view's times and its references are changed together.
struct scene {
	const char* name;
	// The mission camera's actions, or nullptr for the player's view.
	const char* camera;
	std::vector<float> times;
	int w = Shot_w;
	int h = Shot_h;
	// The run's copy of the demo leaves out the opening camera pass.
	bool without_pass = false;
	const char* mission = "demo-01";
	// A line the run must log, or nullptr.
	const char* logged = nullptr;
};
const scene Wing_view = {"demo-01",
                         "   ( set-camera )\n"
                         "   ( set-camera-position -8 5 -17 )\n"
                         "   ( set-camera-facing 0 0 4 )\n",
                         {0.5f, 1.5f}};
const scene Player_view = {"demo-01-player", nullptr, {0.25f}, Shot_w, Shot_h, true};
// The opening camera pass, a second and a half into its sweep over the wing.
const scene Pass_view = {"demo-01-pass", nullptr, {1.5f}};
// The whole HUD of the player's fighter at the full screen's size, the target's monitor, brackets
// and lead mark up once the ship has picked its first target.
const scene Hud_view = {"demo-01-hud", nullptr, {11.5f}, 1024, 768};
const scene Fight_view = {"demo-01-fight",
                          "   ( set-camera )\n"
                          "   ( set-camera-position -8 5 -17 )\n"
                          "   ( set-camera-target \"Beta 1\" )\n"
                          "   ( set-camera-fov 6 )\n",
                          {13.6f}};
const scene Death_view = {"demo-01-death",
                          "   ( set-camera )\n"
                          "   ( set-camera-position -8 5 -17 )\n"
                          "   ( set-camera-target \"Beta 1\" )\n"
                          "   ( set-camera-fov 8 )\n",
                          {14.4f}};
// demo-02's cruiser blown up at the start, seen from above its bow as its scripted burst of fire
// spreads out of the wreck.
const scene Burst_view = {"demo-02-burst",
                          "   ( set-camera )\n"
                          "   ( set-camera-position 0 150 -250 )\n"
                          "   ( set-camera-target \"Resolute\" )\n"
                          "   ( self-destruct \"Resolute\" )\n",
                          {0.5f},
                          Shot_w,
                          Shot_h,
                          false,
                          "demo-02",
                          "DEMO: particle burst at Resolute's death, 8 fire particles on the wreck"};

// The share of the player's view that must be lit. The player flies with the wing, so the view may
// face away from the sun, the nebula and the planet, but the star field and the ships still cover
// about 3 %; a frame that draws nothing of the scene lights well under 0.5 %.
constexpr double Lit_floor = 0.01;

void set_the_camera(const fs::path& root, const char* mission, const char* actions)
{
	replace_in(root / "data/missions" / (std::string(mission) + ".vt2"), "#Events\n\n",
	           std::string("#Events\n\n"
	                       "$Formula: ( when\n"
	                       "   ( true )\n") +
	               actions +
	               ")\n"
	               "+Name: Fixed camera\n"
	               "+Repeat Count: 1\n"
	               "+Interval: 1\n\n");
}

std::string shot_name(const scene& s, size_t i)
{
	return std::string(s.name) + "-" + std::to_string(i + 1) + ".png";
}

// demo-01 on the whole renderer at a fixed size, the folder changed as given, played in a child
// process (the engine starts once a process); its screenshots are copied to out, in order. A run
// with broken data may warn.
std::vector<fs::path> shoot(const scene& view, const fs::path& out,
                            const std::function<void(const fs::path&)>& change = nullptr, bool may_warn = false)
{
	const pid_t child = fork();
	if (child == 0) {
		DemoRun demo([&](const fs::path& root) {
			if (view.camera != nullptr) {
				set_the_camera(root, view.mission, view.camera);
			}
			if (view.without_pass) {
				replace_in(root / "data/tables/demo-sct.tbm", "$On Gameplay Start: [ demo_camera_pass_start(hv.Player) ]\n",
				           "");
			}
			if (change) {
				change(root);
			}
		});
		demo.full_renderer = true;
		demo.screenshots_at = view.times;
		const run_result r =
		    demo.play({"-start_mission", view.mission, "-window", "-res", std::to_string(view.w) + "x" + std::to_string(view.h)});
		for (size_t i = 0; i < r.screenshots.size(); ++i) {
			fs::copy_file(r.screenshots[i], out / shot_name(view, i), fs::copy_options::overwrite_existing);
		}
		for (const auto& w : r.warnings) {
			fprintf(stderr, "warning: %s\n", w.c_str());
		}
		const bool logged = view.logged == nullptr || DemoRun::has(r, view.logged);
		if (!logged) {
			fprintf(stderr, "the run never logged \"%s\"\n", view.logged);
		}
		_exit(r.code == 0 && !r.forced_quit && (may_warn || r.warnings.empty()) && logged ? 0 : 1);
	}
	int status = -1;
	waitpid(child, &status, 0);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run ends cleanly, without warnings";
	std::vector<fs::path> shots;
	for (size_t i = 0; i < view.times.size(); ++i) {
		if (fs::exists(out / shot_name(view, i))) {
			shots.push_back(out / shot_name(view, i));
		}
	}
	return shots;
}

// Each shot of the view matches its reference; with VT2_WRITE_REFERENCES the shots become the
// references instead, and the last one, when docs is given, the README picture.
void check_against_references(const scene& view, const fs::path* docs)
{
	test::TempConfigFolder out;
	const std::vector<fs::path> shots = shoot(view, out.path());
	ASSERT_EQ(shots.size(), view.times.size()) << "one screenshot a press";

	for (size_t i = 0; i < shots.size(); ++i) {
		SCOPED_TRACE(shot_name(view, i));
		picture shot;
		ASSERT_TRUE(read_png(shots[i], shot));
		EXPECT_EQ(shot.w, view.w);
		EXPECT_EQ(shot.h, view.h);
		EXPECT_GT(lit_share(shot), Lit_floor) << "the frame shows the scene";
		const fs::path reference = Reference_dir / shot_name(view, i);
		if (writing_references()) {
			fs::create_directories(Reference_dir);
			fs::copy_file(shots[i], reference, fs::copy_options::overwrite_existing);
			if (docs != nullptr && i + 1 == shots.size()) {
				fs::create_directories(docs->parent_path());
				fs::copy_file(shots[i], *docs, fs::copy_options::overwrite_existing);
			}
			continue;
		}
		picture expected;
		ASSERT_TRUE(read_png(reference, expected)) << reference;
		EXPECT_LE(differing_share(shot, expected), Differing_share_bound);
	}
}

TEST(DemoImageTest, DemoOneFromAFixedCameraMatchesItsReferences)
{
	check_against_references(Wing_view, &Docs_screenshot);
}

TEST(DemoImageTest, DemoOneFromThePlayersViewMatchesItsReferences)
{
	check_against_references(Player_view, nullptr);
}

TEST(DemoImageTest, DemoOnesOpeningCameraPassMatchesItsReference)
{
	check_against_references(Pass_view, nullptr);
}

TEST(DemoImageTest, DemoOnesWholeHudAtTheFullScreensSizeMatchesItsReference)
{
	check_against_references(Hud_view, nullptr);
}

TEST(DemoImageTest, DemoOnesFirstDeathMatchesItsReferences)
{
	check_against_references(Death_view, nullptr);
}

TEST(DemoImageTest, DemoOnesFirstFightMatchesItsReferences)
{
	check_against_references(Fight_view, nullptr);
}

TEST(DemoImageTest, DemoTwosCruiserDeathThrowsItsScriptedBurst)
{
	check_against_references(Burst_view, nullptr);
}

// The bound is tight enough to see each part of the scene go missing.
// An explosion animation of the same size, frame count and pace that shows nothing, so the fight
// and its timing stay those of the shipped demo.
void blank_animation(const fs::path& file, uint32_t size, int frames)
{
	std::vector<imgtest::apng_frame> list(static_cast<size_t>(frames));
	for (auto& f : list) {
		f.img = imgtest::image::solid(static_cast<int>(size), static_cast<int>(size), 0x00000000u);
	}
	const imgtest::bytes png = imgtest::apng(size, size, list);
	std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(png.data()),
	                                                              static_cast<std::streamsize>(png.size()));
}

struct missing_part {
	const char* what;
	const scene* view;
	std::function<void(const fs::path&)> change;
	bool broken_data = false; // reported with a warning
	// The bolts of a dogfight seen from afar cover few pixels: two runs of one scene draw the same
	// picture, so a tighter bound still sees them go.
	double bound = Differing_share_bound;
};

void PrintTo(const missing_part& c, std::ostream* os)
{
	*os << c.what;
}

fs::path mission_of(const fs::path& root)
{
	return root / "data/missions/demo-01.vt2";
}

void cut(const fs::path& root, const std::string& text)
{
	replace_in(mission_of(root), text, "");
}

const missing_part Missing_parts[] = {
    {"the star field", &Player_view,
     [](const fs::path& r) { replace_in(mission_of(r), "$Num stars: 2000", "$Num stars: 0"); }},
    {"the sun", &Player_view, [](const fs::path& r) { cut(r, "$Sun: demo_sun\n+Angles: 0.15 0.0 0.35\n+Scale: 1.5\n"); }},
    {"the nebula", &Player_view,
     [](const fs::path& r) { cut(r, "$Starbitmap: demo_nebula\n+Angles: 0.1 0.0 6.0\n+Scale: 4.0\n"); }},
    {"the planet", &Player_view,
     [](const fs::path& r) { cut(r, "$Starbitmap: demo_planet\n+Angles: -0.2 0.0 0.55\n+Scale: 1.2\n"); }},
    {"the ships' hull texture", &Wing_view, [](const fs::path& r) { fs::remove(r / "data/maps/demo_hull.png"); },
     true},
    {"the hull's normal map", &Wing_view, [](const fs::path& r) { fs::remove(r / "data/maps/demo_hull-normal.png"); }},
    {"the hull's shine map", &Wing_view, [](const fs::path& r) { fs::remove(r / "data/maps/demo_hull-shine.png"); }},
    {"the team colours", &Wing_view, [](const fs::path& r) { fs::remove(r / "data/maps/demo_hull-misc.png"); }},
    {"the fighters' own model (the corvette's in its place)", &Wing_view,
     [](const fs::path& r) {
	     replace_in(r / "data/tables/ships.tbl", "$QMF file: demo_dart.qmf", "$QMF file: demo_warden.qmf");
     },
     true},
    {"the laser bolts", &Fight_view,
     [](const fs::path& r) {
	     fs::remove(r / "data/effects/demo_laser_green.png");
	     fs::remove(r / "data/effects/demo_laser_red.png");
     },
     true, Differing_share_bound / 5},
    {"the shield impacts", &Fight_view, [](const fs::path& r) { fs::remove(r / "data/effects/demo_shieldhit.png"); },
     true},
    {"the fireballs", &Death_view,
     [](const fs::path& r) {
	     blank_animation(r / "data/effects/demo_boom.png", 64, 12);
	     blank_animation(r / "data/effects/demo_bigboom.png", 128, 12);
     }},
};

class DemoImageMissingPartTest : public testing::TestWithParam<missing_part> {};

TEST_P(DemoImageMissingPartTest, DiffersFromTheReferenceBeyondTheBound)
{
	if (writing_references()) {
		GTEST_SKIP() << "the references are being written";
	}
	const missing_part& c = GetParam();
	test::TempConfigFolder out;
	const std::vector<fs::path> shots = shoot(*c.view, out.path(), c.change, c.broken_data);
	ASSERT_FALSE(shots.empty());
	picture shot;
	picture expected;
	ASSERT_TRUE(read_png(shots.front(), shot));
	ASSERT_TRUE(read_png(Reference_dir / shot_name(*c.view, 0), expected));
	EXPECT_GT(differing_share(shot, expected), c.bound);
}

INSTANTIATE_TEST_SUITE_P(DemoImageTest, DemoImageMissingPartTest, testing::ValuesIn(Missing_parts));

} // namespace

