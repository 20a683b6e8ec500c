/*
 * Keeps cameras as plain records whose position and orientation change at once; the movement times
 * passed to the setters are ignored. Callers hold a camid, a slot index plus a signature, and
 * getCamera turns it into a pointer only while the slot still carries that signature. Slots are
 * emptied and reused rather than erased, so the indices of other cameras stay good. The current
 * camera is also held as a handle, next to the VM_FREECAMERA bit in Viewer_mode.
 */
#include "camera/camera.h"
#include "globalincs/least_calls.h"

#include <algorithm>
#include <memory>

#include "globalincs/systemvars.h"
#include "object/object.h"

namespace {

struct camera_slot {
	std::unique_ptr<camera> cam;
	int signature = 0;
};

TQX_vector<camera_slot> Cameras;
// Starts at 1 because an empty slot has signature 0, which must not match an issued handle.
int Next_signature = 1;
camid Current_camera;

} // namespace

void camera::get_info(vec3d* position, matrix* orientation, bool) const
{
	if (position != nullptr) {
		*position = m_position;
	}
	if (orientation != nullptr) {
		*orientation = m_orientation;
	}
}

void camera::set_position(const vec3d* in_position, float, float, float, float)
{
	if (in_position != nullptr) {
		m_position = *in_position;
	}
}

void camera::set_rotation(const matrix* in_orientation, float, float, float)
{
	if (in_orientation != nullptr) {
		m_orientation = *in_orientation;
	}
}

void camera::set_rotation(const angles* in_angles, float, float, float)
{
	if (in_angles != nullptr) {
		vm_angles_2_matrix(&m_orientation, in_angles);
	}
}

// Turns the camera from where it stands now, so set the position first; a later move does not turn
// it again.
void camera::set_rotation_facing(const vec3d* in_target, float, float, float)
{
	if (in_target == nullptr) {
		return;
	}
	vec3d dir;
	vm_vec_sub(&dir, in_target, &m_position);
	// A target at the camera's own position gives no direction, so the old orientation stays.
	if (vm_vec_mag(&dir) > 0.0f) {
		vm_vector_2_matrix(&m_orientation, &dir, nullptr, nullptr);
	}
}

void camera::set_object_host(object* objp, int n_object_host_submodel)
{
	m_host = objp;
	// Without an object a submodel number means nothing, so it falls back to -1.
	m_host_submodel = objp != nullptr ? n_object_host_submodel : -1;
}

void camera::set_object_target(object* objp, int n_object_target_submodel)
{
	m_target = objp;
	m_target_submodel = objp != nullptr ? n_object_target_submodel : -1;
}

void camera::reset()
{
	m_position = vmd_zero_vector;
	m_orientation = vmd_identity_matrix;
	m_fov = VIEWER_ZOOM_DEFAULT;
	set_object_host(nullptr);
	set_object_target(nullptr);
}

camera* camid::getCamera() const
{
	if (m_index < 0 || m_index >= static_cast<int>(Cameras.size())) {
		return nullptr;
	}
	const camera_slot& slot = Cameras[m_index];
	// A reused slot has a newer signature, so a handle to its former camera gives null instead of
	// the new camera.
	return slot.signature == m_signature ? slot.cam.get() : nullptr;
}

camid cam_create(const char* n_name, vec3d* n_pos, matrix* n_ori, object*, int)
{
	auto cam = std::make_unique<camera>(n_name);
	cam->set_position(n_pos);
	cam->set_rotation(n_ori);
	const int signature = Next_signature++;
	// The first empty slot is taken before the list grows. With signatures 1 and 2 in slots 0 and
	// 1, deleting slot 0 and creating again gives slot 0 signature 3.
	for (size_t i = 0; i < Cameras.size(); i++) {
		if (!Cameras[i].cam) {
			Cameras[i] = {std::move(cam), signature};
			return camid(static_cast<int>(i), signature);
		}
	}
	Cameras.push_back({std::move(cam), signature});
	return camid(static_cast<int>(Cameras.size()) - 1, signature);
}

void cam_delete(camid cid)
{
	if (cid.isValid()) {
		Cameras[cid.getIndex()] = {};
	}
}

camid cam_get_current()
{
	return Current_camera;
}

void cam_set_camera(camid cid)
{
	Current_camera = cid;
	Viewer_mode |= VM_FREECAMERA;
}

camid cam_lookup(const char* name)
{
	for (size_t i = 0; i < Cameras.size(); ++i) {
		if (Cameras[i].cam && Cameras[i].cam->get_name() == name) {
			return camid(static_cast<int>(i), Cameras[i].signature);
		}
	}
	return camid();
}

void cam_reset_camera()
{
	Current_camera = camid();
	Viewer_mode &= ~VM_FREECAMERA;
}

float cam_get_bbox_dist(const object* viewer_obj, float preferred_distance, const matrix*)
{
	// Without model boxes the bounding sphere stands in for the box.
	if (viewer_obj == nullptr) {
		return preferred_distance;
	}
	// A preferred distance of 10 from an object of radius 25 gives 25.
	return std::max(preferred_distance, viewer_obj->radius);
}

void cam_do_frame(float) {}
void cam_close() { least_calls::note("cam_close"); }

void warp_camera::get_info(vec3d* position, matrix* orientation) const
{
	if (position != nullptr) {
		*position = c_pos;
	}
	if (orientation != nullptr) {
		*orientation = c_ori;
	}
}

void subtitles_do_frame(float)
{
	least_calls::note("subtitles_do_frame");
}

void subtitles_do_frame_post_shaded(float)
{
	least_calls::note("subtitles_do_frame_post_shaded");
}
