// Resolving styles and laying out boxes: block, inline, inline-block and positioned.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "rocket_internal.h"

namespace Rocket {
namespace Core {

namespace {
// Turns declared styles into computed values, and those into boxes with sizes and offsets.
// StyleTree works from the top down, so a child finds its parent's computed values in place.
// LayoutContext then calls LayoutBox on each visible document not yet laid out, which recurses
// through LayoutChildren: block children stack downwards and runs of inline-level children are
// broken into lines. Absolute and fixed elements are noted on the way and placed when their
// containing block has its size. Offsets are measured from the border box of offset_parent.
enum Display { DISPLAY_NONE = 0, DISPLAY_BLOCK, DISPLAY_INLINE, DISPLAY_INLINE_BLOCK };
// As with the other enums here, the values are compared with the keyword numbers in computed
// properties, so the order must match those numbers.
enum Position { POSITION_STATIC = 0, POSITION_RELATIVE, POSITION_ABSOLUTE, POSITION_FIXED };
enum Overflow { OVERFLOW_VISIBLE = 0, OVERFLOW_HIDDEN, OVERFLOW_AUTO, OVERFLOW_SCROLL };
enum WhiteSpace { WS_NORMAL = 0, WS_PRE, WS_NOWRAP };

// Indexes into Element::computed, looked up by name once so that layout can read properties
// without string searches.
struct Slots {
	int margin[4], padding[4], border[4], side[4];
	int display, position, width, height, min_width, min_height, max_width, max_height, line_height;
	int visibility, opacity, z_index;
	int overflow_x, overflow_y, font_family, font_size, font_weight, font_style, text_align, white_space;
};

const Slots& S()
{
	static Slots s;
	static bool ready = false;
	if (!ready) {
		// The arrays are read with Box::TOP, Box::RIGHT, Box::BOTTOM and Box::LEFT, so this order
		// must agree with those constants.
		const char* edges[4] = {"top", "right", "bottom", "left"};
		for (int i = 0; i < 4; ++i) {
			String e(edges[i]);
			s.margin[i] = Internal::GetPropertyIndex("margin-" + e);
			s.padding[i] = Internal::GetPropertyIndex("padding-" + e);
			s.border[i] = Internal::GetPropertyIndex("border-" + e + "-width");
			s.side[i] = Internal::GetPropertyIndex(e);
		}
		s.display = Internal::GetPropertyIndex("display");
		s.position = Internal::GetPropertyIndex("position");
		s.width = Internal::GetPropertyIndex("width");
		s.height = Internal::GetPropertyIndex("height");
		s.min_width = Internal::GetPropertyIndex("min-width");
		s.min_height = Internal::GetPropertyIndex("min-height");
		s.max_width = Internal::GetPropertyIndex("max-width");
		s.max_height = Internal::GetPropertyIndex("max-height");
		s.line_height = Internal::GetPropertyIndex("line-height");
		s.visibility = Internal::GetPropertyIndex("visibility");
		s.opacity = Internal::GetPropertyIndex("opacity");
		s.z_index = Internal::GetPropertyIndex("z-index");
		s.overflow_x = Internal::GetPropertyIndex("overflow-x");
		s.overflow_y = Internal::GetPropertyIndex("overflow-y");
		s.font_family = Internal::GetPropertyIndex("font-family");
		s.font_size = Internal::GetPropertyIndex("font-size");
		s.font_weight = Internal::GetPropertyIndex("font-weight");
		s.font_style = Internal::GetPropertyIndex("font-style");
		s.text_align = Internal::GetPropertyIndex("text-align");
		s.white_space = Internal::GetPropertyIndex("white-space");
		// The table counts as filled once the last lookup succeeds; until then each call repeats
		// the lookups.
		ready = s.white_space >= 0;
	}
	return s;
}

} // namespace

// ---- Styles ----

struct StylePass {
	static void ComputeStyle(Element* e, float density);
};

// Visits only branches marked by style_dirty or style_dirty_below, and adds the number of elements
// resolved to styled. The element itself comes before its children because they inherit from its
// computed values.
void LayoutEngine::StyleTree(Element* e, int& styled)
{
	float density = Internal::GetDensityScale(e->GetRenderInterface());
	if (e->style_dirty) {
		StylePass::ComputeStyle(e, density);
		++styled;
	}
	for (Element* c : e->children)
		if (c->style_dirty || c->style_dirty_below)
			StyleTree(c, styled);
	e->style_dirty_below = false;
}

namespace {
// Gives a length in pixels. With a font size of 16, 1.5em is 24; 50 percent of a base of 320 is
// 160. A keyword such as auto gives 0, so callers that treat auto differently must test for it
// first.
float ResolveWith(const Property& p, float base, float font_size, float density)
{
	switch (p.unit) {
	case Property::PX:
	case Property::NUMBER: return p.number;
	case Property::DP: return p.number * density;
	case Property::EM: return p.number * font_size;
	case Property::PERCENT: return p.number * base / 100.0f;
	default: return 0;
	}
}

} // namespace

// Fills computed with one value for each registered property, then compares it with the previous
// set to decide whether the element needs new geometry or a new layout. The parent must be
// resolved beforehand.
void StylePass::ComputeStyle(Element* e, float density)
{
	const PropertySpecification& spec = StyleSheetSpecification::GetSpecification();
	const auto& defs = spec.GetOrderedProperties();
	Element* parent = e->parent;
	// A parent whose computed list is not full has nothing to inherit from, so the element is
	// treated as having none and takes defaults.
	if (parent && parent->computed.size() != defs.size())
		parent = nullptr;

	PropertyDictionary declared;
	ElementDocument* doc = e->owner_document;
	if (!e->IsText()) {
		if (doc)
			StyleSheet::MatchRules(e, doc->GetStyleSheets(), declared);
		// Inline style is written over the matched rules, so the order of these two steps is the
		// order of precedence.
		for (auto& [name, p] : e->inline_style.GetProperties())
			declared.SetProperty(name, p);
	}

	std::vector<Property> next(defs.size());
	for (size_t i = 0; i < defs.size(); ++i) {
		// A declared value comes first, then the parent's value if the property is inherited, then
		// the default. Text nodes declare nothing, so they take everything from the last two.
		const Property* d = e->IsText() ? nullptr : declared.GetProperty(defs[i]->GetName());
		if (d)
			next[i] = *d;
		else if (parent && defs[i]->IsInherited())
			next[i] = parent->computed[i];
		else
			next[i] = *defs[i]->GetDefaultValue();
	}

	std::vector<std::pair<String, Property>> decorators;
	// Decorators have free names and no slot in computed, so they are kept in a separate list with
	// the ten-character prefix removed. An empty value leaves the decorator out.
	for (auto& [name, p] : declared.GetProperties())
		if (name.compare(0, 10, "decorator:") == 0 && !p.string.empty())
			decorators.push_back({name.substr(10), p});

	// A first style, or a changed number of properties, forces layout. Otherwise any difference
	// means new geometry, and the first one in a layout-forcing property settles the matter and
	// ends the loop.
	bool layout = next.size() != e->computed.size();
	bool changed = layout;
	for (size_t i = 0; i < next.size() && !layout; ++i)
		if (next[i] != e->computed[i]) {
			changed = true;
			if (defs[i]->IsLayoutForced())
				layout = true;
		}
	bool decorators_changed = decorators.size() != e->computed_decorators.size();
	for (size_t i = 0; !decorators_changed && i < decorators.size(); ++i)
		decorators_changed = decorators[i].first != e->computed_decorators[i].first ||
			decorators[i].second.string != e->computed_decorators[i].second.string;

	// Inherited lengths pass on as pixels: a child of a 2em box is not 2em of 2em.
	float parent_font = parent ? parent->font_size_px : 12.0f;
	Property& fs = next[S().font_size];
	// For the font size itself, em and percent refer to the parent's font: 2em under a 12 pixel
	// parent is 24. This must come before the line height, which uses the result.
	e->font_size_px = ResolveWith(fs, parent_font, parent_font, density);
	if (fs.unit != Property::PX) {
		fs.unit = Property::PX;
		fs.number = e->font_size_px;
	}
	Property& lh = next[S().line_height];
	// A plain number is left alone, so a child inherits the factor and applies it to its own font
	// size, while the other relative units are inherited as pixels.
	if (lh.unit == Property::EM || lh.unit == Property::PERCENT || lh.unit == Property::DP) {
		lh.number = ResolveWith(lh, e->font_size_px, e->font_size_px, density);
		lh.unit = Property::PX;
	}

	e->computed.swap(next);
	if (decorators_changed) {
		e->computed_decorators.swap(decorators);
		e->decorators_dirty = true;
		changed = true;
	}
	// These members are copies of computed values and have to be renewed after the swap.
	e->display_none = e->computed[S().display].keyword == DISPLAY_NONE;
	e->hidden = e->computed[S().visibility].keyword != 0;
	e->clips = !e->IsText() && (e->computed[S().overflow_x].keyword != OVERFLOW_VISIBLE ||
		e->computed[S().overflow_y].keyword != OVERFLOW_VISIBLE);
	e->positioned = !e->IsText() && e->computed[S().position].keyword != POSITION_STATIC;
	e->opacity = e->computed[S().opacity].number;
	// A keyword such as auto counts as 0.
	e->z_index = e->computed[S().z_index].unit == Property::NUMBER ? (int)e->computed[S().z_index].number : 0;
	if (changed && e->parent)
		e->parent->draw_order_dirty = true;
	e->style_dirty = false;
	if (changed)
		e->geometry_dirty = true;
	if (layout)
		e->DirtyLayout();
}

// Can be called between style passes: it brings the element up to date first. The returned pointer
// leads into computed or computed_decorators, whose storage ComputeStyle can replace, so it should
// not be kept past the next style change.
const Property* Element::GetProperty(const String& name)
{
	if (style_dirty || computed.empty()) {
		// Resolve the chain from the top so inherited values are current.
		std::vector<Element*> chain;
		// The climb stops at the first ancestor that is already resolved; the chain is then walked
		// backwards so that parents come before children.
		for (Element* e = this; e && (e->style_dirty || e->computed.empty()); e = e->parent)
			chain.push_back(e);
		float density = Internal::GetDensityScale(GetRenderInterface());
		for (auto it = chain.rbegin(); it != chain.rend(); ++it)
			StylePass::ComputeStyle(*it, density);
	}
	int index = Internal::GetPropertyIndex(name);
	if (index >= 0 && index < (int)computed.size())
		return &computed[index];
	for (auto& [n, p] : computed_decorators)
		if ("decorator:" + n == name)
			return &p;
	return nullptr;
}

float Element::ResolveLength(const Property& p, float base)
{
	return ResolveWith(p, base, GetFontSize(), Internal::GetDensityScale(GetRenderInterface()));
}

float Element::ResolveProperty(const String& name, float base_value)
{
	const Property* p = GetProperty(name);
	return p ? ResolveLength(*p, base_value) : 0.0f;
}

float Element::GetFontSize()
{
	// Called for its side effect: a stale style is resolved, which sets font_size_px.
	GetProperty("font-size");
	return font_size_px;
}

// Positions are relative to the border box, so the margin corner is negative and the border corner
// is zero.
Vector2f Box::GetPosition(Area area) const
{
	switch (area) {
	case MARGIN: return Vector2f(-edges[MARGIN][LEFT], -edges[MARGIN][TOP]);
	case BORDER: return Vector2f();
	case PADDING: return Vector2f(edges[BORDER][LEFT], edges[BORDER][TOP]);
	default: return Vector2f(edges[BORDER][LEFT] + edges[PADDING][LEFT], edges[BORDER][TOP] + edges[PADDING][TOP]);
	}
}

// Adds the edges from the padding outwards up to the area asked for, which relies on the areas
// being numbered from outermost to innermost. Content 100 wide with padding 10 and border 2 on
// both sides gives 124 for BORDER.
Vector2f Box::GetSize(Area area) const
{
	Vector2f s = content;
	for (int a = CONTENT - 1; a >= area; --a) {
		s.x += edges[a][LEFT] + edges[a][RIGHT];
		s.y += edges[a][TOP] + edges[a][BOTTOM];
	}
	return s;
}

// ---- Layout ----

namespace {

// An absolute or fixed element met during flow layout, waiting for its containing block. The
// static position is used on an axis where neither offset is set.
struct AbsoluteEntry {
	Element* element;
	Element* parent;
	Vector2f static_position; // relative to the parent's content box
};

} // namespace

// The state of one layout run. A negative height passed between these methods means not known yet,
// in which case percentages of it cannot be resolved.
struct LayoutPass {
	float density;
	// Keyed by containing block. LayoutAbsolutes takes a block's list out when that block has been
	// sized.
	std::map<Element*, std::vector<AbsoluteEntry>> absolutes;
	std::vector<Element*> resized;

	const Property& P(Element* e, int slot) { return e->computed[slot]; }
	float Len(Element* e, int slot, float base) { return ResolveWith(P(e, slot), base, e->font_size_px, density); }
	// Any keyword counts, so this also answers for max-width and max-height without a limit.
	bool IsAuto(Element* e, int slot) { return P(e, slot).unit == Property::KEYWORD; }
	int Keyword(Element* e, int slot) { return P(e, slot).keyword; }

	struct Result {
		float height = 0;
		float preferred = 0; // width the content would take without wrapping, clamped to the space given
	};

	// Writes all three sets of edges afresh, which lets LayoutBox run repeatedly on one element
	// although it later adds scrollbar room to the padding. Auto margins become 0 here;
	// LayoutChildren works out the horizontal ones once the width is known.
	void ResolveEdges(Element* e, float cb_width)
	{
		for (int i = 0; i < 4; ++i) {
			e->box.edges[Box::MARGIN][i] = IsAuto(e, S().margin[i]) ? 0 : Len(e, S().margin[i], cb_width);
			e->box.edges[Box::BORDER][i] = std::max(0.0f, Len(e, S().border[i], cb_width));
			e->box.edges[Box::PADDING][i] = std::max(0.0f, Len(e, S().padding[i], cb_width));
		}
	}

	float HorizontalEdges(Element* e, bool with_margin)
	{
		float h = e->box.edges[Box::BORDER][Box::LEFT] + e->box.edges[Box::BORDER][Box::RIGHT] +
			e->box.edges[Box::PADDING][Box::LEFT] + e->box.edges[Box::PADDING][Box::RIGHT];
		if (with_margin)
			h += e->box.edges[Box::MARGIN][Box::LEFT] + e->box.edges[Box::MARGIN][Box::RIGHT];
		return h;
	}
	float VerticalEdges(Element* e)
	{
		return e->box.edges[Box::BORDER][Box::TOP] + e->box.edges[Box::BORDER][Box::BOTTOM] +
			e->box.edges[Box::PADDING][Box::TOP] + e->box.edges[Box::PADDING][Box::BOTTOM];
	}

	// The minimum is applied last and so wins over the maximum: 50 with a maximum of 100 and a
	// minimum of 120 becomes 120.
	float ClampWidth(Element* e, float w, float cb_width)
	{
		float mx = IsAuto(e, S().max_width) ? 1e30f : Len(e, S().max_width, cb_width);
		float mn = Len(e, S().min_width, cb_width);
		return std::max(std::min(w, mx), mn);
	}
	float ClampHeight(Element* e, float h, float cb_height)
	{
		float base = std::max(cb_height, 0.0f);
		// A percentage limit against an unknown height is dropped: no maximum here, and 0 for the
		// minimum below.
		float mx = IsAuto(e, S().max_height) || (P(e, S().max_height).unit == Property::PERCENT && cb_height < 0)
			? 1e30f : Len(e, S().max_height, base);
		float mn = P(e, S().min_height).unit == Property::PERCENT && cb_height < 0 ? 0 : Len(e, S().min_height, base);
		return std::max(std::min(h, mx), mn);
	}

	// Tells whether absolute descendants can be placed against this box. A document qualifies
	// whatever its position, so the search in ContainingBlock ends there.
	bool Positioned(Element* e)
	{
		int p = Keyword(e, S().position);
		return p != POSITION_STATIC || dynamic_cast<ElementDocument*>(e) != nullptr;
	}

	// Lays out a box whose containing block is cb_width wide; width_override >= 0 fixes the content width.
	Result LayoutBox(Element* e, float cb_width, float cb_height, bool shrink, float width_override = -1)
	{
		ResolveEdges(e, cb_width);
		float edges = HorizontalEdges(e, true);
		float width;
		// Remembered because an auto width may be shrunk to the content below, while a given one
		// may not.
		bool auto_width = width_override < 0 && IsAuto(e, S().width);
		Vector2f intrinsic;
		bool replaced = e->GetIntrinsicDimensions(intrinsic);
		if (width_override >= 0)
			width = width_override;
		else if (!IsAuto(e, S().width))
			width = Len(e, S().width, cb_width);
		else if (replaced)
			width = intrinsic.x;
		else
			width = std::max(0.0f, cb_width - edges);
		width = ClampWidth(e, width, cb_width);

		// Stays -1 when the height must come from the content. Children then see an unknown
		// height, and the value is filled in after they are laid out.
		float height = -1;
		if (!IsAuto(e, S().height) && !(P(e, S().height).unit == Property::PERCENT && cb_height < 0))
			height = ClampHeight(e, Len(e, S().height, std::max(cb_height, 0.0f)), cb_height);
		else if (replaced && IsAuto(e, S().height))
			height = intrinsic.y;

		int ox = Keyword(e, S().overflow_x), oy = Keyword(e, S().overflow_y);
		e->scrollbar_y = oy == OVERFLOW_SCROLL;
		e->scrollbar_x = ox == OVERFLOW_SCROLL;

		Result inner;
		// Lays out the children for the current width and scrollbar state. It is called again
		// whenever either changes, since both affect where lines break.
		auto run = [&]() {
			float content_width = std::max(0.0f, width - (e->scrollbar_y ? Element::scrollbar_size : 0));
			inner = LayoutChildren(e, content_width, height);
		};
		run();
		// The first pass at full width shows how much the content wants, and a second one uses it.
		// With 300 available and a longest line of 80, the box becomes 80 wide and its children
		// are placed again, so that alignment uses the new width.
		if (shrink && auto_width && !replaced) {
			float fitted = ClampWidth(e, std::min(width, inner.preferred + (e->scrollbar_y ? Element::scrollbar_size : 0)), cb_width);
			if (fitted < width) {
				width = fitted;
				run();
			}
		}
		// Needs a known height to overflow. The new bar narrows the content, so the lines must be
		// broken again.
		if (oy == OVERFLOW_AUTO && height >= 0 && inner.height > height && !e->scrollbar_y) {
			e->scrollbar_y = true;
			run();
		}
		if (height < 0)
			height = ClampHeight(e, inner.height, cb_height);
		// scroll_size.x still holds the content's extent from LayoutChildren at this point. Half a
		// pixel is tolerated, so 200.4 in a width of 200 brings up no bar.
		if (ox == OVERFLOW_AUTO && e->scroll_size.x > width + 0.5f && !e->scrollbar_x)
			e->scrollbar_x = true;

		// The scrollbars take their room from the padding box's right and bottom edges.
		float sb_x = e->scrollbar_y ? Element::scrollbar_size : 0;
		float sb_y = e->scrollbar_x ? Element::scrollbar_size : 0;
		// Compared with the box from the previous layout or pass; LayoutContext sends the resize
		// events from this list at the end.
		Vector2f before = e->box.content;
		e->box.content = Vector2f(width - sb_x, std::max(0.0f, height - sb_y));
		if (before != e->box.content)
			resized.push_back(e);
		e->box.edges[Box::PADDING][Box::RIGHT] += sb_x;
		e->box.edges[Box::PADDING][Box::BOTTOM] += sb_y;
		// The scrollbar room just added is taken off again, as it is not part of what can be
		// scrolled.
		float pad_h = e->box.edges[Box::PADDING][Box::TOP] + e->box.edges[Box::PADDING][Box::BOTTOM] - sb_y;
		float pad_w = e->box.edges[Box::PADDING][Box::LEFT] + e->box.edges[Box::PADDING][Box::RIGHT] - sb_x;
		e->scroll_size = Vector2f(std::max(e->scroll_size.x + pad_w, width - sb_x + pad_w), std::max(inner.height, e->box.content.y) + pad_h);
		// Content may have shrunk since the last layout, so an old scroll position is pulled back
		// into the new range, with 0 as the lower end.
		e->scroll.x = std::clamp(e->scroll.x, 0.0f, std::max(0.0f, e->scroll_size.x - e->GetClientWidth() + sb_x));
		e->scroll.y = std::clamp(e->scroll.y, 0.0f, std::max(0.0f, e->scroll_size.y - e->GetClientHeight() + sb_y));

		// Has to wait until here, because offsets and percentages of absolute descendants refer to
		// this box's final padding size.
		if (Positioned(e))
			LayoutAbsolutes(e);
		e->laid_out = true;
		e->geometry_dirty = true;
		e->OnLayout();
		Result r;
		r.height = e->box.GetSize(Box::MARGIN).y;
		// Both results include margins. For an auto width this is what the content wants, not what
		// it was given: width 300, content 80 and edges 20 report 100.
		r.preferred = (auto_width && !replaced ? std::min(width, inner.preferred) : width) + edges;
		return r;
	}

	// A fixed element passes over positioned ancestors and goes to the document; an absolute one
	// stops at the nearest that is not static.
	Element* ContainingBlock(Element* e)
	{
		bool fixed = Keyword(e, S().position) == POSITION_FIXED;
		for (Element* a = e->parent; a; a = a->parent) {
			if (dynamic_cast<ElementDocument*>(a))
				return a;
			if (!fixed && Keyword(a, S().position) != POSITION_STATIC)
				return a;
		}
		return e->parent;
	}

	// Moves a box away from its place in the flow, where left wins over right and top over bottom.
	// It adds to offset, so it must run once, after the flow offset is set. The space the box took
	// stays as it was.
	void RelativeShift(Element* e, float cb_width, float cb_height)
	{
		if (Keyword(e, S().position) != POSITION_RELATIVE)
			return;
		if (!IsAuto(e, S().side[Box::LEFT]))
			e->offset.x += Len(e, S().side[Box::LEFT], cb_width);
		else if (!IsAuto(e, S().side[Box::RIGHT]))
			e->offset.x -= Len(e, S().side[Box::RIGHT], cb_width);
		if (!IsAuto(e, S().side[Box::TOP]))
			e->offset.y += Len(e, S().side[Box::TOP], std::max(cb_height, 0.0f));
		else if (!IsAuto(e, S().side[Box::BOTTOM]))
			e->offset.y -= Len(e, S().side[Box::BOTTOM], std::max(cb_height, 0.0f));
	}

	// Sizes and places the elements waiting for cb. It depends on cb's own size and on the offsets
	// of the boxes between cb and each element's parent, which are set while cb's children are
	// laid out.
	void LayoutAbsolutes(Element* cb)
	{
		auto it = absolutes.find(cb);
		if (it == absolutes.end())
			return;
		std::vector<AbsoluteEntry> list;
		// The list is detached from the map first, as the LayoutBox calls below can add to and
		// erase from the same map.
		list.swap(it->second);
		absolutes.erase(it);
		Vector2f pad = cb->box.GetSize(Box::PADDING);
		float bl = cb->box.edges[Box::BORDER][Box::LEFT], bt = cb->box.edges[Box::BORDER][Box::TOP];
		for (const AbsoluteEntry& a : list) {
			Element* e = a.element;
			// The edges are needed for the width below, before LayoutBox resolves them itself.
			ResolveEdges(e, pad.x);
			bool l_auto = IsAuto(e, S().side[Box::LEFT]), r_auto = IsAuto(e, S().side[Box::RIGHT]);
			bool t_auto = IsAuto(e, S().side[Box::TOP]), b_auto = IsAuto(e, S().side[Box::BOTTOM]);
			float left = l_auto ? 0 : Len(e, S().side[Box::LEFT], pad.x);
			float right = r_auto ? 0 : Len(e, S().side[Box::RIGHT], pad.x);
			float top = t_auto ? 0 : Len(e, S().side[Box::TOP], pad.y);
			float bottom = b_auto ? 0 : Len(e, S().side[Box::BOTTOM], pad.y);
			// With both sides given and an auto width, the box stretches between them: padding
			// width 400, left 20, right 30 and edges of 10 leave 340 for the content.
			float width_override = -1;
			if (IsAuto(e, S().width) && !l_auto && !r_auto)
				width_override = std::max(0.0f, pad.x - left - right - HorizontalEdges(e, true));
			float avail = pad.x - left - right;
			LayoutBox(e, pad.x, pad.y, true, width_override);
			// With one side given, less room is left than the first pass assumed. A padding width
			// of 400 and left at 100 leave 300, and the content is fitted into that.
			if (IsAuto(e, S().width) && width_override < 0 && avail < pad.x) {
				// Shrink-to-fit within what the offsets leave.
				LayoutBox(e, avail, pad.y, true);
			}
			// Top and bottom together stretch an auto height in the same way, replacing the height
			// that came from the content.
			if (IsAuto(e, S().height) && !t_auto && !b_auto) {
				float h = pad.y - top - bottom - VerticalEdges(e) - e->box.edges[Box::MARGIN][Box::TOP] -
					e->box.edges[Box::MARGIN][Box::BOTTOM];
				e->box.content.y = std::max(0.0f, ClampHeight(e, h, pad.y) -
					(e->scrollbar_x ? Element::scrollbar_size : 0));
			}
			Vector2f size = e->box.GetSize(Box::BORDER);
			const float* m = e->box.edges[Box::MARGIN];
			// Where the box would have been in the flow, measured from the containing block's border box.
			Vector2f stat = a.static_position + a.parent->box.GetPosition(Box::CONTENT);
			// Each offset is relative to the next offset_parent, so adding them up to cb turns the
			// static place into cb's coordinates.
			for (Element* p = a.parent; p && p != cb; p = p->offset_parent)
				stat = stat + p->offset;
			// Left wins over right, and the static place is the last resort. The border width is
			// added because left and right count from the padding edge: border 2, padding width
			// 400, right 10 and a box of 100 without margins give 292.
			float x = !l_auto ? bl + left + m[Box::LEFT]
				: !r_auto ? bl + pad.x - right - m[Box::RIGHT] - size.x : stat.x + m[Box::LEFT];
			float y = !t_auto ? bt + top + m[Box::TOP]
				: !b_auto ? bt + pad.y - bottom - m[Box::BOTTOM] - size.y : stat.y + m[Box::TOP];
			e->offset_parent = cb;
			e->offset = Vector2f(x, y);
		}
	}

	// ---- Inline formatting ----

	struct Fragment {
		Element* element;  // text, or an inline-block box
		String text;
		float x = 0, width = 0;
		float ascent = 0, descent = 0;
		bool atomic = false;
		int open_set = -1; // the innermost inline element it sits in: a node of InlineState::open_nodes
	};
	struct Line {
		std::vector<Fragment> fragments;
		float width = 0;
		float y = 0, ascent = 0, descent = 0;
	};

	// The pen for one run of inline content. The last entry of lines is the line being filled, and
	// the earlier ones are closed.
	struct InlineState {
		Element* block;
		float width;
		std::vector<Line> lines;
		// The inline elements open around the pen, as a tree of (outer node, element): deep nesting
		// costs one node per element, not a list per word.
		std::vector<std::pair<int, Element*>> open_nodes;
		// Index into open_nodes, or -1 outside any inline element.
		int open_set = -1;
		float x = 0;
		float y0 = 0;
		// The widest closed line so far, which becomes the run's preferred width.
		float preferred = 0;
		bool pending_space = false;
	};

	int OpenSet(InlineState& st) { return st.open_set; }

	// Closes the current line, if there is one, and opens an empty one. LayoutInlineRun calls it
	// before the first element to have a line to fill, and after the last to close the final one.
	// References into lines do not survive the call.
	void NewLine(InlineState& st)
	{
		if (!st.lines.empty()) {
			Line& l = st.lines.back();
			// Trailing spaces do not count towards a line's width.
			while (!l.fragments.empty() && !l.fragments.back().atomic && !l.fragments.back().text.empty() &&
				l.fragments.back().text.back() == ' ') {
				Fragment& f = l.fragments.back();
				FontFaceHandle* face = Face(f.element);
				f.text.pop_back();
				// Must take off the same width PlaceText added for a space, including its half-em
				// fallback when there is no font.
				f.width -= face ? face->GetAdvance(' ') : f.element->font_size_px * 0.5f;
				if (f.text.empty())
					l.fragments.pop_back();
			}
			// Taken from the last fragment's right end, so removed spaces are left out: a fragment
			// at 40 of width 25 that loses a space of 5 gives 60.
			l.width = l.fragments.empty() ? 0 : l.fragments.back().x + l.fragments.back().width;
			st.preferred = std::max(st.preferred, l.width);
		}
		st.lines.emplace_back();
		st.x = 0;
	}

	// Returns null when no font is loaded or the size is out of FontDatabase's range; callers then
	// estimate from the font size. Sizes are rounded to whole pixels, so 13.5 uses the face for
	// 14.
	FontFaceHandle* Face(Element* text)
	{
		const Property& fam = P(text, S().font_family);
		const Property& weight = P(text, S().font_weight);
		bool bold = weight.unit == Property::KEYWORD ? weight.keyword == 1 : weight.number >= 600;
		bool italic = Keyword(text, S().font_style) == 1;
		return FontDatabase::GetFontFaceHandle(fam.string, bold, italic, (int)std::clamp(std::lround(text->font_size_px), 0L, 10000L));
	}

	void LineMetrics(Element* text, float& ascent, float& descent)
	{
		FontFaceHandle* face = Face(text);
		float a = face ? face->GetAscent() : text->font_size_px * 0.8f;
		float d = face ? face->GetDescent() : text->font_size_px * 0.2f;
		const Property& lh = P(text, S().line_height);
		float line = lh.unit == Property::NUMBER ? lh.number * text->font_size_px
			: ResolveWith(lh, text->font_size_px, text->font_size_px, density);
		// Spreads the difference between line height and font height evenly above and below.
		// Ascent 12 and descent 4 in a line of 24 give 4 each way, so 16 and 8. With a line height
		// smaller than the font, the value is negative and lines move closer together.
		float half = (line - (a + d)) / 2;
		ascent = a + half;
		descent = d + half;
	}

	// Breaks a text into words and sets them at the pen, starting new lines as needed. How white
	// space is treated depends on the computed white-space value.
	void PlaceText(InlineState& st, ElementText* t)
	{
		FontFaceHandle* face = Face(t);
		int ws = Keyword(t, S().white_space);
		float ascent, descent;
		LineMetrics(t, ascent, descent);
		auto advance = [&](const String& s) {
			return face ? face->GetStringWidth(s) : (float)s.size() * t->font_size_px * 0.5f;
		};
		auto place = [&](const String& word, bool space_after) {
			String chunk = word + (space_after ? " " : "");
			float w = advance(word);
			float full = advance(chunk);
			// The word is tested without its trailing space, which may hang over the edge and is
			// trimmed by NewLine. A word at the start of a line is not moved, so one wider than
			// the line stays there and overflows.
			if (ws != WS_NOWRAP && ws != WS_PRE && st.x > 0 && st.x + w > st.width + 0.01f)
				NewLine(st);
			// Fetched after the possible NewLine, which can reallocate lines.
			Line& line = st.lines.back();
			// Words of the same text on one line join a single fragment, so a line of plain text
			// ends up as one string to draw.
			if (!line.fragments.empty() && line.fragments.back().element == t && !line.fragments.back().atomic &&
				line.fragments.back().open_set == OpenSet(st)) {
				Fragment& f = line.fragments.back();
				f.text += chunk;
				f.width += full;
			} else {
				Fragment f;
				f.element = t;
				f.text = chunk;
				f.x = st.x;
				f.width = full;
				f.ascent = ascent;
				f.descent = descent;
				f.open_set = OpenSet(st);
				line.fragments.push_back(f);
			}
			line.ascent = std::max(line.ascent, ascent);
			line.descent = std::max(line.descent, descent);
			st.x += full;
		};
		const String& text = t->GetText();
		if (ws == WS_PRE) {
			size_t start = 0;
			// Splits at newlines without wrapping. The text "a\n\nb" gives a, an empty line and b;
			// the empty piece places no fragment.
			while (start <= text.size()) {
				size_t nl = text.find('\n', start);
				String seg = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
				if (!seg.empty())
					place(seg, false);
				if (nl == std::string::npos)
					break;
				NewLine(st);
				start = nl + 1;
			}
			return;
		}
		// Collapse runs of white space; a space is kept between words, even across elements.
		size_t i = 0;
		bool leading_space = !text.empty() && isspace((unsigned char)text[0]);
		// At the start of a line a leading space is dropped. Elsewhere one is added, unless the
		// previous fragment already ends in a space, so two neighbouring elements do not produce a
		// double one.
		if (leading_space && st.x > 0 && !st.pending_space) {
			Line& line = st.lines.back();
			if (!line.fragments.empty()) {
				Fragment& f = line.fragments.back();
				if (f.atomic || f.text.empty() || f.text.back() != ' ') {
					// A space owned by this text, so measured in its font.
					place("", true);
				}
			}
		}
		while (i < text.size()) {
			while (i < text.size() && isspace((unsigned char)text[i]))
				++i;
			size_t b = i;
			while (i < text.size() && !isspace((unsigned char)text[i]))
				++i;
			if (i == b)
				break;
			// The word ended at white space and not at the end of the text, so one space follows
			// it however long the gap: "one   two" gives "one " and "two".
			bool space_after = i < text.size();
			place(text.substr(b, i - b), space_after);
		}
	}

	// Places one inline-level element at the pen, recursing into inline boxes. Absolute and fixed
	// elements are noted for later and leave the pen where it is.
	void PlaceInline(InlineState& st, Element* e)
	{
		if (e->display_none)
			return;
		int pos = Keyword(e, S().position);
		if (pos == POSITION_ABSOLUTE || pos == POSITION_FIXED) {
			// Its static place: where the line being filled starts.
			float y = st.y0;
			// Adds up the closed lines only: a run starting at 10 with two closed lines of 20
			// gives 50.
			for (size_t i = 0; i + 1 < st.lines.size(); ++i)
				y += st.lines[i].ascent + st.lines[i].descent;
			absolutes[ContainingBlock(e)].push_back({e, st.block, Vector2f(st.x, y)});
			return;
		}
		if (e->IsText()) {
			PlaceText(st, static_cast<ElementText*>(e));
			return;
		}
		if (e->GetTagName() == "br") {
			NewLine(st);
			return;
		}
		// A block found inside inline content is treated like an inline-block: shrunk to its
		// content and set on the line as one unbreakable piece.
		if (Keyword(e, S().display) == DISPLAY_INLINE_BLOCK || Keyword(e, S().display) == DISPLAY_BLOCK) {
			// The height of the container is passed as unknown, so percentage heights inside count
			// as auto.
			Result r = LayoutBox(e, st.width, -1, true);
			float w = r.preferred;
			if (st.x > 0 && st.x + w > st.width + 0.01f)
				NewLine(st);
			Fragment f;
			f.element = e;
			f.atomic = true;
			f.x = st.x;
			f.width = w;
			// The whole margin box stands above the baseline, with nothing below it.
			f.ascent = r.height;
			f.open_set = OpenSet(st);
			Line& line = st.lines.back();
			line.fragments.push_back(f);
			line.ascent = std::max(line.ascent, f.ascent);
			st.x += w;
			return;
		}
		// An inline box: its side edges take room on the line.
		ResolveEdges(e, st.width);
		float left = e->box.edges[Box::MARGIN][Box::LEFT] + e->box.edges[Box::BORDER][Box::LEFT] + e->box.edges[Box::PADDING][Box::LEFT];
		float right = e->box.edges[Box::MARGIN][Box::RIGHT] + e->box.edges[Box::BORDER][Box::RIGHT] + e->box.edges[Box::PADDING][Box::RIGHT];
		st.x += left;
		st.open_nodes.push_back({st.open_set, e});
		st.open_set = (int)st.open_nodes.size() - 1;
		// Boxes inside an inline element, and the element itself, are positioned against the block
		// that holds the run, not against the inline parent.
		e->offset_parent = st.block;
		// Reset here and set from the fragments' extents at the end of the run; an inline element
		// without fragments keeps this zero size.
		e->box.content = Vector2f();
		e->laid_out = true;
		e->geometry_dirty = true;
		for (Element* c : e->children)
			PlaceInline(st, c);
		// Children have restored their own level by now, so open_set is this element's node again
		// and its first member leads back outwards.
		st.open_set = st.open_nodes[st.open_set].first;
		st.x += right;
	}

	// Lays out a run of inline-level children starting at y; returns the run's height.
	float LayoutInlineRun(Element* block, const std::vector<Element*>& run, float width, float y0, float& preferred)
	{
		InlineState st;
		st.block = block;
		st.width = width;
		st.y0 = y0;
		NewLine(st);
		for (Element* e : run)
			PlaceInline(st, e);
		NewLine(st);
		// The closing NewLine also opened a line that nothing will fill.
		st.lines.pop_back();
		preferred = std::max(preferred, st.preferred);

		int align = Keyword(block, S().text_align);
		Vector2f content = block->box.GetPosition(Box::CONTENT);
		float y = y0;
		// Reset the text boxes this run fills.
		for (Line& line : st.lines)
			for (Fragment& f : line.fragments)
				if (!f.atomic) {
					auto* t = static_cast<ElementText*>(f.element);
					t->lines.clear();
					t->laid_out = false;
				}
		// Boxes grow to cover their fragments: per open set and per text first, then per element.
		struct Extent {
			// Starts inside out, so the first Add sets both corners.
			Vector2f lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
			void Add(Vector2f a, Vector2f b)
			{
				lo = Vector2f(std::min(lo.x, a.x), std::min(lo.y, a.y));
				hi = Vector2f(std::max(hi.x, b.x), std::max(hi.y, b.y));
			}
		};
		std::vector<Extent> set_extents(st.open_nodes.size());
		std::vector<bool> set_used(st.open_nodes.size(), false);
		std::vector<std::pair<ElementText*, Extent>> texts;
		// Holds positions in texts, not pointers, because texts can reallocate as it grows.
		std::map<ElementText*, size_t> text_index;
		for (Line& line : st.lines) {
			if (line.fragments.empty())
				continue;
			// Value 1 moves a line by all the free space and 2 by half: a line of 200 in a width
			// of 300 starts at 100 or at 50. A line wider than the block stays at the left.
			float shift = align == 1 ? width - line.width : align == 2 ? (width - line.width) / 2 : 0;
			if (shift < 0)
				shift = 0;
			// Fragments share this baseline. Beside an inline-block 40 high, a text of ascent 16
			// starts 24 below the top of the line.
			float baseline = y + line.ascent;
			for (Fragment& f : line.fragments) {
				float fx = content.x + f.x + shift;
				Vector2f lo(fx, content.y + baseline - f.ascent);
				Vector2f hi(fx + f.width, content.y + baseline + f.descent);
				if (f.atomic) {
					Element* e = f.element;
					e->offset_parent = block;
					e->offset = Vector2f(fx + e->box.edges[Box::MARGIN][Box::LEFT],
						content.y + baseline - f.ascent + e->box.edges[Box::MARGIN][Box::TOP]);
					RelativeShift(e, width, -1);
				} else {
					auto* t = static_cast<ElementText*>(f.element);
					auto found = text_index.find(t);
					if (found == text_index.end()) {
						found = text_index.emplace(t, texts.size()).first;
						texts.push_back({t, Extent()});
					}
					texts[found->second].second.Add(lo, hi);
					ElementText::Line tl;
					tl.text = f.text;
					tl.width = f.width;
					tl.position = Vector2f(fx, content.y + baseline); // made relative below
					t->lines.push_back(tl);
				}
				if (f.open_set >= 0) {
					set_extents[f.open_set].Add(lo, hi);
					set_used[f.open_set] = true;
				}
			}
			y += line.ascent + line.descent;
		}
		for (auto& [t, ext] : texts) {
			t->offset_parent = block;
			// The text's box spans all its lines, so its corner is known only now, and line
			// positions are made relative to it.
			t->offset = ext.lo;
			t->box = Box();
			t->box.content = ext.hi - ext.lo;
			for (auto& l : t->lines)
				l.position = l.position - ext.lo;
			t->laid_out = true;
			t->geometry_dirty = true;
		}
		// Inner nodes come after their outer ones: one backward sweep hands each extent outwards.
		std::map<Element*, Extent> extents;
		// Take node 1 inside node 0: node 1 is complete when the sweep reaches it and is merged
		// into node 0 before that is read. Going forwards, outer boxes would miss deeper content.
		for (int i = (int)st.open_nodes.size() - 1; i >= 0; --i) {
			if (!set_used[i])
				continue;
			extents[st.open_nodes[i].second].Add(set_extents[i].lo, set_extents[i].hi);
			int outer = st.open_nodes[i].first;
			if (outer >= 0) {
				set_extents[outer].Add(set_extents[i].lo, set_extents[i].hi);
				set_used[outer] = true;
			}
		}
		for (auto& [e, ext] : extents) {
			e->box.content = ext.hi - ext.lo;
			// The extents describe the content box while offset refers to the border box, so left
			// and top edges are subtracted.
			e->offset = ext.lo - e->box.GetPosition(Box::CONTENT);
		}
		return y - y0;
	}

	// Stacks block children and gathers the inline-level ones between them into runs. The edges of
	// e must be resolved already, since child offsets start from its content corner.
	Result LayoutChildren(Element* e, float width, float height)
	{
		Result r;
		float y = 0;
		float max_x = 0;
		std::vector<Element*> run;
		Vector2f content = e->box.GetPosition(Box::CONTENT);
		// Turns the collected run into lines and moves y below them. Blank text between blocks
		// takes no room, and its old lines are cleared so that they are not drawn; text with
		// white-space pre counts as content even when blank.
		auto flush = [&]() {
			if (run.empty())
				return;
			bool only_blank = true;
			for (Element* c : run)
				if (!c->IsText() || StringUtilities::StripWhitespace(static_cast<ElementText*>(c)->GetText()) != "" ||
					Keyword(c, S().white_space) == WS_PRE)
					only_blank = false;
			if (!only_blank)
				y += LayoutInlineRun(e, run, width, y, r.preferred);
			else
				for (Element* c : run)
					static_cast<ElementText*>(c)->lines.clear();
			run.clear();
		};
		for (Element* c : e->children) {
			if (c->style_dirty)
				StylePass::ComputeStyle(c, density);
			if (c->display_none) {
				c->laid_out = true;
				continue;
			}
			int pos = c->IsText() ? POSITION_STATIC : Keyword(c, S().position);
			if (pos == POSITION_ABSOLUTE || pos == POSITION_FIXED) {
				// Without inline content before it, the static place is the left edge at the
				// current y. Otherwise it joins the run, so that PlaceInline can note the pen
				// position.
				if (run.empty())
					absolutes[ContainingBlock(c)].push_back({c, e, Vector2f(0, y)});
				else
					run.push_back(c);
				continue;
			}
			if (c->IsText() || Keyword(c, S().display) != DISPLAY_BLOCK) {
				run.push_back(c);
				continue;
			}
			// Inline content before the block has to be placed first, as it decides the y where
			// the block starts.
			flush();
			Result cr = LayoutBox(c, width, height, false);
			float ml = c->box.edges[Box::MARGIN][Box::LEFT];
			float outer = c->box.GetSize(Box::BORDER).x;
			// Auto side margins centre a block that is narrower than its container.
			bool ml_auto = IsAuto(c, S().margin[Box::LEFT]), mr_auto = IsAuto(c, S().margin[Box::RIGHT]);
			// Both auto margins share the free space: a block of 300 in 500 gets 100 on the left.
			// With only the left one auto and a right margin of 20, it gets 180.
			if (ml_auto && mr_auto)
				ml = std::max(0.0f, (width - outer) / 2);
			else if (ml_auto)
				ml = std::max(0.0f, width - outer - c->box.edges[Box::MARGIN][Box::RIGHT]);
			c->box.edges[Box::MARGIN][Box::LEFT] = ml;
			c->offset_parent = e;
			c->offset = Vector2f(content.x + ml, content.y + y + c->box.edges[Box::MARGIN][Box::TOP]);
			RelativeShift(c, width, height);
			// The full margin box is counted, so vertical margins of neighbours add up and do not
			// collapse.
			y += cr.height;
			// An auto width would report the container's own width as needed, which would defeat
			// shrinking, so the content's wish is used instead.
			r.preferred = std::max(r.preferred, IsAuto(c, S().width) ? cr.preferred : ml + outer + c->box.edges[Box::MARGIN][Box::RIGHT]);
			max_x = std::max(max_x, ml + outer + c->box.edges[Box::MARGIN][Box::RIGHT]);
		}
		flush();
		r.height = y;
		r.preferred = std::min(r.preferred, width);
		// Unlike preferred, max_x is not capped at width, which is how LayoutBox notices a block
		// sticking out to the right.
		e->scroll_size.x = std::max(max_x, r.preferred);
		return r;
	}
};

// Lays out the documents of a context, each against the context's full dimensions, and sends
// resize events afterwards.
void LayoutEngine::LayoutContext(Context* context)
{
	Internal::InvalidatePositions();
	LayoutPass layout;
	layout.density = Internal::GetDensityScale(context->GetRenderInterface());
	Vector2i dims = context->GetDimensions();
	Element* root = context->GetRootElement();
	// The root is not laid out itself; it gets the context's size and no edges, so documents are
	// offset from its top left corner.
	root->box = Box();
	root->box.content = Vector2f((float)dims.x, (float)dims.y);
	root->offset = Vector2f();
	root->offset_parent = nullptr;
	for (Element* doc : root->children) {
		// Style comes before the two checks below, as display_none is one of its results.
		if (doc->style_dirty)
			StylePass::ComputeStyle(doc, layout.density);
		if (doc->display_none)
			continue;
		if (doc->laid_out)
			continue;
		layout.LayoutBox(doc, (float)dims.x, (float)dims.y, false);
		doc->offset_parent = root;
		doc->offset = Vector2f(doc->box.edges[Box::MARGIN][Box::LEFT], doc->box.edges[Box::MARGIN][Box::TOP]);
		layout.RelativeShift(doc, (float)dims.x, (float)dims.y);
		// Entries refer to elements of this document and must not carry over to the next.
		layout.absolutes.clear();
	}
	root->laid_out = true;
	Internal::InvalidatePositions();
	// Told after the whole layout, so handlers see final boxes; a box laid out twice is told once.
	std::vector<Element*> order;
	std::set<Element*> seen;
	for (Element* e : layout.resized)
		if (seen.insert(e).second)
			order.push_back(e);
	for (Element* e : order)
		if (e->GetContext() == context)
			e->DispatchEvent("resize", {}, false);
}

} // namespace Core
} // namespace Rocket
