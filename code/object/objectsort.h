#pragma once

// The object render queue: each frame every visible object queues its model draws into one draw
// list, which is sorted once and drawn per depth mode around the deferred lighting pass.

#include <functional>

#include "globalincs/pstypes.h"

class object;
class model_draw_list;

struct sorted_obj {
	object* obj = nullptr;
	float z = 0.0f;
	float min_z = 0.0f;
	float max_z = 1.0f;
};

extern TQX_vector<sorted_obj> Sorted_objects;
// Ships whose shader effect runs this frame: left out of the deferred pass and drawn one by one
// by the render frame, which empties the list.
extern TQX_vector<object*> effect_ships;

void obj_render_queue_all();
void obj_queue_render(object* objp, model_draw_list* scene);
// Draws one object at once with a draw list of its own, then resets the renderer state.
void obj_render(object* objp);
// False only when the object surely lies outside the view.
bool obj_in_view_cone(object* objp);
bool is_full_nebula();
void raw_qmf_render(object* objp, model_draw_list* scene);
// The immediate pass sorted by model and depth; sets *draw_viewer_last when the viewer's own ship
// was held back for drawing after the rest.
void obj_render_all(const std::function<void(object*)>& render_function, bool* draw_viewer_last);
