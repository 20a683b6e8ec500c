#pragma once

// The OpenGL ES renderer started on SDL's offscreen driver, a file system over a temporary game
// folder for its cache files, a log capture of its categories and a counting layer over the GL
// loader's entry points.

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <array>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "test_util.h"

namespace gltest {

std::map<std::string, int>& gl_calls();

// Wraps one of the loader's entry points. The loader resolves an entry on its first call through
// its own pointer, so the wrapper hands the pointer back for the call and takes it again after.
template <typename Tag, typename Sig>
struct counter;

template <typename Tag, typename R, typename... A>
struct counter<Tag, R (*)(A...)> {
	static inline R (*real)(A...) = nullptr;
	static inline R (**slot)(A...) = nullptr;

	static void heal()
	{
		if (*slot != &call) {
			real = *slot;
			*slot = &call;
		}
	}
	static R call(A... a)
	{
		++gl_calls()[Tag::name];
		auto* fn = real;
		*slot = real;
		if constexpr (std::is_void_v<R>) {
			fn(a...);
			heal();
		} else {
			R result = fn(a...);
			heal();
			return result;
		}
	}
	static void install(R (**entry)(A...))
	{
		slot = entry;
		real = *entry;
		*entry = &call;
	}
	static void remove()
	{
		if (slot != nullptr && *slot == &call) {
			*slot = real;
		}
		slot = nullptr;
	}
};

// Counts the state-changing entry points and a few others while alive.
class ScopedGlCounting {
  public:
	ScopedGlCounting();
	~ScopedGlCounting();
	ScopedGlCounting(const ScopedGlCounting&) = delete;
	ScopedGlCounting& operator=(const ScopedGlCounting&) = delete;

	int count(const std::string& name) const;
	// Calls that change context state (switches, blending, depth, stencil, program, bindings).
	int state_calls() const;
	void reset();
};

class GlRenderer : public ::testing::Test {
  protected:
	static void SetUpTestSuite();
	void SetUp() override;
	void TearDown() override;

	// With the file system over the temporary folder when `with_files`.
	bool start(int w = 320, int h = 240, bool with_files = false);
	void stop();
	// The colour at a render pixel (y down) of the bound read framebuffer, as 0xRRGGBB.
	static unsigned pixel(int x, int y);
	// The log lines of the renderer's categories since start, joined.
	static std::string log();
	static bool logged(const std::string& text) { return log().find(text) != std::string::npos; }

	test::TempConfigFolder folder;
	bool own_files = false;
	void* own_imgui = nullptr;
};

} // namespace gltest
