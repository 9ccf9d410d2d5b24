// Yearsmith World's first rows: the window (on the offscreen platform) makes
// the largest world, 1,000 realms over -10000..8241 a year at a time (about
// 18 million lines), and the time is taken from Regenerate to the table
// painting its first rows; then from choosing a realm, and a category, in
// the table's filter to the table painting the first rows they let
// through. The goal is 1 s for each; the baseline in the same run is the
// making of the whole world, from Regenerate to its end. Wall time, as the
// person at the window waits it: the median of three runs.
#include "support/bench_support.h"
#include "support/largest_world.h"

#include "world_window/world_form.h"
#include "world_window/world_window.h"

#include "scripted_prompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

chronicle::WorldInputs LargestWorld()
{
    chronicle::WorldInputs world;
    world.realms = largest_world::Realms();
    world.from = QString::number(largest_world::kFrom);
    world.to = QString::number(largest_world::kTo);
    world.increment = 1;
    world.seed = largest_world::kSeed;
    return world;
}

// Lets the window work until `done`, then paints the table's rows as the
// screen would; the milliseconds since `timer` started.
double WhenShown(QElapsedTimer& timer, QTableView& table, const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    table.viewport()->grab();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    test_support::ScriptedPrompts prompts;
    world_window::WorldServices services;
    services.prompts = &prompts;
    services.drawSeed = [] { return 1u; };
    world_window::WorldWindow window(std::move(services));
    window.resize(1280, 800);
    window.show();
    auto* table = window.findChild<QTableView*>();
    if (!table) {
        std::fprintf(stderr, "the window has no table\n");
        return 1;
    }
    window.form().setInputs(LargestWorld());

    std::vector<double> first, whole, realm, category;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        const auto before = window.table().store();
        if (!window.regenerate())
            return 1;
        first.push_back(WhenShown(timer, *table, [&] {
            return window.table().store() != before && window.table().rowCount() > 0;
        }));
        whole.push_back(WhenShown(timer, *table, [&] { return !window.busy(); }));
        if (!window.world())
            return 1;

        timer.restart();
        window.setFilter({largest_world::kRealms / 2, QString()});
        realm.push_back(WhenShown(timer, *table, [&] { return !window.busy(); }));
        // A category met all over the world: its rows come from every line.
        timer.restart();
        window.setFilter({-1, window.world()->eventCategories().value(0)});
        category.push_back(WhenShown(timer, *table, [&] { return !window.busy(); }));
        if (window.table().rowCount() == 0)
            return 1;
        window.setFilter({});
        while (window.busy())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    const double made = bench_support::Median(whole);
    std::printf("lines: %lld\n", static_cast<long long>(window.world()->size()));
    std::printf("the whole world made and shown: %.0f ms\n", made);
    const struct {
        const char* what;
        double ms;
    } results[] = {{"first rows of a new world", bench_support::Median(first)},
                   {"first rows of one realm", bench_support::Median(realm)},
                   {"first rows of one category", bench_support::Median(category)}};
    for (const auto& result : results) {
        std::printf("%s: %.0f ms (goal at most 1,000 ms), %.3f of the whole making\n", result.what, result.ms,
                    result.ms / made);
    }
    return 0;
}
