#pragma once

// The decals of one frame, grouped by their bitmap triple, each group one instanced draw of a unit
// box given by its instance matrix; the decal shader projects the textures onto the scene depth
// inside the box.

#include <map>
#include <optional>
#include <utility>

#include "globalincs/pstypes.h"
#include "graphics/material.h"
#include "graphics/util/UniformBuffer.h"
#include "math/vecmat.h"

namespace graphics {

// The per-frame globals of the decal pass (block DecalGlobals).
struct decal_globals {
	matrix4 viewMatrix;
	matrix4 projMatrix;
	matrix4 invViewMatrix;
	matrix4 invProjMatrix;
	vec2d viewportSize;
	float pad1[2];
};
static_assert(sizeof(decal_globals) == 272, "a layout shared with the shaders");

// One group's record (block DecalInfo).
struct decal_info {
	int diffuse_index;
	int glow_index;
	int normal_index;
	int diffuse_blend_mode;
	int glow_blend_mode;
	float pad[3];
};
static_assert(sizeof(decal_info) == 32, "a layout shared with the shaders");

class decal_draw_list {
  public:
	// Bitmap handles, -1 for none; groups are drawn in increasing (diffuse, glow, normal) order.
	struct decal_batch_info {
		int diffuse = -1;
		int glow = -1;
		int normal = -1;
		bool operator<(const decal_batch_info& other) const
		{
			if (diffuse != other.diffuse) {
				return diffuse < other.diffuse;
			}
			if (glow != other.glow) {
				return glow < other.glow;
			}
			return normal < other.normal;
		}
	};
	struct decal_draw_info {
		decal_material material;
		std::uint64_t uniform_offset = 0;
	};

	decal_draw_list() = default;
	decal_draw_list(const decal_draw_list&) = delete;
	decal_draw_list& operator=(const decal_draw_list&) = delete;

	// Adds the instance matrix to the group of the three bitmaps when its box can be in view; the
	// fading alpha travels in the matrix, so the argument has no effect here.
	void add_decal(int diffuse, int glow, int normal, float alpha, const matrix4& instance);
	// Draws every group between the renderer's decal-pass start and stop; needs the 3D frame.
	void render();

	// The box geometry and the decal shader, made when the decal system starts.
	static void globalInit();
	static void globalShutdown();

	size_t group_count() const { return _draws.size(); }
	size_t decal_count() const;

	// Whether any corner of the unit box under m lies inside the view volume.
	static bool check_box_in_view(const matrix4& m);

  private:
	void prepare_global_data();

	std::map<decal_batch_info, std::pair<decal_draw_info, TQX_vector<matrix4>>> _draws;
	std::optional<util::UniformBuffer> _buffer;
};

} // namespace graphics
