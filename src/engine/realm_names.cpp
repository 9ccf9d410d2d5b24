#include "engine/realm_names.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {

// The most letters a made name may have, past the table's longest.
constexpr qsizetype kLongerBy = 3;
// Tries of the chain before names are joined from parts.
constexpr int kChainTries = 12;
// Names the chain failed to give in a row before it counts as dry.
constexpr int kDryRuns = 2;
// Random tries of joined names before they are taken in order.
constexpr int kJoinTries = 64;

// The letters before the next, as the chain's key: the last kOrder of them.
constexpr int kOrder = 3;
constexpr std::uint64_t kStartKey = [] {
    std::uint64_t key = 0;
    for (int i = 0; i < kOrder; ++i)
        key = (key << 16) | 0x2;
    return key;
}();

constexpr std::uint64_t After(std::uint64_t key, QChar letter)
{
    return ((key << 16) | letter.unicode()) & ((std::uint64_t{1} << (16 * kOrder)) - 1);
}

// Whether two names in lower case are a letter or two apart (Levenshtein's
// distance): "arvenmard" reads as a misspelt "arvenmark".
bool NearlyAlike(QStringView a, QStringView b, int most)
{
    if (std::abs(a.size() - b.size()) > most)
        return false;
    std::vector<int> row(static_cast<std::size_t>(b.size()) + 1);
    for (std::size_t j = 0; j < row.size(); ++j)
        row[j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        int least = row[0];
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const auto at = static_cast<std::size_t>(j);
            const int above = row[at];
            const int same = a[i - 1] == b[j - 1] ? 0 : 1;
            row[at] = std::min({above + 1, row[at - 1] + 1, diagonal + same});
            diagonal = above;
            least = std::min(least, row[at]);
        }
        if (least > most)
            return false;
    }
    return row.back() <= most;
}

bool IsVowel(QChar c)
{
    switch (c.toLower().unicode()) {
    case u'a': case u'e': case u'i': case u'o': case u'u': case u'y': return true;
    default: return false;
    }
}

bool IsConsonant(QChar c) { return c.isLetter() && c.unicode() < 0x80 && !IsVowel(c); }

// Whether two parts read as one name where they meet: at most two
// consonants or two vowels together there, and a vowel in each part
// ("Dun" + "ridge", not "Lowm" + "rch").
bool JoinsWell(QStringView start, QStringView end)
{
    const auto run = [](auto begin, auto stop, bool (*kind)(QChar)) {
        int count = 0;
        for (auto c = begin; c != stop && kind(*c); ++c)
            ++count;
        return count;
    };
    if (std::none_of(start.begin(), start.end(), IsVowel) || std::none_of(end.begin(), end.end(), IsVowel))
        return false;
    return run(start.rbegin(), start.rend(), IsConsonant) + run(end.begin(), end.end(), IsConsonant) <= 2
           && run(start.rbegin(), start.rend(), IsVowel) + run(end.begin(), end.end(), IsVowel) <= 2;
}

int Roll(engine::Module1& module, int count)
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
        std::uint64_t key = kStartKey;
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
            key = After(key, letter);
        }
    }
    for (const QString& name : names_)
        lowerNames_.push_back(name.toLower());
    // Parts of three letters or more where the names are long enough.
    const qsizetype least = std::min<qsizetype>(3, shortest_ - 1);
    for (const QString& name : names_) {
        for (qsizetype cut = std::max<qsizetype>(2, least); cut <= std::max<qsizetype>(2, name.size() - 1); ++cut)
            starts_.push_back(name.left(cut));
        for (qsizetype from = 1; from <= std::max<qsizetype>(1, name.size() - least); ++from) {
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

QString RealmNameMaker::chainName(engine::Module1& module) const
{
    QString name;
    std::uint64_t key = kStartKey;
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
            return name.size() >= std::max<qsizetype>(4, shortest_ - 1) ? name : QString();
        name += letter;
        key = After(key, letter);
    }
    return {};
}

QString RealmNameMaker::joinedName(engine::Module1& module, const std::function<bool(const QString&)>& usable) const
{
    // The beginning of one name and the end of another, lower case where
    // they meet: "Grey" + "vale". Drawn a few times, then taken in order
    // from a drawn pair on; then with beginnings of more names before.
    const auto starts = static_cast<int>(std::min<std::size_t>(starts_.size(), 32767));
    const auto ends = static_cast<int>(std::min<std::size_t>(ends_.size(), 32767));
    QString name;
    for (int attempt = 0; attempt < kJoinTries; ++attempt) {
        const QString& start = starts_[static_cast<std::size_t>(Roll(module, starts))];
        const QString& end = ends_[static_cast<std::size_t>(Roll(module, ends))];
        // Drawn names stay about as long as the table's.
        if (!JoinsWell(start, end) || start.size() + end.size() > longest_ + 1)
            continue;
        name = start + end;
        if (!HasNumeral(name) && usable(name))
            return name;
    }
    const auto offset = static_cast<std::size_t>(Roll(module, starts));
    std::vector<QString> made(starts_.begin(), starts_.end());
    for (int parts = 2; parts <= 16 && made.size() <= 200000; ++parts) {
        for (std::size_t k = 0; k < made.size(); ++k) {
            const QString& start = made[(k + offset) % made.size()];
            for (const QString& end : ends_) {
                if (!JoinsWell(start, end))
                    continue;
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

QString RealmNameMaker::make(engine::Module1& module, const std::function<bool(const QString&)>& free)
{
    // Nor a name of the chain that reads as one of the table's misspelt.
    const auto unlike = [&](const QString& name) {
        const int most = name.size() > 6 ? 2 : 1;
        const QString lower = name.toLower();
        return std::none_of(lowerNames_.begin(), lowerNames_.end(),
                            [&](const QString& known) { return NearlyAlike(lower, known, most); });
    };
    // Once the chain has run dry (its names all taken), it is no longer
    // asked.
    for (int attempt = 0; attempt < kChainTries && dryRuns_ < kDryRuns; ++attempt) {
        const QString name = chainName(module);
        if (!name.isEmpty() && free(name) && !HasNumeral(name) && unlike(name)) {
            dryRuns_ = 0;
            return name;
        }
    }
    ++dryRuns_;
    return joinedName(module, free);
}

} // namespace engine
