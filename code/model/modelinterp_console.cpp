// Debug-console switches of model drawing.

#include "debugconsole/console.h"
#include "model/model.h"

// Holds the global switches and the darkening distance that steer model drawing, and the console
// commands that change them while the game runs. The boolean commands hand a switch's address to
// dc_boolean_command, which does the parsing, while model_darkening and tiling parse their own
// arguments.
int Interp_lightning = 1;
int Model_texturing = 1;
int Model_polys = 1;
int tiling = 1;
float Interp_depth_scale = 1500.0f;

namespace {

bool dc_asks_help()
{
	return dc_optional_string_either("help", "--help");
}

bool dc_asks_status()
{
	return dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?");
}

} // namespace

DCF(Arcs, "Sets or toggles the boolean: Interp_lightning")
{
	dc_boolean_command("Arcs", "Interp_lightning", &Interp_lightning);
}

DCF(model_texturing, "Sets or toggles the boolean: Model_texturing")
{
	dc_boolean_command("model_texturing", "Model_texturing", &Model_texturing);
}

DCF(model_polys, "Sets or toggles the boolean: Model_polys")
{
	dc_boolean_command("model_polys", "Model_polys", &Model_polys);
}

// Help and status are tried before the number is read, because dc_stuff_float would otherwise be
// given those words to read as the new distance.
DCF(model_darkening, "Makes models darker with distance")
{
	if (dc_asks_help()) {
		dc_printf("Usage: model_darkening <float>\n");
		dc_printf("Sets the distance at which to start blacking out models (namely asteroids).\n");
		return;
	}
	if (dc_asks_status()) {
		dc_printf("model_darkening = %.1f\n", Interp_depth_scale);
		return;
	}
	dc_stuff_float(&Interp_depth_scale);
	dc_printf("model_darkening set to %.1f\n", Interp_depth_scale);
}

// Anything but a status request flips the switch, so two plain calls restore the old state.
DCF(tiling, "Toggles rendering of tiled textures (default is on)")
{
	if (dc_asks_status()) {
		dc_printf("Tiled textures are %s", tiling ? "ON" : "OFF");
		return;
	}
	tiling = !tiling;
	dc_printf(tiling ? "Tiled textures\n" : "Non-tiled textures\n");
}
