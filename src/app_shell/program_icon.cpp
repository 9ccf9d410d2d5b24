/*
 * Sets the window icon only after the first Paint. An application-wide event filter waits for that
 * event, removes itself, and on a zero-delay timer sets the icon from the 64 and 256 px resources,
 * then deletes itself.
 */
#include "app_shell/program_icon.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>

namespace app_shell {
namespace {

void SetProgramIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/org.yearsmith.Yearsmith-64.png"));
    icon.addFile(QStringLiteral(":/icons/org.yearsmith.Yearsmith-256.png"));
    QApplication::setWindowIcon(icon);
}

// Watches every event of the program until the first paint; the icon is
// set when that paint is over.
class FirstPaintWatch final : public QObject {
public:
    explicit FirstPaintWatch(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QCoreApplication::instance()->removeEventFilter(this);
            // The zero-delay timer lets the paint that triggered the filter finish before the
            // images are decoded.
            QTimer::singleShot(0, this, [this] {
                SetProgramIcon();
                deleteLater();
            });
        }
        // The event always goes on to its target, so no paint is ever swallowed.
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

} // namespace

void SetProgramIconAfterFirstPaint()
{
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new FirstPaintWatch(app));
}

} // namespace app_shell
