// Yearsmith World's window on the offscreen platform: the form's checks and
// messages, world files saved and opened (the chronicle byte for byte the
// companion's for the same file), exports through the atomic writer (a full
// disk too), cancelling a long making, the question before closing, the
// table's filter, and the timeline beside the table.
#include "world_window/world_window.h"

#include "timeline_view/timeline_view.h"
#include "world_window/world_form.h"

#include "file_bytes.h"
#include "scripted_prompts.h"
#include "small_disk.h"

#include <QAccessible>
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

    Fixture()
    {
        world_window::WorldServices services;
        services.prompts = &prompts;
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
    // whole is refused (with the companion's message under the form).
    const struct {
        const char* what;
        std::function<void(WorldInputs&)> change;
        QString from, to, realms;
        bool worldRefused;
    } cases[] = {
        {"a year that is no year", [](WorldInputs& w) { w.from = QStringLiteral("1,000"); }, notAYear, {}, {}, false},
        {"no current year", [](WorldInputs& w) { w.to.clear(); }, {}, noYear, {}, false},
        {"no realm", [](WorldInputs& w) { w.realms.clear(); }, {}, {},
         QStringLiteral("Name at least one realm: Add makes one"), false},
        {"a realm named twice", [](WorldInputs& w) { w.realms = {QStringLiteral("A"), QStringLiteral("A")}; }, {}, {},
         twice, false},
        {"the founding year after the current year",
         [](WorldInputs& w) {
             w.from = QStringLiteral("20");
             w.to = QStringLiteral("10");
         },
         {}, {}, {}, true},
        {"a pin of a realm the world lacks",
         [](WorldInputs& w) { w.pins = {WorldPin{QStringLiteral("Nowhere"), QStringLiteral("5"), QStringLiteral("x")}}; },
         {}, {}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        WorldInputs world;
        world.realms = {QStringLiteral("A")};
        world.from = QStringLiteral("0");
        world.to = QStringLiteral("100");
        c.change(world);
        f.window->form().setInputs(world);
        // The form refuses its fields at once; the world as a whole is
        // refused when the making has read its files.
        EXPECT_EQ(f.window->regenerate(), c.worldRefused);
        ASSERT_TRUE(f.settle());
        EXPECT_EQ(f.window->form().fromMessage(), c.from);
        EXPECT_EQ(f.window->form().toMessage(), c.to);
        EXPECT_EQ(f.window->form().realmsMessage(), c.realms);
        EXPECT_EQ(!f.window->form().worldMessage().isEmpty(), c.worldRefused) << f.window->form().worldMessage().toStdString();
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
    WorldInputs small;
    small.realms = {QStringLiteral("A")};
    small.from = QStringLiteral("0");
    small.to = QStringLiteral("100");
    small.seed = 1;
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
        pinned += world->line(i).kind == static_cast<std::uint8_t>(chronicle::LineKind::Pinned);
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
    WorldInputs world;
    world.realms = {QStringLiteral("A")};
    world.from = QStringLiteral("0");
    world.to = QStringLiteral("300");
    world.seed = 3;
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

} // namespace
