#include "graphics/post_processing.h"

// Until the post-processing table is read only the built-in selection effect exists.
TQX_vector<ship_effect> Ship_effects = {ship_effect{"VT1 Ship select", false, false, 0}};
