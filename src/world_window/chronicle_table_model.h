#pragma once

#include "engine/year_labels.h"
#include "world_window/world_store.h"

#include <QAbstractTableModel>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace world_window {

// Which lines the table shows: one realm's or all, one category's or all.
struct LineFilter {
    int realm = -1;          // -1: every realm
    QString category;        // empty: every category; else the category field
    friend bool operator==(const LineFilter&, const LineFilter&) = default;
};

// The rows of the lines the filter lets through, in order; none when it
// lets every line through. Stops early (and gives an empty list) when
// `cancelled` is set. Runs on any thread: it only reads the store.
std::optional<std::vector<std::uint32_t>> FilterLines(const WorldStore& store, const LineFilter& filter,
                                                      const std::atomic<bool>& cancelled);

// The chronicle as a table: year label, realm, category, event, ruler and
// cause. It reads the store as the view asks for rows; nothing is made per
// row.
class ChronicleTableModel final : public QAbstractTableModel {
public:
    enum Column { Year, Realm, Category, Event, Ruler, Cause, ColumnCount };

    explicit ChronicleTableModel(QObject* parent = nullptr);

    // Shows a made world, every line.
    void setStore(std::shared_ptr<const WorldStore> store);
    // Shows the rows a filter found (none: every line) of the same store.
    void setRows(std::optional<std::vector<std::uint32_t>> rows);
    const std::shared_ptr<const WorldStore>& store() const { return store_; }
    // The line a row shows.
    std::int64_t lineOf(int row) const;
    // The row that shows a line, or none when the filter hides it.
    std::optional<int> rowOf(std::int64_t line) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // A line as the table and the timeline's details name it:
    // "00120 AC Gondor: War Declared on Rohan.".
    QString lineSummary(std::int64_t line) const;

private:
    QString label(std::int16_t year) const;

    std::shared_ptr<const WorldStore> store_;
    std::optional<std::vector<std::uint32_t>> rows_;
    std::unique_ptr<engine::YearLabels> labels_;
};

} // namespace world_window
