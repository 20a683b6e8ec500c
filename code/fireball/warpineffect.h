#pragma once

// One frame of a warp hole: the flickering glow, the hole as a textured fan or as the 3D warp
// model, and the flash ball of rays just after it opens and just before it closes.

#include "math/vecmat.h"

class object;
class model_draw_list;
struct vertex;

void warpin_queue_render(model_draw_list* scene, object* obj, const matrix* orient, const vec3d* pos,
                         int texture_bitmap_num, float radius, float life_percent, float flare_rad,
                         float flicker_magnitude, float max_radius, bool warp_3d, int warp_glow_bitmap,
                         int warp_ball_bitmap, int warp_model_id, bool warp_flash);
// Adds one triangle of the fan, wound to face the viewer at the world origin's side.
void warpin_batch_draw_face(int texture, vertex* first, vertex* second, vertex* third);
// Strength of the flash ball at that share of the hole's life.
float warpin_flash_strength(float life_percent);
// Index into Noise of the glow flicker at a mission time.
int warpin_flicker_index(fix mission_time);
