/*
 * Declares the interface through which the lab drives a camera, the orbiting camera that
 * implements it, and the plain structs its orientation cube is built from. A layout and a view
 * basis go into the free functions, which return projected faces and labels for both drawing and
 * hit tests. The camera's public fields are its state, and a change to them reaches the view at
 * the next updateCamera.
 */
#pragma once

#include <string>
#include <vector>

#include "camera/camera.h"
#include "math/vecmat.h"

// A camera that turns the lab's mouse input into a view of the displayed object.
class LabCamera {
  public:
	// Filled in by the derived constructor and released by this class's destructor.
	camid VT_camera;

	virtual ~LabCamera();
	virtual std::string getUsageInfo() = 0;
	virtual std::string getOnFrameInfo() = 0;
	virtual void handleInput(int dx, int dy, int dz, bool lmbDown, bool lmbPressed, bool rmbDown,
	                         int modifierKeys, int mouseX, int mouseY) = 0;
	virtual void displayedObjectChanged() = 0;
	virtual bool handlesObjectPlacement() = 0;
	virtual void updateCamera() = 0;
	virtual void resetView() {}
	// Zero means there is no usable distance, and the renderer then skips its orthographic
	// projection.
	virtual float getCameraDistance() { return 0.0f; }
	virtual void renderOverlay() {}
	virtual bool isOverlayHit(int, int) { return false; }
};

enum class SnapDirection { Front = 0, Back, Top, Bottom, Left, Right };
const char* snap_direction_label(SnapDirection dir);
vec3d snap_direction_normal(SnapDirection dir);

struct WidgetLayout {
	int size, left, top, center_x, center_y, cube_half;
};

struct WidgetFaceProjection {
	SnapDirection direction;
	const char* label;
	vec3d center_world, normal_world;
	vec3d corners_world[4];
	int corners_screen_x[4], corners_screen_y[4];
	int center_screen_x, center_screen_y;
	// Dot product of the face normal with d: 1 when seen head on, negative when turned away.
	float center_depth;
	bool visible;
};

struct AdjacentLabel {
	SnapDirection direction;
	const char* label;
	int x, y, w, h;
};

struct OrbitViewBasis {
	// Unit vectors: d points from the target to the camera, f is its opposite, and r and u are
	// right and up on the screen.
	vec3d d, f, r, u;
};
OrbitViewBasis orbit_view_basis(float phi, float theta);
// Faces sorted far to near.
std::vector<WidgetFaceProjection> build_widget_faces(const OrbitViewBasis& basis, int center_x, int center_y,
                                                     int half);
// Above, below, left and right of the cube.
std::vector<AdjacentLabel> build_adjacent_labels(const OrbitViewBasis& basis, const WidgetLayout& layout);
bool widget_point_in_quad(const WidgetFaceProjection& face, int px, int py);

class OrbitCamera : public LabCamera {
  public:
	static constexpr float DEFAULT_DISTANCE = 100.0f;
	static constexpr float DEFAULT_PHI = 1.24f;
	static constexpr float DEFAULT_THETA = 2.25f;
	static constexpr int WIDGET_CUBE_HALF_SIZE = 30;
	static constexpr int WIDGET_MARGIN = 14;

	// Kept in double so that whole zoom steps read back as the decimal distances they are.
	double distance = DEFAULT_DISTANCE;
	// In radians. Dragging clamps phi between the poles, while theta may grow past a full turn.
	float phi = DEFAULT_PHI;
	float theta = DEFAULT_THETA;
	// World-space shift added to the object's position to get the point the camera orbits.
	vec3d pan_offset = vmd_zero_vector;

	OrbitCamera();
	~OrbitCamera() override = default;

	std::string getUsageInfo() override;
	std::string getOnFrameInfo() override;
	void handleInput(int dx, int dy, int dz, bool lmbDown, bool lmbPressed, bool rmbDown, int modifierKeys,
	                 int mouseX, int mouseY) override;
	void displayedObjectChanged() override;
	bool handlesObjectPlacement() override { return false; }
	void updateCamera() override;
	void resetView() override;
	float getCameraDistance() override { return static_cast<float>(distance); }
	void renderOverlay() override;
	bool isOverlayHit(int x, int y) override;

	WidgetLayout getWidgetLayout() const;
	bool handleOrientationWidgetClick(int mouseX, int mouseY);
	void snapToDirection(SnapDirection dir);
	float getObjectFitDistance() const;
};
