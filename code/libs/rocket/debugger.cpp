// The visual debugger's overlay: one document of its own in the inspected context.

#include <cstdio>

#include "Rocket/Debugger.h"
#include "rocket_internal.h"

namespace Rocket {
namespace Debugger {

using namespace Core;

namespace {

// MakeOverlay finds the boxes, the info line and the log by these ids, so an id changed here must
// be changed there too. The 1px border of .box is also what Place allows for.
const char* const OverlayRml = R"(<rml><head><style>
body { display: block; position: absolute; left: 0; top: 0; width: 100%; height: 100%; pointer-events: none; font-size: 12px; color: #ffffff; }
.box { display: block; position: absolute; border: 1px #000000; }
#debug-margin { border-color: #f0a030; }
#debug-border { border-color: #f0f040; }
#debug-padding { border-color: #40f040; }
#debug-content { border-color: #40a0ff; }
#debug-info { display: block; position: absolute; left: 0; top: 0; padding: 2px 4px; background-color: rgba(0, 0, 0, 200); white-space: pre; }
#debug-log { display: block; position: absolute; left: 0; right: 0; bottom: 0; padding: 2px 4px; background-color: rgba(0, 0, 0, 200); }
.line { display: block; white-space: pre; }
</style></head>
<body id="rocket-debugger"><div class="box" id="debug-margin"/><div class="box" id="debug-border"/><div class="box" id="debug-padding"/><div class="box" id="debug-content"/><div id="debug-info"/><div id="debug-log"/></body></rml>)";

// Everything the debugger keeps. The elements belong to the overlay's tree and these are plain
// pointers to them, so they must be cleared whenever that document goes. A set host with a null
// overlay means the document was unloaded, and SetVisible can make it again.
struct State {
	bool initialised = false;
	bool visible = false;
	Context* host = nullptr;
	ElementDocument* overlay = nullptr;
	Element* boxes[4] = {};
	ElementText* info = nullptr;
	std::vector<ElementText*> lines;
	// What Refresh wrote last, kept so that it can skip an update with no change. This pointer is
	// only compared, never followed, so it may outlive its element.
	Element* shown_hover = nullptr;
	Vector2f shown_at;
	Vector2f shown_size;
	std::deque<String> shown_log;
} state;

void Refresh();

// Brings the overlay up to date at each update of its context, while it is shown.
class Updater : public Element {
  public:
	Updater() : Element("debug-updater") {}
	void OnUpdate() override
	{
		if (state.visible)
			Refresh();
	}
};

// The element is made with new, so the creation notice is sent by hand; it pairs with the destroy
// notice from Element's destructor. The parent owns the result.
ElementText* AddText(Element* parent)
{
	auto* t = new ElementText("");
	Internal::NotifyElementCreate(t);
	parent->AppendChild(t);
	return t;
}

// Takes the outer size of the area to outline. An area 100 wide gets a width of 98.0px with 1px of
// border on each side, and one 2 wide or less gets 0.0px.
void Place(Element* e, Vector2f at, Vector2f size)
{
	char value[32];
	snprintf(value, sizeof(value), "%.1fpx", at.x);
	e->SetProperty("left", value);
	snprintf(value, sizeof(value), "%.1fpx", at.y);
	e->SetProperty("top", value);
	// The outline's own border lies inside the box it outlines.
	snprintf(value, sizeof(value), "%.1fpx", size.x > 2 ? size.x - 2 : 0.0f);
	e->SetProperty("width", value);
	snprintf(value, sizeof(value), "%.1fpx", size.y > 2 ? size.y - 2 : 0.0f);
	e->SetProperty("height", value);
}

void Refresh()
{
	if (!state.overlay || !state.host)
		return;
	Element* hover = state.host->GetHoverElement();
	// Without this the overlay would report on its own elements.
	if (hover && hover->GetOwnerDocument() == state.overlay)
		hover = nullptr;
	Vector2f at = hover ? hover->GetAbsoluteOffset(Box::BORDER) : Vector2f();
	Vector2f size = hover ? hover->GetBox().GetSize(Box::BORDER) : Vector2f();
	// SetProperty dirties style, so nothing is written while the element, its place and its size
	// stay the same.
	if (hover != state.shown_hover || at != state.shown_at || size != state.shown_size) {
		state.shown_hover = hover;
		state.shown_at = at;
		state.shown_size = size;
		static const Box::Area areas[4] = {Box::MARGIN, Box::BORDER, Box::PADDING, Box::CONTENT};
		for (int i = 0; i < 4; ++i) {
			Element* b = state.boxes[i];
			if (!b)
				continue;
			b->SetProperty("display", hover ? "block" : "none");
			// Area positions are relative to the border box, whose absolute corner is in "at".
			if (hover)
				Place(b, at + hover->GetBox().GetPosition(areas[i]), hover->GetBox().GetSize(areas[i]));
		}
		if (state.info) {
			char dims[64];
			snprintf(dims, sizeof(dims), "  %.0f x %.0f at %.0f, %.0f", size.x, size.y, at.x, at.y);
			state.info->SetText(hover ? hover->GetAddress(true) + dims : String("(no element under the pointer)"));
		}
	}
	const std::deque<String>& log = Internal::GetRecentLog();
	if (log != state.shown_log) {
		state.shown_log = log;
		// Lines beyond the end of the log are emptied: with three entries, the fourth line onwards
		// gets an empty string.
		for (size_t i = 0; i < state.lines.size(); ++i)
			state.lines[i]->SetText(i < log.size() ? log[i] : String());
	}
}

// The state is written only after the document has loaded, so a failed load leaves it as it was.
bool MakeOverlay(Context* context)
{
	ElementDocument* doc = context->LoadDocumentFromMemory(OverlayRml, "");
	if (!doc)
		return false;
	state.overlay = doc;
	state.host = context;
	const char* ids[4] = {"debug-margin", "debug-border", "debug-padding", "debug-content"};
	for (int i = 0; i < 4; ++i) {
		state.boxes[i] = doc->GetElementById(ids[i]);
		if (state.boxes[i])
			state.boxes[i]->SetProperty("display", "none");
	}
	Element* info = doc->GetElementById("debug-info");
	state.info = info ? AddText(info) : nullptr;
	state.lines.clear();
	if (Element* log = doc->GetElementById("debug-log"))
		for (size_t i = 0; i < Internal::RECENT_LOG_LINES; ++i) {
			Element* line = Factory::InstanceElement(log, "div", "div", {{"class", "line"}});
			log->AppendChild(line);
			state.lines.push_back(AddText(line));
		}
	// Living in the overlay's own tree, the updater is updated and freed along with it.
	doc->AppendChild(new Updater);
	state.shown_hover = nullptr;
	// With nothing hovered Refresh computes a size of (0, 0). The -1 differs from that, so the
	// first Refresh writes the info line even then.
	state.shown_at = state.shown_size = Vector2f(-1, -1);
	state.shown_log.clear();
	if (state.visible)
		doc->Show(ElementDocument::NONE);
	return true;
}

// The pointers are cleared here without waiting for the plugin's notice. If the old document is
// destroyed later it no longer matches state.overlay, so a new overlay is left alone.
void DropOverlay()
{
	if (state.overlay && state.host)
		state.host->UnloadDocument(state.overlay);
	state.overlay = nullptr;
	state.host = nullptr;
	state.info = nullptr;
	state.lines.clear();
	for (Element*& b : state.boxes)
		b = nullptr;
}

class DebuggerPlugin : public Plugin {
  public:
	int GetEventClasses() override { return EVT_BASIC | EVT_DOCUMENT; }
	// The host may unload every document, the overlay too; it is made again when next shown.
	void OnDocumentUnload(ElementDocument* document) override
	{
		// The host is kept, which lets SetVisible build a new overlay in the same context.
		if (document == state.overlay) {
			state.overlay = nullptr;
			state.info = nullptr;
			state.lines.clear();
			for (Element*& b : state.boxes)
				b = nullptr;
		}
	}
	void OnContextDestroy(Context* context) override
	{
		// Here the host goes as well, so no overlay can be made until a context is given again.
		if (context == state.host) {
			state.overlay = nullptr;
			state.host = nullptr;
			state.info = nullptr;
			state.lines.clear();
			for (Element*& b : state.boxes)
				b = nullptr;
		}
	}
	// This also resets initialised, so a later Initialise runs in full.
	void OnShutdown() override { state = State(); }
} plugin;

} // namespace

bool Initialise(Context* host_context)
{
	if (!host_context) {
		Log::Message(Log::LT_ERROR, "The debugger needs a context to show in.");
		return false;
	}
	if (FontDatabase::GetNumFaces() == 0) {
		Log::Message(Log::LT_ERROR, "The debugger needs a loaded font face to draw with.");
		return false;
	}
	// A repeated call only moves the overlay to the given context.
	if (state.initialised)
		return SetContext(host_context);
	RegisterPlugin(&plugin);
	if (!MakeOverlay(host_context))
		return false;
	state.initialised = true;
	return true;
}

bool SetContext(Context* context)
{
	if (!state.initialised || !context)
		return false;
	// The same context counts as done only while its overlay still exists; otherwise a new one is
	// made. MakeOverlay shows it at once if the debugger was visible.
	if (context == state.host && state.overlay)
		return true;
	DropOverlay();
	return MakeOverlay(context);
}

void SetVisible(bool visibility)
{
	// A request to show before Initialise is dropped, not remembered.
	state.visible = visibility && state.initialised;
	if (!state.overlay && state.visible && state.host)
		MakeOverlay(state.host);
	if (!state.overlay)
		return;
	if (state.visible) {
		state.overlay->Show(ElementDocument::NONE);
		// Fills the overlay now rather than at the next update.
		Refresh();
	} else
		state.overlay->Hide();
}

bool IsVisible() { return state.visible; }

} // namespace Debugger
} // namespace Rocket
