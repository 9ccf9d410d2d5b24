// The window's files: world files opened and saved, and the exports.
#include "world_window/world_window.h"

#include "formats/chronicle_writer.h"
#include "formats/output_formats.h"
#include "formats/output_sink.h"
#include "formats/vault_writer.h"
#include "chronicle/map_reader.h"
#include "platform/atomic_file_writer.h"
#include "platform/folder_marker.h"
#include "platform/prompts.h"
#include "world_window/window_job.h"
#include "world_window/world_form.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>

namespace world_window {

namespace {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

const QString kWorldFilter = QStringLiteral("Worlds (*.toml)|*.toml|All Files(*.*)|*.*");
// The export dialog's filters: every stream format's, in the table's order;
// the dialog opens on the filter of the name it offers.
QString ExportFilter()
{
    QStringList filters;
    for (const chronicle::OutputFormat& format : chronicle::OutputFormats()) {
        if (!format.folder)
            filters << format.dialogFilter();
    }
    filters << QStringLiteral("All Files(*.*)|*.*");
    return filters.join(u'|');
}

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

// The notes of a vault written before that were changed since, by its
// marker's digests; none when it is no such vault.
QStringList ChangedNotes(const QString& folder)
{
    const std::optional<platform::FolderMarker> marker =
        platform::FolderMarker::read(QDir(folder).filePath(QString::fromLatin1(chronicle::kVaultMarker)));
    return marker ? marker->changedIn(folder) : QStringList();
}

// The first notes of a list, one a line, and how many more there are.
QString ListForQuestion(const QStringList& notes)
{
    constexpr qsizetype kShown = 12;
    QStringList lines = notes.mid(0, kShown);
    if (notes.size() > kShown)
        lines << QObject::tr("… and %1 more").arg(notes.size() - kShown);
    return lines.join(u'\n');
}

} // namespace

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

bool WorldWindow::openWorld(const QString& path)
{
    if (busy())
        return false;
    // A world file may be a pipe that no one writes yet: it is read off the
    // window's thread, and Cancel stops the waiting.
    auto read = std::make_shared<std::variant<chronicle::WorldInputs, QString>>();
    runJob(tr("Reading %1…").arg(QFileInfo(path).fileName()), false,
           [read, path](MakingProgress& progress) { *read = chronicle::LoadWorldFile(path, &progress.cancelled); },
           [this, read, path] {
               if (job_->cancelled()) {
                   status_->setText(tr("Opening %1 was cancelled.").arg(QFileInfo(path).fileName()));
                   return;
               }
               if (const QString* fault = std::get_if<QString>(read.get())) {
                   reportFailure(*fault);
                   return;
               }
               rememberFolder(path);
               worldFile_ = path;
               form_->setInputs(std::get<chronicle::WorldInputs>(*read));
               savedInputs_ = form_->inputs();
               updateTitle();
               regenerate();
           });
    return true;
}

void WorldWindow::openWorldChosen()
{
    if (!mayLeaveInputs())
        return;
    const std::optional<QString> path = services_.prompts->openFileName({kWorldFilter, offeredPath(QString()), false, false});
    if (path)
        openWorld(*path);
}

bool WorldWindow::writeWorld(const QString& path)
{
    // A catalogue or calendar file is kept relative to the world file, so
    // that the two can move together; saved into another folder, the world
    // still names the same files. Untitled, the inputs' paths are read from
    // the working folder, as the companion reads them.
    const QString from = worldFile_.isEmpty() ? QDir::currentPath() : chronicle::WorldFileFolder(worldFile_);
    chronicle::WorldInputs inputs = chronicle::RebasedWorld(form_->inputs(), from, chronicle::WorldFileFolder(path));
    // The map's digest, to tell when the map changes after this.
    if (inputs.map)
        inputs.mapDigest = chronicle::MapFileDigest(QDir(chronicle::WorldFileFolder(path)).filePath(*inputs.map));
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
    const std::optional<QString> path =
        services_.prompts->saveFileName({kWorldFilter, offeredPath(name), true, true, tr("Save World As")});
    return path && writeWorld(*path);
}

chronicle::Format WorldWindow::FormatOfName(const QString& path)
{
    const chronicle::OutputFormat* format = chronicle::OutputFormatOfFile(path);
    return format && !format->folder ? format->format : chronicle::Format::Text;
}

void WorldWindow::exportTo(const QString& path, chronicle::Format format)
{
    if (busy() || !world_)
        return;
    chronicle::ChronicleRequest plan = world_->request();
    plan.format = format;
    const PageOptions page = form_->pageOptions();
    plan.title = page.title.isEmpty() ? std::nullopt : std::optional<QString>(page.title);
    plan.showSeed = page.showSeed;
    plan.lineEnd = page.lf ? chronicle::LineEnd::Lf : chronicle::LineEnd::CrLf;
    auto failure = std::make_shared<QString>();
    runJob(tr("Exporting %1…").arg(QFileInfo(path).fileName()), false,
           [plan = std::move(plan), path, failure](MakingProgress& progress) {
               chronicle::SinkFault fault;
               std::unique_ptr<chronicle::SaveFileSink> file = chronicle::SaveFileSink::open(path, fault);
               if (!file) {
                   *failure = fault.message;
                   return;
               }
               CancellableSink sink(*file, progress.cancelled);
               chronicle::WriteChronicle(plan, sink, failure.get());  // why it failed, in *failure
           },
           [this, path, failure] {
               const QString name = QFileInfo(path).fileName();
               if (job_->cancelled())
                   status_->setText(tr("The export was cancelled; %1 is as it was.").arg(name));
               else if (!failure->isEmpty())
                   reportFailure(tr("Cannot export %1: %2. The file is as it was.").arg(name, *failure));
               else
                   status_->setText(tr("Exported %1").arg(name));
           });
}

void WorldWindow::exportVaultTo(const QString& folder)
{
    if (busy() || !world_)
        return;
    const QString name = QDir::toNativeSeparators(folder);
    // The folder is checked before anything is written: a new or empty
    // folder, or a vault written before.
    chronicle::SinkFault fault;
    std::shared_ptr<platform::AtomicFolderWriter> writer = chronicle::OpenVaultFolder(folder, fault);
    if (!writer && !fault.failedWrite) {
        // Notes changed since the vault was written are replaced only when
        // the user says so; Cancel, the default, leaves the vault as it is.
        const QStringList changed = ChangedNotes(folder);
        if (!changed.isEmpty()) {
            const QString question =
                (changed.size() == 1 ? tr("A note of the vault %1 was changed since it was written:").arg(name)
                                     : tr("%1 notes of the vault %2 were changed since they were written:")
                                           .arg(changed.size())
                                           .arg(name)) +
                u'\n' + u'\n' + ListForQuestion(changed) + u'\n' + u'\n' +
                tr("Replace writes them anew and the changes are lost; Cancel leaves the vault as it is. "
                   "Notes you write in files of your own are kept either way.");
            const MsgResult answer = services_.prompts->messageBox(
                {question, tr("Export Vault"), MsgIcon::Question, MsgButtons::YesCancel, MsgResult::Cancel, tr("Replace")});
            if (answer != MsgResult::Yes) {
                status_->setText(tr("The vault export was cancelled; %1 is as it was.").arg(name));
                return;
            }
            fault = {};
            writer = chronicle::OpenVaultFolder(folder, fault, true);
        }
    }
    if (!writer) {
        reportFailure(tr("Cannot export the vault to %1: %2").arg(name, fault.message));
        return;
    }
    chronicle::ChronicleRequest plan = world_->request();
    plan.format = chronicle::Format::Vault;
    auto written = std::make_shared<platform::FileResult>();
    runJob(tr("Exporting the vault…"), false,
           [plan = std::move(plan), options = worldOptions_, writer, written](MakingProgress& progress) {
               *written = chronicle::WriteVault(plan, options, *writer, &progress.cancelled);
           },
           [this, name, written] {
               if (job_->cancelled())
                   status_->setText(tr("The vault export was cancelled; %1 is as it was.").arg(name));
               else if (!written->ok)
                   reportFailure(tr("Cannot export the vault to %1: %2. The folder is as it was.").arg(name, written->reason));
               else
                   status_->setText(tr("Exported the vault %1").arg(name));
           });
}

void WorldWindow::exportVaultChosen()
{
    if (!world_ || busy())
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
    if (busy()) {
        // The world is being made: the export waits for it.
        connect(this, &WorldWindow::jobFinished, this, [this] { if (world_) exportChosen(); },
                Qt::SingleShotConnection);
        return;
    }
    // The name offered has the format of the last export (a web page at
    // first), and the dialog's filter follows it.
    const QString last =
        services_.settings ? services_.settings->value(QStringLiteral("export/format")).toString() : QString();
    const QString offered = QStringLiteral("chronicle.") +
                            (last.isEmpty() ? QStringLiteral("html") : chronicle::OutputFormatOf(FormatOfName(QStringLiteral("x.") + last)).extension());
    const std::optional<QString> path =
        services_.prompts->saveFileName({ExportFilter(), offeredPath(offered), true, true, tr("Export")});
    if (!path)
        return;
    rememberFolder(*path);
    const chronicle::Format format = FormatOfName(*path);
    if (services_.settings)
        services_.settings->setValue(QStringLiteral("export/format"), chronicle::OutputFormatOf(format).extension());
    exportTo(*path, format);
}

void WorldWindow::openInYearsmith()
{
    if (!world_ || busy())
        return;
    const std::optional<QString> path = services_.prompts->saveFileName(
        {kTextFilter, offeredPath(tr("chronicle.txt")), true, true, tr("Open in Yearsmith")});
    if (!path)
        return;
    rememberFolder(*path);
    // Yearsmith opens the text as it was written, with the lines of a
    // Windows text file, as it saves its own.
    const QString file = *path;
    exportTo(file, chronicle::Format::Text);
    if (!busy())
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

} // namespace world_window
