// Yearsmith World's window on the offscreen platform: the form's checks and
// messages, world files saved and opened (the chronicle byte for byte the
// companion's for the same file), exports through the atomic writer (a full
// disk too), cancelling a long making, the question before closing, the
// table's filter, and the timeline beside the table.
#include "world_window/world_window.h"

#include "timeline_view/timeline_view.h"
#include "chronicle/shipped_files.h"
#include "engine/builtin_catalogue.h"
#include "world_window/catalogue_about.h"
#include "world_window/guide_window.h"
#include "world_window/world_form.h"

#include "file_bytes.h"
#include "scripted_prompts.h"
#include "small_disk.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QTextBrowser>
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QProcess>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

using chronicle::WorldInputs;
using chronicle::WorldPin;
using platform::MsgResult;
using world_window::WorldWindow;

// A window with scripted answers and seeds, the shipped files of the source
// tree, and nothing remembered.
struct Fixture {
    test_support::ScriptedPrompts prompts;
    std::uint32_t nextSeed = 1000;
    QStringList opened;  // files handed to the desktop program
    std::unique_ptr<WorldWindow> window;

    explicit Fixture(QSettings* settings = nullptr)
    {
        world_window::WorldServices services;
        services.prompts = &prompts;
        services.settings = settings;
        services.drawSeed = [this] { return nextSeed++; };
        services.openInYearsmith = [this](const QString& file) {
            opened.push_back(file);
            return true;
        };
        services.catalogueFolder = QStringLiteral(YEARSMITH_SOURCE_DIR "/data/catalogues");
        services.calendarFolder = QStringLiteral(YEARSMITH_SOURCE_DIR "/data/calendars");
        window = std::make_unique<WorldWindow>(std::move(services));
        window->show();
    }

    // Waits for the work under way to end; false when it does not within
    // the time.
    bool settle(int milliseconds = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (window->busy() && timer.elapsed() < milliseconds)
            QTest::qWait(5);
        return !window->busy();
    }

    // Makes the world of `inputs`, saved first as `saveAs` when one is given;
    // false when saving or making fails.
    bool make(const WorldInputs& inputs, const QString& saveAs = {})
    {
        window->form().setInputs(inputs);
        if (!saveAs.isEmpty()) {
            prompts.fileAnswers.push_back(saveAs);
            if (!window->saveWorld())
                return false;
        }
        return window->regenerate() && settle();
    }

    // Runs the menu command of that text, the file dialog answering
    // `answer`, and waits for its work; false when there is no such command
    // or the work does not end.
    bool run(const QString& command, const QString& answer)
    {
        for (QAction* action : window->findChildren<QAction*>()) {
            if (action->text() == command) {
                prompts.fileAnswers.push_back(answer);
                action->trigger();
                return settle();
            }
        }
        return false;
    }
};

// The form's button of that accessible name, or null.
QPushButton* Button(QWidget& form, const QString& name)
{
    for (auto* button : form.findChildren<QPushButton*>()) {
        if (button->accessibleName() == name)
            return button;
    }
    return nullptr;
}

WorldInputs ThreeRealms()
{
    return WorldInputs{
        .realms = {QStringLiteral("Gondor"), QStringLiteral("Rohan"), QStringLiteral("Mordor")},
        .from = QStringLiteral("AK 2800"),
        .to = QStringLiteral("AE 100"),
        .increment = 20,
        .seed = 7,
        .catalogue = QStringLiteral("history"),
        .calendar = QStringLiteral("three-ages"),
        .ages = {},
        .era = std::nullopt,
        .pins = {WorldPin{QStringLiteral("Rohan"), QStringLiteral("AE 10"), QStringLiteral("Founding of Edoras.")},
                 WorldPin{std::nullopt, QStringLiteral("AE 50"), QStringLiteral("The long winter.")}},
    };
}

// What the companion writes for a world file.
QByteArray Companion(const QString& worldFile, const QString& format, const QStringList& more = {})
{
    QProcess process;
    process.start(QStringLiteral(YEARSMITH_CHRONICLE_PROGRAM),
                  QStringList{QStringLiteral("--world"), worldFile, QStringLiteral("--format"), format} + more);
    process.waitForFinished(120000);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// One realm, A, from 0 to `to`.
WorldInputs RealmA(const char* to, std::optional<std::uint32_t> seed = std::nullopt)
{
    WorldInputs world;
    world.realms = {QStringLiteral("A")};
    world.from = QStringLiteral("0");
    world.to = QString::fromLatin1(to);
    world.seed = seed;
    return world;
}

// Many realms stepping a year at a time over the largest range: a making
// long enough to be cancelled or watched part way.
WorldInputs LongWorld()
{
    WorldInputs large;
    for (int i = 0; i < 400; ++i)
        large.realms.push_back(QStringLiteral("R%1").arg(i));
    large.from = QStringLiteral("-10000");
    large.to = QStringLiteral("8241");
    large.increment = 0;
    large.seed = 2;
    return large;
}

TEST(WorldForm, RefusesEachFieldBesideItWithTheCompanionsMessages)
{
    const QString notAYear = QStringLiteral("From: \"1,000\" is not a year; write a whole number such as -300, or a "
                                            "year of the calendar such as \"300 BC\"");
    const QString noYear =
        QStringLiteral("Write a year: a whole number such as -300, or a year of the calendar such as \"300 BC\"");
    const QString twice = QStringLiteral("The realm name \"A\" is given twice: each realm needs a name of its own");
    // The messages beside From, To and the realms; whether the world as a
    // whole is refused (with the companion's message at the top of the
    // form); the field that has the focus once the box is closed.
    const struct {
        const char* what;
        std::function<void(WorldInputs&)> change;
        QString from, to, realms;
        bool worldRefused;
        QString focused;
    } cases[] = {
        {"a year that is no year", [](WorldInputs& w) { w.from = QStringLiteral("1,000"); }, notAYear, {}, {}, false,
         QStringLiteral("From")},
        {"no current year", [](WorldInputs& w) { w.to.clear(); }, {}, noYear, {}, false, QStringLiteral("To")},
        {"no realm", [](WorldInputs& w) { w.realms.clear(); }, {}, {},
         QStringLiteral("Name at least one realm: Add makes one"), false, QStringLiteral("Realms")},
        {"a realm named twice", [](WorldInputs& w) { w.realms = {QStringLiteral("A"), QStringLiteral("A")}; }, {}, {},
         twice, false, QStringLiteral("Realms")},
        {"the founding year after the current year",
         [](WorldInputs& w) {
             w.from = QStringLiteral("20");
             w.to = QStringLiteral("10");
         },
         QStringLiteral("Year established must be lower than current year"), {}, {}, false, QStringLiteral("From")},
        {"a current year out of range", [](WorldInputs& w) { w.to = QStringLiteral("9999"); }, {},
         QStringLiteral("Current year cannot be greater than 8,241"), {}, false, QStringLiteral("To")},
        {"a founding year out of range", [](WorldInputs& w) { w.from = QStringLiteral("-20000"); },
         QStringLiteral("Year establised cannot be less than -10,000"), {}, {}, false, QStringLiteral("From")},
        {"a pin of a realm the world lacks",
         [](WorldInputs& w) { w.pins = {WorldPin{QStringLiteral("Nowhere"), QStringLiteral("5"), QStringLiteral("x")}}; },
         {}, {}, {}, true, QStringLiteral("Pins")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        WorldInputs world = RealmA("100");
        c.change(world);
        f.window->form().setInputs(world);
        // The form refuses its fields at once; the world as a whole is
        // refused when the making has read its files.
        EXPECT_EQ(f.window->regenerate(), c.worldRefused);
        ASSERT_TRUE(f.settle());
        EXPECT_EQ(f.window->form().fromMessage(), c.from);
        EXPECT_EQ(f.window->form().toMessage(), c.to);
        EXPECT_EQ(f.window->form().realmsMessage(), c.realms);
        const QString beside = c.worldRefused ? f.window->form().pinsMessage()
                                              : c.from + c.to + c.realms;
        EXPECT_FALSE(beside.isEmpty());
        // Told in a box too, with the same words, and the field at fault
        // has the focus.
        ASSERT_EQ(f.prompts.messageBoxes.size(), 1u);
        EXPECT_TRUE(f.prompts.messageBoxes[0].text.contains(beside)) << f.prompts.messageBoxes[0].text.toStdString();
        ASSERT_NE(f.window->focusWidget(), nullptr);
        EXPECT_EQ(f.window->focusWidget()->accessibleName(), c.focused);
        EXPECT_EQ(f.window->world(), nullptr);
    }
}

TEST(WorldForm, AYearOfTheChosenCalendarIsReadAndTheSeedIsChecked)
{
    Fixture f;
    WorldInputs world = ThreeRealms();
    world.seed.reset();
    f.window->form().setInputs(world);
    ASSERT_TRUE(f.window->regenerate());
    ASSERT_TRUE(f.settle());
    ASSERT_NE(f.window->world(), nullptr);
    // Without a seed the making drew one, and the form shows it.
    EXPECT_EQ(f.window->world()->request().seed, 1000u);
    EXPECT_EQ(f.window->form().fromMessage(), QString());

    // A seed that is no seed is refused beside its field.
    QLineEdit* seed = nullptr;
    for (QLineEdit* field : f.window->findChildren<QLineEdit*>()) {
        if (field->accessibleName() == QStringLiteral("Seed"))
            seed = field;
    }
    ASSERT_NE(seed, nullptr);
    seed->setText(QStringLiteral("12x"));
    EXPECT_FALSE(f.window->regenerate());
    EXPECT_EQ(f.window->form().seedMessage(),
              QStringLiteral("the seed '12x' is not a whole number from 0 to 4294967295"));
    EXPECT_TRUE(seed->hasFocus() || !f.window->isActiveWindow());
}

TEST(WorldForm, APinsRealmIsPickedFromTheRealmsAndFollowsARenameOrRemoval)
{
    Fixture f;
    f.window->form().setInputs(ThreeRealms());
    auto* pins = f.window->form().findChild<QTableWidget*>();
    auto* realms = f.window->form().findChild<QListWidget*>();
    ASSERT_NE(pins, nullptr);
    ASSERT_NE(realms, nullptr);
    ASSERT_EQ(pins->rowCount(), 2);
    EXPECT_EQ(pins->item(0, 0)->text(), QStringLiteral("Rohan"));
    EXPECT_EQ(pins->item(1, 0)->text(), QStringLiteral("every realm"));

    // The realm cell is a pick list of "every realm" and the form's realms;
    // a choice is taken at once.
    const auto pick = [&](int row, const QString& choice) {
        pins->setCurrentCell(row, 0);
        pins->editItem(pins->item(row, 0));
        auto* box = pins->findChild<QComboBox*>();
        if (!box)
            return QStringList{};
        QStringList offered;
        for (int i = 0; i < box->count(); ++i)
            offered.push_back(box->itemText(i));
        const int at = box->findText(choice);
        box->setCurrentIndex(at);
        emit box->activated(at);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return offered;
    };
    EXPECT_EQ(pick(1, QStringLiteral("Gondor")), (QStringList{QStringLiteral("every realm"), QStringLiteral("Gondor"),
                                                             QStringLiteral("Rohan"), QStringLiteral("Mordor")}));
    EXPECT_EQ(pins->findChild<QComboBox*>(), nullptr) << "the pick list stays open";
    EXPECT_EQ(f.window->form().inputs().pins[1].realm, QStringLiteral("Gondor"));
    EXPECT_TRUE(f.window->isWindowModified());
    pick(1, QStringLiteral("every realm"));
    EXPECT_EQ(f.window->form().inputs().pins[1].realm, std::nullopt);
    pick(1, QStringLiteral("Gondor"));

    // Renaming a realm renames its pins; removing it removes them.
    realms->item(1)->setText(QStringLiteral("Rohirrim"));
    EXPECT_EQ(pins->item(0, 0)->text(), QStringLiteral("Rohirrim"));
    EXPECT_EQ(f.window->form().inputs().pins[0].realm, QStringLiteral("Rohirrim"));
    realms->setCurrentRow(0);
    ASSERT_TRUE(Button(f.window->form(), QStringLiteral("Remove realm")));
    Button(f.window->form(), QStringLiteral("Remove realm"))->click();
    const std::vector<WorldPin> left = f.window->form().inputs().pins;
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].realm, QStringLiteral("Rohirrim"));
    EXPECT_EQ(left[0].text, QStringLiteral("Founding of Edoras."));
    // The pins made in the form make the world.
    EXPECT_TRUE(f.window->regenerate());
    EXPECT_TRUE(f.settle());
    EXPECT_NE(f.window->world(), nullptr);
}

TEST(WorldFile, SavedAndOpenedMakesTheCompanionsChronicleByteForByte)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("middle.toml"));
    {
        Fixture f;
        f.window->form().setInputs(ThreeRealms());
        EXPECT_TRUE(f.window->isWindowModified());
        f.prompts.fileAnswers.push_back(file);
        ASSERT_TRUE(f.window->saveWorld());
        EXPECT_FALSE(f.window->isWindowModified());
        EXPECT_EQ(f.window->windowTitle(), QStringLiteral("middle.toml[*] - Yearsmith World"));
    }

    Fixture f;
    ASSERT_TRUE(f.window->openWorld(file));
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(f.window->form().inputs(), ThreeRealms());
    ASSERT_NE(f.window->world(), nullptr);
    for (const auto& [format, extension] : {std::pair{chronicle::Format::Text, "text"},
                                            std::pair{chronicle::Format::Csv, "csv"},
                                            std::pair{chronicle::Format::Json, "json"},
                                            std::pair{chronicle::Format::Markdown, "markdown"},
                                            std::pair{chronicle::Format::Html, "html"}}) {
        SCOPED_TRACE(extension);
        const QString exported = dir.filePath(QStringLiteral("out.") + QLatin1StringView(extension));
        f.window->exportTo(exported, format);
        ASSERT_TRUE(f.settle());
        EXPECT_EQ(test_support::Bytes(exported), Companion(file, QLatin1StringView(extension)));
    }
    // The table holds every line of the chronicle once (the text's last line
    // has no line break).
    const QByteArray text = Companion(file, QStringLiteral("text"));
    EXPECT_EQ(f.window->world()->size(), text.count("\r\n") + 1);
    EXPECT_EQ(f.window->table().rowCount(), text.count("\r\n") + 1);

    // An edit marks the title; saving clears the mark.
    f.window->form().setSeed(8);
    EXPECT_TRUE(f.window->isWindowModified());
    ASSERT_TRUE(f.window->saveWorld());
    EXPECT_FALSE(f.window->isWindowModified());
    EXPECT_NE(test_support::Bytes(file).indexOf("seed = 8\n"), -1);
}

TEST(WorldFile, AFaultyFileIsToldAndTheWindowKeepsItsInputs)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bad.toml"));
    test_support::Put(file, "realms = [\"A\"]\nfrom = 0\nto = 1\nsize = 3\n");
    Fixture f;
    const WorldInputs before = f.window->form().inputs();
    ASSERT_TRUE(f.window->openWorld(file));
    ASSERT_TRUE(f.settle());
    ASSERT_EQ(f.prompts.messageBoxes.size(), 1u);
    EXPECT_TRUE(f.prompts.messageBoxes[0].text.startsWith(file + QStringLiteral(":4:1: unknown key \"size\"")));
    EXPECT_EQ(f.window->form().inputs(), before);
    EXPECT_TRUE(f.window->worldFile().isEmpty());
}

TEST(Export, AFullDiskLeavesTheOldFileAndSaysSo)
{
    QTemporaryDir dir;
    test_support::SmallDisk disk(dir.path());
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    const QString path = dir.filePath(QStringLiteral("world.csv"));
    test_support::Put(path, "old bytes\n");
    ASSERT_TRUE(disk.fill());

    Fixture f;
    ASSERT_TRUE(f.make(ThreeRealms()));
    f.window->exportTo(path, chronicle::Format::Csv);
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(test_support::Bytes(path), QByteArray("old bytes\n"));
    ASSERT_EQ(f.prompts.messageBoxes.size(), 1u);
    const QString text = f.prompts.messageBoxes[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Cannot export world.csv: "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("The file is as it was."))) << text.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("filler"), QStringLiteral("world.csv")}));
}

TEST(Making, ALongMakingShowsItsFirstLinesAndCancellingKeepsTheWorldBefore)
{
    Fixture f;
    WorldInputs small = RealmA("100", 1);
    f.window->form().setInputs(small);
    ASSERT_TRUE(f.window->regenerate());
    ASSERT_TRUE(f.settle());
    const auto before = f.window->world();
    ASSERT_NE(before, nullptr);

    // Many realms stepping a year at a time over the largest range: far
    // longer than the wait before the cancel.
    const WorldInputs large = LongWorld();
    f.window->form().setInputs(large);
    ASSERT_TRUE(f.window->regenerate());
    EXPECT_TRUE(f.window->busy());
    // A second making waits for the first.
    EXPECT_FALSE(f.window->regenerate());
    // The first lines show while the rest is made, on the timeline too.
    QElapsedTimer waited;
    waited.start();
    while (f.window->table().store() == before && waited.elapsed() < 20000)
        QTest::qWait(5);
    ASSERT_TRUE(f.window->busy()) << "the world was made before its first lines showed";
    ASSERT_NE(f.window->table().store(), before);
    EXPECT_EQ(f.window->table().rowCount(), static_cast<int>(world_window::kFirstLines));
    EXPECT_EQ(f.window->table().index(0, world_window::ChronicleTableModel::Realm).data().toString(),
              QStringLiteral("R0"));
    EXPECT_EQ(f.window->timelineView().source()->realmCount(), 400);
    EXPECT_EQ(f.window->world(), before);
    f.window->cancelWork();
    ASSERT_TRUE(f.settle(20000));
    // The world before comes back, in the table and on the timeline.
    EXPECT_EQ(f.window->world(), before);
    EXPECT_EQ(f.window->table().store(), before);
    EXPECT_EQ(f.window->table().rowCount(), before->size());
    EXPECT_EQ(f.window->timelineView().source()->realmCount(), 1);
    EXPECT_TRUE(f.window->statusText().contains(QStringLiteral("cancelled")));
}

TEST(Closing, UnsavedInputsAskAsAnEditorDoes)
{
    const struct {
        MsgResult answer;
        bool closes;
    } cases[] = {{MsgResult::Cancel, false}, {MsgResult::No, true}};
    for (const auto& c : cases) {
        Fixture f;
        f.window->form().setSeed(5);
        f.prompts.messageAnswers.push_back(c.answer);
        QCloseEvent event;
        QCoreApplication::sendEvent(f.window.get(), &event);
        EXPECT_EQ(event.isAccepted(), c.closes);
        ASSERT_EQ(f.prompts.messageBoxes.size(), 1u);
        EXPECT_EQ(f.prompts.messageBoxes[0].buttons, platform::MsgButtons::YesNoCancel);
        EXPECT_EQ(f.prompts.messageBoxes[0].defaultButton, MsgResult::Cancel);
    }

    // Yes with a Save As that is cancelled: nothing was saved, so the window
    // stays.
    Fixture f;
    f.window->form().setSeed(5);
    f.prompts.messageAnswers.push_back(MsgResult::Yes);
    QCloseEvent event;
    QCoreApplication::sendEvent(f.window.get(), &event);
    EXPECT_FALSE(event.isAccepted());
}

TEST(Table, TheFilterShowsOneRealmsOrOneCategorysLines)
{
    Fixture f;
    ASSERT_TRUE(f.make(ThreeRealms()));
    const auto world = f.window->world();
    ASSERT_NE(world, nullptr);

    f.window->setFilter({1, QString()});
    ASSERT_TRUE(f.settle());
    ASSERT_GT(f.window->table().rowCount(), 0);
    EXPECT_EQ(static_cast<std::size_t>(f.window->table().rowCount()), world->realmLines(1).size());
    for (int row = 0; row < f.window->table().rowCount(); ++row)
        EXPECT_EQ(f.window->table().index(row, world_window::ChronicleTableModel::Realm).data().toString(),
                  QStringLiteral("Rohan"));

    f.window->setFilter({-1, QStringLiteral("pinned")});
    ASSERT_TRUE(f.settle());
    // Rohan's own pin, and the every-realm pin in each realm standing then
    // (risen ones too).
    int pinned = 0;
    for (std::int64_t i = 0; i < world->size(); ++i)
        pinned += world->line(i).kind == static_cast<std::uint8_t>(engine::LineKind::Pinned);
    EXPECT_GE(pinned, 4);
    EXPECT_EQ(f.window->table().rowCount(), pinned);
    EXPECT_EQ(f.window->table().index(0, world_window::ChronicleTableModel::Event).data().toString(),
              QStringLiteral("Founding of Edoras."));
    for (int row = 0; row < f.window->table().rowCount(); ++row)
        EXPECT_EQ(f.window->table().index(row, world_window::ChronicleTableModel::Category).data().toString(),
                  QStringLiteral("pinned"));

    f.window->setFilter({});
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(f.window->table().rowCount(), world->size());
}

TEST(Timeline, AMadeWorldShowsAndRowsAndMarksFollowEachOther)
{
    Fixture f;
    ASSERT_TRUE(f.make(ThreeRealms()));
    const auto world = f.window->world();
    ASSERT_NE(world, nullptr);
    timeline::TimelineView& view = f.window->timelineView();
    ASSERT_EQ(view.source(), f.window->timelineSource().get());
    EXPECT_EQ(view.source()->realmCount(), world->realmNames().size());
    auto* table = f.window->findChild<QTableView*>();
    ASSERT_NE(table, nullptr);

    // A row shows its mark.
    const std::int64_t pin = [&] {
        for (std::int64_t i = 0; i < world->size(); ++i) {
            if (world->text(i) == QStringLiteral("Founding of Edoras."))
                return i;
        }
        return std::int64_t{-1};
    }();
    ASSERT_GE(pin, 0);
    table->setCurrentIndex(f.window->table().index(static_cast<int>(pin), 0));
    EXPECT_EQ(view.focusedLine(), pin);
    EXPECT_FALSE(view.markRect(pin).isEmpty());
    EXPECT_TRUE(view.focusedDetails().contains(QStringLiteral("Founding of Edoras.")));

    // A mark selects its row, and the mark stays the one focused.
    const std::int64_t gondor = world->realmLines(0)[1];
    emit view.lineFocused(gondor);
    EXPECT_EQ(table->currentIndex().row(), gondor);
    EXPECT_EQ(view.focusedLine(), pin);

    // With a filter that hides it: said, then shown when activated.
    f.window->setFilter({1, QString()});
    ASSERT_TRUE(f.settle());
    const int rows = f.window->table().rowCount();
    emit view.lineFocused(gondor);
    EXPECT_TRUE(f.window->statusText().contains(QStringLiteral("filter"))) << f.window->statusText().toStdString();
    EXPECT_EQ(f.window->table().rowCount(), rows);
    const std::int64_t rohan = world->realmLines(1)[2];
    emit view.lineFocused(rohan);
    EXPECT_EQ(f.window->table().lineOf(table->currentIndex().row()), rohan);
    emit view.lineActivated(gondor);
    EXPECT_EQ(f.window->table().rowCount(), world->size());
    EXPECT_EQ(table->currentIndex().row(), gondor);

    // Made again: the view reads the new world.
    f.window->newSeed();
    ASSERT_TRUE(f.settle());
    EXPECT_NE(f.window->world(), world);
    EXPECT_EQ(view.source(), f.window->timelineSource().get());
}

// The text handed to Yearsmith and a vault exported into a chosen folder are
// what the companion writes for the saved world; a busy folder is refused.
TEST(Export, OpenInYearsmithAndAVaultWriteTheCompanionsBytes)
{
    QTemporaryDir dir;
    const QString world = dir.filePath(QStringLiteral("w.toml"));
    Fixture f;
    ASSERT_TRUE(f.make(ThreeRealms(), world));

    const QString text = dir.filePath(QStringLiteral("chronicle.txt"));
    ASSERT_TRUE(f.run(QStringLiteral("Open in &Yearsmith…"), text));
    EXPECT_EQ(f.opened, QStringList{text});
    EXPECT_EQ(test_support::Bytes(text), Companion(world, QStringLiteral("text")));

    const QString vault = dir.filePath(QStringLiteral("vault"));
    ASSERT_TRUE(f.run(QStringLiteral("Export &Vault…"), vault));
    EXPECT_EQ(f.prompts.folderDialogs.size(), 1u);
    EXPECT_TRUE(f.window->statusText().startsWith(QStringLiteral("Exported"))) << f.window->statusText().toStdString();

    // The realms' notes are the companion's for the same world file.
    const QString companion = dir.filePath(QStringLiteral("companion"));
    Companion(world, QStringLiteral("vault"), {QStringLiteral("-o"), companion});
    EXPECT_TRUE(QFileInfo::exists(vault + QStringLiteral("/.yearsmith-vault")));
    for (const QString& realm : ThreeRealms().realms) {
        const QString note = QStringLiteral("/Realms/%1.md").arg(realm);
        ASSERT_TRUE(QFileInfo::exists(vault + note)) << note.toStdString();
        EXPECT_EQ(test_support::Bytes(vault + note), test_support::Bytes(companion + note)) << note.toStdString();
    }

    // A folder holding other files is refused, and left as it was.
    const QString busy = dir.filePath(QStringLiteral("busy"));
    ASSERT_TRUE(QDir().mkpath(busy));
    {
        QFile other(busy + QStringLiteral("/notes.txt"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("mine");
    }
    f.window->exportVaultTo(busy);
    ASSERT_TRUE(f.settle());
    EXPECT_TRUE(f.window->statusText().startsWith(QStringLiteral("Cannot export the vault"))) << f.window->statusText().toStdString();
    EXPECT_EQ(QDir(busy).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList{QStringLiteral("notes.txt")});
}

TEST(Export, TheFileNameChoosesTheFormat)
{
    EXPECT_EQ(WorldWindow::FormatOfName(QStringLiteral("a.CSV")), chronicle::Format::Csv);
    EXPECT_EQ(WorldWindow::FormatOfName(QStringLiteral("a.md")), chronicle::Format::Markdown);
    EXPECT_EQ(WorldWindow::FormatOfName(QStringLiteral("a.htm")), chronicle::Format::Html);
    EXPECT_EQ(WorldWindow::FormatOfName(QStringLiteral("a.json")), chronicle::Format::Json);
    EXPECT_EQ(WorldWindow::FormatOfName(QStringLiteral("chronicle")), chronicle::Format::Text);
}

// A world file that is a pipe, or one that names a pipe as its catalogue or
// calendar, waits for a writer that never comes: the window stays
// responsive while it waits, and Cancel ends the wait.
TEST(Making, AFileThatNeverComesIsWaitedForOffTheWindowsThreadAndCancelled)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.toml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        const char* what;
        std::function<bool(Fixture&)> start;
    } cases[] = {
        {"the world file", [&](Fixture& f) { return f.window->openWorld(pipe); }},
        {"the catalogue",
         [&](Fixture& f) {
             WorldInputs world = ThreeRealms();
             world.catalogue = pipe;
             f.window->form().setInputs(world);
             return f.window->regenerate();
         }},
        {"the calendar",
         [&](Fixture& f) {
             WorldInputs world = ThreeRealms();
             world.from = QStringLiteral("0");
             world.to = QStringLiteral("100");
             world.pins.clear();
             world.calendar = pipe;
             f.window->form().setInputs(world);
             return f.window->regenerate();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        ASSERT_TRUE(c.start(f));
        // The window's events go on while the file is waited for.
        QTest::qWait(300);
        EXPECT_TRUE(f.window->busy());
        f.window->cancelWork();
        ASSERT_TRUE(f.settle(5000));
        EXPECT_TRUE(f.window->statusText().contains(QStringLiteral("cancelled"))) << f.window->statusText().toStdString();
        EXPECT_EQ(f.window->world(), nullptr);
        EXPECT_TRUE(f.prompts.messageBoxes.empty());
    }
}

// Cancelled before any world was made, the status does not speak of a
// world made before, and the table is empty again.
TEST(Making, CancellingTheFirstMakingLeavesNoWorld)
{
    Fixture f;
    const WorldInputs large = LongWorld();
    f.window->form().setInputs(large);
    ASSERT_TRUE(f.window->regenerate());
    QElapsedTimer waited;
    waited.start();
    while (!f.window->table().store() && waited.elapsed() < 20000)
        QTest::qWait(5);
    f.window->cancelWork();
    ASSERT_TRUE(f.settle(20000));
    EXPECT_EQ(f.window->world(), nullptr);
    EXPECT_EQ(f.window->table().rowCount(), 0);
    EXPECT_TRUE(f.window->statusText().contains(QStringLiteral("cancelled"))) << f.window->statusText().toStdString();
    EXPECT_FALSE(f.window->statusText().contains(QStringLiteral("made before"))) << f.window->statusText().toStdString();
}

// A catalogue that is refused is told in the status line and beside the
// catalogue, not only under the form.
TEST(WorldForm, ARefusedCatalogueIsToldBesideItAndInTheStatusLine)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.toml"));
    test_support::Put(bad, "this is no catalogue\n");
    Fixture f;
    WorldInputs world = ThreeRealms();
    world.catalogue = bad;
    f.window->form().setInputs(world);
    ASSERT_TRUE(f.window->regenerate());
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(f.window->world(), nullptr);
    const QString message = f.window->form().catalogueMessage();
    EXPECT_TRUE(message.startsWith(bad + u':')) << message.toStdString();
    EXPECT_EQ(f.window->form().worldMessage(), QString());
    EXPECT_TRUE(f.window->statusText().contains(message)) << f.window->statusText().toStdString();
}

// Inputs changed through the accessibility interface (as a screen reader
// or a test tool sets them) mark the world changed like typing does.
TEST(WorldForm, EditsThroughTheAccessibilityInterfaceMarkTheWorldChanged)
{
    for (const char* name : {"Seed", "From", "To", "Eras"}) {
        SCOPED_TRACE(name);
        Fixture f;
        ASSERT_FALSE(f.window->isWindowModified());
        QLineEdit* field = nullptr;
        for (QLineEdit* each : f.window->findChildren<QLineEdit*>()) {
            if (each->accessibleName() == QLatin1StringView(name))
                field = each;
        }
        ASSERT_NE(field, nullptr);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        ASSERT_NE(accessible, nullptr);
        accessible->setText(QAccessible::Value, QStringLiteral("12"));
        ASSERT_EQ(field->text(), QStringLiteral("12"));
        EXPECT_TRUE(f.window->isWindowModified());
        // Closing asks before the edit is thrown away.
        f.prompts.messageAnswers.push_back(MsgResult::Cancel);
        QCloseEvent event;
        QCoreApplication::sendEvent(f.window.get(), &event);
        EXPECT_FALSE(event.isAccepted());
        EXPECT_EQ(f.prompts.messageBoxes.size(), 1u);
    }
}

// Cancel stops a vault export, and the folder is as it was (none here).
TEST(Export, CancellingAVaultLeavesTheFolderAsItWas)
{
    QTemporaryDir dir;
    Fixture f;
    ASSERT_TRUE(f.make(ThreeRealms()));
    const QString vault = dir.filePath(QStringLiteral("vault"));
    f.window->exportVaultTo(vault);
    ASSERT_TRUE(f.window->busy());
    f.window->cancelWork();
    ASSERT_TRUE(f.settle());
    EXPECT_TRUE(f.window->statusText().contains(QStringLiteral("cancelled"))) << f.window->statusText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(vault));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList{});
}

// A world saved into another folder still reads its own catalogue, however
// the path was written; a world opened through a symbolic link reads the
// files beside the file it leads to.
TEST(WorldFile, SavedElsewhereOrOpenedThroughALinkItReadsItsOwnCatalogue)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    for (const char* folder : {"a", "b", "links"})
        ASSERT_TRUE(root.mkpath(QLatin1StringView(folder)));
    // Its own catalogue, with a text no shipped catalogue has.
    test_support::Put(root.filePath(QStringLiteral("a/mine.toml")),
                      "[[category]]\nname = \"lore\"\n\n[[category.entry]]\ntext = \"The Mine Opens.\"\n");
    WorldInputs world = RealmA("300", 3);
    world.catalogue = QStringLiteral("mine.toml");
    const QString original = root.filePath(QStringLiteral("a/w.toml"));
    test_support::Put(original, chronicle::PrintWorld(world).c_str());
    const QString link = root.filePath(QStringLiteral("links/w.toml"));
    ASSERT_TRUE(QFile::link(original, link));

    const auto readsMine = [](Fixture& f) {
        const auto made = f.window->world();
        if (!made)
            return false;
        for (std::int64_t i = 0; i < made->size(); ++i) {
            if (made->text(i) == QStringLiteral("The Mine Opens."))
                return true;
        }
        return false;
    };
    {
        Fixture f;
        ASSERT_TRUE(f.window->openWorld(link));
        ASSERT_TRUE(f.settle());
        EXPECT_TRUE(readsMine(f)) << f.window->statusText().toStdString();
    }
    Fixture f;
    ASSERT_TRUE(f.window->openWorld(original));
    ASSERT_TRUE(f.settle());
    ASSERT_TRUE(readsMine(f)) << f.window->statusText().toStdString();
    const QString moved = root.filePath(QStringLiteral("b/w.toml"));
    f.prompts.fileAnswers.push_back(moved);
    ASSERT_TRUE(f.window->saveWorldAs());
    EXPECT_NE(test_support::Bytes(moved).indexOf("catalogue = \"../a/mine.toml\"\n"), -1) << test_support::Bytes(moved).toStdString();
    EXPECT_EQ(Companion(moved, QStringLiteral("text")), Companion(original, QStringLiteral("text")));
    ASSERT_TRUE(f.window->regenerate());
    ASSERT_TRUE(f.settle());
    EXPECT_TRUE(readsMine(f)) << f.window->statusText().toStdString();
}

// A new window starts with the catalogue of rulers and wars; a world that
// names none means the built-in one. Each entry of the list says what it
// draws, and says true: rulers and lasting wars as the catalogue has them.
// The built-in events are offered once, not also as "classic".
TEST(WorldForm, ANewWorldDrawsFromHistoryAndEachCatalogueIsDescribed)
{
    Fixture f;
    EXPECT_EQ(f.window->form().inputs().catalogue, QStringLiteral("history"));
    EXPECT_FALSE(f.window->isWindowModified());

    auto* box = f.window->form().findChild<QComboBox*>();
    for (QComboBox* each : f.window->form().findChildren<QComboBox*>()) {
        if (each->accessibleName() == QStringLiteral("Catalogue"))
            box = each;
    }
    ASSERT_EQ(box->accessibleName(), QStringLiteral("Catalogue"));
    QStringList entries;
    for (int i = 0; i < box->count(); ++i) {
        entries << box->itemText(i);
        const bool other = i == box->count() - 1;
        EXPECT_FALSE(box->itemData(i, Qt::ToolTipRole).toString().isEmpty() && !other) << entries.last().toStdString();
    }
    EXPECT_EQ(entries.size(), 4) << entries.join(u'|').toStdString();
    EXPECT_EQ(box->findData(QStringLiteral("name:classic")), -1) << entries.join(u'|').toStdString();
    auto* about = f.window->form().findChild<QLabel*>();
    for (QLabel* label : f.window->form().findChildren<QLabel*>()) {
        if (label->accessibleName() == QStringLiteral("About the catalogue"))
            about = label;
    }
    EXPECT_TRUE(about->text().contains(QStringLiteral("Rulers: yes"))) << about->text().toStdString();

    // A world without a catalogue is the built-in one; one naming classic
    // shows it as the built-in events read from their file.
    WorldInputs world = ThreeRealms();
    world.catalogue.reset();
    f.window->form().setInputs(world);
    EXPECT_EQ(f.window->form().inputs().catalogue, std::nullopt);
    EXPECT_TRUE(box->currentText().startsWith(QStringLiteral("Built-in")));
    world.catalogue = QStringLiteral("classic");
    f.window->form().setInputs(world);
    EXPECT_EQ(f.window->form().inputs().catalogue, QStringLiteral("classic"));
    EXPECT_NE(box->currentText(), entries[0]);

    for (const world_window::CatalogueAbout& known : world_window::KnownCatalogues()) {
        SCOPED_TRACE(known.name.isEmpty() ? std::string("built-in") : known.name.toStdString());
        std::shared_ptr<const engine::Catalogue> read;
        if (known.name.isEmpty()) {
            read = std::make_shared<engine::Catalogue>(engine::BuiltInCatalogue());
        } else {
            auto selected = chronicle::SelectCatalogue(known.name, QStringLiteral(YEARSMITH_SOURCE_DIR "/data/catalogues"));
            ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const engine::Catalogue>>(selected));
            read = std::get<std::shared_ptr<const engine::Catalogue>>(selected);
        }
        bool lasting = false;
        for (const engine::EntryTable& category : read->categories) {
            for (const engine::CatalogueEntry& entry : category.entries)
                lasting = lasting || entry.lasts();
        }
        EXPECT_EQ(read->rulers.has_value(), known.rulers);
        EXPECT_EQ(lasting, known.wars);
        EXPECT_EQ(*read == engine::BuiltInCatalogue(), known.name.isEmpty() || known.sameAsBuiltIn);
    }
}

// Leaving a year's field tells a fault of the range that lies with it, and
// only then: the other field's fault waits for its own field or the making.
TEST(WorldForm, LeavingAYearTellsARangeFaultThatIsItsOwn)
{
    Fixture f;
    WorldInputs world = RealmA("9999");
    f.window->form().setInputs(world);
    auto* to = f.window->form().findChildren<QLineEdit*>().value(0);
    auto* from = to;
    for (QLineEdit* field : f.window->form().findChildren<QLineEdit*>()) {
        if (field->accessibleName() == QStringLiteral("To"))
            to = field;
        if (field->accessibleName() == QStringLiteral("From"))
            from = field;
    }
    emit from->editingFinished();
    EXPECT_EQ(f.window->form().fromMessage(), QString());
    EXPECT_EQ(f.window->form().toMessage(), QString());
    emit to->editingFinished();
    EXPECT_EQ(f.window->form().toMessage(), QStringLiteral("Current year cannot be greater than 8,241"));
}

// The letter after '&' in a text, or none ("&&" is an ampersand).
std::optional<QChar> Mnemonic(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return std::nullopt;
}

// Alt and a menu's letter opens the menu from anywhere in the window: no
// label or button of the window takes one, and no two take the same.
TEST(Keys, NoMnemonicOfTheWindowTakesAMenusLetter)
{
    Fixture f;
    QSet<QChar> menus;
    for (QAction* menu : f.window->menuBar()->actions()) {
        if (const auto letter = Mnemonic(menu->text()))
            menus.insert(*letter);
    }
    EXPECT_EQ(menus, (QSet<QChar>{u'f', u'w', u'h'}));
    QMap<QChar, QString> taken;
    const auto check = [&](const QString& text) {
        const std::optional<QChar> letter = Mnemonic(text);
        if (!letter)
            return;
        EXPECT_FALSE(menus.contains(*letter)) << text.toStdString();
        EXPECT_FALSE(taken.contains(*letter)) << text.toStdString() << " and " << taken.value(*letter).toStdString();
        taken.insert(*letter, text);
    };
    for (QLabel* label : f.window->findChildren<QLabel*>()) {
        if (label->buddy())
            check(label->text());
    }
    for (QAbstractButton* button : f.window->findChildren<QAbstractButton*>())
        check(button->text());
    for (QGroupBox* group : f.window->findChildren<QGroupBox*>())
        check(group->title());
    EXPECT_TRUE(taken.contains(u'k'));  // Make world
}

// Each of the window's keys works while a text field has the focus: none
// is a key the field edits with, which it would take first.
TEST(Keys, EachShortcutWorksFromEveryKindOfField)
{
    Fixture f;
    WorldInputs world = RealmA("100");
    world.ages = {QStringLiteral("AA,0,1,forward,First Age")};
    f.window->form().setInputs(world);
    f.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));

    QList<QWidget*> fields;
    for (QWidget* field : f.window->form().findChildren<QWidget*>()) {
        const QString name = field->accessibleName();
        if (name == QStringLiteral("From") || name == QStringLiteral("Ages") || name == QStringLiteral("Largest step"))
            fields << field;
    }
    ASSERT_EQ(fields.size(), 3);
    QList<QAction*> actions;
    for (QAction* action : f.window->findChildren<QAction*>()) {
        if (!action->shortcut().isEmpty())
            actions << action;
    }
    ASSERT_GE(actions.size(), 9);
    // The keys the menus show.
    const auto key = [&](const QString& text) {
        for (QAction* action : actions) {
            if (action->text() == text)
                return action->shortcut();
        }
        return QKeySequence();
    };
    EXPECT_EQ(key(QStringLiteral("&Export…")), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    EXPECT_EQ(key(QStringLiteral("&Make World")), QKeySequence(Qt::CTRL | Qt::Key_R));

    for (QWidget* field : fields) {
        for (QAction* action : actions) {
            SCOPED_TRACE(field->accessibleName().toStdString() + " " + action->text().toStdString() + " " +
                         action->shortcut().toString().toStdString());
            // Every command stops at its first question or dialog: the
            // inputs are changed, and the scripted user cancels.
            f.window->form().setSeed(5);
            QWidget* target = field;
            if (auto* spin = qobject_cast<QSpinBox*>(field))
                target = spin->findChild<QLineEdit*>();
            target->setFocus();
            ASSERT_TRUE(target->hasFocus());
            QSignalSpy triggered(action, &QAction::triggered);
            QTest::keySequence(target, action->shortcut());
            EXPECT_EQ(triggered.count(), 1);
            ASSERT_TRUE(f.settle());
            ASSERT_TRUE(f.window->isVisible());
            if (f.window->guideWindow())
                f.window->guideWindow()->close();
            f.window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
        }
    }
}

// The export's dialog says Export and opens on the filter of the name it
// offers; the format chosen last is offered next.
TEST(Export, TheDialogIsTitledExportAndItsFilterFollowsTheFormat)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    Fixture f(&settings);
    ASSERT_TRUE(f.make(ThreeRealms()));
    const QString csv = dir.filePath(QStringLiteral("world.csv"));
    ASSERT_TRUE(f.run(QStringLiteral("&Export…"), csv));
    ASSERT_TRUE(f.run(QStringLiteral("&Export…"), QString()));
    ASSERT_EQ(f.prompts.fileDialogs.size(), 2u);
    const platform::FileDialogSpec first = f.prompts.fileDialogs[0].settings;
    EXPECT_EQ(first.title, QStringLiteral("Export"));
    EXPECT_TRUE(first.fileName.endsWith(QStringLiteral("chronicle.html"))) << first.fileName.toStdString();
    EXPECT_TRUE(first.filter.contains(QStringLiteral("Web page (*.html)|*.html"))) << first.filter.toStdString();
    EXPECT_TRUE(f.prompts.fileDialogs[1].settings.fileName.endsWith(QStringLiteral("chronicle.csv")));
    EXPECT_TRUE(test_support::Bytes(csv).startsWith("realm,year,"));
}

// A vault whose notes were edited since it was written is replaced only
// when the user says so: the question names the notes and defaults to
// Cancel, which leaves every note as it was. A folder that is not there yet
// is made.
TEST(Export, EditedVaultNotesAreReplacedOnlyWhenTheUserSaysSo)
{
    const struct {
        const char* what;
        MsgResult answer;
        bool replaced;
    } cases[] = {
        {"cancelled", MsgResult::Cancel, false},
        {"replaced", MsgResult::Yes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        Fixture f;
        ASSERT_TRUE(f.make(ThreeRealms()));
        const QString vault = dir.filePath(QStringLiteral("new/vault"));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("new"))));
        ASSERT_TRUE(f.run(QStringLiteral("Export &Vault…"), vault));
        const QString note = vault + QStringLiteral("/Realms/Rohan.md");
        const QByteArray written = test_support::Bytes(note);
        ASSERT_FALSE(written.isEmpty()) << f.window->statusText().toStdString();
        test_support::Put(note, written + "\nMy own words.\n");
        const QByteArray edited = test_support::Bytes(note);

        f.prompts.messageAnswers.push_back(c.answer);
        ASSERT_TRUE(f.run(QStringLiteral("Export &Vault…"), vault));
        ASSERT_EQ(f.prompts.messageBoxes.size(), 1u);
        const platform::MessageBoxSpec& asked = f.prompts.messageBoxes[0];
        EXPECT_TRUE(asked.text.contains(QStringLiteral("Realms/Rohan.md"))) << asked.text.toStdString();
        EXPECT_EQ(asked.buttons, platform::MsgButtons::YesCancel);
        EXPECT_EQ(asked.defaultButton, MsgResult::Cancel);
        EXPECT_EQ(asked.yesText, QStringLiteral("Replace"));
        EXPECT_EQ(test_support::Bytes(note), c.replaced ? written : edited);
    }
}

// The timeline has half the height or more, and keeps the height it is
// given; the event column takes the width the other columns leave.
TEST(Layout, TheTimelineHasHalfTheHeightAndKeepsItsSize)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    QList<int> sizes;
    {
        Fixture f(&settings);
        f.window->resize(1024, 700);
        ASSERT_TRUE(f.make(ThreeRealms()));
        QTest::qWait(20);
        auto* timeline = &f.window->timelineView();
        auto* split = qobject_cast<QSplitter*>(timeline->parentWidget());
        ASSERT_NE(split, nullptr);
        EXPECT_GE(split->sizes()[0], split->sizes()[1]) << split->sizes()[0] << " " << split->sizes()[1];
        EXPECT_GE(split->handleWidth(), 6);
        auto* table = f.window->findChild<QTableView*>();
        ASSERT_NE(table, nullptr);
        int widths = 0;
        for (int column = 0; column < table->model()->columnCount(); ++column)
            widths += table->columnWidth(column);
        EXPECT_EQ(widths, table->viewport()->width());
        EXPECT_GE(table->columnWidth(world_window::ChronicleTableModel::Event), 200)
            << "form " << f.window->form().parentWidget()->width() << " table " << table->viewport()->width();
        split->setSizes({500, 120});
        sizes = split->sizes();
        f.prompts.messageAnswers.push_back(MsgResult::No);
        ASSERT_TRUE(f.window->close());
    }
    Fixture again(&settings);
    again.window->resize(1024, 700);
    QTest::qWait(20);
    auto* split = qobject_cast<QSplitter*>(again.window->timelineView().parentWidget());
    EXPECT_EQ(split->sizes(), sizes);
}

// Help's guide is offline, and its link shows the manual page as text.
TEST(Help, GettingStartedLeadsToTheManualPagesText)
{
    Fixture f;
    for (QAction* action : f.window->findChildren<QAction*>()) {
        if (action->text() == QStringLiteral("&Getting Started"))
            action->trigger();
    }
    ASSERT_NE(f.window->guideWindow(), nullptr);
    EXPECT_TRUE(f.window->guideWindow()->shownText().contains(QStringLiteral("Make world")));
    auto* text = f.window->guideWindow()->findChild<QTextBrowser*>();
    emit text->anchorClicked(QUrl(QStringLiteral("manual:yearsmith-world")));
    const QString manual = f.window->guideWindow()->shownText();
    EXPECT_TRUE(manual.contains(QStringLiteral("yearsmith-world - build the history"))) << manual.left(300).toStdString();
    static const QRegularExpression roff(QStringLiteral(R"(^\.[A-Z]|\\f)"), QRegularExpression::MultilineOption);
    EXPECT_FALSE(manual.contains(roff)) << manual.toStdString();
}

TEST(Help, TheManualPagesRoffReadsAsText)
{
    const struct {
        const char* roff;
        const char* text;
    } cases[] = {
        {".SH NAME\nyearsmith-world \\- a window\n", "NAME\nyearsmith-world - a window\n"},
        {".B yearsmith-world\n.RI [ FILE ]\n.br\n.BR \\-\\-help \" | \" \\-\\-version\n",
         "yearsmith-world [FILE]\n\n--help | --version\n"},
        {"one\n.PP\ntwo \\fBbold\\fR words\n.TP\n.I three\n", "one\n\ntwo bold words\n\nthree\n"},
        {"a\n.nf\nx = 1   # one\n  y\n.fi\nb \\(dqc\\(dq\n", "a\n\nx = 1   # one\n  y\n\nb \"c\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roff);
        EXPECT_EQ(world_window::ManualText(QString::fromUtf8(c.roff)), QString::fromUtf8(c.text));
    }
}

} // namespace
