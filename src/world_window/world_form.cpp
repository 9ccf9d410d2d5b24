/*
 * Edits the inputs of a world: the realms, years, seed, catalogue, calendar, pins and export
 * options. inputs() reads the widgets into a WorldInputs, and setInputs() fills them from one. The
 * catalogue and calendar boxes keep a tag in each entry's data: "default", "ages", "other", or
 * "name:" or "file:" followed by the value. filling_ stops changed() while the form fills itself,
 * and knownRealms_ keeps the last list of realm names, so that a rename can carry its pins along.
 * A map, once set, supplies the realms and leaves the typed list out of inputs().
 */
#include "world_window/world_form.h"

#include "chronicle/chronicle_options.h"
#include "chronicle/option_table.h"
#include "chronicle/shipped_files.h"
#include "chronicle/window_checks.h"
#include "chronicle/year_reading.h"
#include "world_window/catalogue_about.h"
#include "world_window/pin_realm_delegate.h"
#include "world_window/world_form_labels.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace world_window {

using form_labels::IsPathValue;
using form_labels::ShowMessage;

namespace {

// What an entry of the catalogue and calendar boxes stands for.
const QString kDefault = QStringLiteral("default");
const QString kAges = QStringLiteral("ages");
const QString kOther = QStringLiteral("other");
// The prefixes keep a shipped name and a file path with the same text from taking the same entry.
const QString kNamePrefix = QStringLiteral("name:");
const QString kFilePrefix = QStringLiteral("file:");

// The option table's defaults, which a world file leaves out.
QString DefaultEras()
{
    // The option table must give Era and Increment a starting value, since both are dereferenced.
    return *chronicle::StartingValue(chronicle::Option::Era);
}

int DefaultIncrement()
{
    return chronicle::StartingValue(chronicle::Option::Increment)->toInt();
}

// Column indices of the pins table, for its items and for the realm delegate.
enum PinColumn { PinRealm, PinYear, PinText };

QLabel* MessageLabel(const QString& accessibleName)
{
    auto* label = new QLabel;
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #b00020"));
    label->setAccessibleName(accessibleName);
    // Starts hidden; it appears only when it is given a message.
    label->hide();
    return label;
}

QPushButton* Button(const QString& text, const QString& accessibleName)
{
    auto* button = new QPushButton(text);
    button->setAccessibleName(accessibleName);
    return button;
}

// Fills a box: the default, the shipped names, then the other file entry.
void FillChoices(QComboBox* box, const QString& defaultText, const QStringList& shipped, bool ages)
{
    box->addItem(defaultText, kDefault);
    for (const QString& name : shipped)
        box->addItem(name, kNamePrefix + name);
    // The "ages" entry is offered only where it is asked for, as for the calendar box.
    if (ages)
        box->addItem(QObject::tr("Ages of my own"), kAges);
    box->addItem(QObject::tr("Other file…"), kOther);
}

// Selects the entry of a value (a shipped name or a file path), adding a
// file's entry when needed.
void Select(QComboBox* box, const std::optional<QString>& value, bool catalogue = false)
{
    // No value selects the default entry.
    if (!value) {
        box->setCurrentIndex(box->findData(kDefault));
        return;
    }
    const bool isPath = IsPathValue(*value);
    const QString data = (isPath ? kFilePrefix : kNamePrefix) + *value;
    int at = box->findData(data);
    // A value with no entry is inserted just before "Other file…", which stays last. For example,
    // the path "./my.toml" becomes the entry "./my.toml" with the data "file:./my.toml". In the
    // catalogue box, a known catalogue's name shows its entry text instead.
    if (at < 0) {
        at = box->findData(kOther);
        const CatalogueAbout* known = isPath ? nullptr : FindCatalogue(*value);
        box->insertItem(at, known && catalogue ? known->entry : *value, data);
    }
    box->setCurrentIndex(at);
}

// Fills the catalogue box: the built-in catalogue, the shipped ones the
// window describes, any other shipped ones by name, then the other file
// entry. Each entry's tooltip says what it draws.
void FillCatalogues(QComboBox* box, const QStringList& shipped)
{
    for (const CatalogueAbout& about : KnownCatalogues()) {
        // Catalogues that are the built-in one are skipped, and so are described ones that are not
        // shipped. The one with an empty name is the built-in catalogue, and takes kDefault.
        if (about.sameAsBuiltIn || (!about.name.isEmpty() && !shipped.contains(about.name)))
            continue;
        box->addItem(about.entry, about.name.isEmpty() ? kDefault : kNamePrefix + about.name);
        box->setItemData(box->count() - 1, Describe(about), Qt::ToolTipRole);
    }
    for (const QString& name : shipped) {
        // Shipped catalogues the window does not describe are listed by name, with no tooltip.
        if (!FindCatalogue(name))
            box->addItem(name, kNamePrefix + name);
    }
    box->addItem(QObject::tr("Other file…"), kOther);
    box->setItemData(box->count() - 1,
                     QObject::tr("A catalogue of your own: yearsmith-chronicle --print-catalogue writes the built-in "
                                 "one as a file to start from."),
                     Qt::ToolTipRole);
}

} // namespace

WorldForm::WorldForm(FormServices services, QWidget* parent) : QWidget(parent), services_(std::move(services))
{
    auto* layout = new QVBoxLayout(this);
    // A refusal of the world as a whole is told first, in sight.
    worldMessage_ = MessageLabel(tr("World message"));
    layout->addWidget(worldMessage_);
    layout->addWidget(buildRealms());
    layout->addWidget(buildYears());
    layout->addWidget(buildSources());
    layout->addWidget(buildPins());
    layout->addWidget(buildPage());
    layout->addStretch();

    // Every change of an input marks the world changed, however it was made:
    // typed, pasted, or set through the accessibility interface.
    const auto edited = [this] {
        if (!filling_)
            emit changed();
    };
    // Each section is built before this point, so the fields connected here already exist.
    for (QLineEdit* field : {from_, to_, seed_, era_})
        connect(field, &QLineEdit::textChanged, this, edited);
    connect(increment_, &QSpinBox::valueChanged, this, edited);
    connect(ages_, &QPlainTextEdit::textChanged, this, edited);
    connect(catalogue_, &QComboBox::currentIndexChanged, this, edited);
    // calendarChosen runs first, so the eras and ages fields are enabled or disabled before
    // changed() is told.
    connect(calendar_, &QComboBox::currentIndexChanged, this, [this, edited] {
        calendarChosen();
        edited();
    });
    connect(pins_, &QTableWidget::itemChanged, this, edited);
    // A rename reaches the model as dataChanged. realmsRenamed moves the pins and then records the
    // new names.
    connect(realms_->model(), &QAbstractItemModel::dataChanged, this, [this, edited] {
        realmsRenamed();
        edited();
    });
}

QWidget* WorldForm::buildRealms()
{
    auto* box = new QGroupBox(tr("&Realms"));
    auto* layout = new QVBoxLayout(box);
    realms_ = new QListWidget;
    realms_->setAccessibleName(tr("Realms"));
    realms_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    layout->addWidget(realms_);
    // Two rows of buttons, so that the form stays narrow.
    auto* buttons = new QGridLayout;
    QPushButton* add = Button(tr("&Add"), tr("Add realm"));
    QPushButton* rename = Button(tr("Re&name"), tr("Rename realm"));
    QPushButton* remove = Button(tr("Remo&ve"), tr("Remove realm"));
    QPushButton* up = Button(tr("&Up"), tr("Move realm up"));
    QPushButton* down = Button(tr("D&own"), tr("Move realm down"));
    int at = 0;
    for (QPushButton* button : {add, rename, remove, up, down}) {
        // Three buttons a row: Add, Rename and Remove, then Up and Down.
        buttons->addWidget(button, at / 3, at % 3);
        realmButtons_.push_back(button);
        ++at;
    }
    layout->addLayout(buttons);
    mapNote_ = new QLabel;
    // Read by its text (its accessible name).
    mapNote_->setObjectName(QStringLiteral("mapNote"));
    mapNote_->setTextFormat(Qt::PlainText);
    mapNote_->setWordWrap(true);
    mapNote_->hide();
    layout->addWidget(mapNote_);
    realmsMessage_ = MessageLabel(tr("Realms message"));
    layout->addWidget(realmsMessage_);
    connect(add, &QPushButton::clicked, this, &WorldForm::addRealm);
    connect(rename, &QPushButton::clicked, this, &WorldForm::renameRealm);
    connect(remove, &QPushButton::clicked, this, &WorldForm::removeRealm);
    connect(up, &QPushButton::clicked, this, [this] { moveRealm(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveRealm(1); });
    // The names as they were, for the pins to follow a rename.
    const auto remember = [this] { knownRealms_ = realmNames(); };
    connect(realms_->model(), &QAbstractItemModel::rowsInserted, this, remember);
    connect(realms_->model(), &QAbstractItemModel::rowsRemoved, this, remember);
    connect(realms_->model(), &QAbstractItemModel::rowsMoved, this, remember);
    // dataChanged is left out here: realmsRenamed must compare with the old names before it
    // records the new ones.
    connect(realms_->model(), &QAbstractItemModel::modelReset, this, remember);
    return box;
}

QWidget* WorldForm::buildYears()
{
    auto* box = new QGroupBox(tr("Years"));
    auto* years = new QFormLayout(box);
    from_ = new QLineEdit;
    from_->setAccessibleName(tr("From"));
    from_->setPlaceholderText(tr("-300 or 300 BC"));
    fromMessage_ = MessageLabel(tr("From message"));
    years->addRow(tr("Fro&m:"), from_);
    years->addRow(fromMessage_);
    to_ = new QLineEdit;
    to_->setAccessibleName(tr("To"));
    toMessage_ = MessageLabel(tr("To message"));
    years->addRow(tr("&To:"), to_);
    years->addRow(toMessage_);
    increment_ = new QSpinBox;
    // 0 is allowed and means steps of one year.
    increment_->setRange(0, chronicle::kLargestIncrement);
    increment_->setValue(DefaultIncrement());
    increment_->setAccessibleName(tr("Largest step"));
    increment_->setToolTip(tr("The largest step in years between two events; 0 steps one year at a time."));
    years->addRow(tr("Largest &step:"), increment_);
    auto* seedRow = new QHBoxLayout;
    seed_ = new QLineEdit;
    seed_->setAccessibleName(tr("Seed"));
    seed_->setPlaceholderText(tr("drawn at each making"));
    QPushButton* newSeed = Button(tr("New seed"), tr("New seed"));
    newSeed->setToolTip(tr("Draws a new seed and makes the world again (Ctrl+Shift+R)."));
    seedRow->addWidget(seed_);
    seedRow->addWidget(newSeed);
    auto* seedLabel = new QLabel(tr("See&d:"));
    seedLabel->setBuddy(seed_);
    years->addRow(seedLabel, seedRow);
    drawnSeed_ = new QLabel;
    drawnSeed_->setAccessibleName(tr("Drawn seed"));
    drawnSeed_->hide();
    years->addRow(drawnSeed_);
    seedMessage_ = MessageLabel(tr("Seed message"));
    years->addRow(seedMessage_);
    connect(newSeed, &QPushButton::clicked, this, &WorldForm::newSeedRequested);
    connect(from_, &QLineEdit::editingFinished, this, [this] { yearEdited(false); });
    connect(to_, &QLineEdit::editingFinished, this, [this] { yearEdited(true); });
    return box;
}

QWidget* WorldForm::buildSources()
{
    auto* box = new QGroupBox(tr("Catalogue and calendar"));
    auto* sources = new QFormLayout(box);
    catalogue_ = new QComboBox;
    catalogue_->setAccessibleName(tr("Catalogue"));
    FillCatalogues(catalogue_, chronicle::ShippedNames(services_.catalogueFolder));
    sources->addRow(tr("&Catalogue:"), catalogue_);
    catalogueAbout_ = new QLabel;
    catalogueAbout_->setWordWrap(true);
    catalogueAbout_->setAccessibleName(tr("About the catalogue"));
    sources->addRow(catalogueAbout_);
    connect(catalogue_, &QComboBox::currentIndexChanged, this, &WorldForm::catalogueChosen);
    catalogueMessage_ = MessageLabel(tr("Catalogue message"));
    sources->addRow(catalogueMessage_);
    calendar_ = new QComboBox;
    calendar_->setAccessibleName(tr("Calendar"));
    FillChoices(calendar_, tr("Two eras"), chronicle::ShippedNames(services_.calendarFolder), true);
    sources->addRow(tr("Ca&lendar:"), calendar_);
    era_ = new QLineEdit(DefaultEras());
    era_->setAccessibleName(tr("Eras"));
    era_->setToolTip(tr("The eras of years from 0 on and before 0, AFTER,BEFORE."));
    sources->addRow(tr("Eras:"), era_);
    ages_ = new QPlainTextEdit;
    ages_->setAccessibleName(tr("Ages"));
    ages_->setToolTip(tr("One age a line: ABBR,START,FIRST,forward|backward,NAME"));
    ages_->setTabChangesFocus(true);
    ages_->setMaximumHeight(80);
    sources->addRow(tr("A&ges:"), ages_);
    // The file dialog of "Other file…" opens only when the user picks it.
    connect(catalogue_, &QComboBox::activated, this,
            [this] { chooseOther(catalogue_, tr("Catalogues (*.toml)|*.toml|All Files(*.*)|*.*")); });
    connect(calendar_, &QComboBox::activated, this,
            [this] { chooseOther(calendar_, tr("Calendars (*.toml)|*.toml|All Files(*.*)|*.*")); });
    // The boxes were filled before these slots were connected, so the first entries are set up by
    // calling them directly.
    calendarChosen();
    catalogueChosen();
    return box;
}

void WorldForm::catalogueChosen()
{
    const QString data = catalogue_->currentData().toString();
    // kDefault looks up the built-in catalogue (an empty name); "name:" looks up the shipped name.
    // Anything else, such as a file or "Other file…", finds nothing.
    const CatalogueAbout* known = data == kDefault ? FindCatalogue(QString())
                                  : data.startsWith(kNamePrefix) ? FindCatalogue(data.mid(kNamePrefix.size()))
                                                                 : nullptr;
    QString about;
    if (known)
        about = Describe(*known);
    else if (data.startsWith(kFilePrefix))
        about = tr("A catalogue of your own, read from its file when the world is made.");
    catalogueAbout_->setText(about);
    // With nothing to say, as for "Other file…" or an undescribed shipped name, the label is
    // hidden.
    catalogueAbout_->setVisible(!about.isEmpty());
    catalogue_->setAccessibleDescription(about);
}

QWidget* WorldForm::buildPins()
{
    auto* box = new QGroupBox(tr("&Pins"));
    auto* layout = new QVBoxLayout(box);
    pins_ = new QTableWidget(0, 3);
    pins_->setAccessibleName(tr("Pins"));
    pins_->setHorizontalHeaderLabels({tr("Realm"), tr("Year"), tr("Text")});
    // The delegate asks for the realm names each time, so its choices follow the list as it is
    // edited.
    pins_->setItemDelegateForColumn(PinRealm, new PinRealmDelegate([this] { return realmNames(); }, pins_));
    pins_->horizontalHeader()->setStretchLastSection(true);
    pins_->setMinimumHeight(100);
    layout->addWidget(pins_);
    auto* buttons = new QHBoxLayout;
    QPushButton* addPin = Button(tr("Add pin"), tr("Add pin"));
    QPushButton* removePin = Button(tr("Remove pin"), tr("Remove pin"));
    buttons->addWidget(addPin);
    buttons->addWidget(removePin);
    buttons->addStretch();
    layout->addLayout(buttons);
    pinsMessage_ = MessageLabel(tr("Pins message"));
    layout->addWidget(pinsMessage_);
    connect(addPin, &QPushButton::clicked, this, &WorldForm::addPin);
    connect(removePin, &QPushButton::clicked, this, &WorldForm::removePin);
    return box;
}

QWidget* WorldForm::buildPage()
{
    auto* box = new QGroupBox(tr("Export"));
    auto* page = new QFormLayout(box);
    title_ = new QLineEdit;
    title_->setAccessibleName(tr("Page title"));
    title_->setPlaceholderText(tr("Chronicle of the realms"));
    page->addRow(tr("Page t&itle:"), title_);
    showSeed_ = new QCheckBox(tr("Name the seed on the page"));
    showSeed_->setChecked(true);
    showSeed_->setAccessibleName(tr("Name the seed on the page"));
    page->addRow(showSeed_);
    lf_ = new QCheckBox(tr("End te&xt and csv lines with LF"));
    lf_->setAccessibleName(tr("End text and csv lines with LF"));
    page->addRow(lf_);
    return box;
}

WorldForm::~WorldForm()
{
    // The realms' list outlives this form's members: it is told no more.
    realms_->model()->disconnect(this);
}

void WorldForm::addRealm()
{
    // The new name is the option table's starting realm name, or that name with 2, 3 and on after
    // it. With "X" and "X 2" taken, it is "X 3".
    QSet<QString> taken;
    for (int i = 0; i < realms_->count(); ++i)
        taken.insert(realms_->item(i)->text());
    const QString first = *chronicle::StartingValue(chronicle::Option::Realm);
    QString name = first;
    for (int n = 2; taken.contains(name); ++n)
        name = QStringLiteral("%1 %2").arg(first).arg(n);
    auto* item = new QListWidgetItem(name);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    realms_->addItem(item);
    realms_->setCurrentItem(item);
    // The new name opens for editing at once; the rowsInserted connection has already recorded it
    // in knownRealms_.
    realms_->editItem(item);
    emit changed();
}

void WorldForm::renameRealm()
{
    if (QListWidgetItem* item = realms_->currentItem())
        realms_->editItem(item);
}

void WorldForm::removeRealm()
{
    const int row = realms_->currentRow();
    if (row < 0)
        return;
    // takeItem hands the item over, and the unique_ptr deletes it at the end. Its name is read
    // after it has left the list, so realmNames() no longer counts it.
    std::unique_ptr<QListWidgetItem> item(realms_->takeItem(row));
    // The realm's pins go with it, unless another realm has its name.
    if (!realmNames().contains(item->text())) {
        // Rows are removed from the last up, so the rows still to be checked keep their indices.
        for (int pin = pins_->rowCount() - 1; pin >= 0; --pin) {
            const QTableWidgetItem* cell = pins_->item(pin, PinRealm);
            if (cell && PinRealmDelegate::RealmOf(*cell) == item->text())
                pins_->removeRow(pin);
        }
    }
    emit changed();
}

QStringList WorldForm::realmNames() const
{
    QStringList names;
    for (int i = 0; i < realms_->count(); ++i)
        names.push_back(realms_->item(i)->text());
    return names;
}

void WorldForm::realmsRenamed()
{
    const QStringList names = realmNames();
    // Names are compared place by place, and only when the count is unchanged. For example, known
    // ["A", "B"] and now ["A", "C"] moves B's pins to C. If another realm is still named B, the
    // pins stay.
    if (names.size() == knownRealms_.size()) {
        for (int i = 0; i < names.size(); ++i) {
            if (names[i] == knownRealms_[i])
                continue;
            // The pins of the old name follow it, unless another realm
            // still has that name.
            if (names.contains(knownRealms_[i]))
                continue;
            for (int pin = 0; pin < pins_->rowCount(); ++pin) {
                QTableWidgetItem* cell = pins_->item(pin, PinRealm);
                if (cell && PinRealmDelegate::RealmOf(*cell) == knownRealms_[i])
                    PinRealmDelegate::SetRealm(*cell, names[i]);
            }
        }
    }
    knownRealms_ = names;
}

void WorldForm::moveRealm(int by)
{
    const int row = realms_->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= realms_->count())
        return;
    // The item is taken out and put back, not copied. The rowsRemoved and rowsInserted connections
    // keep knownRealms_ in step.
    QListWidgetItem* item = realms_->takeItem(row);
    realms_->insertItem(to, item);
    realms_->setCurrentRow(to);
    emit changed();
}

void WorldForm::addPin()
{
    const int row = pins_->rowCount();
    // filling_ keeps the new cells' itemChanged from telling changed() for each cell; changed() is
    // told once at the end.
    filling_ = true;
    pins_->insertRow(row);
    for (int column = 0; column < 3; ++column)
        pins_->setItem(row, column, new QTableWidgetItem);
    // An empty realm leaves the pin's realm unset.
    PinRealmDelegate::SetRealm(*pins_->item(row, PinRealm), QString());
    filling_ = false;
    pins_->setCurrentCell(row, PinYear);
    pins_->editItem(pins_->item(row, PinYear));
    emit changed();
}

void WorldForm::removePin()
{
    const int row = pins_->currentRow();
    if (row < 0)
        return;
    pins_->removeRow(row);
    emit changed();
}

void WorldForm::chooseOther(QComboBox* box, const QString& filter)
{
    // activated fires only when the user picks an entry, and this acts only on "Other file…".
    if (box->currentData().toString() != kOther)
        return;
    const std::optional<QString> path = services_.chooseFile ? services_.chooseFile(filter) : std::nullopt;
    if (!path) {
        // With no file chooser, or the dialog cancelled, the box goes back to its first entry.
        box->setCurrentIndex(0);
        return;
    }
    // A path the companion reads as a path: with a '/'.
    Select(box, path->contains(u'/') ? *path : QStringLiteral("./") + *path);
}

void WorldForm::calendarChosen()
{
    const QString data = calendar_->currentData().toString();
    // Eras apply only to the default calendar, and the ages text only to "Ages of my own".
    era_->setEnabled(data == kDefault);
    ages_->setEnabled(data == kAges);
}

QString WorldForm::chosen(const QComboBox* box) const
{
    const QString data = box->currentData().toString();
    if (data.startsWith(kNamePrefix))
        return data.mid(kNamePrefix.size());
    if (data.startsWith(kFilePrefix))
        return data.mid(kFilePrefix.size());
    // The default, ages and other entries give an empty string, which the callers treat as nothing
    // chosen.
    return {};
}

chronicle::WorldInputs WorldForm::inputs() const
{
    chronicle::WorldInputs world;
    world.map = map_;
    world.mapDigest = map_ ? mapDigest_ : std::nullopt;
    // With a map, the list shows the map's realms, and none of them goes into the inputs.
    for (int i = 0; i < realms_->count() && !map_; ++i)
        world.realms.push_back(realms_->item(i)->text());
    world.from = from_->text();
    world.to = to_->text();
    world.increment = increment_->value();
    // A seed that does not parse is left unset, so one is drawn at each making.
    if (const auto seed = chronicle::ParseSeed(seed_->text()); std::holds_alternative<std::uint32_t>(seed))
        world.seed = std::get<std::uint32_t>(seed);
    if (const QString name = chosen(catalogue_); !name.isEmpty())
        world.catalogue = name;
    const QString calendar = calendar_->currentData().toString();
    if (calendar == kDefault) {
        // The eras are given only when they differ from the option table's default and, with a
        // map, from the map's own eras.
        if (era_->text() != DefaultEras() && !(map_ && era_->text() == mapEras_))
            world.era = era_->text();
    } else if (calendar == kAges) {
        // Blank lines of the ages text are dropped.
        for (const QString& line : ages_->toPlainText().split(u'\n')) {
            if (!line.trimmed().isEmpty())
                world.ages.push_back(line);
        }
    } else if (const QString name = chosen(calendar_); !name.isEmpty()) {
        world.calendar = name;
    }
    for (int row = 0; row < pins_->rowCount(); ++row) {
        const auto cell = [&](int column) {
            const QTableWidgetItem* item = pins_->item(row, column);
            return item ? item->text() : QString();
        };
        chronicle::WorldPin pin;
        // A pin with no realm keeps its realm unset.
        if (const QTableWidgetItem* realm = pins_->item(row, PinRealm); realm && !PinRealmDelegate::RealmOf(*realm).isEmpty())
            pin.realm = PinRealmDelegate::RealmOf(*realm);
        pin.year = cell(PinYear);
        pin.text = cell(PinText);
        world.pins.push_back(std::move(pin));
    }
    return world;
}

void WorldForm::setInputs(const chronicle::WorldInputs& world)
{
    filling_ = true;
    // The map's realms, shown, stay while the same world keeps its map.
    const QStringList mapRealms = map_ && world.map ? realmNames() : QStringList();
    const QString mapEras = map_ && world.map ? mapEras_ : QString();
    realms_->clear();
    for (const QString& name : world.realms) {
        auto* item = new QListWidgetItem(name);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        realms_->addItem(item);
    }
    map_ = world.map;
    mapDigest_ = world.map ? world.mapDigest : std::nullopt;
    mapEras_ = mapEras;
    realms_->addItems(mapRealms);
    showMapInUse();
    from_->setText(world.from);
    to_->setText(world.to);
    increment_->setValue(world.increment.value_or(DefaultIncrement()));
    seed_->setText(world.seed ? QString::number(*world.seed) : QString());
    Select(catalogue_, world.catalogue, true);
    // The eras shown are the world's own, else the map's, else the option table's default.
    era_->setText(world.era.value_or(mapEras_.isEmpty() ? DefaultEras() : mapEras_));
    ages_->setPlainText(world.ages.join(u'\n'));
    // Ages of the form's own take the place of any named calendar.
    if (!world.ages.isEmpty())
        calendar_->setCurrentIndex(calendar_->findData(kAges));
    else
        Select(calendar_, world.calendar);
    // Called directly, because the index may not have changed and so sent no signal.
    calendarChosen();
    // Old pins are cleared before the world's are added.
    pins_->setRowCount(0);
    for (const chronicle::WorldPin& pin : world.pins) {
        const int row = pins_->rowCount();
        pins_->insertRow(row);
        auto* realm = new QTableWidgetItem;
        PinRealmDelegate::SetRealm(*realm, pin.realm.value_or(QString()));
        pins_->setItem(row, PinRealm, realm);
        pins_->setItem(row, PinYear, new QTableWidgetItem(pin.year));
        pins_->setItem(row, PinText, new QTableWidgetItem(pin.text));
    }
    // Messages about the previous inputs are cleared.
    for (QLabel* message :
         {realmsMessage_, fromMessage_, toMessage_, seedMessage_, catalogueMessage_, pinsMessage_, worldMessage_})
        ShowMessage(message, QString());
    // One changed() for the whole fill, now that filling_ is off again.
    filling_ = false;
    emit changed();
}

PageOptions WorldForm::pageOptions() const
{
    return {title_->text(), showSeed_->isChecked(), lf_->isChecked()};
}

void WorldForm::showDrawnSeed(std::optional<std::uint32_t> seed)
{
    drawnSeed_->setText(seed ? tr("This world's seed: %1").arg(*seed) : QString());
    // With no seed the label is emptied and hidden.
    drawnSeed_->setVisible(seed.has_value());
}

void WorldForm::setSeed(std::uint32_t seed)
{
    seed_->setText(QString::number(seed));
    // changed() is told here as well as by the text edit, whether or not the text was different.
    emit changed();
}

} // namespace world_window
