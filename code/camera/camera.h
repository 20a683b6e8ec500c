#pragma once

// Cameras: named viewpoints whose position, orientation and field of view can be set at once or
// moved over game time, optionally riding on a host object and looking at a target; the warp-out
// camera left behind when the player jumps out; and the subtitles drawn over the mission view.

#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "math/vecmat.h"
#include "object/object.h"
#include "physics/physics.h"
#include "render/3d.h"

// ---- Field of view ------------------------------------------------------------------------

using fov_t = fov;

// The asymmetric + and - widen or narrow the view by r horizontally and by the same proportion
// vertically, so its shape keeps its aspect.
struct apply_mul_to_fov {
	float r;
	fov_t operator()(float f) const;
	fov_t operator()(const asymmetric_fov& f) const;
};
struct apply_add_to_fov {
	float r;
	fov_t operator()(float f) const;
	fov_t operator()(const asymmetric_fov& f) const;
};
struct apply_sub_to_fov {
	float r;
	fov_t operator()(float f) const;
	fov_t operator()(const asymmetric_fov& f) const;
};
fov_t operator*(const fov_t& f, float r);
fov_t operator+(const fov_t& f, float r);
fov_t operator-(const fov_t& f, float r);

// Whether cockpit rendering uses its own field of view (COCKPIT_ZOOM_DEFAULT).
extern bool Use_cockpit_fov;

// ---- Cameras ------------------------------------------------------------------------------

#define CAM_FIXED_FOV (1 << 0)
#define CAM_FIXED_ORIENTATION (1 << 1)
#define CAM_FIXED_POSITION (1 << 2)

#define CAM_NAME_LENGTH 32

class camera;
// Overrides of the computed position and orientation; they may overwrite what they are given.
using camera_position_func = void (*)(const camera* cam, vec3d* pos);
using camera_orientation_func = void (*)(const camera* cam, matrix* ori);

class camera {
  public:
	explicit camera(const char* in_name = nullptr, int in_signature = -1);
	~camera();
	camera(const camera&) = delete;
	camera& operator=(const camera&) = delete;

	// No name and no signature: every handle to the camera goes stale.
	void clear();
	// Back to a free camera at the origin looking along +z with the default field of view.
	void reset();

	void set_name(const char* in_name);
	// All three times 0 fix the field of view as given; otherwise its width moves over the time.
	void set_fov(fov_t in_fov, float in_fov_time = 0.0f, float in_fov_acceleration_time = 0.0f,
	             float in_fov_deceleration_time = 0.0f);
	void set_object_host(object* objp, int n_object_host_submodel = -1);
	void set_object_target(object* objp, int n_object_target_submodel = -1);
	void set_custom_position_function(camera_position_func func);
	void set_custom_orientation_function(camera_orientation_func func);
	// Without a position the camera drifts on and slows to the end velocity over the acceleration
	// time; with one and all times 0 it is fixed there (an offset in the host's frame).
	void set_position(const vec3d* in_position, float in_translation_time = 0.0f,
	                  float in_translation_acceleration_time = 0.0f, float in_translation_deceleration_time = 0.0f,
	                  float in_end_velocity = 0.0f);
	void set_rotation(const matrix* in_orientation, float in_rotation_time = 0.0f,
	                  float in_rotation_acceleration_time = 0.0f, float in_rotation_deceleration_time = 0.0f);
	void set_rotation(const angles* in_angles, float in_rotation_time = 0.0f, float in_rotation_acceleration_time = 0.0f,
	                  float in_rotation_deceleration_time = 0.0f);
	void set_rotation_facing(const vec3d* in_target, float in_rotation_time = 0.0f,
	                         float in_rotation_acceleration_time = 0.0f, float in_rotation_deceleration_time = 0.0f);

	// Movements are closed-form functions of the game clock, read when the camera is read.
	void do_frame(float in_frametime);

	const char* get_name() const { return name; }
	int get_signature() const { return sig; }
	object* get_object_host() const;
	int get_object_host_submodel() const { return object_host_submodel; }
	object* get_object_target() const;
	int get_object_target_submodel() const { return object_target_submodel; }
	fov_t get_fov() const;
	// Either output may be null. apply_camera_orientation adds the camera's own rotation to the
	// frame its host or target gives.
	void get_info(vec3d* position, matrix* orientation, bool apply_camera_orientation = true) const;

  private:
	char name[CAM_NAME_LENGTH];
	int sig;
	int flags;

	object_h object_host;
	int object_host_submodel;
	object_h object_target;
	int object_target_submodel;

	camera_position_func func_custom_position;
	camera_orientation_func func_custom_orientation;

	// Reading a movement brings it up to the game clock, so reads through a const camera update them.
	mutable avd_movement fov;
	mutable avd_movement pos_x, pos_y, pos_z;
	mutable avd_movement ori[9];

	fov_t c_fov;
	mutable vec3d c_pos;
	mutable matrix c_ori;
};

// A camera by slot and signature: goes stale when the camera is deleted or the mission ends.
class camid {
  public:
	camid() = default;
	camid(size_t n_idx, int n_sig) : sig(n_sig), idx(n_idx) {}

	camera* getCamera() const;
	size_t getIndex() const { return idx; }
	int getSignature() const { return sig; }
	bool isValid() const;

  private:
	int sig = -1;
	size_t idx = 0;
};

// Mission start and end: the forced field of view is dropped; every camera is destroyed.
void cam_init();
void cam_close();
int cam_get_next_sig();
// An unnamed camera is named "Camera %d" after its signature.
camid cam_create(const char* n_name = nullptr, const vec3d* n_pos = nullptr, const matrix* n_ori = nullptr,
                 object* n_object = nullptr, int n_object_host_submodel = -1);
// The slot stays, emptied, so other cameras keep their indices.
void cam_delete(camid cid);
void cam_do_frame(float frametime);
camid cam_get_camera(size_t index);
// Every slot, deleted cameras included.
size_t cam_get_num();
// The camera the view uses while VM_FREECAMERA is set.
camid cam_get_current();
// The first camera of that name, ignoring case; an invalid handle when none has it.
camid cam_lookup(const char* name);
// Makes the view come from the camera; false (and nothing changed) for an invalid handle.
bool cam_set_camera(camid cid);
// Returns the view to the player's own.
void cam_reset_camera();
// The distance at which a camera looking along orient stays outside the object's padded box.
float cam_get_bbox_dist(const object* viewer_obj, float preferred_distance, const matrix* orient);

// ---- Warp-out camera ----------------------------------------------------------------------

// Starts above and behind the cockpit, drifts after the departing ship, swerves once in a random
// direction and comes to rest.
class warp_camera {
  public:
	warp_camera() { reset(); }
	explicit warp_camera(object* objp);

	void reset();
	void set_position(const vec3d* in_pos) { c_pos = *in_pos; }
	void set_rotation(const matrix* in_ori) { c_ori = *in_ori; }
	// The velocity is given in the camera's own frame.
	void set_velocity(const vec3d* in_vel, bool instantaneous);
	void do_frame(float in_frametime);
	void get_info(vec3d* position, matrix* orientation) const;

  private:
	float c_time;
	float c_damping;
	vec3d c_vel;
	vec3d c_desired_vel;
	vec3d c_pos;
	matrix c_ori;
};
extern warp_camera Warp_camera;

// ---- Subtitles ----------------------------------------------------------------------------

#define MAX_SUBTITLE_LINES 64

// A timed text and/or image over the mission view: it fades in, stays, fades out and then stays
// listed, drawing nothing, until the list is emptied.
class subtitle {
  public:
	subtitle(int in_x_pos, int in_y_pos, const char* in_text = nullptr, const char* in_imageanim = nullptr,
	         float in_display_time = 0.0f, float in_fade_time = 0.0f, const color* in_text_color = nullptr,
	         int in_text_fontnum = -1, bool center_x = false, bool center_y = false, int in_width = 0,
	         int in_height = 0, bool in_post_shaded = false, int in_line_height_modifier = 0,
	         bool in_adjust_wh = true);
	// A copy loads its own image; a move takes the image over.
	subtitle(const subtitle& sub);
	subtitle(subtitle&& sub) noexcept;
	subtitle& operator=(const subtitle& sub);
	subtitle& operator=(subtitle&& sub) noexcept;
	~subtitle();

	void do_frame(float frametime);
	bool is_post_shaded() const { return post_shaded; }

	struct point {
		int x = 0, y = 0;
	};
	struct rect {
		int x = 0, y = 0, w = 0, h = 0;
	};

	TQX_vector<TQX_string> text_lines;
	point text_pos;
	float display_time = -1.0f;
	float fade_time = -1.0f;
	color text_color = {};
	int text_fontnum = -1;
	int line_height_modifier = 0;
	char imageanim[NAME_LENGTH] = {};
	int image_id = -1;
	rect image_pos;
	float time_displayed = -1.0f;
	float time_displayed_end = -1.0f;
	bool post_shaded = false;
	bool do_screen_scaling = false;

  private:
	void release_image();
	void load_image_copy(const subtitle& sub);
};
extern TQX_vector<subtitle> Subtitles;

// After each rendered mission frame: the subtitles drawn below the screen shading, then those
// drawn above it.
void subtitles_do_frame(float frametime);
void subtitles_do_frame_post_shaded(float frametime);
void subtitles_close();
