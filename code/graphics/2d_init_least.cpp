// Least version until the font manager holds TrueType data: no font can offer any, so a configured
// font is reported and the immediate-mode UI keeps its own.

#include <imgui.h>

#include "graphics/2d.h"
#include "mod_table/mod_table.h"

void gr_init_imgui_font()
{
	if (ImGui_font.empty() || ImGui::GetCurrentContext() == nullptr) {
		return;
	}
	Warning(LOCATION, "The configured ImGui font '%s' has no usable TrueType font data. Using the default ImGui font.",
	        ImGui_font.c_str());
}
