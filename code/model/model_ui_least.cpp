// Interface screens draw no models yet, so there is nothing cached to free.

#include "model/model.h"

void model_clear_cached_ui_render_instances() {}

void model_process_cached_ui_render_instances() {}
