#pragma once

// Nebulae: the least the start-up sequence calls until the space background lands.

void neb2_init();

// ---- Drawing the nebula -----------------------------------------------------------------------

class camid;
class object;

// 0: no nebula is drawn.
extern int Neb2_render_mode;
void neb2_render_setup(camid cid);
// Whether the fog hides the object at view depth z.
bool neb2_skip_render(object* objp, float z_depth);
void neb2_render_poofs();
