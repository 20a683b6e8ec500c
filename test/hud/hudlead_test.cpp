// The lead indicator and lead sight drawn by the OpenGL ES renderer at 1024x768 over live ships:
// the player at the origin looking along +z, a target ahead. The indicator's three frames light
// different thirds of a 30x10 bitmap, so the pixels at the lead point tell which frame is drawn.

#include "ai/ai_fixture.h"
#include "graphics/opengl/gl_fixture.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "hud/hudconfig.h"
#include "hud/hudlead.h"
#include "hud/hudtarget.h"
#include "mod_table/mod_table.h"
#include "render/3d.h"

namespace {

using gltest::GlRenderer;

TEST(HudLeadIndicator, TheFrameTellsWhichWeaponsReach)
{
	struct Case {
		float prange, srange, dist;
		int frame;
	} cases[] = {
	    {1000, 2000, 800, 1}, {1000, 2000, 1500, 0}, {1000, 2000, 2500, -1}, {1000, -1, 800, 2},
	    {1000, 2000, 1000, 0}, // at exactly its range the primary no longer counts
	    {0, -1, 0, -1},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(HudGaugeLeadIndicator::pickFrame(c.prange, c.srange, c.dist), c.frame)
		    << c.prange << " " << c.srange << " " << c.dist;
	}
}

constexpr int W = 30;
constexpr int H = 10;

bool lit(unsigned px)
{
	return (px & 0xFFFFFFu) != 0 && ((px >> 16) & 0xFFu) > 60;
}

imgtest::image third(int k)
{
	imgtest::image img = imgtest::image::solid(W, H, 0x00000000u);
	for (int y = 0; y < H; ++y) {
		for (int x = 10 * k; x < 10 * k + 10; ++x) {
			uint8_t* p = img.at(x, y);
			p[0] = p[1] = p[2] = p[3] = 255;
		}
	}
	return img;
}

// The ship world of the AI tests, run inside the renderer's test.
struct World : AiShipTest {
	void TestBody() override {}
	void up() { SetUp(); }
	void down() { TearDown(); }
	using AiShipTest::create;
	using AiShipTest::set_weapon;
};

class HudLeadGl : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		world.up();
		saved_behavior_ = Lead_indicator_behavior;
		Weapon_info.resize(3);
		World::set_weapon(2, "Fast", WP_LASER);
		Weapon_info[0].lifetime = 2.0f; // 1000 m at 500 m/s
		Weapon_info[0].weapon_range = 5000.0f;
		Weapon_info[2].max_speed = 1000.0f;
		Weapon_info[2].lifetime = 1.0f;
		Weapon_info[2].weapon_range = 5000.0f;
		Weapon_info[1].lifetime = 4.0f; // 2000 m
		Weapon_info[1].weapon_range = 5000.0f;
		Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Homing_aspect);

		Player_obj = World::create(0, "Alpha 1");
		Player_ship = &Ships[Player_obj->instance];
		Player_ai = &Ai_info[Player_ship->ai_index];
		target = World::create(0, "Target", vm_vec_new(0, 0, 800));
		Ships[target->instance].team = 1;
		Player_ai->target_objnum = OBJ_INDEX(target);
		Player_ai->targeted_subsys = nullptr;

		saved_colors_ = Iff_colors;
		Iff_info[0].color_index = 0;
		Iff_info[1].color_index = 0;
		Iff_colors.assign(1, {});
		gr_init_alphacolor(&Iff_colors[0].first, 255, 0, 0, 255);
		Iff_colors[0].second = Iff_colors[0].first;
	}
	void TearDown() override
	{
		Lead_indicator_behavior = saved_behavior_;
		Iff_colors = saved_colors_;
		Player_ai = nullptr;
		Player_ship = nullptr;
		world.down();
		GlRenderer::TearDown();
	}

	// Moves the target along z until the HUD's distance to it is dist.
	void place(float dist)
	{
		target->pos = vm_vec_new(0, 0, dist);
		const float d = hud_find_target_distance(target, Player_obj);
		target->pos.xyz.z += dist - d;
	}

	bool load(bmtest::ImageFolder& images)
	{
		std::vector<imgtest::apng_frame> frames(3);
		for (int k = 0; k < 3; ++k) {
			frames[static_cast<size_t>(k)].img = third(k);
		}
		images.put("data/hud/testlead.png", imgtest::apng(W, H, frames));
		std::vector<imgtest::apng_frame> sight(2);
		sight[0].img = imgtest::image::solid(H, H, 0xFFFFFFFFu);
		sight[1].img = imgtest::image::solid(H, H, 0xFFFFFFFFu);
		images.put("data/hud/testsight.png", imgtest::apng(H, H, sight));
		indicator.initBaseResolution(1024, 768);
		indicator.initBitmaps("testlead");
		indicator.initHalfSize(W / 2.0f, H / 2.0f);
		sight_gauge.initBaseResolution(1024, 768);
		sight_gauge.initPosition(300, 300);
		sight_gauge.initBitmaps("testsight");
		return indicator.Lead_indicator_gauge.num_frames == 3 && sight_gauge.Lead_sight.num_frames == 2;
	}

	template <typename Fn>
	void frame(Fn&& draw)
	{
		gr_clear();
		g3_start_frame(0);
		g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, 0.75f);
		draw();
		g3_end_frame();
	}
	void draw_indicator()
	{
		frame([&] { indicator.render(0.016f); });
	}
	// The screen point of a world point, in the frame the gauges draw in.
	static void screen_of(const vec3d& pos, int* x, int* y)
	{
		g3_start_frame(0);
		g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, 0.75f);
		vertex v;
		g3_rotate_vertex(&v, &pos);
		g3_project_vertex(&v);
		*x = static_cast<int>(v.screen.x);
		*y = static_cast<int>(v.screen.y);
		g3_end_frame();
	}
	// Which frame is lit around a screen point: the third whose centre is lit, -1 for none, 3 for
	// more than one.
	static int frame_at(int x, int y)
	{
		int found = -1;
		for (int k = 0; k < 3; ++k) {
			if (lit(pixel(x - 10 + 10 * k, y))) {
				found = found == -1 ? k : 3;
			}
		}
		return found;
	}
	vec3d lead_for(int weapon)
	{
		vec3d lead;
		const float d = hud_find_target_distance(target, Player_obj);
		hud_calculate_lead_pos(&Player_obj->pos, &lead, &target->pos, target,
		                       &Weapon_info[static_cast<size_t>(weapon)], d);
		return lead;
	}

	World world;
	object* target = nullptr;
	HudGaugeLeadIndicator indicator;
	HudGaugeLeadSight sight_gauge;

  private:
	leadIndicatorBehavior saved_behavior_ = leadIndicatorBehavior::DEFAULT;
	TQX_vector<std::pair<color, color>> saved_colors_;
};

TEST_F(HudLeadGl, TheIndicatorFrameFollowsTheWeaponsInRange)
{
	ASSERT_TRUE(start(1024, 768));
	bmtest::ImageFolder images;
	ASSERT_TRUE(load(images));
	ASSERT_GT(Player_ship->weapons.secondary_bank_ammo[0], 0);

	struct Case {
		float dist;
		int frame;
	} cases[] = {{800, 1}, {1500, 0}, {2500, -1}};
	for (const Case& c : cases) {
		place(c.dist);
		draw_indicator();
		EXPECT_EQ(frame_at(512, 384), c.frame) << c.dist << " m";
	}

	// A dumbfire secondary never merges: the primary's own frame and the secondary's beside it.
	Weapon_info[1].wi_flags.remove(Weapon::Info_Flags::Homing_aspect);
	place(800);
	draw_indicator();
	EXPECT_TRUE(lit(pixel(502, 384))) << "the secondary's frame 0";
	EXPECT_FALSE(lit(pixel(512, 384)));
	EXPECT_TRUE(lit(pixel(522, 384))) << "the primary's frame 2";

	place(1500);
	draw_indicator();
	EXPECT_EQ(frame_at(512, 384), 0) << "the dumbfire alone within its range";

	// Without primary banks nothing is drawn, even with a secondary in range.
	Player_ship->weapons.num_primary_banks = 0;
	draw_indicator();
	EXPECT_EQ(frame_at(512, 384), -1);
}

TEST_F(HudLeadGl, AOneFrameIndicatorShowsOnlyTheSecondaryFrame)
{
	ASSERT_TRUE(start(1024, 768));
	bmtest::ImageFolder images;
	ASSERT_TRUE(load(images));
	std::vector<imgtest::apng_frame> one(1);
	one[0].img = imgtest::image::solid(W, H, 0xFFFFFFFFu);
	images.put("data/hud/onelead.png", imgtest::apng(W, H, one));
	indicator.initBitmaps("onelead");
	ASSERT_EQ(indicator.Lead_indicator_gauge.num_frames, 1);
	place(1500);
	draw_indicator();
	EXPECT_TRUE(lit(pixel(512, 384)));
	place(800);
	draw_indicator();
	EXPECT_FALSE(lit(pixel(512, 384))) << "frame 1 lies past the animation";
}

TEST_F(HudLeadGl, LinkedBanksDrawOneIndicatorEachOrTheirMean)
{
	ASSERT_TRUE(start(1024, 768));
	bmtest::ImageFolder images;
	ASSERT_TRUE(load(images));
	place(800);
	target->phys_info.vel = vm_vec_new(150, 0, 0);
	target->phys_info.speed = 150;
	Player_ship->flags.set(Ship::Ship_Flags::Primary_linked);
	Player_ship->weapons.primary_bank_weapons[1] = 2;

	int x0, y0, x2, y2, xm, ym;
	const vec3d slow = lead_for(0);
	const vec3d fast = lead_for(2);
	vec3d mean = slow;
	vm_vec_add2(&mean, &fast);
	vm_vec_scale(&mean, 0.5f);
	screen_of(slow, &x0, &y0);
	screen_of(fast, &x2, &y2);
	screen_of(mean, &xm, &ym);
	ASSERT_GT(x0 - x2, 2 * W) << "the two lead points apart on screen";

	Lead_indicator_behavior = leadIndicatorBehavior::MULTIPLE;
	draw_indicator();
	EXPECT_EQ(frame_at(x0, y0), 1);
	EXPECT_EQ(frame_at(x2, y2), 1);
	EXPECT_EQ(frame_at(xm, ym), -1);

	Lead_indicator_behavior = leadIndicatorBehavior::AVERAGE;
	draw_indicator();
	EXPECT_EQ(frame_at(xm, ym), 1);
	EXPECT_EQ(frame_at(x0, y0), -1);
	EXPECT_EQ(frame_at(x2, y2), -1);

	// A ballistic bank out of ammunition takes no part.
	Weapon_info[2].wi_flags.set(Weapon::Info_Flags::Ballistic);
	Player_ship->weapons.primary_bank_ammo[1] = 0;
	Lead_indicator_behavior = leadIndicatorBehavior::MULTIPLE;
	draw_indicator();
	EXPECT_EQ(frame_at(x0, y0), 1);
	EXPECT_EQ(frame_at(x2, y2), -1);
}

TEST_F(HudLeadGl, TheSightIsDisplacedByTheTargetToLeadOffset)
{
	ASSERT_TRUE(start(1024, 768));
	bmtest::ImageFolder images;
	ASSERT_TRUE(load(images));
	place(800);
	const auto draw_sight = [&](bool config = false) { frame([&] { sight_gauge.render(0.016f, config); }); };

	// A target at rest: the lead point is the target, and the sight sits on the gauge position.
	draw_sight();
	EXPECT_TRUE(lit(pixel(300, 300)));

	// Moving to the right: the lead point runs ahead, so the sight moves left by as much.
	target->phys_info.vel = vm_vec_new(60, 0, 0);
	target->phys_info.speed = 60;
	int tx, ty, lx, ly;
	screen_of(target->pos, &tx, &ty);
	screen_of(lead_for(0), &lx, &ly);
	ASSERT_GT(lx - tx, 2 * H);
	draw_sight();
	EXPECT_FALSE(lit(pixel(300, 300)));
	EXPECT_TRUE(lit(pixel(300 - (lx - tx), 300)));

	// Nothing in the configuration preview, nothing without primary banks.
	target->phys_info.vel = vmd_zero_vector;
	draw_sight(true);
	EXPECT_FALSE(lit(pixel(300, 300)));
	Player_ship->weapons.num_primary_banks = 0;
	draw_sight();
	EXPECT_FALSE(lit(pixel(300, 300)));
}

TEST_F(HudLeadGl, ThePreviewShowsBothWeaponsAndStepsAsideFromOtherGauges)
{
	ASSERT_TRUE(start(1024, 768));
	bmtest::ImageFolder images;
	ASSERT_TRUE(load(images));
	int saved_coords[6];
	std::copy(std::begin(HC_gauge_coordinates), std::end(HC_gauge_coordinates), saved_coords);
	const int saved_mode = HC_resize_mode;
	const int area[6] = {0, 1024, 0, 768, 1024, 768};
	std::copy(std::begin(area), std::end(area), HC_gauge_coordinates);
	HC_resize_mode = GR_RESIZE_NONE;
	HC_gauge_mouse_coords.clear();
	const auto any = [](unsigned px) { return (px & 0xFFFFFFu) != 0; };
	const auto box_of = [&]() -> std::optional<BoundingBox> {
		for (const auto& [id, box] : HC_gauge_mouse_coords) {
			if (id == indicator.getConfigId()) {
				return box;
			}
		}
		return std::nullopt;
	};

	// Frame 1 centred on (512 + 200, 384 - 200); its box claimed around it.
	frame([&] { indicator.render(0.016f, true); });
	EXPECT_TRUE(any(pixel(712, 184)));
	EXPECT_FALSE(any(pixel(702, 184))) << "not the secondary-only frame";
	ASSERT_TRUE(box_of().has_value());
	EXPECT_EQ(*box_of(), BoundingBox(712 - W / 2, 712 + W / 2, 184 - H / 2, 184 + H / 2));

	// Another gauge's area over that spot pushes the indicator right in steps of 5.
	HC_gauge_mouse_coords.clear();
	HC_gauge_mouse_coords.push_back({"Other", BoundingBox(700, 730, 170, 200)});
	frame([&] { indicator.render(0.016f, true); });
	ASSERT_TRUE(box_of().has_value());
	// The box tested starts at the anchor point itself: 712 + 4 * 5 is the first x past 730.
	EXPECT_EQ(box_of()->x1, 732 - W / 2);
	EXPECT_FALSE(any(pixel(712, 184)));

	HC_gauge_mouse_coords.clear();
	std::copy(std::begin(saved_coords), std::end(saved_coords), HC_gauge_coordinates);
	HC_resize_mode = saved_mode;
}

} // namespace
