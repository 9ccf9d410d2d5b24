#pragma once

#include <QDialog>

class QTextBrowser;

namespace world_window {

// The manual page's roff as plain text: the macros the page uses read as
// headings, paragraphs and words, the escapes as their characters.
QString ManualText(const QString& roff);

// Help > Getting Started: a short guide to the window's parts, offline, with
// a link to the manual page's text (shipped inside the program).
class GuideWindow final : public QDialog {
    Q_OBJECT
public:
    explicit GuideWindow(QWidget* parent = nullptr);

    void showGuide();
    void showManual();
    QString shownText() const;

private:
    QTextBrowser* text_;
};

} // namespace world_window
