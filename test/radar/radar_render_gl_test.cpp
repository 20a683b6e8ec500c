// The standard radar drawn by the OpenGL ES renderer at 1024x768: blips land where the placement
// rules put them in their colours, and weak sensors jitter them and then blank them.

#include "graphics/opengl/gl_fixture.h"

#include <epoxy/gl.h>

#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudgauges.h"
#include "iff_defs/iff_defs.h"
#include "object/object.h"
#include "radar/radar.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/emp.h"

namespace {

using gltest::GlRenderer;

// Each test starts the renderer, puts one radar into the global gauge list, files blips by hand
// and draws the whole HUD, then reads pixels back from the frame. The fixture sets aside the real
// gauges, sounds and skill level and makes object 0 the player's ship. Blips, view mode and target
// flags are globals read during the draw, so a test changes them between draws to see their
// effect. Timers that would need waiting are overwritten with an immediate stamp.
constexpr int Gauge_x = 400;
constexpr int Gauge_y = 300;
// The centre repeats the offsets that add_radar passes to initCenterOffsets; the two have to
// change together.
constexpr int Centre_x = Gauge_x + 64;
constexpr int Centre_y = Gauge_y + 53;

class RadarRenderGl : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		saved_gauges_ = std::move(default_hud_gauges);
		// A moved-from vector has no guaranteed contents, so it is emptied explicitly before the
		// test adds its own gauge.
		default_hud_gauges.clear();
		saved_skill_ = Game_skill_level;
		saved_sounds_ = Snds;
		Snds.assign(60, game_snd());
		Ship_info.clear();
		Ship_info.resize(1);
		Objects[0].flags = {};
		Objects[0].type = OBJ_SHIP;
		Objects[0].instance = 0;
		Ships[0] = ship();
		Ships[0].ship_info_index = 0;
		Ships[0].objnum = 0;
		Player_obj = &Objects[0];
		Player_ship = &Ships[0];
		Viewer_mode = 0;
		radar_target_id_flags = 0;
		gr_init_alphacolor(&green_, 0, 255, 0, 255);
		gr_init_alphacolor(&red_, 255, 0, 0, 255);
		gr_init_alphacolor(&blue_, 0, 0, 255, 255);
		// add_blip depends on this reset: the count returns to zero and the list heads are ready
		// to be linked to.
		radar_null_nblips();
	}
	void TearDown() override
	{
		// Blips hold pointers to this fixture's colours, so they are dropped before the fixture
		// goes away.
		radar_null_nblips();
		// Replacing the list destroys the test's gauge while the renderer is still up.
		default_hud_gauges = std::move(saved_gauges_);
		Game_skill_level = saved_skill_;
		Snds = saved_sounds_;
		radar_target_id_flags = 0;
		Player_obj = nullptr;
		Player_ship = nullptr;
		Ships[0] = ship();
		Objects[0].type = OBJ_NONE;
		Objects[0].flags = {};
		Ship_info.clear();
		GlRenderer::TearDown();
	}

	// The global list owns the gauge; the returned pointer is for inspecting its state and is good
	// until the list is replaced in TearDown.
	HudGaugeRadarStd* add_radar()
	{
		auto holder = TQX_polymorphic<HudGauge>::make<HudGaugeRadarStd>();
		auto* radar = static_cast<HudGaugeRadarStd*>(holder.get());
		radar->initBaseResolution(1024, 768);
		radar->initPosition(Gauge_x, Gauge_y);
		radar->initCenterOffsets(64.0f, 53.0f);
		radar->initRadius(120, 100);
		radar->initBlipRadius(2, 5);
		radar->initDistanceShortOffsets(110, 92);
		radar->updateActive(true);
		radar->updateColor(255, 255, 255, 255);
		radar->initialize();
		default_hud_gauges.push_back(std::move(holder));
		return radar;
	}
	// Files a bright ship blip by hand, as the contact pass would.
	static void add_blip(float x, float y, float z, const color* clr, int flags = 0)
	{
		// Slots are handed out in call order, so the first blip added is Blips[0]. The flicker and
		// icon tests rely on that.
		blip* b = &Blips[N_blips++];
		*b = blip();
		b->position = vm_vec_new(x, y, z);
		b->dist = vm_vec_mag(&b->position);
		// Only the address is stored, so the colour must live until the last draw that uses it.
		b->blip_color = clr;
		b->flags = flags;
		// The list is a ring and head->prev is its last entry, so the blip goes in at the tail.
		// The old tail must be linked to the blip before head->prev is overwritten, or it could no
		// longer be reached that way.
		blip* head = &Blip_bright_list[BLIP_SHIP];
		b->prev = head->prev;
		b->next = head;
		head->prev->next = b;
		head->prev = b;
	}
	static bool is(unsigned px, unsigned rgb) { return px == rgb; }
	// Pixels of the colour inside the radar's box.
	static int count_in_gauge(unsigned rgb)
	{
		std::vector<unsigned char> rgba(1024 * 768 * 4);
		glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
		int n = 0;
		// The search goes 20 pixels or more beyond the 120 by 100 box, so that jittered blips near
		// its edge are counted too.
		for (int py = Gauge_y - 20; py < Gauge_y + 130; ++py) {
			for (int px = Gauge_x - 20; px < Gauge_x + 150; ++px) {
				// OpenGL returns the bottom row first, so screen row 353 is row 767 - 353 = 414 of
				// the buffer.
				const unsigned char* p = &rgba[(static_cast<size_t>(767 - py) * 1024 + px) * 4];
				// Only exact matches count, so blended edge pixels are left out and a zero means
				// that no solid pixel was drawn.
				n += ((unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2]) == rgb ? 1 : 0;
			}
		}
		return n;
	}
	void draw()
	{
		// Clearing first keeps an earlier draw's blips from being taken for this one's.
		gr_clear();
		hud_render_all(0.016f);
	}

	TQX_vector<TQX_polymorphic<HudGauge>> saved_gauges_;
	int saved_skill_ = 0;
	TQX_vector<game_snd> saved_sounds_;
	color green_{}, red_{}, blue_{};
};

TEST_F(RadarRenderGl, BlipsLandWhereTheAngleFromTheNosePutsThem)
{
	ASSERT_TRUE(start(1024, 768));
	add_radar();
	add_blip(0.0f, 0.0f, 800.0f, &green_);
	add_blip(800.0f, 0.0f, 0.0f, &red_, BLIP_FLAG_TARGET);
	add_blip(0.0f, 800.0f, 0.0f, &blue_);
	draw();

	EXPECT_TRUE(is(pixel(Centre_x, Centre_y), 0x00FF00u)) << "ahead: the centre";
	EXPECT_TRUE(is(pixel(Centre_x + 30, Centre_y), 0xFF0000u)) << "90 degrees right: 30 px right";
	EXPECT_TRUE(is(pixel(Centre_x + 31, Centre_y), 0xFF0000u)) << "the target's blip is the larger";
	EXPECT_TRUE(is(pixel(Centre_x, Centre_y - 25), 0x0000FFu)) << "90 degrees above: 25 px up";
	EXPECT_FALSE(is(pixel(Centre_x, Centre_y - 28), 0x0000FFu)) << "an ordinary blip is 4 px across";
	EXPECT_FALSE(is(pixel(Centre_x - 30, Centre_y), 0xFF0000u)) << "not mirrored";
	EXPECT_FALSE(is(pixel(Centre_x, Centre_y + 25), 0x0000FFu)) << "not mirrored";
	EXPECT_FALSE(is(pixel(Centre_x + 15, Centre_y), 0x00FF00u));

	// Crosshairs fade out from 4 to 8 px around the target's blip.
	EXPECT_EQ(pixel(Centre_x + 30 + 5, Centre_y), 0u);
	radar_target_id_flags = RTIF_CROSSHAIRS;
	draw();
	for (const auto& d : {std::pair{5, 0}, std::pair{-5, 0}, std::pair{0, 5}, std::pair{0, -5}}) {
		const unsigned px = pixel(Centre_x + 30 + d.first, Centre_y + d.second);
		EXPECT_NE(px, 0u) << d.first << "," << d.second;
		// The target's blip is pure red, with blue at 0; equal red and blue therefore rule out a
		// pixel of the blip itself.
		EXPECT_EQ(px & 0xFFu, (px >> 16) & 0xFFu) << "grey: the white crosshairs";
	}
	EXPECT_EQ(pixel(Centre_x + 30 + 10, Centre_y), 0u);

	// Blink hides the target's blip while bit 0x2000 of the mission time is set.
	radar_target_id_flags = RTIF_BLINK;
	// Mission time counts 65536 to the second, so bit 0x2000 changes every eighth of a second. It
	// is set at 0x2000 and clear at 0x4000, where the blip must return.
	Missiontime = 0x2000;
	draw();
	EXPECT_EQ(count_in_gauge(0xFF0000u), 0);
	EXPECT_GT(count_in_gauge(0x00FF00u), 0) << "other blips stay";
	Missiontime = 0x4000;
	draw();
	EXPECT_TRUE(is(pixel(Centre_x + 30, Centre_y), 0xFF0000u));
	// TearDown does not restore the mission time, so it is put back here.
	Missiontime = 0;
}

TEST_F(RadarRenderGl, ClassIconsFollowTheIconOption)
{
	ASSERT_TRUE(start(1024, 768));
	bmtest::ImageFolder images;
	images.put("data/maps/radaricon.png", imgtest::png(imgtest::image::solid(8, 8, 0xFFFFFFFFu)));
	// Another bitmap first, so the icon's handle is not the first one.
	const int first = bm_load("radaricon");
	const int icon = bm_load_duplicate("radaricon");
	ASSERT_GE(first, 0);
	ASSERT_GT(icon, 0);
	add_radar();
	add_blip(0.0f, 0.0f, 800.0f, &green_);
	add_blip(800.0f, 0.0f, 0.0f, &red_, BLIP_FLAG_TARGET);
	for (int i = 0; i < 2; ++i) {
		Blips[i].radar_image_2d = icon;
	}
	// Only the first blip gets a size. The 8 pixel image is drawn 16 wide and reaches 8 pixels
	// from the centre, so 6 is inside and 9 outside; the second keeps its own 8 and reaches 4, so
	// 3 is inside.
	Blips[0].radar_image_size = 16;
	const RadarIconMode saved = Radar_2d_icon_mode;

	// A square icon covers the corner just outside the round blips.
	struct mode_case {
		RadarIconMode mode;
		bool plain_icon, target_icon;
	};
	for (const mode_case& c : {mode_case{RadarIconMode::On, true, true}, mode_case{RadarIconMode::TargetOnly, false, true},
	                           mode_case{RadarIconMode::Off, false, false}}) {
		// The loop has no fatal assertions, so a failed row cannot skip the restoring of this
		// global below.
		Radar_2d_icon_mode = c.mode;
		draw();
		SCOPED_TRACE(static_cast<int>(c.mode));
		EXPECT_EQ(is(pixel(Centre_x + 6, Centre_y + 6), 0x00FF00u), c.plain_icon) << "16 px: the icon doubled";
		EXPECT_FALSE(is(pixel(Centre_x + 9, Centre_y + 9), 0x00FF00u));
		EXPECT_EQ(is(pixel(Centre_x + 33, Centre_y + 3), 0xFF0000u), c.target_icon) << "8 px: its own size";
		EXPECT_TRUE(is(pixel(Centre_x, Centre_y), 0x00FF00u));
	}
	Radar_2d_icon_mode = saved;
	bm_release(icon);
	bm_release(first);
}

TEST_F(RadarRenderGl, FlickeringBlipsShowWhileTheirSlotsChannelIsOn)
{
	ASSERT_TRUE(start(1024, 768));
	HudGaugeRadarStd* radar = add_radar();
	add_blip(0.0f, 0.0f, 800.0f, &green_, BLIP_FLAG_FLICKER);
	draw();
	EXPECT_TRUE(radar->Radar_flicker_on[1]) << "slot 0 is even: channel 1, switched on at once";
	EXPECT_FALSE(radar->Radar_flicker_on[0]);
	EXPECT_GT(count_in_gauge(0x00FF00u), 0);
	EXPECT_TRUE(radar->Radar_flicker_timer[1].isFinite());
	// Ending the timer by hand makes the next draw flip the channel from on to off, and a
	// flickering blip is skipped while its channel is off.
	radar->Radar_flicker_timer[1] = TIMESTAMP::immediate();
	draw();
	EXPECT_FALSE(radar->Radar_flicker_on[1]);
	EXPECT_EQ(count_in_gauge(0x00FF00u), 0);
}

TEST_F(RadarRenderGl, WeakSensorsJitterThenBlankTheBlips)
{
	ASSERT_TRUE(start(1024, 768));
	HudGaugeRadarStd* radar = add_radar();
	add_blip(0.0f, 0.0f, 800.0f, &green_);
	ship_subsys_info& sensors = Ships[0].subsys_info[SUBSYSTEM_SENSORS];
	sensors.aggregate_max_hits = 100.0f;
	// The level must be above the lowest, which is exempt from sensor trouble as shown further
	// down.
	Game_skill_level = 2;

	// Between 0.1 and 0.4 the blips toggle into static at once.
	sensors.aggregate_current_hits = 25.0f;
	draw();
	EXPECT_TRUE(radar->Radar_static_playing);
	// The countdown to a blank radar belongs to the range below 0.1, so static alone must not
	// start it.
	EXPECT_TRUE(radar->Radar_death_timer.isNever());
	EXPECT_GT(count_in_gauge(0x00FF00u), 0) << "a distorted blip still draws";

	// Below 0.1 they last two seconds.
	sensors.aggregate_current_hits = 5.0f;
	draw();
	EXPECT_TRUE(radar->Radar_death_timer.isFinite());
	EXPECT_FALSE(radar->Radar_avail_prev_frame);
	// The two seconds are cut short by replacing the running timer.
	radar->Radar_death_timer = TIMESTAMP::immediate();
	draw();
	EXPECT_EQ(count_in_gauge(0x00FF00u), 0) << "blank once the two seconds are over";
	EXPECT_FALSE(Radar_static_looping.isValid());

	// The lowest skill level is never disturbed.
	Game_skill_level = 0;
	// The sensors are still at 0.05, so the return of the blip is due to the skill level alone.
	draw();
	EXPECT_FALSE(radar->Radar_static_playing);
	EXPECT_TRUE(radar->Radar_avail_prev_frame);
	EXPECT_TRUE(is(pixel(Centre_x, Centre_y), 0x00FF00u));

	// An EMP disturbs healthy sensors too.
	sensors.aggregate_current_hits = 100.0f;
	// The skill level is still 0 and the sensors are whole, so the static can come only from the
	// EMP.
	emp_start_local(EMP_INTENSITY_SCALE, 10.0f);
	draw();
	EXPECT_TRUE(radar->Radar_static_playing);
	// The EMP is global state; stopping it shows that the static ends with it and keeps it out of
	// later tests.
	emp_stop_local();
	draw();
	EXPECT_FALSE(radar->Radar_static_playing);
}

} // namespace
