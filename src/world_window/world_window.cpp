#include "world_window/world_window.h"

#include "chronicle/chronicle_writer.h"
#include "chronicle/output_sink.h"
#include "chronicle/request_builder.h"
#include "chronicle/vault_writer.h"
#include "platform/prompts.h"
#include "platform/save_question.h"
#include "platform/atomic_file_writer.h"
#include "timeline_view/timeline_view.h"
#include "world_window/store_timeline_source.h"
#include "world_window/world_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace world_window {

namespace {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

const QString kTitle = QStringLiteral("Yearsmith World");
const QString kWorldFilter = QStringLiteral("Worlds (*.toml)|*.toml|All Files(*.*)|*.*");
const QString kExportFilter =
    QStringLiteral("Text (*.txt)|*.txt|Markdown (*.md)|*.md|CSV (*.csv)|*.csv|JSON (*.json)|*.json|"
                   "Web page (*.html)|*.html|All Files(*.*)|*.*");
const QString kTextFilter = QStringLiteral("Text (*.txt)|*.txt|All Files(*.*)|*.*");

// A sink that stops the chronicle when the user cancels: the file sink it
// feeds is then never finished, and the old file stays as it was.
class CancellableSink final : public chronicle::ByteSink {
public:
    CancellableSink(chronicle::ByteSink& sink, const std::atomic<bool>& cancelled)
        : sink_(sink), cancelled_(cancelled)
    {
    }
    bool write(std::string_view bytes) override { return !cancelled_.load() && sink_.write(bytes); }
    bool finish() override { return !cancelled_.load() && sink_.finish(); }
    QString errorText() const override
    {
        return cancelled_.load() ? QObject::tr("cancelled") : sink_.errorText();
    }

private:
    chronicle::ByteSink& sink_;
    const std::atomic<bool>& cancelled_;
};

} // namespace

WorldWindow::WorldWindow(WorldServices services, QWidget* parent) : QMainWindow(parent), services_(std::move(services))
{
    buildCentre();
    buildMenus();

    poll_ = new QTimer(this);
    poll_->setInterval(100);
    connect(poll_, &QTimer::timeout, this, [this] {
        progress_->setValue(progressState_.percent.load());
        if (std::shared_ptr<const WorldStore> first = progressState_.takeFirstLines())
            showFirstLines(std::move(first));
    });

    // A new window has one realm and a range to start from.
    chronicle::WorldInputs start;
    start.realms = {tr("Realm")};
    start.from = QStringLiteral("0");
    start.to = QStringLiteral("1000");
    form_->setInputs(start);
    savedInputs_ = form_->inputs();
    updateTitle();

    if (services_.settings) {
        restoreGeometry(services_.settings->value(QStringLiteral("window/geometry")).toByteArray());
        splitter_->restoreState(services_.settings->value(QStringLiteral("window/splitter")).toByteArray());
    }
}

WorldWindow::~WorldWindow()
{
    // The view outlives this window's members: it lets go of the source first.
    timeline_->setSource(nullptr);
    if (job_) {
        progressState_.cancelled = true;
        job_->wait();
    }
}

void WorldWindow::buildCentre()
{
    FormServices formServices;
    formServices.catalogueFolder = services_.catalogueFolder;
    formServices.calendarFolder = services_.calendarFolder;
    formServices.chooseFile = [this](const QString& filter) -> std::optional<QString> {
        std::optional<QString> path = services_.prompts->openFileName({filter, offeredPath(QString()), false, false});
        if (path)
            rememberFolder(*path);
        return path;
    };
    form_ = new WorldForm(std::move(formServices));
    connect(form_, &WorldForm::changed, this, &WorldWindow::inputsChanged);
    connect(form_, &WorldForm::newSeedRequested, this, &WorldWindow::newSeed);
    auto* formScroll = new QScrollArea;
    formScroll->setWidget(form_);
    formScroll->setWidgetResizable(true);
    formScroll->setAccessibleName(tr("World inputs"));

    timeline_ = new timeline::TimelineView;
    timeline_->setAccessibleName(tr("Timeline"));
    timeline_->setMinimumHeight(160);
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
    auto* categoryLabel = new QLabel(tr("Show ca&tegory:"));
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
    tableView_->verticalHeader()->setDefaultSectionSize(tableView_->fontMetrics().height() + 6);
    tableView_->horizontalHeader()->setStretchLastSection(true);
    tableView_->horizontalHeader()->setDefaultSectionSize(110);
    tableView_->setColumnWidth(ChronicleTableModel::Event, 320);
    tableLayout->addWidget(tableView_);
    connect(tableView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && !rowFollowsTimeline_)
                    emit lineSelected(model_->lineOf(current.row()));
            });
    // Showing a line does not focus back: the row stays the one chosen.
    connect(this, &WorldWindow::lineSelected, timeline_, &timeline::TimelineView::showLine);
    connect(realmFilter_, &QComboBox::activated, this, &WorldWindow::filterChosen);
    connect(categoryFilter_, &QComboBox::activated, this, &WorldWindow::filterChosen);

    rightSplitter_ = new QSplitter(Qt::Vertical);
    rightSplitter_->addWidget(timeline_);
    rightSplitter_->addWidget(tableArea);
    rightSplitter_->setStretchFactor(1, 1);

    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->addWidget(formScroll);
    splitter_->addWidget(rightSplitter_);
    splitter_->setStretchFactor(1, 1);
    setCentralWidget(splitter_);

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
    resize(1100, 720);
}

void WorldWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* open = file->addAction(tr("&Open World…"), this, &WorldWindow::openWorldChosen);
    open->setShortcut(QKeySequence::Open);
    QAction* save = file->addAction(tr("&Save World"), this, &WorldWindow::saveWorld);
    save->setShortcut(QKeySequence::Save);
    QAction* saveAs = file->addAction(tr("Save World &As…"), this, &WorldWindow::saveWorldAs);
    saveAs->setShortcut(QKeySequence::SaveAs);
    file->addSeparator();
    QAction* exportAction = file->addAction(tr("&Export…"), this, &WorldWindow::exportChosen);
    exportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    file->addAction(tr("Export &Vault…"), this, &WorldWindow::exportVaultChosen);
    file->addAction(tr("Open in &Yearsmith…"), this, &WorldWindow::openInYearsmith);
    file->addSeparator();
    QAction* quit = file->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);

    QMenu* world = menuBar()->addMenu(tr("&World"));
    regenerateAction_ = world->addAction(tr("&Regenerate"), this, &WorldWindow::regenerate);
    regenerateAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    QAction* seed = world->addAction(tr("New &Seed"), this, &WorldWindow::newSeed);
    seed->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    QAction* cancel = world->addAction(tr("&Cancel"), this, &WorldWindow::cancelWork);
    cancel->setShortcut(QKeySequence::Cancel);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&About Yearsmith World"), this, &WorldWindow::showAbout);
}

QString WorldWindow::statusText() const
{
    return status_->text();
}

void WorldWindow::updateTitle()
{
    const QString name = worldFile_.isEmpty() ? tr("Untitled") : QFileInfo(worldFile_).fileName();
    setWindowTitle(name + QStringLiteral("[*] - ") + kTitle);
    setWindowModified(form_->inputs() != savedInputs_);
}

void WorldWindow::inputsChanged()
{
    setWindowModified(form_->inputs() != savedInputs_);
}

QString WorldWindow::offeredPath(const QString& name) const
{
    const QString folder = services_.settings ? services_.settings->value(QStringLiteral("lastFolder")).toString()
                                              : QString();
    if (folder.isEmpty())
        return name;
    return name.isEmpty() ? folder + u'/' : folder + u'/' + name;
}

void WorldWindow::rememberFolder(const QString& path)
{
    if (services_.settings)
        services_.settings->setValue(QStringLiteral("lastFolder"), QFileInfo(path).absolutePath());
}

void WorldWindow::reportFailure(const QString& text)
{
    status_->setText(text);
    services_.prompts->messageBox({text, kTitle, MsgIcon::Exclamation, MsgButtons::Ok, MsgResult::Ok});
}

std::optional<chronicle::ChronicleRequest> WorldWindow::request()
{
    if (!form_->check())
        return std::nullopt;
    chronicle::OptionValues options;
    options.calendarFolder = services_.calendarFolder;
    options.catalogueFolder = services_.catalogueFolder;
    const QString folder = worldFile_.isEmpty() ? QString() : QFileInfo(worldFile_).path();
    const chronicle::WorldInputs inputs = form_->inputs();
    chronicle::ApplyWorld(inputs, folder, options);
    const PageOptions page = form_->pageOptions();
    if (!page.title.isEmpty())
        options.set(chronicle::Option::Title, page.title);
    if (!page.showSeed)
        options.set(chronicle::Option::NoSeed, QStringList());
    if (page.lf)
        options.set(chronicle::Option::Lf, QStringList());
    requestOptions_ = options;
    std::variant<chronicle::ChronicleRequest, chronicle::UsageError> built = chronicle::BuildRequest(options);
    if (const auto* refused = std::get_if<chronicle::UsageError>(&built)) {
        form_->showWorldMessage(refused->message);
        return std::nullopt;
    }
    chronicle::ChronicleRequest made = std::get<chronicle::ChronicleRequest>(std::move(built));
    if (!inputs.seed)
        made.seed = services_.drawSeed();
    form_->showDrawnSeed(inputs.seed ? std::nullopt : std::optional<std::uint32_t>(made.seed));
    return made;
}

void WorldWindow::runJob(const QString& what, bool measured, std::function<void()> work, std::function<void()> done)
{
    progressState_.percent = 0;
    progressState_.cancelled = false;
    progressState_.takeFirstLines();
    progress_->setRange(0, measured ? 100 : 0);
    progress_->setValue(0);
    progress_->show();
    cancel_->show();
    status_->setText(what);
    realmFilter_->setEnabled(false);
    categoryFilter_->setEnabled(false);
    job_ = QThread::create(std::move(work));
    connect(job_, &QThread::finished, this, [this, done = std::move(done)] {
        job_->deleteLater();
        job_ = nullptr;
        poll_->stop();
        // First lines that came too late to be shown are let go.
        progressState_.takeFirstLines();
        progress_->hide();
        cancel_->hide();
        realmFilter_->setEnabled(true);
        categoryFilter_->setEnabled(true);
        done();
        emit jobFinished();
        if (closeWhenDone_)
            close();
    });
    poll_->start();
    job_->start();
}

void WorldWindow::cancelWork()
{
    if (job_)
        progressState_.cancelled = true;
}

bool WorldWindow::regenerate()
{
    if (job_)
        return false;
    std::optional<chronicle::ChronicleRequest> made = request();
    if (!made)
        return false;
    auto result = std::make_shared<std::unique_ptr<WorldStore>>();
    runJob(tr("Making the world…"), true,
           [this, result, plan = std::move(*made)] { *result = MakeWorld(plan, progressState_); },
           [this, result, options = requestOptions_] {
               if (!*result) {
                   if (firstLinesSource_) {
                       // The world before comes back, every line of it.
                       model_->setStore(world_);
                       timeline_->setSource(timelineSource_.get());
                       firstLinesSource_.reset();
                       realmFilter_->setCurrentIndex(0);
                       categoryFilter_->setCurrentIndex(0);
                   }
                   status_->setText(tr("Making the world was cancelled; the world shown is the one made before."));
                   return;
               }
               world_ = std::shared_ptr<const WorldStore>(std::move(*result));
               worldOptions_ = options;
               model_->setStore(world_);
               if (tableView_->columnWidth(ChronicleTableModel::Event) < 200)
                   tableView_->setColumnWidth(ChronicleTableModel::Event, 320);
               // The view holds the source by pointer: it takes the new one
               // before the old one goes.
               auto source = std::make_shared<StoreTimelineSource>(world_);
               timeline_->setSource(source.get());
               timelineSource_ = std::move(source);
               firstLinesSource_.reset();
               realmFilter_->clear();
               realmFilter_->addItem(tr("Every realm"), -1);
               for (int i = 0; i < world_->realmNames().size(); ++i)
                   realmFilter_->addItem(world_->realmNames()[i], i);
               categoryFilter_->clear();
               categoryFilter_->addItem(tr("Every category"), QString());
               for (const QString& name : world_->eventCategories())
                   categoryFilter_->addItem(name, name);
               for (int k = 1; k <= static_cast<int>(chronicle::LineKind::Rising); ++k) {
                   const QString name = chronicle::KindName(static_cast<chronicle::LineKind>(k)).toString();
                   categoryFilter_->addItem(name, name);
               }
               status_->setText(tr("%L1 lines, %2 realms, seed %3")
                                    .arg(world_->size())
                                    .arg(world_->realmNames().size())
                                    .arg(world_->request().seed));
               emit worldMade();
           });
    return true;
}

void WorldWindow::showFirstLines(std::shared_ptr<const WorldStore> first)
{
    model_->setStore(first);
    // The view holds the source by pointer: it takes the new one before
    // the one it had goes.
    auto source = std::make_shared<StoreTimelineSource>(first);
    timeline_->setSource(source.get());
    firstLinesSource_ = std::move(source);
    status_->setText(tr("Making the world… the first %L1 lines are shown.").arg(first->size()));
}

void WorldWindow::newSeed()
{
    if (job_)
        return;
    form_->setSeed(services_.drawSeed());
    regenerate();
}

void WorldWindow::setFilter(const LineFilter& filter)
{
    realmFilter_->setCurrentIndex(std::max(0, realmFilter_->findData(filter.realm)));
    categoryFilter_->setCurrentIndex(filter.category.isEmpty() ? 0 : categoryFilter_->findData(filter.category));
    filterChosen();
}

void WorldWindow::filterChosen()
{
    if (!world_ || job_)
        return;
    LineFilter filter;
    filter.realm = realmFilter_->currentData().toInt();
    filter.category = categoryFilter_->currentData().toString();
    auto rows = std::make_shared<std::optional<std::vector<std::uint32_t>>>();
    runJob(tr("Filtering the chronicle…"), false,
           [this, rows, filter, store = world_] { *rows = FilterLines(*store, filter, progressState_.cancelled); },
           [this, rows, store = world_] {
               if (progressState_.cancelled || store != world_) {
                   status_->setText(tr("Filtering was cancelled."));
                   return;
               }
               model_->setRows(std::move(*rows));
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
    if (!row && activated && !job_) {
        // Every line is shown at once: no filtering to wait for.
        realmFilter_->setCurrentIndex(0);
        categoryFilter_->setCurrentIndex(0);
        model_->setRows(std::nullopt);
        row = model_->rowOf(line);
    }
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

bool WorldWindow::openWorld(const QString& path)
{
    std::variant<chronicle::WorldInputs, QString> read = chronicle::LoadWorldFile(path);
    if (const QString* fault = std::get_if<QString>(&read)) {
        reportFailure(*fault);
        return false;
    }
    rememberFolder(path);
    worldFile_ = path;
    form_->setInputs(std::get<chronicle::WorldInputs>(read));
    savedInputs_ = form_->inputs();
    updateTitle();
    regenerate();
    return true;
}

void WorldWindow::openWorldChosen()
{
    const auto save = [this] { return saveWorld(); };
    if (isWindowModified() &&
        platform::AskToSave(*services_.prompts,
                            {tr("Do you want to save the changes to this world?"), kTitle, MsgIcon::Exclamation,
                             MsgButtons::YesNoCancel, MsgResult::Cancel},
                            save) == platform::SaveAnswer::Stop)
        return;
    const std::optional<QString> path = services_.prompts->openFileName({kWorldFilter, offeredPath(QString()), false, false});
    if (path)
        openWorld(*path);
}

bool WorldWindow::writeWorld(const QString& path)
{
    chronicle::WorldInputs inputs = form_->inputs();
    // A catalogue or calendar file is kept relative to the world file, so
    // that the two can move together.
    const QDir folder = QFileInfo(path).absoluteDir();
    for (std::optional<QString>* file : {&inputs.catalogue, &inputs.calendar}) {
        if (!*file || !(**file).contains(u'/'))
            continue;
        const QString base = worldFile_.isEmpty() ? QString() : QFileInfo(worldFile_).path();
        const QString absolute = QFileInfo(QDir(base).filePath(**file)).absoluteFilePath();
        QString relative = folder.relativeFilePath(absolute);
        if (!relative.contains(u'/'))
            relative = QStringLiteral("./") + relative;
        **file = relative;
    }
    const std::string text = chronicle::PrintWorld(inputs);
    platform::AtomicFileWriter writer(path);
    platform::FileResult result = writer.open();
    if (result.ok)
        result = writer.write(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (result.ok)
        result = writer.commit();
    if (!result.ok) {
        reportFailure(tr("Cannot save the world %1: %2").arg(QFileInfo(path).fileName(), result.reason));
        return false;
    }
    rememberFolder(path);
    worldFile_ = path;
    form_->setInputs(inputs);
    savedInputs_ = form_->inputs();
    updateTitle();
    status_->setText(tr("Saved %1").arg(QFileInfo(path).fileName()));
    return true;
}

bool WorldWindow::saveWorld()
{
    if (worldFile_.isEmpty())
        return saveWorldAs();
    return writeWorld(worldFile_);
}

bool WorldWindow::saveWorldAs()
{
    const QString name = worldFile_.isEmpty() ? tr("world.toml") : QFileInfo(worldFile_).fileName();
    const std::optional<QString> path = services_.prompts->saveFileName({kWorldFilter, offeredPath(name), true, true});
    return path && writeWorld(*path);
}

chronicle::Format WorldWindow::FormatOfName(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"md" || suffix == u"markdown")
        return chronicle::Format::Markdown;
    if (suffix == u"csv")
        return chronicle::Format::Csv;
    if (suffix == u"json")
        return chronicle::Format::Json;
    if (suffix == u"html" || suffix == u"htm")
        return chronicle::Format::Html;
    return chronicle::Format::Text;
}

void WorldWindow::exportTo(const QString& path, chronicle::Format format)
{
    if (job_ || !world_)
        return;
    chronicle::ChronicleRequest plan = world_->request();
    plan.format = format;
    const PageOptions page = form_->pageOptions();
    plan.title = page.title.isEmpty() ? std::nullopt : std::optional<QString>(page.title);
    plan.showSeed = page.showSeed;
    plan.lineEnd = page.lf ? chronicle::LineEnd::Lf : chronicle::LineEnd::CrLf;
    auto failure = std::make_shared<QString>();
    runJob(tr("Exporting %1…").arg(QFileInfo(path).fileName()), false,
           [this, plan = std::move(plan), path, failure] {
               chronicle::SinkFault fault;
               std::unique_ptr<chronicle::SaveFileSink> file = chronicle::SaveFileSink::open(path, fault);
               if (!file) {
                   *failure = fault.message;
                   return;
               }
               CancellableSink sink(*file, progressState_.cancelled);
               if (!chronicle::WriteChronicle(plan, sink))
                   *failure = sink.errorText();
           },
           [this, path, failure] {
               const QString name = QFileInfo(path).fileName();
               if (progressState_.cancelled)
                   status_->setText(tr("The export was cancelled; %1 is as it was.").arg(name));
               else if (!failure->isEmpty())
                   reportFailure(tr("Cannot export %1: %2. The file is as it was.").arg(name, *failure));
               else
                   status_->setText(tr("Exported %1").arg(name));
           });
}

void WorldWindow::exportVaultTo(const QString& folder)
{
    if (job_ || !world_)
        return;
    const QString name = QDir::toNativeSeparators(folder);
    // The folder is checked before anything is written: a new or empty
    // folder, or a vault written before.
    chronicle::SinkFault fault;
    std::shared_ptr<platform::AtomicFolderWriter> writer = chronicle::OpenVaultFolder(folder, fault);
    if (!writer) {
        reportFailure(tr("Cannot export the vault to %1: %2").arg(name, fault.message));
        return;
    }
    chronicle::ChronicleRequest plan = world_->request();
    plan.format = chronicle::Format::Vault;
    auto written = std::make_shared<platform::FileResult>();
    runJob(tr("Exporting the vault…"), false,
           [plan = std::move(plan), options = worldOptions_, writer, written] {
               *written = chronicle::WriteVault(plan, options, *writer);
           },
           [this, name, written] {
               if (!written->ok)
                   reportFailure(tr("Cannot export the vault to %1: %2. The folder is as it was.").arg(name, written->reason));
               else
                   status_->setText(tr("Exported the vault %1").arg(name));
           });
}

void WorldWindow::exportVaultChosen()
{
    if (!world_ || job_)
        return;
    const std::optional<QString> folder =
        services_.prompts->folderName(tr("Export Vault"), QFileInfo(offeredPath(QString())).path());
    if (!folder)
        return;
    rememberFolder(*folder);
    exportVaultTo(*folder);
}

void WorldWindow::exportChosen()
{
    if (!world_ && !regenerate())
        return;
    if (job_) {
        // The world is being made: the export waits for it.
        connect(this, &WorldWindow::jobFinished, this, [this] { if (world_) exportChosen(); },
                Qt::SingleShotConnection);
        return;
    }
    const std::optional<QString> path = services_.prompts->saveFileName({kExportFilter, offeredPath(tr("chronicle.html")), true, true});
    if (!path)
        return;
    rememberFolder(*path);
    exportTo(*path, FormatOfName(*path));
}

void WorldWindow::openInYearsmith()
{
    if (!world_ || job_)
        return;
    const std::optional<QString> path = services_.prompts->saveFileName({kTextFilter, offeredPath(tr("chronicle.txt")), true, true});
    if (!path)
        return;
    rememberFolder(*path);
    // Yearsmith opens the text as it was written, with the lines of a
    // Windows text file, as it saves its own.
    const QString file = *path;
    exportTo(file, chronicle::Format::Text);
    if (!job_)
        return;
    connect(this, &WorldWindow::jobFinished, this, [this, file] {
        if (!statusText().startsWith(tr("Exported")))
            return;
        if (!services_.openInYearsmith || !services_.openInYearsmith(file))
            reportFailure(tr("Cannot start Yearsmith on %1.").arg(QFileInfo(file).fileName()));
        else
            status_->setText(tr("Opened %1 in Yearsmith").arg(QFileInfo(file).fileName()));
    }, Qt::SingleShotConnection);
}

void WorldWindow::showAbout()
{
    services_.prompts->messageBox({tr("Yearsmith World %1\nWorlds of many realms, their histories and timelines.")
                                       .arg(QApplication::applicationVersion()),
                                   kTitle, MsgIcon::Information, MsgButtons::Ok, MsgResult::Ok});
}

void WorldWindow::closeEvent(QCloseEvent* event)
{
    if (isWindowModified()) {
        const platform::SaveAnswer answer = platform::AskToSave(
            *services_.prompts,
            {tr("Do you want to save the changes to this world?"), kTitle, MsgIcon::Exclamation,
             MsgButtons::YesNoCancel, MsgResult::Cancel},
            [this] { return saveWorld(); });
        if (answer == platform::SaveAnswer::Stop) {
            event->ignore();
            return;
        }
    }
    if (job_) {
        // The work under way stops first; the window closes when it has.
        progressState_.cancelled = true;
        closeWhenDone_ = true;
        savedInputs_ = form_->inputs();
        setWindowModified(false);
        event->ignore();
        return;
    }
    if (services_.settings) {
        services_.settings->setValue(QStringLiteral("window/geometry"), saveGeometry());
        services_.settings->setValue(QStringLiteral("window/splitter"), splitter_->saveState());
    }
    event->accept();
}

} // namespace world_window
