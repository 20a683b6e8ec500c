// The marker of the selected navigation point: a bracket with its name, through the HUD's list of
// things to bracket this frame.

#include "autopilot/autopilot.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudtarget.h"
#include "render/3d.h"

void hud_draw_navigation()
{
	if (CurrentNav < 0 || CurrentNav >= static_cast<int>(Navs.size())) {
		return;
	}
	const NavPoint& nav = Navs[static_cast<size_t>(CurrentNav)];
	if ((nav.flags & NP_VALIDTYPE) == 0 || (nav.flags & (NP_HIDDEN | NP_NOACCESS)) != 0) {
		return;
	}
	const ubyte* rgb = (nav.flags & NP_VISITED) != 0 ? nav.visited_color : nav.normal_color;
	color col;
	gr_init_alphacolor(&col, rgb[0], rgb[1], rgb[2], 240);

	const vec3d* pos = nav.GetPosition();
	vertex v{};
	g3_rotate_vertex(&v, pos);
	g3_project_vertex(&v);
	// Outside the cockpit the point is not this view's to mark.
	if ((Viewer_mode & VM_NOT_COCKPIT) != 0) {
		return;
	}
	hud_target_add_display_list(nullptr, &v, pos, 0, &col, nav.m_NavName, 1);
}
