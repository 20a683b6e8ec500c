#include "model/animation/modelanimation.h"
#include "globalincs/least_calls.h"

namespace animation {

void ModelAnimation::stepAnimations(float, polymodel_instance*) {}

} // namespace animation

void animation::ModelAnimation::stopAnimations()
{
	least_calls::note("stopAnimations");
}
