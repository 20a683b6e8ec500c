#pragma once

// The engine's own markup: the "ani" and "scrollingText" elements, the "underline" and
// "corner-borders" decorators and the "include" node.

#include "libs/rocket/Rocket/Core.h"

namespace tqxui {
namespace elements {

// A still image or streamed animation, optionally a sub-rectangle ("coords") of it.
class AnimationElement : public Rocket::Core::Element {
  public:
	explicit AnimationElement(const Rocket::Core::String& tag);

	bool GetIntrinsicDimensions(Rocket::Core::Vector2f& dimensions) override;
	void ProcessEvent(Rocket::Core::Event& event) override;
	void OnUpdate() override;
	void OnRender() override;
	void OnAttributeChange(const Rocket::Core::AttributeNameList& changed_attributes) override;

	bool usingCoords() const { return using_coords; }
	const int* getCoords() const { return coords; }

  private:
	void LoadTexture();
	void GenerateGeometry();
	void ResetCoords();

	Rocket::Core::Texture texture;
	bool texture_dirty = true;
	Rocket::Core::Vector2f dimensions{-1, -1};
	int coords[4] = {-1, -1, -1, -1};
	bool using_coords = false;
	Rocket::Core::Geometry geometry;
	bool geometry_dirty = false;
	float animation_last_update_time = -1.0f;
};

// Content revealed from left to right over "duration" seconds whenever it changes.
class ScrollingTextElement : public Rocket::Core::Element {
  public:
	explicit ScrollingTextElement(const Rocket::Core::String& tag);

	void OnBeforeRender() override;
	void OnAfterRender() override;
	void OnAttributeChange(const Rocket::Core::AttributeNameList& changed_attributes) override;
	void OnChildAdd(Rocket::Core::Element* child) override;
	void OnChildRemove(Rocket::Core::Element* child) override;

	float getDuration() const { return _duration; }
	float getAnimationStartTime() const { return _animation_start_time; }

  private:
	float _duration = 1.5f;
	float _animation_start_time = -1.0f;
};

} // namespace elements

namespace decorators {

enum class LineStyle { Solid = 0, Dashed = 1, Dotted = 2 };

class DecoratorUnderline : public Rocket::Core::Decorator {
  public:
	DecoratorUnderline(float thickness, LineStyle style, float length, float space, Rocket::Core::Colourb color,
	                   bool use_element_color);
	Rocket::Core::DecoratorDataHandle GenerateElementData(Rocket::Core::Element* element) override;
	void ReleaseElementData(Rocket::Core::DecoratorDataHandle element_data) override;
	void RenderElement(Rocket::Core::Element* element, Rocket::Core::DecoratorDataHandle element_data) override;

  private:
	float line_thickness;
	LineStyle line_style;
	float line_length;
	float line_space;
	Rocket::Core::Colourb line_color;
	bool use_element_color;
};

class DecoratorCornerBorders : public Rocket::Core::Decorator {
  public:
	DecoratorCornerBorders(float thickness, float length_h, float length_v, Rocket::Core::Colourb color);
	Rocket::Core::DecoratorDataHandle GenerateElementData(Rocket::Core::Element* element) override;
	void ReleaseElementData(Rocket::Core::DecoratorDataHandle element_data) override;
	void RenderElement(Rocket::Core::Element* element, Rocket::Core::DecoratorDataHandle element_data) override;

  private:
	float border_thickness;
	float border_length_h;
	float border_length_v;
	Rocket::Core::Colourb border_color;
};

class UnderlineDecoratorInstancer : public Rocket::Core::DecoratorInstancer {
  public:
	UnderlineDecoratorInstancer();
	Rocket::Core::Decorator* InstanceDecorator(const Rocket::Core::String& name,
	                                           const Rocket::Core::PropertyDictionary& properties) override;
	void ReleaseDecorator(Rocket::Core::Decorator* decorator) override;
	void Release() override;
};

class BorderDecoratorInstancer : public Rocket::Core::DecoratorInstancer {
  public:
	BorderDecoratorInstancer();
	Rocket::Core::Decorator* InstanceDecorator(const Rocket::Core::String& name,
	                                           const Rocket::Core::PropertyDictionary& properties) override;
	void ReleaseDecorator(Rocket::Core::Decorator* decorator) override;
	void Release() override;
};

} // namespace decorators

// Pastes another markup file in place of the node. Includes nest at most MAX_INCLUDE_DEPTH deep
// and a file that is already being included is not opened again, so include loops end.
class IncludeNodeHandler : public Rocket::Core::XMLNodeHandler {
  public:
	static constexpr int MAX_INCLUDE_DEPTH = 16;
	// Files one top-level include may pull in, so that a chain of files including each other
	// several times cannot multiply without end.
	static constexpr int MAX_INCLUDED_FILES = 256;

	Rocket::Core::Element* ElementStart(Rocket::Core::XMLParser* parser, const Rocket::Core::String& name,
	                                    const Rocket::Core::XMLAttributes& attributes) override;
	bool ElementEnd(Rocket::Core::XMLParser* parser, const Rocket::Core::String& name) override;
	bool ElementData(Rocket::Core::XMLParser* parser, const Rocket::Core::String& data) override;
	void Release() override;
};

} // namespace tqxui
