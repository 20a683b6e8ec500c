/*
 * Draws an ImGui window with recent frame times, a bar of per-category shares, graphics counters
 * and memory figures. profiler_overlay_frame() drives it: it has the profiler process the frame,
 * takes a snapshot, records the elapsed time, and then calls the drawing helpers. The formatting,
 * averaging and segment functions only compute values, which the helpers put on screen. History
 * and cached memory figures live in unlocked file-level variables, so the calls must stay on one
 * thread.
 */
#include "tracing/profiler_overlay.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include <imgui.h>

#include "graphics/2d.h"
#include "io/timer.h"
#include "model/model.h"
#include "object/object.h"
#include "osapi/android_bridge.h"
#include "parse/hash.h"
#include "scripting/scripting.h"
#include "sound/sound.h"

namespace tracing {
namespace overlay {
namespace {

const ImU32 Background_color = IM_COL32(35, 35, 35, 255);
const ImU32 Outline_color = IM_COL32(80, 80, 80, 255);
// Grey is set apart for the remainder: name_color() uses a saturation of 0.55, so named categories
// come out tinted.
const ImU32 Other_color = IM_COL32(130, 130, 130, 255);

// Oldest first and never longer than HISTORY_SIZE, a limit the fixed array in draw_frame_graph()
// depends on.
TQX_deque<float> History_ms;
// Zero means there is no previous frame to measure from.
uint64_t Last_frame_ns = 0;

struct memory_stats_cache {
	object_memory_stats objects;
	model_memory_stats models;
	gr_memory_stats graphics;
	os_memory_stats process;
	sound_memory_stats sound;
	scripting_memory_stats scripting;
};
memory_stats_cache Memory_stats;
// Has a meaning only once Memory_stats_initialized is set.
int Last_memory_stats_refresh_ms = 0;
bool Memory_stats_initialized = false;

// Gathers the figures again only after the refresh interval has passed; until then the window
// shows the cached ones. The separate flag lets the first call through even if the timer is still
// below the interval.
void refresh_memory_stats()
{
	const int now = timer_get_milliseconds();
	if (Memory_stats_initialized && now - Last_memory_stats_refresh_ms < MEMORY_STATS_REFRESH_INTERVAL_MS) {
		return;
	}
	Memory_stats.objects = obj_get_memory_stats();
	Memory_stats.models = model_get_memory_stats();
	Memory_stats.graphics = gr_get_memory_stats();
	Memory_stats.process = os_get_memory_stats();
	Memory_stats.sound = snd_get_memory_stats();
	Memory_stats.scripting = scripting_get_memory_stats();
	Last_memory_stats_refresh_ms = now;
	Memory_stats_initialized = true;
}

void draw_frame_graph()
{
	const float mean = history_mean(History_ms);
	// The rate comes from the mean time and is not a mean of rates: frames of 10 and 30 ms average
	// 20 ms and show 50 FPS. A zero mean prints 0 instead of dividing by it.
	ImGui::Text("Avg: %.2f ms (%.0f FPS)   Median: %.2f ms", static_cast<double>(mean),
	            mean > 0.0f ? 1000.0 / static_cast<double>(mean) : 0.0, static_cast<double>(history_median(History_ms)));

	// The history is a deque; the plot wants contiguous values.
	float values[HISTORY_SIZE] = {};
	std::copy(History_ms.begin(), History_ms.end(), values);
	ImGui::TextUnformatted("ms");
	// The text after ## is an id and is not displayed. FLT_MAX for both limits makes ImGui scale
	// the plot to the values it is given.
	ImGui::PlotLines("##frametime_ms", values, static_cast<int>(History_ms.size()), 0, nullptr, FLT_MAX, FLT_MAX,
	                 ImVec2(ImGui::GetContentRegionAvail().x, 90.0f));
}

void draw_budget_bar(const frame_overlay_snapshot& snapshot)
{
	const auto segments = budget_segments(snapshot);
	if (segments.empty()) {
		return;
	}

	// Draw-list calls take screen coordinates, hence the screen position of the cursor.
	const ImVec2 origin = ImGui::GetCursorScreenPos();
	const ImVec2 size(ImGui::GetContentRegionAvail().x, 22.0f);
	ImDrawList* draw = ImGui::GetWindowDrawList();
	draw->AddRectFilled(origin, ImVec2(origin.x + size.x, origin.y + size.y), Background_color, 3.0f);
	const auto extents = segment_extents(segments, origin.x, size.x);
	for (size_t i = 0; i < segments.size(); ++i) {
		draw->AddRectFilled(ImVec2(extents[i].first, origin.y), ImVec2(extents[i].second, origin.y + size.y),
		                    segments[i].color);
	}
	// Drawn after the segments so that they do not cover the outline.
	draw->AddRect(origin, ImVec2(origin.x + size.x, origin.y + size.y), Outline_color, 3.0f, 0, 1.0f);
	// Draw-list shapes do not advance the layout. This reserves their area; without it the legend
	// would be placed over the bar.
	ImGui::Dummy(size);

	for (size_t i = 0; i < segments.size(); ++i) {
		// All swatches share one label, so the index is pushed to give each its own ImGui id.
		ImGui::PushID(static_cast<int>(i));
		ImGui::ColorButton("##swatch", ImGui::ColorConvertU32ToFloat4(segments[i].color),
		                   ImGuiColorEditFlags_NoTooltip | ImGuiColorEditFlags_NoBorder, ImVec2(12.0f, 12.0f));
		ImGui::SameLine();
		ImGui::Text("%s: %.2f ms (%.1f%%)", segments[i].name.c_str(), static_cast<double>(segments[i].ms),
		            segments[i].pct);
		ImGui::PopID();
	}
}

void draw_graphics_stats()
{
	const gr_debug_stats stats = gr_get_debug_stats();
	// Leaves before the separator and heading, so no empty section appears when neither group of
	// counters is valid.
	if (!stats.uniform_buffer_valid && !stats.draw_stats_valid) {
		return;
	}
	ImGui::Separator();
	ImGui::TextUnformatted("Graphics API stats (-gr_debug)");
	if (stats.uniform_buffer_valid) {
		ImGui::Text("Uniform buffer: %zu / %zu bytes used", stats.uniform_buffer_used, stats.uniform_buffer_size);
	}
	if (stats.draw_stats_valid) {
		ImGui::Text("Draw calls: %d (%d indexed)", stats.draw_calls, stats.draw_indexed_calls);
		ImGui::Text("Vertices: %d   Indices: %d", stats.total_vertices, stats.total_indices);
		ImGui::Text("Material applies: %d (%d failed, %d no pipeline)", stats.apply_material_calls,
		            stats.apply_material_failures, stats.no_pipeline_skips);
		ImGui::Text("Descriptor sets: %d   writes: %d   pipelines: %zu", stats.descriptor_sets_allocated,
		            stats.descriptor_writes, stats.pipeline_count);
		if (stats.on_demand_texture_uploads > 0) {
			ImGui::Text("On-demand texture uploads: %d", stats.on_demand_texture_uploads);
		}
	}
}

// Reads only the cache, so refresh_memory_stats() has to run first. Groups with a valid flag are
// left out while it is unset, rather than shown as zeros.
void draw_memory_sections()
{
	const memory_stats_cache& stats = Memory_stats;

	if (stats.process.valid) {
		ImGui::Separator();
		ImGui::Text("Process (RSS): %s", format_bytes(static_cast<size_t>(stats.process.resident_bytes)).c_str());
	}

	ImGui::Separator();
	ImGui::TextUnformatted("Object Management");
	ImGui::Text("Objects: %d / %d (peak %d)", stats.objects.objects_used, stats.objects.objects_max,
	            stats.objects.objects_peak);
	ImGui::Text("Ships:   %d / %d", stats.objects.ships_used, stats.objects.ships_max);
	ImGui::Text("Weapons: %d / %d", stats.objects.weapons_used, stats.objects.weapons_max);

	const gr_memory_stats& gr = stats.graphics;
	if (stats.models.valid || gr.model_heap_valid || gr.locked_bitmap_ram_valid) {
		ImGui::Separator();
		ImGui::TextUnformatted("Assets");
		if (stats.models.valid) {
			ImGui::Text("Models loaded: %d", stats.models.model_count);
			ImGui::Text("  Vertex data: %s   Index data: %s   BSP/collision: %s",
			            format_bytes(stats.models.vertex_bytes).c_str(), format_bytes(stats.models.index_bytes).c_str(),
			            format_bytes(stats.models.bsp_data_bytes).c_str());
		}
		if (gr.locked_bitmap_ram_valid) {
			ImGui::Text("Bitmaps (locked): %s", format_bytes(gr.locked_bitmap_ram_bytes).c_str());
		}
		if (gr.model_heap_valid) {
			ImGui::Text("GPU model vertex heap: %s / %s", format_bytes(gr.model_vertex_heap_used).c_str(),
			            format_bytes(gr.model_vertex_heap_size).c_str());
			ImGui::Text("GPU model index heap:  %s / %s", format_bytes(gr.model_index_heap_used).c_str(),
			            format_bytes(gr.model_index_heap_size).c_str());
		}
		if (gr.gpu_purpose_valid) {
			ImGui::Text("GPU textures: %s   geometry: %s   render targets: %s",
			            format_bytes(gr.gpu_texture_bytes).c_str(), format_bytes(gr.gpu_geometry_bytes).c_str(),
			            format_bytes(gr.gpu_render_target_bytes).c_str());
		}
	}

	ImGui::Separator();
	ImGui::TextUnformatted("Subsystems");
	ImGui::Text("Audio buffers: %s", format_bytes(stats.sound.audio_buffer_bytes).c_str());
	if (stats.scripting.valid) {
		ImGui::Text("Lua heap: %s", format_bytes(stats.scripting.lua_heap_bytes).c_str());
	}
}

} // namespace

// Uses steps of 1024: 1536 gives "1.50 KB" and 1023 gives "1023 B". The unit is picked before
// rounding, so 1048575 prints as "1024.00 KB".
TQX_string format_bytes(size_t bytes)
{
	char buffer[32];
	if (bytes >= 1073741824) {
		snprintf(buffer, sizeof(buffer), "%.2f GB", static_cast<double>(bytes) / 1073741824.0);
	} else if (bytes >= 1048576) {
		snprintf(buffer, sizeof(buffer), "%.2f MB", static_cast<double>(bytes) / 1048576.0);
	} else if (bytes >= 1024) {
		snprintf(buffer, sizeof(buffer), "%.2f KB", static_cast<double>(bytes) / 1024.0);
	} else {
		snprintf(buffer, sizeof(buffer), "%zu B", bytes);
	}
	return buffer;
}

float history_mean(const TQX_deque<float>& history)
{
	if (history.empty()) {
		return 0.0f;
	}
	float sum = 0.0f;
	for (const float value : history) {
		sum += value;
	}
	return sum / static_cast<float>(history.size());
}

// Sorts a copy, because the history itself must stay in time order. The values 10, 50, 20, 30 sort
// to 10, 20, 30, 50 and give (30 + 20) / 2 = 25. The early return also keeps middle - 1 from
// wrapping around on an empty history.
float history_median(const TQX_deque<float>& history)
{
	if (history.empty()) {
		return 0.0f;
	}
	TQX_vector<float> sorted(history.begin(), history.end());
	std::sort(sorted.begin(), sorted.end());
	const size_t middle = sorted.size() / 2;
	if (sorted.size() % 2 == 0) {
		return (sorted[middle] + sorted[middle - 1]) / 2.0f;
	}
	return sorted[middle];
}

// Derives the hue from the name alone, so a category keeps its colour when its rank changes
// between frames. A hash of 725 gives 725 % 360 = 5, a hue of 5/360. Different names can land on
// the same hue.
uint32_t name_color(const TQX_string& name)
{
	const float hue = static_cast<float>(hash_fnv1a(name.data(), name.size()) % 360) / 360.0f;
	float r, g, b;
	ImGui::ColorConvertHSVtoRGB(hue, 0.55f, 0.95f, r, g, b);
	return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, 1.0f));
}

// Shares are relative to the snapshot's total: 5,000,000 of 20,000,000 ns becomes 25 % and 5 ms. A
// zero total returns no segments, which avoids the division and makes draw_budget_bar() draw
// nothing. Contributors keep their order and the remainder goes last.
TQX_vector<budget_segment> budget_segments(const frame_overlay_snapshot& snapshot)
{
	TQX_vector<budget_segment> segments;
	if (snapshot.total_nanosec == 0) {
		return segments;
	}
	const auto add = [&](const TQX_string& name, uint64_t nanosec, uint32_t color) {
		budget_segment segment;
		segment.name = name;
		segment.pct = static_cast<double>(nanosec) * 100.0 / static_cast<double>(snapshot.total_nanosec);
		segment.ms = static_cast<float>(nanosec) / 1000000.0f;
		segment.color = color;
		segments.push_back(segment);
	};
	for (const auto& contributor : snapshot.top_contributors) {
		add(contributor.name, contributor.self_nanosec, name_color(contributor.name));
	}
	if (snapshot.other_nanosec != 0) {
		add("Other", snapshot.other_nanosec, Other_color);
	}
	return segments;
}

// Each segment starts where the previous one ended, and the last is pinned to the right edge so
// rounding leaves no gap. With left 100, width 200 and shares of 50, 30 and 20 %, the extents are
// 100-200, 200-260 and 260-300.
TQX_vector<std::pair<float, float>> segment_extents(const TQX_vector<budget_segment>& segments, float left,
                                                     float width)
{
	TQX_vector<std::pair<float, float>> extents;
	float x = left;
	for (size_t i = 0; i < segments.size(); ++i) {
		const bool last = i + 1 == segments.size();
		const float right = last ? left + width : x + width * static_cast<float>(segments[i].pct / 100.0);
		extents.emplace_back(x, right);
		x = right;
	}
	return extents;
}

// Returns the live history, which changes with later frames and is emptied when profiling is
// inactive; copy it to keep the values.
const TQX_deque<float>& frame_history()
{
	return History_ms;
}

} // namespace overlay

void profiler_overlay_frame()
{
	using namespace overlay;

	// Forgetting the last time stamp as well keeps the inactive period from showing up as one huge
	// frame when profiling resumes.
	if (!frame_profiling_active()) {
		History_ms.clear();
		Last_frame_ns = 0;
		return;
	}

	frame_profile_process_frame();
	const frame_overlay_snapshot snapshot = get_frame_profiler_overlay_snapshot();

	const uint64_t now = timer_get_nanoseconds();
	// The first active frame only sets the time stamp, so the window says it is collecting data.
	// Later calls add one sample each and drop at most one, which is enough to hold the size
	// limit.
	if (Last_frame_ns != 0) {
		History_ms.push_back(static_cast<float>(now - Last_frame_ns) / 1000000.0f);
		if (History_ms.size() > HISTORY_SIZE) {
			History_ms.pop_front();
		}
	}
	Last_frame_ns = now;

	gr_imgui_begin_frame();
	// The sample is already stored by now, so the history keeps growing even when nothing can be
	// drawn.
	if (!gr_imgui_frame_active()) {
		return;
	}

	// Position and size are only first-use defaults; after that the user can move and resize the
	// window.
	ImGui::SetNextWindowPos(ImVec2(20.0f, 20.0f), ImGuiCond_FirstUseEver);
	ImGui::SetNextWindowSize(ImVec2(380.0f, 480.0f), ImGuiCond_FirstUseEver);
	ImGui::Begin("Frame Profiler", nullptr, ImGuiWindowFlags_NoFocusOnAppearing);

	if (History_ms.empty()) {
		ImGui::TextUnformatted("Collecting data...");
	} else {
		draw_frame_graph();
		ImGui::Separator();
		draw_budget_bar(snapshot);
	}

	draw_graphics_stats();
	// Runs outside the header's condition, so the figures are current when a collapsed section is
	// opened.
	refresh_memory_stats();
	if (ImGui::CollapsingHeader("Memory", ImGuiTreeNodeFlags_DefaultOpen)) {
		draw_memory_sections();
	}

	// ImGui requires End() for every Begin(), whatever Begin() returned.
	ImGui::End();
}

} // namespace tracing
