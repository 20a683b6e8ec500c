// The orb and sweep radars drawn by the OpenGL ES renderer at 1024x768: the orb puts contacts on
// their side of the orb with its rings around them, and the sweep radar shows a contact only once
// the sweep has lit it.

#include "graphics/opengl/gl_fixture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudgauges.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "radar/radardradis.h"
#include "radar/radarorb.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"

namespace {

using gltest::GlRenderer;

constexpr int Gauge_x = 400;
constexpr int Gauge_y = 300;
constexpr int Orb_w = 120;
constexpr int Orb_h = 100;

class RadarOrbDradisGl : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		timer_init();
		// Well into the game, so the sweep's stamps are ordinary times.
		timestamp_adjust_seconds(60.0f, FORWARD);
		timer_start_frame();
		saved_gauges_ = std::move(default_hud_gauges);
		default_hud_gauges.clear();
		saved_sounds_ = Snds;
		Snds.assign(60, game_snd());
		saved_bright_ = Radar_bright_range;
		Radar_bright_range = 1000.0f;
		Ship_info.clear();
		Ship_info.resize(1);
		for (int i = 0; i < 2; ++i) {
			Objects[i].flags = {};
			Objects[i].type = OBJ_SHIP;
			Objects[i].instance = i;
			Objects[i].orient = vmd_identity_matrix;
			Ships[i] = ship();
			Ships[i].ship_info_index = 0;
			Ships[i].objnum = i;
		}
		Player_obj = &Objects[0];
		Player_ship = &Ships[0];
		Viewer_mode = 0;
		radar_target_id_flags = 0;
		Missiontime = 0;
		Blip_last_update.clear();
		gr_init_alphacolor(&red_, 255, 0, 0, 255);
		gr_init_alphacolor(&green_, 0, 255, 0, 255);
		radar_null_nblips();
		// The sweep radar's missing planes warn.
		os::dialogs::set_warning_recorder(&warnings_);
	}
	void TearDown() override
	{
		os::dialogs::set_warning_recorder(nullptr);
		radar_null_nblips();
		Blip_last_update.clear();
		default_hud_gauges = std::move(saved_gauges_);
		Snds = saved_sounds_;
		Radar_bright_range = saved_bright_;
		radar_target_id_flags = 0;
		Missiontime = 0;
		Player_obj = nullptr;
		Player_ship = nullptr;
		for (int i = 0; i < 2; ++i) {
			Ships[i] = ship();
			Objects[i].type = OBJ_NONE;
			Objects[i].flags = {};
		}
		Ship_info.clear();
		images_.reset();
		GlRenderer::TearDown();
	}

	// The renderer first: it starts the bitmap manager the image folder then uses.
	bool begin()
	{
		if (!start(1024, 768)) {
			return false;
		}
		images_ = std::make_unique<bmtest::ImageFolder>();
		return true;
	}
	template <typename T>
	T* add(T* radar)
	{
		radar->initBaseResolution(1024, 768);
		radar->initPosition(Gauge_x, Gauge_y);
		radar->initBlipRadius(2, 5);
		radar->updateActive(true);
		radar->updateColor(0, 0, 0, 255);
		radar->initialize();
		return radar;
	}
	HudGaugeRadarOrb* add_orb()
	{
		// A see-through background: frame 0 sizes the orb's view.
		std::vector<imgtest::apng_frame> frames(2);
		for (auto& f : frames) {
			f.img = imgtest::image::solid(Orb_w, Orb_h, 0x00000000u);
		}
		images_->put("data/hud/orbback.png", imgtest::apng(Orb_w, Orb_h, frames));
		auto holder = TQX_polymorphic<HudGauge>::make<HudGaugeRadarOrb>();
		auto* orb = add(static_cast<HudGaugeRadarOrb*>(holder.get()));
		orb->initBitmaps("orbback");
		default_hud_gauges.push_back(std::move(holder));
		return orb;
	}
	HudGaugeRadarDradis* add_dradis(bool with_sweep)
	{
		images_->put("data/hud/contact.png", imgtest::png(imgtest::image::solid(8, 8, 0xFFFFFFFFu)));
		images_->put("data/hud/sweep.png", imgtest::png(imgtest::image::solid(8, 8, 0x00000000u)));
		auto holder = TQX_polymorphic<HudGauge>::make<HudGaugeRadarDradis>();
		auto* radar = add(static_cast<HudGaugeRadarDradis*>(holder.get()));
		radar->initRadius(281, 233);
		radar->initBitmaps("none_xy", "none_xz", with_sweep ? "sweep" : "none_sweep", "none_target", "contact");
		default_hud_gauges.push_back(std::move(holder));
		return radar;
	}
	// Files a bright ship blip of object 1 by hand, as the contact pass would.
	static void add_blip(float x, float y, float z, const color* clr, int flags = 0)
	{
		blip* b = &Blips[N_blips++];
		*b = blip();
		b->position = vm_vec_new(x, y, z);
		b->dist = vm_vec_mag(&b->position);
		b->blip_color = clr;
		b->flags = flags;
		b->objnum = 1;
		blip* head = &Blip_bright_list[BLIP_SHIP];
		b->prev = head->prev;
		b->next = head;
		head->prev->next = b;
		head->prev = b;
	}
	struct counts {
		int left = 0, right = 0, top = 0, bottom = 0;
		int total() const { return left + right; }
	};
	// Pixels of the colour in the halves of the box at the gauge position.
	static counts count_halves(int w, int h, bool (*match)(unsigned))
	{
		std::vector<unsigned char> rgba(1024 * 768 * 4);
		glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
		counts c;
		for (int py = Gauge_y; py < Gauge_y + h; ++py) {
			for (int px = Gauge_x; px < Gauge_x + w; ++px) {
				const unsigned char* p = &rgba[(static_cast<size_t>(767 - py) * 1024 + px) * 4];
				if (!match((unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2])) {
					continue;
				}
				(px < Gauge_x + w / 2 ? c.left : c.right)++;
				(py < Gauge_y + h / 2 ? c.top : c.bottom)++;
			}
		}
		return c;
	}
	static int count_screen(bool (*match)(unsigned))
	{
		std::vector<unsigned char> rgba(1024 * 768 * 4);
		glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
		int n = 0;
		for (size_t i = 0; i < rgba.size(); i += 4) {
			n += match((unsigned(rgba[i]) << 16) | (unsigned(rgba[i + 1]) << 8) | rgba[i + 2]) ? 1 : 0;
		}
		return n;
	}
	static bool pure_red(unsigned px) { return px == 0xFF0000u; }
	static bool pure_green(unsigned px) { return px == 0x00FF00u; }
	static bool grey(unsigned px)
	{
		const unsigned r = px >> 16, g = (px >> 8) & 0xFF, b = px & 0xFF;
		return r > 40 && r == g && g == b;
	}
	static bool any(unsigned px) { return px != 0u; }
	void draw()
	{
		gr_clear();
		hud_render_all(0.016f);
	}

	std::unique_ptr<bmtest::ImageFolder> images_;
	std::vector<std::string> warnings_;
	TQX_vector<TQX_polymorphic<HudGauge>> saved_gauges_;
	TQX_vector<game_snd> saved_sounds_;
	float saved_bright_ = 0.0f;
	color red_{}, green_{};
};

TEST_F(RadarOrbDradisGl, OrbContactsSitOnTheirSideInsideTheRings)
{
	ASSERT_TRUE(begin());
	add_orb();
	draw();
	const counts rings = count_halves(Orb_w, Orb_h, any);
	EXPECT_GT(rings.total(), 50) << "the three rings";
	EXPECT_EQ(count_halves(1024 - Gauge_x, 768 - Gauge_y, any).total(), rings.total()) << "clipped to the gauge";

	// Twice the bright range to the right, as the target; a tenth of it above.
	add_blip(2000.0f, 0.0f, 0.0f, &red_, BLIP_FLAG_TARGET);
	add_blip(0.0f, 100.0f, 0.0f, &green_);
	draw();
	const counts red = count_halves(Orb_w, Orb_h, pure_red);
	EXPECT_GT(red.right, 0);
	EXPECT_EQ(red.left, 0);
	const counts green = count_halves(Orb_w, Orb_h, pure_green);
	EXPECT_GT(green.top, 0);
	EXPECT_EQ(green.bottom, 0);

	// Blink hides the target's sphere and stalk while bit 0x2000 of the mission time is set.
	radar_target_id_flags = RTIF_BLINK;
	Missiontime = 0x2000;
	draw();
	EXPECT_EQ(count_halves(Orb_w, Orb_h, pure_red).total(), 0);
	EXPECT_GT(count_halves(Orb_w, Orb_h, pure_green).total(), 0) << "other blips stay";
	Missiontime = 0x4000;
	draw();
	EXPECT_GT(count_halves(Orb_w, Orb_h, pure_red).total(), 0);

	// The configuration screen's preview is the background and range text only, and claims its area.
	HudGaugeRadarOrb* orb = static_cast<HudGaugeRadarOrb*>(default_hud_gauges.back().get());
	int saved_coords[6];
	std::copy(std::begin(HC_gauge_coordinates), std::end(HC_gauge_coordinates), saved_coords);
	const int saved_mode = HC_resize_mode;
	const int area[6] = {0, 512, 0, 384, 512, 384};
	std::copy(std::begin(area), std::end(area), HC_gauge_coordinates);
	HC_resize_mode = GR_RESIZE_NONE;
	HC_gauge_mouse_coords.clear();
	gr_clear();
	orb->render(0.0f, true);
	EXPECT_EQ(count_screen(any), 0) << "no rings, no contacts";
	ASSERT_EQ(HC_gauge_mouse_coords.size(), 1u);
	EXPECT_EQ(HC_gauge_mouse_coords[0].second.x2 - HC_gauge_mouse_coords[0].second.x1, Orb_w / 2);
	EXPECT_EQ(HC_gauge_mouse_coords[0].second.y2 - HC_gauge_mouse_coords[0].second.y1, Orb_h / 2);
	std::copy(std::begin(saved_coords), std::end(saved_coords), HC_gauge_coordinates);
	HC_resize_mode = saved_mode;
	HC_gauge_mouse_coords.clear();

	// A one-frame background has no second frame: the bitmap loaded after it is not drawn instead.
	default_hud_gauges.clear();
	images_->put("data/hud/oneframe.png",
	             imgtest::apng(Orb_w, Orb_h, {imgtest::apng_frame{imgtest::image::solid(Orb_w, Orb_h, 0x00000000u)}}));
	images_->put("data/hud/neighbour.png", imgtest::png(imgtest::image::solid(300, 300, 0xFFFFFFFFu)));
	auto single = TQX_polymorphic<HudGauge>::make<HudGaugeRadarOrb>();
	auto* one = add(static_cast<HudGaugeRadarOrb*>(single.get()));
	one->initBitmaps("oneframe");
	const int neighbour = bm_load("neighbour");
	ASSERT_GE(one->Radar_gauge.first_frame, 0);
	ASSERT_EQ(neighbour, one->Radar_gauge.first_frame + 1);
	one->updateColor(255, 255, 255, 255);
	default_hud_gauges.push_back(std::move(single));
	draw();
	EXPECT_EQ(pixel(Gauge_x + 200, Gauge_y + 200), 0u);
	bm_release(neighbour);

	// Without its background the orb has no view to draw in: nothing of it shows.
	default_hud_gauges.clear();
	auto bare = TQX_polymorphic<HudGauge>::make<HudGaugeRadarOrb>();
	add(static_cast<HudGaugeRadarOrb*>(bare.get()));
	default_hud_gauges.push_back(std::move(bare));
	draw();
	EXPECT_EQ(count_halves(1024 - Gauge_x, 768 - Gauge_y, any).total(), 0);
}

TEST_F(RadarOrbDradisGl, OrbIconsKeepTheirSizeWhateverTheMultiplier)
{
	ASSERT_TRUE(begin());
	images_->put("data/hud/orbicon.png", imgtest::png(imgtest::image::solid(8, 8, 0xFFFFFFFFu)));
	const int icon = bm_load("orbicon");
	ASSERT_GE(icon, 0);
	add_orb();
	add_blip(2000.0f, 0.0f, 0.0f, &red_);
	Blips[0].radar_image_2d = icon;
	const RadarIconMode saved = Radar_2d_icon_mode;
	Radar_2d_icon_mode = RadarIconMode::On;

	Blips[0].radar_projection_size = 1.0f;
	draw();
	const int at_one = count_halves(Orb_w, Orb_h, pure_red).right;
	EXPECT_GT(at_one, 4) << "a square icon, tinted";
	Blips[0].radar_projection_size = 2.0f;
	draw();
	EXPECT_GT(count_halves(Orb_w, Orb_h, pure_red).right, at_one * 2);
	for (const float bad : {0.0f, -3.0f}) {
		Blips[0].radar_projection_size = bad;
		draw();
		EXPECT_EQ(count_halves(Orb_w, Orb_h, pure_red).right, at_one) << bad << " is taken as 1";
	}
	Radar_2d_icon_mode = saved;
	bm_release(icon);
}

TEST_F(RadarOrbDradisGl, SweepContactsShowOnceLit)
{
	ASSERT_TRUE(begin());
	HudGaugeRadarDradis* radar = add_dradis(true);
	ASSERT_GE(radar->sweep_plane, 0);
	ASSERT_GE(radar->unknown_contact_icon, 0);
	add_blip(0.0f, 400.0f, 600.0f, &red_);

	// The sweep of this moment faces up: a contact above ahead is not lit yet.
	FrametimeOverall = 0;
	draw();
	EXPECT_EQ(count_halves(281, 233, grey).total(), 0);

	// Tagged, it shows in full at once.
	Ships[1].tag_left = 5.0f;
	draw();
	const int full = count_halves(281, 233, grey).total();
	EXPECT_GT(full, 0);
	Ships[1].tag_left = 0.0f;

	// A quarter turn on, the sweep crosses it and it lights at three quarters.
	FrametimeOverall = static_cast<fix>(1.5 * 65536.0);
	draw();
	EXPECT_EQ(count_halves(281, 233, grey).total(), full);
	EXPECT_EQ(pixel(Gauge_x + 140, Gauge_y + 116), 0u) << "the contact is not at the centre";

	// The gauges drawn after it are not left clipped to the radar.
	EXPECT_EQ(gr_screen.clip_width, 1024);
	EXPECT_EQ(gr_screen.clip_height, 768);

	// In the configuration screen the gauge draws nothing.
	gr_clear();
	radar->render(0.0f, true);
	EXPECT_EQ(count_halves(281, 233, any).total(), 0);
	FrametimeOverall = 0;
}

} // namespace
