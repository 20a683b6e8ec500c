// Drawing the element tree through the render interface: boxes, text, decorators, clipping, order.

#include <algorithm>
#include <cmath>

#include "rocket_internal.h"

namespace Rocket {
namespace Core {

namespace {
// A scissor rectangle in the coordinates passed to SetScissorRegion. Draw hands it down by value,
// so a child's narrower clip cannot change its parent's; inactive means that nothing is clipped.
struct Clip {
	bool active = false;
	float x = 0, y = 0, w = 0, h = 0;
};

// Opacity is clamped first, so the scaled alpha still fits in a byte. An alpha of 40 at opacity
// 0.5 becomes 20, and at opacity 3 stays 40.
Colourb Fade(Colourb c, float opacity)
{
	c.alpha = (uint8_t)std::lround(c.alpha * std::clamp(opacity, 0.0f, 1.0f));
	return c;
}

// Appends one quad to g. Empty or fully transparent quads add nothing, which is why Generate can
// test IsEmpty to find out whether there is anything to draw.
void AddQuad(Geometry& g, Vector2f origin, Vector2f size, Colourb colour)
{
	if (size.x <= 0 || size.y <= 0 || colour.alpha == 0)
		return;
	auto& v = g.GetVertices();
	auto& i = g.GetIndices();
	size_t base = v.size();
	v.resize(base + 4);
	i.resize(i.size() + 6);
	// The indices count from the first vertex of the whole geometry, so they are shifted by base:
	// the second quad in g starts at vertex 4. The pointers are taken after both resizes because
	// resizing may move the storage.
	GeometryUtilities::GenerateQuad(&v[base], &i[i.size() - 6], origin, size, colour, Vector2f(0, 0), Vector2f(1, 1), (int)base);
}

} // namespace

struct RenderPass {
	// The three vectors run in parallel, with index i meaning the same decorator in each. Element
	// data goes first because the decorator itself has to free it; then the instancer that made
	// the decorator takes it back.
	static void ReleaseDecorators(Element* e)
	{
		for (size_t i = 0; i < e->decorators.size(); ++i) {
			e->decorators[i]->ReleaseElementData(e->decorator_data[i]);
			e->decorator_instancers[i]->ReleaseDecorator(e->decorators[i]);
		}
		e->decorators.clear();
		e->decorator_data.clear();
		e->decorator_instancers.clear();
	}

	// Rebuilds the instances from the text that LoadStyleSheet stores: the type on the first line,
	// then one "name=value" setting per line. Defaults are set before the settings, so a setting
	// replaces its default.
	static void BuildDecorators(Element* e)
	{
		ReleaseDecorators(e);
		// Cleared before the loop, so a decorator that cannot be made is not tried again on each
		// frame, but only after the flag is next set.
		e->decorators_dirty = false;
		for (auto& [name, p] : e->computed_decorators) {
			StringList lines;
			StringUtilities::ExpandString(lines, p.string, '\n');
			if (lines.empty())
				continue;
			DecoratorInstancer* inst = Factory::GetDecoratorInstancer(lines[0]);
			if (!inst)
				continue;
			PropertyDictionary settings;
			inst->GetPropertySpecification().SetPropertyDefaults(settings);
			for (size_t k = 1; k < lines.size(); ++k) {
				size_t eq = lines[k].find('=');
				if (eq != std::string::npos)
					inst->GetPropertySpecification().ParsePropertyDeclaration(settings, lines[k].substr(0, eq),
						lines[k].substr(eq + 1), p.source, p.source_line);
			}
			Decorator* d = inst->InstanceDecorator(lines[0], settings);
			if (!d) {
				Log::ParseError(p.source, p.source_line, "Decorator '%s' of type '%s' could not be made.", name.c_str(),
					lines[0].c_str());
				continue;
			}
			e->decorators.push_back(d);
			e->decorator_instancers.push_back(inst);
			e->decorator_data.push_back(0);
		}
	}

	// Opacity is baked into the vertex colours, so the value used is remembered and Draw
	// regenerates when it differs. The flags are cleared up front, which also covers the early
	// returns for text.
	static void Generate(Element* e, float opacity)
	{
		e->geometry.clear();
		e->scrollbar_geometry = nullptr;
		e->geometry_dirty = false;
		e->geometry_opacity = opacity;
		if (e->IsText()) {
			e->decorators_dirty = false;
			auto* t = static_cast<ElementText*>(e);
			const Property* fam = e->GetProperty("font-family");
			const Property* weight = e->GetProperty("font-weight");
			// Keyword 1 is "bold", the second word in the font-weight registration. Numeric
			// weights count as bold from 600 up.
			bool bold = weight->unit == Property::KEYWORD ? weight->keyword == 1 : weight->number >= 600;
			FontFaceHandle* face = FontDatabase::GetFontFaceHandle(fam->string, bold, e->GetProperty<int>("font-style") == 1,
				(int)std::clamp(std::lround(e->GetFontSize()), 0L, 10000L));
			if (!face)
				return;
			Colourb colour = Fade(e->GetProperty<Colourb>("color"), opacity);
			for (const ElementText::Line& line : t->lines)
				face->GenerateString(e->geometry, e, line.text, line.position, colour);
			return;
		}
		auto g = std::make_unique<Geometry>(e);
		const Box& b = e->box;
		Vector2f border = b.GetSize(Box::BORDER);
		Vector2f pad_pos = b.GetPosition(Box::PADDING);
		Vector2f pad = b.GetSize(Box::PADDING);
		AddQuad(*g, pad_pos, pad, Fade(e->GetProperty<Colourb>("background-color"), opacity));
		const float* w = b.edges[Box::BORDER];
		// Top and bottom borders span the full width while left and right fill only the height
		// between them. The corners are thus covered once, and translucent borders do not blend
		// twice there.
		AddQuad(*g, Vector2f(0, 0), Vector2f(border.x, w[Box::TOP]), Fade(e->GetProperty<Colourb>("border-top-color"), opacity));
		AddQuad(*g, Vector2f(0, border.y - w[Box::BOTTOM]), Vector2f(border.x, w[Box::BOTTOM]),
			Fade(e->GetProperty<Colourb>("border-bottom-color"), opacity));
		AddQuad(*g, Vector2f(0, w[Box::TOP]), Vector2f(w[Box::LEFT], border.y - w[Box::TOP] - w[Box::BOTTOM]),
			Fade(e->GetProperty<Colourb>("border-left-color"), opacity));
		AddQuad(*g, Vector2f(border.x - w[Box::RIGHT], w[Box::TOP]), Vector2f(w[Box::RIGHT], border.y - w[Box::TOP] - w[Box::BOTTOM]),
			Fade(e->GetProperty<Colourb>("border-right-color"), opacity));
		if (!g->IsEmpty())
			e->geometry.push_back(std::move(g));

		// Scrollbars: a track and a slider sized by the visible share of the content.
		float sb = Element::scrollbar_size;
		auto bar = std::make_unique<Geometry>(e);
		if (e->scrollbar_y) {
			Vector2f track_pos(pad_pos.x + pad.x - sb, pad_pos.y);
			float track_h = pad.y - (e->scrollbar_x ? sb : 0);
			AddQuad(*bar, track_pos, Vector2f(sb, track_h), Fade(Colourb(255, 255, 255, 40), opacity));
			float visible = e->GetClientHeight() - (e->scrollbar_x ? sb : 0);
			// With 100 units visible of 400 and a track of 100, the ratio is 0.25 and the slider
			// 25 long, unless scrollbar_size is larger. The range is then 300, so a scroll of 150
			// puts the slider at 75 * 0.5 = 37.5.
			float ratio = e->scroll_size.y > 0 ? std::min(1.0f, visible / e->scroll_size.y) : 1.0f;
			float slider = std::max(sb, track_h * ratio);
			// At least 1, so content that fits entirely does not cause a division by zero below.
			float range = std::max(1.0f, e->scroll_size.y - visible);
			float at = (track_h - slider) * std::clamp(e->scroll.y / range, 0.0f, 1.0f);
			AddQuad(*bar, Vector2f(track_pos.x, track_pos.y + at), Vector2f(sb, slider), Fade(Colourb(255, 255, 255, 140), opacity));
		}
		if (e->scrollbar_x) {
			Vector2f track_pos(pad_pos.x, pad_pos.y + pad.y - sb);
			float track_w = pad.x - (e->scrollbar_y ? sb : 0);
			AddQuad(*bar, track_pos, Vector2f(track_w, sb), Fade(Colourb(255, 255, 255, 40), opacity));
			float visible = e->GetClientWidth() - (e->scrollbar_y ? sb : 0);
			float ratio = e->scroll_size.x > 0 ? std::min(1.0f, visible / e->scroll_size.x) : 1.0f;
			float slider = std::max(sb, track_w * ratio);
			float range = std::max(1.0f, e->scroll_size.x - visible);
			float at = (track_w - slider) * std::clamp(e->scroll.x / range, 0.0f, 1.0f);
			AddQuad(*bar, Vector2f(track_pos.x + at, track_pos.y), Vector2f(slider, sb), Fade(Colourb(255, 255, 255, 140), opacity));
		}
		// A plain pointer to an object that e->geometry owns. Moving the unique_ptr leaves the
		// object where it is, so the pointer holds until the vector is cleared, and Generate
		// resets both together.
		e->scrollbar_geometry = bar->IsEmpty() ? nullptr : bar.get();
		if (!bar->IsEmpty())
			e->geometry.push_back(std::move(bar));

		if (e->decorators_dirty)
			BuildDecorators(e);
		for (size_t i = 0; i < e->decorators.size(); ++i) {
			e->decorators[i]->ReleaseElementData(e->decorator_data[i]);
			e->decorator_data[i] = e->decorators[i]->GenerateElementData(e);
		}
	}

	// Paints the element's own geometry, decorators and OnRender content, then its children, then
	// its scrollbar on top. Returning early leaves out the whole subtree.
	static void Draw(Element* e, RenderInterface* ri, float opacity, Clip clip)
	{
		// The result is dropped; the call is there to bring the style up to date before the flags
		// below are read.
		if (e->style_dirty)
			e->GetProperty("display");
		if (e->display_none || !e->laid_out || e->hidden)
			return;
		// Opacity multiplies down the tree: 0.5 inside 0.5 draws at 0.25.
		opacity *= e->opacity;
		e->OnBeforeRender();
		if (e->geometry_dirty || e->geometry_opacity != opacity || e->decorators_dirty)
			Generate(e, opacity);
		Vector2f at = e->GetAbsoluteOffset(Box::BORDER);
		Geometry* bar = e->scrollbar_geometry;
		for (auto& g : e->geometry)
			if (g.get() != bar)
				g->Render(at);
		for (size_t i = 0; i < e->decorators.size(); ++i)
			e->decorators[i]->RenderElement(e, e->decorator_data[i]);
		e->OnRender();

		Clip inner = clip;
		bool clipping = e->clips;
		if (clipping) {
			Vector2f p = at + e->box.GetPosition(Box::PADDING);
			Vector2f s = e->box.GetSize(Box::PADDING);
			float x0 = p.x, y0 = p.y, x1 = p.x + s.x, y1 = p.y + s.y;
			if (clip.active) {
				x0 = std::max(x0, clip.x);
				y0 = std::max(y0, clip.y);
				x1 = std::min(x1, clip.x + clip.w);
				y1 = std::min(y1, clip.y + clip.h);
			}
			// Intersecting 80..150 with a parent clip of 0..100 gives x 80 and width 20.
			// Rectangles that do not meet get size 0 instead of a negative one, and the clip stays
			// active so that the children remain clipped.
			inner = {true, x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
			Apply(ri, inner);
		}
		if (e->draw_order_dirty) {
			ElementRenderer::GetDrawOrder(e, e->draw_order);
			e->draw_order_dirty = false;
		}
		for (Element* c : e->draw_order)
			Draw(c, ri, opacity, inner);
		// The parent's clip returns before the scrollbar and the following siblings are drawn.
		if (clipping)
			Apply(ri, clip);
		if (bar)
			bar->Render(at);
		e->OnAfterRender();
	}

	static void Apply(RenderInterface* ri, const Clip& c)
	{
		ri->EnableScissorRegion(c.active);
		if (c.active)
		{
			// Converting a float outside the int range is undefined behaviour, so coordinates are
			// limited first.
			auto px = [](float v) { return (int)std::clamp(v, -1e8f, 1e8f); };
			ri->SetScissorRegion(px(std::floor(c.x)), px(std::floor(c.y)), px(std::ceil(c.w)), px(std::ceil(c.h)));
		}
	}
};

void Element::ReleaseDecorators()
{
	RenderPass::ReleaseDecorators(this);
}

const std::vector<Decorator*>& Element::GetDecorators()
{
	GetProperty("display");
	if (decorators_dirty)
		RenderPass::BuildDecorators(this);
	return decorators;
}

// Sorts by pairs of layer and z: negative z, unpositioned, positioned at zero, positive z.
// Children with z 5, unpositioned, -1 and 0 come out as -1, unpositioned, 0, 5. The stable sort
// keeps siblings with equal keys in tree order.
void ElementRenderer::GetDrawOrder(Element* e, std::vector<Element*>& order)
{
	order.assign(e->children.begin(), e->children.end());
	auto layer = [](Element* c) {
		if (c->style_dirty)
			c->GetProperty("display");
		if (!c->positioned)
			return std::make_pair(1, 0);
		int z = c->z_index;
		return z < 0 ? std::make_pair(0, z) : z == 0 ? std::make_pair(2, 0) : std::make_pair(3, z);
	};
	std::stable_sort(order.begin(), order.end(), [&](Element* a, Element* b) { return layer(a) < layer(b); });
}

void ElementRenderer::RenderElement(Element* element, RenderInterface* ri, float opacity)
{
	RenderPass::Draw(element, ri, opacity, Clip());
}

void ElementRenderer::GenerateGeometry(Element* element, float opacity) { RenderPass::Generate(element, opacity); }

// Draws the root's children in their stored order; the root itself is not drawn. Scissoring is
// switched off at the end so that it does not carry over into whatever is rendered next.
void ElementRenderer::RenderTree(Context* context)
{
	RenderInterface* ri = context->GetRenderInterface();
	if (!ri)
		return;
	Element* root = context->GetRootElement();
	for (Element* doc : root->children)
		RenderPass::Draw(doc, ri, 1.0f, Clip());
	ri->EnableScissorRegion(false);
}

} // namespace Core
} // namespace Rocket
