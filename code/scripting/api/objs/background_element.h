#pragma once

// The "background_element" script value: a background bitmap or sun by its place in the mission's
// list, so it follows whatever element holds that place.

namespace scripting {
namespace api {

enum class BackgroundType { Invalid = 0, Bitmap = 1, Sun = 2 };

struct background_el_h {
	BackgroundType type = BackgroundType::Invalid;
	int id = -1;
	background_el_h() = default;
	background_el_h(BackgroundType t, int i) : type(t), id(i) {}
	bool isValid() const;
};

} // namespace api
} // namespace scripting
