// The decal draw list until the deferred decal pass lands: decals are grouped as the pass would
// draw them, every box counts as in view, and a render notes its groups and decals.

#include "globalincs/least_calls.h"
#include "graphics/decal_draw_list.h"

namespace graphics {

void decal_draw_list::add_decal(int diffuse, int glow, int normal, float, const matrix4& instance)
{
	_draws[decal_batch_info(diffuse, glow, normal)].push_back(instance);
}

size_t decal_draw_list::decal_count() const
{
	size_t n = 0;
	for (const auto& [key, matrices] : _draws) {
		n += matrices.size();
	}
	return n;
}

void decal_draw_list::render()
{
	least_calls::notef("decal_draw_list::render %zu %zu", _draws.size(), decal_count());
}

void decal_draw_list::globalInit()
{
	LEAST_CALL();
}

void decal_draw_list::globalShutdown()
{
	LEAST_CALL();
}

} // namespace graphics
