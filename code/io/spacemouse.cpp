#include "io/spacemouse.h"

namespace io {
namespace spacemouse {

void SpaceMouse::shutdownSharedSpaceMouse() {}

} // namespace spacemouse
} // namespace io
