#pragma once

#include "chronicle/world_file.h"
#include "engine/calendar.h"

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace world_window {

// What the form needs from outside: where the shipped files are, and the
// file dialog (through the platform's prompts) for a file of one's own.
struct FormServices {
    QString catalogueFolder;
    QString calendarFolder;
    std::function<std::optional<QString>(const QString& filter)> chooseFile;
};

// Which input a refusal of the world as a whole comes from.
enum class WorldFault { Whole, Catalogue, Calendar, Pins };

// The page options of an export: not part of the world.
struct PageOptions {
    QString title;     // empty: named after the realms
    bool showSeed = true;
    bool lf = false;   // text and csv lines end with LF
};

// The world's inputs: realms, years, step, seed, catalogue, calendar, pins,
// and the options of the exported page. Years are read as the companion
// reads them, and refused with its messages beside the field.
class WorldForm final : public QWidget {
    Q_OBJECT
public:
    explicit WorldForm(FormServices services, QWidget* parent = nullptr);
    ~WorldForm() override;

    // The inputs as the form holds them. A seed that is not a seed is left
    // out (check() refuses it).
    chronicle::WorldInputs inputs() const;
    void setInputs(const chronicle::WorldInputs& world);
    PageOptions pageOptions() const;

    // Checks every field the form can check alone and shows each refusal
    // beside its field, the years' range and order too; false when any was
    // refused (the first refused field takes the focus, and refusal() is
    // its message).
    bool check();
    QString refusal() const { return refusal_; }
    // Shows a refusal of the whole world (from the companion's checks):
    // beside the catalogue or the pins when it is theirs, which take the
    // focus, else at the top of the form (the calendar's box takes the
    // focus when it is the calendar's). The message's label, to scroll to.
    QWidget* showWorldMessage(const QString& message, WorldFault fault = WorldFault::Whole);
    QString worldMessage() const;
    QString catalogueMessage() const;
    QString pinsMessage() const;
    // The message beside a field, for tests and the accessibility bus.
    QString fromMessage() const;
    QString toMessage() const;
    QString seedMessage() const;
    QString realmsMessage() const;

    // The seed the last making drew, shown beside an empty seed field.
    void showDrawnSeed(std::optional<std::uint32_t> seed);
    void setSeed(std::uint32_t seed);

signals:
    // Any input changed.
    void changed();
    void newSeedRequested();

private:
    QWidget* buildRealms();
    QWidget* buildYears();
    QWidget* buildSources();
    QWidget* buildPins();
    QWidget* buildPage();
    void addRealm();
    void renameRealm();
    void removeRealm();
    QStringList realmNames() const;
    // A realm's name was edited: the pins that named it name it anew.
    void realmsRenamed();
    void moveRealm(int by);
    void addPin();
    void removePin();
    void chooseOther(QComboBox* box, const QString& filter);
    void calendarChosen();
    void catalogueChosen();
    // The year of a field, or nothing when it is refused (told beside it).
    std::optional<long long> checkYear(QLineEdit* field, QLabel* message, const QString& name);
    // A refusal of the two years together, and whether it lies with To.
    struct YearsFault {
        QString message;
        bool atTo = false;
    };
    YearsFault checkRange(long long from, long long to) const;
    // A year's field was left: it is checked, and the range with the other
    // year when that fault is this field's.
    void yearEdited(bool isTo);
    std::optional<engine::Calendar> readableCalendar() const;
    QString chosen(const QComboBox* box) const;

    FormServices services_;
    QListWidget* realms_;
    QLabel* realmsMessage_;
    QLineEdit* from_;
    QLabel* fromMessage_;
    QLineEdit* to_;
    QLabel* toMessage_;
    QSpinBox* increment_;
    QLineEdit* seed_;
    QLabel* seedMessage_;
    QLabel* drawnSeed_;
    QComboBox* catalogue_;
    QLabel* catalogueMessage_;
    QLabel* catalogueAbout_;
    QComboBox* calendar_;
    QLineEdit* era_;
    QPlainTextEdit* ages_;
    QTableWidget* pins_;
    QLabel* pinsMessage_;
    QLineEdit* title_;
    QCheckBox* showSeed_;
    QCheckBox* lf_;
    QLabel* worldMessage_;
    QString refusal_;  // the first refusal of the last check
    bool filling_ = false;
    QStringList knownRealms_;  // the realms' names before an edit
};

} // namespace world_window
