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
	void set_rotation(const angles* in_angles, float in_rotation_time = 0.0f, float in_rotation_acceleration_time = 0.0f,
	                  float in_rotation_deceleration_time = 0.0f);
	// Turns the camera to look at a point.
	void set_rotation_facing(const vec3d* in_target, float in_rotation_time = 0.0f,
	                         float in_rotation_acceleration_time = 0.0f, float in_rotation_deceleration_time = 0.0f);
	fov get_fov() const { return m_fov; }
	// A blend time above 0 would change it over that many seconds; the least camera changes at once.
	void set_fov(fov in_fov, float = 0.0f, float = 0.0f, float = 0.0f) { m_fov = in_fov; }
	// Mounts the camera on an object (and submodel, -1 none); null unmounts it.
	void set_object_host(object* objp, int n_object_host_submodel = -1);
	// Makes the camera track an object (and submodel); null stops tracking.
	void set_object_target(object* objp, int n_object_target_submodel = -1);
	object* get_object_host() const { return m_host; }
	int get_object_host_submodel() const { return m_host_submodel; }
	object* get_object_target() const { return m_target; }
	int get_object_target_submodel() const { return m_target_submodel; }
	// Back to the placement and field of view of a new camera, unmounted.
	void reset();

  private:
	TQX_string m_name;
	object* m_host = nullptr;
	int m_host_submodel = -1;
	object* m_target = nullptr;
	int m_target_submodel = -1;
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
// The camera of that name; an empty handle when none has it.
camid cam_lookup(const char* name);
// Returns the view to the player's own.
void cam_reset_camera();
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

struct color;

// A subtitle of text and/or an image shown for a time. Least version until the subtitle display
// lands: the record keeps what it was built from and nothing draws it.
class subtitle {
  public:
	subtitle(int in_x_pos, int in_y_pos, const char* in_text = nullptr, const char* in_imageanim = nullptr,
	         float in_display_time = 0.0f, float in_fade_time = 0.0f, const color* in_text_color = nullptr,
	         int in_text_fontnum = -1, bool center_x = false, bool center_y = false, int in_width = 0,
	         int in_height = 0, bool in_post_shaded = false, int in_line_height_modifier = 0,
	         bool in_adjust_wh = true);

	int x = 0, y = 0;
	TQX_string text;
	TQX_string image;
	float display_time = 0.0f, fade_time = 0.0f;
	ubyte rgb[3] = {255, 255, 255};
	int font = -1;
	bool center_x = false, center_y = false;
	int width = 0, height = 0;
	bool post_shaded = false;
	int line_height_modifier = 0;
	bool adjust_wh = true;
};
// The subtitles being shown.
extern TQX_vector<subtitle> Subtitles;

// Subtitles: advanced and drawn below the fade shading, and the part drawn above it.
void subtitles_do_frame(float frametime);
void subtitles_do_frame_post_shaded(float frametime);
