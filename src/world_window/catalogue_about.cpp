/*
 * Holds a fixed table of four catalogue descriptions, lets callers find one by its shipped name,
 * and builds the text shown under the list from a description's sentence and its two flags. Every
 * text passes through Qt's translation under one context, so all of this file's strings form a
 * single translation group.
 */
#include "world_window/catalogue_about.h"

#include <QCoreApplication>

#include <array>

namespace world_window {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("world_window::CatalogueAbout", text);
}

} // namespace

std::span<const CatalogueAbout> KnownCatalogues()
{
    // A function-local static, built once on the first call, so Tr runs then and the translation
    // in force at that moment is kept. The span and the pointers FindCatalogue hands out point
    // into it and stay valid for the program's life. The three flags are, in order, rulers, wars
    // and sameAsBuiltIn.
    static const std::array<CatalogueAbout, 4> known = {
        CatalogueAbout{QString(), Tr("Built-in \u2014 the classic events"),
                       Tr("The desktop program's events: treaties, discoveries, disasters, epidemics, deaths, "
                          "raids, unrest, faith, invasions and intrigue, each kind as likely as the next."),
                       false, false, false},
        CatalogueAbout{QStringLiteral("history"), Tr("History \u2014 rulers, wars that last"),
                       Tr("History that hangs together: wars and invasions that last and end in peace, annexation "
                          "or a breakaway realm; famines and plagues; rebellions that found realms; kings and "
                          "queens of houses that win and lose the throne."),
                       true, true, false},
        CatalogueAbout{QStringLiteral("world"), Tr("World \u2014 realms that meet"),
                       Tr("The classic events weighted so that everyday events are commoner than catastrophes, "
                          "with follow-ups that tell more, and treaties and quarrels between realms."),
                       false, false, false},
        CatalogueAbout{QStringLiteral("classic"), Tr("classic \u2014 the built-in events from their file"),
                       Tr("The built-in catalogue written as a file (classic.toml): the same chronicles as "
                          "Built-in, and a start for a catalogue of your own."),
                       false, false, true},
    };
    return known;
}

const CatalogueAbout* FindCatalogue(const QString& name)
{
    // A linear scan over the four entries. An empty name matches the built-in entry, since its
    // name is an empty QString.
    for (const CatalogueAbout& about : KnownCatalogues()) {
        if (about.name == name)
            return &about;
    }
    return nullptr;
}

QString Describe(const CatalogueAbout& about)
{
    QString told;
    // Each answer is a whole sentence, so each can be translated as one string.
    if (about.rulers && about.wars)
        told = Tr("Rulers: yes. Wars that last: yes.");
    else if (about.rulers)
        told = Tr("Rulers: yes. Wars that last: no.");
    else if (about.wars)
        told = Tr("Rulers: no. Wars that last: yes.");
    else
        told = Tr("Rulers: no. Wars that last: no.");
    // For example, History gives its sentence, a blank, then "Rulers: yes. Wars that last: yes."
    return about.draws + u' ' + told;
}

} // namespace world_window
