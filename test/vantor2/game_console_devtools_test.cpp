/*
 * Runs the developer console commands and the model timing tool, then checks the text they print,
 * the files they write and the state they leave behind. ConsoleScreen covers commands that need
 * just a screen and a camera. ModelFiles works in a temporary folder and puts a hand-made model
 * straight into slot 5 of Polygon_models, so nothing has to be parsed from disk. Its tests call
 * place_model first and build_tree second, because build_tree fills the model that place_model has
 * just made. The timing tool ends the program, so it runs inside exit tests and is judged by the
 * files it leaves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "debugconsole/console.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "model/model.h"
#include "ship/ship.h"
#include "test_util.h"

#include "../render/call_recorder.h"
#include "vantor2/vantor2.h"

namespace {

bool contains(const std::string& text, const std::string& part)
{
	return text.find(part) != std::string::npos;
}

// Gives the console a huge screen and 200 columns so that a long reply is not broken in the middle
// of a phrase the tests search for. The old values return in TearDown because they are globals
// shared with other tests.
class ConsoleScreen : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_w = gr_screen.max_w;
		saved_h = gr_screen.max_h;
		saved_cols = DBCOLS;
		gr_screen.max_w = 100000;
		gr_screen.max_h = 100000;
		DBCOLS = 200;
	}
	void TearDown() override
	{
		gr_screen.max_w = saved_w;
		gr_screen.max_h = saved_h;
		DBCOLS = saved_cols;
	}
	int saved_w = 0;
	int saved_h = 0;
	uint saved_cols = 0;
};

TEST_F(ConsoleScreen, FieldOfViewIsClampedOnTheMainCamera)
{
	const camid saved = Main_camera;
	// A default camid names no camera, so the command has to report that. The second call, with a
	// valid factor, checks nothing and just has to return.
	Main_camera = camid();
	EXPECT_TRUE(contains(test::run_console_command("fov ?"), "Camera unavailable."));
	test::run_console_command("fov 1.0");

	Main_camera = cam_create("Main camera");
	camera* cam = Main_camera.getCamera();
	ASSERT_NE(cam, nullptr);
	struct Case {
		const char* line;
		float fov;
		const char* text;
	};
	// The rows run in order on one camera and depend on each other: "fov help" expects the 1.0 set
	// by the row before it, which shows that help changes nothing. The bare "fov" then restores
	// the default zoom. Its empty text matches any output, so that row tests the zoom alone.
	const Case cases[] = {
	    {"fov 2", 1.25f, "Zoom factor clamped to 1.25"},
	    {"fov 0.1", 0.25f, "Zoom factor clamped to 0.25"},
	    {"fov 1.0", 1.0f, "Zoom factor set to  1.000"},
	    {"fov help", 1.0f, "Factor is the zoom factor btwn .25 and 1.25"},
	    {"fov", VIEWER_ZOOM_DEFAULT, ""},
	};
	for (const Case& c : cases) {
		const std::string out = test::run_console_command(c.line);
		EXPECT_TRUE(contains(out, c.text)) << c.line << ": " << out;
		EXPECT_FLOAT_EQ(std::get<float>(cam->get_fov()), c.fov) << c.line;
	}
	// Width and height are equal, so the horizontal and vertical values agree and one number is
	// enough to look for. The check after it shows that "status" leaves the zoom alone.
	gr_screen.max_w = gr_screen.max_h = 600;
	EXPECT_TRUE(contains(test::run_console_command("fov status"), "0.750")) << "square screen: h equals v";
	EXPECT_FLOAT_EQ(std::get<float>(cam->get_fov()), VIEWER_ZOOM_DEFAULT);
	// The camera is deleted while Main_camera still refers to it; restoring the saved id first
	// would delete the wrong one.
	cam_delete(Main_camera);
	Main_camera = saved;
}

// Models folder with model files that the loader can find in its slots.
class ModelFiles : public ::testing::Test {
  protected:
	void SetUp() override
	{
		timer_init();
		// The loader starts its slots on first use; start them now so placed models stay.
		model_free_all();
		saved_slot = Polygon_models[5];
		std::filesystem::create_directories(folder.file("data/models"));
		ASSERT_EQ(cfile_init(nullptr), 0);
	}
	void TearDown() override
	{
		cfile_close();
		// The slot may already be empty here, because qmfspew unloads the model itself.
		if (Polygon_models[5] != nullptr) {
			model_unload(5, 1);
		}
		Polygon_models[5] = saved_slot;
	}
	// Writes an empty file for the file search and fills slot 5 with a model of the same base
	// name: "models/fighter.qmf" is stored as "fighter.qmf". The model's id must equal its slot
	// index.
	void place_model(const char* filename)
	{
		test::TempConfigFolder::write(folder.file(std::string("data/models/") + filename), "");
		// The loader keys models by file name without folders, and frees them on unload.
		pm = new polymodel();
		std::strcpy(pm->filename, std::filesystem::path(filename).filename().c_str());
		pm->id = 5;
		Polygon_models[5] = pm;
	}
	// hull (10) with children gun (4, child barrel 2) and gun-destroyed (3); LOD 1 is a lone 6-face hull.
	void build_tree()
	{
		// Parent, child and sibling are indices into this array, and -1 means none. For example,
		// gun (1) has first child 3, the barrel, and next sibling 2, gun-destroyed. Changing the
		// order means renumbering the links and the expected texts.
		const struct {
			const char* name;
			int polys, parent, first_child, next_sibling;
		} parts[] = {{"hull", 10, -1, 1, -1},         {"gun", 4, 0, 3, 2}, {"gun-destroyed", 3, 0, -1, -1},
		             {"barrel", 2, 1, -1, -1},        {"hull-lod1", 6, -1, -1, -1}};
		for (const auto& p : parts) {
			bsp_info sub;
			std::strcpy(sub.name, p.name);
			sub.num_polys = p.polys;
			sub.parent = p.parent;
			sub.first_child = p.first_child;
			sub.next_sibling = p.next_sibling;
			pm->submodel.push_back(sub);
		}
		pm->n_models = static_cast<int>(pm->submodel.size());
		pm->n_detail_levels = 2;
		// Each entry is the index of the root submodel of that level: 0 is hull and 4 is
		// hull-lod1.
		pm->detail[0] = 0;
		pm->detail[1] = 4;
	}
	test::TempConfigFolder folder;
	// Belongs to the slot, not to the fixture. Once the model is unloaded this pointer dangles and
	// must not be used.
	polymodel* pm = nullptr;
	polymodel* saved_slot = nullptr;
};

TEST_F(ModelFiles, QmfSpewWritesEveryLevelOfDetail)
{
	test::run_console_command("qmfspew");
	EXPECT_FALSE(std::filesystem::exists(folder.file("data/qmfspew.txt"))) << "no models, no file";

	place_model("fighter.qmf");
	build_tree();
	test::run_console_command("qmfspew");
	const std::string dashes(72, '-');
	// The raw list follows the array and counts everything: 10 + 4 + 3 + 2 + 6 = 25. The LOD lists
	// walk the tree with children before their parent, so barrel comes before gun and hull is
	// last. LOD 0 sums to 19, of which gun-destroyed gives the 3 destroyed faces, leaving 16.
	EXPECT_EQ(test::TempConfigFolder::read(folder.file("data/qmfspew.txt")),
	          "fighter.qmf\nRAW\n"
	          "Submodel hull total : 10 faces\nSubmodel gun total : 4 faces\n"
	          "Submodel gun-destroyed total : 3 faces\nSubmodel barrel total : 2 faces\n"
	          "Submodel hull-lod1 total : 6 faces\n"
	          "Model total 25\nBY LOD\n\n"
	          "LOD 0\n"
	          "Submodel barrel total : 2 faces\nSubmodel gun total : 4 faces\n"
	          "Submodel gun-destroyed total : 3 faces\nSubmodel hull total : 10 faces\n"
	          "TOTAL: 19\nTOTAL not counting destroyed faces 16\nTOTAL destroyed faces 3\n\n"
	          "LOD 1\n"
	          "Submodel hull-lod1 total : 6 faces\n"
	          "TOTAL: 6\nTOTAL not counting destroyed faces 6\nTOTAL destroyed faces 0\n\n" +
	              dashes + "\n\n");
	EXPECT_EQ(Polygon_models[5], nullptr) << "each model is unloaded after its entry";
}

TEST_F(ModelFiles, ModelTimingsListTexturesTooBigAndEndTheProgram)
{
	auto saved_classes = std::move(Ship_info);
	Ship_info.clear();
	// The exit test runs the call in a child process. Its changes to memory are lost here, but the
	// files it writes remain and can be read afterwards. Without ship classes they hold just the
	// header and zero totals.
	EXPECT_EXIT(Do_model_timings_test(), ::testing::ExitedWithCode(1), "");
	EXPECT_EQ(test::TempConfigFolder::read(folder.file("ShipTimings.txt")), "Name\tFPS\tTRAM\tPolys\tVerts\tPixels\n");
	EXPECT_EQ(test::TempConfigFolder::read(folder.file("ShipTextures.txt")),
	          "Number too big: 0\nNumber of models needing splitting: 0\n");

	bmtest::write_file(folder.file("data/maps/huge.png"), imgtest::png(imgtest::image::solid(1024, 256, 0xFFFFFFFFu), 3));
	bmtest::write_file(folder.file("data/maps/fits.png"), imgtest::png(imgtest::image::solid(512, 256, 0xFFFFFFFFu), 3));
	// The file system is restarted so that it finds the two maps written after SetUp.
	cfile_close();
	cfile_init(nullptr);
	bmtest::ScopedBmpman bmpman;
	place_model("models/fighter.qmf");
	build_tree();
	pm->n_textures = 2;
	// The textures sit in different maps and different texture places, so the search has to cover
	// both. Only the 1024 wide one is expected in the list; 512 by 256 still fits.
	pm->maps[0].textures[0].SetTexture(bm_load("huge"));
	pm->maps[1].textures[3].SetTexture(bm_load("fits"));
	Ship_info.clear();
	Ship_info.resize(2);
	for (auto& sip : Ship_info) {
		std::strcpy(sip.qmf_file, "fighter.qmf");
	}
	EXPECT_EXIT(Do_model_timings_test(), ::testing::ExitedWithCode(1), "");
	Ship_info = std::move(saved_classes);

	EXPECT_EQ(test::TempConfigFolder::read(folder.file("ShipTextures.txt")),
	          "fighter.qmf\thuge.png\t1024\t256\nNumber too big: 1\nNumber of models needing splitting: 1\n")
	    << "two classes of one model time it once";
	const std::string timings = test::TempConfigFolder::read(folder.file("ShipTimings.txt"));
	EXPECT_TRUE(contains(timings, "\"fighter.qmf\"\t")) << timings;
	// The frame rate differs from run to run, so the match starts after it: TRAM 0, Polys 19,
	// Verts 0 and Pixels 0.
	EXPECT_TRUE(contains(timings, "\t0\t19\t0\t0\n")) << "polygons of LOD 0 per frame: " << timings;
}

TEST_F(ModelFiles, ModelTimingDrawsAsOutlinedBackgroundModelAtFullDetail)
{
	place_model("models/fighter.qmf");
	build_tree();
	FILE* timings = std::tmpfile();
	FILE* textures = std::tmpfile();
	int too_big = 0;
	int splitting = 0;
	// Each immediate draw ends its one pass by switching the alpha mask off.
	int passes = 0;
	gr_screen.gf_alpha_mask_set = [&passes](int, float) {
		++passes;
		return 0;
	};
	Time_model(5, timings, textures, &too_big, &splitting);
	// The hook holds a reference to the local counter, so it must go before the function returns.
	gr_screen.gf_alpha_mask_set = nullptr;
	std::fclose(timings);
	std::fclose(textures);
	// The headings are 0.0, 0.1 and so on up to 6.2, which makes 63; 6.3 would exceed 2 pi, about
	// 6.283.
	EXPECT_EQ(passes, 63) << "heading 0 to 2 pi in steps of 0.1";
}

} // namespace
