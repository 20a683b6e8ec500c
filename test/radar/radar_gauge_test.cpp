// Where the disc and polygon radars place a blip: the angle from the player's nose sets the
// distance from the centre, the direction around the nose sets the bearing.

#include <gtest/gtest.h>

#include <cmath>

#include "math/vecmat.h"
#include "radar/radar.h"
#include "radar/radarngon.h"

namespace {

// Placement is checked here without drawing. contact builds a blip whose distance agrees with its
// position, and plotBlip turns it into screen coordinates; clampBlip is also called alone, with
// unit offsets, to measure its limits. The init calls come first because they supply the centre
// and size that both methods work from. Screen y grows downward, so a contact above the nose gives
// a negative dy.
blip contact(float x, float y, float z)
{
	blip b;
	b.position = vm_vec_new(x, y, z);
	b.dist = vm_vec_mag(&b.position);
	return b;
}

TEST(RadarPlacement, TheDiscMapsTheAngleFromTheNose)
{
	HudGaugeRadarStd radar;
	radar.initPosition(100, 200);
	radar.initCenterOffsets(64.0f, 53.0f);
	radar.initRadius(120, 100);
	const int cx = 164, cy = 253;
	struct place_case {
		const char* what;
		vec3d pos;
		int dx, dy;
	};
	// At 0.01 radians off the tail the distance is 59.8 of the 60 pixels, which ends up as 59.
	const float behind_x = 100.0f * std::sin(0.01f);
	const float behind_z = -100.0f * std::cos(0.01f);
	// The distance is the angle over 180 degrees times half the width, so 90 degrees gives 60 / 2
	// = 30. Vertical offsets are then squashed: 45 degrees below gives 15 * 100 / 120 = 12.5,
	// which ends up as 12.
	for (const place_case& c : {
	         place_case{"ahead", vm_vec_new(0.0f, 0.0f, 500.0f), 0, 0},
	         place_case{"90 degrees right", vm_vec_new(300.0f, 0.0f, 0.0f), 30, 0},
	         place_case{"90 degrees above: 30 squashed by 100/120", vm_vec_new(0.0f, 300.0f, 0.0f), 0, -25},
	         place_case{"90 degrees left", vm_vec_new(-300.0f, 0.0f, 0.0f), -30, 0},
	         place_case{"45 degrees below", vm_vec_new(0.0f, -100.0f, 100.0f), 0, 12},
	         place_case{"nearly behind, off the axis: the rim", vm_vec_new(behind_x, 0.0f, behind_z), 59, 0},
	         place_case{"behind on the axis", vm_vec_new(0.001f, 0.0f, -400.0f), 0, 0},
	     }) {
		blip b = contact(c.pos.xyz.x, c.pos.xyz.y, c.pos.xyz.z);
		int x = 0, y = 0;
		radar.plotBlip(&b, &x, &y);
		EXPECT_EQ(x - cx, c.dx) << c.what;
		EXPECT_EQ(y - cy, c.dy) << c.what;
	}
}

TEST(RadarPlacement, TheDiscClampsToItsRimLessFivePixels)
{
	HudGaugeRadarStd radar;
	radar.initRadius(20, 20);
	vec3d offset = vm_vec_new(1.0f, 0.0f, 0.0f);
	radar.clampBlip(&offset);
	EXPECT_FLOAT_EQ(offset.xyz.x, 10.0f) << "half the width is within width - 5";
	// Half of 8 is 4, but the limit is 8 - 5 = 3, so here the limit decides.
	radar.initRadius(8, 8);
	offset = vm_vec_new(0.0f, 1.0f, 0.0f);
	radar.clampBlip(&offset);
	EXPECT_FLOAT_EQ(offset.xyz.y, 3.0f);
}

TEST(RadarPlacement, ThePolygonKeepsMarksOnItsSides)
{
	struct side_case {
		const char* what;
		int sides;
		float offset_deg;
		float angle_deg;
		float want_len;
	};
	const float cos30 = std::cos(PI / 6.0f);
	// Corners are spaced evenly from offset_deg, so the triangle turned by 90 has them at 90, 210
	// and 330. A side's middle lies at the cosine of 180 degrees over the number of sides: 70.7 of
	// 100 pixels for the square.
	for (const side_case& c : {
	         side_case{"hexagon corner", 6, 0.0f, 0.0f, 1.0f},
	         side_case{"hexagon side middle", 6, 0.0f, 30.0f, cos30},
	         side_case{"hexagon side middle below", 6, 0.0f, -90.0f, cos30},
	         side_case{"rotated hexagon corner", 6, 30.0f, 90.0f, 1.0f},
	         side_case{"square side middle", 4, 0.0f, 45.0f, std::cos(PI / 4.0f)},
	         side_case{"triangle corner", 3, 90.0f, 210.0f, 1.0f},
	     }) {
		HudGaugeRadarNgon radar(c.sides, c.offset_deg);
		radar.initRadius(200, 200);
		const float a = c.angle_deg * PI / 180.0f;
		vec3d offset = vm_vec_new(std::cos(a), std::sin(a), 0.0f);
		radar.clampBlip(&offset);
		EXPECT_NEAR(std::hypot(offset.xyz.x, offset.xyz.y), 100.0f * c.want_len, 0.01f) << c.what;
		// atan2 answers between -180 and 180 degrees, so the wanted bearing goes through it too:
		// 210 becomes -150 on both sides.
		EXPECT_NEAR(std::atan2(offset.xyz.y, offset.xyz.x), std::atan2(std::sin(a), std::cos(a)), 1e-4f)
		    << c.what << ": the bearing is kept";
	}

	// Marks inside the inner circle are left alone.
	HudGaugeRadarNgon hexagon;
	hexagon.initRadius(200, 200);
	// 0.8 of the 100 pixel radius is 80, short of the inner circle at 100 * cos 30 = 86.6.
	vec3d inside = vm_vec_new(0.0f, 0.8f, 0.0f);
	hexagon.clampBlip(&inside);
	EXPECT_NEAR(inside.xyz.y, 80.0f, 1e-3f);
}

} // namespace
