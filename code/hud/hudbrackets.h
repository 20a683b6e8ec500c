#pragma once

// Target brackets: corner marks around the screen rectangle of each object of the frame's target
// display list, with its distance, attacker dots, name and class and a smaller mark on the
// targeted subsystem; navigation points get a square that shrinks as the player closes in. The
// bracket helpers are shared with the target monitor, the selection screens and the scripts.

#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "graphics/line_draw_list.h"
#include "hud/hudgauge.h"

class object;
class ship_subsys;
struct vertex;

// Size of the last object rectangle in screen pixels, capped at the clip size.
extern int Hud_target_w, Hud_target_h;
// 1 when the player's targeted subsystem was in sight when last bracketed, 0 when not, -1 unknown.
extern int Hud_subsys_in_view;

void hud_init_brackets();

// Corner brackets fading from each corner; corners are converted by resize_mode first.
void draw_brackets_square(graphics::line_draw_list* line_list, int x1, int y1, int x2, int y2,
                          int resize_mode);
void draw_brackets_square_quick(graphics::line_draw_list* line_list, int x1, int y1, int x2, int y2,
                                bool thick = false);
void draw_brackets_diamond_quick(graphics::line_draw_list* line_list, int x1, int y1, int x2, int y2);
// The distance right-aligned just below (x, y).
void hud_target_show_dist_on_bracket(int x, int y, float distance, int font_num);
// -1 when the subsystem cannot be bracketed, else 1 in sight and 0 not; draw_coords (may be null)
// gets x1, y1, x2, y2 in screen pixels.
int draw_subsys_brackets(graphics::line_draw_list* line_list, ship_subsys* subsys, int min_width, int min_height,
                         bool draw = true, bool set_color = true, int* draw_coords = nullptr);

class HudGaugeBrackets : public HudGauge3DAnchor {
  public:
	HudGaugeBrackets();

	HudGaugeBrackets* initMinTargetBoxSizes(int w, int h);
	HudGaugeBrackets* initMinSubTargetBoxSizes(int w, int h);
	HudGaugeBrackets* initBitmaps(const char* fname);

	void render(float frametime, bool config = false) override;
	void pageIn() override;
	void renderObjectBrackets(object* targetp, const color* clr, int w_correction, int h_correction, int flags);
	void renderNavBrackets(const vec3d* nav_pos, const vertex* nav_point, const color* clr, const char* string);
	void renderBoundingBrackets(int x1, int y1, int x2, int y2, int w_correction, int h_correction, float distance,
	                            int target_objnum, int flags);
	void renderBoundingBracketsSubobject();

	int attacking_dot = -1;
	int Min_target_box_width = 0;
	int Min_target_box_height = 0;
	int Min_subtarget_box_width = 0;
	int Min_subtarget_box_height = 0;
	graphics::line_draw_list line_draw_list;
};
