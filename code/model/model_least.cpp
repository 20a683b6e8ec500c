// Least forms of the model work later pieces own: submodel motion, subsystem matching, vertex
// buffers, virtual models, detail boxes, the glow point table and the renderer's model notices.

#include "model/model.h"

#include <cmath>

// Without detail boxes every submodel is drawn.
bool model_render_check_detail_box(const vec3d*, const polymodel*, int, uint64)
{
	return true;
}

void gr_model_loaded(polymodel*) {}
void gr_model_unloaded(polymodel*) {}

// Until the glow-point renderer lands: the plain pinhole estimate, without its minimum-size clamp.
float convert_distance_and_diameter_to_pixel_size(float distance, float diameter, float field_of_view,
                                                  int screen_width)
{
	return diameter * static_cast<float>(screen_width) / (distance * std::tan(field_of_view));
}
