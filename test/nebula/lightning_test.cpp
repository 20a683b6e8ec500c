// Nebula lightning: the bolt and storm tables, the bolt slots and node pool, a bolt's strikes and
// release, its drawing and flash, and which received bolts a client accepts.

#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "graphics/matrix.h"
#include "graphics/recording_backend.h"
#include "io/timer.h"
#include "nebula/neblightning.h"
#include "network/multi.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "render/3d.h"
#include "vantor2/vantor2.h"

void gr_immediate_buffer_forget();

namespace {

// Time in microseconds: the source is registered with 1000000 ticks per second, so one tick is 1
// us and 1000 ticks are 1 ms.
uint64 Fake_us = 0;
uint64 fake_counter()
{
	return Fake_us;
}

// Matches on part of a message, so a test can look for the text and for the file and line prefix
// separately.
bool has_warning(const std::vector<std::string>& warnings, const std::string& text)
{
	for (const auto& w : warnings) {
		if (w.find(text) != std::string::npos) {
			return true;
		}
	}
	return false;
}

const char* const Two_bolts = "#Bolts begin\n"
                              "$Bolt: small\n+b_strikes: 1\n+b_lifetime: 100\n"
                              "$Bolt: big\n+b_rand: 1.0\n+b_strikes: 0\n+b_emp: 2 3\n"
                              "#Bolts end\n";

class LightningTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Fake_us = 1000000;
		// The counter is replaced before the timer is closed and started again, so the timer
		// starts on the fake time. TearDown() repeats the steps with a null source to give the
		// timer back its own counter.
		timer_set_counter_source(fake_counter, 1000000);
		timer_close();
		timer_init();
		timer_start_frame();
		os::dialogs::set_warning_recorder(&warnings);
		nebl_level_init();
	}
	void TearDown() override
	{
		// Live bolts go before the tables they were made from, so no used slot is left with a type
		// index into an emptied Bolt_types.
		nebl_level_init();
		Bolt_types.clear();
		Storm_types.clear();
		os::dialogs::set_warning_recorder(nullptr);
		timer_close();
		timer_set_counter_source(nullptr, 0);
		timer_init();
	}
	// Writes the files first, rescans so they can be found, and then lets nebl_init() read them.
	// Without modular text no .tbm file is written.
	void tables(const std::string& base, const std::string& modular = "")
	{
		files.write_text("data/tables/lightning.tbl", base);
		if (!modular.empty()) {
			files.write_text("data/tables/more-ltng.tbm", modular);
		}
		files.rescan();
		nebl_init();
	}
	static void advance_ms(int ms)
	{
		// 101 ms become 101000 ticks. Starting a frame is what lets the game time take up the new
		// counter value.
		Fake_us += static_cast<uint64>(ms) * 1000;
		timer_start_frame();
	}

	std::vector<std::string> warnings;
	bmtest::ImageFolder files;
};

TEST_F(LightningTest, TablesResolveStormsAndReportBadEntriesWithTheirLine)
{
	tables(std::string(Two_bolts) +
	           "#Storms begin\n"
	           "$Storm: rain\n+bolt: small\n+bolt: nosuch\n+bolt: big\n+random_freq: 900 300\n"
	           "$Storm: crowded\n" +
	           [] {
		           std::string s;
		           // One entry more than the ten a storm can hold, so the last is refused with a
		           // warning and the first ten stay.
		           for (int i = 0; i < 11; ++i) {
			           s += "+bolt: small\n";
		           }
		           return s;
	           }() +
	           "#Storms end\n",
	       "#Bolts begin\n$Bolt: ghost\n+nocreate\n+b_scale: 9\n$Bolt: small\n+b_noise: 0.5\n#Bolts end\n"
	       "#Storms begin\n$Storm: rain\n+Clear bolts\n+bolt: big\n#Storms end\n");

	ASSERT_EQ(Bolt_types.size(), 2u) << "a +nocreate entry of an unknown bolt is skipped";
	EXPECT_FLOAT_EQ(Bolt_types[0].noise, 0.5f) << "the modular table changes the existing bolt";
	// The table asks for 0 strikes, which is raised to 1 because the lifetime is divided among the
	// strikes.
	EXPECT_EQ(Bolt_types[1].num_strikes, 1) << "no strikes would leave the strike period undefined";
	EXPECT_TRUE(has_warning(warnings, "lightning.tbl(line 7)")) << "the bad strike count names its line";
	EXPECT_FLOAT_EQ(Bolt_types[1].emp_intensity, 2.0f);

	ASSERT_EQ(Storm_types.size(), 2u);
	const storm_type& rain = Storm_types[0];
	EXPECT_EQ(rain.num_bolt_types, 1) << "cleared and refilled by the modular table";
	EXPECT_EQ(rain.bolt_types[0], 1);
	EXPECT_EQ(rain.min, 300) << "a reversed range is put in order";
	EXPECT_EQ(rain.max, 900);
	EXPECT_EQ(Storm_types[1].num_bolt_types, MAX_BOLT_TYPES_PER_STORM);
	EXPECT_TRUE(has_warning(warnings, "Storm crowded already has 10 bolts. Ignoring bolt small!"));
	EXPECT_EQ(nebl_get_storm_index("Rain"), -1) << "storm names match exactly";
	EXPECT_EQ(get_bolt_type_by_name("BIG"), 1) << "bolt lookups for scripts ignore case";

	// Storm points into Storm_types, and a null name clears the choice.
	nebl_set_storm("rain");
	EXPECT_EQ(Storm, &Storm_types[0]);
	nebl_set_storm(nullptr);
	EXPECT_EQ(Storm, nullptr);
}

TEST_F(LightningTest, StormWithoutBoltsIsReportedAndStops)
{
	// The error leaves through tables(), so what was reported before it is read back from the
	// recorder. Neither storm ends up with a bolt: the one entry of "dry" names an unknown type,
	// and "empty" has none.
	EXPECT_THROW(tables(std::string(Two_bolts) + "#Storms begin\n$Storm: dry\n+bolt: nosuch\n$Storm: empty\n"
	                                             "+flavor: 0 0 1\n#Storms end\n"),
	             os::dialogs::ErrorException);
	EXPECT_TRUE(has_warning(warnings, "Storm empty has no bolts defined!"));
	EXPECT_TRUE(has_warning(warnings, "lightning.tbl(line"));
	EXPECT_TRUE(has_warning(warnings, "Unknown bolt nosuch defined in storm dry. Skipping!"));
}

TEST_F(LightningTest, SlotsAndNodesRunOutWithoutLeaking)
{
	tables(std::string(Two_bolts) + "#Storms begin\n#Storms end\n");
	const vec3d a = vm_vec_new(0, 0, 100), b = vm_vec_new(0, 100, 100);

	// Every subdivision of a "big" bolt branches: two of them need more than the pool.
	bmtest::LogCapture log;
	// The filter is switched on before the failing call so that the pool message can be found in
	// the captured log.
	log.run([] {
		outwnd_print("lightning", "");
		outwnd_set_filter_enabled("lightning", true);
	});
	ASSERT_TRUE(nebl_bolt(1, &a, &b, false));
	// Branching is random, so the count is held between bounds and not compared with a fixed
	// number. Above 250 nodes for one bolt, a second of the same type no longer fits the pool.
	const int one_bolt = Num_lnodes;
	EXPECT_GT(one_bolt, 250);
	EXPECT_LE(one_bolt, MAX_LIGHTNING_NODES);
	EXPECT_FALSE(log.run([&] { return nebl_bolt(1, &a, &b, false); }));
	EXPECT_TRUE(log.logged("Out of lightning nodes!")) << log.all();
	// The second bolt fails while it is being built. The nodes it had already taken must return to
	// the pool and its slot must stay free, or repeated failures would use both up.
	EXPECT_EQ(Num_lnodes, one_bolt) << "a failed bolt gives its nodes back";
	EXPECT_EQ(Num_lbolts, 1);

	// Empties the slots and the pool but leaves Bolt_types loaded, so the type can be changed and
	// used at once.
	nebl_level_init();
	Bolt_types[0].b_rand = 0.0f; // unbranched: ten of them fit the pool
	for (int i = 0; i < MAX_LIGHTNING_BOLTS; ++i) {
		ASSERT_TRUE(nebl_bolt(0, &a, &b, false)) << i;
	}
	EXPECT_FALSE(nebl_bolt(0, &a, &b, false)) << "an 11th bolt finds no slot";
	EXPECT_FALSE(nebl_bolt(7, &a, &b, false)) << "an unknown type";
	EXPECT_EQ(Num_lbolts, MAX_LIGHTNING_BOLTS);
}

TEST_F(LightningTest, BoltsStrikeThenReleaseTheirNodes)
{
	tables(std::string(Two_bolts) + "#Storms begin\n#Storms end\n");
	// Without branches the node count is exact. A lifetime of 300 ms over 3 strikes gives 100 ms
	// for a strike, so a step of 101 ms ends just one.
	Bolt_types[1].b_rand = 0.0f;
	Bolt_types[1].num_strikes = 3;
	Bolt_types[1].lifetime = 300;
	const vec3d same = vm_vec_new(0, 0, 100);
	ASSERT_TRUE(nebl_bolt(1, &same, &same, false));
	// Refers to the slot itself, so the checks after the release still read valid memory.
	const l_bolt& b = Nebl_bolts[0];
	EXPECT_NEAR(b.width, 0.005f * 150.0f, 1e-4f) << "coinciding ends strike 150 m up in z";
	int nodes = 0;
	// links[1] leads from the head along the main channel. The two ends and 1 + 2 + 4 + 8 + 16
	// midpoints make 33 nodes, and since Num_lnodes agrees, nothing hangs off to the side.
	for (const l_node* n = b.head; n != nullptr; n = n->links[1]) {
		++nodes;
	}
	EXPECT_EQ(nodes, 33) << "five levels of subdivision";
	EXPECT_EQ(Num_lnodes, 33);

	// Headless: only the strike bookkeeping runs.
	for (int strike = 3; strike > 1; --strike) {
		advance_ms(101);
		nebl_render_all();
		// The count goes from 3 to 2 and then to 1, and with a new strike first_frame is set
		// again, which is what allows that strike its own flash.
		EXPECT_EQ(b.strikes_left, strike - 1);
		EXPECT_EQ(b.first_frame, 1);
	}
	// The third step ends the last strike, which frees the slot and returns the 33 nodes together.
	advance_ms(101);
	nebl_render_all();
	EXPECT_EQ(b.used, 0);
	EXPECT_EQ(Num_lnodes, 0);
	EXPECT_EQ(Num_lbolts, 0);
}

TEST_F(LightningTest, DrawnBoltFlashesTheScreenOnce)
{
	tables(std::string(Two_bolts) + "#Storms begin\n#Storms end\n");
	gr_screen = screen{};
	gr_stub_init_function_pointers();
	gr_init_screen_geometry(640, 480, 32, -1.0f);
	// The mode is set after the stubs are in place. With a real API selected nebl_render_all()
	// goes on to draw, where the headless case stops at the strike bookkeeping.
	gr_screen.mode = GraphicsAPI::OpenGL;
	auto backend = std::make_unique<graphicstest::RecordingBackend>();
	// Drops an immediate buffer left from earlier drawing, so that the draws below do not use one
	// which the new backend does not know.
	gr_immediate_buffer_forget();
	g3_start_frame(1);
	g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, 0.75f);
	// Projection first, then view. The end of the test undoes them in reverse, before the frame is
	// closed and the backend is destroyed.
	gr_set_proj_matrix(0.75f, 1.0f, 1.0f, 5000.0f);
	gr_set_view_matrix(&Eye_position, &Eye_matrix);

	game_flash_reset();
	// The eye is at the origin and looks along +z, so the first pair lies 300 m in front of it and
	// the second 300 m behind.
	const vec3d start = vm_vec_new(0, -20, 300), strike = vm_vec_new(0, 20, 300);
	const vec3d behind_a = vm_vec_new(0, -20, -300), behind_b = vm_vec_new(0, 20, -300);
	ASSERT_TRUE(nebl_bolt(0, &start, &strike, false));
	ASSERT_TRUE(nebl_bolt(0, &behind_a, &behind_b, false));
	nebl_render_all();
	EXPECT_GT(Game_flash_red, 0.0f) << "a bolt in front of the eye flashes";
	const float first = Game_flash_red;
	size_t tris = 0;
	for (const auto& d : backend->draws) {
		EXPECT_EQ(d.prim, PRIM_TYPE_TRIS);
		// Adds up vertices, so the check below shows that something was drawn and not how many
		// triangles.
		tris += static_cast<size_t>(d.n_verts);
	}
	EXPECT_GT(tris, 0u);
	// The clock has not moved, so the same strike is drawn again and must not add to the flash.
	nebl_render_all();
	EXPECT_FLOAT_EQ(Game_flash_red, first) << "only a strike's first frame flashes";

	gr_end_view_matrix();
	gr_end_proj_matrix();
	g3_end_frame();
	backend.reset();
	gr_reset_matrices();
	gr_screen = screen{};
	game_flash_reset();
}

TEST_F(LightningTest, ClientsTakeBoltsOnlyFromTheHostWithSanePoints)
{
	tables(std::string(Two_bolts) + "#Storms begin\n#Storms end\n");
	net_player me, host, peer;
	// The local player lacks the master flag, which makes this machine a client and "host" the one
	// accepted sender.
	host.flags = NETINFO_FLAG_AM_MASTER;
	Net_player = &me;
	Game_mode = GM_MULTIPLAYER;
	// NaN compares false with any bound, so a check of the form "too large" lets it pass and it
	// has to be refused in its own right.
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const vec3d ok_a = vm_vec_new(0, 0, 10), ok_b = vm_vec_new(0, 50, 10);
	const vec3d bad = vm_vec_new(nan, 0, 0), far = vm_vec_new(0, 0, 1e30f);
	struct {
		const net_player* sender;
		int type;
		const vec3d* a;
		const vec3d* b;
		bool taken;
	} cases[] = {
	    {&peer, 0, &ok_a, &ok_b, false}, {nullptr, 0, &ok_a, &ok_b, false}, {&host, 0, &bad, &ok_b, false},
	    {&host, 0, &ok_a, &far, false},  {&host, -1, &ok_a, &ok_b, false},  {&host, 9, &ok_a, &ok_b, false},
	    {&host, 0, &ok_a, &ok_b, true},
	};
	// The refused cases differ from the accepted last one in a single value: the sender, a point
	// or the type. With two bolt types loaded, the valid types are 0 and 1.
	for (const auto& c : cases) {
		EXPECT_EQ(nebl_bolt_received(c.sender, c.type, c.a, c.b), c.taken) << c.type;
	}
	EXPECT_EQ(Num_lbolts, 1);
	// Net_player points at a local of this test and must be cleared before that goes out of scope.
	// The loop uses EXPECT and not ASSERT, so a failing case still gets here.
	Game_mode = 0;
	Net_player = nullptr;
}

} // namespace
