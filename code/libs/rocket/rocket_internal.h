#pragma once
// Shared between the library's own units; not part of its interface.

#include <deque>

#include "Rocket/Core.h"

namespace Rocket {
namespace Core {

struct Selector;

// One rule of a sheet: its selector, its declarations and the order it was read in.
struct StyleRule {
	std::shared_ptr<Selector> selector;
	PropertyDictionary properties;
	int specificity = 0;
	int order = 0;
};

// A decorator declared in a sheet ("name-decorator: type;" with "name-..." settings).
struct DecoratorDeclaration {
	String name;
	String type;
	PropertyDictionary properties;
	String source;
};

class StyleSheet {
  public:
	// Reads the text; bad rules and declarations are reported with file and line and skipped.
	bool LoadStyleSheet(const std::string& text, const String& source_url);
	const String& GetSourceURL() const { return source_url; }
	const std::vector<StyleRule>& GetRules() const { return rules; }
	int GetNumRules() const { return (int)rules.size(); }

	// Declared values for the element from every matching rule, strongest last.
	static void MatchRules(Element* element, const std::vector<std::shared_ptr<StyleSheet>>& sheets, PropertyDictionary& out);
	static bool Matches(const Selector& selector, Element* element);
	static int ParseCount();

  private:
	String source_url;
	std::vector<StyleRule> rules;
	int next_order = 0;
};

// Turns a selector text into a selector; null (with the reason) when it is malformed.
std::shared_ptr<Selector> ParseSelector(const String& text, String& error);

namespace Internal {
const std::vector<Plugin*>& GetPlugins();
void NotifyElementCreate(Element* element);
void NotifyElementDestroy(Element* element);
std::vector<Context*>& GetContexts();
// The pixel ratio of "dp" lengths: the render interface's pixels per inch over 160.
float GetDensityScale(RenderInterface* render_interface);
bool DecodeUtf8(const char*& p, const char* end, uint32_t& code_point);
void InitialiseStyleSpecification();
// Slot of a registered property in an element's resolved style; -1 when unknown.
int GetPropertyIndex(const String& name);
void FlushPendingDeletes();
// Moves on whenever any box may have moved (layout, scrolling), dropping cached absolute offsets.
void InvalidatePositions();
void ShutdownStyleSpecification();
void ShutdownFonts();
void ReleaseTextureCache();
// Textures made from pixels the caller keeps (font atlases); refreshing makes them regenerate.
Texture MakeGeneratedTexture(const String& name, const std::vector<uint8_t>* pixels, const Vector2i& dimensions);
void RefreshGeneratedTexture(const Texture& texture);
void InitialiseDecorators();
void ShutdownFactory();
// Elements made by script code that are in no tree yet: deleted by their script object or at shutdown.
void AddOrphan(Element* element);
bool ReleaseOrphan(Element* element);
void DeleteOrphans();
constexpr size_t RECENT_LOG_LINES = 12;
const std::deque<String>& GetRecentLog();
} // namespace Internal

// Styling, layout and drawing of a context's element tree.
class LayoutEngine {
  public:
	static void StyleTree(Element* element, int& styled);
	static void LayoutContext(Context* context);
};

class ElementRenderer {
  public:
	static void RenderTree(Context* context);
	static void RenderElement(Element* element, RenderInterface* render_interface, float opacity);
	static void GenerateGeometry(Element* element, float opacity);
	// Ordered for drawing: in-flow children first, then positioned ones by z-index.
	static void GetDrawOrder(Element* element, std::vector<Element*>& order);
};

} // namespace Core
} // namespace Rocket
