#pragma once

// The direction markers around the reticle and at the screen edge: the triangles toward the
// nearest attacker, the current target and every missile homing on the player, the tee showing
// which way the target faces, and the edge markers of bracketed points that lie off the screen.

#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "hud/hudgauge.h"
#include "hud/hudtarget.h"
#include "render/3d.h"

class object;
struct matrix;

// ---- Read from the gauge table ------------------------------------------------------------------
// The targeting frame's display list, warning distances and homing colour come from
// hud/hudtarget.h; this one lives with the table's global settings, declared here until that
// module declares it.

// Factor of distances shown by the HUD.
extern float Hud_unit_multiplier;

// ---- Drawing ----------------------------------------------------------------------------------

// Coordinates in the current design resolution; config draws into the configuration preview.
void hud_tri(float x1, float y1, float x2, float y2, float x3, float y3, bool config = false);
void hud_tri_empty(float x1, float y1, float x2, float y2, float x3, float y3, bool config = false);

// ---- The hostile that the hostile triangle shows -----------------------------------------------

// Farthest a hostile may be and still be shown (metres).
constexpr float Hostile_triangle_max_dist = 1500.0f;

// The nearest ship attacking the player within that range, by itself or through a turret aimed at
// the player, as hud_show_hostile_triangle (hud/hudtarget.h) chose it this frame; null for none.
extern object* hostile_obj;

// ---- Gauges -----------------------------------------------------------------------------------

class HudGaugeReticleTriangle : public HudGauge {
  public:
	HudGaugeReticleTriangle();
	HudGaugeReticleTriangle(int gauge_object, int gauge_config);

	HudGaugeReticleTriangle* initRadius(int length);
	HudGaugeReticleTriangle* initTriBase(float length);
	HudGaugeReticleTriangle* initTriHeight(float length);

	void render(float frametime, bool config = false) override;
	// One triangle on the ring pointing at a world position (in the preview, at a screen point).
	void renderTriangle(vec3d* hostile_pos, int aspect_flag, int show_interior, int split_tri, bool config);
	void renderTriangleMissileTail(float ang, float xpos, float ypos, float cur_dist, int draw_solid,
	                               int draw_inside, bool config);

	int Radius = 0;
	float Target_triangle_base = 0.0f;
	float Target_triangle_height = 0.0f;
};

class HudGaugeHostileTriangle : public HudGaugeReticleTriangle {
  public:
	HudGaugeHostileTriangle();
	void render(float frametime, bool config = false) override;
};

class HudGaugeTargetTriangle : public HudGaugeReticleTriangle {
  public:
	HudGaugeTargetTriangle();
	void render(float frametime, bool config = false) override;
};

class HudGaugeMissileTriangles : public HudGaugeReticleTriangle {
  public:
	HudGaugeMissileTriangles();
	void render(float frametime, bool config = false) override;
};

class HudGaugeOrientationTee : public HudGauge {
  public:
	HudGaugeOrientationTee();
	HudGaugeOrientationTee* initRadius(int length);

	void render(float frametime, bool config = false) override;
	void pageIn() override {}
	void renderOrientation(object* from_objp, object* to_objp, matrix* from_orientp, bool config);

	int Radius = 0;
};

class HudGaugeOffscreen : public HudGauge3DAnchor {
  public:
	HudGaugeOffscreen();
	HudGaugeOffscreen* initMaxTriSeperation(float length);
	HudGaugeOffscreen* initMaxFrontSeperation(float length);
	HudGaugeOffscreen* initTriBase(float length);
	HudGaugeOffscreen* initTriHeight(float length);

	void render(float frametime, bool config = false) override;
	void pageIn() override {}
	// The marker's place on the screen edge (dir: 0 right, 1 left, 2 top, 3 bottom) in the design
	// resolution; false when the point's projection overflowed.
	bool calculatePosition(vertex* target_point, vec3d* tpos, vec2d* outcoords, int* dir, float* half_triangle_sep);
	void renderOffscreenIndicator(vec2d* coords, int dir, float distance, float half_triangle_sep, bool draw_solid,
	                              bool config);

	float Max_offscreen_tri_seperation = 0.0f;
	float Max_front_seperation = 0.0f;
	float Offscreen_tri_base = 0.0f;
	float Offscreen_tri_height = 0.0f;
};
