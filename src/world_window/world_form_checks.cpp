// The form's checks: each field refused beside it, the years read in the
// chosen calendar, and the refusals of the world as a whole.
#include "world_window/world_form.h"

#include "chronicle/chronicle_options.h"
#include "chronicle/shipped_files.h"
#include "chronicle/window_checks.h"
#include "chronicle/year_reading.h"
#include "world_window/world_form_labels.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QSpinBox>
#include <QTableWidget>
#include <QComboBox>

namespace world_window {

using form_labels::IsPathValue;
using form_labels::ShowMessage;

// Picks the calendar the years are read in: a chosen calendar first, else the ages, else the era,
// else a default engine::Calendar. When that input is refused, nothing is returned, so callers
// leave the years unjudged rather than refuse them for the calendar's fault.
std::optional<engine::Calendar> WorldForm::readableCalendar() const
{
    const chronicle::WorldInputs world = inputs();
    std::variant<engine::Calendar, QString> calendar = engine::Calendar();
    if (world.calendar) {
        // A pipe or a device is read with the making, off the window's
        // thread: here the years wait for that check.
        const QFileInfo file(*world.calendar);
        // A path that exists but is not a regular file gives nothing here; a path that does not
        // exist goes on to SelectCalendar, and a refusal from it also gives nothing.
        if (IsPathValue(*world.calendar) && file.exists() && !file.isFile())
            return std::nullopt;
        calendar = chronicle::SelectCalendar(*world.calendar, services_.calendarFolder);
    }
    else if (!world.ages.isEmpty())
        calendar = chronicle::ParseAges(world.ages);
    else if (world.era)
        calendar = chronicle::ParseEras(*world.era);
    if (const auto* read = std::get_if<engine::Calendar>(&calendar))
        return *read;
    return std::nullopt;
}

std::optional<long long> WorldForm::checkYear(QLineEdit* field, QLabel* message, const QString& name)
{
    const QString text = field->text();
    QString refusal;
    std::optional<long long> year;
    // Only blank text is refused without the calendar; text such as "300 BC" needs the calendar to
    // be read.
    if (text.trimmed().isEmpty()) {
        refusal = tr("Write a year: a whole number such as -300, or a year of the calendar such as \"300 BC\"");
    } else if (const std::optional<engine::Calendar> calendar = readableCalendar()) {
        // A calendar that cannot be read leaves the year to the world's
        // check, which tells what is wrong with the calendar.
        const std::variant<long long, QString> read = chronicle::ReadYear(name, text, *calendar);
        if (const QString* refused = std::get_if<QString>(&read))
            refusal = *refused;
        else
            year = std::get<long long>(read);
    }
    // An empty refusal hides the label, so a field that now reads clears its old message; with an
    // unreadable calendar both the message and the year are empty.
    ShowMessage(message, refusal);
    return year;
}

WorldForm::YearsFault WorldForm::checkRange(long long from, long long to) const
{
    // The years' range and order, with the companion's words, beside the
    // year at fault: the current year when it is out of range alone, else
    // the founding year.
    const auto refused = [this](long long a, long long b) -> QString {
        // The spin box's current step is checked along with the years, so a change of step can
        // change the verdict.
        const auto checked = chronicle::CheckWindowInputs(
            {{QStringLiteral("A")}, QString::number(a), QString::number(b), QString::number(increment_->value())});
        const QString* message = std::get_if<QString>(&checked);
        return message ? *message : QString();
    };
    const QString message = refused(from, to);
    if (message.isEmpty())
        return {};
    // Checking To against itself tells whether To is refused alone. For example, From 500 and To
    // 300 are refused as a pair; if To 300 alone passes, the fault goes beside From, and if it is
    // refused too, beside To.
    return {message, !refused(to, to).isEmpty()};
}

void WorldForm::yearEdited(bool isTo)
{
    QLineEdit* field = isTo ? to_ : from_;
    QLabel* message = isTo ? toMessage_ : fromMessage_;
    const std::optional<long long> year = checkYear(field, message, isTo ? tr("To") : tr("From"));
    if (!year)
        return;
    // The other year, read without a word: a fault of the range that lies
    // with this year is told beside it.
    QLineEdit* other = isTo ? from_ : to_;
    const std::optional<engine::Calendar> calendar = readableCalendar();
    // With no readable calendar or a blank other field, the range waits for check().
    if (!calendar || other->text().trimmed().isEmpty())
        return;
    const std::variant<long long, QString> read = chronicle::ReadYear(QString(), other->text(), *calendar);
    const long long* otherYear = std::get_if<long long>(&read);
    // The other year's refusal belongs beside its own field, so it is not told here.
    if (!otherYear)
        return;
    const YearsFault fault = isTo ? checkRange(*otherYear, *year) : checkRange(*year, *otherYear);
    // A range fault is shown only when it lies with the field just left: leaving From never writes
    // beside To, and a fault that is the other field's waits for that field or for check().
    if (!fault.message.isEmpty() && fault.atTo == isTo)
        ShowMessage(message, fault.message);
}

bool WorldForm::check()
{
    QWidget* first = nullptr;
    refusal_.clear();
    // Keeps only the first refusal, in form order (realms, From, To, seed), so the focus and
    // refusal() go to the topmost refused field.
    const auto note = [&](const QString& message, QWidget* field) {
        if (!message.isEmpty() && !first) {
            first = field;
            refusal_ = message;
        }
    };

    QString realms;
    QSet<QString> seen;
    if (realms_->count() == 0)
        realms = tr("Name at least one realm: Add makes one");
    // The loop stops at the first refused name, and the companion's check of a name comes before
    // the duplicate test. For example, the realms Ur, Ur are refused at the second Ur.
    for (int i = 0; i < realms_->count() && realms.isEmpty(); ++i) {
        const QString name = realms_->item(i)->text();
        if (const std::optional<QString> message = chronicle::CheckRealmName(name))
            realms = *message;
        else if (seen.contains(name))
            realms = QStringLiteral("The realm name \"%1\" is given twice: each realm needs a name of its own").arg(name);
        seen.insert(name);
    }
    ShowMessage(realmsMessage_, realms);
    note(realms, realms_);

    const std::optional<long long> from = checkYear(from_, fromMessage_, tr("From"));
    note(fromMessage(), from_);
    const std::optional<long long> to = checkYear(to_, toMessage_, tr("To"));
    note(toMessage(), to_);
    // The range is judged only when both years read; its message then replaces the year's empty
    // one beside the field at fault.
    if (from && to) {
        if (const YearsFault fault = checkRange(*from, *to); !fault.message.isEmpty()) {
            ShowMessage(fault.atTo ? toMessage_ : fromMessage_, fault.message);
            note(fault.message, fault.atTo ? to_ : from_);
        }
    }

    QString seed;
    // An empty seed is not refused.
    if (!seed_->text().isEmpty()) {
        if (const auto parsed = chronicle::ParseSeed(seed_->text()); const QString* refused = std::get_if<QString>(&parsed))
            seed = *refused;
    }
    ShowMessage(seedMessage_, seed);
    note(seed, seed_);

    // These three labels are told by showWorldMessage, not by this check, so each check clears
    // them.
    for (QLabel* message : {catalogueMessage_, pinsMessage_, worldMessage_})
        ShowMessage(message, QString());
    if (first)
        first->setFocus();
    return !first;
}

QWidget* WorldForm::showWorldMessage(const QString& message, WorldFault fault)
{
    // A calendar fault has no label of its own and shows at the top, though the calendar box takes
    // the focus; a Whole fault moves the focus nowhere.
    QLabel* label = fault == WorldFault::Catalogue ? catalogueMessage_
                    : fault == WorldFault::Pins    ? pinsMessage_
                                                   : worldMessage_;
    ShowMessage(label, message);
    if (fault == WorldFault::Catalogue)
        catalogue_->setFocus();
    else if (fault == WorldFault::Pins)
        pins_->setFocus();
    else if (fault == WorldFault::Calendar)
        calendar_->setFocus();
    return label;
}

QString WorldForm::pinsMessage() const
{
    // A hidden label reads as empty, whatever text it last held.
    return pinsMessage_->isVisibleTo(this) ? pinsMessage_->text() : QString();
}

QString WorldForm::catalogueMessage() const
{
    return catalogueMessage_->isVisibleTo(this) ? catalogueMessage_->text() : QString();
}

QString WorldForm::worldMessage() const
{
    return worldMessage_->isVisibleTo(this) ? worldMessage_->text() : QString();
}

QString WorldForm::fromMessage() const
{
    return fromMessage_->isVisibleTo(this) ? fromMessage_->text() : QString();
}

QString WorldForm::toMessage() const
{
    return toMessage_->isVisibleTo(this) ? toMessage_->text() : QString();
}

QString WorldForm::seedMessage() const
{
    return seedMessage_->isVisibleTo(this) ? seedMessage_->text() : QString();
}

QString WorldForm::realmsMessage() const
{
    return realmsMessage_->isVisibleTo(this) ? realmsMessage_->text() : QString();
}

} // namespace world_window
