#pragma once

// Cameras: named viewpoints the game shell draws from. Least version until the camera module
// lands: a camera holds a placement and a field of view, and no camera moves by itself.

#include "globalincs/pstypes.h"
#include "math/vecmat.h"
#include "render/3d.h"

class object;

class camera {
  public:
	explicit camera(const char* name = "") : m_name(name) {}

	const TQX_string& get_name() const { return m_name; }
	void get_info(vec3d* position, matrix* orientation, bool apply_camera_orientation = true) const;
	// time and the ease values are the transition of the camera module; the least camera jumps.
	void set_position(const vec3d* in_position, float in_translation_time = 0.0f,
	                  float in_translation_acceleration_time = 0.0f, float in_translation_deceleration_time = 0.0f,
	                  float in_end_velocity = 0.0f);
	void set_rotation(const matrix* in_orientation, float in_rotation_time = 0.0f,
	                  float in_rotation_acceleration_time = 0.0f, float in_rotation_deceleration_time = 0.0f);
	fov get_fov() const { return m_fov; }
	// A blend time above 0 would change it over that many seconds; the least camera changes at once.
	void set_fov(fov in_fov, float = 0.0f) { m_fov = in_fov; }

  private:
	TQX_string m_name;
	vec3d m_position = vmd_zero_vector;
	matrix m_orientation = vmd_identity_matrix;
	fov m_fov = VIEWER_ZOOM_DEFAULT;
};

// A camera by slot and signature: goes stale when the camera is deleted.
class camid {
  public:
	camid() = default;
	camid(int index, int signature) : m_index(index), m_signature(signature) {}

	camera* getCamera() const;
	bool isValid() const { return getCamera() != nullptr; }
	int getIndex() const { return m_index; }

  private:
	int m_index = -1;
	int m_signature = -1;
};

camid cam_create(const char* n_name, vec3d* n_pos = nullptr, matrix* n_ori = nullptr, object* n_object = nullptr,
                 int n_object_host_submodel = -1);
void cam_delete(camid cid);
// The camera a script or cutscene made current; an empty handle when none.
camid cam_get_current();
void cam_set_camera(camid cid);
// The distance from the object at which a camera looking along orient stays outside its box.
float cam_get_bbox_dist(const object* viewer_obj, float preferred_distance, const matrix* orient);

void cam_do_frame(float frametime);
void cam_close();

// Per-level camera setup, and the subtitles closed with the cameras.
void cam_init();
void subtitles_close();

// The warp-out chase camera, stepped while the player's ship leaves through subspace; the least
// camera stays fixed where the player left from.
class warp_camera {
  public:
	explicit warp_camera(object* objp = nullptr) : m_objp(objp) {}
	object* get_object() const { return m_objp; }
	void do_frame(float frametime);
	void get_info(vec3d* position, matrix* orientation) const;
	void set_position(const vec3d* position) { c_pos = *position; }

  private:
	object* m_objp;
	vec3d c_pos = vmd_zero_vector;
	matrix c_ori = vmd_identity_matrix;
};
extern warp_camera Warp_camera;

// Subtitles: advanced and drawn below the fade shading, and the part drawn above it.
void subtitles_do_frame(float frametime);
void subtitles_do_frame_post_shaded(float frametime);
