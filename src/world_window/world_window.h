#pragma once

#include "chronicle/chronicle_request.h"
#include "chronicle/world_file.h"
#include "world_window/chronicle_table_model.h"
#include "world_window/world_store.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSettings;
class QSplitter;
class QTableView;
class QThread;
class QTimer;

namespace platform {
class Prompts;
}

namespace timeline {
class TimelineSource;
class TimelineView;
}

namespace world_window {

class WorldForm;

// What the window takes from outside: the boxes and dialogs, the seeds, the
// desktop program, the shipped files, the remembered settings.
struct WorldServices {
    platform::Prompts* prompts = nullptr;
    std::function<std::uint32_t()> drawSeed;
    // Starts the desktop program on a file; false when it could not start.
    std::function<bool(const QString& file)> openInYearsmith;
    QString catalogueFolder;
    QString calendarFolder;
    QSettings* settings = nullptr;  // none: nothing is remembered
};

// Yearsmith World's window: the world's inputs in a form, the timeline and
// the chronicle as a table, and the File menu of world files and exports.
// Making a world, filtering the table and exporting run off the window's
// thread, one at a time, with a progress bar and a Cancel button.
class WorldWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit WorldWindow(WorldServices services, QWidget* parent = nullptr);
    ~WorldWindow() override;

    // Opens a world file and makes its world; false (the user told why) when
    // it cannot be read.
    bool openWorld(const QString& path);
    // Makes the world of the inputs again; false when the inputs were
    // refused (the form shows why) or a making is under way.
    bool regenerate();
    void newSeed();
    bool saveWorld();
    bool saveWorldAs();
    // Exports the current world to `path` in `format`; the outcome comes
    // with jobFinished().
    void exportTo(const QString& path, chronicle::Format format);
    // Exports the current world as a vault into `folder` (new, empty, or a
    // vault written before), whole or not at all; the outcome comes with
    // jobFinished(), or at once when the folder is refused.
    void exportVaultTo(const QString& folder);
    void cancelWork();

    // The world last made, and its seed.
    const std::shared_ptr<const WorldStore>& world() const { return world_; }
    bool busy() const { return job_ != nullptr; }
    WorldForm& form() { return *form_; }
    ChronicleTableModel& table() { return *model_; }
    const QString& worldFile() const { return worldFile_; }
    // The status line's text: what the last work came to.
    QString statusText() const;
    // The filter of the table, applied off the window's thread.
    void setFilter(const LineFilter& filter);
    // The timeline's source over the world last made (none before).
    std::shared_ptr<timeline::TimelineSource> timelineSource() const { return timelineSource_; }
    timeline::TimelineView& timelineView() { return *timeline_; }

    // The format an export's file name asks for (by its extension; text
    // when it names none of the others).
    static chronicle::Format FormatOfName(const QString& path);

signals:
    // A making, filtering or export ended (done, failed or cancelled).
    void jobFinished();
    // A new world was made and shown: the timeline takes timelineSource().
    void worldMade();
    // A row of the table was selected: the timeline shows the line's mark.
    void lineSelected(std::int64_t line);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildCentre();
    void updateTitle();
    void inputsChanged();
    void openWorldChosen();
    void exportChosen();
    void exportVaultChosen();
    void openInYearsmith();
    void showAbout();
    bool writeWorld(const QString& path);
    // The checked request of the inputs, or nothing (the form tells why).
    std::optional<chronicle::ChronicleRequest> request();
    // Runs `work` off the window's thread, then `done` on it.
    void runJob(const QString& what, bool measured, std::function<void()> work, std::function<void()> done);
    void filterChosen();
    // The first lines of a world being made, shown until it is whole.
    void showFirstLines(std::shared_ptr<const WorldStore> first);
    // A mark of the timeline was focused or activated: its row is selected.
    // A row the filter hides is told of; activating the mark clears the
    // filter to show it.
    void selectLine(std::int64_t line, bool activated);
    void reportFailure(const QString& text);
    QString offeredPath(const QString& name) const;
    void rememberFolder(const QString& path);

    WorldServices services_;
    WorldForm* form_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QSplitter* rightSplitter_ = nullptr;
    timeline::TimelineView* timeline_ = nullptr;
    QTableView* tableView_ = nullptr;
    ChronicleTableModel* model_ = nullptr;
    QComboBox* realmFilter_ = nullptr;
    QComboBox* categoryFilter_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer* poll_ = nullptr;
    QAction* regenerateAction_ = nullptr;

    QString worldFile_;
    chronicle::WorldInputs savedInputs_;
    // The options of the last request, and those the world shown was made
    // from (the vault's command line names them).
    chronicle::OptionValues requestOptions_;
    chronicle::OptionValues worldOptions_;
    std::shared_ptr<const WorldStore> world_;
    std::shared_ptr<timeline::TimelineSource> timelineSource_;
    // The timeline's source over the first lines of the world being made,
    // while they are shown.
    std::shared_ptr<timeline::TimelineSource> firstLinesSource_;

    // The job under way.
    QThread* job_ = nullptr;
    MakingProgress progressState_;
    bool closeWhenDone_ = false;
    bool rowFollowsTimeline_ = false;
};

} // namespace world_window
