#pragma once

// The model renderer's draw list: the frame's model draws are queued, sorted once and drawn in
// batches per depth mode. Least version until the model renderer lands: the list keeps what was
// queued and the draw calls only report themselves.

#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "math/vecmat.h"

#define MR_SHOW_OUTLINE (1 << 0)
#define MR_SKYBOX (1 << 1)
#define MR_NO_LIGHTING (1 << 8)
#define MR_NO_POLYS (1 << 9)
#define MR_SHOW_OUTLINE_HTL (1 << 7)
#define MR_NO_CULL (1 << 13)
#define MR_NO_TEXTURING (1 << 26)
#define MR_NORMAL 0
#define MR_NO_FOGGING (1 << 22)
#define MR_NO_GLOWMAPS (1 << 27)
#define MR_FULL_DETAIL (1 << 28)

#define MR_DEBUG_NO_DIFFUSE (1 << 5)
#define MR_DEBUG_NO_SPEC (1 << 6)
#define MR_DEBUG_NO_NORMAL (1 << 7)
#define MR_DEBUG_NO_GLOW (1 << 9)
#define MR_DEBUG_NO_AMBIENT (1 << 11)
#define MR_DEBUG_NO_REFLECT (1 << 13)

class model_render_params {
  public:
	void set_object_number(int num) { m_objnum = num; }
	int get_object_number() const { return m_objnum; }
	void set_detail_level_lock(int level) { m_detail_level_lock = level; }
	int get_detail_level_lock() const { return m_detail_level_lock; }
	void set_flags(uint flags) { m_flags = flags; }
	uint get_model_flags() const { return m_flags; }
	void set_debug_flags(uint flags) { m_debug_flags = flags; }
	uint get_debug_flags() const { return m_debug_flags; }
	void set_color(const color& clr) { m_color = clr; m_color_set = true; }
	bool is_color_set() const { return m_color_set; }
	const color& get_color() const { return m_color; }

  private:
	int m_objnum = -1;
	int m_detail_level_lock = -1;
	uint m_flags = 0;
	uint m_debug_flags = 0;
	color m_color;
	bool m_color_set = false;
};

// One queued model draw.
struct queued_model_draw {
	int model_num = -1;
	int objnum = -1;
	uint flags = 0;
	uint debug_flags = 0;
	vec3d pos = vmd_zero_vector;
	matrix orient = vmd_identity_matrix;
};

class model_draw_list {
  public:
	void init();
	void init_render(bool sort = true);
	void render_all(int depth_mode = -1);
	void render_outlines();
	void render_insignias();
	void render_arcs();
	void add_model(const queued_model_draw& draw) { m_draws.push_back(draw); }
	const TQX_vector<queued_model_draw>& draws() const { return m_draws; }

  private:
	TQX_vector<queued_model_draw> m_draws;
};

void model_render_queue(const model_render_params* render_info, model_draw_list* scene, int model_num,
                        const matrix* orient, const vec3d* pos);

// Draws a model at once. Until the renderer lands it only counts the submodels' polygons of the
// detail level drawn into the frame's statistics.
void model_render_immediate(const model_render_params* render_info, int model_num, const matrix* orient,
                            const vec3d* pos, int render = 0, bool sort = true);
