#pragma once

// The "texture" script value: a bitmap, or one frame of an animation, on which the value holds
// one load reference for as long as it is valid.

namespace scripting {
namespace api {

class texture_h {
  public:
	int handle = -1;
	// The first frame of the animation this is a frame of, or -1.
	int parent_handle = -1;

	texture_h() = default;
	// With refcount the value takes a load reference of its own; without it, the creator hands
	// over the reference it holds from loading.
	explicit texture_h(int bm, bool refcount = true, int parent_bm = -1);
	texture_h(texture_h&& other) noexcept;
	texture_h& operator=(texture_h&& other) noexcept;
	texture_h(const texture_h&) = delete;
	texture_h& operator=(const texture_h&) = delete;
	~texture_h();

	bool isValid() const;
};

} // namespace api
} // namespace scripting
