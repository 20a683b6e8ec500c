#pragma once

// Cameras: the least the game shell calls until the camera module lands.

void cam_do_frame(float frametime);
void cam_close();

// ---- Camera records ---------------------------------------------------------------------------

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

// The default vertical field of view of the player's view.
#define VIEWER_ZOOM_DEFAULT 0.75f

class object;

class camera {
  public:
	explicit camera(const char* name);
	const char* get_name() const { return m_name.c_str(); }
	float get_fov() const { return m_fov; }
	// A time above 0 would blend over that many seconds; until cameras move on their own it is immediate.
	void set_fov(float fov, float time = 0.0f);
	void set_position(const vec3d* pos) { m_pos = *pos; }
	void set_rotation(const matrix* orient) { m_orient = *orient; }
	void get_info(vec3d* position, matrix* orientation, bool = true) const;

  private:
	TQX_string m_name;
	float m_fov = VIEWER_ZOOM_DEFAULT;
	vec3d m_pos = vmd_zero_vector;
	matrix m_orient = vmd_identity_matrix;
};

// A handle of a camera that tells whether it still exists.
class camid {
  public:
	camid() = default;
	camid(int index, int sig) : m_index(index), m_sig(sig) {}
	camera* getCamera() const;
	bool isValid() const { return getCamera() != nullptr; }

  private:
	int m_index = -1;
	int m_sig = -1;
};

camid cam_create(const char* name, vec3d* pos = nullptr, matrix* orient = nullptr, object* objp = nullptr,
                 int obj_host_submodel = -1);
void cam_delete(camid cid);
