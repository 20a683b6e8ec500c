// Contexts: documents, the frame update and draw, and input turned into events.

#include <algorithm>
#include <cmath>

#include "rocket_internal.h"

namespace Rocket {
namespace Core {

namespace {
// Two clicks on one element count as a double click only when strictly less than this apart.
constexpr float DOUBLE_CLICK_SECONDS = 0.5f;
// Compared with each axis on its own: from a press at (100,100), moving to (102,102) starts no
// drag, while (103,100) does.
constexpr int DRAG_THRESHOLD = 3;
// Scroll distance for one unit of wheel delta, so a delta of 2 scrolls by 80.
constexpr float WHEEL_STEP = 40.0f;

// Walks up from e, so an element counts as containing itself; a null e gives false.
bool Contains(Element* ancestor, Element* e)
{
	for (; e; e = e->GetParentNode())
		if (e == ancestor)
			return true;
	return false;
}

// Writes one to three bytes, which covers code points up to 0xFFFF. For example 0xE9 becomes C3 A9
// and 0x20AC becomes E2 82 AC. Callers must bring larger values into that range first, as the
// string form of ProcessTextInput does.
void AppendUtf8(String& out, uint32_t cp)
{
	if (cp < 0x80)
		out += (char)cp;
	else if (cp < 0x800) {
		out += (char)(0xC0 | (cp >> 6));
		out += (char)(0x80 | (cp & 0x3F));
	} else {
		out += (char)(0xE0 | (cp >> 12));
		out += (char)(0x80 | ((cp >> 6) & 0x3F));
		out += (char)(0x80 | (cp & 0x3F));
	}
}
} // namespace

Context::Context(const String& name_, const Vector2i& dimensions_, RenderInterface* ri)
	: name(name_), dimensions(dimensions_), render_interface(ri), root(std::make_unique<Element>("#root"))
{
	root->root_context = this;
}

Context::~Context()
{
	// Documents go first because unloading runs their event code, which needs a working context.
	// The flush then destroys the removed elements while the context's members still exist.
	// Plugins are told only after that, with the context still in the global list.
	UnloadAllDocuments();
	Internal::FlushPendingDeletes();
	for (Plugin* p : Internal::GetPlugins())
		if (p->GetEventClasses() & Plugin::EVT_BASIC)
			p->OnContextDestroy(this);
	auto& all = Internal::GetContexts();
	all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// The context deletes itself, so it has to be allocated with new and must not be touched after
// this call.
void Context::OnReferenceDeactivate() { delete this; }

// An unchanged size returns early and costs no relayout. Otherwise every document is marked for
// both style and layout, and clearing the root's flag is what makes the next Update lay the
// context out.
void Context::SetDimensions(const Vector2i& d)
{
	if (d == dimensions)
		return;
	dimensions = d;
	for (Element* doc : root->children) {
		doc->DirtyLayout();
		doc->DirtyStyle(); // dp and percentages may resolve differently
	}
	root->laid_out = false;
}

ElementDocument* Context::LoadDocument(const String& document_path)
{
	StreamFile stream;
	// Plugins hear of the open before the file is tried, so this call may be followed by no
	// OnDocumentLoad when the file cannot be opened.
	for (Plugin* p : Internal::GetPlugins())
		if (p->GetEventClasses() & Plugin::EVT_DOCUMENT)
			p->OnDocumentOpen(this, document_path);
	if (!stream.Open(document_path)) {
		Log::Message(Log::LT_ERROR, "Failed to load document %s: the file cannot be opened.", document_path.c_str());
		return nullptr;
	}
	Element* made = Factory::InstanceElement(root.get(), "body", "body", {});
	auto* doc = dynamic_cast<ElementDocument*>(made);
	// The factory may return null or an element that is not a document. Either way a plain
	// document takes its place, and since it is built directly its creation has to be announced
	// here.
	if (!doc) {
		if (made)
			delete made;
		doc = new ElementDocument("body");
		Internal::NotifyElementCreate(doc);
	}
	doc->SetSourceURL(document_path);
	doc->context = this;
	// A new document starts hidden; hit testing skips it until its visibility changes.
	doc->SetProperty("visibility", "hidden");
	// The document joins the tree and the list before parsing, so code that runs during the parse
	// can already find it through the context. Plugins and the load event come after, when the
	// content is complete.
	root->AppendChild(doc);
	documents.push_back(doc);
	XMLParser parser(doc);
	parser.Parse(&stream);
	for (Plugin* p : Internal::GetPlugins())
		if (p->GetEventClasses() & Plugin::EVT_DOCUMENT)
			p->OnDocumentLoad(doc);
	doc->DispatchEvent("load", {}, false);
	return doc;
}

// Works like LoadDocument with the text as its source, except that plugins get no OnDocumentOpen
// and there is no file that can fail to open. The source_url serves as the document's address and
// as the name given to the stream.
ElementDocument* Context::LoadDocumentFromMemory(const String& rml, const String& source_url)
{
	Element* made = Factory::InstanceElement(root.get(), "body", "body", {});
	auto* doc = dynamic_cast<ElementDocument*>(made);
	if (!doc) {
		delete made;
		doc = new ElementDocument("body");
		Internal::NotifyElementCreate(doc);
	}
	doc->SetSourceURL(source_url);
	doc->context = this;
	doc->SetProperty("visibility", "hidden");
	root->AppendChild(doc);
	documents.push_back(doc);
	StreamFile stream;
	stream.SetText(source_url, rml);
	XMLParser parser(doc);
	parser.Parse(&stream);
	for (Plugin* p : Internal::GetPlugins())
		if (p->GetEventClasses() & Plugin::EVT_DOCUMENT)
			p->OnDocumentLoad(doc);
	doc->DispatchEvent("load", {}, false);
	return doc;
}

void Context::UnloadDocument(ElementDocument* document)
{
	// A document that is not in this context's list, null included, is ignored.
	auto it = std::find(documents.begin(), documents.end(), document);
	if (it == documents.end())
		return;
	document->DispatchEvent("unload", {}, false);
	documents.erase(std::find(documents.begin(), documents.end(), document));
	// Deleted at the next update, so event code of the document may still be running.
	root->RemoveChild(document);
	document->context = nullptr;
}

void Context::UnloadAllDocuments()
{
	// Takes the last document each time instead of iterating, because UnloadDocument shortens the
	// list and its unload event may change it as well.
	while (!documents.empty())
		UnloadDocument(documents.back());
}

ElementDocument* Context::GetDocument(int index) const
{
	// An index outside the list gives null.
	return index >= 0 && index < (int)documents.size() ? documents[index] : nullptr;
}

ElementDocument* Context::GetDocument(const String& id) const
{
	for (ElementDocument* d : documents)
		if (d->GetId() == id)
			return d;
	return nullptr;
}

// The context holds plain pointers to elements, so each one that points at e or anything below it
// must be dropped here, or later input would use a deleted element. No events are sent. Input code
// relies on this: after a dispatch it tests members such as drag and drag_hover again, because
// event code may have removed the element. A new element pointer in the context needs a line here
// too.
void Context::OnElementRemoved(Element* e)
{
	auto inside = [&](Element* x) { return x && Contains(e, x); };
	if (inside(hover))
		hover = nullptr;
	if (inside(focus))
		focus = nullptr;
	if (inside(active))
		active = nullptr;
	if (inside(drag)) {
		drag = nullptr;
		drag_started = false;
	}
	if (inside(drag_hover))
		drag_hover = nullptr;
	if (inside(last_click))
		last_click = nullptr;
	hover_chain.erase(std::remove_if(hover_chain.begin(), hover_chain.end(), inside), hover_chain.end());
}

// The order matters: elements update first so that what they change is styled and laid out in the
// same frame, and styles are resolved before layout uses them. Hover is worked out again after a
// layout because boxes may have moved under a pointer that stayed still.
bool Context::Update()
{
	Internal::FlushPendingDeletes();
	struct Walk {
		static void Run(Element* e)
		{
			e->OnUpdate();
			// Goes by index and reads the size on each pass, since OnUpdate may add or remove
			// children, which would invalidate iterators.
			for (size_t i = 0; i < e->children.size(); ++i)
				Run(e->children[i]);
		}
	};
	for (size_t i = 0; i < root->children.size(); ++i)
		Walk::Run(root->children[i]);
	if (root->style_dirty_below) {
		int styled = 0;
		LayoutEngine::StyleTree(root.get(), styled);
		style_count += styled;
	}
	if (!root->laid_out) {
		LayoutEngine::LayoutContext(this);
		++layout_count;
		UpdateHover();
	}
	return true;
}

bool Context::Render()
{
	ElementRenderer::RenderTree(this);
	return true;
}

// ---- Hit testing ----

struct HitPass {
static Element* HitTest(Element* e, const Vector2f& point)
{
	// Returning here also rules out the whole subtree, so children of a hidden element cannot be
	// hit through it.
	if (e->IsText() || e->display_none || !e->laid_out || e->GetProperty<int>("visibility") != 0)
		return nullptr;
	Vector2f at = e->GetAbsoluteOffset(Box::BORDER);
	Vector2f size = e->GetBox().GetSize(Box::BORDER);
	// The left and top edges belong to the box and the right and bottom ones do not: a box at 10
	// with width 100 takes x from 10 up to but not including 110, so touching boxes never both
	// claim a point.
	bool inside = point.x >= at.x && point.y >= at.y && point.x < at.x + size.x && point.y < at.y + size.y;
	bool clips = e->GetProperty<int>("overflow-x") != 0 || e->GetProperty<int>("overflow-y") != 0;
	// Children may stick out of a box that does not clip, so they are tested even when the point
	// is outside it. With clipping on either axis, a point outside the box reaches no child.
	if (!clips || inside) {
		std::vector<Element*> order;
		ElementRenderer::GetDrawOrder(e, order);
		// Reverse draw order, so what was painted last, on top, is found first.
		for (auto it = order.rbegin(); it != order.rend(); ++it)
			if (Element* hit = HitPass::HitTest(*it, point))
				return hit;
	}
	// The element itself comes after its children. One that ignores the pointer can still have
	// children that are hit.
	if (inside && e->GetProperty<int>("pointer-events") == 0)
		return e;
	return nullptr;
}
};

Element* Context::GetElementAtPoint(const Vector2f& point)
{
	// Later documents in the list are tested first, so the last one wins where they overlap.
	for (auto it = documents.rbegin(); it != documents.rend(); ++it) {
		ElementDocument* doc = *it;
		if (doc->display_none || doc->GetProperty<int>("visibility") != 0)
			continue;
		if (Element* hit = HitPass::HitTest(doc, point))
			return hit;
		// A modal document takes all input while it is shown.
		if (doc->IsModal())
			return nullptr;
	}
	return nullptr;
}

// ---- Input ----

Dictionary Context::MouseParameters(int button, int modifiers) const
{
	Dictionary d;
	d["mouse_x"] = std::to_string(mouse_position.x);
	d["mouse_y"] = std::to_string(mouse_position.y);
	if (button >= 0)
		d["button"] = std::to_string(button);
	d["ctrl_key"] = (modifiers & Input::KM_CTRL) ? "1" : "0";
	d["shift_key"] = (modifiers & Input::KM_SHIFT) ? "1" : "0";
	d["alt_key"] = (modifiers & Input::KM_ALT) ? "1" : "0";
	d["meta_key"] = (modifiers & Input::KM_META) ? "1" : "0";
	return d;
}

// The hover class covers the element under the pointer and its ancestors below the root, while
// mouseout and mouseover go out only when the innermost element changes. Moving from one child to
// its sibling clears the class on the first, sets it on the second and keeps it on their parent.
void Context::UpdateHover()
{
	// With a negative x the current hover state stays as it is.
	if (mouse_position.x < 0)
		return;
	Element* now = GetElementAtPoint(Vector2f((float)mouse_position.x, (float)mouse_position.y));
	std::vector<Element*> chain;
	for (Element* e = now; e && e != root.get(); e = e->GetParentNode())
		chain.push_back(e);
	Element* before = hover;
	for (Element* e : hover_chain)
		if (std::find(chain.begin(), chain.end(), e) == chain.end())
			e->SetPseudoClass("hover", false);
	for (Element* e : chain)
		e->SetPseudoClass("hover", true);
	// Stored before the events go out, so their code sees the new hover state.
	hover_chain = chain;
	hover = now;
	if (before != now) {
		if (before)
			before->DispatchEvent("mouseout", MouseParameters(-1, 0));
		if (now)
			now->DispatchEvent("mouseover", MouseParameters(-1, 0));
	}
}

void Context::ProcessMouseMove(int x, int y, int modifiers)
{
	mouse_position = Vector2i(x, y);
	// Hover is refreshed first so that mousemove and the drag target use the element at the new
	// position.
	UpdateHover();
	if (hover)
		hover->DispatchEvent("mousemove", MouseParameters(-1, modifiers));
	// A drag needs a left press on an element whose drag property is not 0, and starts once per
	// press.
	if (active && !drag_started && active->GetProperty<int>("drag") != 0 &&
		(std::abs(x - drag_start.x) >= DRAG_THRESHOLD || std::abs(y - drag_start.y) >= DRAG_THRESHOLD)) {
		drag = active;
		drag_started = true;
		drag->DispatchEvent("dragstart", MouseParameters(0, modifiers));
	}
	// Checked again because dragstart code may have removed the dragged element, which clears both
	// members.
	if (drag_started && drag) {
		drag->DispatchEvent("drag", MouseParameters(0, modifiers));
		// The dragged element and its descendants never count as a target; over them the target is
		// null and the previous one gets dragout.
		Element* target = hover && !Contains(drag, hover) ? hover : nullptr;
		if (target != drag_hover) {
			Dictionary p = MouseParameters(0, modifiers);
			if (drag_hover)
				drag_hover->DispatchEvent("dragout", p);
			drag_hover = target;
			if (drag_hover)
				drag_hover->DispatchEvent("dragover", p);
		}
		// Tested anew since the dragover code may have removed the target.
		if (drag_hover)
			drag_hover->DispatchEvent("dragmove", MouseParameters(0, modifiers));
	}
}

void Context::ProcessMouseButtonDown(int button, int modifiers)
{
	// Kept in a local because the focus change below runs event code before mousedown is sent.
	Element* target = hover;
	if (button == 0) {
		active = target;
		drag_start = mouse_position;
		for (Element* e = target; e && e != root.get(); e = e->GetParentNode())
			e->SetPseudoClass("active", true);
		// Focus goes to the nearest element that takes it; otherwise to the document.
		Element* f = target;
		// Stops at the document at the latest. A press on empty space has no target, so focus
		// stays where it was.
		while (f && !dynamic_cast<ElementDocument*>(f) && f->GetProperty<int>("focus") == 0)
			f = f->GetParentNode();
		if (f && f != root.get())
			SetFocus(f);
	}
	if (target)
		target->DispatchEvent("mousedown", MouseParameters(button, modifiers));
}

void Context::ProcessMouseButtonUp(int button, int modifiers)
{
	Element* target = hover;
	if (target)
		target->DispatchEvent("mouseup", MouseParameters(button, modifiers));
	// Click, drag and active state belong to button 0; other buttons send only mouseup.
	if (button != 0)
		return;
	if (target && active && Contains(active, target)) {
		// The click goes to the element pressed, even if the release was over a child of it.
		Element* clicked = target;
		clicked->DispatchEvent("click", MouseParameters(button, modifiers));
		if (clicked->GetContext() != this) // its code removed it
			clicked = nullptr;
		SystemInterface* si = GetSystemInterface();
		float now = si ? si->GetElapsedTime() : 0;
		if (!clicked) {
			last_click = nullptr;
		} else if (clicked == last_click && now - last_click_time < DOUBLE_CLICK_SECONDS) {
			clicked->DispatchEvent("dblclick", MouseParameters(button, modifiers));
			// Clearing this makes a third quick click start a new pair: clicks at 1.0, 1.3 and 1.5
			// seconds give one dblclick, at 1.3.
			last_click = nullptr;
		} else {
			last_click = clicked;
			last_click_time = now;
		}
	}
	if (drag_started && drag) {
		Dictionary p = MouseParameters(0, modifiers);
		// The drop is sent only when the drag property is 2; other drags end with just dragend.
		if (drag_hover && drag->GetProperty<int>("drag") == 2) {
			p["drag_element"] = drag->GetAddress();
			drag_hover->DispatchEvent("dragdrop", p);
		}
		// The dragdrop code may have removed the dragged element, which clears drag.
		if (drag)
			drag->DispatchEvent("dragend", MouseParameters(0, modifiers));
	}
	drag = nullptr;
	drag_hover = nullptr;
	drag_started = false;
	for (Element* e = active; e && e != root.get(); e = e->GetParentNode())
		e->SetPseudoClass("active", false);
	active = nullptr;
}

bool Context::ProcessMouseWheel(int wheel_delta, int modifiers)
{
	if (!hover)
		return true;
	Dictionary p = MouseParameters(-1, modifiers);
	p["wheel_delta"] = std::to_string(wheel_delta);
	// Event code can stop the default scrolling, in which case the result is false.
	if (!hover->DispatchEvent("mousescroll", p))
		return false;
	for (Element* e = hover; e && e != root.get(); e = e->GetParentNode()) {
		int oy = e->GetProperty<int>("overflow-y");
		if ((oy != 2 && oy != 3) || e->GetScrollHeight() <= e->GetClientHeight())
			continue;
		float before = e->GetScrollTop();
		e->SetScrollTop(before + wheel_delta * WHEEL_STEP);
		// An element whose position did not change, for instance because it is at its end, passes
		// the wheel on to the next scrollable ancestor.
		if (e->GetScrollTop() != before) {
			e->DirtyGeometry();
			e->DispatchEvent("scrollchange", p);
			// The content moved under a still pointer.
			UpdateHover();
			return true;
		}
	}
	return true;
}

// Null takes the focus away without giving it to anything. The member changes before blur is sent,
// so blur code already sees the new focus.
bool Context::SetFocus(Element* element)
{
	if (element == focus)
		return true;
	Element* old = focus;
	focus = element;
	if (old) {
		old->SetPseudoClass("focus", false);
		old->DispatchEvent("blur", {}, false);
	}
	// Reads the member and not the argument, because blur code may have removed the newly focused
	// element.
	if (focus) {
		focus->SetPseudoClass("focus", true);
		focus->DispatchEvent("focus", {}, false);
	}
	return true;
}

// Collects the focusable elements in tree order, parents before children, from the focused
// element's document or else the last one in the list, and steps through them with wraparound.
void Context::FocusNext(bool forward)
{
	ElementDocument* doc = focus ? focus->GetOwnerDocument() : (documents.empty() ? nullptr : documents.back());
	if (!doc)
		return;
	std::vector<Element*> order;
	struct Walk {
		static void Run(Element* e, std::vector<Element*>& out)
		{
			if (e->IsText() || e->display_none)
				return;
			// A hidden element is left out, but its children are still looked at.
			if (e->GetProperty<int>("tab-index") == 1 && e->GetProperty<int>("visibility") == 0)
				out.push_back(e);
			for (size_t i = 0; i < e->children.size(); ++i)
				Run(e->children[i], out);
		}
	};
	Walk::Run(doc, order);
	if (order.empty())
		return;
	auto it = std::find(order.begin(), order.end(), focus);
	size_t next;
	// With no focus, or focus on something outside the list, forward starts at the first entry and
	// backward at the last.
	if (it == order.end())
		next = forward ? 0 : order.size() - 1;
	else {
		size_t at = it - order.begin();
		// Adding size - 1 avoids going below zero in unsigned arithmetic: with 3 entries, backward
		// from 0 gives (0 + 2) % 3 = 2.
		next = forward ? (at + 1) % order.size() : (at + order.size() - 1) % order.size();
	}
	SetFocus(order[next]);
}

bool Context::ProcessKeyDown(Input::KeyIdentifier key, int modifiers)
{
	// Without a focused element, keys go to the last document in the list.
	Element* target = focus ? focus : (documents.empty() ? nullptr : (Element*)documents.back());
	if (!target)
		return true;
	Dictionary p = MouseParameters(-1, modifiers);
	p["key_identifier"] = std::to_string((int)key);
	bool propagating = target->DispatchEvent("keydown", p);
	// Tab moves the focus only if no event code stopped the keydown, and backward with Shift.
	if (propagating && key == Input::KI_TAB)
		FocusNext((modifiers & Input::KM_SHIFT) == 0);
	return propagating;
}

bool Context::ProcessKeyUp(Input::KeyIdentifier key, int modifiers)
{
	Element* target = focus ? focus : (documents.empty() ? nullptr : (Element*)documents.back());
	if (!target)
		return true;
	Dictionary p = MouseParameters(-1, modifiers);
	p["key_identifier"] = std::to_string((int)key);
	return target->DispatchEvent("keyup", p);
}

bool Context::ProcessTextInput(word character)
{
	Element* target = focus ? focus : (documents.empty() ? nullptr : (Element*)documents.back());
	if (!target)
		return true;
	String data;
	AppendUtf8(data, character);
	return target->DispatchEvent("textinput", {{"data", data}});
}

// Sends one textinput event per code point. The result is true only if none of them was stopped.
bool Context::ProcessTextInput(const String& string)
{
	bool all = true;
	const char* p = string.data();
	const char* end = p + string.size();
	while (p < end) {
		uint32_t cp;
		Internal::DecodeUtf8(p, end, cp);
		// Code points above 0xFFFF do not fit the single-character form and are sent as the
		// replacement character 0xFFFD. The call stands before && so that the remaining characters
		// are still sent after one was stopped.
		all = ProcessTextInput((word)(cp > 0xFFFF ? 0xFFFD : cp)) && all;
	}
	return all;
}

} // namespace Core
} // namespace Rocket
