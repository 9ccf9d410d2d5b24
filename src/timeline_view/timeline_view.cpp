/*
 * Shows a world's realms as lanes along a year axis inside a scroll area. The horizontal view is
 * held as pixelsPerYear_ and leftYear_, and the vertical one as the scroll bar's value. Every
 * change of zoom or pan goes through viewChanged, which clamps the view, sets the scroll bars to
 * match and marks the cached frame dirty; frame() lays it out again from the source only when it
 * is next asked for. Painting, hit testing, tooltips and the geometry queries all read that one
 * cached frame. Keyboard walking asks the source for marks directly through markNear, and
 * setFocusedMark ties each focus change to scrolling, the details label and the lineFocused
 * signal.
 */
#include "timeline_view/timeline_view.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace timeline {

namespace {

// The upper bound of zoom; maximumPixelsPerYear takes the fitting zoom instead where a short range
// needs more than this to fill the lanes.
constexpr double kHighestZoom = 40.0;   // pixels per year
constexpr double kWheelStep = 1.2;      // zoom per wheel notch
constexpr double kKeyStep = 1.25;       // zoom per key press

} // namespace

TimelineView::TimelineView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt skips clearing the viewport before paintEvent; without a source, paintEvent fills the
    // whole viewport itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::OpenHandCursor);
    setAccessibleName(tr("Timeline"));
    horizontalScrollBar()->setSingleStep(20);
    // A click on the vertical scroll bar's arrow moves one lane.
    verticalScrollBar()->setSingleStep(lane::kHeight);

    // A child of the view rather than the viewport: resizeEvent places it in the bottom margin
    // that changeEvent reserves under the viewport.
    details_ = new QLabel(this);
    details_->setObjectName(QStringLiteral("timelineDetails"));
    details_->setAccessibleName(tr("Mark details"));
    details_->setTextFormat(Qt::PlainText);
    details_->setWordWrap(true);
    details_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    details_->setContentsMargins(6, 2, 6, 2);
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // source_ is still null here, so these are the palette's colours only.
    colours_ = TimelineColours::For(palette(), source_);
    // A null event stands for a font change: it sets the names column width, the axis height and
    // the details margin before the first layout, and skips the base class call.
    changeEvent(nullptr);
    showDetails();
}

TimelineView::~TimelineView() = default;

void TimelineView::setSource(const TimelineSource* source)
{
    // The focus is dropped because line ids belong to the old world; refresh then reads the new
    // world, and zoomToFit shows its whole range from the first lane.
    source_ = source;
    focused_.reset();
    verticalScrollBar()->setValue(0);
    refresh();
    zoomToFit();
}

void TimelineView::refresh()
{
    colours_ = TimelineColours::For(palette(), source_);
    // Passed to every layout; cleared here with the rest of the old world's state.
    shades_.clear();
    ages_ = source_ ? source_->ages() : std::vector<AgeMark>{};
    // Stable, so ages that begin in the same year keep the source's order.
    std::stable_sort(ages_.begin(), ages_.end(), [](const AgeMark& a, const AgeMark& b) { return a.year < b.year; });
    // A new world numbers its lines afresh.
    focused_.reset();
    showDetails();
    // A fitted view refits to the new range; any other keeps its zoom and left year, clamped to
    // the new range by viewChanged.
    if (fitted_)
        zoomToFit();
    else
        viewChanged();
}

ViewGeometry TimelineView::geometry() const
{
    ViewGeometry g;
    if (source_) {
        g.firstYear = source_->firstYear();
        // With a source the range is at least one year, so the year count in minimumPixelsPerYear
        // is never zero or negative.
        g.lastYear = std::max(g.firstYear, source_->lastYear());
        g.realmCount = source_->realmCount();
    }
    g.pixelsPerYear = pixelsPerYear_;
    g.leftYear = leftYear_;
    g.laneLeft = laneLeft_;
    g.axisHeight = axisHeight_;
    g.width = viewport()->width();
    g.height = viewport()->height();
    g.scrollY = verticalScrollBar()->value();
    return g;
}

QRect TimelineView::laneArea() const
{
    // Right of the names column and below the axis; both sizes clamp at zero when the viewport is
    // smaller than those.
    return QRect(laneLeft_, axisHeight_, std::max(0, viewport()->width() - laneLeft_),
                 std::max(0, viewport()->height() - axisHeight_));
}

QRect TimelineView::laneRect(int realm) const
{
    return QRect(0, geometry().laneY(realm), viewport()->width(), lane::kHeight);
}

double TimelineView::minimumPixelsPerYear() const
{
    const ViewGeometry g = geometry();
    const double years = double(g.lastYear) - g.firstYear + 1.0;
    // The zoom that fits the whole range into the lanes: 890 pixels of lanes over years 0..889
    // gives 1 pixel per year. The max(1, ...) keeps a zero-width viewport from giving a zero zoom.
    return std::max(1, viewport()->width() - laneLeft_) / years;
}

double TimelineView::maximumPixelsPerYear() const
{
    return std::max(kHighestZoom, minimumPixelsPerYear());
}

void TimelineView::clampView()
{
    pixelsPerYear_ = std::clamp(pixelsPerYear_, minimumPixelsPerYear(), maximumPixelsPerYear());
    const ViewGeometry g = geometry();
    // The years the lanes show at this zoom. The left year may go no further than leaves the last
    // year's column at the right edge: years 0..999 with 200 shown give lastLeft 800, and a range
    // narrower than the view pins it to firstYear.
    const double shown = std::max(1, viewport()->width() - laneLeft_) / pixelsPerYear_;
    const double lastLeft = std::max<double>(g.firstYear, g.lastYear + 1.0 - shown);
    leftYear_ = std::clamp(leftYear_, double(g.firstYear), lastLeft);
}

void TimelineView::syncScrollBars()
{
    const ViewGeometry g = geometry();
    const int laneWidth = std::max(0, g.width - laneLeft_);
    const int laneHeight = std::max(0, g.height - axisHeight_);
    // syncing_ stops scrollContentsBy, which the setRange and setValue calls below can trigger,
    // from writing leftYear_ back from the rounded pixel value and losing its fraction.
    syncing_ = true;
    QScrollBar* h = horizontalScrollBar();
    const double total = (double(g.lastYear) - g.firstYear + 1.0) * pixelsPerYear_;
    // The horizontal bar counts pixels from the first year's left edge; its range ends where the
    // last year reaches the right edge.
    h->setRange(0, std::max(0, int(std::ceil(total)) - laneWidth));
    h->setPageStep(std::max(1, laneWidth));
    h->setValue(int(std::lround((leftYear_ - g.firstYear) * pixelsPerYear_)));
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, std::max(0, g.realmCount * lane::kHeight - laneHeight));
    // The page step is the whole lanes that fit, at least one: a lane area three and a half lanes
    // tall pages by three lanes.
    v->setPageStep(std::max(lane::kHeight, laneHeight - laneHeight % lane::kHeight));
    syncing_ = false;
}

void TimelineView::viewChanged()
{
    // Clamping comes first, so the scroll bars and the next layout see legal values.
    clampView();
    syncScrollBars();
    frameDirty_ = true;
    viewport()->update();
}

const Frame& TimelineView::frame() const
{
    // Lays out lazily; frame_, shades_ and frameDirty_ are mutable so that const queries can
    // rebuild the cache. Without a source, the frame is empty but still carries the geometry.
    if (frameDirty_) {
        if (source_) {
            LayOutFrame(*source_, geometry(), focused_, shades_, frame_);
        } else {
            frame_ = Frame{};
            frame_.geometry = geometry();
        }
        frameDirty_ = false;
    }
    return frame_;
}

void TimelineView::zoomAt(double factor, double x)
{
    setPixelsPerYear(pixelsPerYear_ * factor, x);
}

void TimelineView::setPixelsPerYear(double pixelsPerYear, double anchorX)
{
    // The year under the anchor is read at the old zoom, then leftYear_ is solved so that it stays
    // there: with laneLeft_ 110, anchorX 510 and year Y under it, going to 4 pixels per year gives
    // leftYear_ = Y - 100.
    const double year = yearAt(anchorX);
    pixelsPerYear_ = std::clamp(pixelsPerYear, minimumPixelsPerYear(), maximumPixelsPerYear());
    leftYear_ = year - (anchorX - laneLeft_) / pixelsPerYear_;
    // Counts as fitted at the minimum, with room for rounding, so a later resize or refresh refits
    // instead of keeping a zoom that no longer fits.
    fitted_ = pixelsPerYear_ <= minimumPixelsPerYear() * (1.0 + 1e-9);
    viewChanged();
}

void TimelineView::setLeftYear(double year)
{
    leftYear_ = year;
    viewChanged();
}

void TimelineView::zoomToFit()
{
    pixelsPerYear_ = minimumPixelsPerYear();
    leftYear_ = geometry().firstYear;
    fitted_ = true;
    viewChanged();
}

void TimelineView::panBy(double dx, int dy)
{
    // leftYear_ may pass the range here; viewChanged clamps it. The vertical setValue reaches
    // scrollContentsBy with dx 0, which leaves leftYear_ alone.
    leftYear_ += dx / pixelsPerYear_;
    verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
    viewChanged();
}

std::optional<std::int64_t> TimelineView::focusedLine() const
{
    if (!focused_)
        return std::nullopt;
    return focused_->mark.line;
}

QString TimelineView::focusedDetails() const
{
    return focused_ && source_ ? source_->details(focused_->mark.line) : QString();
}

QRect TimelineView::markRect(std::int64_t line) const
{
    // Only marks in the current frame are found, so a mark out of view gives an empty rectangle.
    const DrawnMark* drawn = frame().findMark(line);
    return drawn ? drawn->rect : QRect();
}

QList<QRect> TimelineView::spanRects(std::int64_t line) const
{
    QList<QRect> rects;
    for (const DrawnSpan& drawn : frame().spans) {
        if (drawn.span.line == line)
            rects.append(drawn.rect);
    }
    return rects;
}

std::optional<std::int64_t> TimelineView::lineAt(QPoint point) const
{
    const std::optional<LinePlace> place = frame().placeAt(point);
    if (!place)
        return std::nullopt;
    return place->mark.line;
}

void TimelineView::showLine(qint64 line)
{
    if (!source_)
        return;
    // A line the source cannot place is ignored; a found one is focused without emitting
    // lineFocused.
    if (const std::optional<LinePlace> place = source_->place(line))
        setFocusedMark(*place, false);
}

void TimelineView::setFocusedMark(const LinePlace& place, bool announce)
{
    focused_ = place;
    ensureVisible(place);
    showDetails();
    frameDirty_ = true;
    viewport()->update();
    if (announce)
        emit lineFocused(place.mark.line);
}

void TimelineView::ensureVisible(const LinePlace& place)
{
    const QRect lanes = laneArea();
    QScrollBar* v = verticalScrollBar();
    // The lane is scrolled just enough to show it whole: to its top when it is above the view, to
    // its bottom at the view's bottom when it is below.
    const int top = place.realm * lane::kHeight;
    if (top < v->value())
        v->setValue(top);
    else if (top + lane::kHeight > v->value() + lanes.height())
        v->setValue(top + lane::kHeight - lanes.height());

    // A mark out of view comes to the middle; one in view stays where it is.
    const double x = xOfYear(place.mark.year);
    // A mark counts as at least kMarkPitch wide. Centring uses the middle of its year: 800 pixels
    // of lanes at 2 pixels per year put leftYear_ at year + 0.5 - 200.
    if (x < lanes.left() || x + std::max(pixelsPerYear_, kMarkPitch) > lanes.right() + 1)
        leftYear_ = place.mark.year + 0.5 - lanes.width() / 2.0 / pixelsPerYear_;
    viewChanged();
}

void TimelineView::showDetails()
{
    QString text = focusedDetails();
    if (text.isEmpty())
        text = tr("Arrow keys move between the marks; the wheel, + and - zoom; dragging pans.");
    // Unchanged text returns early, so no accessibility event repeats the same description.
    if (details_->text() == text)
        return;
    details_->setText(text);
    setAccessibleDescription(text);
    // Only a view that has keyboard focus announces the new description.
    if (hasFocus()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

// direction > 0 finds the first mark after year's bucket, < 0 the last mark before it, and 0 the
// mark nearest year. The source is queried in windows that start at the larger of 64 buckets and
// the visible years and double each time, so a near mark costs one small query and a far one a
// few. long long keeps the window ends from overflowing int.
std::optional<LinePlace> TimelineView::markNear(int realm, int year, int direction) const
{
    if (!source_ || realm < 0 || realm >= source_->realmCount())
        return std::nullopt;
    const ViewGeometry g = geometry();
    const int bucket = g.bucket();
    const int shown = std::max(64 * bucket, int(laneArea().width() / pixelsPerYear_) + 1);
    std::vector<Mark> marks;
    const auto placed = [realm](const Mark& mark) { return LinePlace{realm, mark}; };

    if (direction > 0) {
        // Starting at the next bucket skips the mark in year's own bucket; a year before the
        // range, as Home passes, starts at firstYear.
        long long from = year < g.firstYear ? g.firstYear : g.bucketStart(year, bucket) + static_cast<long long>(bucket);
        for (long long chunk = shown; from <= g.lastYear; from += chunk, chunk *= 2) {
            const long long to = std::min<long long>(g.lastYear, from + chunk - 1);
            marks.clear();
            source_->marks(realm, int(from), int(to), bucket, marks);
            if (!marks.empty())
                return placed(marks.front());
        }
        return std::nullopt;
    }
    if (direction < 0) {
        long long to = year > g.lastYear ? g.lastYear : g.bucketStart(year, bucket) - 1LL;
        for (long long chunk = shown; to >= g.firstYear; chunk *= 2) {
            // The window's start is moved back to its bucket's start, so each query covers whole
            // buckets; the next window ends just before it.
            const int from = std::max(g.firstYear, g.bucketStart(int(std::max<long long>(g.firstYear, to - chunk + 1)), bucket));
            marks.clear();
            source_->marks(realm, from, int(to), bucket, marks);
            if (!marks.empty())
                return placed(marks.back());
            to = from - 1LL;
        }
        return std::nullopt;
    }
    // The nearest mark on either side, in a window that widens until it
    // finds one or holds the whole range.
    for (long long half = shown / 2 + 1;; half *= 2) {
        const int from = std::max(g.firstYear, g.bucketStart(int(std::max<long long>(g.firstYear, year - half)), bucket));
        const int to = int(std::min<long long>(g.lastYear, year + half));
        marks.clear();
        source_->marks(realm, from, to, bucket, marks);
        if (!marks.empty()) {
            const auto nearest = std::min_element(marks.begin(), marks.end(), [year](const Mark& a, const Mark& b) {
                return std::abs(a.year - year) < std::abs(b.year - year);
            });
            return placed(*nearest);
        }
        if (from <= g.firstYear && to >= g.lastYear)
            return std::nullopt;
    }
}

// Without a focus, any walking key focuses the first mark in view, scanning lanes from the top;
// failing that, it takes the top visible lane's first mark anywhere. With a focus at the first or
// last lane, Up or Down finds nothing and the focus stays.
void TimelineView::walk(int key)
{
    if (!source_ || source_->realmCount() == 0)
        return;
    std::optional<LinePlace> next;
    if (!focused_) {
        // The first mark in view, from the top lane down.
        const Frame& shown = frame();
        for (int realm = shown.firstRealm; realm <= shown.lastRealm && !next; ++realm) {
            // Starting a year early lets a mark at fromYear count; marks past toYear are out of
            // view and are rejected.
            next = markNear(realm, shown.fromYear - 1, +1);
            if (next && next->mark.year > shown.toYear)
                next.reset();
        }
        if (!next)
            next = markNear(std::max(0, shown.firstRealm), geometry().firstYear - 1, +1);
    } else {
        const int realm = focused_->realm;
        const int year = focused_->mark.year;
        switch (key) {
        case Qt::Key_Right:
            next = markNear(realm, year, +1);
            break;
        case Qt::Key_Left:
            next = markNear(realm, year, -1);
            break;
        case Qt::Key_Up:
            next = markNear(realm - 1, year, 0);
            break;
        case Qt::Key_Down:
            next = markNear(realm + 1, year, 0);
            break;
        case Qt::Key_Home:
            // Home and End pass a year just outside the range, so the whole lane is searched.
            next = markNear(realm, geometry().firstYear - 1, +1);
            break;
        case Qt::Key_End:
            next = markNear(realm, geometry().lastYear + 1, -1);
            break;
        default:
            break;
        }
    }
    if (next)
        setFocusedMark(*next, true);
}

QStringList TimelineView::axisLabels() const
{
    QStringList labels;
    if (source_) {
        for (const AxisTick& tick : AxisTicks(frame(), *source_, ages_, viewport()->fontMetrics()))
            labels.append(tick.label);
    }
    return labels;
}

void TimelineView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    if (!source_) {
        painter.fillRect(viewport()->rect(), colours_.base);
        return;
    }
    // hasFocus is passed to the painter; focusInEvent and focusOutEvent repaint so that it stays
    // current.
    PaintFrame(painter, frame(), *source_, ages_, colours_, focusedLine(), hasFocus());
}

void TimelineView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    const QRect area = viewport()->geometry();
    // details_ sits under the viewport, in the bottom margin, at the viewport's width.
    details_->setGeometry(area.left(), area.bottom() + 1, area.width(), details_->height());
    if (fitted_)
        zoomToFit();
    else
        viewChanged();
}

void TimelineView::scrollContentsBy(int dx, int)
{
    // Only a user move of the horizontal bar gets here with syncing_ false; the pixel value turns
    // back into a year: value 300 at 2 pixels per year from firstYear 0 gives leftYear_ 150. The
    // vertical position needs nothing, as geometry() reads the bar.
    if (!syncing_ && dx != 0)
        leftYear_ = geometry().firstYear + horizontalScrollBar()->value() / pixelsPerYear_;
    frameDirty_ = true;
    viewport()->update();
}

void TimelineView::wheelEvent(QWheelEvent* event)
{
    // angleDelta counts 120 per wheel notch.
    const QPoint delta = event->angleDelta();
    if (event->modifiers() & Qt::ShiftModifier) {
        // Some platforms turn a shifted wheel sideways.
        const int steps = delta.y() != 0 ? delta.y() : delta.x();
        // Three lanes per notch, negated so that turning the wheel away scrolls up.
        panBy(0, -steps * lane::kHeight * 3 / 120);
    } else if (std::abs(delta.x()) > std::abs(delta.y())) {
        // A tenth of the lane width per notch.
        panBy(-delta.x() * laneArea().width() / 10.0 / 120.0, 0);
    } else if (delta.y() != 0) {
        // A notch zooms by kWheelStep and half a notch by its square root, about the year under
        // the pointer.
        zoomAt(std::pow(kWheelStep, delta.y() / 120.0), event->position().x());
    }
    event->accept();
}

void TimelineView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // A drag starts only once the pointer moves startDragDistance, so a click with a small jitter
    // still focuses a mark.
    pressAt_ = event->position().toPoint();
    dragging_ = false;
    pressLeftYear_ = leftYear_;
    pressScrollY_ = verticalScrollBar()->value();
    event->accept();
}

void TimelineView::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressAt_ || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint moved = event->position().toPoint() - *pressAt_;
    if (!dragging_ && moved.manhattanLength() < QApplication::startDragDistance())
        return;
    if (!dragging_) {
        dragging_ = true;
        viewport()->setCursor(Qt::ClosedHandCursor);
    }
    // Offsets are taken from the view at the press, not the last move, so rounding does not add
    // up; dragging right shows earlier years.
    leftYear_ = pressLeftYear_ - moved.x() / pixelsPerYear_;
    verticalScrollBar()->setValue(pressScrollY_ - moved.y());
    viewChanged();
    event->accept();
}

void TimelineView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressAt_) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    // A press and release without a drag is a click on whatever lies under the pointer.
    if (!dragging_) {
        if (const std::optional<LinePlace> place = frame().placeAt(event->position().toPoint()))
            setFocusedMark(*place, true);
    }
    viewport()->setCursor(Qt::OpenHandCursor);
    pressAt_.reset();
    dragging_ = false;
    event->accept();
}

void TimelineView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (const std::optional<LinePlace> place = frame().placeAt(event->position().toPoint())) {
            // The first click of the pair has already focused the line; this focuses it again and
            // activates it.
            setFocusedMark(*place, true);
            emit lineActivated(place->mark.line);
        }
    }
    event->accept();
}

void TimelineView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool control = event->modifiers() & Qt::ControlModifier;
    const QRect lanes = laneArea();
    // Zoom keys anchor on the focused mark when it is within the lanes, so it stays put; otherwise
    // they anchor on the lanes' middle.
    double anchor = lanes.center().x();
    if (focused_) {
        const double x = xOfYear(focused_->mark.year);
        if (x >= lanes.left() && x <= lanes.right())
            anchor = x;
    }

    if (event->matches(QKeySequence::ZoomIn) || key == Qt::Key_Plus || key == Qt::Key_Equal) {
        zoomAt(kKeyStep, anchor);
    } else if (event->matches(QKeySequence::ZoomOut) || key == Qt::Key_Minus) {
        zoomAt(1.0 / kKeyStep, anchor);
    } else if (key == Qt::Key_0) {
        zoomToFit();
    } else if (control && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        panBy((key == Qt::Key_Left ? -1 : 1) * lanes.width() / 8.0, 0);
    } else if (control && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        panBy(0, (key == Qt::Key_Up ? -1 : 1) * lane::kHeight);
    } else if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down
               || key == Qt::Key_Home || key == Qt::Key_End) {
        walk(key);
    } else if (key == Qt::Key_PageUp) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    } else if (key == Qt::Key_PageDown) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && focused_) {
        emit lineActivated(focused_->mark.line);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool TimelineView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // Tooltips show the details of the line under the pointer. With nothing there, any shown
        // tooltip is hidden, and the event counts as handled either way.
        auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<LinePlace> place = source_ ? frame().placeAt(help->pos()) : std::nullopt;
        if (place)
            QToolTip::showText(help->globalPos(), source_->details(place->mark.line), viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TimelineView::changeEvent(QEvent* event)
{
    const QEvent::Type type = event ? event->type() : QEvent::FontChange;
    if (type == QEvent::PaletteChange || type == QEvent::StyleChange)
        colours_ = TimelineColours::For(palette(), source_);
    if (type == QEvent::FontChange || type == QEvent::StyleChange) {
        const QFontMetrics metrics = fontMetrics();
        // The names column is eleven widths of M, and the axis is two text lines plus 6 pixels: an
        // M of 10 pixels gives laneLeft_ 110.
        laneLeft_ = metrics.horizontalAdvance(QLatin1Char('M')) * 11;
        axisHeight_ = metrics.height() * 2 + 6;
        const int detailsHeight = metrics.lineSpacing() * 2 + 6;
        details_->resize(details_->width(), detailsHeight);
        // The details label's two lines are kept out of the viewport as a bottom margin.
        setViewportMargins(0, 0, 0, detailsHeight);
    }
    if (event)
        QAbstractScrollArea::changeEvent(event);
    // A change of palette, font or style may change the layout, so the frame is laid out again.
    frameDirty_ = true;
    viewport()->update();
}

void TimelineView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Repaints so that what the painter draws for hasFocus follows the keyboard focus.
    viewport()->update();
}

void TimelineView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

} // namespace timeline
