/*
 * Filters a chronicle's lines into a list of line indices, on any thread, and shows a shared
 * read-only WorldStore as a six-column table. The model either shows every line, with rows_ empty
 * so that a row is its line, or maps each view row through the list a filter gave. setStore swaps
 * the world and drops the old filter and year labels; setRows swaps only the filter's result for
 * the same store. Cells are read from the store when the view asks for them.
 */
#include "world_window/chronicle_table_model.h"

#include <algorithm>
#include <limits>

namespace world_window {

std::optional<std::vector<std::uint32_t>> FilterLines(const WorldStore& store, const LineFilter& filter,
                                                      const std::atomic<bool>& cancelled)
{
    // No filter gives none rather than a list of every index, so the model maps rows to lines
    // directly.
    if (filter.realm < 0 && filter.category.isEmpty())
        return std::nullopt;
    std::vector<std::uint32_t> rows;
    // Every category field a line can have, once: the lines compare numbers.
    const QStringList& events = store.eventCategories();
    // This is -1 when the category is not an event category, and then no event line can match.
    const int event = static_cast<int>(events.indexOf(filter.category));
    std::optional<std::uint8_t> kind;
    // Kinds from 1 to Rising are compared by name, and 0 is never tried. When the category names
    // no kind, `kind` stays empty and only event lines can match.
    for (std::uint8_t k = 1; k <= static_cast<std::uint8_t>(engine::LineKind::Rising); ++k) {
        if (engine::KindName(static_cast<engine::LineKind>(k)) == filter.category)
            kind = k;
    }
    const auto wanted = [&](std::uint32_t index) {
        if (filter.category.isEmpty())
            return true;
        const WorldStore::Line& line = store.line(index);
        // Event lines match on their category number, and other lines on their kind.
        if (line.kind == static_cast<std::uint8_t>(engine::LineKind::Event))
            return event >= 0 && line.category == event;
        return kind && line.kind == *kind;
    };
    const auto walk = [&](auto&& each) {
        if (filter.realm >= 0) {
            // A realm index past the store's realms yields no rows at all.
            if (filter.realm >= store.realmNames().size())
                return;
            const std::span<const std::uint32_t> lines = store.realmLines(filter.realm);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // The flag is read only once every 65536 lines, including at index 0, so the
                // atomic load stays off the per-line path.
                if ((i & 0xFFFF) == 0 && cancelled.load(std::memory_order_relaxed))
                    return;
                each(lines[i]);
            }
        } else {
            // The whole-store walk goes in ascending index order, which is the order rowOf's
            // binary search expects.
            for (std::int64_t i = 0; i < store.size(); ++i) {
                if ((i & 0xFFFF) == 0 && cancelled.load(std::memory_order_relaxed))
                    return;
                each(static_cast<std::uint32_t>(i));
            }
        }
    };
    walk([&](std::uint32_t index) {
        if (wanted(index))
            rows.push_back(index);
    });
    // A cancelled run gives an empty list, not none, so it is never read as "every line".
    if (cancelled.load())
        rows.clear();
    return rows;
}

ChronicleTableModel::ChronicleTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ChronicleTableModel::setStore(std::shared_ptr<const WorldStore> store)
{
    // The reset wraps the swap so views drop what they cached. The old filter's indices belong to
    // the old store, so they are cleared, and the year labels follow the new store's calendar,
    // with none when there is no store.
    beginResetModel();
    store_ = std::move(store);
    rows_.reset();
    labels_ = store_ ? std::make_unique<engine::YearLabels>(store_->request().calendar) : nullptr;
    endResetModel();
}

void ChronicleTableModel::setRows(std::optional<std::vector<std::uint32_t>> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

std::int64_t ChronicleTableModel::lineOf(int row) const
{
    // Without a filter a row is its line. The row must be below rowCount().
    return rows_ ? std::int64_t{(*rows_)[static_cast<std::size_t>(row)]} : row;
}

std::optional<int> ChronicleTableModel::rowOf(std::int64_t line) const
{
    if (!store_ || line < 0 || line >= store_->size())
        return std::nullopt;
    if (!rows_)
        return line < rowCount() ? std::optional<int>(static_cast<int>(line)) : std::nullopt;
    const auto found = std::lower_bound(rows_->begin(), rows_->end(), line,
                                        [](std::uint32_t row, std::int64_t wanted) { return row < wanted; });
    // The rowCount check also hides lines whose row would lie past the int limit.
    if (found == rows_->end() || *found != line || found - rows_->begin() >= rowCount())
        return std::nullopt;
    return static_cast<int>(found - rows_->begin());
}

int ChronicleTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !store_)
        return 0;
    // A view counts its rows in an int: a world beyond that shows its first
    // rows (no world of this program comes near).
    const std::int64_t rows = rows_ ? static_cast<std::int64_t>(rows_->size()) : store_->size();
    return static_cast<int>(std::min<std::int64_t>(rows, std::numeric_limits<int>::max()));
}

int ChronicleTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ChronicleTableModel::label(std::int16_t year) const
{
    std::string text;
    // labels_ exists whenever store_ does, since setStore builds both together.
    labels_->appendShortLabel(text, year);
    return QString::fromStdString(text);
}

QString ChronicleTableModel::lineSummary(std::int64_t index) const
{
    const WorldStore::Line& line = store_->line(index);
    // value() yields an empty name for a realm index the store lacks, instead of failing.
    return QStringLiteral("%1 %2: %3").arg(label(line.year), store_->realmNames().value(line.realm), store_->text(index));
}

QVariant ChronicleTableModel::data(const QModelIndex& index, int role) const
{
    // The tooltip role returns the same text as the cell, so a cut-off event can be read in full.
    if (!store_ || !index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const std::int64_t at = lineOf(index.row());
    const WorldStore::Line& line = store_->line(at);
    switch (index.column()) {
    case Year: return label(line.year);
    case Realm: return store_->realmNames().value(line.realm);
    case Category: return store_->categoryName(at);
    case Event: return store_->text(at);
    case Ruler: return store_->ruler(at);
    case Cause: {
        const std::int64_t cause = store_->cause(at);
        // A negative cause means the line has none; otherwise the cell summarises the causing
        // line.
        return cause >= 0 ? lineSummary(cause) : QString();
    }
    default: return {};
    }
}

QVariant ChronicleTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QString::number(lineOf(section) + 1);
    switch (section) {
    case Year: return tr("Year");
    case Realm: return tr("Realm");
    case Category: return tr("Category");
    case Event: return tr("Event");
    case Ruler: return tr("Ruler");
    case Cause: return tr("Cause");
    default: return {};
    }
}

} // namespace world_window
