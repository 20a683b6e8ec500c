// Decal definitions from "*-dcl.tbm", references, live decals on a ship and the frame pass, with
// the renderer's capabilities answered by the test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "decals/decals.h"
#include "globalincs/least_calls.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "graphics/recording_backend.h"
#include "render/3d.h"
#include "iff_defs/shell_table_fixture.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "ship/ship.h"

namespace {

using namespace decals;

// Which capabilities the renderer lacks in the current test.
std::vector<gr_capability>& missing_capabilities()
{
	// Kept in a function-level static because the capability callback captures nothing and needs a
	// place it can reach by itself.
	static std::vector<gr_capability> missing;
	return missing;
}

// Sets up one ship and one decal definition on a stubbed renderer. Tests add decals, run renderAll
// and read the recorded passes through renders().
class DecalTest : public ShellTableTest {
  protected:
	void SetUp() override
	{
		ShellTableTest::SetUp();
		saved_screen_ = gr_screen;
		gr_screen = screen{};
		// The stubs fill in the function pointers, so the test's own callbacks have to be assigned
		// after this or they would be overwritten.
		gr_stub_init_function_pointers();
		gr_stub_init();
		// A renderer with uniform buffers, its decal passes noted as "decal pass <groups> <decals>".
		gr_screen.mode = GraphicsAPI::OpenGL;
		backend_ = std::make_unique<graphicstest::RecordingBackend>();
		gr_screen.gf_start_decal_pass = [] { least_calls::note("decal pass"); };
		// Each draw call covers one group of decals, and the instance count is the number of
		// decals in it.
		gr_screen.gf_render_decals = [](decal_material*, primitive_type, vertex_layout*, int, const indexed_vertex_source&,
		                                const gr_buffer_handle&, int instances) {
			least_calls::notef("decal draw %d", instances);
		};
		missing_capabilities().clear();
		gr_screen.gf_is_capable = [](gr_capability c) {
			const auto& missing = missing_capabilities();
			return std::find(missing.begin(), missing.end(), c) == missing.end();
		};
		obj_init();
		Ship_info.clear();
		Ship_info.resize(1);
		Ships[0] = ship();
		Ships[0].ship_info_index = 0;
		ship_obj = obj_create(OBJ_SHIP, -1, 0, nullptr, &vmd_zero_vector, 10.0f, {}, true);
		Ships[0].objnum = ship_obj;
		Missiontime = 0;
		Decal_system_active = true;
		Decal_option_active = true;
		DecalDefinitions.clear();
		// Takes handle 0, the one scorch() refers to.
		DecalDefinitions.emplace_back("Scorch");
		active_decals.clear();
		active_single_frame_decals.clear();
		// Attached after the setup calls, so a test's list starts without them.
		least_calls::record(&calls);
		// The ship at the origin seen from 100 m behind.
		g3_start_frame(0);
		const vec3d eye = vm_vec_new(0.0f, 0.0f, -100.0f);
		g3_set_view_matrix(&eye, &vmd_identity_matrix, 0.75f);
	}
	void TearDown() override
	{
		g3_end_frame();
		// calls is a member, so the recorder must let go of it before the fixture is destroyed.
		least_calls::record(nullptr);
		os::dialogs::set_warning_recorder(nullptr);
		active_decals.clear();
		active_single_frame_decals.clear();
		// Definitions release their bitmaps when destroyed, so they go before the bitmap manager
		// is reset below.
		DecalDefinitions.clear();
		Decal_system_active = true;
		Decal_option_active = true;
		obj_delete_all();
		Ships[0] = ship();
		Ship_info.clear();
		Missiontime = 0;
		bmpman_.reset();
		backend_.reset();
		// Restored after the backend is gone, which undoes the stubs and callbacks in one copy.
		gr_screen = saved_screen_;
		ShellTableTest::TearDown();
	}

	// Mission time counts 65536 units per second and the fraction is cut off: 9.99 s becomes
	// 654704, just short of the 655360 of 10 s.
	static void at_seconds(float s) { Missiontime = static_cast<fix>(s * 65536.0f); }
	// One-value ranges leave nothing random, so tests can compare sizes and lifetimes exactly.
	static creation_info scorch(float radius, float lifetime)
	{
		creation_info info;
		info.definition_handle = 0;
		info.radius = util::UniformFloatRange(radius);
		info.lifetime = util::UniformFloatRange(lifetime);
		return info;
	}
	// The tag is stored as the x position, which lets a test tell decals apart after the list is
	// reordered.
	void add(float tag, float lifetime = 10.0f)
	{
		addDecal(scorch(2.0f, lifetime), &Objects[ship_obj], -1, vm_vec_new(tag, 0, 0), vmd_identity_matrix);
	}
	// The decal passes since the last call, as "decal pass <groups> <decals>".
	std::vector<std::string> renders()
	{
		std::vector<std::string> out;
		int groups = 0, decals = 0;
		// Appends the totals to the pass that has just ended, so it runs when the next pass starts
		// and once after the loop. A pass with draws of 2 and 1 becomes "decal pass 2 3".
		const auto flush = [&] {
			if (!out.empty()) {
				out.back() += " " + std::to_string(groups) + " " + std::to_string(decals);
			}
		};
		for (const auto& c : calls) {
			if (c == "decal pass") {
				flush();
				out.push_back(c);
				groups = decals = 0;
			} else if (c.rfind("decal draw ", 0) == 0) {
				++groups;
				decals += std::stoi(c.substr(11));
			}
		}
		flush();
		// Emptied so that the next call reports only later passes.
		calls.clear();
		return out;
	}

	int ship_obj = -1;
	std::vector<std::string> calls;
	std::unique_ptr<bmtest::ScopedBmpman> bmpman_;
	std::unique_ptr<graphicstest::RecordingBackend> backend_;

  private:
	screen saved_screen_;
};

TEST_F(DecalTest, DefinitionsComeFromModularTables)
{
	const auto png = imgtest::png(imgtest::image::solid(4, 4, 0xFFFFFFFFu));
	// The image has to exist before the table is read, since parsing already warns about files it
	// cannot find.
	game_file("data/maps/scorch.png", std::string(png.begin(), png.end()));
	table("a-dcl.tbm", "#Decals\n"
	                   "$Decal: Burn\n+Diffuse: scorch\n+Loop: NO\n"
	                   "$Decal: Burn\n+Glow: scorch\n"
	                   "$Decal: Ghost\n+Diffuse: nothere\n"
	                   "#End\n");
	start();
	bmpman_ = std::make_unique<bmtest::ScopedBmpman>();
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	DecalDefinitions.clear();
	parse_decals_table("a-dcl.tbm");
	// The repeated "Burn" keeps an entry of its own, which puts "Ghost" at index 2.
	ASSERT_EQ(DecalDefinitions.size(), 3u);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("Animation 'nothere' is not valid!"), std::string::npos);
	EXPECT_EQ(findDecalDefinition("Burn"), 0) << "a repeated name resolves to the first";
	EXPECT_EQ(findDecalDefinition("burn"), -1) << "names match exactly";
	EXPECT_FALSE(DecalDefinitions[0].isDiffuseLooping());
	EXPECT_TRUE(Decal_system_active);

	DecalDefinitions[0].loadBitmaps();
	DecalDefinitions[2].loadBitmaps();
	EXPECT_TRUE(DecalDefinitions[0].bitmapsLoaded());
	EXPECT_FALSE(DecalDefinitions[2].bitmapsLoaded()) << "the invalid file was left out";

	struct Case {
		const char* text;
		bool is_new;
		int handle;
		float lifetime;
		const char* warning;
	};
	// "Eternal" is stored as a lifetime of -1. An unknown name gives handle -1 and a warning, but
	// its radius and lifetime are still read.
	const Case cases[] = {
		{"Burn\n+Radius: 5\n+Lifetime: Eternal\n", true, 0, -1.0f, nullptr},
		{"Ghost\n+Radius: 5\n+Lifetime: 3\n+Use Random Rotation: YES\n", true, 2, 3.0f, nullptr},
		{"Nobody\n+Radius: 1\n+Lifetime: 2\n", true, -1, 2.0f, "Decal definition 'Nobody' is unknown!"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		warnings.clear();
		// The parser works on a writable buffer through a raw pointer, so this copy has to live
		// until the reference is parsed.
		std::string text = c.text;
		reset_parse(text.data());
		creation_info info;
		parseDecalReference(info, c.is_new);
		EXPECT_EQ(info.definition_handle, c.handle);
		EXPECT_FLOAT_EQ(info.lifetime.next(), c.lifetime);
		EXPECT_FLOAT_EQ(info.radius.next(), c.handle == 0 || c.handle == 2 ? 5.0f : 1.0f);
		// Stops the test here on a wrong count, before warnings[0] is read.
		ASSERT_EQ(warnings.size(), c.warning != nullptr ? 1u : 0u);
		if (c.warning != nullptr) {
			EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
		}
	}

	// Moving hands the bitmaps over: each is released once.
	DecalDefinition moved(std::move(DecalDefinitions[0]));
	EXPECT_FALSE(DecalDefinitions[0].bitmapsLoaded());
	EXPECT_TRUE(moved.bitmapsLoaded());
}

TEST_F(DecalTest, RenderersWithoutTheNeededCapabilitiesSwitchDecalsOff)
{
	// Lacking any single one of the three is enough, so each is taken away alone.
	for (const gr_capability lack : {gr_capability::CAPABILITY_DEFERRED_LIGHTING, gr_capability::CAPABILITY_NORMAL_MAP,
	                                  gr_capability::CAPABILITY_SEPARATE_BLEND_FUNCTIONS}) {
		table("b-dcl.tbm", "#Decals\n$Decal: Plain\n#End\n");
		start();
		// The round before switched this off, and a stale false would let the check below pass
		// without testing anything.
		Decal_system_active = true;
		missing_capabilities() = {lack};
		DecalDefinitions.clear();
		parse_decals_table("b-dcl.tbm");
		EXPECT_FALSE(Decal_system_active);
		EXPECT_EQ(DecalDefinitions.size(), 1u) << "the definitions stay loaded";
		// With the system off, addDecal drops the request without storing it.
		add(1.0f);
		EXPECT_TRUE(active_decals.empty());
	}
}

// A 10-second decal is at full alpha until 8 s, at half at 9 s and gone at 10 s; an eternal one
// (lifetime not positive) never fades.
TEST_F(DecalTest, LifeAndFade)
{
	add(1.0f, 10.0f);
	add(2.0f, -1.0f);
	add(3.0f, 0.0f);
	ASSERT_EQ(active_decals.size(), 3u);
	// The radius of 2 given by add() ends up in the scale.
	EXPECT_FLOAT_EQ(active_decals[0].scale.xyz.z, 2.0f);
	struct Case {
		float at;
		float alpha;
	};
	for (const Case c : {Case{8.0f, 1.0f}, Case{9.0f, 0.5f}}) {
		// This decal fades over its last 2 seconds: at 9 s one of them is left, so alpha is 1 / 2.
		EXPECT_FLOAT_EQ(decalAlpha(active_decals[0], c.at), c.alpha) << c.at;
	}
	EXPECT_FLOAT_EQ(decalAlpha(active_decals[1], 1.0e4f), 1.0f);
	EXPECT_FLOAT_EQ(decalAlpha(active_decals[2], 0.0f), 1.0f);

	at_seconds(9.99f);
	renderAll();
	EXPECT_EQ(active_decals.size(), 3u);
	// All three share a definition, so they go out in one draw of three instances.
	EXPECT_EQ(renders(), std::vector<std::string>{"decal pass 1 3"});
	at_seconds(10.0f);
	renderAll();
	EXPECT_EQ(active_decals.size(), 2u);
}

// Removing the decals at positions 0 and 1 of four leaves the former last two, in the order 3, 2.
TEST_F(DecalTest, RemovalSwapsInTheLast)
{
	for (int i = 0; i < 4; ++i) {
		add(static_cast<float>(i));
	}
	active_decals[0].markForDeletion();
	active_decals[1].markForDeletion();
	// Slot 0 takes the last decal, giving 3, 1, 2; then slot 1 takes the new last one, giving 3,
	// 2. A loop that moves on without checking the decal swapped in could miss a marked one.
	renderAll();
	ASSERT_EQ(active_decals.size(), 2u);
	EXPECT_FLOAT_EQ(active_decals[0].position.xyz.x, 3.0f);
	EXPECT_FLOAT_EQ(active_decals[1].position.xyz.x, 2.0f);

	invalidateForShip(&Ships[0]);
	renderAll();
	EXPECT_TRUE(active_decals.empty());
}

TEST_F(DecalTest, TheUsersOptionAndHostsThatAreNotShips)
{
	add(1.0f);
	Decal_option_active = false;
	// Dropped while the option is off, unlike the decal added earlier, which stays in the list.
	add(2.0f);
	EXPECT_EQ(active_decals.size(), 1u);
	renderAll();
	EXPECT_TRUE(renders().empty());
	EXPECT_EQ(active_decals.size(), 1u) << "kept until the option is on again";
	Decal_option_active = true;

	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	const int rock = obj_create(OBJ_ASTEROID, -1, 0, nullptr, &vmd_zero_vector, 5.0f, {}, true);
	// Only ships can carry decals; an asteroid as host gives a warning and leaves the list
	// unchanged.
	addDecal(scorch(1.0f, 5.0f), &Objects[rock], -1, vmd_zero_vector, vmd_identity_matrix);
	EXPECT_EQ(active_decals.size(), 1u);
	EXPECT_EQ(warnings.size(), 1u);

	// A dying ship takes its decals with it; single-frame decals go after one drawn frame.
	Decal single;
	// Carries its bitmap handles directly. They differ from those of the live decal, so the two
	// cannot share a draw and the pass shows two groups.
	single.definition_handle = std::make_tuple(5, -1, -1);
	single.object = object_h(ship_obj);
	single.orig_obj_type = OBJ_SHIP;
	addSingleFrameDecal(std::move(single));
	renderAll();
	EXPECT_EQ(renders(), std::vector<std::string>{"decal pass 2 2"});
	EXPECT_TRUE(active_single_frame_decals.empty());
	// The flag alone is enough: the next renderAll drops the ship's decals before the object
	// itself is deleted.
	Objects[ship_obj].flags.set(Object::Object_Flags::Should_be_dead);
	renderAll();
	EXPECT_TRUE(active_decals.empty());
}

// Eternal decals would pile up all mission: past the cap the oldest gives way.
TEST_F(DecalTest, LiveDecalsAreCapped)
{
	for (size_t i = 0; i < MAX_ACTIVE_DECALS; ++i) {
		// A step of 0.001 s is about 65 time units, so each decal has its own creation time and
		// the one tagged 0 is the oldest.
		at_seconds(static_cast<float>(i) * 0.001f + 1.0f);
		add(static_cast<float>(i), -1.0f);
	}
	at_seconds(100.0f);
	// The tag -7 is not used by the loop, so finding it in slot 0 proves that the new decal
	// replaced the oldest in place.
	add(-7.0f, -1.0f);
	ASSERT_EQ(active_decals.size(), MAX_ACTIVE_DECALS);
	EXPECT_FLOAT_EQ(active_decals[0].position.xyz.x, -7.0f);
}

} // namespace
