#pragma once

// The "beam" script type, and the rule by which script members that remove world objects wait
// while the object list is being walked.

class object;

namespace scripting {
namespace api {

// Held while script code runs from inside a walk of the object list (a movement callback of the
// move of all objects). Removing an object there would unlink it under the walk.
class object_walk_scope {
  public:
	object_walk_scope();
	~object_walk_scope();
	object_walk_scope(const object_walk_scope&) = delete;
	object_walk_scope& operator=(const object_walk_scope&) = delete;
};

// True inside a movement callback or the object render hook: a script's removal must then wait
// for the walk to end (the object is marked, or removed at the next frame).
bool object_removal_deferred();

// Removes a beam object at once, or at the start of the next frame while removal is deferred.
// False when objp is not a live beam.
bool beam_vanish(object* objp);

} // namespace api
} // namespace scripting
