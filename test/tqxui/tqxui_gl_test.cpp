// The document UI on the offscreen OpenGL ES renderer: window input routed through the event
// dispatch, the render offset in pixels and clipping, and the reload shortcut.

#include "graphics/opengl/gl_fixture.h"

#include "graphics/2d.h"
#include "libs/rocket/Rocket/Core.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "scripting/scripting.h"
#include "tqxui/RocketRenderingInterface.h"
#include "tqxui/tqxui.h"

#include <SDL.h>

#include <filesystem>

namespace {

namespace RC = Rocket::Core;

// Feeds synthetic SDL input to the document UI over a real offscreen renderer and checks what the
// UI kept, what it let through and what it drew. The fixture starts the renderer, then the
// runtime, then a 200 by 100 context, and registers counting listeners behind the UI's own. The
// static helpers push events and call os_poll(), so document attributes and the counters are
// current when a helper returns. A test must call enableInput() before the context receives
// anything, and the offset it sets decides which clicks belong to the context.
class TqxuiGl : public gltest::GlRenderer {
  protected:
	bool saved_unicode = false;
	RC::Context* context = nullptr;
	std::vector<os::events::ListenerIdentifier> listeners;
	int engine_buttons = 0, engine_wheels = 0, engine_keys = 0;
	std::vector<std::string> warnings;

	void SetUp() override
	{
		GlRenderer::SetUp();
		saved_unicode = Unicode_text_mode;
		Unicode_text_mode = true;
		os::dialogs::set_warning_recorder(&warnings);
		std::filesystem::create_directories(folder.file("data/interface"));
		std::filesystem::create_directories(folder.file("data/fonts"));
		std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
		                           folder.file("data/fonts/DejaVuSans.ttf"));
		ASSERT_TRUE(start(320, 240, true));
		Script_system.Clear();
		tqxui::initialize();
		ASSERT_TRUE(tqxui::isInitialized());
		context = RC::CreateContext("gl", RC::Vector2i(200, 100));
		ASSERT_NE(context, nullptr);
		// Stand-ins for the engine's own layers (weight 0): next in line after the document UI, ahead
		// of any engine layer an earlier test of the process left behind.
		listeners.push_back(os::events::addEventListener(os::events::EVENT_MOUSE_BUTTON_DOWN, -1,
		                                                 [this](const SDL_Event&) { return ++engine_buttons, false; }));
		// The comma expression counts the event and then returns false, as in the other two
		// counters.
		listeners.push_back(os::events::addEventListener(os::events::EVENT_MOUSE_WHEEL, -1,
		                                                 [this](const SDL_Event&) { return ++engine_wheels, false; }));
		listeners.push_back(os::events::addEventListener(os::events::EVENT_KEY_UP, -1,
		                                                 [this](const SDL_Event&) { return ++engine_keys, false; }));
	}
	void TearDown() override
	{
		// The listeners capture this fixture, so they have to be gone before it is destroyed; a
		// later event in the same process would otherwise call into a dead object.
		for (auto id : listeners)
			os::events::removeEventListener(id);
		// SDL keeps the modifier state for the whole process, so held keys would carry over into
		// the next test.
		SDL_SetModState(KMOD_NONE);
		tqxui::setOffset(0, 0);
		tqxui::disableInput();
		// Scripting is shut down while the Lua state still exists; the state is cleared next and
		// the library itself goes last.
		tqxui::shutdown_scripting();
		Script_system.Clear();
		tqxui::shutdown();
		os::dialogs::set_warning_recorder(nullptr);
		Unicode_text_mode = saved_unicode;
		GlRenderer::TearDown();
	}

	RC::ElementDocument* load(const std::string& name, const std::string& rml)
	{
		test::TempConfigFolder::write(folder.file("data/interface/" + name), rml);
		return context->LoadDocument("data/interface/" + name);
	}
	static Uint32 window_id() { return SDL_GetWindowID(os::getSDLMainWindow()); }
	// Takes render coordinates. The pointer and the motion event use the converted window
	// position, while the button event carries x and y as given. Only a press is sent, with no
	// release, so handlers for onmousedown run but no full click is formed.
	static void click(int x, int y)
	{
		// The pointer is kept in window pixels; the window is larger than the render area.
		float wx = static_cast<float>(x), wy = static_cast<float>(y);
		gr_render_to_window_pos(wx, wy);
		SDL_WarpMouseInWindow(os::getSDLMainWindow(), static_cast<int>(wx), static_cast<int>(wy));
		SDL_Event e;
		SDL_zero(e);
		e.type = SDL_MOUSEMOTION;
		e.motion.windowID = window_id();
		e.motion.x = static_cast<int>(wx);
		e.motion.y = static_cast<int>(wy);
		SDL_PushEvent(&e);
		SDL_zero(e);
		e.type = SDL_MOUSEBUTTONDOWN;
		e.button.windowID = window_id();
		e.button.button = SDL_BUTTON_LEFT;
		e.button.state = SDL_PRESSED;
		e.button.x = x;
		e.button.y = y;
		SDL_PushEvent(&e);
		os_poll();
	}
	static void wheel(int y)
	{
		SDL_Event e;
		SDL_zero(e);
		e.type = SDL_MOUSEWHEEL;
		e.wheel.windowID = window_id();
		e.wheel.y = y;
		SDL_PushEvent(&e);
		os_poll();
	}
	// The event's own modifier field stays zero; a test that needs modifiers sets them with
	// SDL_SetModState() before the call.
	static void key_up(SDL_Keycode key)
	{
		SDL_Event e;
		SDL_zero(e);
		e.type = SDL_KEYUP;
		e.key.windowID = window_id();
		e.key.state = SDL_RELEASED;
		e.key.keysym.sym = key;
		e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
		SDL_PushEvent(&e);
		os_poll();
	}
};

TEST_F(TqxuiGl, ClicksAreMovedByTheOffsetAndWithheldFromTheEngine)
{
	// The handler counts in an attribute: a missing value reads as 0, so the first press stores
	// "1". The count is a string, which is why the checks compare text.
	RC::ElementDocument* doc = load("click.rml", "<rml><head><style>body { width: 200px; height: 100px; } "
	                                             "#corner { display: block; width: 10px; height: 10px; }</style>"
	                                             "</head><body><div id=\"corner\" onmousedown=\"document:SetAttribute("
	                                             "'hits', tostring((tonumber(document:GetAttribute('hits')) or 0) + 1))\"/>"
	                                             "</body></rml>");
	ASSERT_NE(doc, nullptr);
	doc->Show();
	// Lays the document out, so that the corner element has a position before the first press is
	// tested against it.
	context->Update();
	tqxui::enableInput(context);
	// The 200 by 100 context now covers x from 100 to 300 and y from 50 to 150 on screen.
	tqxui::setOffset(100, 50);

	click(100, 50);
	EXPECT_EQ(doc->GetAttribute("hits"), "1") << "(100, 50) is the context's (0, 0)";
	EXPECT_EQ(engine_buttons, 0);

	click(99, 50);
	EXPECT_EQ(doc->GetAttribute("hits"), "1");
	EXPECT_EQ(engine_buttons, 1) << "left of the context the engine gets the click";

	// 300 - 100 = 200 and 150 - 50 = 100, equal to the context's size, so both far edges count as
	// inside.
	click(300, 150);
	EXPECT_EQ(engine_buttons, 1) << "exactly on the far corner is still the context's";
	// 305 - 100 = 205 is past the width of 200, so this press goes on to the engine.
	click(305, 150);
	EXPECT_EQ(engine_buttons, 2);

	wheel(1);
	wheel(-2);
	EXPECT_EQ(engine_wheels, 0) << "the wheel never reaches the engine while a context has input";

	tqxui::disableInput();
	// The same point that the document took at first now raises the engine's count from 2 to 3.
	click(100, 50);
	wheel(1);
	EXPECT_EQ(engine_buttons, 3);
	EXPECT_EQ(engine_wheels, 1);
}

TEST_F(TqxuiGl, DocumentsAreDrawnAtTheOffsetAndClipped)
{
	RC::ElementDocument* doc =
	    load("red.rml", "<rml><head><style>#red { display: block; width: 20px; height: 20px; "
	                    "background-color: #ff0000; }</style></head><body><div id=\"red\"/></body></rml>");
	ASSERT_NE(doc, nullptr);
	doc->Show();
	tqxui::setOffset(100, 50);
	// Starts from a black frame, so the two black pixels below show that nothing was drawn there.
	gr_clear();
	context->Update();
	context->Render();
	// The 20 pixel square starts at (100, 50), which puts (105, 55) inside it. (95, 55) lies just
	// left of it, and (5, 5) is where the square would be if the offset were ignored.
	EXPECT_EQ(pixel(105, 55), 0xFF0000u);
	EXPECT_EQ(pixel(95, 55), 0x000000u);
	EXPECT_EQ(pixel(5, 5), 0x000000u);

	auto ri = dynamic_cast<tqxui::RocketRenderingInterface*>(RC::GetRenderInterface());
	ASSERT_NE(ri, nullptr);
	ri->EnableScissorRegion(true);
	// The rectangle is given in context coordinates and the offset is added: 10 + 100 = 110 and 10
	// + 50 = 60. Width and height pass through unchanged.
	ri->SetScissorRegion(10, 10, 200, 100);
	EXPECT_EQ(gr_screen.offset_x, 110);
	EXPECT_EQ(gr_screen.offset_y, 60);
	EXPECT_EQ(gr_screen.clip_width, 200);
	EXPECT_EQ(gr_screen.clip_height, 100);
	ri->EnableScissorRegion(false);
	ri->SetScissorRegion(1, 1, 5, 5);
	EXPECT_EQ(gr_screen.offset_x, 0) << "with clipping off the rectangle changes nothing";
	EXPECT_EQ(gr_screen.clip_width, 320);
}

TEST_F(TqxuiGl, ReloadShortcutKeepsHiddenDocumentsHiddenAndFocusWhereItWas)
{
	const char* text = "<rml><body><input type=\"text\" id=\"field\"/></body></rml>";
	RC::ElementDocument* hidden = load("hidden.rml", text);
	RC::ElementDocument* shown = load("shown.rml", text);
	RC::ElementDocument* focused = load("focused.rml", text);
	ASSERT_TRUE(hidden && shown && focused);
	// NONE shows the document without giving it focus, so after the next line only the third
	// document holds it. The first is never shown.
	shown->Show(RC::ElementDocument::NONE);
	focused->Show(RC::ElementDocument::FOCUS);
	context->Update();
	tqxui::enableInput(context);

	// The shortcut is Ctrl+Shift+R. The modifiers are dropped again right after the key, because
	// the last check needs a plain R.
	SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LCTRL | KMOD_LSHIFT));
	key_up(SDLK_r);
	SDL_SetModState(KMOD_NONE);
	EXPECT_EQ(engine_keys, 0) << "the shortcut is swallowed";
	context->Update();

	ASSERT_EQ(context->GetNumDocuments(), 3);
	// Documents are found again by source URL, so nothing below relies on the pointers taken
	// before the reload or on the order of the documents.
	std::map<std::string, RC::ElementDocument*> by_url;
	for (int i = 0; i < context->GetNumDocuments(); ++i) {
		by_url[context->GetDocument(i)->GetSourceURL()] = context->GetDocument(i);
	}
	EXPECT_FALSE(by_url["data/interface/hidden.rml"]->IsVisible());
	EXPECT_TRUE(by_url["data/interface/shown.rml"]->IsVisible());
	EXPECT_TRUE(by_url["data/interface/focused.rml"]->IsVisible());
	RC::Element* focus = context->GetFocusElement();
	ASSERT_NE(focus, nullptr);
	// Compares the owning document, so the focus may sit on any element inside it.
	EXPECT_EQ(focus->GetOwnerDocument(), by_url["data/interface/focused.rml"]);

	key_up(SDLK_r);
	EXPECT_EQ(engine_keys, 0) << "a key no document stops is withheld from the engine";
}

} // namespace
