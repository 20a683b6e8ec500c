/*
 * Defines the shared warp-out camera, whose frame step moves nothing here.
 */
#include "camera/camera.h"

#include "globalincs/least_calls.h"

void cam_init() { LEAST_CALL(); }
void subtitles_close() { LEAST_CALL(); }

warp_camera Warp_camera;

void warp_camera::do_frame(float)
{
	least_calls::note("warp_camera::do_frame");
}
