#include "camera/camera.h"

void cam_do_frame(float) {}
void cam_close() {}
warp_camera Warp_camera;
