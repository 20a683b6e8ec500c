#pragma once

// The decals of one frame, grouped by their bitmap triple, each group one instanced draw of a unit
// box given by its instance matrix.

#include <map>
#include <tuple>

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

namespace graphics {

class decal_draw_list {
  public:
	// (diffuse, glow, normal) bitmap handles, -1 for none.
	using decal_batch_info = std::tuple<int, int, int>;

	decal_draw_list() = default;

	// Adds the instance matrix to the group of the three bitmaps when its box can be in view; the
	// alpha travels in the matrix and has no effect here.
	void add_decal(int diffuse, int glow, int normal, float alpha, const matrix4& instance);
	void render();

	// The renderer's box geometry and decal shader, made once at start-up.
	static void globalInit();
	static void globalShutdown();

	size_t group_count() const { return _draws.size(); }
	size_t decal_count() const;

  private:
	std::map<decal_batch_info, TQX_vector<matrix4>> _draws;
};

} // namespace graphics
