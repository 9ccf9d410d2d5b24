// The making of the lines' texts, in UTF-16 or in UTF-8: names put in,
// follow-ups appended, fixed texts viewed where they lie.
#include "engine/world_timeline_state.h"

#include "engine/builtin_catalogue.h"

namespace engine {

// The opening and closing texts in UTF-8, made once.
const std::string& BeginningUtf8()
{
    // The string is built on the first call only. Every later call returns a reference to the same
    // object, so setFixedText can store its address in a line without copying it.
    static const std::string text = kBeginningText.toString().toStdString();
    return text;
}

const std::string& CurrentUtf8()
{
    static const std::string text = kCurrentText.toString().toStdString();
    return text;
}

void WorldTimeline::appendNamed(Slot& line, const EventText& text, int realm, int other, QStringView risen,
                                std::string_view risenUtf8, int newRealm)
{
    // Without rulers, a realm's ruler and house are empty. A realm that
    // rises from the line rises right after it, as the next realm.
    const RealmNaming* naming = nullptr;
    if (noteNames_) {
        const bool rises = utf8_ ? !risenUtf8.empty() : !risen.isEmpty();
        // The third realm is chosen in this order: an explicit newRealm first; then, when a risen
        // name is given (tested in the encoding in use), names_.size(); otherwise -1.
        noting_ = {&namesOf(line), realm, other,
                   newRealm >= 0 ? newRealm : rises ? static_cast<int>(names_.size()) : -1};
        // Only the first naming of a line clears its places, so a second append to the same line
        // keeps what the first one noted.
        if (!line.named)
            noting_.places->clear();  // keeps its room
        line.named = true;
        naming = &noting_;
    }
    if (utf8_) {
        keepWhole(line);
        const std::string_view otherName = other >= 0 ? std::string_view(namesUtf8_[static_cast<std::size_t>(other)])
                                                      : std::string_view();
        if (!rulers_) {
            text.appendTo(line.utf8, namesUtf8_[static_cast<std::size_t>(realm)], otherName, risenUtf8, {}, {},
                          naming);
            return;
        }
        const Realm& ruling = *realms_[static_cast<std::size_t>(realm)];
        const int house = ruling.ruler.house;
        // The house text is empty when the ruler has no house (house < 0) or the rulers have no
        // house table (houses < 0). Otherwise it is entry house of table rulers_->houses, used in
        // its UTF-8 source form.
        text.appendTo(line.utf8, namesUtf8_[static_cast<std::size_t>(realm)], otherName, risenUtf8,
                      ruling.ruler.nameUtf8,
                      house < 0 || rulers_->houses < 0
                          ? std::string_view()
                          : std::string_view(catalogue_.tables[static_cast<std::size_t>(rulers_->houses)]
                                                 .entries[static_cast<std::size_t>(house)]
                                                 .text.utf8Source()),
                      naming);
        return;
    }
    // The UTF-16 path gets the ruler and house through rulerOf and houseOf instead of reading them
    // inline.
    const QStringView otherName = other >= 0 ? QStringView(names_[other]) : QStringView();
    if (!rulers_)
        text.appendTo(line.text, names_[realm], otherName, risen, {}, {}, naming);
    else
        text.appendTo(line.text, names_[realm], otherName, risen, rulerOf(realm), houseOf(realm), naming);
}

void WorldTimeline::setFixedText(Slot& line, QStringView text, const std::string* utf8)
{
    // With UTF-8 and a shared string, only the pointer is stored. With UTF-8 and no shared string,
    // the text is converted into the line's own copy. With UTF-16, only the view is kept and
    // ownText is cleared, so the caller's text must outlive the line.
    if (utf8_ && utf8) {
        line.whole = utf8;
    } else if (utf8_) {
        line.utf8 = text.toString().toStdString();
    } else {
        line.ownText = false;
        line.line.text = text;
    }
}

// This does not test rulers_; appendNamed calls it only when rulers_ is set.
QStringView WorldTimeline::rulerOf(int realm) const
{
    return realms_[static_cast<std::size_t>(realm)]->ruler.name;
}

QStringView WorldTimeline::houseOf(int realm) const
{
    if (!rulers_)
        return {};
    const int house = realms_[static_cast<std::size_t>(realm)]->ruler.house;
    // A ruler without a house gives an empty view, the same as having no rulers at all.
    if (house < 0)
        return {};
    return catalogue_.tables[static_cast<std::size_t>(rulers_->houses)].entries[static_cast<std::size_t>(house)].text.source();
}

} // namespace engine
