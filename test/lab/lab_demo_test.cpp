// The lab opened from the demo's main hall with the key a player presses, driven by keys the
// windowing library delivers, shown each demo class, and left again with the engine as it was.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "cmdline/cmdline.h"
#include "e2e/demo_run.h"
#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "graphics/shadows.h"
#include "lab/lab.h"
#include "lab/manager/lab_manager.h"
#include "menuui/playertips.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "osapi/outwnd.h"
#include "ship/ship.h"
#include "starfield/starfield.h"
#include "weapon/weapon.h"

namespace {

namespace fs = std::filesystem;
using namespace demo_test;

const fs::path Reference_dir = fs::path(VT2_TEST_DATA_DIR) / "lab";

// llvmpipe rounds a little differently from build to build; a missing model, a wrong framing or a
// class drawn as another changes far more pixels than this, each by far more.
constexpr int Channel_tolerance = 24;
constexpr double Differing_share_bound = 0.004;

bool writing_references()
{
	const char* v = getenv("VT2_WRITE_REFERENCES");
	return v != nullptr && *v != '\0' && strcmp(v, "0") != 0;
}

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

struct engine_state {
	int collisions, ai_pause, game_mode, viewer_mode;
	ShadowRenderMethod method;
	RTShadowQuality quality;
	int lights, local_lights;
	float bias_min, bias_max;
	int samples;
	float sun;
	int rtao;
	bool hardening;

	static engine_state now()
	{
		return {Cmdline_dis_collisions, ai_paused, Game_mode, Viewer_mode, Shadow_render_method,
		        Rt_shadow_quality, Max_rt_shadow_lights, Max_rt_shadow_local_lights, Rt_shadow_bias_min,
		        Rt_shadow_bias_max, Rt_shadow_samples_override, Sun_angular_size_override, Rtao_samples,
		        Shadow_contact_hardening_enabled};
	}
	bool operator==(const engine_state&) const = default;
};

std::string file_name(const char* class_name)
{
	std::string out;
	for (const char* p = class_name; *p != '\0'; ++p) {
		out += std::isalnum(static_cast<unsigned char>(*p)) ? static_cast<char>(std::tolower(*p)) : '_';
	}
	return out;
}

std::string rotation_line()
{
	LabManager* lab = lab_manager_if_alive();
	if (lab == nullptr) {
		return {};
	}
	for (const LabHudLine& line : lab->Renderer->hudLines()) {
		if (line.text.rfind("Model rotation axis limit:", 0) == 0) {
			return line.text;
		}
	}
	return {};
}

struct shown_class {
	LabMode mode = LabMode::None;
	int index = -1;
	std::string model_line;
	double distance = 0.0;
	float expected_distance = 0.0f;
	bool alive_after = false;
	// Frames the class is shown before its picture.
	int frames = 3;
	// The class name made a file name.
	std::string name;
};

struct lab_driver {
	executor::CallbackResult flip()
	{
		if (!alive) {
			return executor::CallbackResult::Done;
		}
		const int state = gameseq_get_state();
		++frames_in_phase;
		if (frames_in_phase > 1200) {
			gameseq_post_event(GS_EVENT_QUIT_GAME);
			alive = false;
			return executor::CallbackResult::Done;
		}
		// Keys are read in the frame after they are delivered; two frames make sure the lab saw it.
		const bool settled = frames_in_phase >= 3;
		// The run starts non-interactive so that the pilot is taken from the command line; the hall
		// must then wait for a player's keys instead of starting the campaign.
		Cmdline_noninteractive = false;
		// Nor may the hall's tip of the day wait for a click.
		Player_tips_shown = true;
		switch (phase) {
		case 0:
			if (state == GS_STATE_MAIN_MENU && frames_in_phase > 5) {
				before = engine_state::now();
				tap(SDL_SCANCODE_F3);
				next();
			}
			break;
		case 1:
			if (state == GS_STATE_LAB && lab_manager_if_alive() != nullptr && settled) {
				in_lab = engine_state::now();
				lines.push_back(rotation_line());
				next();
			}
			break;
		case 2: // S three times, R four times, then Shift+R
			if (settled) {
				if (taps < 3) {
					tap(SDL_SCANCODE_S);
				} else if (taps < 7) {
					tap(SDL_SCANCODE_R);
				} else {
					push_key(SDL_SCANCODE_LSHIFT, true);
					tap(SDL_SCANCODE_R);
				}
				++taps;
				next();
			}
			break;
		case 3:
			if (settled) {
				lines.push_back(rotation_line());
				push_key(SDL_SCANCODE_LSHIFT, false);
				phase = taps < 8 ? 2 : 4;
				frames_in_phase = 0;
			}
			break;
		case 4: // every demo class, as the selector shows it
			if (shown.empty()) {
				list_classes();
				try_tests();
			}
			if (frames_in_phase >= (shown_index > 0 && !shot_taken ? shown[shown_index - 1].frames : 3)) {
				LabManager& lab = *getLabManager();
				if (shown_index > 0 && !shot_taken) {
					// The picture of the class, through the engine's own screenshot key.
					tap(SDL_SCANCODE_PRINTSCREEN);
					shot_taken = true;
					frames_in_phase = 0;
					break;
				}
				shot_taken = false;
				if (shown_index > 0) {
					shown_class& prev = shown[shown_index - 1];
					prev.model_line = lab.Renderer->modelLine();
					if (auto* cam = dynamic_cast<OrbitCamera*>(lab.Renderer->getCurrentCamera().get())) {
						prev.distance = cam->distance;
					}
					prev.alive_after = lab.CurrentObject >= 0 && Objects[lab.CurrentObject].type != OBJ_NONE;
				}
				if (shown_index < shown.size()) {
					const shown_class& c = shown[shown_index];
					lab.changeDisplayedObject(c.mode, c.index, -1);
					++shown_index;
					frames_in_phase = 0;
				} else {
					tap(SDL_SCANCODE_ESCAPE);
					next();
				}
			}
			break;
		case 5:
			if (state == GS_STATE_MAIN_MENU && settled) {
				after = engine_state::now();
				back_in_hall = true;
				gameseq_post_event(GS_EVENT_QUIT_GAME);
				alive = false;
				return executor::CallbackResult::Done;
			}
			break;
		default:
			break;
		}
		return executor::CallbackResult::Reschedule;
	}

	// The docking and bay tests against a fighter, which has no bay: the docking ship comes above
	// and behind it with its docking goal, only once both dock point names are set.
	void try_tests()
	{
		LabManager& lab = *getLabManager();
		lab.changeDisplayedObject(LabMode::Ship, 0, -1);
		if (lab.CurrentObject < 0) {
			return;
		}
		lab.DockerClass = 0;
		lab.beginDockingTest();
		docker_without_names = lab.DockerObject;
		lab.DockerDockPoint = "front";
		lab.DockeeDockPoint = "front";
		lab.beginDockingTest();
		if (lab.DockerObject >= 0) {
			const object& docker = Objects[lab.DockerObject];
			const float r = docker.radius + Objects[lab.CurrentObject].radius;
			docker_offset = docker.pos;
			expected_offset = vm_vec_new(0.0f, r, -r);
			docker_goal = Ai_info[Ships[docker.instance].ai_index].goals[0].ai_mode;
		}
		lab.BayClass = 0;
		lab.BayPathMask = 1;
		lab.BayTestMode = BayMode::Departure;
		lab.beginBayTest();
		bay_object = lab.BayObject;
		// Read at once: the run's log keeps only its latest lines.
		for (const auto& entry : outwnd_get_log_history()) {
			no_bay_path_logged |= entry.text.find("Unable to acquire departure path on anchor ship ") != std::string::npos;
		}
		// The test ships go with the displayed ship.
		lab.changeDisplayedObject(LabMode::Ship, 0, -1);
	}
	int docker_without_names = -2;
	vec3d docker_offset = vmd_zero_vector;
	vec3d expected_offset = vm_vec_new(1e9f, 0, 0);
	int docker_goal = -1;
	int bay_object = -2;
	bool no_bay_path_logged = false;

	// Every ship and weapon class of the demo's tables, as the selector lists them.
	void list_classes()
	{
		for (int i = 0; i < ship_info_size(); ++i) {
			shown_class c;
			c.mode = LabMode::Ship;
			c.index = i;
			c.name = file_name(Ship_info[i].name);
			shown.push_back(c);
		}
		for (int i = 0; i < weapon_info_size(); ++i) {
			shown_class c;
			c.mode = LabMode::Weapon;
			c.index = i;
			c.name = file_name(Weapon_info[i].name);
			if (Weapon_info[i].render_type == WRT_LASER && !Weapon_info[i].is_beam()) {
				c.expected_distance = 1.6f * Weapon_info[i].laser_length;
			}
			// A beam would be gone long before this with its lifetime running.
			if (Weapon_info[i].wi_flags[Weapon::Info_Flags::Beam]) {
				c.frames = 600;
			}
			shown.push_back(c);
		}
	}

	void next()
	{
		++phase;
		frames_in_phase = 0;
	}

	bool alive = true;
	int phase = 0;
	int frames_in_phase = 0;
	int taps = 0;
	engine_state before{}, in_lab{}, after{};
	std::vector<std::string> lines;
	std::vector<shown_class> shown;
	size_t shown_index = 0;
	bool shot_taken = false;
	bool back_in_hall = false;
};

TEST(DemoLabTest, TheMainHallOpensTheLabItsKeysWorkAndEscapeGivesEverythingBack)
{
	DemoRun demo;
	demo.small_window = true;
	demo.window_res = DemoRun::Quarter_screen;
	demo.lighter_under_sanitizers = true;
	const auto driver = std::make_shared<lab_driver>();
	executor::OnFrameExecutor->post([driver] { return driver->flip(); });
	const run_result r = demo.play({}, false);
	driver->alive = false;

	EXPECT_EQ(r.code, 0);
	std::string events;
	for (const auto& line : r.log) {
		if (line.find("Got event") != std::string::npos) {
			events += line;
		}
	}
	ASSERT_TRUE(driver->back_in_hall) << "stopped in phase " << driver->phase << " after " << events;
	const std::vector<std::string> expected = {
	    "Model rotation axis limit: Pitch and Yaw, Rotation speed: Fast",
	    "Model rotation axis limit: Pitch and Yaw, Rotation speed: Slow",
	    "Model rotation axis limit: Pitch and Yaw, Rotation speed: Slowest",
	    "Model rotation axis limit: Pitch and Yaw, Rotation speed: Fast",
	    "Model rotation axis limit: Yaw, Rotation speed: Fast",
	    "Model rotation axis limit: Pitch, Rotation speed: Fast",
	    "Model rotation axis limit: Roll, Rotation speed: Fast",
	    "Model rotation axis limit: Pitch and Yaw, Rotation speed: Fast",
	    "Model rotation axis limit: Pitch and Yaw, Rotation speed: Fast", // Shift+R does nothing
	};
	EXPECT_EQ(driver->lines, expected);

	EXPECT_EQ(driver->in_lab.collisions, 1) << "collisions are off in the lab";
	EXPECT_NE(driver->in_lab.game_mode & GM_LAB, 0);
	EXPECT_NE(driver->in_lab.viewer_mode & VM_FREECAMERA, 0);
	EXPECT_TRUE(driver->after == driver->before) << "collisions, AI pause, modes and shadow settings come back";
	EXPECT_EQ(driver->after.game_mode & GM_LAB, 0);
	EXPECT_EQ(driver->after.viewer_mode & VM_FREECAMERA, 0);
	EXPECT_EQ(DemoRun::count(r, "Got event GS_EVENT_PREVIOUS_STATE"), 1) << "one pop leaves the lab";

	EXPECT_EQ(driver->docker_without_names, -1) << "an empty dock name starts no test";
	EXPECT_NEAR(driver->docker_offset.xyz.x, driver->expected_offset.xyz.x, 1e-3f);
	EXPECT_NEAR(driver->docker_offset.xyz.y, driver->expected_offset.xyz.y, 1e-3f);
	EXPECT_NEAR(driver->docker_offset.xyz.z, driver->expected_offset.xyz.z, 1e-3f);
	EXPECT_EQ(driver->docker_goal, AI_GOAL_DOCK);
	EXPECT_EQ(driver->bay_object, -1) << "a ship without a bay path takes no bay test ship";
	EXPECT_TRUE(driver->no_bay_path_logged);

	ASSERT_FALSE(driver->shown.empty());
	for (const shown_class& c : driver->shown) {
		const char* name = c.mode == LabMode::Ship ? "ship class" : "weapon class";
		if (c.mode == LabMode::Ship) {
			EXPECT_EQ(c.model_line.rfind("QMF File: ", 0), 0u) << name << " " << c.index << ": " << c.model_line;
			EXPECT_EQ(c.model_line.find("Detail Level: -1"), std::string::npos)
			    << "the model renderer reports the level it drew: " << c.model_line;
		}
		if (c.expected_distance > 0.0f) {
			EXPECT_NEAR(c.distance, c.expected_distance, 1e-3) << "a laser is framed by its length, class " << c.index;
		}
		EXPECT_TRUE(c.alive_after) << name << " " << c.index << " is still shown after its frames";
	}

	// One picture per class, in the order shown, each against its reference.
	ASSERT_EQ(r.screenshots.size(), driver->shown.size());
	for (size_t i = 0; i < driver->shown.size(); ++i) {
		const shown_class& c = driver->shown[i];
		const std::string name = std::string(c.mode == LabMode::Ship ? "ship" : "weapon") + "-" + c.name + ".png";
		const fs::path reference = Reference_dir / name;
		if (writing_references()) {
			fs::create_directories(Reference_dir);
			fs::copy_file(r.screenshots[i], reference, fs::copy_options::overwrite_existing);
			continue;
		}
		picture shot, ref;
		ASSERT_TRUE(read_png(r.screenshots[i], shot)) << r.screenshots[i];
		ASSERT_TRUE(read_png(reference, ref)) << "no reference " << reference;
		EXPECT_LE(differing_share(shot, ref), Differing_share_bound) << name;
	}
	EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
}

} // namespace
