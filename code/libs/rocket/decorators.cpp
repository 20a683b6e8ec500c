// The built-in decorators: "image" stretches one texture over the padding box, "tiled" repeats it.

#include <algorithm>
#include <cmath>

#include "rocket_internal.h"

namespace Rocket {
namespace Core {

namespace {

// Builds the quads once per element and draws them from that cache. The data handle is a Geometry
// pointer in disguise, made in GenerateElementData and deleted in ReleaseElementData; zero means
// there is nothing to draw.
class DecoratorImage : public Decorator {
  public:
	DecoratorImage(bool tiled_, Colourb colour_) : tiled(tiled_), colour(colour_) {}

	DecoratorDataHandle GenerateElementData(Element* element) override
	{
		const Texture* texture = GetTexture(0);
		if (!texture)
			return 0;
		auto* g = new Geometry(element);
		g->SetTexture(texture);
		// Vertices are relative to the border box, and RenderElement adds its absolute offset, so
		// an element that only moves needs no new geometry.
		Vector2f origin = element->GetBox().GetPosition(Box::PADDING);
		Vector2f size = element->GetBox().GetSize(Box::PADDING);
		auto& v = g->GetVertices();
		auto& ix = g->GetIndices();
		auto quad = [&](Vector2f at, Vector2f dims, Vector2f tl, Vector2f br) {
			size_t base = v.size();
			// Both arrays grow before their addresses are taken, since growing may move them. The
			// base shifts the indices: the second quad starts at vertex 4.
			v.resize(base + 4);
			ix.resize(ix.size() + 6);
			GeometryUtilities::GenerateQuad(&v[base], &ix[ix.size() - 6], at, dims, colour, tl, br, (int)base);
		};
		if (!tiled) {
			quad(origin, size, Vector2f(0, 0), Vector2f(1, 1));
		} else {
			Vector2i tex = texture->GetDimensions(element->GetRenderInterface());
			// Guards the divisions below. The geometry returned is empty but still a valid handle
			// to release.
			if (tex.x <= 0 || tex.y <= 0 || size.x <= 0 || size.y <= 0)
				return (DecoratorDataHandle)g;
			// Whole tiles, and a cut one at the right and bottom edges; capped against tiny textures.
			float across_f = std::ceil(size.x / tex.x), down_f = std::ceil(size.y / tex.y);
			// Checked while still float, because a huge count might not fit in an int.
			if (across_f * down_f > 10000)
				return (DecoratorDataHandle)g;
			int across = (int)across_f, down = (int)down_f;
			for (int y = 0; y < down; ++y)
				for (int x = 0; x < across; ++x) {
					// For a width of 250 and a texture 100 wide, across is 3. The last tile starts
					// at 200, is min(100, 50) = 50 wide, and its right texture coordinate is 0.5,
					// so it is cut rather than squeezed.
					float w = std::min((float)tex.x, size.x - x * tex.x);
					float h = std::min((float)tex.y, size.y - y * tex.y);
					quad(Vector2f(origin.x + x * tex.x, origin.y + y * tex.y), Vector2f(w, h), Vector2f(0, 0),
						Vector2f(w / tex.x, h / tex.y));
				}
		}
		return (DecoratorDataHandle)g;
	}

	void ReleaseElementData(DecoratorDataHandle data) override { delete (Geometry*)data; }

	void RenderElement(Element* element, DecoratorDataHandle data) override
	{
		if (data)
			((Geometry*)data)->Render(element->GetAbsoluteOffset(Box::BORDER));
	}

  private:
	bool tiled;
	Colourb colour;
};

// Serves both decorator names; the flag is handed on to each decorator it makes.
class ImageInstancer : public DecoratorInstancer {
  public:
	explicit ImageInstancer(bool tiled_) : tiled(tiled_)
	{
		RegisterProperty("src", "").AddParser("string");
		RegisterProperty("color", "white").AddParser("color");
	}
	Decorator* InstanceDecorator(const String&, const PropertyDictionary& properties) override
	{
		const Property* src = properties.GetProperty("src");
		// The default for src is empty, so a declaration without a src yields no decorator.
		if (!src || src->string.empty())
			return nullptr;
		const Property* colour = properties.GetProperty("color");
		auto* d = new DecoratorImage(tiled, colour ? colour->colour : Colourb());
		// A negative result means the texture failed, and the decorator is freed here because no
		// caller will ever see it.
		if (d->LoadTexture(src->string, src->source) < 0) {
			delete d;
			return nullptr;
		}
		return d;
	}
	void ReleaseDecorator(Decorator* decorator) override { delete decorator; }
	// Deletes itself, so an instancer must be created with new.
	void Release() override { delete this; }

  private:
	bool tiled;
};

} // namespace

PropertyDefinition& DecoratorInstancer::RegisterProperty(const String& property_name, const String& default_value)
{
	return specification.RegisterProperty(property_name, default_value, false, false);
}

void DecoratorInstancer::RegisterShorthand(const String& shorthand_name, const String& property_names, ShorthandType type)
{
	specification.RegisterShorthand(shorthand_name, property_names, type);
}

void Internal::InitialiseDecorators()
{
	auto* image = new ImageInstancer(false);
	Factory::RegisterDecoratorInstancer("image", image);
	// Gives up the creator's reference, after registration so that the factory already holds its
	// own.
	image->RemoveReference();
	auto* tiled = new ImageInstancer(true);
	Factory::RegisterDecoratorInstancer("tiled", tiled);
	tiled->RemoveReference();
}

} // namespace Core
} // namespace Rocket
