// Properties, their parsers and shorthands, style sheets, selectors and the cascade.

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "rocket_internal.h"

namespace Rocket {
namespace Core {

namespace {

// ---- Built-in parsers ----

bool ParseNumber(const String& value, float& number, String& suffix)
{
	// strtof takes the longest leading number and the rest becomes the lower-cased suffix. "12PX"
	// gives 12 and "px"; "1em" gives 1 and "em", because an 'e' without digits after it is not an
	// exponent.
	const char* s = value.c_str();
	char* end = nullptr;
	number = strtof(s, &end);
	// Nothing on a screen measures ten million pixels; bigger values are mistakes or attacks.
	if (end == s || !std::isfinite(number) || std::fabs(number) > 1e7f)
		return false;
	suffix = String(end).ToLower();
	return true;
}

// One class serves the numeric parsers; the units mask decides which results are accepted. The
// property is written only once the value has passed, so a refused value leaves it untouched for
// the next parser in the definition.
class NumberParser : public PropertyParser {
  public:
	explicit NumberParser(int units_) : units(units_) {}
	bool ParseValue(Property& property, const String& value, const ParameterMap&) const override
	{
		float n;
		String suffix;
		if (!ParseNumber(value, n, suffix))
			return false;
		Property::Unit unit;
		// A bare number stays a plain number where the mask allows that and otherwise counts as
		// pixels. Hence "line-height: 1.5" is a factor, while "5" given to a mask without NUMBER
		// is tried as 5px.
		if (suffix.empty())
			unit = (units & Property::NUMBER) ? Property::NUMBER : Property::PX;
		else if (suffix == "px")
			unit = Property::PX;
		else if (suffix == "dp")
			unit = Property::DP;
		else if (suffix == "em")
			unit = Property::EM;
		else if (suffix == "%")
			unit = Property::PERCENT;
		else
			return false;
		if (!(units & unit))
			return false;
		property.unit = unit;
		property.number = n;
		return true;
	}

  private:
	int units;
};

// The parameters map each allowed word to its position in the list given to AddParser, and that
// position becomes the keyword value. The word itself is kept as well, since ToString returns it.
class KeywordParser : public PropertyParser {
  public:
	bool ParseValue(Property& property, const String& value, const ParameterMap& parameters) const override
	{
		auto it = parameters.find(value.ToLower());
		if (it == parameters.end())
			return false;
		property.unit = Property::KEYWORD;
		property.keyword = it->second;
		property.string = it->first;
		return true;
	}
};

// Accepts whatever it is given, so a parser added after it in the same definition would not be
// reached. One matching pair of outer quotes is removed; the length test keeps a lone quote
// character from counting as a pair.
class StringParser : public PropertyParser {
  public:
	bool ParseValue(Property& property, const String& value, const ParameterMap&) const override
	{
		String v = value;
		if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
			v = v.substr(1, v.size() - 2);
		property.unit = Property::STRING;
		property.string = v;
		return true;
	}
};

class ColourParser : public PropertyParser {
  public:
	bool ParseValue(Property& property, const String& raw, const ParameterMap&) const override
	{
		String value = StringUtilities::StripWhitespace(raw).ToLower();
		Colourb c;
		if (!Parse(value, c))
			return false;
		property.unit = Property::COLOUR;
		property.colour = c;
		return true;
	}

	// Expects stripped, lower-case text, which ParseValue prepares. It tries the names, then '#'
	// forms with 3, 4, 6 or 8 digits, then rgb() and rgba(). On failure c is left as it was.
	static bool Parse(const String& value, Colourb& c)
	{
		static const std::map<String, Colourb> named = {
			{"black", {0, 0, 0}}, {"white", {255, 255, 255}}, {"red", {255, 0, 0}}, {"green", {0, 128, 0}},
			{"lime", {0, 255, 0}}, {"blue", {0, 0, 255}}, {"yellow", {255, 255, 0}}, {"cyan", {0, 255, 255}},
			{"aqua", {0, 255, 255}}, {"magenta", {255, 0, 255}}, {"fuchsia", {255, 0, 255}},
			{"gray", {128, 128, 128}}, {"grey", {128, 128, 128}}, {"silver", {192, 192, 192}},
			{"maroon", {128, 0, 0}}, {"navy", {0, 0, 128}}, {"olive", {128, 128, 0}}, {"orange", {255, 165, 0}},
			{"purple", {128, 0, 128}}, {"teal", {0, 128, 128}}, {"transparent", {0, 0, 0, 0}},
		};
		auto it = named.find(value);
		if (it != named.end()) {
			c = it->second;
			return true;
		}
		if (!value.empty() && value[0] == '#') {
			String hex = value.substr(1);
			// The digits are checked beforehand because strtol would quietly stop at a bad
			// character and return what it had read so far.
			for (char ch : hex)
				if (!isxdigit((unsigned char)ch))
					return false;
			auto nib = [&](size_t i) { return (uint8_t)strtol(String(1, hex[i]).c_str(), nullptr, 16); };
			auto byte = [&](size_t i) { return (uint8_t)strtol(hex.substr(i, 2).c_str(), nullptr, 16); };
			if (hex.size() == 3 || hex.size() == 4) {
				// Multiplying by 17 doubles a hex digit: 'f' is 15 * 17 = 255, and '8' is 8 * 17 =
				// 136, which is 0x88. Without a fourth digit the colour is opaque.
				c = Colourb(nib(0) * 17, nib(1) * 17, nib(2) * 17, hex.size() == 4 ? nib(3) * 17 : 255);
				return true;
			}
			if (hex.size() == 6 || hex.size() == 8) {
				c = Colourb(byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 255);
				return true;
			}
			return false;
		}
		bool rgba = value.rfind("rgba(", 0) == 0;
		if ((rgba || value.rfind("rgb(", 0) == 0) && value.back() == ')') {
			// Cuts off the function name with its bracket and the closing bracket. For
			// "rgb(1,2,3)", 10 characters long, that is 5 characters from position 4: "1,2,3".
			String inner = value.substr(rgba ? 5 : 4, value.size() - (rgba ? 6 : 5));
			StringList parts;
			StringUtilities::ExpandString(parts, inner, ',');
			if (parts.size() != (rgba ? 4u : 3u))
				return false;
			int v[4] = {0, 0, 0, 255};
			for (size_t i = 0; i < parts.size(); ++i) {
				char* end = nullptr;
				long n = strtol(parts[i].c_str(), &end, 10);
				// The whole part must be an integer, so "50%" is refused. Alpha runs from 0 to 255
				// like the other channels, and "0.5" is refused too, because strtol stops at the
				// point.
				if (end == parts[i].c_str() || *end)
					return false;
				// Clamped before the narrowing to a byte, so 300 becomes 255 instead of wrapping
				// round to 44.
				v[i] = (int)std::clamp(n, 0L, 255L);
			}
			c = Colourb((uint8_t)v[0], (uint8_t)v[1], (uint8_t)v[2], (uint8_t)v[3]);
			return true;
		}
		return false;
	}
};

// The registry owns its parsers through plain pointers and gives them up with Release. The same
// parser may be listed under several names, which ShutdownStyleSpecification has to allow for.
std::map<String, PropertyParser*>& Parsers()
{
	static std::map<String, PropertyParser*> parsers;
	return parsers;
}

// Null until the first property is registered, and again after shutdown. The static functions
// below test it before use, apart from GetSpecification.
std::unique_ptr<PropertySpecification>& ElementSpecification()
{
	static std::unique_ptr<PropertySpecification> spec;
	return spec;
}

// Maps a property name to its slot in an element's resolved style. It is filled by
// StyleSheetSpecification::RegisterProperty and read through GetPropertyIndex.
std::unordered_map<String, int>& PropertyIndex()
{
	static std::unordered_map<String, int> index;
	return index;
}

int sheets_parsed = 0;

} // namespace

// ---- Property values ----

String Property::ToString() const
{
	// Writes a value in a form the parsers can read again. LoadStyleSheet depends on this when it
	// stores decorator settings as text that BuildDecorators later parses. Numbers keep six
	// significant digits because of %g.
	char buffer[64];
	switch (unit) {
	case KEYWORD:
	case STRING:
		return string;
	case COLOUR:
		snprintf(buffer, sizeof(buffer), "rgba(%d,%d,%d,%d)", colour.red, colour.green, colour.blue, colour.alpha);
		return buffer;
	case PX: snprintf(buffer, sizeof(buffer), "%gpx", number); return buffer;
	case DP: snprintf(buffer, sizeof(buffer), "%gdp", number); return buffer;
	case EM: snprintf(buffer, sizeof(buffer), "%gem", number); return buffer;
	case PERCENT: snprintf(buffer, sizeof(buffer), "%g%%", number); return buffer;
	case NUMBER: snprintf(buffer, sizeof(buffer), "%g", number); return buffer;
	default: return String();
	}
}

// ---- Definitions ----

PropertyDefinition::PropertyDefinition(const String& name_, const String& default_value_, bool inherited_, bool forces_layout_)
	: name(name_), default_text(default_value_), inherited(inherited_), forces_layout(forces_layout_)
{
}

// Adds a parser behind those already present; ParseValue tries them in that order. It returns the
// definition so that calls can be chained, and an unknown parser name is logged and leaves the
// definition unchanged.
PropertyDefinition& PropertyDefinition::AddParser(const String& parser_name, const String& parser_parameters)
{
	PropertyParser* parser = StyleSheetSpecification::GetParser(parser_name);
	if (!parser) {
		Log::Message(Log::LT_ERROR, "Property '%s' names the unknown parser '%s'.", name.c_str(), parser_name.c_str());
		return *this;
	}
	ParserEntry entry{parser, {}};
	StringList words;
	StringUtilities::ExpandString(words, parser_parameters, ',');
	// Keyword values are positions: "none, block, inline, inline-block" gives 0, 1, 2, 3.
	// Reordering a list changes the numbers that other code compares with, such as the test for
	// bold in RenderPass::Generate.
	for (size_t i = 0; i < words.size(); ++i)
		entry.parameters[words[i].ToLower()] = (int)i;
	parsers.push_back(entry);
	// The default is read with the parsers known so far; a later parser may be what reads it.
	Property p;
	// For "margin-top" the default "0px" fails while only the keyword parser is known, then
	// succeeds once "length_percent" is added. An empty default text is not parsed, and
	// default_parsed is then not set here.
	if (!default_text.empty() && ParseValue(p, default_text)) {
		default_value = p;
		default_parsed = true;
	}
	return *this;
}

// The first parser to accept the value wins, so a parser that takes nearly everything belongs
// last.
bool PropertyDefinition::ParseValue(Property& property, const String& value) const
{
	for (const ParserEntry& e : parsers)
		if (e.parser->ParseValue(property, value, e.parameters))
			return true;
	return false;
}

// ---- Dictionaries ----

void PropertyDictionary::SetProperty(const String& name, const Property& property) { properties[name] = property; }
void PropertyDictionary::RemoveProperty(const String& name) { properties.erase(name); }

// The pointer leads into the dictionary itself, so do not keep it beyond the removal of that
// property. Null means the name is not set here.
const Property* PropertyDictionary::GetProperty(const String& name) const
{
	auto it = properties.find(name);
	return it == properties.end() ? nullptr : &it->second;
}

// A specificity of zero or more is stamped on every incoming property; a negative one lets each
// keep its own. Ties go to the newcomer: against an existing 256, an incoming 256 replaces it and
// an incoming 1 does not.
void PropertyDictionary::Import(const PropertyDictionary& other, int specificity)
{
	for (auto& [name, p] : other.properties) {
		int s = specificity >= 0 ? specificity : p.specificity;
		auto it = properties.find(name);
		if (it == properties.end() || s >= it->second.specificity) {
			Property copy = p;
			copy.specificity = s;
			properties[name] = copy;
		}
	}
}

// ---- Specifications ----

PropertyDefinition& PropertySpecification::RegisterProperty(const String& name, const String& default_value,
	bool inherited, bool forces_layout)
{
	// Names are stored in lower case, while GetProperty looks them up exactly as given, so callers
	// have to pass lower-case names.
	String key = name.ToLower();
	auto& slot = properties[key];
	// A repeated registration assigns into the existing object instead of making a new one.
	// Pointers in ordered and references held by callers stay valid, and the property keeps its
	// place in the order. Its old parsers are gone, so AddParser has to be called again.
	if (!slot) {
		slot = std::make_unique<PropertyDefinition>(key, default_value, inherited, forces_layout);
		ordered.push_back(slot.get());
	} else {
		*slot = PropertyDefinition(key, default_value, inherited, forces_layout);
	}
	return *slot;
}

const PropertyDefinition* PropertySpecification::GetProperty(const String& name) const
{
	auto it = properties.find(name);
	return it == properties.end() ? nullptr : it->second.get();
}

// The members must be known already, as properties or as shorthands. A shorthand built from
// others, like "border", therefore has to be registered after them. On failure nothing is stored.
bool PropertySpecification::RegisterShorthand(const String& name, const String& property_names, ShorthandType type)
{
	Shorthand s;
	StringUtilities::ExpandString(s.properties, property_names.ToLower(), ',');
	for (const String& p : s.properties)
		if (!GetProperty(p) && !shorthands.count(p)) {
			Log::Message(Log::LT_ERROR, "Shorthand '%s' names the unknown property '%s'.", name.c_str(), p.c_str());
			return false;
		}
	// Without an explicit type, four members are taken as the sides of a box and other counts as
	// fall-through.
	if (type == ShorthandType::AUTO)
		type = s.properties.size() == 4 ? ShorthandType::BOX : ShorthandType::FALL_THROUGH;
	s.type = type;
	shorthands[name.ToLower()] = s;
	return true;
}

namespace {
// Splits a value at spaces outside brackets and quotes: "rgb(1, 2, 3) 2px" is two values.
StringList SplitValues(const String& value)
{
	StringList out;
	String current;
	int depth = 0;
	char quote = 0;
	for (char c : value) {
		// Inside quotes, brackets and spaces are ordinary text until the same quote character
		// returns.
		if (quote) {
			current += c;
			if (c == quote)
				quote = 0;
			continue;
		}
		if (c == '"' || c == '\'')
			quote = c;
		if (c == '(')
			++depth;
		if (c == ')')
			--depth;
		// A stray ')' takes depth below zero, so the test is "at most zero" and later spaces still
		// split. Runs of spaces add no empty values because current is tested first.
		if (isspace((unsigned char)c) && depth <= 0) {
			if (!current.empty())
				out.push_back(current);
			current.clear();
		} else
			current += c;
	}
	if (!current.empty())
		out.push_back(current);
	return out;
}
} // namespace

// A name is looked up as a property first and as a shorthand second. The result reaches the
// dictionary only when the whole value has parsed, so a refused declaration leaves it unchanged.
// False covers an empty value, an unknown name and a bad value alike.
bool PropertySpecification::ParsePropertyDeclaration(PropertyDictionary& dictionary, const String& name,
	const String& raw_value, const String& source_file, int source_line) const
{
	String value = StringUtilities::StripWhitespace(raw_value);
	if (value.empty())
		return false;
	auto stamp = [&](Property& p) {
		p.source = source_file;
		p.source_line = source_line;
	};
	if (const PropertyDefinition* def = GetProperty(name)) {
		Property p;
		if (!def->ParseValue(p, value))
			return false;
		stamp(p);
		dictionary.SetProperty(name, p);
		return true;
	}
	auto sh = shorthands.find(name);
	if (sh == shorthands.end())
		return false;
	const StringList& props = sh->second.properties;
	StringList values = SplitValues(value);
	if (values.empty())
		return false;
	// Collects the members of a shorthand, so that a failure at a later member does not leave the
	// earlier ones in the caller's dictionary.
	PropertyDictionary parsed;
	// A member may itself be a shorthand, in which case this goes back through
	// ParsePropertyDeclaration. For "border: 2px red", "2px" passes through "border-width" and
	// sets four widths, then "red" sets four colours through "border-color".
	auto parse_into = [&](const String& prop, const String& v) {
		if (!GetProperty(prop)) {
			PropertyDictionary nested;
			if (!ParsePropertyDeclaration(nested, prop, v, source_file, source_line))
				return false;
			for (auto& [n, p] : nested.GetProperties())
				parsed.SetProperty(n, p);
			return true;
		}
		Property p;
		if (!GetProperty(prop)->ParseValue(p, v))
			return false;
		stamp(p);
		parsed.SetProperty(prop, p);
		return true;
	};
	switch (sh->second.type) {
	case ShorthandType::REPLICATE:
		if (values.size() != 1)
			return false;
		for (const String& prop : props)
			if (!parse_into(prop, values[0]))
				return false;
		break;
	case ShorthandType::BOX: {
		if (values.size() > 4 || props.size() != 4)
			return false;
		// Each row serves one count of values and lists which value goes to top, right, bottom and
		// left. "1px 2px" uses the second row, 0 1 0 1, and gives 1px, 2px, 1px, 2px.
		static const int pick[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
		for (int i = 0; i < 4; ++i)
			if (!parse_into(props[i], values[pick[values.size() - 1][i]]))
				return false;
		break;
	}
	default: {
		// Each value goes to the next member that accepts it, and members passed over stay unset.
		// "border: red" skips the width and sets the colour. In "border: red 2px" the colour is
		// the last member, so nothing is left for "2px" and the declaration is refused.
		size_t next = 0;
		for (const String& v : values) {
			while (next < props.size() && !parse_into(props[next], v))
				++next;
			if (next == props.size())
				return false;
			++next;
		}
		break;
	}
	}
	dictionary.Import(parsed, 0);
	for (auto& [n, p] : parsed.GetProperties())
		dictionary.SetProperty(n, p);
	return true;
}

// Fills gaps only: values already in the dictionary are kept. LoadStyleSheet and BuildDecorators
// call it on an empty dictionary and let parsed settings overwrite the defaults afterwards.
void PropertySpecification::SetPropertyDefaults(PropertyDictionary& dictionary) const
{
	for (const PropertyDefinition* d : ordered)
		if (!dictionary.GetProperty(d->GetName()))
			dictionary.SetProperty(d->GetName(), *d->GetDefaultValue());
}

// ---- The properties of element styles ----

bool StyleSheetSpecification::RegisterParser(const String& parser_name, PropertyParser* parser)
{
	// The registry takes ownership. A different parser already under this name is released;
	// registering the same pointer again leaves it alone.
	auto& slot = Parsers()[parser_name.ToLower()];
	if (slot && slot != parser)
		slot->Release();
	slot = parser;
	return true;
}

PropertyParser* StyleSheetSpecification::GetParser(const String& parser_name)
{
	auto it = Parsers().find(parser_name.ToLower());
	return it == Parsers().end() ? nullptr : it->second;
}

// Creates the specification on first use, so this has to come before RegisterShorthand, which
// returns false while there is none.
PropertyDefinition& StyleSheetSpecification::RegisterProperty(const String& property_name, const String& default_value,
	bool inherited, bool forces_layout)
{
	auto& spec = ElementSpecification();
	if (!spec)
		spec = std::make_unique<PropertySpecification>();
	PropertyDefinition& def = spec->RegisterProperty(property_name, default_value, inherited, forces_layout);
	auto& index = PropertyIndex();
	// The size is read before the subscript inserts the name, as C++17 orders assignments, so
	// slots run 0, 1, 2 without gaps. A property registered again keeps its slot.
	if (!index.count(def.GetName()))
		index[def.GetName()] = (int)index.size();
	return def;
}

const PropertyDefinition* StyleSheetSpecification::GetProperty(const String& property_name)
{
	return ElementSpecification() ? ElementSpecification()->GetProperty(property_name) : nullptr;
}

bool StyleSheetSpecification::RegisterShorthand(const String& shorthand_name, const String& property_names, ShorthandType type)
{
	return ElementSpecification() && ElementSpecification()->RegisterShorthand(shorthand_name, property_names, type);
}

bool StyleSheetSpecification::ParsePropertyDeclaration(PropertyDictionary& dictionary, const String& property_name,
	const String& property_value, const String& source_file, int source_line)
{
	return ElementSpecification() &&
		ElementSpecification()->ParsePropertyDeclaration(dictionary, property_name, property_value, source_file, source_line);
}

int Internal::GetPropertyIndex(const String& name)
{
	auto it = PropertyIndex().find(name);
	return it == PropertyIndex().end() ? -1 : it->second;
}

// Dereferences without a test, so it may be called only while the specification exists.
const PropertySpecification& StyleSheetSpecification::GetSpecification() { return *ElementSpecification(); }

void Internal::InitialiseStyleSpecification()
{
	// An existing specification marks the setup as done, so a second call does not register
	// another set of parsers.
	if (ElementSpecification())
		return;
	StyleSheetSpecification::RegisterParser("number", new NumberParser(Property::NUMBER));
	StyleSheetSpecification::RegisterParser("length", new NumberParser(Property::LENGTH));
	StyleSheetSpecification::RegisterParser("length_percent", new NumberParser(Property::LENGTH_PERCENT));
	StyleSheetSpecification::RegisterParser("number_length_percent", new NumberParser(Property::NUMBER_LENGTH_PERCENT));
	StyleSheetSpecification::RegisterParser("keyword", new KeywordParser);
	StyleSheetSpecification::RegisterParser("string", new StringParser);
	// One object under two spellings. Shutdown compares pointers so that it is released once.
	PropertyParser* colour = new ColourParser;
	StyleSheetSpecification::RegisterParser("color", colour);
	StyleSheetSpecification::RegisterParser("colour", colour);

	// The two flags are, in order, whether children inherit the value and whether a change forces
	// a new layout. Colours and opacity pass false for the second.
	auto reg = [](const char* name, const char* def, bool inherited, bool layout) -> PropertyDefinition& {
		return StyleSheetSpecification::RegisterProperty(name, def, inherited, layout);
	};
	for (const char* edge : {"top", "right", "bottom", "left"}) {
		String e(edge);
		// These properties take a word or a measure. The order of the two parsers does not affect
		// the result, since "auto" is no number and a number is no keyword.
		reg(("margin-" + e).c_str(), "0px", false, true).AddParser("keyword", "auto").AddParser("length_percent");
		reg(("padding-" + e).c_str(), "0px", false, true).AddParser("length_percent");
		reg(("border-" + e + "-width").c_str(), "0px", false, true).AddParser("length");
		reg(("border-" + e + "-color").c_str(), "black", false, false).AddParser("color");
	}
	reg("display", "inline", false, true).AddParser("keyword", "none, block, inline, inline-block");
	reg("position", "static", false, true).AddParser("keyword", "static, relative, absolute, fixed");
	for (const char* side : {"top", "right", "bottom", "left"})
		reg(side, "auto", false, true).AddParser("keyword", "auto").AddParser("length_percent");
	reg("z-index", "auto", false, false).AddParser("keyword", "auto").AddParser("number");
	reg("width", "auto", false, true).AddParser("keyword", "auto").AddParser("length_percent");
	reg("height", "auto", false, true).AddParser("keyword", "auto").AddParser("length_percent");
	reg("min-width", "0px", false, true).AddParser("length_percent");
	reg("min-height", "0px", false, true).AddParser("length_percent");
	reg("max-width", "none", false, true).AddParser("keyword", "none").AddParser("length_percent");
	reg("max-height", "none", false, true).AddParser("keyword", "none").AddParser("length_percent");
	reg("line-height", "1.2", true, true).AddParser("number_length_percent");
	reg("overflow-x", "visible", false, true).AddParser("keyword", "visible, hidden, auto, scroll");
	reg("overflow-y", "visible", false, true).AddParser("keyword", "visible, hidden, auto, scroll");
	reg("visibility", "visible", true, false).AddParser("keyword", "visible, hidden");
	reg("background-color", "transparent", false, false).AddParser("color");
	reg("color", "white", true, false).AddParser("color");
	reg("opacity", "1", false, false).AddParser("number");
	reg("font-family", "", true, true).AddParser("string");
	reg("font-size", "12px", true, true).AddParser("length_percent");
	// Accepts both words and numbers, so a reader has to check the unit before using the value, as
	// RenderPass::Generate does.
	reg("font-weight", "normal", true, true).AddParser("keyword", "normal, bold").AddParser("number");
	reg("font-style", "normal", true, true).AddParser("keyword", "normal, italic");
	reg("text-align", "left", true, true).AddParser("keyword", "left, right, center, justify");
	reg("white-space", "normal", true, true).AddParser("keyword", "normal, pre, nowrap");
	reg("focus", "auto", true, false).AddParser("keyword", "none, auto");
	reg("tab-index", "none", false, false).AddParser("keyword", "none, auto");
	reg("drag", "none", false, false).AddParser("keyword", "none, drag, drag-drop, block, clone");
	reg("cursor", "", true, false).AddParser("string");
	reg("pointer-events", "auto", true, false).AddParser("keyword", "auto, none");

	// The members are listed as top, right, bottom, left because the BOX table in
	// ParsePropertyDeclaration assigns values by that position.
	StyleSheetSpecification::RegisterShorthand("margin", "margin-top, margin-right, margin-bottom, margin-left", ShorthandType::BOX);
	StyleSheetSpecification::RegisterShorthand("padding", "padding-top, padding-right, padding-bottom, padding-left", ShorthandType::BOX);
	StyleSheetSpecification::RegisterShorthand("border-width",
		"border-top-width, border-right-width, border-bottom-width, border-left-width", ShorthandType::BOX);
	StyleSheetSpecification::RegisterShorthand("border-color",
		"border-top-color, border-right-color, border-bottom-color, border-left-color", ShorthandType::BOX);
	for (const char* edge : {"top", "right", "bottom", "left"}) {
		String e(edge);
		StyleSheetSpecification::RegisterShorthand("border-" + e, "border-" + e + "-width, border-" + e + "-color",
			ShorthandType::FALL_THROUGH);
	}
	// Comes after "border-width" and "border-color", which it names; registered earlier it would
	// be refused as naming unknown properties.
	StyleSheetSpecification::RegisterShorthand("border", "border-width, border-color", ShorthandType::FALL_THROUGH);
	StyleSheetSpecification::RegisterShorthand("overflow", "overflow-x, overflow-y", ShorthandType::REPLICATE);
	StyleSheetSpecification::RegisterShorthand("background", "background-color", ShorthandType::FALL_THROUGH);
}

void Internal::ShutdownStyleSpecification()
{
	// The definitions hold plain pointers to the parsers, so they go first. Once the maps are
	// empty too, InitialiseStyleSpecification can run again from the start.
	ElementSpecification().reset();
	PropertyIndex().clear();
	std::vector<PropertyParser*> released;
	for (auto& [name, p] : Parsers())
		if (std::find(released.begin(), released.end(), p) == released.end()) {
			released.push_back(p);
			p->Release();
		}
	Parsers().clear();
}

// ---- Selectors ----

struct SimpleSelector {
	// An empty tag or id sets no condition. '*' leaves the tag empty, so it matches any element
	// and adds nothing to the specificity.
	String tag;
	String id;
	StringList classes;
	StringList pseudo_classes;
};

struct Selector {
	// Rightmost first; combinators[i] joins parts[i] to parts[i + 1]: true for a child ('>').
	std::vector<SimpleSelector> parts;
	// Holds one entry fewer than parts, since it describes the joints between them.
	std::vector<bool> child;
	int specificity = 0;
};

namespace {
// The cast matters because isalnum is undefined for negative values, which a plain char above 127
// can have.
bool IdentChar(char c) { return isalnum((unsigned char)c) || c == '-' || c == '_'; }
} // namespace

// Reads the parts from left to right as written and reverses them at the end, because matching
// starts at the element and climbs. Names are lower-cased on the way. On failure error is filled
// and null returned, without a partial selector.
std::shared_ptr<Selector> ParseSelector(const String& text, String& error)
{
	auto sel = std::make_shared<Selector>();
	std::vector<SimpleSelector> parts;
	std::vector<bool> child;
	size_t i = 0, n = text.size();
	bool pending_child = false;
	auto ident = [&](String& out) {
		size_t b = i;
		while (i < n && IdentChar(text[i]))
			++i;
		out = String(text.substr(b, i - b)).ToLower();
		return !out.empty();
	};
	while (i < n) {
		while (i < n && isspace((unsigned char)text[i]))
			++i;
		if (i >= n)
			break;
		// The '>' is only remembered here and used up by the next part. One at the start, or two
		// in a row, has no part to join and is refused.
		if (text[i] == '>') {
			if (parts.empty() || pending_child) {
				error = "misplaced '>'";
				return nullptr;
			}
			pending_child = true;
			++i;
			continue;
		}
		SimpleSelector s;
		bool any = false;
		if (text[i] == '*') {
			++i;
			any = true;
		} else if (IdentChar(text[i])) {
			ident(s.tag);
			any = true;
		}
		while (i < n && (text[i] == '#' || text[i] == '.' || text[i] == ':')) {
			char kind = text[i++];
			String name;
			if (!ident(name)) {
				error = String("empty name after '") + kind + "'";
				return nullptr;
			}
			if (kind == '#')
				s.id = name;
			else if (kind == '.')
				s.classes.push_back(name);
			else
				s.pseudo_classes.push_back(name);
			any = true;
		}
		// A part must contain something and end at a space, a '>' or the end of the text. "a[b" is
		// refused at '['. Commas do not belong here either; LoadStyleSheet splits lists before
		// calling.
		if (!any || (i < n && !isspace((unsigned char)text[i]) && text[i] != '>')) {
			error = String("unexpected character '") + (i < n ? text[i] : '?') + "'";
			return nullptr;
		}
		// Records how the previous part is joined to this one; the first part has nothing before
		// it.
		if (!parts.empty())
			child.push_back(pending_child);
		pending_child = false;
		parts.push_back(s);
	}
	if (parts.empty() || pending_child) {
		error = parts.empty() ? "empty selector" : "nothing after '>'";
		return nullptr;
	}
	// An id counts 65536, a class or pseudo-class 256 and a tag 1. "#menu .item:hover" gives 65536
	// + 2 * 256 = 66048, and "div.item" gives 257.
	for (const SimpleSelector& s : parts)
		sel->specificity += (s.id.empty() ? 0 : 1 << 16) + (int)(s.classes.size() + s.pseudo_classes.size()) * 256 +
			(s.tag.empty() ? 0 : 1);
	// For "a > b c" the parts become c, b, a and the joints false, true: c lies anywhere below b,
	// and b directly below a. Both lists must be reversed together or the joints would belong to
	// the wrong pairs.
	std::reverse(parts.begin(), parts.end());
	std::reverse(child.begin(), child.end());
	sel->parts = std::move(parts);
	sel->child = std::move(child);
	return sel;
}

namespace {
// Every condition present has to hold. Tag and id are compared exactly, and the selector's side
// was lower-cased by ParseSelector.
bool MatchSimple(const SimpleSelector& s, Element* e)
{
	if (!s.tag.empty() && s.tag != e->GetTagName())
		return false;
	if (!s.id.empty() && s.id != e->GetId())
		return false;
	for (const String& c : s.classes)
		if (!e->IsClassSet(c))
			return false;
	for (const String& p : s.pseudo_classes)
		if (!e->IsPseudoClassSet(p))
			return false;
	return true;
}

// Tries further ancestors when a match higher up fails. Take "a > b c" with c inside two nested b
// elements, the outer one directly in a. The inner b matches but its parent is not a, so the loop
// goes on to the outer b, which succeeds.
bool MatchFrom(const Selector& sel, size_t part, Element* e)
{
	// parts[part] matched e; match the rest against its ancestors.
	if (part + 1 == sel.parts.size())
		return true;
	bool child = sel.child[part];
	for (Element* a = e->GetParentNode(); a; a = a->GetParentNode()) {
		if (MatchSimple(sel.parts[part + 1], a) && MatchFrom(sel, part + 1, a))
			return true;
		// With '>' only the direct parent may match, so the climb ends after one step.
		if (child)
			return false;
	}
	return false;
}
} // namespace

// parts[0] exists because ParseSelector refuses empty selectors.
bool StyleSheet::Matches(const Selector& selector, Element* element)
{
	return MatchSimple(selector.parts[0], element) && MatchFrom(selector, 0, element);
}

// Sorts the matching rules from weakest to strongest and writes them in that order, so the last
// writer of a property wins. Specificity decides first, then the position of the sheet in the
// list, then the order within the sheet.
void StyleSheet::MatchRules(Element* element, const std::vector<std::shared_ptr<StyleSheet>>& sheets, PropertyDictionary& out)
{
	struct Hit {
		const StyleRule* rule;
		int sheet;
	};
	// Holds pointers into the sheets' rule lists, so the sheets must not change during the call.
	std::vector<Hit> hits;
	for (size_t s = 0; s < sheets.size(); ++s)
		for (const StyleRule& r : sheets[s]->rules)
			if (Matches(*r.selector, element))
				hits.push_back({&r, (int)s});
	std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
		if (a.rule->specificity != b.rule->specificity)
			return a.rule->specificity < b.rule->specificity;
		if (a.sheet != b.sheet)
			return a.sheet < b.sheet;
		return a.rule->order < b.rule->order;
	});
	for (const Hit& h : hits)
		for (auto& [name, p] : h.rule->properties.GetProperties())
			out.SetProperty(name, p);
}

int StyleSheet::ParseCount() { return sheets_parsed; }

// ---- Sheet reader ----

namespace {
// A cursor over the sheet text. It keeps a reference, so the text has to outlive the reader. pos
// should move through Advance, or line falls out of step and errors name the wrong place.
struct SheetReader {
	const std::string& text;
	String url;
	size_t pos = 0;
	int line = 1;
	int errors = 0;

	// The caller passes the line to report, usually where the faulty construct began, because the
	// cursor may already be well past it.
	void Error(int at, const char* format, ...)
	{
		// The first faults say what is wrong; a hostile sheet must not flood the log.
		if (++errors > XMLParser::MAX_REPORTED_ERRORS) {
			// Equal to the limit plus one exactly once, so the closing notice appears a single
			// time while the count goes on.
			if (errors == XMLParser::MAX_REPORTED_ERRORS + 1)
				Log::ParseError(url, at, "Further errors in this sheet are not reported.");
			return;
		}
		char buffer[800];
		va_list args;
		va_start(args, format);
		vsnprintf(buffer, sizeof(buffer), format, args);
		va_end(args);
		// The message goes through "%s" since it may quote sheet text, where a percent sign would
		// otherwise be read as a format.
		Log::ParseError(url, at, "%s", buffer);
	}

	// Bytes come back as 0 to 255, so byte 0xFF is not confused with the -1 for the end of the
	// text.
	int Peek() const { return pos < text.size() ? (unsigned char)text[pos] : -1; }
	// Reads text[pos] without a test, so callers have to make sure that the end has not been
	// reached.
	void Advance()
	{
		if (text[pos] == '\n')
			++line;
		++pos;
	}
	void SkipSpaceAndComments()
	{
		while (pos < text.size()) {
			if (isspace((unsigned char)text[pos]))
				Advance();
			else if (text.compare(pos, 2, "/*") == 0) {
				int start_line = line;
				size_t end = text.find("*/", pos + 2);
				if (end == std::string::npos) {
					Error(start_line, "Unclosed comment.");
					end = text.size() - 2;
				}
				// Goes one character at a time so that newlines inside the comment are counted.
				while (pos < end + 2 && pos < text.size())
					Advance();
			} else
				break;
		}
	}
	// Reads up to (not including) one of the stop characters, dropping comments.
	String ReadUntil(const char* stops)
	{
		String out;
		char quote = 0;
		while (pos < text.size()) {
			char c = text[pos];
			if (!quote && text.compare(pos, 2, "/*") == 0) {
				SkipSpaceAndComments();
				out += ' ';
				continue;
			}
			// Inside quotes the stop characters and comment marks are plain text, so a quoted ';'
			// does not end a declaration. Outside them a zero byte is kept from strchr, which
			// would find it as the terminator of stops.
			if (quote) {
				if (c == quote)
					quote = 0;
			} else if (c == '"' || c == '\'')
				quote = c;
			else if (c != '\0' && strchr(stops, c))
				break;
			out += c;
			Advance();
		}
		return out;
	}
	// Skips a balanced block whose '{' is at pos.
	void SkipBlock()
	{
		// For "{a{b}c}" the depth goes 1, 2, 1, 0 and the cursor ends just after the last brace. A
		// block without its end is skipped to the end of the text.
		int depth = 0;
		while (pos < text.size()) {
			char c = text[pos];
			Advance();
			if (c == '{')
				++depth;
			else if (c == '}' && --depth <= 0)
				return;
		}
	}
};
} // namespace

// Handles one rule per turn of the loop: selector text, declarations, selectors, decorators, then
// the remaining properties. A faulty piece is reported and left out and reading goes on, so a
// false result may still come with usable rules.
bool StyleSheet::LoadStyleSheet(const std::string& text, const String& url)
{
	++sheets_parsed;
	source_url = url;
	SheetReader r{text, url};
	bool clean = true;
	while (true) {
		r.SkipSpaceAndComments();
		if (r.Peek() < 0)
			break;
		int rule_line = r.line;
		if (r.Peek() == '@') {
			String at = r.ReadUntil("{;");
			r.Error(rule_line, "At-rules are not supported ('%s'); skipped.",
				StringUtilities::StripWhitespace(at).c_str());
			clean = false;
			if (r.Peek() == '{')
				r.SkipBlock();
			else if (r.Peek() == ';')
				r.Advance();
			continue;
		}
		// Stops at '}' as well, so that a stray closing brace is reported as such instead of being
		// taken into the next selector.
		String selector_text = r.ReadUntil("{}");
		if (r.Peek() != '{') {
			r.Error(rule_line, "Expected '{' after selector '%s'.",
				StringUtilities::StripWhitespace(selector_text).c_str());
			clean = false;
			// Without this step the next turn would meet the same '}' and the loop would not end.
			if (r.Peek() == '}')
				r.Advance();
			continue;
		}
		r.Advance();
		// Declarations, each with its own line.
		struct Declaration {
			String name, value;
			int line;
		};
		// Collected before anything is parsed, because a decorator's settings may stand above the
		// declaration that names its type.
		std::vector<Declaration> declarations;
		bool closed = false;
		while (true) {
			r.SkipSpaceAndComments();
			if (r.Peek() < 0)
				break;
			if (r.Peek() == '}') {
				r.Advance();
				closed = true;
				break;
			}
			int decl_line = r.line;
			String decl = r.ReadUntil(";}{");
			// Checked before the text is used: what was read belongs to the nested block and is
			// dropped with it.
			if (r.Peek() == '{') {
				r.Error(decl_line, "Unexpected '{' in a declaration block; nested block skipped.");
				clean = false;
				r.SkipBlock();
				continue;
			}
			if (r.Peek() == ';')
				r.Advance();
			// Splits at the first colon, so the value may contain more of them.
			size_t colon = decl.find(':');
			if (colon == std::string::npos) {
				r.Error(decl_line, "Declaration '%s' has no ':'.", StringUtilities::StripWhitespace(decl).c_str());
				clean = false;
				continue;
			}
			// The name is lower-cased for the lookups, while the value keeps its case for strings
			// such as font names.
			declarations.push_back({StringUtilities::StripWhitespace(decl.substr(0, colon)).ToLower(),
				StringUtilities::StripWhitespace(decl.substr(colon + 1)), decl_line});
		}
		// The end of the text came first. The rule is still built from the declarations read so
		// far.
		if (!closed) {
			r.Error(rule_line, "Rule '%s' is not closed.", StringUtilities::StripWhitespace(selector_text).c_str());
			clean = false;
		}

		std::vector<std::shared_ptr<Selector>> selectors;
		StringList selector_texts;
		StringUtilities::ExpandString(selector_texts, selector_text, ',');
		bool bad = selector_texts.empty();
		// One bad selector drops the whole rule, including the good ones listed with it. The block
		// has been read by now, so the cursor already stands at the next rule.
		for (const String& st : selector_texts) {
			String error;
			auto sel = ParseSelector(st, error);
			if (!sel) {
				r.Error(rule_line, "Bad selector '%s': %s; rule skipped.", st.c_str(), error.c_str());
				bad = true;
				break;
			}
			selectors.push_back(sel);
		}
		if (bad) {
			if (selector_texts.empty())
				r.Error(rule_line, "Rule without a selector skipped.");
			clean = false;
			continue;
		}

		PropertyDictionary properties;
		// Decorators first: their settings are the declarations that carry their name as a prefix.
		std::map<String, std::pair<DecoratorInstancer*, PropertyDictionary>> decorators;
		for (const Declaration& d : declarations) {
			const String suffix = "-decorator";
			// The name must be longer than the suffix, so a bare "-decorator" does not make a
			// decorator with an empty name.
			if (d.name.size() > suffix.size() && d.name.compare(d.name.size() - suffix.size(), suffix.size(), suffix) == 0) {
				String name = d.name.substr(0, d.name.size() - suffix.size());
				if (d.value == "none") {
					Property p;
					p.unit = Property::STRING;
					p.source = url;
					p.source_line = d.line;
					// Stored as a property of its own, so it takes part in the cascade and
					// replaces a decorator of that name from a weaker rule. Declared names are cut
					// at their first colon, so the "decorator:" prefix cannot clash with one.
					properties.SetProperty("decorator:" + name, p);
					continue;
				}
				DecoratorInstancer* inst = Factory::GetDecoratorInstancer(d.value);
				if (!inst) {
					r.Error(d.line, "Unknown decorator type '%s'.", d.value.c_str());
					clean = false;
					continue;
				}
				// Starts from the type's defaults; the second pass overwrites those that the rule
				// sets.
				decorators[name] = {inst, PropertyDictionary()};
				inst->GetPropertySpecification().SetPropertyDefaults(decorators[name].second);
			}
		}
		for (const Declaration& d : declarations) {
			if (d.name.size() > 10 && d.name.compare(d.name.size() - 10, 10, "-decorator") == 0)
				continue;
			bool done = false;
			for (auto& [name, entry] : decorators) {
				// With a decorator called "icon", "icon-size" is passed to it as "size". The
				// prefix takes precedence over element properties: next to "background-decorator",
				// "background-color" goes to the decorator as "color" and is not tried as an
				// element property, even if the decorator refuses it.
				if (d.name.size() > name.size() + 1 && d.name.compare(0, name.size() + 1, name + "-") == 0) {
					String sub = d.name.substr(name.size() + 1);
					if (!entry.first->GetPropertySpecification().ParsePropertyDeclaration(entry.second, sub, d.value, url, d.line)) {
						r.Error(d.line, "Bad decorator property '%s: %s'.", d.name.c_str(), d.value.c_str());
						clean = false;
					}
					done = true;
					break;
				}
			}
			if (done)
				continue;
			if (!StyleSheetSpecification::ParsePropertyDeclaration(properties, d.name, d.value, url, d.line)) {
				// A known property or shorthand means that the value was at fault; otherwise the
				// name was.
				r.Error(d.line, "%s property '%s: %s'; declaration skipped.",
					StyleSheetSpecification::GetProperty(d.name) || StyleSheetSpecification::GetSpecification().HasShorthand(d.name)
						? "Bad value for" : "Unknown", d.name.c_str(), d.value.c_str());
				clean = false;
			}
		}
		for (auto& [name, entry] : decorators) {
			// The decorator is kept as text: type, then its settings; elements make instances from it.
			Property p;
			p.unit = Property::STRING;
			String type;
			for (const Declaration& d : declarations)
				if (d.name == name + "-decorator")
					type = d.value;
			p.string = type;
			// Each setting becomes a line "name=value", defaults included. BuildDecorators splits
			// at newlines and then at the first '=', so a value may itself contain '='.
			for (auto& [pn, pv] : entry.second.GetProperties())
				p.string += "\n" + pn + "=" + pv.ToString();
			p.source = url;
			properties.SetProperty("decorator:" + name, p);
		}

		// A list such as "a, b.c" becomes one rule per selector with its own copy of the
		// properties, because specificity differs: 1 for the first, 257 for the second.
		for (auto& sel : selectors) {
			StyleRule rule;
			rule.selector = sel;
			rule.properties = properties;
			rule.specificity = sel->specificity;
			// The counter belongs to the sheet, not to this call, so rules from a further load
			// rank after those already present.
			rule.order = next_order++;
			rules.push_back(std::move(rule));
		}
	}
	return clean;
}

} // namespace Core
} // namespace Rocket
