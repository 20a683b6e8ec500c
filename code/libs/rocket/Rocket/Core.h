#pragma once
// The document library: markup documents and style sheets laid out into boxes, drawn through a
// render interface and driven by input given to a context. Self-contained: it includes no engine
// header; the engine reaches it only through the interfaces installed below.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Rocket {
namespace Core {

// ---- Basic types ----

class String : public std::string {
  public:
	using std::string::string;
	String() = default;
	String(const std::string& s) : std::string(s) {}
	String(std::string&& s) : std::string(std::move(s)) {}
	const char* CString() const { return c_str(); }
	size_t Length() const { return size(); }
	String ToLower() const;
};
using StringList = std::vector<String>;
using word = uint16_t;

template <typename T> struct Vector2 {
	T x = 0, y = 0;
	Vector2() = default;
	Vector2(T x_, T y_) : x(x_), y(y_) {}
	Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
	Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
	bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
	bool operator!=(const Vector2& o) const { return !(*this == o); }
};
using Vector2f = Vector2<float>;
using Vector2i = Vector2<int>;

struct Colourb {
	uint8_t red = 255, green = 255, blue = 255, alpha = 255;
	Colourb() = default;
	Colourb(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) : red(r), green(g), blue(b), alpha(a) {}
	bool operator==(const Colourb& o) const
	{
		return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
	}
};

// 20 bytes: position, colour, texture coordinate.
struct Vertex {
	Vector2f position;
	Colourb colour;
	Vector2f tex_coord;
};

using TextureHandle = uintptr_t;
using CompiledGeometryHandle = uintptr_t;
using DecoratorDataHandle = uintptr_t;
using FileHandle = uintptr_t;

class ReferenceCountable {
  public:
	virtual ~ReferenceCountable() = default;
	void AddReference() { ++reference_count; }
	void RemoveReference()
	{
		if (--reference_count == 0)
			OnReferenceDeactivate();
	}
	int GetReferenceCount() const { return reference_count; }

  protected:
	virtual void OnReferenceDeactivate() {}

  private:
	int reference_count = 1;
};

// A value stored on an element by name; the element owns it and deletes it with itself.
class ValueReference {
  public:
	virtual ~ValueReference() = default;
};

namespace StringUtilities {
// Splits at the delimiter, trimming spaces around each part; empty parts are dropped.
void ExpandString(StringList& string_list, const String& string, char delimiter = ',');
void JoinString(String& string, const StringList& string_list, char delimiter = ',');
String StripWhitespace(const String& string);
} // namespace StringUtilities

// ---- Interfaces the host installs ----

namespace Log {
enum Type { LT_ALWAYS = 0, LT_ERROR, LT_ASSERT, LT_WARNING, LT_INFO, LT_DEBUG, LT_MAX };
void Message(Type type, const char* format, ...);
// Reports a problem in outside data with its file and line ("file:line: message").
void ParseError(const String& filename, int line_number, const char* format, ...);
} // namespace Log

class SystemInterface : public ReferenceCountable {
  public:
	virtual float GetElapsedTime() = 0;
	virtual int TranslateString(String& translated, const String& input);
	virtual void JoinPath(String& translated_path, const String& document_path, const String& path);
	virtual bool LogMessage(Log::Type type, const String& message);
	virtual void ActivateKeyboard() {}
	virtual void DeactivateKeyboard() {}
};

class RenderInterface : public ReferenceCountable {
  public:
	virtual void RenderGeometry(Vertex* vertices, int num_vertices, int* indices, int num_indices,
		TextureHandle texture, const Vector2f& translation) = 0;
	// Returning 0 says the interface cannot compile; the geometry is then drawn immediately each frame.
	virtual CompiledGeometryHandle CompileGeometry(Vertex* vertices, int num_vertices, int* indices,
		int num_indices, TextureHandle texture);
	virtual void RenderCompiledGeometry(CompiledGeometryHandle geometry, const Vector2f& translation);
	virtual void ReleaseCompiledGeometry(CompiledGeometryHandle geometry);
	virtual void EnableScissorRegion(bool enable) = 0;
	virtual void SetScissorRegion(int x, int y, int width, int height) = 0;
	virtual bool LoadTexture(TextureHandle& texture_handle, Vector2i& texture_dimensions, const String& source);
	virtual bool GenerateTexture(TextureHandle& texture_handle, const uint8_t* source, const Vector2i& source_dimensions);
	virtual void ReleaseTexture(TextureHandle texture);
	virtual float GetPixelsPerInch() { return 100.0f; }
};

class FileInterface : public ReferenceCountable {
  public:
	virtual FileHandle Open(const String& path) = 0;
	virtual void Close(FileHandle file) = 0;
	virtual size_t Read(void* buffer, size_t size, FileHandle file) = 0;
	virtual bool Seek(FileHandle file, long offset, int origin) = 0;
	virtual size_t Tell(FileHandle file) = 0;
	virtual size_t Length(FileHandle file);
};

class Element;
class ElementDocument;
class Context;
class Event;
class Plugin;
class XMLParser;

bool Initialise();
void Shutdown();
void SetSystemInterface(SystemInterface* system_interface);
SystemInterface* GetSystemInterface();
void SetRenderInterface(RenderInterface* render_interface);
RenderInterface* GetRenderInterface();
void SetFileInterface(FileInterface* file_interface);
FileInterface* GetFileInterface();
Context* CreateContext(const String& name, const Vector2i& dimensions, RenderInterface* render_interface = nullptr);
Context* GetContext(const String& name);
Context* GetContext(int index);
int GetNumContexts();
void RegisterPlugin(Plugin* plugin);
// Drops every texture the library holds; they load again when next drawn.
void ReleaseTextures();

// A whole file read through the file interface.
class StreamFile : public ReferenceCountable {
  public:
	bool Open(const String& path);
	const String& GetSourceURL() const { return url; }
	const std::string& GetText() const { return text; }
	// Text given directly (documents and sheets built in memory).
	void SetText(const String& source_url, const std::string& contents);

  private:
	String url;
	std::string text;
};

// ---- Style ----

struct Property {
	enum Unit {
		UNKNOWN = 0,
		KEYWORD = 1 << 0,
		STRING = 1 << 1,
		NUMBER = 1 << 2,
		PX = 1 << 3,
		DP = 1 << 4,
		EM = 1 << 5,
		PERCENT = 1 << 6,
		COLOUR = 1 << 7,
		LENGTH = PX | DP | EM,
		LENGTH_PERCENT = LENGTH | PERCENT,
		NUMBER_LENGTH_PERCENT = NUMBER | LENGTH | PERCENT,
	};
	Unit unit = UNKNOWN;
	float number = 0;
	int keyword = 0;
	String string;
	Colourb colour;
	int specificity = -1;
	String source;
	int source_line = 0;

	template <typename T> T Get() const;
	String ToString() const;
	bool operator==(const Property& o) const
	{
		return unit == o.unit && number == o.number && keyword == o.keyword && string == o.string && colour == o.colour;
	}
	bool operator!=(const Property& o) const { return !(*this == o); }
};
template <> inline float Property::Get<float>() const { return number; }
template <> inline int Property::Get<int>() const { return unit == KEYWORD ? keyword : (int)number; }
template <> inline String Property::Get<String>() const { return unit == STRING ? string : ToString(); }
template <> inline Colourb Property::Get<Colourb>() const { return colour; }

using ParameterMap = std::map<String, int>;

class PropertyParser {
  public:
	virtual ~PropertyParser() = default;
	virtual bool ParseValue(Property& property, const String& value, const ParameterMap& parameters) const = 0;
	virtual void Release() { delete this; }
};

class PropertyDefinition {
  public:
	PropertyDefinition(const String& name, const String& default_value, bool inherited, bool forces_layout);
	// Parsers are tried in the order added; the parameters of a keyword parser are its words.
	PropertyDefinition& AddParser(const String& parser_name, const String& parser_parameters = "");
	bool ParseValue(Property& property, const String& value) const;
	const Property* GetDefaultValue() const { return &default_value; }
	bool IsInherited() const { return inherited; }
	bool IsLayoutForced() const { return forces_layout; }
	const String& GetName() const { return name; }

  private:
	friend class StyleSheetSpecification;
	friend class PropertySpecification;
	struct ParserEntry {
		PropertyParser* parser;
		ParameterMap parameters;
	};
	String name;
	String default_text;
	Property default_value;
	bool default_parsed = false;
	bool inherited;
	bool forces_layout;
	std::vector<ParserEntry> parsers;
};

// A set of declared values by property name (one rule, an inline style, a decorator's settings).
class PropertyDictionary {
  public:
	void SetProperty(const String& name, const Property& property);
	void RemoveProperty(const String& name);
	const Property* GetProperty(const String& name) const;
	const std::map<String, Property>& GetProperties() const { return properties; }
	int GetNumProperties() const { return (int)properties.size(); }
	// Keeps the stronger of each pair: higher specificity, later on a tie.
	void Import(const PropertyDictionary& other, int specificity = -1);

  private:
	std::map<String, Property> properties;
};

enum class ShorthandType {
	FALL_THROUGH, // each value goes to the next property that accepts it
	REPLICATE,    // one value set on every property
	BOX,          // one to four values: top, right, bottom, left
	AUTO,         // box over four properties, fall-through otherwise
};

// The properties, shorthands and parsers known to one kind of owner (the element style, a decorator).
class PropertySpecification {
  public:
	PropertyDefinition& RegisterProperty(const String& name, const String& default_value, bool inherited, bool forces_layout);
	const PropertyDefinition* GetProperty(const String& name) const;
	bool RegisterShorthand(const String& name, const String& property_names, ShorthandType type);
	bool HasShorthand(const String& name) const { return shorthands.count(name) != 0; }
	// Parses one declaration into the dictionary; false (with nothing set) when the name or value is bad.
	bool ParsePropertyDeclaration(PropertyDictionary& dictionary, const String& name, const String& value,
		const String& source_file = "", int source_line = 0) const;
	void SetPropertyDefaults(PropertyDictionary& dictionary) const;
	const std::vector<const PropertyDefinition*>& GetOrderedProperties() const { return ordered; }

  private:
	struct Shorthand {
		StringList properties;
		ShorthandType type;
	};
	std::map<String, std::unique_ptr<PropertyDefinition>> properties;
	std::vector<const PropertyDefinition*> ordered;
	std::map<String, Shorthand> shorthands;
};

class StyleSheetSpecification {
  public:
	static bool RegisterParser(const String& parser_name, PropertyParser* parser);
	static PropertyParser* GetParser(const String& parser_name);
	static PropertyDefinition& RegisterProperty(const String& property_name, const String& default_value,
		bool inherited, bool forces_layout = false);
	static const PropertyDefinition* GetProperty(const String& property_name);
	static bool RegisterShorthand(const String& shorthand_name, const String& property_names, ShorthandType type = ShorthandType::AUTO);
	static bool ParsePropertyDeclaration(PropertyDictionary& dictionary, const String& property_name,
		const String& property_value, const String& source_file = "", int source_line = 0);
	static const PropertySpecification& GetSpecification();
};

class StyleSheet;

// ---- Textures and geometry ----

class Texture {
  public:
	// Loads (or shares) the texture named by the source, relative to the source path's folder.
	bool Load(const String& source, const String& source_path = "");
	String GetSource() const;
	TextureHandle GetHandle(RenderInterface* render_interface) const;
	Vector2i GetDimensions(RenderInterface* render_interface) const;
	bool IsValid() const { return resource != nullptr; }
	// Changes whenever the texture is made again (a font atlas that gained glyphs).
	int GetGeneration() const;

	struct Resource;

  private:
	friend struct TextureAccess;
	std::shared_ptr<Resource> resource;
};

class Geometry {
  public:
	explicit Geometry(Element* host = nullptr);
	~Geometry();
	Geometry(const Geometry&) = delete;
	Geometry& operator=(const Geometry&) = delete;
	void SetHost(Element* host);
	std::vector<Vertex>& GetVertices() { return vertices; }
	std::vector<int>& GetIndices() { return indices; }
	void SetTexture(const Texture* texture);
	const Texture* GetTexture() const { return texture; }
	// Compiled on the first draw where the interface can; later draws only translate.
	void Render(const Vector2f& translation);
	void Release(bool clear_buffers = false);
	bool IsEmpty() const { return indices.empty(); }

  private:
	RenderInterface* GetRenderInterface() const;
	Element* host = nullptr;
	std::vector<Vertex> vertices;
	std::vector<int> indices;
	const Texture* texture = nullptr;
	TextureHandle texture_handle_used = 0;
	int texture_generation = -1;
	CompiledGeometryHandle compiled = 0;
	RenderInterface* compiled_with = nullptr;
	bool compile_attempted = false;
};

namespace GeometryUtilities {
void GenerateQuad(Vertex* vertices, int* indices, const Vector2f& origin, const Vector2f& dimensions,
	const Colourb& colour, const Vector2f& top_left_texcoord = Vector2f(0, 0),
	const Vector2f& bottom_right_texcoord = Vector2f(1, 1), int index_offset = 0);
} // namespace GeometryUtilities

// ---- Fonts ----

class FontFaceHandle;

class FontDatabase {
  public:
	// Loads a TrueType/OpenType face read through the file interface; false (logged) when it fails.
	static bool LoadFontFace(const String& file_name);
	static bool LoadFontFace(const uint8_t* data, int data_length, const String& source_name);
	static FontFaceHandle* GetFontFaceHandle(const String& family, bool bold, bool italic, int size);
	static int GetNumFaces();
};

class FontFaceHandle {
  public:
	int GetSize() const { return size; }
	float GetLineHeight() const { return line_height; }
	float GetAscent() const { return ascent; }
	float GetDescent() const { return descent; }
	// Advance of one code point in pixels, as the face's hinted metrics give it.
	float GetAdvance(uint32_t code_point);
	float GetStringWidth(const String& utf8);
	// Appends quads of the text (baseline at origin.y) to per-texture geometry; returns the width.
	float GenerateString(std::vector<std::unique_ptr<Geometry>>& geometry, Element* host, const String& utf8,
		const Vector2f& origin, const Colourb& colour);

	struct Impl;
	FontFaceHandle(Impl* impl, int size);
	~FontFaceHandle();

  private:
	Impl* impl;
	int size;
	float line_height = 0, ascent = 0, descent = 0;
};

// ---- Elements ----

struct Box {
	enum Area { MARGIN = 0, BORDER = 1, PADDING = 2, CONTENT = 3 };
	enum Edge { TOP = 0, RIGHT = 1, BOTTOM = 2, LEFT = 3 };
	Vector2f content;
	float edges[3][4] = {}; // margin, border, padding widths per edge
	// Top-left of the area measured from the border box's top-left.
	Vector2f GetPosition(Area area = CONTENT) const;
	Vector2f GetSize(Area area = CONTENT) const;
	float GetEdge(Area area, Edge edge) const { return edges[area][edge]; }
	void SetEdge(Area area, Edge edge, float size) { edges[area][edge] = size; }
};

class EventListener {
  public:
	virtual ~EventListener() = default;
	virtual void ProcessEvent(Event& event) = 0;
	virtual void OnAttach(Element*) {}
	virtual void OnDetach(Element*) {}
};

// Makes listeners from the code of "on..." attributes (the script binding registers one).
class EventListenerInstancer : public ReferenceCountable {
  public:
	virtual EventListener* InstanceEventListener(const String& value, Element* element) = 0;
	virtual void Release() { delete this; }
};

using Dictionary = std::map<String, String>;

class Event {
  public:
	enum EventPhase { PHASE_UNKNOWN = 0, PHASE_CAPTURE = 1, PHASE_TARGET = 2, PHASE_BUBBLE = 4 };
	Event(Element* target, const String& type, const Dictionary& parameters, bool interruptible);
	const String& GetType() const { return type; }
	Element* GetTargetElement() const { return target; }
	Element* GetCurrentElement() const { return current; }
	EventPhase GetPhase() const { return phase; }
	void StopPropagation();
	bool IsPropagating() const { return propagating; }
	const Dictionary& GetParameters() const { return parameters; }
	template <typename T> T GetParameter(const String& key, const T& default_value) const;
	void SetParameter(const String& key, const String& value) { parameters[key] = value; }

  private:
	friend class Element;
	String type;
	Element* target;
	Element* current = nullptr;
	EventPhase phase = PHASE_UNKNOWN;
	Dictionary parameters;
	bool interruptible;
	bool propagating = true;
};
template <> String Event::GetParameter<String>(const String& key, const String& default_value) const;
template <> int Event::GetParameter<int>(const String& key, const int& default_value) const;
template <> float Event::GetParameter<float>(const String& key, const float& default_value) const;

using XMLAttributes = std::map<String, String>;
using AttributeNameList = std::set<String>;

class Decorator;
class DecoratorInstancer;

class Element : public ReferenceCountable {
  public:
	explicit Element(const String& tag);
	~Element() override;

	// Tree
	const String& GetTagName() const { return tag; }
	const String& GetId() const { return id; }
	void SetId(const String& id);
	Element* GetParentNode() const { return parent; }
	ElementDocument* GetOwnerDocument() const;
	Context* GetContext() const;
	int GetNumChildren() const { return (int)children.size(); }
	Element* GetChild(int index) const;
	Element* GetFirstChild() const { return children.empty() ? nullptr : children.front(); }
	Element* GetLastChild() const { return children.empty() ? nullptr : children.back(); }
	// Takes ownership of the child (it is deleted with this element or when removed).
	void AppendChild(Element* element);
	void InsertBefore(Element* element, Element* adjacent);
	bool RemoveChild(Element* element);
	Element* GetElementById(const String& id);
	void GetElementsByTagName(std::vector<Element*>& elements, const String& tag);
	// "tag#id.class < parent-tag ..." up to the root, for messages.
	String GetAddress(bool include_pseudo_classes = false) const;
	void GetInnerRML(String& content) const;
	void SetInnerRML(const String& rml);

	// Attributes
	void SetAttribute(const String& name, const String& value);
	void RemoveAttribute(const String& name);
	bool HasAttribute(const String& name) const { return attributes.count(name) != 0; }
	String GetAttribute(const String& name, const String& default_value = "") const;
	float GetAttributeFloat(const String& name, float default_value) const;
	const XMLAttributes& GetAttributes() const { return attributes; }

	// Classes, pseudo-classes and style
	void SetClass(const String& class_name, bool activate);
	bool IsClassSet(const String& class_name) const;
	void SetClassNames(const String& class_names);
	String GetClassNames() const;
	void SetPseudoClass(const String& pseudo_class, bool activate);
	bool IsPseudoClassSet(const String& pseudo_class) const;
	bool SetProperty(const String& name, const String& value);
	void RemoveProperty(const String& name);
	const Property* GetProperty(const String& name);
	template <typename T> T GetProperty(const String& name);
	const Property* GetLocalProperty(const String& name) const;
	// A length property in pixels; percentages are of base_value.
	float ResolveProperty(const String& name, float base_value);
	float ResolveLength(const Property& property, float base_value);
	float GetFontSize();
	bool IsVisible();
	void ForceLocalStackingContext() { local_stacking_context = true; }

	// Boxes (valid after the context's Update)
	const Box& GetBox() const { return box; }
	Vector2f GetAbsoluteOffset(Box::Area area = Box::CONTENT);
	float GetAbsoluteLeft() { return GetAbsoluteOffset(Box::BORDER).x; }
	float GetAbsoluteTop() { return GetAbsoluteOffset(Box::BORDER).y; }
	float GetOffsetWidth() const { return box.GetSize(Box::BORDER).x; }
	float GetOffsetHeight() const { return box.GetSize(Box::BORDER).y; }
	Vector2f GetRelativeOffset(Box::Area area = Box::CONTENT);
	Element* GetOffsetParent() const { return offset_parent; }
	float GetClientLeft() const { return box.GetPosition(Box::PADDING).x; }
	float GetClientTop() const { return box.GetPosition(Box::PADDING).y; }
	float GetClientWidth() const;
	float GetClientHeight() const;
	float GetScrollLeft() const { return scroll.x; }
	float GetScrollTop() const { return scroll.y; }
	void SetScrollLeft(float value);
	void SetScrollTop(float value);
	float GetScrollWidth() const { return scroll_size.x; }
	float GetScrollHeight() const { return scroll_size.y; }
	bool HasVerticalScrollbar() const { return scrollbar_y; }
	bool HasHorizontalScrollbar() const { return scrollbar_x; }
	int GetZIndex();
	void DirtyLayout();
	static constexpr float scrollbar_size = 12.0f;

	// Events
	void AddEventListener(const String& event, EventListener* listener, bool in_capture_phase = false);
	void RemoveEventListener(const String& event, EventListener* listener, bool in_capture_phase = false);
	// Runs capture, target and bubble; false when a listener stopped it.
	bool DispatchEvent(const String& event, const Dictionary& parameters = {}, bool interruptible = true);
	bool Focus();
	void Blur();
	void Click();
	Element* GetFocusLeafNode();

	// Named values kept for the host; the element owns them.
	void PutUserValue(const String& name, ValueReference* value);
	ValueReference* GetUserValue(const String& name) const;

	RenderInterface* GetRenderInterface() const;
	const std::vector<Decorator*>& GetDecorators();

	// Overridable behaviour
	virtual bool GetIntrinsicDimensions(Vector2f& dimensions);
	virtual void ProcessEvent(Event& event);
	virtual void OnUpdate() {}
	virtual void OnRender() {}
	// Called just before the element and its children are drawn, and just after.
	virtual void OnBeforeRender() {}
	virtual void OnAfterRender() {}
	virtual void OnAttributeChange(const AttributeNameList& changed_attributes);
	virtual void OnChildAdd(Element*) {}
	virtual void OnChildRemove(Element*) {}
	virtual void OnLayout() {}
	virtual bool IsText() const { return false; }

  protected:
	friend class ElementDocument;
	friend class Context;
	friend class Factory;
	friend class StyleSheet;
	friend class LayoutEngine;
	friend class ElementRenderer;
	friend class XMLParser;
	friend class Geometry;
	friend struct StylePass;
	friend struct LayoutPass;
	friend struct RenderPass;
	friend struct HitPass;

	void DirtyStyle();
	void DirtyGeometry();

	// What every frame reads comes first, so a frame touches few cache lines per element.
	Element* parent = nullptr;
	Element* offset_parent = nullptr;
	std::vector<Element*> children;
	std::vector<Element*> draw_order;
	std::vector<std::unique_ptr<Geometry>> geometry; // background, borders, text
	Geometry* scrollbar_geometry = nullptr;            // one of geometry, drawn above the children
	Vector2f offset; // border box top-left relative to the offset parent's border box
	Vector2f scroll;
	Vector2f absolute_cache;
	unsigned absolute_epoch = 0; // matches the library's position epoch while absolute_cache is right
	float geometry_opacity = -1;
	// Drawing state taken from the resolved style, so an unchanged frame reads no properties.
	float opacity = 1;
	int z_index = 0;
	bool hidden = false, clips = false, positioned = false;
	bool display_none = false;
	bool laid_out = false;
	bool style_dirty = true;
	bool style_dirty_below = true;
	bool geometry_dirty = true;
	bool decorators_dirty = true;
	bool draw_order_dirty = true;

	String tag;
	String id;
	ElementDocument* owner_document = nullptr;
	XMLAttributes attributes;
	StringList classes;
	StringList pseudo_classes;
	PropertyDictionary inline_style;

	// Resolved style: one value per registered property, in registration order, once styled.
	std::vector<Property> computed;
	std::vector<std::pair<String, Property>> computed_decorators;
	float font_size_px = 12;
	bool local_stacking_context = false;

	Box box;
	Vector2f scroll_size;
	bool scrollbar_x = false, scrollbar_y = false;
	Context* root_context = nullptr; // set on a context's root element only

	struct Listener {
		String event;
		EventListener* listener;
		bool capture;
	};
	std::vector<Listener> listeners;
	std::vector<EventListener*> owned_listeners;
	std::map<String, std::unique_ptr<ValueReference>> user_values;

	std::vector<Decorator*> decorators;
	std::vector<DecoratorInstancer*> decorator_instancers;
	std::vector<DecoratorDataHandle> decorator_data;

  private:
	void SetOwnerDocument(ElementDocument* document);
	void ReleaseDecorators();
	void DetachFromContext(Element* removed);
};
template <> inline float Element::GetProperty<float>(const String& name)
{
	const Property* p = GetProperty(name);
	return p ? p->number : 0.0f;
}
template <> inline int Element::GetProperty<int>(const String& name)
{
	const Property* p = GetProperty(name);
	return p ? p->Get<int>() : 0;
}
template <> inline String Element::GetProperty<String>(const String& name)
{
	const Property* p = GetProperty(name);
	return p ? p->Get<String>() : String();
}
template <> inline Colourb Element::GetProperty<Colourb>(const String& name)
{
	const Property* p = GetProperty(name);
	return p ? p->colour : Colourb();
}

class ElementText : public Element {
  public:
	ElementText(const String& text);
	const String& GetText() const { return text; }
	void SetText(const String& text);
	bool IsText() const override { return true; }

	struct Line {
		String text;
		Vector2f position; // baseline-left relative to the element's border box
		float width;
	};
	const std::vector<Line>& GetLines() const { return lines; }

  private:
	friend struct LayoutPass;
	friend struct RenderPass;
	String text;
	std::vector<Line> lines;
};

class ElementDocument : public Element {
  public:
	enum FocusFlags { NONE = 0, FOCUS = 1 << 1, MODAL = 1 << 2 };
	explicit ElementDocument(const String& tag = "body");
	~ElementDocument() override;
	void Show(int focus_flags = FOCUS);
	void Hide();
	void Close();
	const String& GetTitle() const { return title; }
	void SetTitle(const String& title) { this->title = title; }
	const String& GetSourceURL() const { return source_url; }
	void SetSourceURL(const String& url) { source_url = url; }
	Context* GetDocumentContext() const { return context; }
	void AddStyleSheet(std::shared_ptr<StyleSheet> sheet);
	const std::vector<std::shared_ptr<StyleSheet>>& GetStyleSheets() const { return style_sheets; }
	// Document code (script blocks and files); the script binding overrides this.
	virtual void LoadScript(const String& code, const String& source_name, int source_line);
	bool IsModal() const { return modal; }

  private:
	friend class Context;
	String title;
	String source_url;
	Context* context = nullptr;
	std::vector<std::shared_ptr<StyleSheet>> style_sheets;
	bool modal = false;
};

// ---- Factory, instancers, decorators, plug-ins ----

class ElementInstancer : public ReferenceCountable {
  public:
	virtual Element* InstanceElement(Element* parent, const String& tag, const XMLAttributes& attributes) = 0;
	virtual void ReleaseElement(Element* element) { delete element; }
	virtual void Release() { delete this; }
};

template <typename T> class ElementInstancerGeneric : public ElementInstancer {
  public:
	Element* InstanceElement(Element*, const String& tag, const XMLAttributes&) override { return new T(tag); }
};

class Decorator : public ReferenceCountable {
  public:
	virtual DecoratorDataHandle GenerateElementData(Element* element) = 0;
	virtual void ReleaseElementData(DecoratorDataHandle element_data) = 0;
	virtual void RenderElement(Element* element, DecoratorDataHandle element_data) = 0;
	// Texture bookkeeping for decorators that draw images: returns an index or -1.
	int LoadTexture(const String& texture_name, const String& rcss_path);
	const Texture* GetTexture(int index = 0) const;

  private:
	std::vector<Texture> textures;
};

class DecoratorInstancer : public ReferenceCountable {
  public:
	virtual Decorator* InstanceDecorator(const String& name, const PropertyDictionary& properties) = 0;
	virtual void ReleaseDecorator(Decorator* decorator) = 0;
	virtual void Release() = 0;
	const PropertySpecification& GetPropertySpecification() const { return specification; }

  protected:
	PropertyDefinition& RegisterProperty(const String& property_name, const String& default_value);
	void RegisterShorthand(const String& shorthand_name, const String& property_names, ShorthandType type);

  private:
	PropertySpecification specification;
};

class Factory {
  public:
	static ElementInstancer* RegisterElementInstancer(const String& name, ElementInstancer* instancer);
	static Element* InstanceElement(Element* parent, const String& instancer, const String& tag, const XMLAttributes& attributes);
	static DecoratorInstancer* RegisterDecoratorInstancer(const String& name, DecoratorInstancer* instancer);
	static DecoratorInstancer* GetDecoratorInstancer(const String& name);
	static void RegisterEventListenerInstancer(EventListenerInstancer* instancer);
	static EventListener* InstanceEventListener(const String& value, Element* element);
	// Style sheets and templates are cached by path; clearing makes the next load read the files again.
	static void ClearStyleSheetCache();
	static void ClearTemplateCache();
	static std::shared_ptr<StyleSheet> LoadStyleSheet(const String& path);
};

class Plugin {
  public:
	enum { EVT_BASIC = 1 << 0, EVT_DOCUMENT = 1 << 1, EVT_ELEMENT = 1 << 2, EVT_ALL = 7 };
	virtual ~Plugin() = default;
	virtual int GetEventClasses() { return EVT_ALL; }
	virtual void OnInitialise() {}
	virtual void OnShutdown() {}
	virtual void OnContextCreate(Context*) {}
	virtual void OnContextDestroy(Context*) {}
	virtual void OnDocumentOpen(Context*, const String&) {}
	virtual void OnDocumentLoad(ElementDocument*) {}
	virtual void OnDocumentUnload(ElementDocument*) {}
	virtual void OnElementCreate(Element*) {}
	virtual void OnElementDestroy(Element*) {}
};

// ---- Markup ----

class XMLNodeHandler {
  public:
	virtual ~XMLNodeHandler() = default;
	virtual Element* ElementStart(XMLParser* parser, const String& name, const XMLAttributes& attributes) = 0;
	virtual bool ElementEnd(XMLParser* parser, const String& name) = 0;
	virtual bool ElementData(XMLParser* parser, const String& data) = 0;
	virtual void Release() { delete this; }
};

class XMLParser {
  public:
	// Limits that hold against hostile files: deeper or larger input is reported and cut.
	static constexpr int MAX_DEPTH = 256;
	static constexpr size_t MAX_DOCUMENT_BYTES = 16u << 20;
	static constexpr int MAX_ELEMENTS = 200000;
	static constexpr int MAX_ATTRIBUTES = 128;
	static constexpr int MAX_REPORTED_ERRORS = 50;

	struct ParseFrame {
		String tag;
		XMLNodeHandler* node_handler;
		XMLNodeHandler* child_handler;
		Element* element;
	};

	explicit XMLParser(Element* root);
	~XMLParser();
	// Takes ownership of the handler; the previous one for the tag is released.
	static XMLNodeHandler* RegisterNodeHandler(const String& tag, XMLNodeHandler* handler);
	static void ReleaseHandlers();
	void Parse(StreamFile* stream);
	// Children of the current node are handled by the default handler, whatever their tags.
	void PushDefaultHandler();
	bool PushHandler(const String& tag);
	const String& GetSourceURL() const { return source_url; }
	int GetLineNumber() const { return line_number; }
	const ParseFrame* GetParseFrame() const { return frames.empty() ? nullptr : &frames.back(); }
	int GetElementCount() const { return element_count; }

  private:
	void OpenTag(const String& name, const XMLAttributes& attributes, bool self_closing);
	void CloseTag(const String& name);
	void Data(const String& data);
	String DecodeEntities(const char* begin, const char* end);
	void Report(int line, const char* format, ...);
	std::vector<ParseFrame> frames;
	int errors = 0;
	XMLNodeHandler* pushed_handler = nullptr;
	String source_url;
	int line_number = 1;
	int element_count = 0;
	int skipped_depth = 0;
	bool reported_depth = false;
	bool reported_count = false;
};

// ---- Contexts ----

namespace Input {
enum KeyIdentifier {
	KI_UNKNOWN = 0,
	KI_SPACE = 1,
	KI_0 = 2, KI_1, KI_2, KI_3, KI_4, KI_5, KI_6, KI_7, KI_8, KI_9,
	KI_A = 12, KI_B, KI_C, KI_D, KI_E, KI_F, KI_G, KI_H, KI_I, KI_J, KI_K, KI_L, KI_M,
	KI_N, KI_O, KI_P, KI_Q, KI_R, KI_S, KI_T, KI_U, KI_V, KI_W, KI_X, KI_Y, KI_Z,
	KI_OEM_1 = 38, KI_OEM_PLUS, KI_OEM_COMMA, KI_OEM_MINUS, KI_OEM_PERIOD, KI_OEM_2, KI_OEM_3,
	KI_OEM_4, KI_OEM_5, KI_OEM_6, KI_OEM_7, KI_OEM_8, KI_OEM_102,
	KI_NUMPAD0 = 51, KI_NUMPAD1, KI_NUMPAD2, KI_NUMPAD3, KI_NUMPAD4, KI_NUMPAD5, KI_NUMPAD6, KI_NUMPAD7, KI_NUMPAD8, KI_NUMPAD9,
	KI_NUMPADENTER, KI_MULTIPLY, KI_ADD, KI_SEPARATOR, KI_SUBTRACT, KI_DECIMAL, KI_DIVIDE,
	KI_BACK = 69, KI_TAB, KI_CLEAR, KI_RETURN, KI_PAUSE, KI_CAPITAL,
	KI_ESCAPE = 81, KI_PRIOR = 86, KI_NEXT, KI_END, KI_HOME, KI_LEFT, KI_UP, KI_RIGHT, KI_DOWN,
	KI_INSERT = 98, KI_DELETE,
	KI_F1 = 107, KI_F2, KI_F3, KI_F4, KI_F5, KI_F6, KI_F7, KI_F8, KI_F9, KI_F10, KI_F11, KI_F12,
	KI_F13, KI_F14, KI_F15,
	KI_LMETA = 160,
};
enum KeyModifier {
	KM_CTRL = 1 << 0,
	KM_SHIFT = 1 << 1,
	KM_ALT = 1 << 2,
	KM_META = 1 << 3,
	KM_CAPSLOCK = 1 << 4,
	KM_NUMLOCK = 1 << 5,
	KM_SCROLLLOCK = 1 << 6,
};
} // namespace Input

class Context : public ReferenceCountable {
  public:
	Context(const String& name, const Vector2i& dimensions, RenderInterface* render_interface);
	~Context() override;
	const String& GetName() const { return name; }
	const Vector2i& GetDimensions() const { return dimensions; }
	void SetDimensions(const Vector2i& dimensions);
	RenderInterface* GetRenderInterface() const { return render_interface; }

	ElementDocument* LoadDocument(const String& document_path);
	ElementDocument* LoadDocumentFromMemory(const String& rml, const String& source_url = "[memory]");
	void UnloadDocument(ElementDocument* document);
	void UnloadAllDocuments();
	int GetNumDocuments() const { return (int)documents.size(); }
	ElementDocument* GetDocument(int index) const;
	ElementDocument* GetDocument(const String& id) const;
	Element* GetRootElement() const { return root.get(); }

	// Restyles and lays out what changed; an unchanged frame does no work.
	bool Update();
	bool Render();

	Element* GetHoverElement() const { return hover; }
	Element* GetFocusElement() const { return focus; }
	Element* GetElementAtPoint(const Vector2f& point);

	bool ProcessKeyDown(Input::KeyIdentifier key_identifier, int key_modifier_state);
	bool ProcessKeyUp(Input::KeyIdentifier key_identifier, int key_modifier_state);
	bool ProcessTextInput(word character);
	bool ProcessTextInput(const String& string);
	void ProcessMouseMove(int x, int y, int key_modifier_state);
	void ProcessMouseButtonDown(int button_index, int key_modifier_state);
	void ProcessMouseButtonUp(int button_index, int key_modifier_state);
	bool ProcessMouseWheel(int wheel_delta, int key_modifier_state);

	// Counters for callers that check an unchanged frame does no work.
	int GetLayoutCount() const { return layout_count; }
	int GetStyleCount() const { return style_count; }

  protected:
	void OnReferenceDeactivate() override;

  private:
	friend class Element;
	friend class ElementDocument;
	void OnElementRemoved(Element* element);
	bool SetFocus(Element* element);
	void UpdateHover();
	void FocusNext(bool forward);
	Dictionary MouseParameters(int button, int modifiers) const;

	String name;
	Vector2i dimensions;
	RenderInterface* render_interface;
	std::unique_ptr<Element> root;
	std::vector<ElementDocument*> documents;
	Element* hover = nullptr;
	Element* focus = nullptr;
	Element* active = nullptr;
	Element* drag = nullptr;
	Element* drag_hover = nullptr;
	bool drag_started = false;
	Vector2i drag_start;
	Vector2i mouse_position{-1, -1};
	Element* last_click = nullptr;
	float last_click_time = -10;
	std::vector<Element*> hover_chain;
	int layout_count = 0;
	int style_count = 0;
};

} // namespace Core
} // namespace Rocket

template <> struct std::hash<Rocket::Core::String> : std::hash<std::string> {};
