#pragma once

// The polygon radar: the standard radar whose blips stay inside a regular polygon.

#include "radar/radar.h"

class HudGaugeRadarNgon : public HudGaugeRadarStd {
  public:
	// Six sides, no rotation.
	HudGaugeRadarNgon();
	// offset in degrees; the factory checks num_sides (at least 3) first.
	HudGaugeRadarNgon(int num_sides, float offset);

	void clampBlip(vec3d* b) override;
	// The side under angle: p a corner, v the direction to its neighbour.
	void formLine(vec3d* p, vec3d* v, float angle) const;

	// Angle of one side and the polygon's rotation, radians.
	float arclen = 0.0f;
	float offset = 0.0f;
	// Distance from the centre to the middle of a side at circumradius 1.
	float r_min = 1.0f;
};
