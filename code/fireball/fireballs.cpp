#include "fireball/fireballs.h"

#include "object/object.h"

void fireball_delete(object*) {}
void fireball_process_post(object*, float) {}

bool fireball_is_perishable(const object*)
{
	return true;
}

TQX_vector<fireball> Fireballs;

void fireball_get_color(int, float* r, float* g, float* b)
{
	*r = *g = *b = 0.0f;
}

namespace {
fireball* fireball_of(const object* objp)
{
	return objp->instance >= 0 && objp->instance < static_cast<int>(Fireballs.size()) ? &Fireballs[objp->instance]
	                                                                                 : nullptr;
}
} // namespace

float fireball_lifeleft_percent(object* objp)
{
	const fireball* fb = fireball_of(objp);
	return fb ? fb->lifeleft_percent : 0.0f;
}

bool fireball_is_warp(object* objp)
{
	const fireball* fb = fireball_of(objp);
	return fb && fb->is_warp;
}

float fireball_wormhole_intensity(object* objp)
{
	const fireball* fb = fireball_of(objp);
	return fb ? fb->wormhole_intensity : 0.0f;
}
