/*
 * Edits the realm cell of the pins table with a combo box. The realm's name lives in Qt::UserRole,
 * empty for every realm, and the shown text in the display role. SetRealm and RealmOf keep that
 * same pair for cells filled outside the editor. The realms callback runs each time an editor
 * opens, so the list follows the form's current realms.
 */
#include "world_window/pin_realm_delegate.h"

#include <QComboBox>
#include <QTableWidgetItem>

namespace world_window {

PinRealmDelegate::PinRealmDelegate(std::function<QStringList()> realms, QObject* parent)
    : QStyledItemDelegate(parent), realms_(std::move(realms))
{
}

QString PinRealmDelegate::EveryRealm()
{
    return tr("every realm");
}

void PinRealmDelegate::SetRealm(QTableWidgetItem& cell, const QString& realm)
{
    cell.setData(Qt::UserRole, realm);
    cell.setText(realm.isEmpty() ? EveryRealm() : realm);
}

QString PinRealmDelegate::RealmOf(const QTableWidgetItem& cell)
{
    return cell.data(Qt::UserRole).toString();
}

QWidget* PinRealmDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* box = new QComboBox(parent);
    box->setAccessibleName(tr("Pin realm"));
    // The first entry carries empty data, matching the empty UserRole of "every realm".
    box->addItem(EveryRealm(), QString());
    for (const QString& realm : realms_())
        box->addItem(realm, realm);
    // A choice is taken at once, as a pick list's is.
    connect(box, &QComboBox::activated, this, &PinRealmDelegate::choiceMade);
    return box;
}

void PinRealmDelegate::choiceMade()
{
    // The sender is the editor's combo box, and its choice is committed before the editor closes.
    if (auto* box = qobject_cast<QComboBox*>(sender())) {
        emit commitData(box);
        emit closeEditor(box);
    }
}

void PinRealmDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = static_cast<QComboBox*>(editor);
    const QString realm = index.data(Qt::UserRole).toString();
    // An empty stored name finds entry 0, "every realm".
    int at = box->findData(realm);
    if (at < 0) {
        // A realm the form does not hold (yet): kept until another is chosen.
        box->addItem(realm, realm);
        at = box->count() - 1;
    }
    box->setCurrentIndex(at);
}

void PinRealmDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const auto* box = static_cast<QComboBox*>(editor);
    const QString realm = box->currentData().toString();
    model->setData(index, realm, Qt::UserRole);
    // Both roles are set together, as SetRealm sets them, so the text and the stored name stay in
    // step.
    model->setData(index, realm.isEmpty() ? EveryRealm() : realm, Qt::DisplayRole);
}

} // namespace world_window
