/*
 * Implements custom elements, decorators and an include tag for the document library. The
 * animation element marks its texture and quad dirty when attributes change and rebuilds them when
 * layout or rendering next needs them. The scrolling text element sets a horizontal limit on the
 * shared render interface before its content is drawn and lifts it afterwards. The decorators
 * build untextured quads on each draw, and the include handler parses further files into the
 * current element, with file-level counters that bound the recursion.
 */
#include "tqxui/elements.h"

#include "globalincs/pstypes.h"
#include "tqxui/RocketRenderingInterface.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

using namespace Rocket::Core;

namespace tqxui {

namespace {

// Without a system interface the time is 0, which also keeps AnimationElement::OnUpdate from
// stepping, as it needs a previous time above 0.
float clock_now()
{
	auto system = GetSystemInterface();
	return system ? system->GetElapsedTime() : 0.0f;
}

// Leading digits after an optional sign; 0 when there are none.
int leading_int(const String& text)
{
	return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

// Appends one quad as two triangles that share the tr-bl diagonal. Indices are shifted by the
// vertices already present: the second quad starts at 4 and gets 4, 5, 6, 5, 7, 6.
void push_quad(std::vector<Vertex>& vertices, std::vector<int>& indices, const Vector2f& tl, const Vector2f& tr,
               const Vector2f& bl, const Vector2f& br, const Colourb& colour)
{
	const int base = static_cast<int>(vertices.size());
	for (const Vector2f& p : {tl, tr, bl, br}) {
		Vertex v;
		v.position = p;
		v.colour = colour;
		vertices.push_back(v);
	}
	for (int i : {0, 1, 2, 1, 3, 2}) {
		indices.push_back(base + i);
	}
}

// The cast gives null when the element is drawn by some other render interface, so callers test
// the result as well.
RocketRenderingInterface* engine_interface(Element* element)
{
	auto ri = dynamic_cast<RocketRenderingInterface*>(element->GetRenderInterface());
	Assertion(ri != nullptr, "This element can only be used with out custom render interface!");
	return ri;
}

} // namespace

namespace elements {

// ---- ani ------------------------------------------------------------------------------------------

AnimationElement::AnimationElement(const String& tag) : Element(tag), geometry(this) {}

void AnimationElement::LoadTexture()
{
	// Cleared before the load is tried, so a failing source is not tried again at each layout but
	// only after src changes.
	texture_dirty = false;
	const String source = GetAttribute("src");
	if (source.empty()) {
		return;
	}
	geometry_dirty = true;
	const ElementDocument* document = GetOwnerDocument();
	if (texture.Load(source, document ? document->GetSourceURL() : String())) {
		geometry.SetTexture(&texture);
	} else {
		geometry.SetTexture(nullptr);
	}
}

// Layout asks for the size here, which is also where a changed texture gets loaded. Each axis is
// chosen separately: its attribute first, then the coords rectangle, then the texture size. With
// coords 10, 20, 74, 52 and only a width attribute of 100, the result is 100 by 32.
bool AnimationElement::GetIntrinsicDimensions(Vector2f& out)
{
	if (texture_dirty) {
		LoadTexture();
	}
	const Vector2i size = texture.IsValid() ? texture.GetDimensions(GetRenderInterface()) : Vector2i(0, 0);
	if (HasAttribute("width")) {
		dimensions.x = GetAttributeFloat("width", -1);
	} else if (using_coords) {
		dimensions.x = static_cast<float>(coords[2] - coords[0]);
	} else {
		dimensions.x = static_cast<float>(size.x);
	}
	if (HasAttribute("height")) {
		dimensions.y = GetAttributeFloat("height", -1);
	} else if (using_coords) {
		dimensions.y = static_cast<float>(coords[3] - coords[1]);
	} else {
		dimensions.y = static_cast<float>(size.y);
	}
	out = dimensions;
	return true;
}

void AnimationElement::GenerateGeometry()
{
	geometry.Release(true);
	auto& vertices = geometry.GetVertices();
	auto& indices = geometry.GetIndices();
	vertices.resize(4);
	indices.resize(6);
	Vector2f tl(0, 0), br(1, 1);
	// coords are texture pixels and the quad needs fractions: 64, 32, 128, 64 on a 256 by 128
	// texture gives (0.25, 0.25) to (0.5, 0.5). A zero texture size is replaced by 1 to avoid
	// dividing by zero.
	if (using_coords) {
		Vector2i size = texture.IsValid() ? texture.GetDimensions(GetRenderInterface()) : Vector2i(1, 1);
		const float w = size.x == 0 ? 1.0f : static_cast<float>(size.x);
		const float h = size.y == 0 ? 1.0f : static_cast<float>(size.y);
		tl = Vector2f(coords[0] / w, coords[1] / h);
		br = Vector2f(coords[2] / w, coords[3] / h);
	}
	// The quad starts at (0, 0), and OnRender adds the element's absolute position, so moving the
	// element needs no rebuild.
	GeometryUtilities::GenerateQuad(vertices.data(), indices.data(), Vector2f(0, 0), GetBox().GetSize(Box::CONTENT),
	                                Colourb(255, 255, 255, 255), tl, br);
	geometry_dirty = false;
}

void AnimationElement::OnRender()
{
	if (geometry_dirty) {
		GenerateGeometry();
	}
	geometry.Render(GetAbsoluteOffset(Box::CONTENT));
}

void AnimationElement::ProcessEvent(Event& event)
{
	Element::ProcessEvent(event);
	// A resize aimed at another element says nothing about this one's content box, which sets the
	// size of the quad.
	if (event.GetTargetElement() == this && event.GetType() == "resize") {
		GenerateGeometry();
	}
}

void AnimationElement::OnUpdate()
{
	Element::OnUpdate();
	auto ri = dynamic_cast<RocketRenderingInterface*>(GetRenderInterface());
	if (!texture.IsValid() || ri == nullptr) {
		return;
	}
	const TextureHandle handle = texture.GetHandle(ri);
	if (handle == 0) {
		return;
	}
	const float now = clock_now();
	// Updates at 2.00 and 2.05 advance the animation by 0.05 s. The first update after a src
	// change only records the time.
	if (animation_last_update_time > 0) {
		ri->advanceAnimation(handle, now - animation_last_update_time);
	}
	animation_last_update_time = now;
}

void AnimationElement::ResetCoords()
{
	using_coords = false;
	for (int& c : coords) {
		c = -1;
	}
}

void AnimationElement::OnAttributeChange(const AttributeNameList& changed)
{
	Element::OnAttributeChange(changed);
	bool layout = false;
	if (changed.count("src")) {
		texture_dirty = true;
		layout = true;
		// Makes the next update start afresh, so the new animation is not advanced by time that
		// belonged to the old one.
		animation_last_update_time = -1.0f;
	}
	if (changed.count("width") || changed.count("height")) {
		layout = true;
	}
	if (changed.count("coords")) {
		layout = true;
		if (!HasAttribute("coords")) {
			ResetCoords();
			// With the attribute gone, the quad has to be rebuilt to show the full texture again.
			geometry_dirty = true;
		} else {
			StringList parts;
			StringUtilities::ExpandString(parts, GetAttribute("coords"));
			if (parts.size() == 4) {
				for (int i = 0; i < 4; ++i) {
					coords[i] = leading_int(parts[i]);
				}
				// The order is left, top, right, bottom. Equal edges pass, but 10, 20, 5, 40 is
				// refused because 5 is less than 10. The texture size is not consulted, as the
				// texture may not be loaded yet.
				if (coords[0] < 0 || coords[2] < coords[0] || coords[1] < 0 || coords[3] < coords[1]) {
					Log::Message(Log::LT_WARNING,
					             "Element '%s' has an invalid 'coords' attribute; invalid coordinate values specified.",
					             GetAddress().c_str());
					ResetCoords();
				} else {
					geometry_dirty = true;
					using_coords = true;
				}
			} else {
				Log::Message(Log::LT_WARNING,
				             "Element '%s' has an invalid 'coords' attribute; coords requires 4 values, found %zu.",
				             GetAddress().c_str(), parts.size());
				ResetCoords();
			}
		}
	}
	if (layout) {
		DirtyLayout();
	}
}

// ---- scrollingText --------------------------------------------------------------------------------

ScrollingTextElement::ScrollingTextElement(const String& tag) : Element(tag)
{
	// Descendants are then drawn as part of this element, between OnBeforeRender and
	// OnAfterRender, so the reveal limit covers them.
	ForceLocalStackingContext();
}

void ScrollingTextElement::OnAttributeChange(const AttributeNameList& changed)
{
	Element::OnAttributeChange(changed);
	if (changed.count("duration")) {
		const String text = GetAttribute("duration");
		char* end = nullptr;
		const float value = std::strtof(text.c_str(), &end);
		// Text without a leading number, or one that is not finite, leaves the previous duration
		// in place; "2.5s" is read as 2.5.
		if (end != text.c_str() && std::isfinite(value)) {
			_duration = value;
		}
	}
}

void ScrollingTextElement::OnChildAdd(Element* child)
{
	Element::OnChildAdd(child);
	// Any change of children, here or in OnChildRemove, restarts the reveal from the left.
	_animation_start_time = clock_now();
}

void ScrollingTextElement::OnChildRemove(Element* child)
{
	Element::OnChildRemove(child);
	_animation_start_time = clock_now();
}

void ScrollingTextElement::OnBeforeRender()
{
	if (_animation_start_time < 0) {
		return;
	}
	auto ri = engine_interface(this);
	if (ri == nullptr) {
		return;
	}
	const float t = (clock_now() - _animation_start_time) / _duration;
	// Written as a negation so that NaN, the result of 0 / 0 with a zero duration, also counts as
	// finished. A plain t > 1 would be false for it.
	if (!(t <= 1.0f)) {
		ri->setHorizontalSwipeOffset(std::numeric_limits<float>::infinity());
		return;
	}
	Element* parent = GetParentNode();
	if (parent == nullptr) {
		parent = this;
	}
	// The limit moves across the parent's client area in steps of 15 pixels: with a left edge of
	// 100, a width of 410 and t = 0.5 it is 305, rounded down to 300.
	float edge = parent->GetAbsoluteLeft() + parent->GetClientLeft() + t * parent->GetClientWidth();
	edge -= std::fmod(edge, 15.0f);
	ri->setHorizontalSwipeOffset(edge);
}

void ScrollingTextElement::OnAfterRender()
{
	// The render interface holds a single limit, so leaving it set would also cut off whatever is
	// drawn next.
	if (auto ri = engine_interface(this)) {
		ri->setHorizontalSwipeOffset(std::numeric_limits<float>::infinity());
	}
}

} // namespace elements

// ---- decorators -----------------------------------------------------------------------------------

namespace decorators {

DecoratorUnderline::DecoratorUnderline(float thickness, LineStyle style, float length, float space, Colourb color,
                                       bool element_color)
    : line_thickness(thickness), line_style(style), line_length(length), line_space(space), line_color(color),
      use_element_color(element_color)
{
}

// No data is kept per element: RenderElement reads the box again on each draw, so a moved or
// resized element needs no update.
DecoratorDataHandle DecoratorUnderline::GenerateElementData(Element*)
{
	return 0;
}

void DecoratorUnderline::ReleaseElementData(DecoratorDataHandle) {}

void DecoratorUnderline::RenderElement(Element* element, DecoratorDataHandle)
{
	const Vector2f size = element->GetBox().GetSize(Box::CONTENT);
	const Vector2f offset = element->GetAbsoluteOffset(Box::CONTENT);
	float dash = 5.0f, gap = 0.0f;
	switch (line_style) {
	// Solid keeps the 5-pixel dash with no gap, so the segments touch and form one line.
	case LineStyle::Solid:
		break;
	case LineStyle::Dashed:
		dash = line_length;
		gap = line_space;
		break;
	case LineStyle::Dotted:
		// A dot is as long as the line is thick, which makes it square.
		dash = line_thickness;
		gap = line_space;
		break;
	}
	// The loop below advances by dash + gap, so a zero or negative step would never reach the
	// right edge. The negated test also stops NaN.
	if (!(dash + gap > 0.0f)) {
		return;
	}
	// Leaves one thickness free below the line: for content from y 100 to 120 and thickness 2, the
	// line runs from 116 to 118.
	const float top = offset.y + size.y - 2.0f * line_thickness;
	const float bottom = top + line_thickness;
	const Colourb colour = use_element_color ? element->GetProperty<Colourb>("color") : line_color;
	const float right = offset.x + size.x;

	std::vector<Vertex> vertices;
	std::vector<int> indices;
	for (float x = offset.x; x < right; x += dash + gap) {
		// The last dash is cut at the content edge: across a width of 20, dash 5 and gap 3 give 0
		// to 5, 8 to 13 and 16 to 20.
		const float end = std::min(x + dash, right);
		push_quad(vertices, indices, {x, top}, {end, top}, {x, bottom}, {end, bottom}, colour);
	}
	if (indices.empty() || element->GetRenderInterface() == nullptr) {
		return;
	}
	// The vertices are already in absolute positions, hence the zero translation; handle 0 stands
	// for no texture.
	element->GetRenderInterface()->RenderGeometry(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
	                                              static_cast<int>(indices.size()), 0, Vector2f(0, 0));
}

DecoratorCornerBorders::DecoratorCornerBorders(float thickness, float length_h, float length_v, Colourb color)
    : border_thickness(thickness), border_length_h(length_h), border_length_v(length_v), border_color(color)
{
}

DecoratorDataHandle DecoratorCornerBorders::GenerateElementData(Element*)
{
	return 0;
}

void DecoratorCornerBorders::ReleaseElementData(DecoratorDataHandle) {}

void DecoratorCornerBorders::RenderElement(Element* element, DecoratorDataHandle)
{
	const Vector2f size = element->GetBox().GetSize(Box::CONTENT);
	const Vector2f o = element->GetAbsoluteOffset(Box::CONTENT);
	const float t = border_thickness;
	// The corner points sit t inside the content box because a stroke spreads t to both sides of
	// its line. With t = 1, the top strokes cover y 0 to 2, measured from the box's top.
	const Vector2f tl = o + Vector2f(t, t);
	const Vector2f tr = o + Vector2f(size.x - t, t);
	const Vector2f bl = o + Vector2f(t, size.y - t);
	const Vector2f br = o + Vector2f(size.x - t, size.y - t);
	const float h = border_length_h, v = border_length_v;

	std::vector<Vertex> vertices;
	std::vector<int> indices;
	auto stroke = [&](const Vector2f& start, const Vector2f& end) {
		const Vector2f d = end - start;
		// p is perpendicular to the stroke and is scaled to length t. A stroke of zero length
		// leaves p at zero, so its quad collapses to a point instead of dividing by zero.
		Vector2f p(-d.y, d.x);
		const float len = std::sqrt(p.x * p.x + p.y * p.y);
		if (len > 0.0f) {
			p = Vector2f(p.x / len * t, p.y / len * t);
		}
		push_quad(vertices, indices, start - p, start + p, end - p, end + p, border_color);
	};
	// Each corner gets one horizontal and one vertical stroke, with signs that point along the box
	// edges away from that corner. The eight strokes make 32 vertices and 48 indices.
	stroke(tl, tl + Vector2f(h, 0));
	stroke(tl, tl + Vector2f(0, v));
	stroke(tr, tr + Vector2f(-h, 0));
	stroke(tr, tr + Vector2f(0, v));
	stroke(bl, bl + Vector2f(h, 0));
	stroke(bl, bl + Vector2f(0, -v));
	stroke(br, br + Vector2f(-h, 0));
	stroke(br, br + Vector2f(0, -v));
	if (element->GetRenderInterface() == nullptr) {
		return;
	}
	element->GetRenderInterface()->RenderGeometry(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
	                                              static_cast<int>(indices.size()), 0, Vector2f(0, 0));
}

namespace {

float number_of(const PropertyDictionary& properties, const char* name, float fallback)
{
	const Property* p = properties.GetProperty(name);
	return p ? p->Get<float>() : fallback;
}

// A keyword property holds the number of the word in its registered list, counted from 0.
int keyword_of(const PropertyDictionary& properties, const char* name)
{
	const Property* p = properties.GetProperty(name);
	return p ? p->Get<int>() : 0;
}

Colourb colour_of(const PropertyDictionary& properties, const char* name)
{
	const Property* p = properties.GetProperty(name);
	return p ? p->Get<Colourb>() : Colourb(255, 255, 255, 255);
}

} // namespace

UnderlineDecoratorInstancer::UnderlineDecoratorInstancer()
{
	RegisterProperty("thickness", "1.0").AddParser("number");
	// InstanceDecorator casts the keyword's number straight to LineStyle, so this list and that
	// enum must keep the same order.
	RegisterProperty("style", "solid").AddParser("keyword", "solid, dashed, dotted");
	RegisterProperty("length", "5.0").AddParser("number");
	RegisterProperty("space", "3.0").AddParser("number");
	RegisterProperty("color-setting", "default").AddParser("keyword", "default, element");
	RegisterProperty("color", "white").AddParser("color");
	// With AUTO, a value that one property cannot parse is tried on the next, so "dashed 2 8 4"
	// sets all four, while "2 8" skips style and sets thickness and length.
	RegisterShorthand("shorthand", "style, thickness, length, space", ShorthandType::AUTO);
}

Decorator* UnderlineDecoratorInstancer::InstanceDecorator(const String&, const PropertyDictionary& properties)
{
	int style = keyword_of(properties, "style");
	// Keeps the cast below from producing a value that RenderElement's switch has no case for.
	if (style < 0 || style > 2) {
		style = 0;
	}
	return new DecoratorUnderline(number_of(properties, "thickness", 1.0f), static_cast<LineStyle>(style),
	                              number_of(properties, "length", 5.0f), number_of(properties, "space", 3.0f),
	                              colour_of(properties, "color"), keyword_of(properties, "color-setting") != 0);
}

// Counterpart of the new in InstanceDecorator: the library hands the decorator back here, and it
// must not be used afterwards.
void UnderlineDecoratorInstancer::ReleaseDecorator(Decorator* decorator)
{
	delete decorator;
}

void UnderlineDecoratorInstancer::Release()
{
	delete this;
}

BorderDecoratorInstancer::BorderDecoratorInstancer()
{
	RegisterProperty("thickness", "1.0").AddParser("number");
	RegisterProperty("length", "10.0").AddParser("number");
	RegisterProperty("length-h", "10.0").AddParser("number");
	RegisterProperty("length-v", "10.0").AddParser("number");
	RegisterProperty("color", "white").AddParser("color");
	// All three are numbers, so order alone decides: "2 12 8" is thickness 2, horizontal length 12
	// and vertical length 8. The common length has to be set by its own name.
	RegisterShorthand("shorthand", "thickness, length-h, length-v", ShorthandType::AUTO);
}

Decorator* BorderDecoratorInstancer::InstanceDecorator(const String&, const PropertyDictionary& properties)
{
	const float length = number_of(properties, "length", 10.0f);
	// A length given for one axis wins; the common length serves only an axis whose property is
	// absent from the dictionary.
	const float h = properties.GetProperty("length-h") ? number_of(properties, "length-h", length) : length;
	const float v = properties.GetProperty("length-v") ? number_of(properties, "length-v", length) : length;
	return new DecoratorCornerBorders(number_of(properties, "thickness", 1.0f), h, v, colour_of(properties, "color"));
}

void BorderDecoratorInstancer::ReleaseDecorator(Decorator* decorator)
{
	delete decorator;
}

void BorderDecoratorInstancer::Release()
{
	delete this;
}

} // namespace decorators

// ---- include --------------------------------------------------------------------------------------

namespace {
// Holds the files being parsed at this moment, not all those seen, so a file may be included twice
// side by side but not inside itself.
std::set<String> including_files;
int include_depth = 0;
// Counts the files opened under one outermost include. Depth alone would not bound the work: if
// each file included two others, the number would double at each level.
int included_files = 0;
} // namespace

Element* IncludeNodeHandler::ElementStart(XMLParser* parser, const String& name, const XMLAttributes& attributes)
{
	Assertion(name == "include", "IncludeNodeHandler used with invalid tag '%s'!", name.c_str());
	const XMLParser::ParseFrame* frame = parser->GetParseFrame();
	Element* current = frame ? frame->element : nullptr;
	const ElementDocument* document = current ? current->GetOwnerDocument() : nullptr;
	const String url = document ? document->GetSourceURL() : parser->GetSourceURL();

	auto it = attributes.find("src");
	if (it == attributes.end()) {
		Log::ParseError(url, parser->GetLineNumber(), "'include' requires a 'src' attribute!");
		return current;
	}
	const String& src = it->second;
	// Depth 0 means no include is in progress, so a new outermost include starts with a fresh
	// count.
	if (include_depth == 0) {
		included_files = 0;
	}
	// Names are compared as written, so two spellings of one path count as different files; the
	// depth limit still ends such a loop.
	if (include_depth >= MAX_INCLUDE_DEPTH || including_files.count(src) || included_files >= MAX_INCLUDED_FILES) {
		Log::ParseError(url, parser->GetLineNumber(),
		                "Include of '%s' skipped: it includes itself or includes nest too deep!", src.c_str());
		return current;
	}
	StreamFile stream;
	if (!stream.Open(src)) {
		Log::ParseError(url, parser->GetLineNumber(), "Failed to open file '%s'!", src.c_str());
		return current;
	}
	++included_files;
	++include_depth;
	// From here to the matching erase there must be no early return: a name left in the set would
	// block that file for later includes, and the depth would stay too high.
	including_files.insert(src);
	{
		// The nested parser starts at the current element, so the included content becomes its
		// children. This handler can run again inside Parse, which is why the counters live
		// outside the function.
		XMLParser nested(current);
		nested.Parse(&stream);
	}
	including_files.erase(src);
	--include_depth;
	// Content written inside the include tag goes to the library's default handler, since
	// ElementData here accepts text and drops it.
	parser->PushDefaultHandler();
	return current;
}

// The include tag creates no element of its own, so there is nothing to close.
bool IncludeNodeHandler::ElementEnd(XMLParser*, const String&)
{
	return true;
}

bool IncludeNodeHandler::ElementData(XMLParser*, const String&)
{
	return true;
}

// The handler must have been created with new, as with the two decorator instancers above.
void IncludeNodeHandler::Release()
{
	delete this;
}

} // namespace tqxui
