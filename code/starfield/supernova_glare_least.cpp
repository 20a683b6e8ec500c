#include "starfield/supernova.h"

// Least version until the supernova lands: it never starts.

float sn_shudder = 0.45f;

float supernova_sunspot_pct()
{
	return 0.0f;
}
