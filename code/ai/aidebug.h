#pragma once

// Turrets whose aim debugging code asked to see drawn this frame (ai_debug_render_stuff).

class ship_subsys;

struct ai_render_stuff {
	ship_subsys* ss = nullptr;
	int parent_objnum = -1;
};

constexpr int MAX_AI_DEBUG_RENDER_STUFF = 100;
extern ai_render_stuff AI_debug_render_stuff[MAX_AI_DEBUG_RENDER_STUFF];
extern int Num_AI_debug_render_stuff;
