// The batched-submodel transform buffer and the alpha mask: thin wrappers of the backend slots.

#include "graphics/2d.h"

void gr_update_transform_buffer(void* data, size_t size)
{
	if (gr_screen.gf_update_transform_buffer) {
		gr_screen.gf_update_transform_buffer(data, size);
	}
}

int gr_alpha_mask_set(int mode, float alpha)
{
	return gr_screen.gf_alpha_mask_set ? gr_screen.gf_alpha_mask_set(mode, alpha) : 0;
}
