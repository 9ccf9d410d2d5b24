/*
 * The main window of the world maker: a form of inputs on the left, and on the right a timeline
 * over a chronicle table, each in a splitter with a visible grip. Making a world, and filtering
 * its lines, go through runJob, which hands the work to a WindowJob off the window's thread and
 * then runs a `done` step that shows the world, the refusal or the cancellation. While a big world
 * is made, showFirstLines shows an early store of its first lines, and makingCancelled puts back
 * the world from before. The timeline and the table follow each other through selectLine and the
 * lineSelected signal, and rowFollowsTimeline_ stops the echo. The window counts as modified when
 * the form's inputs differ from savedInputs_.
 */
#include "world_window/world_window.h"

#include "chronicle/request_builder.h"
#include "chronicle/shipped_files.h"
#include "platform/prompts.h"
#include "platform/save_question.h"
#include "timeline_view/timeline_view.h"
#include "world_window/guide_window.h"
#include "world_window/store_timeline_source.h"
#include "world_window/window_job.h"
#include "world_window/world_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace world_window {

namespace {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

// The program's name, at the end of the window title and as the title of every message box here.
const QString kTitle = QStringLiteral("Yearsmith World");
// The shipped catalogue that a new window starts with, but only when the catalogue folder has one
// by this name.
const QString kNewWorldCatalogue = QStringLiteral("history");

// A splitter whose handle shows: a band with a grip in its middle, where
// the default is a sliver of the window's colour.
class VisibleSplitter final : public QSplitter {
public:
    using QSplitter::QSplitter;

protected:
    // Qt calls this for each handle the splitter adds, so every handle is drawn by Handle below.
    QSplitterHandle* createHandle() override { return new Handle(orientation(), this); }

private:
    class Handle final : public QSplitterHandle {
    public:
        using QSplitterHandle::QSplitterHandle;

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            // The whole band is filled in the palette's Mid colour, then five 2x2 squares are
            // drawn 5 px apart along the band, through its centre. With a centre at (50, 4) in a
            // vertical splitter, the squares sit at x = 40, 45, 50, 55 and 60.
            painter.fillRect(rect(), palette().color(QPalette::Mid));
            painter.setPen(palette().color(QPalette::Dark));
            const QPoint centre = rect().center();
            for (int i = -2; i <= 2; ++i) {
                const QPoint dot = orientation() == Qt::Vertical ? centre + QPoint(i * 5, 0) : centre + QPoint(0, i * 5);
                painter.drawRect(QRect(dot - QPoint(1, 1), QSize(2, 2)));
            }
        }
    };
};

// What a making came to: a world, or the refusal of its inputs.
struct Making {
    // Null when the request is refused, and also when MakeWorld was cancelled, which leaves no
    // refusal either.
    std::unique_ptr<WorldStore> world;
    std::optional<chronicle::UsageError> refusal;
    WorldFault fault = WorldFault::Whole;  // the input the refusal is about
};

// The input a refused world is refused for: the first one without which
// it is taken. The catalogue, calendar and pins are checked after the
// years and realms, so a world refused with one of them and taken without
// it is refused for it.
WorldFault FaultOf(const chronicle::OptionValues& options, const std::atomic<bool>& cancelled)
{
    using chronicle::Option;
    // The inputs tried in this order; the first whose removal lets the request build is blamed.
    const struct {
        WorldFault fault;
        std::initializer_list<Option> inputs;
    } suspects[] = {
        {WorldFault::Catalogue, {Option::Catalogue}},
        {WorldFault::Pins, {Option::Pin}},
        {WorldFault::Calendar, {Option::Calendar, Option::Age, Option::Era}},
    };
    for (const auto& suspect : suspects) {
        // A full copy, so each suspect is taken away on its own and the others stay.
        chronicle::OptionValues without = options;
        bool given = false;
        for (Option input : suspect.inputs) {
            // An input that was never given cannot be blamed, even if the rebuilt request is
            // taken.
            given = given || options.given(input);
            without.clear(input);
        }
        if (suspect.fault == WorldFault::Pins) {
            // A world file's pins come by their parts.
            given = given || !options.pinFields.empty();
            without.pinFields.clear();
        }
        // Checked before each rebuild, since BuildRequest may read the catalogue and calendar
        // files again. A cancel ends the search with Whole.
        if (cancelled)
            break;
        // Up to three more builds. With a catalogue and a bad pin both given, the build without
        // the catalogue is still refused, and the one without pins is taken, so the answer is
        // Pins.
        if (given && std::holds_alternative<chronicle::ChronicleRequest>(chronicle::BuildRequest(without, &cancelled)))
            return suspect.fault;
    }
    // Reached when no single suspect explains the refusal, or when the search was cancelled.
    return WorldFault::Whole;
}

// Builds the request of the options, with the seed drawn for a world
// without one, and makes its world; or tells why not. The catalogue and
// calendar files are read here, as the world is made.
void MakeFromOptions(const chronicle::OptionValues& options, std::uint32_t drawnSeed, MakingProgress& progress,
                     Making& made)
{
    // This runs inside the job's work, and the cancel flag lets a long build stop early.
    std::variant<chronicle::ChronicleRequest, chronicle::UsageError> built =
        chronicle::BuildRequest(options, &progress.cancelled);
    if (auto* refused = std::get_if<chronicle::UsageError>(&built)) {
        made.refusal = std::move(*refused);
        // Finding the fault costs more builds on the same thread, before the job reports done.
        made.fault = FaultOf(options, progress.cancelled);
        return;
    }
    auto& plan = std::get<chronicle::ChronicleRequest>(built);
    // A seed in the options wins. The drawn seed is drawn earlier, on the window's thread, so the
    // window can show it afterwards.
    if (!options.given(chronicle::Option::Seed))
        plan.seed = drawnSeed;
    // On cancel this leaves world null and no refusal, and regenerate's `done` tells this case by
    // job_->cancelled().
    made.world = MakeWorld(plan, progress);
}
} // namespace

WorldWindow::WorldWindow(WorldServices services, QWidget* parent) : QMainWindow(parent), services_(std::move(services))
{
    // Builds the form, the timeline, the table and the status bar first; the connections below use
    // progress_ and form_, which it makes.
    buildCentre();
    buildMenus();

    // Parented to the window, yet deleted by hand in the destructor, so the work stops before the
    // members it uses go.
    job_ = new WindowJob(this);
    connect(job_, &WindowJob::percentChanged, progress_, &QProgressBar::setValue);
    // The making offers its first lines through this signal; see showFirstLines.
    connect(job_, &WindowJob::firstLinesMade, this, &WorldWindow::showFirstLines);

    // A new window has one realm and a range to start from.
    using chronicle::Option;
    using chronicle::StartingValue;
    // Each of these starting values is dereferenced, so each must exist for its option.
    chronicle::WorldInputs start;
    start.realms = {*StartingValue(Option::Realm)};
    start.from = *StartingValue(Option::From);
    start.to = *StartingValue(Option::To);
    // A new world draws from the catalogue with rulers and wars that last;
    // a world file without a catalogue still means the built-in one.
    if (chronicle::ShippedNames(services_.catalogueFolder).contains(kNewWorldCatalogue))
        start.catalogue = kNewWorldCatalogue;
    form_->setInputs(start);
    // Read back from the form rather than taken from `start`, so that updateTitle and
    // inputsChanged compare like with like and a fresh window is not modified.
    savedInputs_ = form_->inputs();
    updateTitle();

    // Settings are optional. Restoring runs after the splitters exist; when nothing was saved, the
    // empty data is refused and the defaults set in buildCentre stay.
    if (services_.settings) {
        restoreGeometry(services_.settings->value(QStringLiteral("window/geometry")).toByteArray());
        splitter_->restoreState(services_.settings->value(QStringLiteral("window/splitter")).toByteArray());
        rightSplitter_->restoreState(services_.settings->value(QStringLiteral("window/timelineSplitter")).toByteArray());
    }
}

WorldWindow::~WorldWindow()
{
    // The view outlives this window's members: it lets go of the source first.
    timeline_->setSource(nullptr);
    // The work under way stops before the window's members go.
    delete job_;
    // Cleared so that busy() reads false for anything that asks during the rest of teardown.
    job_ = nullptr;
}

bool WorldWindow::busy() const
{
    // False once the job is gone, as in the destructor.
    return job_ && job_->busy();
}

void WorldWindow::buildCentre()
{
    FormServices formServices;
    formServices.catalogueFolder = services_.catalogueFolder;
    formServices.calendarFolder = services_.calendarFolder;
    // The file dialog opens at offeredPath, and a chosen file's folder is remembered for the next
    // dialog.
    formServices.chooseFile = [this](const QString& filter) -> std::optional<QString> {
        std::optional<QString> path = services_.prompts->openFileName({filter, offeredPath(QString()), false, false});
        if (path)
            rememberFolder(*path);
        return path;
    };
    form_ = new WorldForm(std::move(formServices));
    connect(form_, &WorldForm::changed, this, &WorldWindow::inputsChanged);
    connect(form_, &WorldForm::newSeedRequested, this, &WorldWindow::newSeed);
    formScroll_ = new QScrollArea;
    // Resizable, so the form follows the scroll area's width and only scrolls up and down.
    formScroll_->setWidget(form_);
    formScroll_->setWidgetResizable(true);
    formScroll_->setAccessibleName(tr("World inputs"));
    makeButton_ = new QPushButton(tr("Ma&ke world"));
    makeButton_->setAccessibleName(tr("Make world"));
    makeButton_->setToolTip(tr("Makes the world of the inputs (Ctrl+R)."));
    connect(makeButton_, &QPushButton::clicked, this, &WorldWindow::regenerate);
    auto* formPane = new QWidget;
    auto* formLayout = new QVBoxLayout(formPane);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->addWidget(formScroll_, 1);
    formLayout->addWidget(makeButton_);

    timeline_ = new timeline::TimelineView;
    timeline_->setAccessibleName(tr("Timeline"));
    timeline_->setMinimumHeight(120);
    // A focus only moves the table's row; an activation may also clear the filters to reach a
    // hidden line (see selectLine).
    connect(timeline_, &timeline::TimelineView::lineFocused, this, [this](qint64 line) { selectLine(line, false); });
    connect(timeline_, &timeline::TimelineView::lineActivated, this, [this](qint64 line) { selectLine(line, true); });

    auto* tableArea = new QWidget;
    auto* tableLayout = new QVBoxLayout(tableArea);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    auto* filters = new QHBoxLayout;
    realmFilter_ = new QComboBox;
    realmFilter_->setAccessibleName(tr("Show realm"));
    categoryFilter_ = new QComboBox;
    categoryFilter_->setAccessibleName(tr("Show category"));
    auto* realmLabel = new QLabel(tr("Show r&ealm:"));
    realmLabel->setBuddy(realmFilter_);
    auto* categoryLabel = new QLabel(tr("Show categor&y:"));
    categoryLabel->setBuddy(categoryFilter_);
    filters->addWidget(realmLabel);
    filters->addWidget(realmFilter_, 1);
    filters->addWidget(categoryLabel);
    filters->addWidget(categoryFilter_, 1);
    tableLayout->addLayout(filters);
    model_ = new ChronicleTableModel(this);
    tableView_ = new QTableView;
    tableView_->setAccessibleName(tr("Chronicle"));
    tableView_->setModel(model_);
    tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView_->setWordWrap(false);
    // Fixed row heights: the view never measures the rows it does not show.
    tableView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The font's height plus 6 px of room, the same for every row.
    tableView_->verticalHeader()->setDefaultSectionSize(tableView_->fontMetrics().height() + 6);
    // The event takes the width the other columns leave.
    QHeaderView* header = tableView_->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(ChronicleTableModel::Event, QHeaderView::Stretch);
    // The other columns are as wide as their usual contents, in characters.
    const int character = tableView_->fontMetrics().averageCharWidth();
    const struct {
        int column;
        int characters;
    } widths[] = {
        {ChronicleTableModel::Year, 9},  {ChronicleTableModel::Realm, 10}, {ChronicleTableModel::Category, 11},
        {ChronicleTableModel::Ruler, 14}, {ChronicleTableModel::Cause, 10},
    };
    for (const auto& width : widths)
        tableView_->setColumnWidth(width.column, width.characters * character + 16);
    tableLayout->addWidget(tableView_);
    connect(tableView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Skipped while selectLine moves the row, so the timeline is not sent back to the
                // line it just focused.
                if (current.isValid() && !rowFollowsTimeline_)
                    emit lineSelected(model_->lineOf(current.row()));
            });
    // Showing a line does not focus back: the row stays the one chosen.
    connect(this, &WorldWindow::lineSelected, timeline_, &timeline::TimelineView::showLine);
    // activated fires only on the user's choice, not on setCurrentIndex, so setFilter calls
    // filterChosen itself.
    connect(realmFilter_, &QComboBox::activated, this, &WorldWindow::filterChosen);
    connect(categoryFilter_, &QComboBox::activated, this, &WorldWindow::filterChosen);

    // The timeline and the table share the height, half each to start with.
    rightSplitter_ = new VisibleSplitter(Qt::Vertical);
    rightSplitter_->setAccessibleName(tr("Timeline and chronicle"));
    rightSplitter_->setHandleWidth(8);
    rightSplitter_->setChildrenCollapsible(false);
    rightSplitter_->addWidget(timeline_);
    rightSplitter_->addWidget(tableArea);
    rightSplitter_->setStretchFactor(0, 1);
    rightSplitter_->setStretchFactor(1, 1);
    // Equal sizes given as a ratio; equal stretch keeps the halves when the window grows.
    rightSplitter_->setSizes({1000, 1000});

    splitter_ = new VisibleSplitter(Qt::Horizontal);
    splitter_->setHandleWidth(8);
    splitter_->addWidget(formPane);
    splitter_->addWidget(rightSplitter_);
    // Only the right side grows with the window; the form keeps its width.
    splitter_->setStretchFactor(1, 1);
    // The form as wide as it needs, without a scroll bar across it.
    const int formWidth = form_->minimumSizeHint().width() + formScroll_->verticalScrollBar()->sizeHint().width() +
                          2 * formScroll_->frameWidth();
    formScroll_->setMinimumWidth(formWidth);
    splitter_->setSizes({formWidth, 1000});
    setCentralWidget(splitter_);

    // Hidden until runJob shows it with the cancel button.
    progress_ = new QProgressBar;
    progress_->setAccessibleName(tr("Progress"));
    progress_->setRange(0, 100);
    progress_->hide();
    cancel_ = new QPushButton(tr("Cancel"));
    cancel_->setAccessibleName(tr("Cancel"));
    cancel_->hide();
    connect(cancel_, &QPushButton::clicked, this, &WorldWindow::cancelWork);
    status_ = new QLabel;
    // The status line is read by its text (its accessible name).
    statusBar()->addWidget(status_, 1);
    statusBar()->addPermanentWidget(progress_);
    statusBar()->addPermanentWidget(cancel_);
    // A first size only; restoreGeometry in the constructor replaces it when settings hold one.
    resize(1100, 720);
}

void WorldWindow::buildMenus()
{
    // The window's own keys are none that a text field edits with (Ctrl+A,
    // C, X, V, Z, Y, E, K, U, …), so that each works from any field; the
    // form's mnemonics take none of the menus' letters.
    const auto add = [](QMenu* menu, const QString& text, const QKeySequence& key, auto&& slot) {
        QAction* action = menu->addAction(text);
        action->setShortcut(key);
        QObject::connect(action, &QAction::triggered, slot);
        return action;
    };
    QMenu* file = menuBar()->addMenu(tr("&File"));
    add(file, tr("&Open World…"), QKeySequence(Qt::CTRL | Qt::Key_O), [this] { openWorldChosen(); });
    add(file, tr("&Save World"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { saveWorld(); });
    add(file, tr("Save World &As…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { saveWorldAs(); });
    file->addSeparator();
    add(file, tr("&Export…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), [this] { exportChosen(); });
    add(file, tr("Export &Vault…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), [this] { exportVaultChosen(); });
    add(file, tr("Open in &Yearsmith…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Y), [this] { openInYearsmith(); });
    file->addSeparator();
    add(file, tr("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });

    QMenu* world = menuBar()->addMenu(tr("&World"));
    regenerateAction_ = add(world, tr("&Make World"), QKeySequence(Qt::CTRL | Qt::Key_R), [this] { regenerate(); });
    add(world, tr("New &Seed"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), [this] { newSeed(); });
    // Escape cancels whatever job runs, a making or a filtering.
    add(world, tr("&Cancel"), QKeySequence(Qt::Key_Escape), [this] { cancelWork(); });

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    add(help, tr("&Getting Started"), QKeySequence(Qt::Key_F1), [this] { showGettingStarted(); });
    add(help, tr("The &Manual Page"), QKeySequence(), [this] { showManual(); });
    help->addSeparator();
    help->addAction(tr("&About Yearsmith World"), this, &WorldWindow::showAbout);
}

QString WorldWindow::statusText() const
{
    return status_->text();
}

void WorldWindow::updateTitle()
{
    const QString name = worldFile_.isEmpty() ? tr("Untitled") : QFileInfo(worldFile_).fileName();
    // "[*]" is where Qt shows the modified mark while windowModified is set.
    setWindowTitle(name + QStringLiteral("[*] - ") + kTitle);
    setWindowModified(form_->inputs() != savedInputs_);
}

void WorldWindow::inputsChanged()
{
    // Only the mark changes here; the name in the title changes with the world file.
    setWindowModified(form_->inputs() != savedInputs_);
}

void WorldWindow::reportFailure(const QString& text)
{
    status_->setText(text);
    services_.prompts->messageBox({text, kTitle, MsgIcon::Exclamation, MsgButtons::Ok, MsgResult::Ok});
}

std::optional<chronicle::OptionValues> WorldWindow::formOptions()
{
    // On failure the form keeps its refusal, and regenerate reads it with form_->refusal().
    if (!form_->check())
        return std::nullopt;
    chronicle::OptionValues options;
    options.calendarFolder = services_.calendarFolder;
    options.catalogueFolder = services_.catalogueFolder;
    // Empty for an untitled world; otherwise the world file's folder goes to ApplyWorld.
    const QString folder = worldFile_.isEmpty() ? QString() : chronicle::WorldFileFolder(worldFile_);
    chronicle::ApplyWorld(form_->inputs(), folder, options);
    const PageOptions page = form_->pageOptions();
    // Each page option is set only when it differs from the plain page: an empty title, a shown
    // seed and no Lf add nothing.
    if (!page.title.isEmpty())
        options.set(chronicle::Option::Title, page.title);
    if (!page.showSeed)
        options.set(chronicle::Option::NoSeed, QStringList());
    if (page.lf)
        options.set(chronicle::Option::Lf, QStringList());
    return options;
}

void WorldWindow::runJob(const QString& what, bool measured, std::function<void(MakingProgress&)> work,
                         std::function<void()> done)
{
    // A range of 0 to 0 makes the bar a moving busy sign, for work whose share done is not
    // measured.
    progress_->setRange(0, measured ? 100 : 0);
    progress_->setValue(0);
    progress_->show();
    cancel_->show();
    status_->setText(what);
    // The filters stay off while work runs, and filterChosen also refuses while busy.
    realmFilter_->setEnabled(false);
    categoryFilter_->setEnabled(false);
    job_->run(std::move(work), [this, done = std::move(done)] {
        progress_->hide();
        cancel_->hide();
        realmFilter_->setEnabled(true);
        categoryFilter_->setEnabled(true);
        // `done` may start the next work (a world file read is then made).
        done();
        // Sent after `done`, so anyone listening sees the world or the message already shown.
        emit jobFinished();
        // Set by closeEvent. close() goes through closeEvent again, which cancels once more if
        // `done` has started new work.
        if (closeWhenDone_)
            close();
    });
}

void WorldWindow::cancelWork()
{
    job_->cancel();
}

bool WorldWindow::regenerate()
{
    // False when busy or refused; true once the job has started, before any world is made.
    if (busy())
        return false;
    std::optional<chronicle::OptionValues> options = formOptions();
    if (!options) {
        status_->setText(tr("The world was not made: %1").arg(form_->refusal()));
        tellRefusal(form_->refusal(), nullptr);
        return false;
    }
    // Zero when the form gives a seed. Otherwise the seed is drawn now, on this thread, and shown
    // in the form after the making.
    const std::uint32_t drawnSeed = form_->inputs().seed ? 0 : services_.drawSeed();
    // Shared by both steps, so the result outlives whichever step ends last.
    auto made = std::make_shared<Making>();
    runJob(tr("Making the world…"), true,
           [made, options = *options, drawnSeed](MakingProgress& progress) {
               MakeFromOptions(options, drawnSeed, progress, *made);
           },
           [this, made, options = *options, drawnSeed] {
               // Checked first: a cancelled making may leave neither a world nor a refusal.
               if (job_->cancelled()) {
                   makingCancelled();
                   return;
               }
               if (made->refusal) {
                   showRefusal(made->refusal->message, made->fault);
                   return;
               }
               // The options of the world now shown.
               worldOptions_ = options;
               // A drawn seed is shown in the form; a given one already is.
               form_->showDrawnSeed(options.given(chronicle::Option::Seed) ? std::nullopt
                                                                           : std::optional<std::uint32_t>(drawnSeed));
               showWorld(std::move(made->world));
           });
    return true;
}

void WorldWindow::makingCancelled()
{
    // Set only while first lines are shown in place of world_; the view takes the old source back
    // before the first lines' source is let go.
    if (firstLinesSource_) {
        // The world before comes back, every line of it (or none).
        model_->setStore(world_);
        timeline_->setSource(timelineSource_.get());
        firstLinesSource_.reset();
        // The combos go back to their first entries, "Every realm" and "Every category".
        realmFilter_->setCurrentIndex(0);
        categoryFilter_->setCurrentIndex(0);
    }
    status_->setText(world_ ? tr("Making the world was cancelled; the world shown is the one made before.")
                            : tr("Making the world was cancelled; no world is made yet."));
}

void WorldWindow::showRefusal(const QString& message, WorldFault fault)
{
    status_->setText(tr("The world was not made: %1").arg(message));
    // The form marks the field of the faulty input and returns the widget it shows, or null.
    QWidget* shown = form_->showWorldMessage(message, fault);
    tellRefusal(message, shown);
}

void WorldWindow::tellRefusal(const QString& message, QWidget* shown)
{
    // The field keeps the focus the box takes while it is open.
    QWidget* field = QApplication::focusWidget();
    if (shown)
        formScroll_->ensureWidgetVisible(shown);
    if (field && form_->isAncestorOf(field))
        formScroll_->ensureWidgetVisible(field);
    services_.prompts->messageBox(
        {tr("The world was not made: %1.").arg(message), kTitle, MsgIcon::Exclamation, MsgButtons::Ok, MsgResult::Ok});
    // The field may have been hidden while the box was open, so the focus goes back only to a
    // visible field.
    if (field && field->isVisible())
        field->setFocus();
}

void WorldWindow::showWorld(std::shared_ptr<const WorldStore> world)
{
    world_ = std::move(world);
    // The table and the timeline source share the same store through the shared pointer.
    model_->setStore(world_);
    // The view holds the source by pointer: it takes the new one before the
    // old one goes.
    auto source = std::make_shared<StoreTimelineSource>(world_);
    timeline_->setSource(source.get());
    timelineSource_ = std::move(source);
    // The first lines' source goes only after the view has the new source.
    firstLinesSource_.reset();
    realmFilter_->clear();
    // -1 stands for every realm; the others carry the realm's index, as FilterLines takes them.
    realmFilter_->addItem(tr("Every realm"), -1);
    for (int i = 0; i < world_->realmNames().size(); ++i)
        realmFilter_->addItem(world_->realmNames()[i], i);
    categoryFilter_->clear();
    // An empty category stands for every category.
    categoryFilter_->addItem(tr("Every category"), QString());
    for (const QString& name : world_->eventCategories())
        categoryFilter_->addItem(name, name);
    // After the catalogue's categories come the names of the kinds from 1 to Rising, the names
    // categoryName gives lines without a catalogue category.
    for (int k = 1; k <= static_cast<int>(engine::LineKind::Rising); ++k) {
        const QString name = engine::KindName(static_cast<engine::LineKind>(k)).toString();
        categoryFilter_->addItem(name, name);
    }
    // %L1 writes the line count with the locale's digit grouping.
    status_->setText(tr("%L1 lines, %2 realms, seed %3")
                         .arg(world_->size())
                         .arg(world_->realmNames().size())
                         .arg(world_->request().seed));
    emit worldMade();
}

void WorldWindow::showFirstLines(std::shared_ptr<const WorldStore> first)
{
    // world_ is left alone, so a cancel can bring it back.
    model_->setStore(first);
    // The view holds the source by pointer: it takes the new one before
    // the one it had goes.
    auto source = std::make_shared<StoreTimelineSource>(first);
    timeline_->setSource(source.get());
    // Non-null marks that a partial store is shown; makingCancelled and showWorld both test or
    // clear it.
    firstLinesSource_ = std::move(source);
    status_->setText(tr("Making the world… the first %L1 lines are shown.").arg(first->size()));
}

void WorldWindow::newSeed()
{
    if (busy())
        return;
    // The form now gives a seed, so regenerate draws none.
    form_->setSeed(services_.drawSeed());
    regenerate();
}

void WorldWindow::setFilter(const LineFilter& filter)
{
    // findData gives -1 for a realm not in the list, and that falls back to "Every realm".
    realmFilter_->setCurrentIndex(std::max(0, realmFilter_->findData(filter.realm)));
    // A category not in the list gives index -1, which leaves no current item, so currentData
    // reads empty and filterChosen takes every category.
    categoryFilter_->setCurrentIndex(filter.category.isEmpty() ? 0 : categoryFilter_->findData(filter.category));
    // Called directly, since setting an index by code sends no activated signal.
    filterChosen();
}

void WorldWindow::filterChosen()
{
    // Nothing to filter before the first world, and nothing while another job runs.
    if (!world_ || busy())
        return;
    LineFilter filter;
    filter.realm = realmFilter_->currentData().toInt();
    filter.category = categoryFilter_->currentData().toString();
    auto rows = std::make_shared<std::optional<std::vector<std::uint32_t>>>();
    runJob(tr("Filtering the chronicle…"), false,
           [rows, filter, store = world_](MakingProgress& progress) {
               *rows = FilterLines(*store, filter, progress.cancelled);
           },
           [this, rows, store = world_] {
               // Rows of an older world are dropped, and so are rows from a cancelled filtering.
               if (job_->cancelled() || store != world_) {
                   status_->setText(tr("Filtering was cancelled."));
                   return;
               }
               model_->setRows(std::move(*rows));
               // The rows shown against all the lines of the world.
               status_->setText(tr("%L1 of %L2 lines").arg(model_->rowCount()).arg(world_->size()));
           });
}

void WorldWindow::selectLine(std::int64_t line, bool activated)
{
    // The lines shown: the world's, or the first lines of one being made.
    const std::shared_ptr<const WorldStore>& shown = model_->store();
    if (!shown || line < 0 || line >= shown->size())
        return;
    std::optional<int> row = model_->rowOf(line);
    // A line hidden by the filter is reached only by an activation and only while no job runs;
    // nullopt rows show every line at once.
    if (!row && activated && !busy()) {
        // Every line is shown at once: no filtering to wait for.
        realmFilter_->setCurrentIndex(0);
        categoryFilter_->setCurrentIndex(0);
        model_->setRows(std::nullopt);
        row = model_->rowOf(line);
    }
    // Still hidden: a plain focus, or a job is running.
    if (!row) {
        status_->setText(tr("The table's filter hides %1; activate the mark (Enter or a double click) to show every line.")
                             .arg(model_->lineSummary(line)));
        return;
    }
    const QModelIndex index = model_->index(*row, ChronicleTableModel::Event);
    // The row follows the timeline, which keeps what it focused.
    rowFollowsTimeline_ = true;
    tableView_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    rowFollowsTimeline_ = false;
    tableView_->scrollTo(index);
    status_->setText(model_->lineSummary(line));
}

void WorldWindow::showGettingStarted()
{
    guide().showGuide();
}

void WorldWindow::showManual()
{
    guide().showManual();
}

GuideWindow& WorldWindow::guide()
{
    // Made once, as a child of this window, and then reused; each call brings it to the front.
    if (!guide_)
        guide_ = new GuideWindow(this);
    guide_->show();
    guide_->raise();
    guide_->activateWindow();
    return *guide_;
}

void WorldWindow::showAbout()
{
    // The version comes from the application object.
    services_.prompts->messageBox({tr("Yearsmith World %1\nWorlds of many realms, their histories and timelines.")
                                       .arg(QApplication::applicationVersion()),
                                   kTitle, MsgIcon::Information, MsgButtons::Ok, MsgResult::Ok});
}

bool WorldWindow::mayLeaveInputs()
{
    // An unmodified window passes without a question. Otherwise Cancel is the default answer,
    // saveWorld runs on Yes, and Stop keeps the window open.
    return !isWindowModified() ||
           platform::AskToSave(*services_.prompts,
                               {tr("Do you want to save the changes to this world?"), kTitle, MsgIcon::Exclamation,
                                MsgButtons::YesNoCancel, MsgResult::Cancel},
                               [this] { return saveWorld(); }) != platform::SaveAnswer::Stop;
}

void WorldWindow::closeEvent(QCloseEvent* event)
{
    if (!mayLeaveInputs()) {
        event->ignore();
        return;
    }
    // Work under way must end first; the job's `done` calls close() again.
    if (busy()) {
        // The work under way stops first; the window closes when it has.
        job_->cancel();
        closeWhenDone_ = true;
        // Marked saved, so the second closeEvent does not ask again about the changes just
        // answered for.
        savedInputs_ = form_->inputs();
        setWindowModified(false);
        event->ignore();
        return;
    }
    // Geometry and splitter sizes are saved only when the close is accepted.
    if (services_.settings) {
        services_.settings->setValue(QStringLiteral("window/geometry"), saveGeometry());
        services_.settings->setValue(QStringLiteral("window/splitter"), splitter_->saveState());
        services_.settings->setValue(QStringLiteral("window/timelineSplitter"), rightSplitter_->saveState());
    }
    event->accept();
}

} // namespace world_window
