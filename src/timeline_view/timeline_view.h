#pragma once

#include "timeline_view/timeline_frame.h"
#include "timeline_view/timeline_painter.h"
#include "timeline_view/timeline_source.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QPoint>

#include <optional>
#include <vector>

class QLabel;

namespace timeline {

// A world along its years: a lane per realm with its marks, lasting events
// and reigns, the ages on the axis. It draws only what is in view and asks
// its source for that part alone, one mark per bucket of years at the zoom.
//
// Mouse: the wheel zooms about the year under the pointer, Shift+wheel
// scrolls the lanes, a horizontal wheel and dragging pan, a click focuses a
// mark and a double click activates it; hovering shows a mark's details.
// Keys: Left/Right walk the focused lane's marks, Up/Down go to the nearest
// mark of the lane above or below, Home/End to the lane's first and last,
// Enter activates; Ctrl+arrows pan, Page Up/Down scroll the lanes, + and -
// zoom, 0 shows the whole range. The focused mark's details show under the
// lanes and are the view's accessible description.
class TimelineView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TimelineView(QWidget* parent = nullptr);
    ~TimelineView() override;

    // The source is not owned: it stays alive while it is set. Setting one
    // shows its whole range from the first lane; nullptr shows nothing.
    void setSource(const TimelineSource* source);
    const TimelineSource* source() const { return source_; }

    // The view, in viewport coordinates.
    double pixelsPerYear() const { return pixelsPerYear_; }
    double leftYear() const { return leftYear_; }
    double yearAt(double x) const { return geometry().yearAt(x); }
    double xOfYear(double year) const { return geometry().xOf(year); }
    int bucketYears() const { return geometry().bucket(); }
    QRect laneArea() const;          // where the lanes are drawn
    QRect laneRect(int realm) const; // a lane, from the names to the right edge
    double minimumPixelsPerYear() const;
    double maximumPixelsPerYear() const;

    // Zooms by `factor` keeping the year at viewport column x where it is.
    void zoomAt(double factor, double x);
    void setPixelsPerYear(double pixelsPerYear, double anchorX);
    void setLeftYear(double year);
    void zoomToFit();

    // The focused mark, and the drawn geometry, for the window and tests.
    std::optional<std::int64_t> focusedLine() const;
    QString focusedDetails() const;
    // Where the mark of a line is drawn now, or an empty rectangle.
    QRect markRect(std::int64_t line) const;
    // Where a lasting event that starts at this line is drawn now: a bar in
    // each visible lane of its realms, and the link between them.
    QList<QRect> spanRects(std::int64_t line) const;
    // The line drawn under a viewport point: a mark, a lasting event or a reign.
    std::optional<std::int64_t> lineAt(QPoint point) const;
    // The years labelled on the axis in view, left to right, as drawn.
    QStringList axisLabels() const;

public slots:
    // Focuses a line's mark and brings it into view (a row chosen in the table).
    void showLine(qint64 line);
    // The source's world changed: read it again, keeping the view where it can.
    void refresh();

signals:
    void lineFocused(qint64 line);
    void lineActivated(qint64 line);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    ViewGeometry geometry() const;
    const Frame& frame() const;
    void viewChanged();
    void syncScrollBars();
    void clampView();
    void setFocusedMark(const LinePlace& place, bool announce);
    void ensureVisible(const LinePlace& place);
    void showDetails();
    std::optional<LinePlace> markNear(int realm, int year, int direction) const;
    void walk(int key);
    void panBy(double dx, int dy);

    const TimelineSource* source_ = nullptr;
    std::vector<AgeMark> ages_;
    double pixelsPerYear_ = 1.0;
    double leftYear_ = 0.0;
    bool fitted_ = true;
    bool syncing_ = false;
    std::optional<LinePlace> focused_;
    TimelineColours colours_;
    QLabel* details_ = nullptr;
    int laneLeft_ = 0;
    int axisHeight_ = 0;

    mutable Frame frame_;
    mutable ReignShades shades_;
    mutable bool frameDirty_ = true;

    // A drag in progress: where it started and the view then.
    std::optional<QPoint> pressAt_;
    bool dragging_ = false;
    double pressLeftYear_ = 0.0;
    int pressScrollY_ = 0;
};

} // namespace timeline
