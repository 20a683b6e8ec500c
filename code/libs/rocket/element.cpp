// The element tree: attributes, classes, events, user values and documents.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "rocket_internal.h"

namespace Rocket {
namespace Core {

namespace {
// Removed elements live until the next update: event code may remove the element it runs on.
std::vector<Element*> pending_delete;

// Decides only the bubble phase in DispatchEvent. A flat event such as "show" still passes
// ancestors' capture listeners on the way down, while "click" also goes back up.
bool EventBubbles(const String& type)
{
	static const char* const flat[] = {"focus", "blur", "load", "unload", "show", "hide", "resize"};
	for (const char* f : flat)
		if (type == f)
			return false;
	return true;
}
} // namespace

namespace {
// Elements that were created but have no parent yet. InsertBefore takes an element out once it has
// a place in a tree, and DeleteOrphans frees whatever is left.
std::set<Element*> orphans;
}

namespace Internal {
void AddOrphan(Element* element) { orphans.insert(element); }
bool ReleaseOrphan(Element* element) { return orphans.erase(element) != 0; }
void DeleteOrphans()
{
	// Each element leaves the set before its delete, and begin() is fetched anew each round,
	// because a destructor can run outside code that changes the set.
	while (!orphans.empty()) {
		Element* e = *orphans.begin();
		orphans.erase(orphans.begin());
		delete e;
	}
}

void FlushPendingDeletes()
{
	while (!pending_delete.empty()) {
		std::vector<Element*> batch;
		// Destructors may queue more removals. Swapping keeps the batch stable while it is walked,
		// and the outer loop picks up the newcomers.
		batch.swap(pending_delete);
		for (Element* e : batch)
			delete e;
	}
}
} // namespace Internal

// ---- Events ----

Event::Event(Element* target_, const String& type_, const Dictionary& parameters_, bool interruptible_)
	: type(type_), target(target_), parameters(parameters_), interruptible(interruptible_)
{
}

// Has no effect on an uninterruptible event, so dispatching one always returns true.
void Event::StopPropagation()
{
	if (interruptible)
		propagating = false;
}

template <> String Event::GetParameter<String>(const String& key, const String& default_value) const
{
	auto it = parameters.find(key);
	return it == parameters.end() ? default_value : it->second;
}

// Parameters are stored as text. The default covers a missing key only; text that is not a number
// gives 0.
template <> int Event::GetParameter<int>(const String& key, const int& default_value) const
{
	auto it = parameters.find(key);
	return it == parameters.end() ? default_value : atoi(it->second.c_str());
}

template <> float Event::GetParameter<float>(const String& key, const float& default_value) const
{
	auto it = parameters.find(key);
	return it == parameters.end() ? default_value : (float)atof(it->second.c_str());
}

// ---- Element ----

Element::Element(const String& tag_) : tag(tag_.ToLower()) {}

// Plugins are told first, while the children and listeners are still in place.
Element::~Element()
{
	Internal::NotifyElementDestroy(this);
	for (Element* c : children) {
		// Cutting the link first keeps the child's destructor from climbing into a parent that is
		// half destroyed.
		c->parent = nullptr;
		delete c;
	}
	children.clear();
	ReleaseDecorators();
	// Owned listeners are in this list too, so every OnDetach must come before the deletes below.
	for (auto& l : listeners)
		l.listener->OnDetach(this);
	for (EventListener* l : owned_listeners)
		delete l;
}

// Goes through the attribute, whose change handler sets the id field, so the two stay in step.
void Element::SetId(const String& new_id) { SetAttribute("id", new_id); }

ElementDocument* Element::GetOwnerDocument() const { return owner_document; }

// Climbs to the top of the tree, as only the topmost element's root_context counts.
Context* Element::GetContext() const
{
	const Element* e = this;
	while (e->parent)
		e = e->parent;
	return e->root_context;
}

Element* Element::GetChild(int index) const
{
	return index >= 0 && index < (int)children.size() ? children[index] : nullptr;
}

void Element::SetOwnerDocument(ElementDocument* document)
{
	owner_document = document;
	for (Element* c : children)
		c->SetOwnerDocument(document);
}

// No child is null, so the search in InsertBefore ends at the end of the list.
void Element::AppendChild(Element* element) { InsertBefore(element, nullptr); }

// Moves the element here from wherever it was and takes ownership. If adjacent is null or not a
// child of this element, it goes last.
void Element::InsertBefore(Element* element, Element* adjacent)
{
	if (!element || element == this)
		return;
	// An ancestor moved under its own descendant would make the tree a cycle.
	for (Element* a = parent; a; a = a->parent)
		if (a == element) {
			Log::Message(Log::LT_WARNING, "Cannot move %s under its own descendant %s.", element->GetAddress().c_str(),
				GetAddress().c_str());
			return;
		}
	Internal::ReleaseOrphan(element);
	if (element->parent)
		element->parent->RemoveChild(element);
	// RemoveChild has just queued the element for deletion. Without this step the next flush would
	// free an element that is in use again. It also rescues one removed earlier in the same
	// update.
	pending_delete.erase(std::remove(pending_delete.begin(), pending_delete.end(), element), pending_delete.end());
	// Looked up only after the removal, which shifts the positions when the element was already a
	// child here.
	auto pos = std::find(children.begin(), children.end(), adjacent);
	children.insert(pos, element);
	element->parent = this;
	ElementDocument* doc = owner_document;
	if (!doc && dynamic_cast<ElementDocument*>(this))
		doc = static_cast<ElementDocument*>(this);
	// A document placed in a tree stays the owner of its own subtree.
	if (ElementDocument* self_doc = dynamic_cast<ElementDocument*>(element))
		doc = self_doc;
	element->SetOwnerDocument(doc);
	// Needs the parent set above, because the dirty mark also travels up to the ancestors.
	element->DirtyStyle();
	DirtyLayout();
	draw_order_dirty = true;
	OnChildAdd(element);
}

void Element::DetachFromContext(Element* removed)
{
	if (Context* c = GetContext())
		c->OnElementRemoved(removed);
}

// Unlinks the element and queues it for deletion; it stays alive until FlushPendingDeletes.
// Inserting it somewhere before then keeps it. Returns false if it is not a direct child.
bool Element::RemoveChild(Element* element)
{
	auto it = std::find(children.begin(), children.end(), element);
	if (it == children.end())
		return false;
	// Both notices go out while the element still has its parent and its place among the children.
	DetachFromContext(element);
	OnChildRemove(element);
	children.erase(it);
	element->parent = nullptr;
	DirtyLayout();
	draw_order_dirty = true;
	pending_delete.push_back(element);
	return true;
}

// Searches depth first, starting with this element, and returns the first match. An empty id
// matches nothing.
Element* Element::GetElementById(const String& find_id)
{
	if (id == find_id && !find_id.empty())
		return this;
	for (Element* c : children)
		if (Element* e = c->GetElementById(find_id))
			return e;
	return nullptr;
}

// Collects descendants in document order, without this element. Tags are stored in lower case and
// compared exactly, so the name must be given in lower case.
void Element::GetElementsByTagName(std::vector<Element*>& elements, const String& find_tag)
{
	for (Element* c : children) {
		if (c->tag == find_tag)
			elements.push_back(c);
		c->GetElementsByTagName(elements, find_tag);
	}
}

String Element::GetAddress(bool include_pseudo_classes) const
{
	String address = tag;
	if (!id.empty())
		address += "#" + id;
	for (const String& c : classes)
		address += "." + c;
	if (include_pseudo_classes)
		for (const String& p : pseudo_classes)
			address += ":" + p;
	// The topmost element is left out. For an li in ul#list in a body under the root, the result
	// is "li < ul#list < body": the body's parent has no parent, so it stops there.
	if (parent && parent->parent)
		address += " < " + parent->GetAddress(include_pseudo_classes);
	return address;
}

namespace {
// Quotes are escaped as well because attribute values also pass through here.
void EscapeText(String& out, const String& text)
{
	for (char c : text) {
		switch (c) {
		case '<': out += "&lt;"; break;
		case '>': out += "&gt;"; break;
		case '&': out += "&amp;"; break;
		case '"': out += "&quot;"; break;
		default: out += c;
		}
	}
}
} // namespace

// Appends the children's markup to content, without this element's own tag.
void Element::GetInnerRML(String& content) const
{
	for (Element* c : children) {
		if (c->IsText()) {
			EscapeText(content, static_cast<ElementText*>(c)->GetText());
			continue;
		}
		content += "<" + c->tag;
		for (auto& [name, value] : c->attributes) {
			content += " " + name + "=\"";
			EscapeText(content, value);
			content += "\"";
		}
		if (c->children.empty()) {
			content += "/>";
			continue;
		}
		content += ">";
		c->GetInnerRML(content);
		content += "</" + c->tag + ">";
	}
}

// The old children go through RemoveChild and are freed later, so code running in one of them may
// replace the markup around it. An empty string just clears the element.
void Element::SetInnerRML(const String& rml)
{
	while (!children.empty())
		RemoveChild(children.back());
	if (rml.empty())
		return;
	StreamFile stream;
	stream.SetText(owner_document ? owner_document->GetSourceURL() : String("[inner rml]"), rml);
	XMLParser parser(this);
	parser.PushDefaultHandler();
	parser.Parse(&stream);
}

// ---- Attributes ----

void Element::SetAttribute(const String& name, const String& value)
{
	// Stored first, because OnAttributeChange reads the value back from the map. The notice is
	// sent even if the value is the same.
	attributes[name] = value;
	OnAttributeChange({name});
}

void Element::RemoveAttribute(const String& name)
{
	if (attributes.erase(name))
		OnAttributeChange({name});
}

String Element::GetAttribute(const String& name, const String& default_value) const
{
	auto it = attributes.find(name);
	return it == attributes.end() ? default_value : it->second;
}

float Element::GetAttributeFloat(const String& name, float default_value) const
{
	auto it = attributes.find(name);
	if (it == attributes.end())
		return default_value;
	char* end = nullptr;
	float v = strtof(it->second.c_str(), &end);
	// If strtof consumed nothing there was no number, and the default is used. Trailing text is
	// accepted: "12px" gives 12.
	return end == it->second.c_str() ? default_value : v;
}

namespace Internal {
// Where inline styles are being read (the markup reader sets it while it parses).
String style_source = "";
int style_line = 0;
} // namespace Internal

// Carries attribute values over into the element's live state: id, classes, pseudo-classes, inline
// style and event code. A removed attribute reads as an empty string, so branches that care about
// presence test the iterator instead.
void Element::OnAttributeChange(const AttributeNameList& changed)
{
	for (const String& name : changed) {
		auto it = attributes.find(name);
		const String value = it == attributes.end() ? String() : it->second;
		if (name == "id") {
			id = value;
			DirtyStyle();
		} else if (name == "class") {
			SetClassNames(value);
		} else if (name == "checked" || name == "disabled") {
			// Presence alone counts, so even a value of "false" switches the pseudo-class on.
			SetPseudoClass(name, it != attributes.end());
		} else if (name == "style") {
			PropertyDictionary parsed;
			StringList declarations;
			StringUtilities::ExpandString(declarations, value, ';');
			for (const String& d : declarations) {
				// Splits at the first colon only, so a value may contain colons. A bad declaration
				// is reported and skipped, and the others still apply.
				size_t colon = d.find(':');
				if (colon == std::string::npos) {
					Log::ParseError(Internal::style_source, Internal::style_line, "Bad style declaration '%s' on %s.",
						d.c_str(), GetAddress().c_str());
					continue;
				}
				String pname = StringUtilities::StripWhitespace(d.substr(0, colon)).ToLower();
				String pvalue = StringUtilities::StripWhitespace(d.substr(colon + 1));
				if (!StyleSheetSpecification::ParsePropertyDeclaration(parsed, pname, pvalue, Internal::style_source,
						Internal::style_line))
					Log::ParseError(Internal::style_source, Internal::style_line,
						"Bad style property '%s: %s' on %s.", pname.c_str(), pvalue.c_str(), GetAddress().c_str());
			}
			// The attribute replaces the whole inline style, including properties set earlier
			// through SetProperty.
			inline_style = PropertyDictionary();
			inline_style.Import(parsed, 1 << 30);
			DirtyStyle();
		} else if (name.size() > 2 && name.compare(0, 2, "on") == 0) {
			String event = name.substr(2);
			// A new value replaces the listener the old code made.
			for (auto l = listeners.begin(); l != listeners.end();) {
				// Only listeners made from attribute code are in owned_listeners. Those added
				// through AddEventListener for the same event stay.
				auto owned = std::find(owned_listeners.begin(), owned_listeners.end(), l->listener);
				if (l->event == event && owned != owned_listeners.end()) {
					l->listener->OnDetach(this);
					delete *owned;
					owned_listeners.erase(owned);
					l = listeners.erase(l);
				} else
					++l;
			}
			// An empty or removed attribute ends here, with the old listener gone and no new one.
			if (!value.empty())
				if (EventListener* listener = Factory::InstanceEventListener(value, this)) {
					owned_listeners.push_back(listener);
					AddEventListener(event, listener);
				}
		}
	}
}

// ---- Classes and style ----

void Element::SetClass(const String& class_name, bool activate)
{
	auto it = std::find(classes.begin(), classes.end(), class_name);
	// Already in the wanted state, so the style is not dirtied for nothing.
	if (activate == (it != classes.end()))
		return;
	if (activate)
		classes.push_back(class_name);
	else
		classes.erase(it);
	// Written straight to the map; SetAttribute would come back through SetClassNames and rebuild
	// the list.
	attributes["class"] = GetClassNames();
	DirtyStyle();
}

bool Element::IsClassSet(const String& class_name) const
{
	return std::find(classes.begin(), classes.end(), class_name) != classes.end();
}

void Element::SetClassNames(const String& class_names)
{
	classes.clear();
	StringUtilities::ExpandString(classes, class_names, ' ');
	attributes["class"] = class_names;
	DirtyStyle();
}

String Element::GetClassNames() const
{
	String out;
	StringUtilities::JoinString(out, classes, ' ');
	return out;
}

// Unlike classes, pseudo-classes are not mirrored in an attribute.
void Element::SetPseudoClass(const String& pseudo_class, bool activate)
{
	auto it = std::find(pseudo_classes.begin(), pseudo_classes.end(), pseudo_class);
	if (activate == (it != pseudo_classes.end()))
		return;
	if (activate)
		pseudo_classes.push_back(pseudo_class);
	else
		pseudo_classes.erase(it);
	DirtyStyle();
}

bool Element::IsPseudoClassSet(const String& pseudo_class) const
{
	return std::find(pseudo_classes.begin(), pseudo_classes.end(), pseudo_class) != pseudo_classes.end();
}

// Merges the parsed values into the inline style and leaves the text of the style attribute alone.
// On a parse error nothing changes and false is returned.
bool Element::SetProperty(const String& name, const String& value)
{
	PropertyDictionary parsed;
	if (!StyleSheetSpecification::ParsePropertyDeclaration(parsed, name.ToLower(), value)) {
		Log::Message(Log::LT_WARNING, "Syntax error parsing inline property '%s: %s' on %s.", name.c_str(),
			value.c_str(), GetAddress().c_str());
		return false;
	}
	inline_style.Import(parsed, 1 << 30);
	DirtyStyle();
	return true;
}

void Element::RemoveProperty(const String& name)
{
	inline_style.RemoveProperty(name);
	DirtyStyle();
}

const Property* Element::GetLocalProperty(const String& name) const { return inline_style.GetProperty(name); }

// Relies on a dirty element having a dirty subtree, so the walk down stops at one already marked.
// The walk up runs even then, because a dirty element may just have been placed under new
// ancestors. It stops at the first one marked, whose own ancestors are marked already.
void Element::DirtyStyle()
{
	if (!style_dirty) {
		style_dirty = true;
		// Descendant and child selectors make the subtree depend on this element.
		for (Element* c : children)
			c->DirtyStyle();
	}
	for (Element* p = parent; p && !p->style_dirty_below; p = p->parent)
		p->style_dirty_below = true;
}

void Element::DirtyGeometry() { geometry_dirty = true; }

// Walks all the way to the top every time, with no early stop.
void Element::DirtyLayout()
{
	for (Element* e = this; e; e = e->parent)
		e->laid_out = false;
}

// Reads keyword numbers: display 0 hides, visibility 0 shows.
bool Element::IsVisible()
{
	return GetProperty<int>("display") != 0 && GetProperty<int>("visibility") == 0;
}

// Anything but a plain number, such as a keyword, counts as 0, and a fraction is cut off.
int Element::GetZIndex()
{
	const Property* p = GetProperty("z-index");
	return p && p->unit == Property::NUMBER ? (int)p->number : 0;
}

float Element::GetClientWidth() const { return box.GetSize(Box::PADDING).x; }
float Element::GetClientHeight() const { return box.GetSize(Box::PADDING).y; }

void Element::SetScrollLeft(float value)
{
	// With content 500 wide and a client width of 200 the limit is 300, so a request for 400
	// becomes 300. Content that fits gives a limit of 0.
	float max = std::max(0.0f, scroll_size.x - GetClientWidth());
	float v = std::clamp(value, 0.0f, max);
	if (v != scroll.x) {
		scroll.x = v;
		// Scrolling shifts everything inside, so cached positions are dropped before the event
		// lets listeners read them.
		Internal::InvalidatePositions();
		geometry_dirty = true;
		DispatchEvent("scroll");
	}
}

void Element::SetScrollTop(float value)
{
	float max = std::max(0.0f, scroll_size.y - GetClientHeight());
	float v = std::clamp(value, 0.0f, max);
	// No event for an unchanged value, so a scroll listener that sets the same position again does
	// not loop.
	if (v != scroll.y) {
		scroll.y = v;
		Internal::InvalidatePositions();
		geometry_dirty = true;
		DispatchEvent("scroll");
	}
}

Vector2f Element::GetRelativeOffset(Box::Area area) { return offset + box.GetPosition(area); }

namespace {
unsigned position_epoch = 1;
}

// Moving the epoch on makes every element's cached position stale at once, without visiting the
// tree.
void Internal::InvalidatePositions() { ++position_epoch; }

// Adds the offset to the parent's absolute corner less the parent's scroll. With a parent at (100,
// 50) scrolled by (0, 20) and an offset of (10, 30), the result is (110, 60). The sum is
// recomputed once per epoch, so code that changes an offset or scroll must call
// InvalidatePositions.
Vector2f Element::GetAbsoluteOffset(Box::Area area)
{
	if (absolute_epoch != position_epoch) {
		Vector2f base;
		if (offset_parent)
			base = offset_parent->GetAbsoluteOffset(Box::BORDER) - offset_parent->scroll;
		absolute_cache = base + offset;
		absolute_epoch = position_epoch;
	}
	// Only the border corner is cached; the other areas are added fresh on each call.
	return area == Box::BORDER ? absolute_cache : absolute_cache + box.GetPosition(area);
}

// ---- Events ----

void Element::AddEventListener(const String& event, EventListener* listener, bool in_capture_phase)
{
	if (!listener)
		return;
	// Duplicates are not filtered out, and the element does not take ownership of the listener.
	listeners.push_back({event, listener, in_capture_phase});
	listener->OnAttach(this);
}

void Element::RemoveEventListener(const String& event, EventListener* listener, bool in_capture_phase)
{
	for (auto it = listeners.begin(); it != listeners.end(); ++it)
		if (it->event == event && it->listener == listener && it->capture == in_capture_phase) {
			// Unlinked before OnDetach, since a listener may delete itself there. Only the first
			// match is removed.
			listeners.erase(it);
			listener->OnDetach(this);
			return;
		}
}

// Runs capture listeners from the top down, then the target, then bubble listeners back up.
// Returns false if a listener or handler stopped the event.
bool Element::DispatchEvent(const String& type, const Dictionary& parameters, bool interruptible)
{
	Event event(this, type, parameters, interruptible);
	// The path is fixed before any listener runs, nearest parent first. An ancestor removed along
	// the way stays valid because removal defers the delete.
	std::vector<Element*> path;
	for (Element* e = parent; e; e = e->parent)
		path.push_back(e);

	auto run = [&](Element* e, bool capture_listeners, bool bubble_listeners) {
		event.current = e;
		// A copy: listeners may add or remove listeners while they run.
		std::vector<Listener> copy = e->listeners;
		for (const Listener& l : copy) {
			if (!event.propagating)
				break;
			if (l.event != type || !((l.capture && capture_listeners) || (!l.capture && bubble_listeners)))
				continue;
			// An earlier listener may have removed (and so freed) this one.
			bool attached = false;
			for (const Listener& now : e->listeners)
				if (now.listener == l.listener && now.event == l.event && now.capture == l.capture) {
					attached = true;
					break;
				}
			if (attached)
				l.listener->ProcessEvent(event);
		}
	};

	event.phase = Event::PHASE_CAPTURE;
	for (auto it = path.rbegin(); it != path.rend() && event.propagating; ++it)
		run(*it, true, false);
	if (event.propagating) {
		event.phase = Event::PHASE_TARGET;
		// On the target both kinds of listener run, in the order they were added.
		run(this, true, true);
		if (event.propagating) {
			event.current = this;
			// The element's own reaction comes after its listeners, so a listener that stops the
			// event also prevents it.
			ProcessEvent(event);
		}
	}
	if (EventBubbles(type)) {
		event.phase = Event::PHASE_BUBBLE;
		for (Element* e : path) {
			if (!event.propagating)
				break;
			run(e, false, true);
			if (event.propagating) {
				event.current = e;
				e->ProcessEvent(event);
			}
		}
	}
	return event.propagating;
}

void Element::ProcessEvent(Event&) {}

// Fails for an element that is in no context.
bool Element::Focus()
{
	Context* c = GetContext();
	return c && c->SetFocus(this);
}

void Element::Blur()
{
	Context* c = GetContext();
	// Does nothing unless this very element has the focus, which then passes to its document.
	if (c && c->focus == this)
		c->SetFocus(owner_document ? (Element*)owner_document : nullptr);
}

// Sends the click event alone, with no press or release around it.
void Element::Click() { DispatchEvent("click", {{"button", "0"}}); }

// Returns the focused element if it is this one or lies below it, and otherwise this element.
Element* Element::GetFocusLeafNode()
{
	Context* c = GetContext();
	if (c && c->focus)
		for (Element* e = c->focus; e; e = e->parent)
			if (e == this)
				return c->focus;
	return this;
}

// Takes ownership of the value. Putting another under the same name frees the old one, and null
// removes the entry.
void Element::PutUserValue(const String& name, ValueReference* value)
{
	if (value)
		user_values[name].reset(value);
	else
		user_values.erase(name);
}

// The element keeps ownership, so the pointer is good only until the value is replaced or the
// element dies.
ValueReference* Element::GetUserValue(const String& name) const
{
	auto it = user_values.find(name);
	return it == user_values.end() ? nullptr : it->second.get();
}

// An element outside any context falls back on the global interface.
RenderInterface* Element::GetRenderInterface() const
{
	Context* c = GetContext();
	return c ? c->GetRenderInterface() : Rocket::Core::GetRenderInterface();
}

// False means no natural size; the argument is left untouched.
bool Element::GetIntrinsicDimensions(Vector2f&) { return false; }

// ---- Text ----

ElementText::ElementText(const String& text_) : Element("#text"), text(text_) {}

void ElementText::SetText(const String& t)
{
	// Equal text costs no new layout, so callers may set it on every update.
	if (t == text)
		return;
	text = t;
	DirtyLayout();
	DirtyGeometry();
}

// ---- Documents ----

ElementDocument::ElementDocument(const String& tag_) : Element(tag_) { owner_document = this; }

// Runs before Element's destructor, so the children still exist when plugins hear of the unload.
ElementDocument::~ElementDocument()
{
	// Elements made for this document and never placed outlive it.
	for (Element* e : orphans)
		if (e->owner_document == this)
			e->SetOwnerDocument(nullptr);
	for (Plugin* p : Internal::GetPlugins())
		if (p->GetEventClasses() & Plugin::EVT_DOCUMENT)
			p->OnDocumentUnload(this);
}

void ElementDocument::Show(int focus_flags)
{
	// Set anew on each call, so showing a modal document again without the flag ends its modal
	// state.
	modal = (focus_flags & MODAL) != 0;
	SetProperty("visibility", "visible");
	if (context) {
		// A shown document comes to the front.
		auto& docs = context->documents;
		auto it = std::find(docs.begin(), docs.end(), this);
		if (it != docs.end()) {
			docs.erase(it);
			docs.push_back(this);
		}
		// The list is edited directly because RemoveChild would queue the document for deletion.
		context->root->children.erase(std::remove(context->root->children.begin(), context->root->children.end(), this),
			context->root->children.end());
		context->root->children.push_back(this);
	}
	// A modal document takes the focus even without the FOCUS flag.
	if (focus_flags & (FOCUS | MODAL))
		Focus();
	DispatchEvent("show", {}, false);
}

void ElementDocument::Hide()
{
	SetProperty("visibility", "hidden");
	// Focus must not stay inside a hidden document, so it is cleared if it lies on this document
	// or below it.
	if (context && context->focus)
		for (Element* e = context->focus; e; e = e->parent)
			if (e == this) {
				context->SetFocus(nullptr);
				break;
			}
	DispatchEvent("hide", {}, false);
}

void ElementDocument::Close()
{
	// Without a context there is nothing to unload it from.
	if (context)
		context->UnloadDocument(this);
}

void ElementDocument::AddStyleSheet(std::shared_ptr<StyleSheet> sheet)
{
	if (!sheet)
		return;
	style_sheets.push_back(std::move(sheet));
	// A new sheet can match any element, and this marks the whole subtree.
	DirtyStyle();
}

// A plain document ignores scripts.
void ElementDocument::LoadScript(const String&, const String&, int) {}

} // namespace Core
} // namespace Rocket
