// Printing reports a printer it cannot paint on, instead of printing nothing
// without a word.
#include "document_window/print_document.h"

#include <QPaintEngine>
#include <QPlainTextEdit>
#include <QPrintEngine>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

// A printer whose painter cannot begin, as a printer that is not set up.
class PrinterThatCannotBegin final : public QPrinter {
public:
    PrinterThatCannotBegin() { setEngines(&print_, &paint_); }

    int begins() const { return paint_.begins; }

private:
    struct PaintEngine final : QPaintEngine {
        int begins = 0;
        // The comma expression counts the call and then returns false, so every begin fails and
        // begins() tells how many times printing tried.
        bool begin(QPaintDevice*) override { return ++begins, false; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        Type type() const override { return User; }
    };
    struct PrintEngine final : QPrintEngine {
        void setProperty(PrintEnginePropertyKey, const QVariant&) override {}
        QVariant property(PrintEnginePropertyKey) const override { return {}; }
        bool newPage() override { return false; }
        bool abort() override { return false; }
        int metric(QPaintDevice::PaintDeviceMetric metric) const override
        {
            // The depth is 32 bits, and every other metric, sizes and resolution alike, is 1200,
            // so no page measurement comes out as zero.
            return metric == QPaintDevice::PdmDepth ? 32 : 1200;
        }
        QPrinter::PrinterState printerState() const override { return QPrinter::Idle; }
    };
    PrintEngine print_;
    PaintEngine paint_;
};

TEST(PrintDocument, APrinterThatCannotBeginIsAFailure)
{
    QPlainTextEdit editor;
    editor.setPlainText(QStringLiteral("8241 AC  A dragon wakes."));
    PrinterThatCannotBegin printer;
    // Printing must report false, having tried to begin exactly once, while the printer's state
    // stays Idle; the failure can only be detected from begin.
    EXPECT_FALSE(document_window::PrintDocument(editor, printer));
    EXPECT_EQ(printer.begins(), 1);
    EXPECT_EQ(printer.printerState(), QPrinter::Idle) << "the printer itself reports nothing wrong";
}

} // namespace
