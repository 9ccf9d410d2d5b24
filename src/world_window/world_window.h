#pragma once

#include "chronicle/chronicle_request.h"
#include "chronicle/world_file.h"
#include "world_window/chronicle_table_model.h"
#include "world_window/world_form.h"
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
class QScrollArea;
class QSettings;
class QSplitter;
class QTableView;

namespace platform {
class Prompts;
}

namespace timeline {
class TimelineSource;
class TimelineView;
}

namespace world_window {

class GuideWindow;
class WindowJob;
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
// Reading a world file, making a world (its catalogue and calendar read
// with it), filtering the table and exporting run off the window's thread,
// one at a time, with a progress bar and a Cancel button.
class WorldWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit WorldWindow(WorldServices services, QWidget* parent = nullptr);
    ~WorldWindow() override;

    // Reads a world file off the window's thread, then makes its world; a
    // file that cannot be read is told, and the inputs stay. False when
    // other work is under way.
    bool openWorld(const QString& path);
    // Makes the world of the inputs again; false when the form refused a
    // field (it shows why beside it) or work is under way. A refusal of the
    // world as a whole (its catalogue, calendar, pins) comes when the
    // making ends, with jobFinished().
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
    // Reads a map off the window's thread, then fills the form with its
    // realms (read-only while the map is in use), years and era, and makes
    // its world; a map that cannot be read is told, and the inputs stay.
    // False when other work is under way.
    bool openMap(const QString& path);
    // The map's realms become ordinary ones; the years and era stay.
    void forgetMap();

    // The world last made, and its seed.
    const std::shared_ptr<const WorldStore>& world() const { return world_; }
    bool busy() const;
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
    // Help's window, once shown (null before).
    GuideWindow* guideWindow() const { return guide_; }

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
    void showGettingStarted();
    void showManual();
    GuideWindow& guide();
    bool writeWorld(const QString& path);
    // Asks whether to save unsaved inputs; false when the user stopped.
    bool mayLeaveInputs();
    // The options of the inputs, as the companion takes them, once the form
    // has checked its fields; nothing when it refused one.
    std::optional<chronicle::OptionValues> formOptions();
    // Runs `work` off the window's thread, then `done` on it.
    void runJob(const QString& what, bool measured, std::function<void(MakingProgress&)> work,
                std::function<void()> done);
    void filterChosen();
    // The first lines of a world being made, shown until it is whole.
    void showFirstLines(std::shared_ptr<const WorldStore> first);
    // A made world is shown, in the table, the filters and the timeline.
    void showWorld(std::shared_ptr<const WorldStore> world);
    // The making was cancelled: the world before (if any) is shown again.
    void makingCancelled();
    // The world was refused: told in the status line, in the form beside
    // the input at fault, and in a message box.
    void showRefusal(const QString& message, WorldFault fault);
    // A refusal told in a message box; then the field at fault (focused by
    // the form) has the focus again, in sight, as has `shown`.
    void tellRefusal(const QString& message, QWidget* shown);
    // A mark of the timeline was focused or activated: its row is selected.
    // A row the filter hides is told of; activating the mark clears the
    // filter to show it.
    void selectLine(std::int64_t line, bool activated);
    void reportFailure(const QString& text);
    // Shows what the map says of a realm (none: -1, or a realm of no map).
    void showRealmFacts(int realm);
    void newWorldFromMapChosen();
    // A world of a map was made: the form shows its realms, and the status
    // line what was read otherwise than written (a map changed since the
    // world was saved).
    void showMapOfWorld();
    QString offeredPath(const QString& name) const;
    void rememberFolder(const QString& path);

    WorldServices services_;
    WorldForm* form_ = nullptr;
    QScrollArea* formScroll_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QSplitter* rightSplitter_ = nullptr;
    timeline::TimelineView* timeline_ = nullptr;
    QTableView* tableView_ = nullptr;
    ChronicleTableModel* model_ = nullptr;
    QComboBox* realmFilter_ = nullptr;
    QComboBox* categoryFilter_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* makeButton_ = nullptr;
    GuideWindow* guide_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* realmFacts_ = nullptr;
    QAction* regenerateAction_ = nullptr;
    QAction* forgetMapAction_ = nullptr;

    QString worldFile_;
    chronicle::WorldInputs savedInputs_;
    // The options the world shown was made from (the vault's command line
    // names them).
    chronicle::OptionValues worldOptions_;
    std::shared_ptr<const WorldStore> world_;
    std::shared_ptr<timeline::TimelineSource> timelineSource_;
    // The timeline's source over the first lines of the world being made,
    // while they are shown.
    std::shared_ptr<timeline::TimelineSource> firstLinesSource_;

    WindowJob* job_ = nullptr;
    bool closeWhenDone_ = false;
    bool rowFollowsTimeline_ = false;
};

} // namespace world_window
