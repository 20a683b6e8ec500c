/*
 * Pulls radar blips that fall outside a regular polygon back to its edge: clampBlip finds the side
 * in the blip's direction through formLine, scales the blip down to where its ray crosses that
 * side, then passes it to the standard radar's clamp.
 */
#include "radar/radarngon.h"

#include <cmath>

#include "math/vecmat.h"

HudGaugeRadarNgon::HudGaugeRadarNgon()
    : HudGaugeRadarNgon(6, 0.0f)
{
}

HudGaugeRadarNgon::HudGaugeRadarNgon(int num_sides, float offset_deg)
{
	Assertion(num_sides >= 3, "A polygon radar needs at least 3 sides, not %d", num_sides);
	if (num_sides < 3) {
		num_sides = 6;
	}
	arclen = PI2 / static_cast<float>(num_sides);
	offset = offset_deg * PI / 180.0f;
	r_min = std::cos(PI / static_cast<float>(num_sides));
}

void HudGaugeRadarNgon::formLine(vec3d* p, vec3d* v, float angle) const
{
	const float rel = angle - offset;
	const int d = static_cast<int>(rel / arclen);
	const float a0 = arclen * static_cast<float>(d) + offset;
	*p = vmd_zero_vector;
	p->xyz.x = std::cos(a0);
	p->xyz.y = std::sin(a0);
	// The cast rounds toward zero, so the second corner must lie further from zero: with six sides
	// and no offset, -90 degrees gives d = -1 and next = -2, the side from -60 to -120 degrees.
	const int next = rel >= 0.0f ? d + 1 : d - 1;
	const float a1 = arclen * static_cast<float>(next) + offset;
	*v = vmd_zero_vector;
	v->xyz.x = std::cos(a1) - p->xyz.x;
	v->xyz.y = std::sin(a1) - p->xyz.y;
}

void HudGaugeRadarNgon::clampBlip(vec3d* b)
{
	if (std::hypot(b->xyz.x, b->xyz.y) >= r_min) {
		const float angle = std::atan2(b->xyz.y, b->xyz.x);
		vec3d p, v;
		formLine(&p, &v, angle);
		float s = 0.0f;
		if (find_intersection(&s, &vmd_zero_vector, &p, b, &v) == 0 && s < 1.0f) {
			b->xyz.x *= s;
			b->xyz.y *= s;
		}
	}
	HudGaugeRadarStd::clampBlip(b);
}
