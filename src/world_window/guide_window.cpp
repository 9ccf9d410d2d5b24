/*
 * Turns the manual page's roff source into plain text and shows it, or a built-in HTML guide, in
 * one dialog. The text browser follows no links itself: a click on the manual link shows the
 * manual, and any other link shows the guide. ManualText walks the roff line by line, gathering
 * text lines and font macros into paragraphs, writing headings in upper case and copying no-fill
 * blocks as they stand. The manual is read from a Qt resource.
 */
#include "world_window/guide_window.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace world_window {

namespace {

// These link texts are never loaded; they are only compared in the click handler.
const QString kManualLink = QStringLiteral("manual:yearsmith-world");
const QString kGuideLink = QStringLiteral("guide:");

// The words of a line of roff: escapes read, font changes and quotes gone.
QString RoffWords(QString line)
{
    // Each handled escape becomes its character, and "\&", which prints nothing, is dropped.
    line.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    line.replace(QStringLiteral("\\(em"), QStringLiteral("\u2014"));
    line.replace(QStringLiteral("\\(en"), QStringLiteral("\u2013"));
    line.replace(QStringLiteral("\\(dq"), QStringLiteral("\""));
    line.replace(QStringLiteral("\\e"), QStringLiteral("\\"));
    line.replace(QStringLiteral("\\&"), QString());
    // Static, so it is compiled once. It removes only \fB, \fI, \fR and \fP.
    static const QRegularExpression font(QStringLiteral(R"(\\f[BIRP])"));
    line.remove(font);
    return line;
}

// The arguments of an alternating-font macro (.BR a b), joined without
// blanks as the page shows them.
QString Alternating(const QString& arguments)
{
    // A quoted argument yields its inside, anything else a run of non-blanks; `.BR "yearsmith
    // world" (1)` becomes "yearsmith world(1)".
    static const QRegularExpression argument(QStringLiteral(R"re("([^"]*)"|(\S+))re"));
    QString joined;
    for (auto it = argument.globalMatch(arguments); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        joined += match.hasCaptured(1) ? match.captured(1) : match.captured(2);
    }
    return joined;
}

} // namespace

QString ManualText(const QString& roff)
{
    QStringList out;
    QString paragraph;
    // Each paragraph is followed by a blank line, and an empty paragraph adds nothing, so repeated
    // breaks do not pile up blank lines.
    const auto endParagraph = [&] {
        if (!paragraph.isEmpty())
            out << paragraph << QString();
        paragraph.clear();
    };
    const auto addWords = [&](const QString& words) {
        if (words.isEmpty())
            return;
        paragraph += (paragraph.isEmpty() ? QString() : QStringLiteral(" ")) + words;
    };
    bool noFill = false;  // between .nf and .fi: each line as it stands
    for (const QString& raw : roff.split(u'\n')) {
        // No-fill lines keep their leading blanks for indentation; other lines are trimmed.
        const QString line = noFill ? raw : raw.trimmed();
        // In no-fill, each text line goes straight out as its own line; macro lines still fall
        // through to the handling below.
        if (noFill && !line.startsWith(u'.')) {
            out << RoffWords(line);
            continue;
        }
        // Comments, a lone dot and the title header add nothing to the text.
        if (line.startsWith(QStringLiteral(".\\\"")) || line == u"." || line.startsWith(QStringLiteral(".TH")))
            continue;
        if (!line.startsWith(u'.')) {
            addWords(RoffWords(line));
            continue;
        }
        // The macro is the name up to the first blank: ".SH NAME" gives "SH" and "NAME", while
        // ".PP" gives "PP" and no arguments.
        const qsizetype space = line.indexOf(u' ');
        const QString macro = line.mid(1, space < 0 ? -1 : space - 1);
        const QString arguments = space < 0 ? QString() : line.mid(space + 1);
        if (macro == u"SH" || macro == u"SS") {
            endParagraph();
            out << RoffWords(arguments).remove(u'"').toUpper();
        } else if (macro == u"PP" || macro == u"P" || macro == u"LP" || macro == u"TP") {
            endParagraph();
        } else if (macro == u"br") {
            endParagraph();
        } else if (macro == u"nf") {
            endParagraph();
            noFill = true;
        } else if (macro == u"fi") {
            // Closes no paragraph, since no-fill lines went straight to the output; it only adds a
            // blank line after the block.
            noFill = false;
            out << QString();
        } else if (macro == u"B" || macro == u"I") {
            addWords(RoffWords(arguments).remove(u'"'));
        } else if (macro.size() == 2 && QStringLiteral("BIR").contains(macro[0]) && QStringLiteral("BIR").contains(macro[1])) {
            addWords(RoffWords(Alternating(arguments)));
        }
    }
    endParagraph();
    // Leading and trailing blank lines are trimmed, and exactly one final newline is added.
    return out.join(u'\n').trimmed() + u'\n';
}

GuideWindow::GuideWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Getting Started - Yearsmith World"));
    text_ = new QTextBrowser;
    text_->setAccessibleName(tr("Guide"));
    // Off, so the browser never tries to open the pseudo links; the handler below chooses the page
    // instead.
    text_->setOpenLinks(false);
    connect(text_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        if (link.toString() == kManualLink)
            showManual();
        else
            showGuide();
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(buttons);
    resize(560, 520);
}

void GuideWindow::showGuide()
{
    // The link is put in with arg() after translation, so translated text never holds the link
    // itself.
    text_->setHtml(tr(
        "<h2>Getting started</h2>"
        "<p><b>The form</b> on the left holds the world's inputs: its realms, the year its history begins "
        "(<i>From</i>) and the current year (<i>To</i>), written as numbers such as -300 or as years of the "
        "calendar such as 300 BC; the largest step between two events; a seed (empty: each making draws one); "
        "the catalogue the events are drawn from (each is described under the list; History gives realms "
        "rulers and wars that last); the calendar; and pins, events of your own at chosen years.</p>"
        "<p><b>Make world</b> (Ctrl+R) makes the world. A field that is refused says why beside it and in a "
        "message, and takes the focus.</p>"
        "<p><b>The timeline</b> shows each realm as a lane, its events as marks; drag or use the arrow keys to "
        "move, the wheel to zoom. <b>The table</b> below lists every line; pick a realm or a category above it "
        "to show only those. A row and a mark follow each other. The handle between the two moves.</p>"
        "<p><b>World &gt; New World from Map…</b> makes the world of a map drawn in Azgaar's Fantasy Map "
        "Generator: its states are the realms, drawn in their map colours, and a row of a realm shows its "
        "full name, capital, culture and relations. <b>World &gt; Forget Map</b> keeps the realms as your "
        "own.</p>"
        "<p><b>File</b> keeps the inputs in a world file (Save World, Ctrl+S) and exports the chronicle "
        "(Export, Ctrl+Shift+E) as text, markdown, csv, json or a web page, or as a vault of notes "
        "(Export Vault, Ctrl+Shift+D) into a new folder or one written before. Notes you changed in a vault "
        "are never replaced without your word.</p>"
        "<p>More in <a href=\"%1\">the manual page</a>.</p>")
                        .arg(kManualLink));
}

void GuideWindow::showManual()
{
    QFile page(QStringLiteral(":/manual/yearsmith-world.1"));
    // When the resource cannot be opened, a sentence is shown in place of the page.
    const QString text = page.open(QIODevice::ReadOnly) ? ManualText(QString::fromUtf8(page.readAll()))
                                                       : tr("The manual page is not part of this build.");
    // Escaping makes any <, > or & in the page show as written, and pre-wrap keeps the no-fill
    // layout while still wrapping long lines.
    text_->setHtml(QStringLiteral("<p><a href=\"%1\">%2</a></p><pre style=\"white-space: pre-wrap\">%3</pre>")
                       .arg(kGuideLink, tr("Back to Getting Started"), text.toHtmlEscaped()));
}

QString GuideWindow::shownText() const
{
    // The plain text of whichever page is shown at the moment.
    return text_->toPlainText();
}

} // namespace world_window
