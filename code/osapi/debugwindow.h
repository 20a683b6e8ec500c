#pragma once

#include <memory>

#include "globalincs/pstypes.h"
#include "osapi/osapi.h"

namespace osapi {

// The separate window opened with -debug_window that shows the debug log as it is written.
class DebugWindow {
  public:
	struct LineInfo {
		TQX_string category;
		TQX_string text;
	};

	// Creates the window through the graphics core; without one the object exists but does nothing.
	DebugWindow();
	// Uses a window the caller made (the viewport is handed to the OS layer's window list).
	explicit DebugWindow(std::unique_ptr<os::Viewport> view);
	~DebugWindow();

	DebugWindow(const DebugWindow&) = delete;
	DebugWindow& operator=(const DebugWindow&) = delete;

	void addDebugMessage(const char* category, const char* text);
	void doFrame(float frametime);

	// Moves the view for a released key (Home, End, Page Up/Down, Up, Down).
	void scrollForKey(SDL_Keycode key);

	const TQX_vector<LineInfo>& getLines() const { return lines; }
	size_t getViewOffset() const { return log_view_offset; }
	const TQX_string& getPendingLine() const { return current_line; }

  private:
	void attach(std::unique_ptr<os::Viewport> view);
	void addToLog(TQX_string&& category, TQX_string&& text);
	float printEntry(float bottom_y, const TQX_string& category, const TQX_string& text);
	bool keyHandler(const SDL_Event& e);

	os::Viewport* debug_view = nullptr;
	SDL_Window* debug_sdl_window = nullptr;

	TQX_vector<LineInfo> lines;
	TQX_string current_category;
	TQX_string current_line;
	int max_category_width = 0;
	size_t log_view_offset = 0;

	os::events::ListenerIdentifier key_listener = 0;
};

} // namespace osapi
