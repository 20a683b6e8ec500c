/*
 * Gives an option's text its untranslated form at declaration and queues the translation of texts
 * that have an id.
 */
#include "options/OptionBuilder.h"

#include "localization/localize.h"

namespace options {
namespace internal {

TQX_string untranslated(const TitleText& text)
{
	if (const auto* plain = std::get_if<TQX_string>(&text)) {
		return *plain;
	}
	return std::get<LocalizedText>(text).first;
}

void translate_later(TQX_string& target, const TitleText& text)
{
	// A plain text has no id, so it stays as stored.
	if (const auto* localized = std::get_if<LocalizedText>(&text)) {
		lcl_delayed_xstr(target, localized->first, localized->second);
	}
}

} // namespace internal
} // namespace options
