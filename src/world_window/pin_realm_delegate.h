#pragma once

#include <QStyledItemDelegate>

#include <functional>

class QTableWidgetItem;

namespace world_window {

// The realm cell of the pins table: a pick list of "every realm" and the
// form's realms. The cell keeps the realm's name in Qt::UserRole (empty for
// every realm) and shows it, or "every realm", as its text.
class PinRealmDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `realms` names the realms to pick from, in the form's order.
    explicit PinRealmDelegate(std::function<QStringList()> realms, QObject* parent = nullptr);

    // Makes a cell name `realm` (empty: every realm).
    static void SetRealm(QTableWidgetItem& cell, const QString& realm);
    // The realm a cell names; empty for every realm.
    static QString RealmOf(const QTableWidgetItem& cell);
    static QString EveryRealm();

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    void choiceMade();

    std::function<QStringList()> realms_;
};

} // namespace world_window
