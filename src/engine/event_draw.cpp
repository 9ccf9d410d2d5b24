/*
 * Draws the events of one realm from a catalogue: a category, an entry, a partner realm for an
 * entry that names another realm, then the chain of follow-ups. Each choice is a weighted roll on
 * the module, and the draw writes the line and, when there is a partner, its mirror line. Also
 * names line kinds for output and checks that a catalogue suits a world's number of realms.
 */
#include "engine/event_draw.h"

namespace engine {

QStringView KindName(LineKind kind)
{
    switch (kind) {
    case LineKind::Event: return u"event";
    case LineKind::Beginning: return u"beginning";
    case LineKind::Current: return u"current";
    case LineKind::Pinned: return u"pinned";
    case LineKind::Rising: return u"rising";
    case LineKind::Crowning: return u"crowning";
    case LineKind::ReignEnd: return u"reign end";
    }
    return u"";
}

// betweenRealms_ selects the category and entry draws that include entries naming another realm;
// with one realm those entries are left out.
EventDraw::EventDraw(const Catalogue& catalogue, const QStringList& realms, int realm)
    : catalogue_(catalogue), realms_(realms), realm_(realm), betweenRealms_(realms.size() > 1)
{
}


DrawnEvent EventDraw::draw(engine::Module1& module, QString& text, QString& mirror) const
{
    DrawnEvent drawn;
    drawn.category = RollChoice(module, catalogue_.categoryDraw(betweenRealms_));
    const EntryTable& category = catalogue_.categories[static_cast<std::size_t>(drawn.category)];
    const CatalogueEntry* entry =
        &category.entries[static_cast<std::size_t>(RollChoice(module, catalogue_.entryDraw(drawn.category, betweenRealms_)))];

    const QString& name = realms_[realm_];
    if (entry->text.namesOther()) {
        // 1..R-1 over the other realms in the order named.
        module.RollRange(static_cast<std::int16_t>(realms_.size() - 1), 1);
        const int k = module.RollResult - 1;
        // The drawing realm is skipped: with four realms and realm_ 1, a roll of 1 gives realm 0
        // and a roll of 2 gives realm 2.
        drawn.partner = k < realm_ ? k : k + 1;
        const QString& partner = realms_[drawn.partner];
        entry->text.appendTo(text, name, partner);
        mirror.resize(0);
        entry->mirror->appendTo(mirror, partner, name);
    } else {
        entry->text.appendTo(text, name, QStringView());
    }
    // The condition rereads entry->follow after entry is replaced, so the chain ends at the first
    // entry whose follow is negative.
    for (int table = entry->follow; table >= 0; table = entry->follow) {
        entry = &catalogue_.tables[static_cast<std::size_t>(table)]
                     .entries[static_cast<std::size_t>(RollChoice(module, catalogue_.followDraw(table)))];
        entry->text.appendTo(text, name, QStringView());
        if (drawn.partner >= 0)
            entry->text.appendTo(mirror, realms_[drawn.partner], QStringView());
    }
    return drawn;
}

std::optional<QString> CatalogueFitsWorld(const Catalogue& catalogue, qsizetype realms)
{
    if (realms <= 1 && catalogue.categoryDraw(false).empty()) {
        return QStringLiteral("every event of the catalogue names {other}, an event between two realms: "
                              "give two realms or more");
    }
    if (realms > kMostWeight + 1 && catalogue.hasEventsBetweenRealms()) {
        return QStringLiteral("events between realms choose among at most %1 realms").arg(kMostWeight + 1);
    }
    return std::nullopt;
}

} // namespace engine
