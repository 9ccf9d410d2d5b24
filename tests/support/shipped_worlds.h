#pragma once
// The options of a world made from the shipped catalogues, read from the
// source tree, with the realms "Realm 1", "Realm 2", ...; the including test
// defines YEARSMITH_SOURCE_DIR.

#include "chronicle/request_builder.h"

#include <QStringList>

namespace test_support {

struct ShippedWorld {
    const char* catalogue;
    int realms;
    int from;
    int to;
    int step;
    unsigned seed;
};

inline chronicle::OptionValues OptionsOf(const ShippedWorld& world)
{
    chronicle::OptionValues options;
    options.catalogueFolder = QStringLiteral(YEARSMITH_SOURCE_DIR "/data/catalogues");
    QStringList realms;
    for (int r = 0; r < world.realms; ++r)
        realms.push_back(QStringLiteral("Realm %1").arg(r + 1));
    options.set(chronicle::Option::Realm, realms);
    options.set(chronicle::Option::From, QString::number(world.from));
    options.set(chronicle::Option::To, QString::number(world.to));
    options.set(chronicle::Option::Seed, QString::number(world.seed));
    options.set(chronicle::Option::Increment, QString::number(world.step));
    options.set(chronicle::Option::Catalogue, QString::fromLatin1(world.catalogue));
    return options;
}

} // namespace test_support
