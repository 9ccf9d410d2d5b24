#pragma once
// The largest world that the benchmarks of Yearsmith World make: 1,000
// realms over the whole range of years with a line every year (some 18
// million lines), the realms named "Realm 1000" on.
#include <QStringList>

namespace largest_world {

inline constexpr int kRealms = 1000;
inline constexpr int kFrom = -10000;
inline constexpr int kTo = 8241;
inline constexpr int kSeed = 2026;

inline QStringList Realms()
{
    QStringList realms;
    for (int i = 0; i < kRealms; ++i)
        realms.push_back(QStringLiteral("Realm %1").arg(kRealms + i));
    return realms;
}

} // namespace largest_world
