#include "engine/realm_names.h"

#include <algorithm>

namespace chronicle {

namespace {

// Stands before a name's first letter in the chain's keys.
constexpr QChar kStart = QChar(0x2);
// The most letters a made name may have, past the table's longest.
constexpr qsizetype kLongerBy = 3;
// Tries of the chain before names are joined from parts.
constexpr int kChainTries = 24;
// Random tries of joined names before they are taken in order.
constexpr int kJoinTries = 64;

constexpr std::uint32_t Pair(QChar a, QChar b)
{
    return (std::uint32_t{a.unicode()} << 16) | b.unicode();
}

int Roll(generator::Module1& module, int count)
{
    module.RollRange(static_cast<std::int16_t>(count), 1);
    return module.RollResult - 1;
}

} // namespace

RealmNameMaker::RealmNameMaker(std::vector<QString> names) : names_(std::move(names))
{
    std::erase_if(names_, [](const QString& name) { return name.size() < 2 || HasNumeral(name); });
    if (names_.empty())
        names_.push_back(QStringLiteral("Realm"));
    shortest_ = names_.front().size();
    for (const QString& name : names_) {
        shortest_ = std::min(shortest_, name.size());
        longest_ = std::max(longest_, name.size());
        std::uint32_t key = Pair(kStart, kStart);
        for (qsizetype i = 0; i <= name.size(); ++i) {
            const QChar letter = i < name.size() ? name[i] : QChar();
            Next& next = chain_[key];
            const auto at = std::lower_bound(next.letters.begin(), next.letters.end(), letter);
            const auto place = at - next.letters.begin();
            if (at == next.letters.end() || *at != letter) {
                next.letters.insert(at, letter);
                next.counts.insert(next.counts.begin() + place, 0);
            }
            ++next.counts[static_cast<std::size_t>(place)];
            ++next.total;
            key = Pair(QChar(static_cast<char16_t>(key & 0xFFFF)), letter);
        }
    }
    for (const QString& name : names_) {
        for (qsizetype cut = 2; cut <= std::max<qsizetype>(2, name.size() - 1); ++cut)
            starts_.push_back(name.left(cut));
        for (qsizetype from = 1; from < name.size(); ++from) {
            QString end = name.mid(from);
            end[0] = end[0].toLower();
            ends_.push_back(std::move(end));
        }
    }
}

bool RealmNameMaker::HasNumeral(const QString& name)
{
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.isDigit(); }))
        return true;
    const qsizetype space = name.lastIndexOf(u' ');
    if (space < 0)
        return false;
    const QStringView word = QStringView(name).sliced(space + 1);
    return !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) {
        return c == u'I' || c == u'V' || c == u'X' || c == u'L' || c == u'C' || c == u'D' || c == u'M';
    });
}

QString RealmNameMaker::chainName(generator::Module1& module) const
{
    QString name;
    std::uint32_t key = Pair(kStart, kStart);
    while (name.size() <= longest_ + kLongerBy) {
        const auto found = chain_.find(key);
        if (found == chain_.end())
            return {};
        const Next& next = found->second;
        int roll = Roll(module, next.total);
        std::size_t pick = 0;
        while (roll >= next.counts[pick])
            roll -= next.counts[pick++];
        const QChar letter = next.letters[pick];
        if (letter.isNull())
            return name.size() >= std::max<qsizetype>(3, shortest_ - 1) ? name : QString();
        name += letter;
        key = Pair(QChar(static_cast<char16_t>(key & 0xFFFF)), letter);
    }
    return {};
}

QString RealmNameMaker::joinedName(generator::Module1& module, const std::function<bool(const QString&)>& usable) const
{
    // The beginning of one name and the end of another, lower case where
    // they meet: "Grey" + "vale". Drawn a few times, then taken in order
    // from a drawn pair on; then with beginnings of more names before.
    const auto starts = static_cast<int>(std::min<std::size_t>(starts_.size(), 32767));
    const auto ends = static_cast<int>(std::min<std::size_t>(ends_.size(), 32767));
    QString name;
    for (int attempt = 0; attempt < kJoinTries; ++attempt) {
        name = starts_[static_cast<std::size_t>(Roll(module, starts))];
        name += ends_[static_cast<std::size_t>(Roll(module, ends))];
        if (!HasNumeral(name) && usable(name))
            return name;
    }
    const auto offset = static_cast<std::size_t>(Roll(module, starts));
    std::vector<QString> made(starts_.begin(), starts_.end());
    for (int parts = 2; parts <= 8 && made.size() <= 200000; ++parts) {
        for (std::size_t k = 0; k < made.size(); ++k) {
            const QString& start = made[(k + offset) % made.size()];
            for (const QString& end : ends_) {
                name = start;
                name += end;
                if (!HasNumeral(name) && usable(name))
                    return name;
            }
        }
        std::vector<QString> longer;
        for (const QString& start : made) {
            for (const QString& middle : starts_) {
                QString joined = start;
                joined += middle[0].toLower();
                joined += QStringView(middle).sliced(1);
                longer.push_back(std::move(joined));
            }
        }
        made = std::move(longer);
    }
    return {};
}

QString RealmNameMaker::make(generator::Module1& module, const std::function<bool(const QString&)>& usable) const
{
    for (int attempt = 0; attempt < kChainTries; ++attempt) {
        const QString name = chainName(module);
        if (!name.isEmpty() && !HasNumeral(name) && usable(name))
            return name;
    }
    return joinedName(module, usable);
}

} // namespace chronicle
