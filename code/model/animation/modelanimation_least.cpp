#include "model/animation/modelanimation.h"

namespace animation {

void ModelAnimation::stepAnimations(float, polymodel_instance*) {}

} // namespace animation
