#include "camera/camera.h"

void cam_do_frame(float) {}
void cam_close() {}
