#include "model/animation/modelanimation.h"

namespace animation {

// The animation tables are not read yet: sets stay empty until they are.
void ModelAnimationParseHelper::parseTables() {}

} // namespace animation
