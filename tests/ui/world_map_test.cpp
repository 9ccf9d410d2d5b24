// Yearsmith World with a map on the offscreen platform: New World from Map…
// fills the form with the map's realms (read-only while the map is in use),
// years and era and makes the world, the lanes take the realms' colours, the
// selected realm's facts and relations are shown, a saved world keeps its
// map beside it with its digest, a changed map is told, and Forget Map keeps
// the realms as ordinary ones.
#include "world_window/world_window.h"

#include "timeline_view/timeline_source.h"
#include "world_window/world_form.h"

#include "scripted_prompts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using world_window::WorldWindow;

const QString kSmallMap = QStringLiteral(YEARSMITH_TEST_DATA_DIR "/maps/small.map");

struct Fixture {
    test_support::ScriptedPrompts prompts;
    std::unique_ptr<WorldWindow> window;

    Fixture()
    {
        world_window::WorldServices services;
        services.prompts = &prompts;
        services.drawSeed = [] { return 7u; };
        services.openInYearsmith = [](const QString&) { return true; };
        services.catalogueFolder = QStringLiteral(YEARSMITH_SOURCE_DIR "/data/catalogues");
        services.calendarFolder = QStringLiteral(YEARSMITH_SOURCE_DIR "/data/calendars");
        window = std::make_unique<WorldWindow>(std::move(services));
        window->show();
    }

    bool settle()
    {
        QElapsedTimer timer;
        timer.start();
        // Reading the map, then making its world: two jobs one after the other.
        while (timer.elapsed() < 60000) {
            QTest::qWait(5);
            if (!window->busy()) {
                QTest::qWait(20);
                if (!window->busy())
                    return true;
            }
        }
        return false;
    }

    QAction* action(const QString& text)
    {
        for (QAction* action : window->findChildren<QAction*>()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    // Runs a menu command, the file dialog answering `answer`.
    bool run(const QString& command, const QString& answer = {})
    {
        QAction* found = action(command);
        if (!found)
            return false;
        if (!answer.isEmpty())
            prompts.fileAnswers.push_back(answer);
        found->trigger();
        return settle();
    }

    QStringList realms()
    {
        auto* list = window->form().findChild<QListWidget*>();
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names.push_back(list->item(i)->text());
        return names;
    }

    QLineEdit* field(const QString& name)
    {
        for (auto* edit : window->form().findChildren<QLineEdit*>()) {
            if (edit->accessibleName() == name)
                return edit;
        }
        return nullptr;
    }

    QLabel* label(QWidget& in, const QString& name) { return in.findChild<QLabel*>(name); }

    bool realmButtonsEnabled()
    {
        for (auto* button : window->form().findChildren<QPushButton*>()) {
            if (button->accessibleName() == QStringLiteral("Add realm"))
                return button->isEnabled();
        }
        return false;
    }
};

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(WorldMap, ANewWorldFromAMapTakesItsRealmsYearsEraAndColours)
{
    Fixture f;
    ASSERT_TRUE(f.run(QStringLiteral("&New World from Map…"), kSmallMap));
    ASSERT_TRUE(f.window->world());
    EXPECT_EQ(f.window->world()->realmNames().mid(0, 3), (QStringList{"Bleakia", "Clifland", "Dornmark"}));
    EXPECT_EQ(f.realms(), (QStringList{"Bleakia", "Clifland", "Dornmark"}));
    EXPECT_FALSE(f.realmButtonsEnabled()) << "the map's realms are not edited";
    EXPECT_EQ(f.field(QStringLiteral("From"))->text(), u"8");
    EXPECT_EQ(f.field(QStringLiteral("To"))->text(), u"1008");
    EXPECT_TRUE(f.action(QStringLiteral("&Forget Map"))->isEnabled());
    QLabel* note = f.label(f.window->form(), QStringLiteral("mapNote"));
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(u"small.map"));
    // The map's era labels the years, and names its age.
    EXPECT_EQ(f.window->world()->request().calendar.ages().back().name, u"Rocleston Era");

    // The lanes of the map's realms in their colours.
    const std::shared_ptr<timeline::TimelineSource> source = f.window->timelineSource();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->realmColour(0), u"#66c2a5");
    EXPECT_EQ(source->realmColour(2), u"#8da0cb");
    EXPECT_FALSE(source->realmColour(1).isEmpty()) << "a fill pattern takes the palette's colour";

    // A row of Bleakia shows what the map says of it.
    auto* table = f.window->findChild<QTableView*>();
    QLabel* facts = f.label(*f.window, QStringLiteral("realmFacts"));
    ASSERT_TRUE(table && facts);
    EXPECT_FALSE(facts->isVisible());
    table->setFocus();
    table->selectRow(0);
    QTest::qWait(10);
    EXPECT_TRUE(facts->isVisible());
    EXPECT_EQ(facts->text(), QStringLiteral("Bleakia: Principality of Bleakia \u00b7 Principality (Monarchy) \u00b7 "
                                            "capital Harrowgate \u00b7 culture Dail (Human)\nEnemies: Dornmark"));
}

TEST(WorldMap, ASavedWorldKeepsItsMapAndTellsWhenTheMapHasChanged)
{
    QTemporaryDir folder;
    const QString map = folder.filePath(QStringLiteral("maps/Aldoria.map"));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("maps")));
    Write(map, Bytes(kSmallMap));
    const QString world = folder.filePath(QStringLiteral("world.toml"));
    {
        Fixture f;
        ASSERT_TRUE(f.run(QStringLiteral("&New World from Map…"), map));
        f.prompts.fileAnswers.push_back(world);
        ASSERT_TRUE(f.window->saveWorld());
        EXPECT_EQ(f.realms(), (QStringList{"Bleakia", "Clifland", "Dornmark"})) << "saving keeps the map's realms";
        EXPECT_FALSE(f.window->isWindowModified());
    }
    const QByteArray saved = Bytes(world);
    EXPECT_TRUE(saved.contains("map = \"maps/Aldoria.map\"\nmap_digest = \"")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("realms"));

    // Opened again: the world of the map; the map changed: it is told.
    for (const bool changed : {false, true}) {
        if (changed)
            Write(map, Bytes(kSmallMap).replace("Dornmark", "Dornholt"));
        Fixture f;
        ASSERT_TRUE(f.window->openWorld(world));
        ASSERT_TRUE(f.settle());
        ASSERT_TRUE(f.window->world());
        EXPECT_EQ(f.realms().value(2), changed ? u"Dornholt" : u"Dornmark");
        EXPECT_EQ(f.window->statusText().contains(u"has changed since the world was saved"), changed)
            << f.window->statusText().toStdString();
        EXPECT_FALSE(f.window->isWindowModified());
    }
}

TEST(WorldMap, ForgetMapKeepsTheRealmsAsOrdinaryOnesAndABadMapIsTold)
{
    Fixture f;
    ASSERT_TRUE(f.run(QStringLiteral("&New World from Map…"), kSmallMap));
    ASSERT_TRUE(f.run(QStringLiteral("&Forget Map")));
    EXPECT_TRUE(f.realmButtonsEnabled());
    EXPECT_FALSE(f.action(QStringLiteral("&Forget Map"))->isEnabled());
    const chronicle::WorldInputs inputs = f.window->form().inputs();
    EXPECT_FALSE(inputs.map);
    EXPECT_EQ(inputs.realms, (QStringList{"Bleakia", "Clifland", "Dornmark"}));
    EXPECT_EQ(inputs.era, u"RE,BC");
    ASSERT_TRUE(f.window->regenerate());
    ASSERT_TRUE(f.settle());
    EXPECT_FALSE(f.window->world()->request().map);
    EXPECT_EQ(f.window->world()->request().realms, (QStringList{"Bleakia", "Clifland", "Dornmark"}));

    // A file that is no map: told, and the inputs stay.
    QTemporaryDir folder;
    const QString page = folder.filePath(QStringLiteral("page.map"));
    Write(page, "<!DOCTYPE html><html></html>");
    // The inputs changed: the window asks first whether to save them.
    f.prompts.messageAnswers.push_back(platform::MsgResult::No);
    f.prompts.messageAnswers.push_back(platform::MsgResult::Ok);
    ASSERT_TRUE(f.run(QStringLiteral("&New World from Map…"), page));
    ASSERT_FALSE(f.prompts.messageBoxes.empty());
    EXPECT_TRUE(f.prompts.messageBoxes.back().text.contains(page)) << f.prompts.messageBoxes.back().text.toStdString();
    EXPECT_EQ(f.window->form().inputs().realms, (QStringList{"Bleakia", "Clifland", "Dornmark"}));
    EXPECT_FALSE(f.window->form().map());
}

} // namespace
