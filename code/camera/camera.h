#pragma once

// Cameras: the least the game shell calls until the camera module lands.

void cam_do_frame(float frametime);
void cam_close();

// Per-level camera setup, and the subtitles closed with the cameras.
void cam_init();
void subtitles_close();

// The warp-out chase camera, stepped while the player's ship leaves through subspace.
class warp_camera {
  public:
	void do_frame(float frametime);
};
extern warp_camera Warp_camera;
