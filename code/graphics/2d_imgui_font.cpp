// The debug interface's font: the TrueType font the game settings name, at its table size.

#include <climits>
#include <cmath>
#include <cstring>

#include <imgui.h>

#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "mod_table/mod_table.h"

void gr_init_imgui_font()
{
	// An ImGui context must exist before this call, or it returns without a warning.
	if (ImGui_font.empty() || ImGui::GetCurrentContext() == nullptr) {
		return;
	}
	// The cast gives null for a font of another class, which the check below turns into the
	// fallback.
	const auto* fnt = dynamic_cast<const font::NVGFont*>(font::FontManager::getFont(ImGui_font));
	const font::TrueTypeFontData* data = font::FontManager::getTrueTypeFontData(ImGui_font);
	// The atlas takes the length as an int, so a size above INT_MAX is refused before the cast
	// further down.
	if (fnt == nullptr || data == nullptr || data->data == nullptr || data->size <= 100 ||
	    data->size > static_cast<size_t>(INT_MAX)) {
		Warning(LOCATION, "The configured ImGui font '%s' has no usable TrueType font data. Using the default ImGui font.",
		        ImGui_font.c_str());
		return;
	}
	float size = fnt->getSize();
	// NaN would pass the test against zero, hence isfinite. A bad size costs only the size: the
	// font is still loaded, at 13.
	if (!std::isfinite(size) || size <= 0.0f) {
		Warning(LOCATION, "ImGui font '%s' has an invalid size (%g). Using the default size of %.0f.", ImGui_font.c_str(),
		        static_cast<double>(size), 13.0);
		size = 13.0f;
	}
	// The atlas frees what it is given with the interface's own allocator.
	void* copy = ImGui::MemAlloc(data->size);
	if (copy == nullptr) {
		Warning(LOCATION, "Failed to allocate memory for ImGui font '%s'. Using the default ImGui font.",
		        ImGui_font.c_str());
		return;
	}
	std::memcpy(copy, data->data.get(), data->size);
	ImGuiIO& io = ImGui::GetIO();
	ImFont* added = io.Fonts->AddFontFromMemoryTTF(copy, static_cast<int>(data->size), size);
	if (added == nullptr) {
		Warning(LOCATION, "Failed to register ImGui font '%s'. Using the default ImGui font.", ImGui_font.c_str());
		return;
	}
	// Reached only after the atlas accepted the font; the failure paths above leave FontDefault as
	// it was.
	io.FontDefault = added;
	mprintf(("ImGui font '%s' registered successfully.\n", ImGui_font.c_str()));
}
