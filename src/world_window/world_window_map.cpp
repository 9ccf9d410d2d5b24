// The window's parts of a world made from a map: opening the map, forgetting
// it, and what the map says of the selected realm.
#include "world_window/world_window.h"

#include "chronicle/map_reader.h"
#include "platform/prompts.h"
#include "world_window/realm_facts.h"
#include "world_window/window_job.h"
#include "world_window/world_form.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>
#include <variant>

namespace world_window {

namespace {

const QString kMapFilter =
    QStringLiteral("Maps (*.map;*.json)|*.map;*.json|All Files(*.*)|*.*");

// The map's era as the era field writes it: "RE,BC".
QString ErasOf(const chronicle::MapWorld& map)
{
    return map.eraShort + QStringLiteral(",BC");
}

} // namespace

void WorldWindow::newWorldFromMapChosen()
{
    if (busy() || !mayLeaveInputs())
        return;
    const std::optional<QString> path =
        services_.prompts->openFileName({kMapFilter, offeredPath(QString()), false, false});
    if (path)
        openMap(*path);
}

bool WorldWindow::openMap(const QString& path)
{
    if (busy())
        return false;
    // Both closures hold the result: the work writes the map or the reason it could not be read,
    // and `done` reads it later on the window's thread.
    auto read = std::make_shared<std::variant<chronicle::MapWorld, QString>>();
    runJob(tr("Reading the map %1…").arg(QFileInfo(path).fileName()), false,
           [read, path](MakingProgress& progress) { *read = chronicle::LoadMapFile(path, &progress.cancelled); },
           [this, read, path] {
               // Cancellation is checked first, so a cancelled read leaves the inputs and the file
               // name untouched whatever `read` holds.
               if (job_->cancelled()) {
                   status_->setText(tr("Reading the map %1 was cancelled.").arg(QFileInfo(path).fileName()));
                   return;
               }
               if (const QString* fault = std::get_if<QString>(read.get())) {
                   reportFailure(*fault);
                   return;
               }
               const chronicle::MapWorld& map = std::get<chronicle::MapWorld>(*read);
               rememberFolder(path);
               // A new world, saved nowhere yet: the map is named as given.
               worldFile_.clear();
               // The saved inputs are reset along with the file name, so the earlier world file's
               // inputs no longer stand as the saved ones.
               savedInputs_ = chronicle::WorldInputs{};
               // The years span a thousand years up to the map's year, clamped at -10000: a map of
               // year 1200 gives 200 to 1200, and one of year -9500 gives -10000 to -9500.
               form_->useMap(QFileInfo(path).absoluteFilePath(), map.realmNames(),
                             QString::number(std::max(map.year - 1000, -10000)), QString::number(map.year),
                             ErasOf(map));
               updateTitle();
               for (const QString& warning : map.warnings)
                   status_->setText(warning);
               regenerate();
           });
    return true;
}

void WorldWindow::forgetMap()
{
    if (!form_->map())
        return;
    chronicle::WorldInputs inputs = form_->inputs();
    // The years are checked before the form forgets the map, so it is known which fields the map
    // was filling.
    const bool yearsEmpty = inputs.from.isEmpty() || inputs.to.isEmpty();
    form_->forgetMap();
    // Years the map gave, written out.
    if (yearsEmpty && world_ && world_->request().map) {
        // The inputs are read again because forgetting the map changed them.
        inputs = form_->inputs();
        if (inputs.from.isEmpty())
            inputs.from = QString::number(world_->request().from);
        if (inputs.to.isEmpty())
            inputs.to = QString::number(world_->request().to);
        form_->setInputs(inputs);
    }
    status_->setText(tr("The map is forgotten: its realms are ordinary realms now."));
}

void WorldWindow::showMapOfWorld()
{
    const chronicle::ChronicleRequest& request = world_->request();
    // Realms are shown only when the world came from a map and the form still uses one.
    if (request.map && form_->map())
        form_->showMapRealms(request.map->realmNames(), ErasOf(*request.map));
    if (!request.warnings.isEmpty())
        status_->setText(status_->text() + QStringLiteral(" \u2014 ") + request.warnings.join(QStringLiteral("; ")));
    forgetMapAction_->setEnabled(form_->map().has_value());
}

void WorldWindow::showRealmFacts(int realm)
{
    // With no world the text is empty and the label is hidden.
    const QString facts = world_ ? RealmFactsText(world_->request().map.get(), realm) : QString();
    realmFacts_->setText(facts);
    realmFacts_->setVisible(!facts.isEmpty());
}

} // namespace world_window
