// Least forms of the model work later pieces own: the renderer's model notices and the glow
// sprites' pixel size.

#include "model/model.h"

#include <cmath>

void gr_model_loaded(polymodel*) {}
void gr_model_unloaded(polymodel*) {}

// Until the glow-point renderer lands: the plain pinhole estimate, without its minimum-size clamp.
float convert_distance_and_diameter_to_pixel_size(float distance, float diameter, float field_of_view,
                                                  int screen_width)
{
	return diameter * static_cast<float>(screen_width) / (distance * std::tan(field_of_view));
}
