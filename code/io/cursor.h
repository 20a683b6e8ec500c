#pragma once

// The mouse pointer: hardware cursors made from engine bitmaps (animated when the bitmap is an
// animation), and a stack of shown/grabbed states that screens push and pop.

#include "io/timer.h"

#include <SDL.h>

#include <memory>
#include <utility>

namespace io {
namespace mouse {

// The windowing library's cursor calls; replaceable so that tests can watch them on video
// drivers that have no cursors.
struct CursorCalls {
	SDL_Cursor* (*createColorCursor)(SDL_Surface* surface, int hot_x, int hot_y);
	void (*freeCursor)(SDL_Cursor* cursor);
	void (*setCursor)(SDL_Cursor* cursor);
	int (*showCursor)(int toggle);
	int (*setRelativeMouseMode)(SDL_bool enabled);
};

// Null restores the windowing library's own calls.
void setCursorCalls(const CursorCalls* calls);

class Cursor {
  public:
	explicit Cursor(int bitmapHandle);
	~Cursor();

	Cursor(const Cursor&) = delete;
	Cursor& operator=(const Cursor&) = delete;
	Cursor(Cursor&& other) noexcept;
	Cursor& operator=(Cursor&& other) noexcept;

	void addFrame(SDL_Cursor* frame);
	void enable();
	// Hands the animation frame due now to the windowing library, when it changed.
	void setCurrentFrame();
	int getBitmapHandle() const { return mBitmapHandle; }

  private:
	TQX_vector<SDL_Cursor*> mAnimationFrames;
	int mBitmapHandle;
	UI_TIMESTAMP mBeginTimeStamp;
	size_t mLastFrame;
};

class CursorManager {
  public:
	using Status = std::pair<bool, bool>; // shown, grabbed

	static void init();
	static CursorManager* get();
	static void shutdown();
	static void doFrame();

	Cursor* loadCursor(const char* fileName, bool animated = false);
	Cursor* loadFromBitmap(int bitmapHandle);

	void setCurrentCursor(Cursor* cursor);
	Cursor* getCurrentCursor() const { return mCurrentCursor; }

	void showCursor(bool show, bool grab = false);
	bool isCursorShown() const { return mStatusStack.back().first; }
	void pushStatus();
	Status popStatus();

  private:
	CursorManager();

	TQX_vector<std::unique_ptr<Cursor>> mLoadedCursors;
	Cursor* mCurrentCursor = nullptr;
	TQX_vector<Status> mStatusStack;

	static std::unique_ptr<CursorManager> mSingleton;
};

} // namespace mouse
} // namespace io
