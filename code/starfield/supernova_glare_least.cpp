#include "starfield/supernova.h"

// Least version until the supernova lands: it never starts.

float sn_shudder = 0.45f;

float supernova_sunspot_pct()
{
	return 0.0f;
}

bool supernova_camera_cut()
{
	return supernova_stage() >= static_cast<int>(SUPERNOVA_STAGE::HIT);
}
