/*
 * Stores cameras in a list that only grows: creating appends, and deleting empties the entry in
 * place, so indices held in other handles stay right. A handle resolves only while its signature
 * matches the entry's.
 */
#include <memory>

#include "camera/camera.h"

// Least version until the camera module lands: cameras are records that stay where they are put.

namespace {
struct camera_slot {
	std::unique_ptr<camera> cam;
	int sig = 0;
};
TQX_vector<camera_slot> Cameras;
int Next_signature = 1;
} // namespace

camera::camera(const char* name) : m_name(name != nullptr ? name : "") {}

void camera::set_fov(float fov, float)
{
	m_fov = fov;
}

void camera::get_info(vec3d* position, matrix* orientation, bool) const
{
	if (position != nullptr) {
		*position = m_pos;
	}
	if (orientation != nullptr) {
		*orientation = m_orient;
	}
}

camera* camid::getCamera() const
{
	if (m_index < 0 || m_index >= static_cast<int>(Cameras.size())) {
		return nullptr;
	}
	const camera_slot& slot = Cameras[m_index];
	return slot.sig == m_sig ? slot.cam.get() : nullptr;
}

camid cam_create(const char* name, vec3d* pos, matrix* orient, object*, int)
{
	auto cam = std::make_unique<camera>(name);
	if (pos != nullptr) {
		cam->set_position(pos);
	}
	if (orient != nullptr) {
		cam->set_rotation(orient);
	}
	Cameras.push_back({std::move(cam), Next_signature++});
	return camid(static_cast<int>(Cameras.size()) - 1, Cameras.back().sig);
}

void cam_delete(camid cid)
{
	for (auto& slot : Cameras) {
		// A stale handle resolves to null, as does an emptied entry's pointer; the second test
		// keeps those two from counting as a match.
		if (slot.cam.get() == cid.getCamera() && slot.cam != nullptr) {
			slot.cam.reset();
			// Issued signatures start at 1, so 0 matches none of them.
			slot.sig = 0;
		}
	}
}
