#include "document_window/print_document.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>

#include <memory>

namespace document_window {
namespace {

// The resolution the editor's text is measured in: the screen's.
QPointF ScreenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? QPointF(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()) : QPointF(96, 96);
}

} // namespace

bool PrintDocument(const QPlainTextEdit& editor, QPrinter& printer)
{
    // A painter that cannot begin means no printer could be used: nothing
    // is printed, and the caller says so.
    QPainter painter;
    if (!painter.begin(&printer))
        return false;

    // A copy of the text laid out for the page, so the whole document is
    // printed, not what the window shows. The copy keeps the document's
    // default font, which is the editor's. Like Qt's own printing of a text
    // it has margins of 2 cm and a page number at the foot of each page.
    const std::unique_ptr<QTextDocument> copy(editor.document()->clone());
    copy->documentLayout()->setPaintDevice(&printer);
    const QPointF screenDpi = ScreenDpi();
    const qreal horizontalMargin = int(2 / 2.54 * screenDpi.x());
    const qreal verticalMargin = int(2 / 2.54 * screenDpi.y());
    QTextFrameFormat frame = copy->rootFrame()->frameFormat();
    frame.setLeftMargin(horizontalMargin);
    frame.setRightMargin(horizontalMargin);
    frame.setTopMargin(verticalMargin);
    frame.setBottomMargin(verticalMargin);
    copy->rootFrame()->setFrameFormat(frame);

    const QRectF body(0, 0, printer.width(), printer.height());
    copy->setPageSize(body.size());
    const QPointF pageNumberAt(
        body.width() - horizontalMargin * printer.logicalDpiX() / screenDpi.x(),
        body.height() - verticalMargin * printer.logicalDpiY() / screenDpi.y() +
            QFontMetrics(copy->defaultFont(), &printer).ascent() + 5 * printer.logicalDpiY() / 72.0);

    const int pages = copy->pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !printer.newPage())
            break;
        const QRectF view(0, page * body.height(), body.width(), body.height());
        painter.save();
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        context.palette.setColor(QPalette::Text, Qt::black);  // whatever the screen's colours
        copy->documentLayout()->draw(&painter, context);

        painter.setClipping(false);
        painter.setFont(copy->defaultFont());
        const QString number = QString::number(page + 1);
        painter.drawText(qRound(pageNumberAt.x() - painter.fontMetrics().horizontalAdvance(number)),
                         qRound(pageNumberAt.y() + view.top()), number);
        painter.restore();
    }
    painter.end();
    return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
}

} // namespace document_window
