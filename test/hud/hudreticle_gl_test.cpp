// The reticle, threat and weapon linking gauges drawn by the OpenGL ES renderer at 640x480: each
// frame of a test animation lights its own column band, so the pixels tell which frame is shown.

#include "graphics/opengl/gl_fixture.h"

#include <cmath>
#include <string>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "hud/hud.h"
#include "hud/hudreticle.h"
#include "io/timer.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "playerman/players.h"
#include "render/3d.h"
#include "ai/ai.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace {

using gltest::GlRenderer;

// Each frame gets a band of 8 columns, so a sample at the band's middle is 4 columns away from its
// neighbours.
constexpr int Band = 8;
constexpr int Tall = 8;

// The time in microseconds that the timer reads during a test. It moves just when SetUp() or
// tick() writes it, so waits are exact and cost no real time.
uint64 Clock_us = 0;
uint64 clock_now()
{
	return Clock_us;
}

// Looks at one colour byte, bits 16 to 23, and ignores the rest. The limit is exclusive:
// 0x00280000 (40) counts as dark, 0x00290000 (41) as lit.
bool lit(unsigned px)
{
	return ((px >> 16) & 0xFFu) > 40;
}

// An animation of n frames, frame k lit only in columns [k * Band, (k + 1) * Band).
void put_banded(bmtest::ImageFolder& images, const std::string& name, int n)
{
	std::vector<imgtest::apng_frame> frames(static_cast<size_t>(n));
	for (int k = 0; k < n; ++k) {
		imgtest::image img = imgtest::image::solid(n * Band, Tall, 0x00000000u);
		for (int y = 0; y < Tall; ++y) {
			for (int x = k * Band; x < (k + 1) * Band; ++x) {
				uint8_t* p = img.at(x, y);
				// White and opaque in every channel, on a picture that starts out fully
				// transparent, so the band takes on the gauge's own colour and the other columns
				// add nothing.
				p[0] = p[1] = p[2] = p[3] = 255;
			}
		}
		frames[static_cast<size_t>(k)].img = img;
	}
	// The strip is n bands wide: with n = 4 it measures 32 by 8, and frame 2 is lit in columns 16
	// to 23.
	images.put("data/hud/" + name + ".png", imgtest::apng(static_cast<uint32_t>(n * Band), Tall, frames));
}

// Puts a one-ship world behind the gauges: object 0, ship 0, ship class 0 and player 0 all refer
// to each other. These are globals, so whatever SetUp() replaces is saved or reset again in
// TearDown().
class HudReticleGl : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		Clock_us = 5000000;
		// The counter runs at a million counts a second, matching the microseconds of Clock_us.
		// The timer is closed and started anew after the switch so that it begins from this clock.
		timer_set_counter_source(clock_now, 1000000);
		timer_close();
		timer_init();
		timestamp_unpause(true);
		timer_start_frame();
		tick(1000);
		Objects[0].flags = {};
		Objects[0].type = OBJ_SHIP;
		Objects[0].instance = 0;
		Ships[0] = ship();
		Ships[0].objnum = 0;
		Ships[0].ai_index = -1;
		// Swapping moves the real class table aside without copying it; TearDown() swaps it back.
		// The tests then see a table with a single default entry at index 0.
		saved_info_.swap(Ship_info);
		Ship_info.clear();
		Ship_info.resize(1);
		Ships[0].ship_info_index = 0;
		Player_obj = &Objects[0];
		Player_ship = &Ships[0];
		saved_player_ = Player;
		Player = &Players[0];
		Player->objnum = 0;
		saved_shadows_ = HUD_shadows;
		HUD_shadows = false;
		hud_init_reticle();
	}
	void TearDown() override
	{
		HUD_shadows = saved_shadows_;
		// This must come before Player is restored, while the pointer still refers to Players[0].
		Player->objnum = -1;
		Player = saved_player_;
		Player_obj = nullptr;
		Player_ship = nullptr;
		Ship_info.swap(saved_info_);
		Ships[0] = ship();
		Objects[0].type = OBJ_NONE;
		// The same order as in SetUp(): close, change the source, start again. Otherwise later
		// tests would go on reading the halted Clock_us.
		timer_close();
		timer_set_counter_source(nullptr, 0);
		timer_init();
		GlRenderer::TearDown();
	}
	// Moves the clock and then starts a timer frame, so that code working with frame time sees the
	// change. tick(180) adds 180000 to Clock_us.
	static void tick(int ms)
	{
		Clock_us += static_cast<uint64>(ms) * 1000;
		timer_start_frame();
	}
	// The base resolution equals the 640x480 the tests start the renderer with, so gauge offsets
	// are plain pixels: an offset of (0, 20) ends up at (100, 120).
	template <typename G>
	static void place(G& gauge)
	{
		gauge.initBaseResolution(640, 480);
		gauge.initPosition(100, 100);
		gauge.updateColor(255, 0, 0);
	}
	// The lit bands of a banded animation drawn at (x, y): bit k for band k.
	static int bands_at(int x, int y, int n)
	{
		int bits = 0;
		for (int k = 0; k < n; ++k) {
			// Samples the middle of each band. For k = 2 at x = 100 that is column 100 + 16 + 4 =
			// 120, four rows below y; if only that band is lit the result is 4.
			bits |= lit(pixel(x + k * Band + Band / 2, y + Tall / 2)) ? 1 << k : 0;
		}
		return bits;
	}
	// The clear is needed because the tests draw several times in a row: bands left from the
	// previous draw would show up as extra bits.
	static void draw(HudGauge& gauge)
	{
		gr_clear();
		gauge.render(0.016f);
	}

  private:
	TQX_vector<ship_info> saved_info_;
	player* saved_player_ = nullptr;
	bool saved_shadows_ = false;
};

TEST_F(HudReticleGl, TheLaserWarningStepsEvery180msAndKeepsItsPlaceWhenTheThreatEnds)
{
	ASSERT_TRUE(start(640, 480));
	bmtest::ImageFolder images;
	put_banded(images, "arc", 2);
	put_banded(images, "laser", 4);
	put_banded(images, "lock", 4);
	HudGaugeThreatIndicator gauge;
	place(gauge);
	gauge.initBitmaps("arc", "laser", "lock");
	// The three pictures are stacked 20 pixels apart and are 8 high, so none of them reaches into
	// the rows sampled for another.
	gauge.initLaserWarnOffsets(0, 20)->initLockWarnOffsets(0, 40);
	gauge.initialize();
	ASSERT_EQ(gauge.laser_warn.num_frames, 4);

	draw(gauge);
	EXPECT_EQ(bands_at(100, 100, 2), 1 << 1) << "the arc shows its frame 1";
	EXPECT_EQ(bands_at(100, 120, 4), 1 << 0) << "idle";
	EXPECT_EQ(bands_at(100, 140, 4), 1 << 0);

	// A 0.9 s threat: a frame every 180 ms.
	tick(10);
	player_threat_of(Player)->threat_flags = THREAT_DUMBFIRE;
	std::vector<int> shown;
	// Five draws, at 0, 180, 360, 540 and 720 ms, with the last tick bringing the clock to 900 ms.
	for (int t = 0; t < 900; t += 180) {
		draw(gauge);
		shown.push_back(bands_at(100, 120, 4));
		tick(180);
	}
	// Frame 0 is the idle picture and is left out while the threat lasts, so after frame 3 the
	// animation wraps to 1: 1, 2, 3, 1, 2.
	EXPECT_EQ(shown, (std::vector<int>{1 << 1, 1 << 2, 1 << 3, 1 << 1, 1 << 2}));
	EXPECT_EQ(bands_at(100, 140, 4), 1 << 0) << "no lock threat";

	player_threat_of(Player)->threat_flags = 0;
	// A step would be due by now, but without a threat the gauge draws frame 0 and leaves its
	// counter at 2. When the threat returns the next step therefore gives frame 3, not frame 1.
	draw(gauge);
	EXPECT_EQ(bands_at(100, 120, 4), 1 << 0);
	EXPECT_EQ(gauge.laser_warn_frame, 2) << "the next threat goes on from here";
	tick(180);
	player_threat_of(Player)->threat_flags = THREAT_DUMBFIRE;
	draw(gauge);
	EXPECT_EQ(bands_at(100, 120, 4), 1 << 3);

	// A lock attempt steps at 180 ms; a homing missile in flight at 90 ms.
	player_threat_of(Player)->threat_flags = THREAT_ATTEMPT_LOCK;
	draw(gauge);
	EXPECT_EQ(bands_at(100, 140, 4), 1 << 1);
	// The lock picture took its first step at once, to frame 1. Two ticks of 90 ms then show that
	// the next step needs the full 180.
	tick(90);
	draw(gauge);
	EXPECT_EQ(bands_at(100, 140, 4), 1 << 1) << "not yet at 90 ms";
	tick(90);
	draw(gauge);
	EXPECT_EQ(bands_at(100, 140, 4), 1 << 2);
	player_threat_of(Player)->threat_flags = THREAT_LOCK;
	// A full 180 ms passes before the first draw under the new flag, so frame 3 says nothing about
	// the pace. The step after the next 90 ms does, and it wraps from 3 to 1.
	tick(180);
	draw(gauge);
	EXPECT_EQ(bands_at(100, 140, 4), 1 << 3);
	tick(90);
	draw(gauge);
	EXPECT_EQ(bands_at(100, 140, 4), 1 << 1) << "90 ms while the missile flies";
	player_threat_of(Player)->threat_flags = 0;
}

TEST_F(HudReticleGl, WarningAnimationsThatCannotBlinkAreRefused)
{
	ASSERT_TRUE(start(640, 480));
	bmtest::ImageFolder images;
	put_banded(images, "arc", 2);
	put_banded(images, "one", 1);
	HudGaugeThreatIndicator gauge;
	place(gauge);
	std::vector<std::string> warnings;
	// The recorder points at a local vector, so it is taken out again as soon as the bitmaps are
	// loaded.
	os::dialogs::set_warning_recorder(&warnings);
	gauge.initBitmaps("arc", "one", "missing");
	os::dialogs::set_warning_recorder(nullptr);
	ASSERT_EQ(warnings.size(), 2u);
	EXPECT_NE(warnings[0].find("one"), std::string::npos);
	EXPECT_NE(warnings[1].find("missing"), std::string::npos);
	// A negative first_frame marks an animation as absent. "one" is refused because a single frame
	// leaves nothing to step to, "missing" because no such file was put in the folder.
	EXPECT_LT(gauge.laser_warn.first_frame, 0);
	EXPECT_LT(gauge.lock_warn.first_frame, 0);
	gauge.initialize();
	// Both kinds of threat are raised at once, so the draw has to cope with both warning pictures
	// being absent.
	player_threat_of(Player)->threat_flags = THREAT_DUMBFIRE | THREAT_LOCK;
	draw(gauge);
	EXPECT_EQ(bands_at(100, 100, 2), 1 << 1) << "the arc still draws";
	player_threat_of(Player)->threat_flags = 0;
}

TEST_F(HudReticleGl, TheReticleShowsItsFrameAndTheAutoaimAndFlightCursorFramesFollowTheirBounds)
{
	ASSERT_TRUE(start(640, 480));
	bmtest::ImageFolder images;
	put_banded(images, "cross", 3);
	HudGaugeReticle gauge;
	place(gauge);
	gauge.initBitmaps("cross");
	ASSERT_EQ(gauge.crosshair.num_frames, 3);
	// The animation has frames 0 to 2, so 3 is the first number out of range. An autoaim frame out
	// of range becomes 0, the shooting reticle itself; a cursor frame becomes -1, meaning none.
	struct {
		int n, autoaim, cursor;
	} const cases[] = {{0, 0, 0}, {2, 2, 2}, {3, 0, -1}, {-1, 0, -1}};
	// The last row leaves the autoaim frame at 0 and the cursor frame at -1, so the draws below
	// start without a flight frame.
	for (const auto& c : cases) {
		gauge.setAutoaimFrame(c.n)->setFlightCursorFrame(c.n);
		EXPECT_EQ(gauge.autoaim_frame_offset, c.autoaim) << c.n;
		EXPECT_EQ(gauge.flight_cursor_frame_offset, c.cursor) << c.n;
	}

	Player_flight_mode = FlightMode::ShipLocked;
	draw(gauge);
	EXPECT_EQ(bands_at(100, 100, 3), 1 << 0) << "the shooting reticle is frame 0";
	gauge.setAutoaimFrame(2);
	// Set by hand to show that the draw works the lock out again: the ship has no AI index yet,
	// hence no target, and the flag is cleared.
	gauge.has_autoaim_lock = true;
	draw(gauge);
	EXPECT_EQ(bands_at(100, 100, 3), 1 << 0) << "no target: the lock is let go";
	EXPECT_FALSE(gauge.has_autoaim_lock);

	// A target straight ahead inside the aim cone holds the lock; off to the side lets it go.
	TQX_vector<weapon_info> saved_weapons;
	saved_weapons.swap(Weapon_info);
	Weapon_info.resize(1);
	Weapon_info[0].aiming_flags.set(Object::Aiming_Flags::Autoaim);
	Weapon_info[0].autoaim_fov = 0.2f;
	Weapon_info[0].max_speed = 500.0f;
	Player_ship->weapons.num_primary_banks = 1;
	Player_ship->weapons.primary_bank_weapons[0] = 0;
	Player_ship->weapons.current_primary_bank = 0;
	Ai_info[0] = ai_info();
	Ai_info[0].target_objnum = 1;
	Player_ship->ai_index = 0;
	Objects[0].orient = vmd_identity_matrix;
	Objects[0].pos = vmd_zero_vector;
	Objects[1].flags = {};
	Objects[1].type = OBJ_SHIP;
	Objects[1].instance = 1;
	Objects[1].pos = vm_vec_new(0.0f, 0.0f, 200.0f);
	Ships[1] = ship();
	Ships[1].objnum = 1;
	draw(gauge);
	EXPECT_TRUE(gauge.has_autoaim_lock);
	EXPECT_EQ(bands_at(100, 100, 3), 1 << 2) << "the auto-aim frame";
	// Equal distances sideways and ahead put the target 45 degrees off the nose, well outside the
	// cone, where before it was exactly on the axis.
	Objects[1].pos = vm_vec_new(200.0f, 0.0f, 200.0f);
	draw(gauge);
	EXPECT_FALSE(gauge.has_autoaim_lock);
	EXPECT_EQ(bands_at(100, 100, 3), 1 << 0);
	Objects[1].type = OBJ_NONE;
	Ships[1] = ship();
	Ai_info[0] = ai_info();
	Player_ship->ai_index = -1;
	Weapon_info.swap(saved_weapons);

	// The ship aims at the flight cursor: the centre shows the flight frame.
	gauge.setFlightCursorFrame(1);
	Ship_info[0].aims_at_flight_cursor = true;
	draw(gauge);
	// The mask leaves band 2 out of the check. What counts is that frame 1 has taken the place of
	// frame 0 in the centre.
	EXPECT_EQ(bands_at(100, 100, 3) & 0b11, 1 << 1);
	Ship_info[0].aims_at_flight_cursor = false;
}

TEST_F(HudReticleGl, TheFlightCursorReticleFollowsTheCursorsProjectedPoint)
{
	ASSERT_TRUE(start(640, 480));
	bmtest::ImageFolder images;
	put_banded(images, "cross", 3);
	HudGaugeReticle gauge;
	place(gauge);
	gauge.initBitmaps("cross");
	gauge.setFlightCursorFrame(1);
	const angles saved_cursor = Player_flight_cursor;
	const FlightMode saved_mode = Player_flight_mode;
	Player_flight_mode = FlightMode::FlightCursor;
	Eye_matrix = vmd_identity_matrix;
	Eye_position = vmd_zero_vector;
	Player_flight_cursor = angles{0.0f, 0.0f, 0.15f};

	gr_clear();
	// The cursor is projected through the current view, so the view matrix must be set before its
	// offset is worked out. The gauge is rendered directly, as the screen was already cleared
	// before the 3D frame began.
	g3_start_frame(0);
	g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, 0.75f);
	hud_reticle_set_flight_cursor_offset();
	const vertex& v = hud_flight_cursor_offset();
	// Adding 0.5 rounds to the nearest pixel, and subtracting the screen centre (320, 240) gives
	// the shift from the gauge's normal place.
	const int dx = static_cast<int>(v.screen.x + 0.5f) - 320;
	const int dy = static_cast<int>(v.screen.y + 0.5f) - 240;
	gauge.render(0.016f);
	g3_end_frame();
	// The picture is 3 * 8 = 24 columns wide, so a shift above 30 also keeps the two copies from
	// overlapping in the samples below.
	EXPECT_GT(std::abs(dx), 30) << "the cursor turned away from the centre";
	EXPECT_EQ(dy, 0);
	EXPECT_EQ(bands_at(100, 100, 3) & 1, 1) << "the shooting reticle stays in the centre";
	EXPECT_EQ(bands_at(100 + dx, 100, 3) & 0b10, 0b10) << "the flight frame sits at the cursor";

	Player_flight_cursor = saved_cursor;
	Player_flight_mode = saved_mode;
}

TEST_F(HudReticleGl, TheWeaponLinkingGaugeShowsTheSelectedAndLinkedBanks)
{
	ASSERT_TRUE(start(640, 480));
	bmtest::ImageFolder images;
	put_banded(images, "arc", 2);
	put_banded(images, "p1", 2);
	put_banded(images, "p2", 4);
	put_banded(images, "s1", 2);
	put_banded(images, "s2", 3);
	put_banded(images, "s3", 4);
	HudGaugeWeaponLinking gauge;
	place(gauge);
	gauge.initBitmaps("arc", "p1", "p2",
	                  "s1", "s2", "s3");
	gauge.init1PrimaryOffsets(0, 20)->init2PrimaryOffsets(0, 40);
	gauge.init1SecondaryOffsets(0, 60)->init2SecondaryOffsets(0, 80)->init3SecondaryOffsets(0, 100);
	ship_weapon& sw = Player_ship->weapons;

	// With two primaries the frame is the current bank plus 1: none (-1) gives 0, bank 0 gives 1,
	// bank 1 gives 2, and linked banks give 3 whichever is current. Two secondaries follow the
	// same rule, so current bank 1 shows band 2, written 1 << 2.
	struct {
		int primaries, current, linked, secondaries, class_secondaries, current_secondary;
		int p1, p2, s2, s3; // bands shown by each indicator
	} const cases[] = {
	    {2, 0, 1, 2, 2, 1, 0, 1 << 3, 1 << 2, 0},
	    {2, 1, 0, 2, 2, 0, 0, 1 << 2, 1 << 1, 0},
	    {2, 0, 0, 2, 2, 0, 0, 1 << 1, 1 << 1, 0},
	    {2, -1, 0, 2, 2, 0, 0, 1 << 0, 1 << 1, 0},
	    {1, 0, 0, 0, 3, 0, 1 << 1, 0, 0, 1 << 0}, // no secondaries: the class's count at frame 0
	    {3, 0, 0, 2, 2, 0, 0, 0, 0, 0},           // three primaries: only the arc
	};
	for (const auto& c : cases) {
		sw.num_primary_banks = c.primaries;
		sw.current_primary_bank = c.current;
		// Written for every row, set or cleared, because the ship is shared and the first row's
		// link would otherwise carry over.
		Player_ship->flags.set(Ship::Ship_Flags::Primary_linked, c.linked != 0);
		sw.num_secondary_banks = c.secondaries;
		Ship_info[0].num_secondary_banks = c.class_secondaries;
		sw.current_secondary_bank = c.current_secondary;
		draw(gauge);
		EXPECT_EQ(bands_at(100, 100, 2), 1 << 1) << "the arc";
		EXPECT_EQ(bands_at(100, 120, 2), c.p1) << c.primaries << " " << c.current;
		EXPECT_EQ(bands_at(100, 140, 4), c.p2) << c.primaries << " " << c.current << " " << c.linked;
		EXPECT_EQ(bands_at(100, 180, 3), c.s2) << c.secondaries;
		EXPECT_EQ(bands_at(100, 200, 4), c.s3) << c.secondaries;
	}
}

} // namespace
