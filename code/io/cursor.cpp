/*
 * Makes hardware cursors from engine bitmaps, advances animated ones and applies a stack of shown
 * and grabbed states. CursorManager::init creates the one manager and hides the pointer.
 * loadCursor then builds a Cursor that the manager owns, setCurrentCursor selects it, and doFrame,
 * called regularly, changes its frame while the pointer is shown. Cursor calls to SDL go through
 * the Calls table, which setCursorCalls can swap.
 */
#include "io/cursor.h"

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"

namespace io {
namespace mouse {

namespace {

const CursorCalls Sdl_calls = {SDL_CreateColorCursor, SDL_FreeCursor, SDL_SetCursor, SDL_ShowCursor,
                               SDL_SetRelativeMouseMode};
// Held by pointer, so a replacement table must outlive its use here, including the freeing of
// cursors.
const CursorCalls* Calls = &Sdl_calls;

// The largest size_t, which no real frame index equals, so the next setCurrentFrame hands over a
// frame.
constexpr size_t No_frame = static_cast<size_t>(-1);

// The windowing library has one relative mode for all windows, so the main window's is the global one.
void applyStatus(const CursorManager::Status& status)
{
	// A shown pointer switches relative mode off whatever the grab value, so (true, true) acts
	// like (true, false). Grabbing matters while the pointer is hidden, and Cmdline_nograb
	// overrules it.
	if (status.first) {
		Calls->setRelativeMouseMode(SDL_FALSE);
		Calls->showCursor(SDL_ENABLE);
	} else {
		Calls->setRelativeMouseMode(status.second && !Cmdline_nograb ? SDL_TRUE : SDL_FALSE);
		Calls->showCursor(SDL_DISABLE);
	}
}

SDL_Cursor* bitmapFrameToCursor(int handle)
{
	SDL_Surface* surface = bm_to_sdl_surface(handle);
	if (surface == nullptr) {
		return nullptr;
	}
	// The windowing library here has no alternate high-density cursor images, so the surface is
	// used at its own size.
	SDL_Cursor* cursor = Calls->createColorCursor(surface, 0, 0);
	// Freed here whether or not the cursor could be made; a null cursor goes back to the caller.
	SDL_FreeSurface(surface);
	return cursor;
}

} // namespace

void setCursorCalls(const CursorCalls* calls)
{
	Calls = calls != nullptr ? calls : &Sdl_calls;
}

// Takes over the bitmap handle, which the destructor releases.
Cursor::Cursor(int bitmapHandle) : mBitmapHandle(bitmapHandle), mLastFrame(No_frame) {}

Cursor::~Cursor()
{
	for (auto* frame : mAnimationFrames) {
		Calls->freeCursor(frame);
	}
	// A negative handle marks a cursor that was moved from and owns no bitmap.
	if (mBitmapHandle >= 0) {
		bm_release(mBitmapHandle);
	}
}

Cursor::Cursor(Cursor&& other) noexcept : mBitmapHandle(-1), mLastFrame(No_frame)
{
	*this = std::move(other);
}

// Swapping leaves this object's former frames and bitmap with other, whose destructor then frees
// them.
Cursor& Cursor::operator=(Cursor&& other) noexcept
{
	std::swap(mAnimationFrames, other.mAnimationFrames);
	std::swap(mBitmapHandle, other.mBitmapHandle);
	std::swap(mBeginTimeStamp, other.mBeginTimeStamp);
	std::swap(mLastFrame, other.mLastFrame);
	return *this;
}

void Cursor::addFrame(SDL_Cursor* frame)
{
	mAnimationFrames.push_back(frame);
}

// A single frame is set at once, because setCurrentFrame ignores cursors with fewer than two. An
// animation restarts from its beginning.
void Cursor::enable()
{
	if (mAnimationFrames.size() < 2) {
		if (!mAnimationFrames.empty()) {
			Calls->setCursor(mAnimationFrames.front());
		}
		return;
	}
	// The next doFrame picks the frame.
	mBeginTimeStamp = ui_timestamp();
	mLastFrame = No_frame;
}

void Cursor::setCurrentFrame()
{
	if (mAnimationFrames.size() < 2) {
		return;
	}
	// Milliseconds to seconds: 1500 gives 1.5.
	const float elapsed = static_cast<float>(ui_timestamp_since(mBeginTimeStamp)) / 1000.0f;
	const auto frameIndex = static_cast<size_t>(bm_get_anim_frame(mBitmapHandle, elapsed, 0.0f, true));
	Assertion(frameIndex < mAnimationFrames.size(), "frameIndex < mAnimationFrames.size()");
	if (frameIndex >= mAnimationFrames.size()) {
		return;
	}
	if (frameIndex != mLastFrame) {
		Calls->setCursor(mAnimationFrames[frameIndex]);
		mLastFrame = frameIndex;
	}
}

std::unique_ptr<CursorManager> CursorManager::mSingleton;

CursorManager::CursorManager()
{
	// The base entry says shown, so the hide request in init differs from it and reaches SDL.
	// popStatus keeps this entry, so back() has something to return.
	mStatusStack.push_back(std::make_pair(true, false));
}

void CursorManager::init()
{
	mSingleton.reset(new CursorManager());
	mSingleton->showCursor(false, false);
}

CursorManager* CursorManager::get()
{
	return mSingleton.get();
}

void CursorManager::shutdown()
{
	mSingleton.reset();
}

void CursorManager::doFrame()
{
	auto* manager = mSingleton.get();
	if (manager != nullptr && manager->mCurrentCursor != nullptr && manager->isCursorShown()) {
		manager->mCurrentCursor->setCurrentFrame();
	}
}

Cursor* CursorManager::loadCursor(const char* fileName, bool animated)
{
	const int handle = animated ? bm_load_animation(fileName, nullptr, nullptr, nullptr, nullptr, false, -1)
	                            : bm_load(fileName, -1);
	if (handle < 0) {
		mprintf(("Failed to load cursor bitmap %s!\n", fileName));
		return nullptr;
	}
	return loadFromBitmap(handle);
}

// Takes ownership of the bitmap even when it fails. The returned pointer belongs to the manager
// and lasts until shutdown; growth of the list does not move the cursor.
Cursor* CursorManager::loadFromBitmap(int bitmapHandle)
{
	Assertion(gr_screen.mode != GraphicsAPI::Stub, "Cursors can not be used with the stub renderer!");
	Assertion(bm_is_valid(bitmapHandle), "%d is no valid bitmap handle!", bitmapHandle);

	int nframes = 0;
	bm_get_info(bitmapHandle, nullptr, nullptr, nullptr, &nframes);

	auto cursor = std::make_unique<Cursor>(bitmapHandle);
	for (int i = 0; i < nframes; ++i) {
		// Frames of an animation are addressed by consecutive handles after the first.
		SDL_Cursor* frame = bitmapFrameToCursor(bitmapHandle + i);
		if (frame == nullptr) {
			// Dropping the cursor frees the frames made so far and releases the bitmap.
			return nullptr;
		}
		cursor->addFrame(frame);
	}

	mLoadedCursors.push_back(std::move(cursor));
	return mLoadedCursors.back().get();
}

void CursorManager::setCurrentCursor(Cursor* cursor)
{
	Assertion(cursor != nullptr, "Invalid cursor pointer passed!");
	if (cursor == nullptr) {
		return;
	}
	mCurrentCursor = cursor;
	cursor->enable();
}

// Changes the top entry in place, so a matching popStatus undoes it if pushStatus came first.
void CursorManager::showCursor(bool show, bool grab)
{
	const Status status(show, grab);
	if (status == mStatusStack.back()) {
		return;
	}
	applyStatus(status);
	mStatusStack.back() = status;
}

void CursorManager::pushStatus()
{
	mStatusStack.push_back(mStatusStack.back());
}

// Applies the entry below and returns the one removed. The last entry is returned but stays.
CursorManager::Status CursorManager::popStatus()
{
	Assertion(mStatusStack.size() > 1, "Can't pop the last status!");
	if (mStatusStack.size() <= 1) {
		return mStatusStack.back();
	}
	const Status removed = mStatusStack.back();
	mStatusStack.pop_back();
	applyStatus(mStatusStack.back());
	return removed;
}

} // namespace mouse
} // namespace io
