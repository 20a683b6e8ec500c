/*
 * Draws a live log in a second window, newest text at the bottom. Messages arrive in
 * addDebugMessage, which gathers fragments in current_line until a newline or a change of category
 * completes them; addToLog then moves them into lines. doFrame paints upwards from the entry at
 * log_view_offset, and released keys move that offset through a listener that attach registers. An
 * offset equal to the last index means the view follows the log. Without a viewport debug_view
 * stays null, and messages and frames are dropped.
 */
#include "osapi/debugwindow.h"

#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "parse/parselo.h"

namespace osapi {

namespace {

// Colours a category from the bytes of a hash of its name, so each category keeps its colour.
uint32_t category_hash(const TQX_string& name)
{
	// The unsigned product wraps at 32 bits, which is well defined. An empty name yields this
	// start value.
	uint32_t hash = 2166136261u;
	for (unsigned char c : name) {
		hash ^= c;
		hash *= 16777619u;
	}
	return hash;
}

float font_height()
{
	auto* font = font::get_current_font();
	return font != nullptr ? font->getHeight() : 0.0f;
}

} // namespace

DebugWindow::DebugWindow()
{
	int display = 0;
	SDL_Window* main_window = os::getSDLMainWindow();
	const int main_display = main_window != nullptr ? SDL_GetWindowDisplayIndex(main_window) : 0;
	// Looks for a display the game doesn't use: with the game on 0 this takes 1 if there is one,
	// otherwise 0. With the game on another display, or when SDL reports -1, the default 0 stands.
	if (main_display == 0) {
		const int count = SDL_GetNumVideoDisplays();
		for (int i = 0; i < count; ++i) {
			if (i != main_display) {
				display = i;
				break;
			}
		}
	}

	SDL_Rect bounds{0, 0, 0, 0};
	SDL_GetDisplayBounds(display, &bounds);

	os::ViewPortProperties attrs;
	attrs.display = display;
	// A 1920x1080 display gives a window of 1476x830, since the cast drops the fraction.
	attrs.width = static_cast<uint32_t>(static_cast<float>(bounds.w) / 1.3f);
	attrs.height = static_cast<uint32_t>(static_cast<float>(bounds.h) / 1.3f);
	attrs.title = "Vantor Open - Debug Window";
	attrs.flags.set(os::ViewPortFlags::Resizeable);

	attach(gr_create_viewport(attrs));
}

DebugWindow::DebugWindow(std::unique_ptr<os::Viewport> view)
{
	attach(std::move(view));
}

DebugWindow::~DebugWindow()
{
	// The listener holds this object's address, so it must be gone before the object is. An id of
	// 0 means none was registered.
	if (key_listener != 0) {
		os::events::removeEventListener(key_listener);
	}
}

void DebugWindow::attach(std::unique_ptr<os::Viewport> view)
{
	if (!view) {
		return;
	}
	// The window list takes the viewport over; debug_view only borrows it, which is why the
	// destructor doesn't delete it.
	debug_view = os::addViewport(std::move(view));
	debug_sdl_window = debug_view->toSDLWindow();

	if (debug_sdl_window != nullptr) {
		key_listener = os::events::addEventListener(os::events::EVENT_KEY_UP, -5,
		                                            [this](const SDL_Event& e) { return keyHandler(e); });
		// The game keeps the keyboard focus.
		if (os::getSDLMainWindow() != nullptr) {
			SDL_RaiseWindow(os::getSDLMainWindow());
		}
	}
}

void DebugWindow::addDebugMessage(const char* category, const char* text)
{
	if (debug_view == nullptr) {
		return;
	}

	// An unfinished line is logged under its old category before the new one takes over, so one
	// entry never mixes two categories.
	if (current_category != category && !current_line.empty()) {
		addToLog(TQX_string(current_category), std::move(current_line));
		// A moved-from string has an unspecified value, so it is emptied before new text is added.
		current_line.clear();
	}
	current_category = category;
	current_line += text;

	size_t newline;
	// One call may complete several lines: with nothing pending, "a\nb\nc" logs "a" and "b" and
	// leaves "c" pending.
	while ((newline = current_line.find('\n')) != TQX_string::npos) {
		addToLog(TQX_string(current_category), current_line.substr(0, newline));
		current_line.erase(0, newline + 1);
	}
}

void DebugWindow::addToLog(TQX_string&& category, TQX_string&& text)
{
	int width = 0;
	gr_get_string_size(&width, nullptr, category.c_str());
	if (width > max_category_width) {
		max_category_width = width;
	}
	// A view that shows the newest line keeps following the log.
	if (lines.size() == log_view_offset + 1) {
		++log_view_offset;
	}
	lines.push_back(LineInfo{std::move(category), std::move(text)});
}

void DebugWindow::scrollForKey(SDL_Keycode key)
{
	long long offset = static_cast<long long>(log_view_offset);
	switch (key) {
	case SDLK_HOME:
		offset = 0;
		break;
	case SDLK_END:
		// With no lines this is -1, which the clamps below turn into 0.
		offset = static_cast<long long>(lines.size()) - 1;
		break;
	case SDLK_PAGEUP:
		offset -= 60;
		break;
	case SDLK_PAGEDOWN:
		offset += 60;
		break;
	case SDLK_UP:
		offset -= 1;
		break;
	case SDLK_DOWN:
		offset += 1;
		break;
	default:
		return;
	}
	if (offset < 0) {
		offset = 0;
	}
	if (lines.empty()) {
		offset = 0;
	} else if (offset > static_cast<long long>(lines.size()) - 1) {
		offset = static_cast<long long>(lines.size()) - 1;
	}
	log_view_offset = static_cast<size_t>(offset);
}

bool DebugWindow::keyHandler(const SDL_Event& e)
{
	if (!os::events::isWindowEvent(e, debug_sdl_window)) {
		return false;
	}
	scrollForKey(e.key.keysym.sym);
	// True even for keys that scrollForKey ignores; only events of other windows give false.
	return true;
}

float DebugWindow::printEntry(float bottom_y, const TQX_string& category, const TQX_string& text)
{
	const float height = font_height();
	const auto size = debug_view->getSize();
	// Leaves room for the category column: a 1000 pixel wide window with a 100 pixel column wraps
	// at 860. The floor of 40 keeps the width positive in a narrow window.
	const int wrap_width = std::max(40, static_cast<int>(size.first) - max_category_width - 40);

	TQX_vector<int> line_lengths;
	TQX_vector<const char*> line_starts;
	const int count = split_str(text.c_str(), wrap_width, line_lengths, line_starts, INT_MAX, static_cast<char32_t>(-1),
	                            true);
	// The row count is needed before drawing because entries stack upwards: three rows of height
	// 10 ending at 500 start at 470, and 470 is returned as the bottom of the entry above.
	const float top = bottom_y - static_cast<float>(count) * height;

	const uint32_t hash = category_hash(category);
	gr_set_color(hash & 0xFF, (hash >> 8) & 0xFF, (hash >> 16) & 0xFF);
	int cat_width = 0;
	gr_get_string_size(&cat_width, nullptr, category.c_str());
	// Right-aligned: names end 10 pixels past the column width, ahead of the divider at 14 and the
	// text at 18.
	gr_string(static_cast<float>(max_category_width + 10 - cat_width), top, category.c_str(), GR_RESIZE_NONE);

	gr_set_color(255, 255, 255);
	float y = top;
	for (int i = 0; i < count; ++i) {
		gr_string(static_cast<float>(max_category_width + 18), y, line_starts[i], GR_RESIZE_NONE, 1.0f,
		          static_cast<size_t>(line_lengths[i]));
		y += height;
	}
	return top;
}

void DebugWindow::doFrame(float)
{
	if (debug_view == nullptr) {
		return;
	}

	gr_use_viewport(debug_view);
	gr_clear();
	font::set_font(0);

	const auto size = debug_view->getSize();
	if (max_category_width > 0) {
		gr_set_color(127, 127, 127);
		gr_line(max_category_width + 14, 0, max_category_width + 14, static_cast<int>(size.second), GR_RESIZE_NONE);
	}

	// Without a font nothing can be measured or drawn.
	if (font_height() > 0.0f) {
		float y = static_cast<float>(size.second) - 10.0f;
		if (lines.size() == log_view_offset + 1 && !current_line.empty()) {
			y = printEntry(y, current_category, current_line);
		}
		// Walks back from the entry at the offset and stops once the top edge is passed, so older
		// entries aren't measured. The min covers the empty log, where the offset is 0 but no
		// entry 0 exists.
		for (size_t i = std::min(log_view_offset + 1, lines.size()); i-- > 0 && y >= 0.0f;) {
			y = printEntry(y, lines[i].category, lines[i].text);
		}
	}

	gr_flip(false);
	// Later drawing must go to the game's window again.
	gr_use_viewport(os::getMainViewport());
}

} // namespace osapi
