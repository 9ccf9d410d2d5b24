#pragma once

#include <QString>

#include <span>

namespace world_window {

// A catalogue the window offers by name, and what a new user needs to know
// to choose it: what it draws, whether realms have rulers, whether wars last
// and end in peace or conquest.
struct CatalogueAbout {
    QString name;   // the shipped name; empty: the built-in catalogue
    QString entry;  // the entry's text in the list
    QString draws;  // what it draws, in a sentence or two
    bool rulers = false;
    bool wars = false;
    // The built-in catalogue's events read from a file: listed only when a
    // world names it, so that the list does not offer the same events twice.
    bool sameAsBuiltIn = false;
};

// The built-in catalogue first, then the shipped catalogues the window
// describes, in the order the list shows them.
std::span<const CatalogueAbout> KnownCatalogues();

// The known catalogue of that shipped name (empty: the built-in one), or
// null.
const CatalogueAbout* FindCatalogue(const QString& name);

// What the form shows under the list for a catalogue: what it draws, then
// whether it has rulers and wars.
QString Describe(const CatalogueAbout& about);

} // namespace world_window
