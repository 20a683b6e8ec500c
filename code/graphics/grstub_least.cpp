// Least version of the stub backend: only the slots the graphics core itself calls are filled.

#include "graphics/2d.h"
#include "graphics/grstub.h"

// Defines the same two functions as grstub.cpp, so a program can link only one of the two. Slots
// not assigned here keep whatever gr_screen already held.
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
	s.gf_zbuffer_get = [] { return 0; };
	s.gf_zbuffer_set = [](int) { return 0; };
	s.gf_zbuffer_clear = [](int) {};
	s.gf_stencil_set = [](int) { return 0; };
	s.gf_set_cull = [](int) { return 0; };
	s.gf_set_clear_color = [](int, int, int) {};
	s.gf_create_buffer = [](BufferType, BufferUsageHint, bool) { return gr_buffer_handle::invalid(); };
	s.gf_delete_buffer = [](gr_buffer_handle) {};
	s.gf_update_buffer_data = [](gr_buffer_handle, size_t, const void*) {};
	s.gf_update_buffer_data_offset = [](gr_buffer_handle, size_t, size_t, const void*) {};
	s.gf_is_capable = [](gr_capability) { return false; };
	// No property has an answer here, the uniform offset alignment included: destination stays
	// unwritten, so callers need a default of their own.
	s.gf_get_property = [](gr_property, void*) { return false; };
	s.gf_set_viewport = [](int, int, int, int) {};
	s.gf_openxr_flip = [] { return false; };
}

// Leaves the screen size and colour layouts untouched.
bool gr_stub_init()
{
	return true;
}
