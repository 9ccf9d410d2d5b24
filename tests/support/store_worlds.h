#pragma once
// The worlds the store's tests make: a history world of the shipped
// catalogues (read from the source tree) with a pin, made as the window makes
// it. The including test defines YEARSMITH_SOURCE_DIR.

#include "world_window/world_store.h"

#include "chronicle/request_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <variant>

namespace test_support {

inline chronicle::ChronicleRequest History(const QString& catalogueFolder,
                                           const QStringList& realms = {QStringLiteral("Gondor"),
                                                                        QStringLiteral("Rohan"),
                                                                        QStringLiteral("Mordor")})
{
    chronicle::OptionValues options;
    options.catalogueFolder = catalogueFolder;
    options.set(chronicle::Option::Realm, realms);
    options.set(chronicle::Option::From, QStringLiteral("-500"));
    options.set(chronicle::Option::To, QStringLiteral("500"));
    options.set(chronicle::Option::Seed, QStringLiteral("7"));
    options.set(chronicle::Option::Increment, QStringLiteral("10"));
    options.set(chronicle::Option::Catalogue, QStringLiteral("history"));
    options.set(chronicle::Option::Pin, {QStringLiteral("Rohan@0:Founding of Edoras.")});
    auto built = chronicle::BuildRequest(options);
    EXPECT_TRUE(std::holds_alternative<chronicle::ChronicleRequest>(built));
    return std::get<chronicle::ChronicleRequest>(built);
}

inline std::shared_ptr<const world_window::WorldStore> Made(const chronicle::ChronicleRequest& request)
{
    world_window::MakingProgress progress;
    return world_window::MakeWorld(request, progress);
}

} // namespace test_support
