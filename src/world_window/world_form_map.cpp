// The form of a world made from a map: the map's states are the realms, shown
// but not edited while the map is in use.
#include "world_window/world_form.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <utility>
#include <vector>

namespace world_window {

// The map's realms, years and path replace those of the current inputs, and the era, ages,
// calendar and map digest are cleared; the other inputs carry over.
void WorldForm::useMap(const QString& path, const QStringList& realms, const QString& from, const QString& to,
                       const QString& eras)
{
    chronicle::WorldInputs world = inputs();
    world.map = path;
    world.mapDigest = std::nullopt;
    world.realms.clear();
    world.from = from;
    world.to = to;
    world.era = std::nullopt;
    world.ages.clear();
    world.calendar = std::nullopt;
    // The pins of realms the map does not have go.
    std::erase_if(world.pins, [&realms](const chronicle::WorldPin& pin) {
        return pin.realm && !realms.contains(*pin.realm);
    });
    setInputs(world);
    showMapRealms(realms, eras);
    emit changed();
}

void WorldForm::showMapRealms(const QStringList& realms, const QString& eras)
{
    if (!map_)
        return;
    // std::exchange keeps the outer value of filling_, so a call made while the form is already
    // filling leaves it set on return.
    const bool filling = std::exchange(filling_, true);
    realms_->clear();
    realms_->addItems(realms);
    // The era is replaced only while it is the starting one or the last map's, so an era written
    // by hand outlives a new map.
    if (era_->text() == *chronicle::StartingValue(chronicle::Option::Era) || era_->text() == mapEras_)
        era_->setText(eras);
    mapEras_ = eras;
    filling_ = filling;
}

void WorldForm::forgetMap()
{
    if (!map_)
        return;
    map_.reset();
    mapDigest_.reset();
    // The realms the map gave stay, now editable, with their names.
    for (int i = 0; i < realms_->count(); ++i)
        realms_->item(i)->setFlags(realms_->item(i)->flags() | Qt::ItemIsEditable);
    mapEras_.clear();
    showMapInUse();
    emit changed();
}

void WorldForm::showMapInUse()
{
    for (QPushButton* button : realmButtons_)
        button->setEnabled(!map_);
    // While a map is in use, the realm buttons are off and no edit trigger opens a name.
    realms_->setEditTriggers(map_ ? QAbstractItemView::NoEditTriggers
                                  : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    if (map_) {
        mapNote_->setText(tr("The realms are the states of the map %1. World > Forget Map makes them ordinary "
                             "realms.")
                              .arg(QFileInfo(*map_).fileName()));
    }
    mapNote_->setVisible(map_.has_value());
    from_->setPlaceholderText(map_ ? tr("1,000 years before the map's") : tr("-300 or 300 BC"));
    to_->setPlaceholderText(map_ ? tr("the map's year") : QString());
}

} // namespace world_window
