// The script binding: the `rocket` global, script objects of contexts, elements, documents and
// events, and document code compiled from script files, script blocks and event attributes.

#include <lua.hpp>

#include <cstring>

#include "Rocket/Lua.h"
#include "rocket_internal.h"

namespace Rocket {
namespace Core {
namespace Lua {

namespace {

// Null before Initialise and again after Shutdown. Code that can run outside that span, such as
// listeners and document scripts, tests it first and does nothing without a state.
lua_State* lua_state = nullptr;
// Owned by the binding: Initialise deletes the previous hook when it is given a different one, and
// Shutdown deletes the last. Null means that errors go to the log and loaded chunks are left
// unprepared.
LuaSystemInterface* lua_hook = nullptr;
// Counts the listener calls now running inside one another. ProcessEvent raises and lowers it, and
// both ProcessEvent and DispatchEvent refuse to go deeper once it reaches
// Interpreter::MAX_EVENT_DEPTH.
int event_depth = 0;

const char* const ElementCacheKey = "rocket.element_cache";
const char* const ContextMeta = "rocket.Context";
const char* const EventMeta = "rocket.Event";
const char* const StyleMeta = "rocket.Style";
const char* const HandleValueName = "__lua_handle";
// Marks the metatables of element objects, whatever their type.
char element_tag;

// Outlives its element: scripts may keep an element's object after the element is gone.
struct Cell {
	// Null once the element is destroyed. Script objects test this pointer before each use of the
	// element instead of keeping a raw pointer of their own.
	Element* element;
};

// Stored on the element as a user value, so it is the element's end of the link. Its destructor
// clears the shared cell, and the element and style objects that still hold the cell then see null
// instead of a dangling address.
struct HandleValue : ValueReference {
	std::shared_ptr<Cell> cell = std::make_shared<Cell>();
	~HandleValue() override { cell->element = nullptr; }
};

// Lives in raw Lua userdata memory, so it is built with placement new and needs an explicit
// destructor call in __gc; without that the cell's reference count would never drop. Element
// objects and style objects share this layout but have different metatables.
struct ElementBox {
	std::shared_ptr<Cell> cell;
};

struct EventBox {
	Event* event; // null once the event's dispatch is over
};

struct ContextBox {
	Context* context;
};

// One scriptable element type. The parent is an index into element_types, or -1 for a type without
// one, and is_type decides whether a given element gets this type's metatable.
struct ElementTypeInfo {
	String name;
	int parent;
	ElementTest is_type;
	std::vector<LuaMember> members;
};
// Index 0 is the plain Element type, which PushElement falls back on. Parents come before the
// types derived from them, because a parent is looked up by name at registration.
std::vector<ElementTypeInfo> element_types;

// ---- Element objects ----

std::shared_ptr<Cell> CellOf(Element* e)
{
	// The handle is made on the first request and then reused, so the objects made for one element
	// share a single cell and go dead together.
	auto* h = static_cast<HandleValue*>(e->GetUserValue(HandleValueName));
	if (!h) {
		h = new HandleValue;
		h->cell->element = e;
		e->PutUserValue(HandleValueName, h);
	}
	return h->cell;
}

bool IsElementObject(lua_State* L, int index)
{
	// Each element type has its own metatable, so comparing with one named metatable would not do.
	// They all carry the address of element_tag as both key and value, and a raw lookup of that
	// key recognises any of them without running script code.
	if (!lua_getmetatable(L, index))
		return false;
	lua_pushlightuserdata(L, &element_tag);
	lua_rawget(L, -2);
	bool ours = lua_touserdata(L, -1) == &element_tag;
	lua_pop(L, 2);
	return ours;
}

Element* ToElement(lua_State* L, int index)
{
	// Null stands both for a value that is no element object and for an object whose element is
	// gone. The type test comes first, so that the memory is read as an ElementBox only after its
	// metatable is known.
	if (lua_type(L, index) != LUA_TUSERDATA || !IsElementObject(L, index))
		return nullptr;
	return static_cast<ElementBox*>(lua_touserdata(L, index))->cell->element;
}

// Members are reached only through the metatables of element objects: argument 1 is one.
Element* Self(lua_State* L)
{
	Element* e = static_cast<ElementBox*>(lua_touserdata(L, 1))->cell->element;
	if (!e)
		luaL_error(L, "the element of this object has been destroyed");
	return e;
}

// Methods may be called with anything as their first argument.
Element* CheckSelf(lua_State* L)
{
	Element* e = ToElement(L, 1);
	if (!e)
		luaL_error(L, "bad argument #1: a live element expected (call methods with ':')");
	return e;
}

Element* CheckElementArgument(lua_State* L, int index)
{
	Element* e = ToElement(L, index);
	if (!e)
		luaL_error(L, "bad argument #%d: a live element expected", index);
	return e;
}

void PushString(lua_State* L, const String& s) { lua_pushlstring(L, s.data(), s.size()); }

String CheckString(lua_State* L, int index)
{
	// Takes the length from Lua rather than from a terminator, so strings with embedded zero bytes
	// arrive whole. Numbers are accepted too and converted to text; other types raise a Lua error.
	size_t n = 0;
	const char* s = luaL_checklstring(L, index, &n);
	return String(s, n);
}

// Member tables map a name to a method (a function) or to a getter or setter (a light userdata
// holding the C function), so a read takes one table lookup.
int ElementIndex(lua_State* L)
{
	// The upvalue is the table of methods and getters that BuildElementMetatable merged for this
	// type. An unknown name finds nil there, so reading a missing member gives nil and no error.
	lua_pushvalue(L, 2);
	lua_rawget(L, lua_upvalueindex(1));
	if (lua_type(L, -1) != LUA_TLIGHTUSERDATA)
		return 1; // a method, or nil
	auto getter = reinterpret_cast<lua_CFunction>(lua_touserdata(L, -1));
	// The getter must see the stack as __index received it, with the object at 1 and the key at 2,
	// so the looked-up pointer is popped before the direct call.
	lua_pop(L, 1);
	return getter(L);
}

int ElementNewIndex(lua_State* L)
{
	// The upvalue here is the setters table. Methods, read-only members and unknown names are all
	// absent from it, so assigning to any of them ends in the same error.
	lua_pushvalue(L, 2);
	lua_rawget(L, lua_upvalueindex(1));
	if (lua_type(L, -1) != LUA_TLIGHTUSERDATA) {
		const char* key = lua_tostring(L, 2);
		return luaL_error(L, "element member '%s' cannot be assigned", key ? key : "?");
	}
	auto setter = reinterpret_cast<lua_CFunction>(lua_touserdata(L, -1));
	lua_pop(L, 1);
	return setter(L);
}

int ElementGc(lua_State* L)
{
	// Deleting the element runs the destructor of its HandleValue, which writes to the cell. The
	// box still holds a reference at that point, so the cell outlives the write; the box is
	// destroyed last.
	auto* box = static_cast<ElementBox*>(lua_touserdata(L, 1));
	// An element that script code made and never placed in a tree dies with its object.
	if (Element* e = box->cell->element)
		if (Internal::ReleaseOrphan(e))
			delete e;
	box->~ElementBox();
	return 0;
}

int ElementEq(lua_State* L)
{
	// Two separate objects of destroyed elements compare unequal, since a null element equals
	// nothing here.
	Element* a = ToElement(L, 1);
	lua_pushboolean(L, a && a == ToElement(L, 2));
	return 1;
}

int ElementToString(lua_State* L)
{
	Element* e = ToElement(L, 1);
	PushString(L, e ? "Element(" + e->GetAddress() + ")" : String("Element(destroyed)"));
	return 1;
}

// Makes the metatable of an element type, with its parent's members and its own.
void BuildElementMetatable(lua_State* L, int type)
{
	const ElementTypeInfo& info = element_types[type];
	String meta = "rocket.Element." + info.name;
	// If the state already has a metatable of this name, it is fetched and its fields are
	// overwritten, so registering a type again in the same state refreshes the table that existing
	// objects use.
	luaL_newmetatable(L, meta.c_str());
	int mt = lua_gettop(L);
	lua_pushlightuserdata(L, &element_tag);
	lua_pushlightuserdata(L, &element_tag);
	lua_rawset(L, mt);
	lua_newtable(L); // methods and getters
	lua_newtable(L); // setters
	// Collected from the type up to its root and then walked in reverse, so that a type's own
	// members overwrite inherited ones of the same name. For Document at index 1 the chain is {1,
	// 0}, and the members of Element go in before those of Document.
	std::vector<int> chain;
	for (int t = type; t >= 0; t = element_types[t].parent)
		chain.push_back(t);
	for (auto it = chain.rbegin(); it != chain.rend(); ++it)
		for (const LuaMember& m : element_types[*it].members) {
			// The method flag decides what a read yields. A method is stored as a callable
			// function that the script receives, while a getter is stored as a light userdata,
			// which tells ElementIndex to call it and return its result.
			if (m.method)
				lua_pushcfunction(L, m.getter_or_method);
			else
				lua_pushlightuserdata(L, reinterpret_cast<void*>(m.getter_or_method));
			lua_setfield(L, mt + 1, m.name);
			// A member without a setter adds nothing to this table and removes nothing from it, so
			// a setter inherited under the same name stays in force.
			if (m.setter) {
				lua_pushlightuserdata(L, reinterpret_cast<void*>(m.setter));
				lua_setfield(L, mt + 2, m.name);
			}
		}
	// The two tables lie above the metatable with the setters on top. Each closure pops the table
	// it takes as its upvalue, so __newindex has to be built before __index.
	lua_pushcclosure(L, ElementNewIndex, 1); // takes the setters table
	lua_setfield(L, mt, "__newindex");
	lua_pushcclosure(L, ElementIndex, 1);
	lua_setfield(L, mt, "__index");
	lua_pushcfunction(L, ElementGc);
	lua_setfield(L, mt, "__gc");
	lua_pushcfunction(L, ElementEq);
	lua_setfield(L, mt, "__eq");
	lua_pushcfunction(L, ElementToString);
	lua_setfield(L, mt, "__tostring");
	lua_pop(L, 1);
}

void PushElement(lua_State* L, Element* e)
{
	if (!e) {
		lua_pushnil(L);
		return;
	}
	// The cache maps an element's address to its script object, so pushing the same element again
	// gives the same object while that object is alive, and it can serve as a table key in
	// scripts.
	lua_getfield(L, LUA_REGISTRYINDEX, ElementCacheKey);
	int cache = lua_gettop(L);
	lua_pushlightuserdata(L, e);
	lua_rawget(L, cache);
	// An address can be reused by a new element after the old one is destroyed. The cached object
	// then has a cell that holds null, the comparison fails, and a new object replaces the entry.
	if (lua_type(L, -1) == LUA_TUSERDATA && static_cast<ElementBox*>(lua_touserdata(L, -1))->cell->element == e) {
		lua_remove(L, cache);
		return;
	}
	lua_pop(L, 1);
	void* memory = lua_newuserdata(L, sizeof(ElementBox));
	// The box is constructed before the metatable is set, so __gc cannot meet unconstructed
	// memory.
	new (memory) ElementBox{CellOf(e)};
	int type = 0;
	// Searches from the newest type down, so a derived type registered after its parent wins over
	// it. Index 0 is left out of the search because it is the default. An object keeps the
	// metatable chosen here, even if a better matching type is registered later.
	for (int t = (int)element_types.size() - 1; t > 0; --t)
		if (element_types[t].is_type(e)) {
			type = t;
			break;
		}
	luaL_getmetatable(L, ("rocket.Element." + element_types[type].name).c_str());
	lua_setmetatable(L, -2);
	lua_pushlightuserdata(L, e);
	lua_pushvalue(L, -2);
	lua_rawset(L, cache);
	lua_remove(L, cache);
}

// ---- Errors and calls ----

int MessageHandler(lua_State* L)
{
	// Runs while the failed call is still on the Lua stack, so a hook can add a traceback. Without
	// a hook the original error value is returned unchanged.
	if (lua_hook)
		return lua_hook->ErrorHandler(L);
	return 1;
}

void Report(lua_State* L, const String& location)
{
	// The error value is expected on top of the stack and is left there; Interpreter::ReportError
	// pops it. A value with no text form, such as a table, is logged as "?".
	if (lua_hook)
		lua_hook->ReportError(L, location.c_str());
	else
		Log::Message(Log::LT_ERROR, "%s: %s", location.c_str(), lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
}

// Document code is outside data; precompiled chunks skip the compiler's checks and can corrupt memory.
bool Compile(lua_State* L, const String& code, const String& chunk_name)
{
	// Binary chunks are recognised by the first byte of Lua's signature. Either way one value is
	// pushed, the compiled function on success or the error message on failure, and LoadChunk
	// relies on that.
	if (!code.empty() && code[0] == LUA_SIGNATURE[0]) {
		lua_pushstring(L, "precompiled chunks are not accepted as document code");
		return false;
	}
	return luaL_loadbuffer(L, code.data(), code.size(), chunk_name.c_str()) == 0;
}

// ---- Event objects ----

EventBox* PushEvent(lua_State* L, Event* event)
{
	auto* box = static_cast<EventBox*>(lua_newuserdata(L, sizeof(EventBox)));
	box->event = event;
	luaL_getmetatable(L, EventMeta);
	lua_setmetatable(L, -2);
	return box;
}

Event* CheckEvent(lua_State* L)
{
	// Raises a Lua error if argument 1 is not an event object, so callers get a usable event or do
	// not return at all.
	auto* box = static_cast<EventBox*>(luaL_checkudata(L, 1, EventMeta));
	if (!box->event)
		luaL_error(L, "the event is over; keep its values, not the event");
	return box->event;
}

int EventIndex(lua_State* L)
{
	Event* event = CheckEvent(L);
	String key = CheckString(L, 2);
	if (key == "type")
		PushString(L, event->GetType());
	else if (key == "current_element")
		PushElement(L, event->GetCurrentElement());
	else if (key == "target_element")
		PushElement(L, event->GetTargetElement());
	else if (key == "parameters") {
		// A copy made on each read: changes that a script makes to this table do not reach the
		// event.
		lua_newtable(L);
		for (auto& [name, value] : event->GetParameters()) {
			PushString(L, name);
			PushString(L, value);
			lua_rawset(L, -3);
		}
	} else if (key == "StopPropagation") {
		// Checks its argument again when it is called, because a script can store the function and
		// call it later, after the event is over or with some other value.
		lua_pushcfunction(L, [](lua_State* L) -> int {
			CheckEvent(L)->StopPropagation();
			return 0;
		});
	} else
		lua_pushnil(L);
	return 1;
}

// ---- Listeners ----

class LuaEventListener : public EventListener {
  public:
	LuaEventListener(lua_State* L_, int function_ref_, String location_, bool self_owned_)
		: L(L_), function_ref(function_ref_), location(std::move(location_)), self_owned(self_owned_)
	{
	}
	~LuaEventListener() override
	{
		// The reference is released only in the state that is still in use. After Shutdown the
		// state may be closed or closing, and touching its registry would be wrong.
		if (L == lua_state && L)
			luaL_unref(L, LUA_REGISTRYINDEX, function_ref);
	}
	void OnDetach(Element*) override
	{
		// Listeners added by script have no other owner, so detaching ends their life. Listeners
		// from the instancer pass false and are left to their owner.
		if (self_owned)
			delete this;
	}
	void ProcessEvent(Event& event) override
	{
		// A listener made for an earlier state goes quiet instead of looking up its function
		// reference in the registry of another state.
		if (L != lua_state || !L)
			return;
		// Event code can dispatch events whose listeners dispatch again, which would exhaust the C
		// stack. The event is dropped for this listener with a warning, and outer calls carry on.
		if (event_depth >= Interpreter::MAX_EVENT_DEPTH) {
			Log::Message(Log::LT_WARNING, "Event '%s' refused at %s: event code nested over %d deep.",
				event.GetType().c_str(), location.c_str(), Interpreter::MAX_EVENT_DEPTH);
			return;
		}
		// The code may replace its own attribute, which deletes this listener: nothing of it is
		// used once the code has run.
		lua_State* state = L;
		const String where = location;
		int top = lua_gettop(state);
		lua_rawgeti(state, LUA_REGISTRYINDEX, function_ref);
		EventBox* box = PushEvent(state, &event);
		Element* current = event.GetCurrentElement();
		PushElement(state, current);
		PushElement(state, current ? (Element*)current->GetOwnerDocument() : nullptr);
		// ExecuteCall runs the function in protected mode, so a script error comes back as a
		// return value and the decrement below still happens. A direct lua_call could jump past it
		// and leave the count too high for good.
		++event_depth;
		Interpreter::ExecuteCall(3, 0, where);
		--event_depth;
		box->event = nullptr;
		lua_settop(state, top);
	}

  private:
	lua_State* L;
	int function_ref;
	String location;
	bool self_owned;
};

String CodeLocation(Element* element, const char* what)
{
	// Used in error reports, where an element may have no document yet, for instance when it was
	// just created by script; the placeholders keep the text whole.
	ElementDocument* doc = element ? element->GetOwnerDocument() : nullptr;
	String url = doc ? doc->GetSourceURL() : String("[no document]");
	return url + ": " + what + " of " + (element ? element->GetAddress() : String("[none]"));
}

// Event code of attributes and of AddEventListener: the code is the body of a function of
// (event, element, document), prepared with its element.
LuaEventListener* MakeCodeListener(const String& code, Element* element, bool self_owned)
{
	lua_State* L = lua_state;
	if (!L)
		return nullptr;
	String location = CodeLocation(element, "event code");
	int top = lua_gettop(L);
	// The newline before "end" matters: code that finishes with a line comment would otherwise
	// swallow the keyword and fail to compile. The "=" makes Lua show the location as it stands
	// rather than as a file name.
	if (!Interpreter::LoadChunk("return function(event, element, document) " + code + "\nend", "=" + location, 1, element)) {
		lua_settop(L, top);
		return nullptr;
	}
	// Running the outer chunk only creates the inner function and leaves it on the stack; the
	// event code itself does not run until ProcessEvent calls it.
	if (!Interpreter::ExecuteCall(0, 1, location) || !lua_isfunction(L, -1)) {
		lua_settop(L, top);
		return nullptr;
	}
	// Pops the function and anchors it in the registry, so it survives the stack reset below. The
	// listener's destructor gives the reference back.
	int ref = luaL_ref(L, LUA_REGISTRYINDEX);
	lua_settop(L, top);
	return new LuaEventListener(L, ref, location, self_owned);
}

class LuaEventListenerInstancer : public EventListenerInstancer {
  public:
	EventListener* InstanceEventListener(const String& value, Element* element) override
	{
		// Gives null when the code does not compile or there is no state; the error has been
		// reported by then.
		return MakeCodeListener(value, element, false);
	}
};

// Documents whose script files and blocks run on the binding's state.
class LuaDocument : public ElementDocument {
  public:
	using ElementDocument::ElementDocument;
	void LoadScript(const String& code, const String& source_name, int source_line) override
	{
		// Load and run errors are reported inside LoadChunk and ExecuteCall, so a broken script
		// does not stop the document from loading further ones.
		lua_State* L = lua_state;
		if (!L)
			return;
		int top = lua_gettop(L);
		String location = source_name + ":" + std::to_string(source_line);
		// Script code names its document `document`, as event code does; the line stays the first.
		if (Interpreter::LoadChunk("local document = ...; " + code, source_name, source_line, this)) {
			// Fills the "..." of the chunk, which its first statement stores in the local variable
			// `document`.
			PushElement(L, this);
			Interpreter::ExecuteCall(1, 0, location);
		}
		lua_settop(L, top);
	}
};

class LuaDocumentInstancer : public ElementInstancer {
  public:
	Element* InstanceElement(Element*, const String& tag, const XMLAttributes&) override { return new LuaDocument(tag); }
};

// ---- Element members ----

int GetId(lua_State* L)
{
	PushString(L, Self(L)->GetId());
	return 1;
}
int SetId(lua_State* L)
{
	// Setters run with the arguments of __newindex: the object at 1, the member name at 2 and the
	// new value at 3.
	Self(L)->SetId(CheckString(L, 3));
	return 0;
}
int GetTagName(lua_State* L)
{
	PushString(L, Self(L)->GetTagName());
	return 1;
}
int GetClassName(lua_State* L)
{
	PushString(L, Self(L)->GetClassNames());
	return 1;
}
int SetClassName(lua_State* L)
{
	Self(L)->SetClassNames(CheckString(L, 3));
	return 0;
}
int GetInnerRml(lua_State* L)
{
	String rml;
	Self(L)->GetInnerRML(rml);
	PushString(L, rml);
	return 1;
}
int SetInnerRml(lua_State* L)
{
	Element* e = Self(L);
	if (e->IsText())
		return luaL_error(L, "a text node has no inner markup");
	e->SetInnerRML(CheckString(L, 3));
	return 0;
}
int GetStyle(lua_State* L)
{
	Element* e = Self(L);
	void* memory = lua_newuserdata(L, sizeof(ElementBox));
	// A new style object is made on each read and is not cached. It shares the element's cell, so
	// it goes dead with the element but does not keep it alive.
	new (memory) ElementBox{CellOf(e)};
	luaL_getmetatable(L, StyleMeta);
	lua_setmetatable(L, -2);
	return 1;
}
int GetAttributes(lua_State* L)
{
	lua_newtable(L);
	for (auto& [name, value] : Self(L)->GetAttributes()) {
		PushString(L, name);
		PushString(L, value);
		lua_rawset(L, -3);
	}
	return 1;
}
int GetParentNode(lua_State* L)
{
	Element* p = Self(L)->GetParentNode();
	// The context's root is no element of any document.
	PushElement(L, p && p->GetTagName() != "#root" ? p : nullptr);
	return 1;
}
int GetChildNodes(lua_State* L)
{
	// A new table filled from index 1; changing it does not change the tree.
	Element* e = Self(L);
	lua_createtable(L, e->GetNumChildren(), 0);
	for (int i = 0; i < e->GetNumChildren(); ++i) {
		PushElement(L, e->GetChild(i));
		lua_rawseti(L, -2, i + 1);
	}
	return 1;
}
int GetFirstChild(lua_State* L)
{
	PushElement(L, Self(L)->GetFirstChild());
	return 1;
}
int GetLastChild(lua_State* L)
{
	PushElement(L, Self(L)->GetLastChild());
	return 1;
}
int GetOwnerDocument(lua_State* L)
{
	PushElement(L, Self(L)->GetOwnerDocument());
	return 1;
}
int GetOffsetLeft(lua_State* L)
{
	lua_pushnumber(L, Self(L)->GetRelativeOffset(Box::BORDER).x);
	return 1;
}
int GetOffsetTop(lua_State* L)
{
	lua_pushnumber(L, Self(L)->GetRelativeOffset(Box::BORDER).y);
	return 1;
}
int GetOffsetWidth(lua_State* L)
{
	lua_pushnumber(L, Self(L)->GetOffsetWidth());
	return 1;
}
int GetOffsetHeight(lua_State* L)
{
	lua_pushnumber(L, Self(L)->GetOffsetHeight());
	return 1;
}

int AppendChild(lua_State* L)
{
	Element* e = CheckSelf(L);
	Element* child = CheckElementArgument(L, 2);
	// The checks run before the tree is touched. The loop starts at the target itself and climbs
	// through its parents, so both e:AppendChild(e) and appending an ancestor are refused; either
	// would make a cycle in the tree.
	if (dynamic_cast<ElementDocument*>(child))
		return luaL_error(L, "a document cannot be appended to an element");
	if (e->IsText())
		return luaL_error(L, "a text node has no children");
	for (Element* a = e; a; a = a->GetParentNode())
		if (a == child)
			return luaL_error(L, "an element cannot be appended under itself");
	e->AppendChild(child);
	lua_pushvalue(L, 2);
	return 1;
}
int RemoveChild(lua_State* L)
{
	Element* e = CheckSelf(L);
	lua_pushboolean(L, e->RemoveChild(CheckElementArgument(L, 2)));
	return 1;
}
int SetClass(lua_State* L)
{
	CheckSelf(L)->SetClass(CheckString(L, 2), lua_toboolean(L, 3));
	return 0;
}
int IsClassSet(lua_State* L)
{
	lua_pushboolean(L, CheckSelf(L)->IsClassSet(CheckString(L, 2)));
	return 1;
}
int GetAttribute(lua_State* L)
{
	Element* e = CheckSelf(L);
	String name = CheckString(L, 2);
	// Without the attribute, the optional third argument is returned as the default. Setting the
	// top to 3 pads a missing one with nil and drops extra arguments, so one value is there to
	// return.
	if (!e->HasAttribute(name)) {
		lua_settop(L, 3);
		return 1;
	}
	PushString(L, e->GetAttribute(name));
	return 1;
}
int SetAttribute(lua_State* L)
{
	Element* e = CheckSelf(L);
	String name = CheckString(L, 2);
	e->SetAttribute(name, String(luaL_checkstring(L, 3)));
	return 0;
}
int RemoveAttribute(lua_State* L)
{
	CheckSelf(L)->RemoveAttribute(CheckString(L, 2));
	return 0;
}
int HasAttribute(lua_State* L)
{
	lua_pushboolean(L, CheckSelf(L)->HasAttribute(CheckString(L, 2)));
	return 1;
}
int Focus(lua_State* L)
{
	lua_pushboolean(L, CheckSelf(L)->Focus());
	return 1;
}
int Blur(lua_State* L)
{
	CheckSelf(L)->Blur();
	return 0;
}
int Click(lua_State* L)
{
	CheckSelf(L)->Click();
	return 0;
}
int GetElementById(lua_State* L)
{
	PushElement(L, CheckSelf(L)->GetElementById(CheckString(L, 2)));
	return 1;
}
int GetElementsByTagName(lua_State* L)
{
	std::vector<Element*> found;
	CheckSelf(L)->GetElementsByTagName(found, CheckString(L, 2));
	lua_createtable(L, (int)found.size(), 0);
	for (size_t i = 0; i < found.size(); ++i) {
		PushElement(L, found[i]);
		lua_rawseti(L, -2, (int)i + 1);
	}
	return 1;
}
int AddEventListener(lua_State* L)
{
	Element* e = CheckSelf(L);
	String type = CheckString(L, 2);
	bool capture = lua_toboolean(L, 4);
	LuaEventListener* listener = nullptr;
	if (lua_isfunction(L, 3)) {
		// luaL_ref pops what it stores, so a copy is pushed and the arguments keep their places.
		lua_pushvalue(L, 3);
		int ref = luaL_ref(L, LUA_REGISTRYINDEX);
		listener = new LuaEventListener(L, ref, CodeLocation(e, ("listener for '" + type + "'").c_str()), true);
	} else if (lua_type(L, 3) == LUA_TSTRING) {
		listener = MakeCodeListener(CheckString(L, 3), e, true);
	} else
		return luaL_argerror(L, 3, "a function or code expected");
	if (listener)
		e->AddEventListener(type, listener, capture);
	// False tells the script that its event code did not compile; the details went to the error
	// report.
	lua_pushboolean(L, listener != nullptr);
	return 1;
}
int DispatchEvent(lua_State* L)
{
	Element* e = CheckSelf(L);
	String type = CheckString(L, 2);
	Dictionary parameters;
	if (lua_istable(L, 3)) {
		lua_pushnil(L);
		while (lua_next(L, 3)) {
			// The key is tested by its exact type because lua_tostring would turn a number key
			// into a string in place and confuse lua_next. Values become text: 5 gives "5", true
			// gives "1" and false gives "0". Pairs with other key or value types are skipped.
			if (lua_type(L, -2) == LUA_TSTRING && (lua_isstring(L, -1) || lua_isboolean(L, -1)))
				parameters[lua_tostring(L, -2)] = lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "1" : "0") : lua_tostring(L, -1);
			lua_pop(L, 1);
		}
	}
	if (event_depth >= Interpreter::MAX_EVENT_DEPTH) {
		Log::Message(Log::LT_WARNING, "Event '%s' on %s refused: event code nested over %d deep.", type.c_str(),
			e->GetAddress().c_str(), Interpreter::MAX_EVENT_DEPTH);
		lua_pushboolean(L, false);
		return 1;
	}
	// The last argument is true unless the script passes a fourth argument that is false; nil
	// counts as not given.
	lua_pushboolean(L, e->DispatchEvent(type, parameters, lua_isnoneornil(L, 4) || lua_toboolean(L, 4)));
	return 1;
}

// Documents
ElementDocument* SelfDocument(lua_State* L)
{
	return static_cast<ElementDocument*>(CheckSelf(L));
}
int GetTitle(lua_State* L)
{
	PushString(L, static_cast<ElementDocument*>(Self(L))->GetTitle());
	return 1;
}
int SetTitle(lua_State* L)
{
	static_cast<ElementDocument*>(Self(L))->SetTitle(CheckString(L, 3));
	return 0;
}
int GetDocumentContext(lua_State* L)
{
	LuaType<Context>::push(L, static_cast<ElementDocument*>(Self(L))->GetDocumentContext());
	return 1;
}
int Show(lua_State* L)
{
	// Without an argument the document is shown with FOCUS. The other values are offered to
	// scripts as rocket.focus.NONE and rocket.focus.MODAL.
	SelfDocument(L)->Show((int)luaL_optinteger(L, 2, ElementDocument::FOCUS));
	return 0;
}
int Hide(lua_State* L)
{
	SelfDocument(L)->Hide();
	return 0;
}
int Close(lua_State* L)
{
	SelfDocument(L)->Close();
	return 0;
}
int CreateElement(lua_State* L)
{
	ElementDocument* doc = SelfDocument(L);
	String tag = CheckString(L, 2);
	// "body" is the tag under which whole documents are instanced, so it is refused in any letter
	// case; a document cannot be a child element.
	if (tag.empty() || tag.ToLower() == "body")
		return luaL_argerror(L, 2, "an element tag expected");
	Element* e = Factory::InstanceElement(doc, tag, tag, {});
	if (!e) {
		lua_pushnil(L);
		return 1;
	}
	// Until it is placed in a tree the new element belongs to its script object, and ElementGc
	// deletes it if it is still an orphan when that object is collected.
	Internal::AddOrphan(e);
	PushElement(L, e);
	return 1;
}
int CreateTextNode(lua_State* L)
{
	SelfDocument(L);
	auto* text = new ElementText(CheckString(L, 2));
	Internal::NotifyElementCreate(text);
	Internal::AddOrphan(text);
	PushElement(L, text);
	return 1;
}

// A row holds the name, the getter or method, the setter or null, and whether it is a method.
// RegisterElementType stops at the row with the null name, so that row must stay last.
const LuaMember element_members[] = {
	{"id", GetId, SetId, false},
	{"tag_name", GetTagName, nullptr, false},
	{"class_name", GetClassName, SetClassName, false},
	{"inner_rml", GetInnerRml, SetInnerRml, false},
	{"style", GetStyle, nullptr, false},
	{"attributes", GetAttributes, nullptr, false},
	{"parent_node", GetParentNode, nullptr, false},
	{"child_nodes", GetChildNodes, nullptr, false},
	{"first_child", GetFirstChild, nullptr, false},
	{"last_child", GetLastChild, nullptr, false},
	{"owner_document", GetOwnerDocument, nullptr, false},
	{"offset_left", GetOffsetLeft, nullptr, false},
	{"offset_top", GetOffsetTop, nullptr, false},
	{"offset_width", GetOffsetWidth, nullptr, false},
	{"offset_height", GetOffsetHeight, nullptr, false},
	{"AppendChild", AppendChild, nullptr, true},
	{"RemoveChild", RemoveChild, nullptr, true},
	{"SetClass", SetClass, nullptr, true},
	{"IsClassSet", IsClassSet, nullptr, true},
	{"GetAttribute", GetAttribute, nullptr, true},
	{"SetAttribute", SetAttribute, nullptr, true},
	{"RemoveAttribute", RemoveAttribute, nullptr, true},
	{"HasAttribute", HasAttribute, nullptr, true},
	{"Focus", Focus, nullptr, true},
	{"Blur", Blur, nullptr, true},
	{"Click", Click, nullptr, true},
	{"GetElementById", GetElementById, nullptr, true},
	{"GetElementsByTagName", GetElementsByTagName, nullptr, true},
	{"AddEventListener", AddEventListener, nullptr, true},
	{"DispatchEvent", DispatchEvent, nullptr, true},
	{nullptr, nullptr, nullptr, false},
};

// Added on top of the element members for documents. The getters and setters cast to
// ElementDocument without a check, so they must not be listed for a type whose elements may be
// something else.
const LuaMember document_members[] = {
	{"title", GetTitle, SetTitle, false},
	{"context", GetDocumentContext, nullptr, false},
	{"Show", Show, nullptr, true},
	{"Hide", Hide, nullptr, true},
	{"Close", Close, nullptr, true},
	{"CreateElement", CreateElement, nullptr, true},
	{"CreateTextNode", CreateTextNode, nullptr, true},
	{nullptr, nullptr, nullptr, false},
};

// ---- Style objects: element.style.width reads the resolved value, assignment sets it inline ----

Element* StyleElement(lua_State* L)
{
	auto* box = static_cast<ElementBox*>(luaL_checkudata(L, 1, StyleMeta));
	if (!box->cell->element)
		luaL_error(L, "the element of this style has been destroyed");
	return box->cell->element;
}

int StyleIndex(lua_State* L)
{
	Element* e = StyleElement(L);
	String name = CheckString(L, 2);
	// A property set on the element itself comes first, and the wider lookup is used only if there
	// is none. A name that neither finds reads as nil.
	const Property* p = e->GetLocalProperty(name);
	if (!p)
		p = e->GetProperty(name);
	if (!p) {
		lua_pushnil(L);
		return 1;
	}
	PushString(L, p->ToString());
	return 1;
}

int StyleNewIndex(lua_State* L)
{
	Element* e = StyleElement(L);
	String name = CheckString(L, 2);
	// Assigning nil takes the property off the element. Numbers are accepted and passed on as
	// text, so 5 arrives as "5".
	if (lua_isnil(L, 3))
		e->RemoveProperty(name);
	else
		e->SetProperty(name, String(luaL_checkstring(L, 3)));
	return 0;
}

int BoxGc(lua_State* L)
{
	// Drops the reference to the cell and nothing more. Unlike ElementGc it does not delete an
	// unplaced element, since that element belongs to its element object and not to its style
	// object.
	static_cast<ElementBox*>(lua_touserdata(L, 1))->~ElementBox();
	return 0;
}

// ---- Contexts ----

Context* CheckContext(lua_State* L, int index)
{
	Context* c = LuaType<Context>::check(L, index);
	if (!c)
		luaL_error(L, "bad argument #%d: a live context expected", index);
	return c;
}

int ContextIndex(lua_State* L)
{
	Context* c = CheckContext(L, 1);
	String key = CheckString(L, 2);
	if (key == "name")
		PushString(L, c->GetName());
	else if (key == "dimensions") {
		lua_createtable(L, 0, 2);
		lua_pushinteger(L, c->GetDimensions().x);
		lua_setfield(L, -2, "x");
		lua_pushinteger(L, c->GetDimensions().y);
		lua_setfield(L, -2, "y");
	} else if (key == "documents") {
		lua_createtable(L, c->GetNumDocuments(), 0);
		for (int i = 0; i < c->GetNumDocuments(); ++i) {
			ElementDocument* d = c->GetDocument(i);
			// Each document is stored under its position and, if it has an id, under that id too,
			// so both documents[1] and documents["menu"] work. With a repeated id the later
			// document takes the name.
			PushElement(L, d);
			lua_rawseti(L, -2, i + 1);
			if (!d->GetId().empty()) {
				PushString(L, d->GetId());
				PushElement(L, d);
				lua_rawset(L, -3);
			}
		}
	} else if (key == "focus_element")
		PushElement(L, c->GetFocusElement());
	else if (key == "hover_element")
		PushElement(L, c->GetHoverElement());
	else if (key == "LoadDocument")
		lua_pushcfunction(L, [](lua_State* L) -> int {
			Context* c = CheckContext(L, 1);
			PushElement(L, c->LoadDocument(CheckString(L, 2)));
			return 1;
		});
	else if (key == "UnloadDocument")
		lua_pushcfunction(L, [](lua_State* L) -> int {
			Context* c = CheckContext(L, 1);
			// An element object may stand for any element, so the cast checks that this one really
			// is a document before it is unloaded.
			auto* d = dynamic_cast<ElementDocument*>(CheckElementArgument(L, 2));
			if (!d)
				return luaL_argerror(L, 2, "a document expected");
			c->UnloadDocument(d);
			return 0;
		});
	else if (key == "UnloadAllDocuments")
		lua_pushcfunction(L, [](lua_State* L) -> int {
			CheckContext(L, 1)->UnloadAllDocuments();
			return 0;
		});
	else if (key == "Update")
		lua_pushcfunction(L, [](lua_State* L) -> int {
			lua_pushboolean(L, CheckContext(L, 1)->Update());
			return 1;
		});
	else if (key == "Render")
		lua_pushcfunction(L, [](lua_State* L) -> int {
			lua_pushboolean(L, CheckContext(L, 1)->Render());
			return 1;
		});
	else
		lua_pushnil(L);
	return 1;
}

int ContextNewIndex(lua_State* L)
{
	Context* c = CheckContext(L, 1);
	String key = CheckString(L, 2);
	if (key != "dimensions")
		return luaL_error(L, "context member '%s' cannot be assigned", key.c_str());
	luaL_checktype(L, 3, LUA_TTABLE);
	// After both reads x is at -2 and y at -1, and a missing or non-numeric field raises an error.
	// Sizes from 0 to 32768 are accepted; zero is allowed here but not when a context is created.
	lua_getfield(L, 3, "x");
	lua_getfield(L, 3, "y");
	int x = (int)luaL_checkinteger(L, -2), y = (int)luaL_checkinteger(L, -1);
	if (x < 0 || y < 0 || x > 32768 || y > 32768)
		return luaL_error(L, "context dimensions %d x %d are out of range", x, y);
	c->SetDimensions(Vector2i(x, y));
	return 0;
}

// ---- The `rocket` global ----

int RocketCreateContext(lua_State* L)
{
	String name = CheckString(L, 1);
	int w = (int)luaL_checkinteger(L, 2), h = (int)luaL_checkinteger(L, 3);
	if (w <= 0 || h <= 0 || w > 32768 || h > 32768)
		return luaL_error(L, "context dimensions %d x %d are out of range", w, h);
	LuaType<Context>::push(L, CreateContext(name, Vector2i(w, h)));
	return 1;
}

int RocketIndex(lua_State* L)
{
	// CreateContext and focus are stored in the table itself, so Lua finds them without this
	// handler. The list of contexts is built anew on each read, by position and by name, and an
	// old list does not follow later changes.
	String key = CheckString(L, 2);
	if (key != "contexts") {
		lua_pushnil(L);
		return 1;
	}
	lua_createtable(L, GetNumContexts(), 0);
	for (int i = 0; i < GetNumContexts(); ++i) {
		Context* c = GetContext(i);
		LuaType<Context>::push(L, c);
		lua_rawseti(L, -2, i + 1);
		PushString(L, c->GetName());
		LuaType<Context>::push(L, c);
		lua_rawset(L, -3);
	}
	return 1;
}

void RegisterCoreTypes(lua_State* L)
{
	// The cache has weak values. With strong ones no element object could ever be collected, and
	// elements made by script but never placed would stay in memory.
	lua_newtable(L);
	lua_newtable(L);
	lua_pushstring(L, "v");
	lua_setfield(L, -2, "__mode");
	lua_setmetatable(L, -2);
	lua_setfield(L, LUA_REGISTRYINDEX, ElementCacheKey);

	luaL_newmetatable(L, EventMeta);
	lua_pushcfunction(L, EventIndex);
	lua_setfield(L, -2, "__index");
	lua_pop(L, 1);

	luaL_newmetatable(L, StyleMeta);
	lua_pushcfunction(L, StyleIndex);
	lua_setfield(L, -2, "__index");
	lua_pushcfunction(L, StyleNewIndex);
	lua_setfield(L, -2, "__newindex");
	lua_pushcfunction(L, BoxGc);
	lua_setfield(L, -2, "__gc");
	lua_pop(L, 1);

	luaL_newmetatable(L, ContextMeta);
	lua_pushcfunction(L, ContextIndex);
	lua_setfield(L, -2, "__index");
	// Pushing a context makes a new userdata each time, so without this two objects of one context
	// would compare unequal. As table keys they still differ, because Lua does not use __eq for
	// keys.
	lua_pushcfunction(L, [](lua_State* L) -> int {
		Context* a = LuaType<Context>::check(L, 1);
		lua_pushboolean(L, a && a == LuaType<Context>::check(L, 2));
		return 1;
	});
	lua_setfield(L, -2, "__eq");
	lua_pushcfunction(L, ContextNewIndex);
	lua_setfield(L, -2, "__newindex");
	lua_pop(L, 1);

	// Clears registrations left from an earlier Initialise, so further element types have to be
	// registered again afterwards. Element must come first, because Document looks it up as its
	// parent and index 0 is the fallback type.
	element_types.clear();
	RegisterElementType(L, "Element", nullptr, [](Element*) { return true; }, element_members);
	RegisterElementType(L, "Document", "Element", [](Element* e) { return dynamic_cast<ElementDocument*>(e) != nullptr; },
		document_members);

	lua_newtable(L);
	lua_pushcfunction(L, RocketCreateContext);
	lua_setfield(L, -2, "CreateContext");
	lua_createtable(L, 0, 3);
	lua_pushinteger(L, ElementDocument::NONE);
	lua_setfield(L, -2, "NONE");
	lua_pushinteger(L, ElementDocument::FOCUS);
	lua_setfield(L, -2, "FOCUS");
	lua_pushinteger(L, ElementDocument::MODAL);
	lua_setfield(L, -2, "MODAL");
	lua_setfield(L, -2, "focus");
	lua_newtable(L);
	lua_pushcfunction(L, RocketIndex);
	lua_setfield(L, -2, "__index");
	lua_setmetatable(L, -2);
	lua_setglobal(L, "rocket");
}

} // namespace

void RegisterElementType(lua_State* L, const char* name, const char* parent, ElementTest is_type, const LuaMember* members)
{
	// The parent must be registered already. An unknown name leaves -1, and the type then gets its
	// own members but no inherited ones.
	int parent_index = -1;
	if (parent)
		for (size_t i = 0; i < element_types.size(); ++i)
			if (element_types[i].name == parent)
				parent_index = (int)i;
	ElementTypeInfo info{name, parent_index, is_type, {}};
	for (const LuaMember* m = members; m && m->name; ++m)
		info.members.push_back(*m);
	element_types.push_back(std::move(info));
	BuildElementMetatable(L, (int)element_types.size() - 1);
}

template <> Element* LuaType<Element>::check(lua_State* L, int narg) { return ToElement(L, narg); }
template <> void LuaType<Element>::push(lua_State* L, Element* e) { PushElement(L, e); }
template <> ElementDocument* LuaType<ElementDocument>::check(lua_State* L, int narg)
{
	return dynamic_cast<ElementDocument*>(ToElement(L, narg));
}
template <> void LuaType<ElementDocument>::push(lua_State* L, ElementDocument* e) { PushElement(L, e); }

namespace {
void* TestUdata(lua_State* L, int index, const char* meta)
{
	// Works like luaL_checkudata but answers null instead of raising an error, so check functions
	// can be used to probe a value.
	void* p = lua_touserdata(L, index);
	if (!p || !lua_getmetatable(L, index))
		return nullptr;
	luaL_getmetatable(L, meta);
	bool same = lua_rawequal(L, -1, -2) != 0;
	lua_pop(L, 2);
	return same ? p : nullptr;
}
} // namespace

// A context's object keeps its address only; the context counts as gone once the library dropped it.
template <> Context* LuaType<Context>::check(lua_State* L, int narg)
{
	auto* box = static_cast<ContextBox*>(TestUdata(L, narg, ContextMeta));
	if (!box)
		return nullptr;
	for (Context* c : Internal::GetContexts())
		if (c == box->context)
			return c;
	return nullptr;
}

template <> void LuaType<Context>::push(lua_State* L, Context* c)
{
	if (!c) {
		lua_pushnil(L);
		return;
	}
	auto* box = static_cast<ContextBox*>(lua_newuserdata(L, sizeof(ContextBox)));
	box->context = c;
	luaL_getmetatable(L, ContextMeta);
	lua_setmetatable(L, -2);
}

template <> Event* LuaType<Event>::check(lua_State* L, int narg)
{
	auto* box = static_cast<EventBox*>(TestUdata(L, narg, EventMeta));
	return box ? box->event : nullptr;
}

template <> void LuaType<Event>::push(lua_State* L, Event* event)
{
	if (event)
		PushEvent(L, event);
	else
		lua_pushnil(L);
}

// ---- Interpreter ----

void Interpreter::Initialise(lua_State* L, LuaSystemInterface* si)
{
	// Passing the hook that is already installed must not delete it, hence the comparison. The
	// binding takes ownership of the new one.
	if (lua_hook != si)
		delete lua_hook;
	lua_hook = si;
	lua_state = L;
	event_depth = 0;
	// With a null state the binding is off: nothing is registered and the interpreter's load and
	// call functions return false.
	if (!L)
		return;
	RegisterCoreTypes(L);
	Factory::RegisterEventListenerInstancer(new LuaEventListenerInstancer);
	Factory::RegisterElementInstancer("body", new LuaDocumentInstancer);
}

void Interpreter::Shutdown(bool free_state)
{
	lua_State* L = lua_state;
	delete lua_hook;
	lua_hook = nullptr;
	// Cleared before lua_close, which runs the finalizers. ElementGc may delete unplaced elements
	// there, and their listeners must see that the state is no longer current, or they would
	// release references in a closing state.
	lua_state = nullptr;
	Factory::RegisterEventListenerInstancer(nullptr);
	if (free_state && L)
		lua_close(L);
}

lua_State* Interpreter::GetLuaState() { return lua_state; }
LuaSystemInterface* Interpreter::GetSystemInterface() { return lua_hook; }

void Interpreter::PrepareFunction(int funcIndex, Element* element)
{
	// The index refers to the binding's own state, where the function has just been loaded. The
	// hook can adjust the function for its element before it runs; the element may be null, as it
	// is for DoString.
	if (lua_hook && lua_state)
		lua_hook->PrepareFunction(lua_state, funcIndex, element);
}

void Interpreter::ReportError(const char* location)
{
	if (!lua_state)
		return;
	Report(lua_state, location ? location : "");
	// Takes the error value off the stack, so callers need no cleanup after a failed load or call.
	lua_pop(lua_state, 1);
}

bool Interpreter::LoadChunk(const String& code, const String& source_name, int first_line, Element* element)
{
	lua_State* L = lua_state;
	if (!L)
		return false;
	// Leading blank lines keep the chunk's line numbers those of its file.
	String chunk_name = source_name.empty() || source_name[0] == '=' || source_name[0] == '@' ? source_name : String("@" + source_name);
	bool ok = first_line > 1 ? Compile(L, String(first_line - 1, '\n') + code, chunk_name) : Compile(L, code, chunk_name);
	if (!ok) {
		String location = source_name.empty() ? String() : source_name;
		if (!location.empty() && (location[0] == '=' || location[0] == '@'))
			location = location.substr(1);
		ReportError(location.c_str());
		return false;
	}
	// On success the function is left on top of the stack for the caller to run with ExecuteCall;
	// on failure nothing is left.
	PrepareFunction(lua_gettop(L), element);
	return true;
}

bool Interpreter::ExecuteCall(int arguments, int results, const String& location)
{
	lua_State* L = lua_state;
	if (!L)
		return false;
	// Expects the function with its arguments above it. With the top at 7 and 3 arguments the
	// function is at 4; the handler goes in at 4 and moves the function to 5. Once the call is
	// done, removing the handler leaves the results starting at 4.
	int function = lua_gettop(L) - arguments;
	lua_pushcfunction(L, MessageHandler);
	lua_insert(L, function);
	int status = lua_pcall(L, arguments, results, function);
	lua_remove(L, function);
	if (status != 0) {
		ReportError(location.c_str());
		// Pads with nils after a failure, so the stack has the same height as after a success and
		// callers can read the result slots either way. This needs a fixed count of results, not
		// LUA_MULTRET.
		for (int i = 0; i < results; ++i)
			lua_pushnil(L);
		return false;
	}
	return true;
}

bool Interpreter::DoString(const String& code, const String& source_name)
{
	lua_State* L = lua_state;
	if (!L)
		return false;
	// The chunk runs only if it compiled, and its results are discarded. The stack ends as it
	// began in either case.
	int top = lua_gettop(L);
	bool ok = LoadChunk(code, source_name, 1, nullptr) && ExecuteCall(0, 0, source_name);
	lua_settop(L, top);
	return ok;
}

} // namespace Lua
} // namespace Core
} // namespace Rocket
