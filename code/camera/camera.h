#pragma once

// Cameras: the least the game shell calls until the camera module lands.

void cam_do_frame(float frametime);
void cam_close();

class object;

// The camera that follows the player's ship out through the warp effect.
class warp_camera {
  public:
	explicit warp_camera(object* objp = nullptr) : m_objp(objp) {}
	object* get_object() const { return m_objp; }

  private:
	object* m_objp;
};
extern warp_camera Warp_camera;
