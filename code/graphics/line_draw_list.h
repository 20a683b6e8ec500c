#pragma once

// 2D screen lines gathered and drawn with one immediate line-list draw, for gauges and screens
// that draw many lines at once.

#include "globalincs/pstypes.h"
#include "graphics/2d.h"

namespace graphics {

struct line_vertex {
	float position[2]; // screen pixels
	float color[4];    // 0..1
};

class line_draw_list {
  public:
	void add_line(int x1, int y1, int x2, int y2, int resize_mode = GR_RESIZE_FULL);
	// From the current colour to the same colour with an alpha of 0 (a colour without alpha fades
	// nowhere: both ends are opaque).
	void add_gradient(int x1, int y1, int x2, int y2, int resize_mode = GR_RESIZE_FULL);
	void flush();

	size_t num_vertices() const { return _line_vertices.size(); }
	const line_vertex& vertex_at(size_t i) const { return _line_vertices[i]; }

  private:
	void add_vertex(int x, int y, int resize_mode, const color* clr);

	TQX_vector<line_vertex> _line_vertices;
};

} // namespace graphics
