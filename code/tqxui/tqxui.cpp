/*
 * Starts and stops the document library and feeds it window events. Startup installs the engine
 * interfaces, registers custom elements, decorators and sound properties, and then attaches Lua,
 * fonts and event listeners. The listeners share one input context: while it is null they ignore
 * every event, otherwise they translate the event and pass it on. Reloading records the state of a
 * context's documents, clears the library's caches and loads the files again. At exit,
 * shutdown_scripting has to run before shutdown, since it acts only while the library still counts
 * as initialized.
 */
#include "tqxui/tqxui.h"

#include "cfile/cfile.h"
#include "globalincs/pstypes.h"
#include "io/mouse.h"
#include "libs/rocket/Rocket/Controls.h"
#include "libs/rocket/Rocket/Core.h"
#include "libs/rocket/Rocket/Debugger.h"
#include "libs/rocket/Rocket/Lua.h"
#include "mod_table/mod_table.h"
#include "osapi/osapi.h"
#include "scripting/scripting.h"
#include "tqxui/RocketRenderingInterface.h"
#include "tqxui/SoundPlugin.h"
#include "tqxui/elements.h"
#include "tqxui/input.h"
#include "tqxui/interfaces.h"

#include <SDL.h>
#include <utf8.h>

#include <memory>

using namespace Rocket::Core;

namespace tqxui {

namespace {

// The library receives only raw pointers to these three objects, so they have to live until its
// own Shutdown has returned.
std::unique_ptr<RocketRenderingInterface> rendering_interface;
std::unique_ptr<RocketSystemInterface> system_interface;
std::unique_ptr<RocketFileInterface> file_interface;
// Kept here as well as in the renderer, so an offset set before initialize is not lost and mouse
// positions can be corrected by it.
vec2d render_offset{0.0f, 0.0f};
bool rocket_initialized = false;
// While this is set, one reference on the context is held; disableInput gives it back.
Context* input_context = nullptr;
bool debugger_initialized = false;
bool handlers_registered = false;

// What reloadContext remembers about a document. The original pointer is used only up to the
// moment that document is unloaded.
struct DocumentStatus {
	ElementDocument* original = nullptr;
	String file_name;
	bool visible = true;
	bool focus = false;
};

void load_fonts()
{
	for (const char* ext : {".ttf", ".otf"}) {
		TQX_vector<TQX_string> names;
		cf_get_file_list(names, CF_TYPE_FONTS, (TQX_string("*") + ext).c_str(), CF_SORT_NONE);
		for (const auto& name : names) {
			// The extension is put back on each listed name to form the file to load.
			FontDatabase::LoadFontFace(name + ext);
		}
	}
}

bool event_for_us(const SDL_Event& e)
{
	return input_context != nullptr && os::events::isWindowEvent(e, os::getSDLMainWindow());
}

// The mouse in context pixels, or false when it lies outside the context.
bool get_render_space_mouse_pos(Vector2f& pos)
{
	int x = 0, y = 0;
	mouse_get_real_pos(&x, &y);
	// With an offset of 50, a mouse at 150 lies at 100 in the context. The input context is used
	// without a null check, so callers test event_for_us first.
	pos = Vector2f(static_cast<float>(x) - render_offset.x, static_cast<float>(y) - render_offset.y);
	const Vector2i& size = input_context->GetDimensions();
	// Both edges count as inside, including a position equal to the width or height.
	return pos.x >= 0 && pos.y >= 0 && pos.x <= size.x && pos.y <= size.y;
}

bool mouse_motion_handler(const SDL_Event& e)
{
	if (!event_for_us(e)) {
		return false;
	}
	Vector2f pos;
	if (get_render_space_mouse_pos(pos)) {
		input_context->ProcessMouseMove(static_cast<int>(pos.x), static_cast<int>(pos.y), input::get_modifier_state());
	}
	// Motion is reported as not handled even after the context has seen it, unlike clicks and
	// wheel turns.
	return false;
}

bool mouse_button_handler(const SDL_Event& e)
{
	if (!event_for_us(e)) {
		return false;
	}
	Vector2f pos;
	if (!get_render_space_mouse_pos(pos)) {
		return false;
	}
	const int button = input::translate_mouse_button(e.button.button);
	if (button < 0) {
		mprintf(("Unknown SDL button value %d in libRocket mouse handler!\n", static_cast<int>(e.button.button)));
		return false;
	}
	if (e.type == SDL_MOUSEBUTTONUP) {
		input_context->ProcessMouseButtonUp(button, input::get_modifier_state());
	} else {
		input_context->ProcessMouseButtonDown(button, input::get_modifier_state());
	}
	return true;
}

bool mouse_wheel_handler(const SDL_Event& e)
{
	if (!event_for_us(e)) {
		return false;
	}
	int amount = e.wheel.y;
	// With flipped scrolling SDL reports the opposite sign, so this restores the physical
	// direction.
	if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
		amount = -amount;
	}
	// SDL counts scrolling up as positive and the library counts it as negative, so one notch up
	// is passed as -1.
	input_context->ProcessMouseWheel(-amount, input::get_modifier_state());
	return true;
}

// The debugger is initialized on first use, and a failed attempt is tried again at the next
// toggle.
void toggle_debugger()
{
	if (!debugger_initialized) {
		if (!Rocket::Debugger::Initialise(input_context)) {
			Warning(LOCATION, "Failed to initialize debugger!");
			return;
		}
		debugger_initialized = true;
	}
	// Set on every toggle, because the input context may have changed since the debugger was
	// initialized.
	Rocket::Debugger::SetContext(input_context);
	Rocket::Debugger::SetVisible(!Rocket::Debugger::IsVisible());
}

bool key_event_handler(const SDL_Event& e)
{
	if (!event_for_us(e)) {
		return false;
	}
	const SDL_Keycode key = e.key.keysym.sym;
	const SDL_Keymod mods = SDL_GetModState();
	const bool shift = (mods & KMOD_SHIFT) != 0;
	const bool ctrl = (mods & KMOD_CTRL) != 0;
	// Shift+Escape is never given to documents, so it remains available to the engine's other
	// listeners.
	if (key == SDLK_ESCAPE && shift) {
		return false;
	}
	// These keys are not forwarded on their own. Modifiers still reach documents as the state sent
	// with other events.
	switch (key) {
	case SDLK_PRINTSCREEN:
	case SDLK_LSHIFT:
	case SDLK_RSHIFT:
	case SDLK_LCTRL:
	case SDLK_RCTRL:
	case SDLK_LALT:
	case SDLK_RALT:
		return false;
	default:
		break;
	}
	const bool up = e.type == SDL_KEYUP;
	// The shortcuts act on release only; the preceding key press goes to the context like any
	// other.
	if (up && ctrl && shift && key == SDLK_r) {
		reloadAllContexts();
		return true;
	}
	if (up && ctrl && shift && key == SDLK_d) {
		toggle_debugger();
		return true;
	}
	const auto identifier = input::translateKey(key);
	if (up) {
		return input_context->ProcessKeyUp(identifier, input::get_modifier_state());
	}
	return input_context->ProcessKeyDown(identifier, input::get_modifier_state());
}

bool text_input_handler(const SDL_Event& e)
{
	if (!event_for_us(e)) {
		return false;
	}
	bool result = true;
	for (uint32_t cp : input::decode_text(e.text.text)) {
		// The call stands before && so that every character is delivered even after one was
		// refused. The result is true only if all were accepted, and also for empty text.
		result = input_context->ProcessTextInput(static_cast<word>(cp)) && result;
	}
	return result;
}

void register_handlers()
{
	// Registered once for the run: the registry has no owner to remove them, and they find no
	// input context after shutdown.
	if (handlers_registered) {
		return;
	}
	handlers_registered = true;
	os::events::addEventListener(os::events::EVENT_MOUSE_MOTION, input::HANDLER_WEIGHT, mouse_motion_handler);
	os::events::addEventListener(os::events::EVENT_MOUSE_BUTTON_UP, input::HANDLER_WEIGHT, mouse_button_handler);
	os::events::addEventListener(os::events::EVENT_MOUSE_BUTTON_DOWN, input::HANDLER_WEIGHT, mouse_button_handler);
	os::events::addEventListener(os::events::EVENT_MOUSE_WHEEL, input::HANDLER_WEIGHT, mouse_wheel_handler);
	os::events::addEventListener(os::events::EVENT_KEY_UP, input::HANDLER_WEIGHT, key_event_handler);
	os::events::addEventListener(os::events::EVENT_KEY_DOWN, input::HANDLER_WEIGHT, key_event_handler);
	os::events::addEventListener(os::events::EVENT_TEXT_INPUT, input::HANDLER_WEIGHT, text_input_handler);
}

} // namespace

void initialize()
{
	if (!Unicode_text_mode) {
		mprintf(("NOTE: libRocket is disabled since unicode text mode is not enabled!\n"));
		return;
	}
	if (rocket_initialized) {
		return;
	}
	rendering_interface = std::make_unique<RocketRenderingInterface>();
	system_interface = std::make_unique<RocketSystemInterface>();
	file_interface = std::make_unique<RocketFileInterface>();
	rendering_interface->setRenderOffset(render_offset);

	// The library uses these interfaces from its start, so they must be in place before
	// Initialise.
	SetRenderInterface(rendering_interface.get());
	SetSystemInterface(system_interface.get());
	SetFileInterface(file_interface.get());

	Initialise();
	Rocket::Controls::Initialise();

	// Registration comes after Initialise, which sets up the factory and style tables these calls
	// add to.
	Factory::RegisterElementInstancer("ani", new ElementInstancerGeneric<elements::AnimationElement>());
	Factory::RegisterElementInstancer("scrollingText", new ElementInstancerGeneric<elements::ScrollingTextElement>());
	XMLParser::RegisterNodeHandler("include", new IncludeNodeHandler());
	Factory::RegisterDecoratorInstancer("underline", new decorators::UnderlineDecoratorInstancer());
	Factory::RegisterDecoratorInstancer("corner-borders", new decorators::BorderDecoratorInstancer());

	RegisterPlugin(new SoundPlugin());
	StyleSheetSpecification::RegisterParser("sound", new SoundPropertyParser());
	// Each event type gets a "<type>-sound" property that is not inherited, does not force a new
	// layout and defaults to "-1". The "sound" parser has to be registered first, because
	// AddParser looks it up by name.
	for (const auto& type : SoundPlugin::getEventTypes()) {
		StyleSheetSpecification::RegisterProperty(type + "-sound", "-1", false, false).AddParser("sound", "");
	}

	// Binds the library to the scripting system's existing Lua state instead of a new one; the
	// control types can be registered only once that is done.
	Lua::Interpreter::Initialise(Script_system.GetLuaSession(), new RocketLuaSystemInterface());
	Rocket::Controls::Lua::RegisterTypes(Lua::Interpreter::GetLuaState());

	load_fonts();
	register_handlers();
	rocket_initialized = true;
}

void shutdown_scripting()
{
	if (rocket_initialized) {
		Lua::Interpreter::Shutdown(false);
	}
}

void shutdown()
{
	if (!rocket_initialized) {
		return;
	}
	// The reference on the context has to be returned while the library is still running.
	if (input_context != nullptr) {
		mprintf(("Warning: The input context is still active! Disabling input...\n"));
		disableInput();
	}
	// The library may still call its interfaces while closing down, so they are destroyed only
	// afterwards and its pointers to them are then cleared.
	Shutdown();
	rendering_interface.reset();
	system_interface.reset();
	file_interface.reset();
	SetRenderInterface(nullptr);
	SetSystemInterface(nullptr);
	SetFileInterface(nullptr);
	// A later initialize starts a fresh library, whose debugger needs initializing again. The
	// listeners stay registered and are not added twice.
	debugger_initialized = false;
	rocket_initialized = false;
}

bool isInitialized()
{
	return rocket_initialized;
}

void setOffset(float x, float y)
{
	render_offset = {x, y};
	if (rendering_interface) {
		rendering_interface->setRenderOffset(render_offset);
	}
}

vec2d getOffset()
{
	return render_offset;
}

void enableInput(Context* context)
{
	Assertion(context != nullptr, "Invalid context pointer detected!");
	// The previous context gives up its reference before the new one is stored, so only one is
	// held at a time.
	if (input_context != nullptr) {
		disableInput();
	}
	input_context = context;
	input_context->AddReference();
}

void disableInput()
{
	if (input_context == nullptr) {
		return;
	}
	// The global is cleared before the release, so code that runs during the release already sees
	// input as disabled.
	Context* context = input_context;
	input_context = nullptr;
	context->RemoveReference();
}

Context* getContext()
{
	return input_context;
}

void reloadContext(Context* context)
{
	// Documents are collected first and replaced in a second pass, since unloading and loading
	// change the list being walked.
	TQX_vector<DocumentStatus> statuses;
	for (int i = 0; i < context->GetNumDocuments(); ++i) {
		ElementDocument* document = context->GetDocument(i);
		// Documents without a source URL cannot be loaded again, so they are left as they are.
		if (document == nullptr || document->GetSourceURL().empty()) {
			continue;
		}
		DocumentStatus status;
		status.original = document;
		status.file_name = document->GetSourceURL();
		status.visible = document->IsVisible();
		// The library answers the document itself when nothing inside it has focus.
		Element* focused = context->GetFocusElement();
		status.focus = focused != nullptr && document->GetFocusLeafNode() == focused;
		statuses.push_back(status);
	}
	// Without this, the reloaded documents would get the cached style sheets and templates instead
	// of the changed files.
	Factory::ClearStyleSheetCache();
	Factory::ClearTemplateCache();
	for (const auto& status : statuses) {
		context->UnloadDocument(status.original);
		ElementDocument* document = context->LoadDocument(status.file_name);
		// The old document is already gone at this point, so one that fails to load is dropped and
		// the rest continue.
		if (document == nullptr) {
			continue;
		}
		// Loaded documents start hidden, so those that were hidden before need no call.
		if (status.visible) {
			document->Show(status.focus ? ElementDocument::FOCUS : ElementDocument::NONE);
		}
	}
}

void reloadAllContexts()
{
	for (int i = 0; i < GetNumContexts(); ++i) {
		if (Context* context = GetContext(i)) {
			reloadContext(context);
		}
	}
}

} // namespace tqxui
