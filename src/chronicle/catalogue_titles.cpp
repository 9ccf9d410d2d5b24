/*
 * Reads the ruler titles of a catalogue's rulers section: an optional "title" string and an
 * optional "title_by_form" table that maps each realm form to its title. Each form and title is
 * checked with engine::NameFault. A wrong type or a refused name is passed to Refuse with the
 * source position of the offending value, quoted through VisibleStart.
 */
#include "chronicle/catalogue_titles.h"

#include "chronicle/toml_reading.h"
#include "engine/name_rules.h"

namespace chronicle {

using namespace toml_reading;

namespace {

std::vector<std::pair<QString, QString>> ReadTitlesByForm(const toml::node& node)
{
    const toml::table* table = node.as_table();
    if (!table) {
        Refuse(node.source().begin, QStringLiteral("\"title_by_form\" must be a table of titles by the form of "
                                                   "the realm: [rulers.title_by_form] with lines like "
                                                   "Empire = \"Emperor\""));
    }
    std::vector<std::pair<QString, QString>> titles;
    for (const auto& [key, value] : *table) {
        const QString form = Utf16(key.str());
        const toml::source_position at = value.source().begin;
        const std::optional<std::string_view> title = value.value<std::string_view>();
        // Both checks must pass, so only a TOML string value is taken as a title.
        if (!title || !value.is_string()) {
            Refuse(at, QStringLiteral("the title of the form \"%1\" in [rulers.title_by_form] must be a string")
                           .arg(engine::VisibleStart(form)));
        }
        if (const std::optional<QString> fault = engine::NameFault(form))
            Refuse(at, QStringLiteral("the form \"%1\" in [rulers.title_by_form] %2").arg(engine::VisibleStart(form), *fault));
        const QString text = Utf16(*title);
        if (const std::optional<QString> fault = engine::NameFault(text)) {
            Refuse(at, QStringLiteral("the title of the form \"%1\" in [rulers.title_by_form] %2: \"%3\"")
                           .arg(engine::VisibleStart(form), *fault, engine::VisibleStart(text)));
        }
        // Pairs keep the table's iteration order, and no form repeats because TOML keys within one
        // table are unique.
        titles.emplace_back(form, text);
    }
    return titles;
}

} // namespace

void ReadRulerTitles(const toml::table& section, engine::RulerSection& rulers)
{
    // An empty "title" counts as a missing one: it is neither checked nor stored, so rulers.title
    // keeps its earlier value.
    if (const std::optional<QString> title = String(section, "title"); title && !title->isEmpty()) {
        if (const std::optional<QString> fault = engine::NameFault(*title))
            Refuse(PositionOf(section, "title"), QStringLiteral("\"title\" %1: \"%2\"").arg(*fault, engine::VisibleStart(*title)));
        rulers.title = *title;
    }
    if (const toml::node* titles = section.get("title_by_form"))
        rulers.titlesByForm = ReadTitlesByForm(*titles);
}

} // namespace chronicle
