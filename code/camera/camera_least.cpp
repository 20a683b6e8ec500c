#include "camera/camera.h"
#include "globalincs/least_calls.h"

void cam_do_frame(float) {}
void cam_close() { least_calls::note("cam_close"); }
