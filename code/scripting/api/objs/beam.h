#pragma once

// The "beam" script type, and the rule by which script members that remove world objects wait
// while the object list is being walked.

class object;

namespace scripting {
namespace api {

// Held for the move of all objects, whose walks of the object and beam lists run scripts
// (movement callbacks, collision and beam hooks). Removing an object there would unlink it under
// the walk.
class object_walk_scope {
  public:
	object_walk_scope();
	~object_walk_scope();
	object_walk_scope(const object_walk_scope&) = delete;
	object_walk_scope& operator=(const object_walk_scope&) = delete;
};

// True inside the move of all objects or the object render hook: a script's removal must then
// wait for the walk to end (the object is marked, or removed at the next frame).
bool object_removal_deferred();

// Removes a beam object at once, or at the start of the next frame while removal is deferred.
// False when objp is not a live beam.
bool beam_vanish(object* objp);

} // namespace api
} // namespace scripting
