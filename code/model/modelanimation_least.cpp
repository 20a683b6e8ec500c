/*
 * Satisfies the table-parsing call with a body that parses nothing.
 */
#include "model/modelanimation.h"

namespace animation {
void ModelAnimationParseHelper::parseTables() {}
} // namespace animation
