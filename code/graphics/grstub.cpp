// The stub backend: every operation does nothing and answers a neutral value, so the engine runs
// without a GPU (headless servers, tools, tests).

#include "graphics/grstub.h"

#include "bmpman/bmpman.h"
#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "graphics/material.h"

namespace {

void stub_render_rocket_primitives(interface_material*, primitive_type, vertex_layout*, int, gr_buffer_handle,
                                   gr_buffer_handle)
{
}

// The null pointer says that no window stands behind this backend, so code that asks for a
// viewport has to test the result before using it.
std::unique_ptr<os::Viewport> stub_create_viewport(const os::ViewPortProperties&)
{
	return nullptr;
}

} // namespace

// Assigns the slots of the global gr_screen in place, so it has to run before the first call
// through any of them. The bodies capture nothing and keep no state: what one slot is told, such
// as a depth mode or a clear colour, is never reported back by another. A second call only assigns
// the same bodies again.
void gr_stub_init_function_pointers()
{
	auto& s = gr_screen;
	s.gf_flip = [] {};
	s.gf_setup_frame = [] {};
	s.gf_set_clip = [](int, int, int, int, int) {};
	s.gf_reset_clip = [] {};
	s.gf_clear = [] {};
	s.gf_print_screen = [](const char*) {};
	s.gf_blob_screen = [] { return TQX_string(); };
	// These four have no stub behaviour of their own; do-nothing bodies keep callers that do not
	// test the slot from throwing. The debug-interface slots stay empty: their caller tests them.
	s.gf_dump_envmap = [](const char*) {};
	s.gf_calculate_irrmap = [] {};
	s.gf_zbuffer_get = [] { return 0; };
	s.gf_zbuffer_set = [](int) { return 0; };
	s.gf_zbuffer_clear = [](int) {};
	s.gf_stencil_set = [](int) { return 0; };
	s.gf_stencil_clear = [] {};
	s.gf_alpha_mask_set = [](int, float) { return 0; };
	// Hands out 1 where most neighbours answer 0. gf_restore_screen and gf_free_screen ignore
	// their argument, so they take this number like any other.
	s.gf_save_screen = [] { return 1; };
	s.gf_restore_screen = [](int) {};
	s.gf_free_screen = [](int) {};
	s.gf_get_region = [](int, int, int, ubyte*) {};
	s.gf_set_cull = [](int) { return 0; };
	s.gf_set_color_buffer = [](int) { return 0; };
	s.gf_preload = [](int, int) { return 0; };
	s.gf_set_clear_color = [](int, int, int) {};
	s.gf_bm_free_data = [](bitmap_slot*, bool) {};
	s.gf_bm_create = [](bitmap_slot*) {};
	s.gf_bm_init = [](bitmap_slot*) {};
	s.gf_bm_page_in_start = [] {};
	s.gf_bm_page_in_prepare = [] {};
	// Reports success although the bitmap is not touched: a caller that goes on to read it finds
	// what it held before the call.
	s.gf_bm_data = [](int, bitmap*) { return true; };
	s.gf_bm_make_render_target = [](int, int*, int*, int*, int*, int) { return 0; };
	s.gf_bm_set_render_target = [](int, int) { return 0; };
	s.gf_set_texture_addressing = [](int) {};
	// No storage is made and the handle is the invalid one. The update, flush, delete and draw
	// slots below ignore their handles, so it can pass through them without a test.
	s.gf_create_buffer = [](BufferType, BufferUsageHint, bool) { return gr_buffer_handle::invalid(); };
	s.gf_delete_buffer = [](gr_buffer_handle) {};
	s.gf_update_buffer_data = [](gr_buffer_handle, size_t, const void*) {};
	s.gf_update_buffer_data_offset = [](gr_buffer_handle, size_t, size_t, const void*) {};
	// There is no memory to map, so a caller has to check for null before writing through the
	// pointer.
	s.gf_map_buffer = [](gr_buffer_handle) -> void* { return nullptr; };
	s.gf_flush_mapped_buffer = [](gr_buffer_handle, size_t, size_t) {};
	s.gf_update_transform_buffer = [](void*, size_t) {};
	s.gf_post_process_set_effect = [](const char*, int, const vec3d*) {};
	s.gf_post_process_set_defaults = [] {};
	s.gf_post_process_begin = [] {};
	s.gf_post_process_end = [] {};
	s.gf_post_process_save_zbuffer = [] {};
	s.gf_post_process_restore_zbuffer = [] {};
	s.gf_deferred_lighting_begin = [](bool) {};
	s.gf_deferred_lighting_msaa = [] {};
	s.gf_deferred_lighting_end = [] {};
	s.gf_deferred_lighting_finish = [] {};
	s.gf_scene_texture_begin = [] {};
	s.gf_scene_texture_end = [] {};
	s.gf_copy_effect_texture = [] {};
	s.gf_zbias = [](int) {};
	s.gf_set_fill_mode = [](int) {};
	s.gf_set_line_width = [](float) {};
	s.gf_sphere = [](material*, float) {};
	s.gf_maybe_create_shader = [](shader_type, unsigned int) { return -1; };
	s.gf_recompile_all_shaders = [](const std::function<void(size_t, size_t)>&) {};
	s.gf_clear_states = [] {};
	s.gf_update_texture = [](int, int, const ubyte*, int, int) {};
	// Both sizes become 0 along with the null result, so a loop over width times height pixels
	// runs zero times. Neither size pointer may be null, because both are written without a test.
	s.gf_get_bitmap_from_texture = [](int, int* width, int* height) -> void* {
		*width = 0;
		*height = 0;
		return nullptr;
	};
	s.gf_shadow_map_start = [](matrix4*, const matrix*, vec3d*, bool) {};
	s.gf_shadow_map_end = [] {};
	s.gf_start_decal_pass = [] {};
	s.gf_stop_decal_pass = [] {};
	s.gf_render_model = [](model_material*, indexed_vertex_source*, vertex_buffer*, size_t) {};
	s.gf_render_shadow_draw = [](gr_buffer_handle, size_t, size_t, vertex_buffer*, indexed_vertex_source*, size_t) {};
	s.gf_render_shield_impact = [](shield_material*, primitive_type, vertex_layout*, gr_buffer_handle, int) {};
	s.gf_render_primitives = [](material*, primitive_type, vertex_layout*, int, int, gr_buffer_handle, size_t) {};
	s.gf_render_primitives_particle = [](particle_material*, primitive_type, vertex_layout*, int, int,
	                                     gr_buffer_handle) {};
	s.gf_render_primitives_distortion = [](distortion_material*, primitive_type, vertex_layout*, int, int,
	                                       gr_buffer_handle) {};
	s.gf_render_movie = [](movie_material*, primitive_type, vertex_layout*, int, gr_buffer_handle, size_t) {};
	s.gf_render_primitives_batched = [](batched_bitmap_material*, primitive_type, vertex_layout*, int, int,
	                                    gr_buffer_handle) {};
	s.gf_render_nanovg = [](nanovg_material*, primitive_type, vertex_layout*, int, int, gr_buffer_handle) {};
	s.gf_render_decals = [](decal_material*, primitive_type, vertex_layout*, int, const indexed_vertex_source&,
	                        const gr_buffer_handle&, int) {};
	s.gf_render_rocket_primitives = stub_render_rocket_primitives;
	s.gf_is_capable = [](gr_capability) { return false; };
	// The uniform offset alignment is the one property with an answer: destination must point to
	// an int, which receives 4, so an offset of 10 would round up to 12. For any other property
	// destination stays unwritten and the false result tells the caller not to read it.
	s.gf_get_property = [](gr_property property, void* destination) {
		if (property == gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT) {
			*static_cast<int*>(destination) = 4;
			return true;
		}
		return false;
	};
	s.gf_push_debug_group = [](const char*) {};
	s.gf_pop_debug_group = [] {};
	s.gf_create_query_object = [] { return -1; };
	s.gf_query_value = [](int, QueryType) {};
	// A query never becomes available here, so callers have to carry on without a result instead
	// of waiting for one.
	s.gf_query_value_available = [](int) { return false; };
	s.gf_get_query_value = [](int) -> std::uint64_t { return 0; };
	s.gf_delete_query_object = [](int) {};
	s.gf_create_viewport = stub_create_viewport;
	s.gf_use_viewport = [](os::Viewport*) {};
	s.gf_bind_uniform_buffer = [](uniform_block_type, size_t, size_t, gr_buffer_handle) {};
	// The null fence pairs with gf_sync_wait below, which answers true at once whatever it is
	// given, so waiting on the GPU never blocks.
	s.gf_sync_fence = []() -> gr_sync { return nullptr; };
	s.gf_sync_wait = [](gr_sync, std::uint64_t) { return true; };
	s.gf_sync_delete = [](gr_sync) {};
	s.gf_set_viewport = [](int, int, int, int) {};
	s.gf_screen_layer_begin = [](int) { return false; };
	s.gf_screen_layer_end = [] {};
	s.gf_override_fog = [](bool) {};
	s.gf_openxr_get_extensions = [] { return TQX_vector<const char*>(); };
	s.gf_openxr_test_capabilities = [] { return false; };
	s.gf_openxr_create_session = [] { return false; };
	s.gf_openxr_get_swapchain_format = [](const TQX_vector<std::int64_t>&) -> std::int64_t { return 0; };
	s.gf_openxr_acquire_swapchain_buffers = [] { return false; };
	s.gf_openxr_flip = [] { return false; };
}

bool gr_stub_init()
{
	// A res of 0 skips this block, and the size already held in gr_screen then stays as it is.
	if (gr_screen.res != 0) {
		gr_screen.res = 0;
		// The whole geometry follows, not the maxima alone: a centre area larger than the screen
		// would scale every HUD layout below its design size.
		gr_screen_resize(640, 480);
	}
	// Each mask is eight set bits moved up by the shift before it: 0xff shifted by 16 is 0xff0000,
	// by 8 it is 0xff00, by 0 it is 0xff. Shift and mask have to change together, and the three
	// masks must not overlap.
	Gr_red = {8, 16, 1, 0xff0000};
	Gr_green = {8, 8, 1, 0xff00};
	Gr_blue = {8, 0, 1, 0xff};
	Gr_t_red = Gr_red;
	Gr_t_green = Gr_green;
	Gr_t_blue = Gr_blue;
	return true;
}
