// Least versions of the graphics core's GPU queries, debug groups, immediate-mode frame and
// statistics: they forward to the backend operations in gr_screen where a backend set them.

#include "graphics/2d.h"

#include <imgui.h>
#include <imgui_internal.h>

bool gr_is_capable(gr_capability capability)
{
	// Without a backend operation the answer is false for each capability, so callers take the
	// path that needs no special support.
	return gr_screen.gf_is_capable != nullptr && gr_screen.gf_is_capable(capability);
}

int gr_create_query_object()
{
	// -1 stands for no query when the backend sets no create operation; the other query calls pass
	// the handle on without checking it.
	return gr_screen.gf_create_query_object != nullptr ? gr_screen.gf_create_query_object() : -1;
}

void gr_query_value(int query, QueryType type)
{
	if (gr_screen.gf_query_value != nullptr) {
		gr_screen.gf_query_value(query, type);
	}
}

bool gr_query_value_available(int query)
{
	// With no backend this stays false, so code that waits for a result before reading it must not
	// loop on it without limit.
	return gr_screen.gf_query_value_available != nullptr && gr_screen.gf_query_value_available(query);
}

std::uint64_t gr_get_query_value(int query)
{
	return gr_screen.gf_get_query_value != nullptr ? gr_screen.gf_get_query_value(query) : 0;
}

void gr_delete_query_object(int query)
{
	if (gr_screen.gf_delete_query_object != nullptr) {
		gr_screen.gf_delete_query_object(query);
	}
}

namespace graphics {

DebugScope::DebugScope(const char* name)
{
	// Push and pop are tested separately, so a backend has to set both or neither to keep its
	// groups balanced.
	if (gr_screen.gf_push_debug_group != nullptr) {
		gr_screen.gf_push_debug_group(name);
	}
}

DebugScope::~DebugScope()
{
	if (gr_screen.gf_pop_debug_group != nullptr) {
		gr_screen.gf_pop_debug_group();
	}
}

} // namespace graphics

bool gr_imgui_frame_active()
{
	const ImGuiContext* context = ImGui::GetCurrentContext();
	return context != nullptr && context->WithinFrameScope;
}

void gr_imgui_begin_frame()
{
	// ImGui::NewFrame needs a current context and must not run twice before the frame ends, so a
	// repeated call within a frame does nothing.
	if (gr_screen.gf_imgui_new_frame == nullptr || ImGui::GetCurrentContext() == nullptr || gr_imgui_frame_active()) {
		return;
	}
	gr_screen.gf_imgui_new_frame();
	ImGui::NewFrame();
}

gr_debug_stats gr_get_debug_stats()
{
	return {};
}

gr_memory_stats gr_get_memory_stats()
{
	return {};
}
