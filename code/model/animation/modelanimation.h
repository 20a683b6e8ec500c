#pragma once

// Model animations. Least version until the animation module lands: nothing runs.

struct polymodel_instance;

namespace animation {

class ModelAnimation {
  public:
	// Advances every running animation of the instance by the frame time.
	static void stepAnimations(float frametime, polymodel_instance* pmi);
	// Stops every running animation, at level close.
	static void stopAnimations();
};

} // namespace animation
