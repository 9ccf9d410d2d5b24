/*
 * Implements the Prompts interface with Qt widgets: message boxes, a text input box, open and save
 * file dialogs, a folder dialog and the print dialog, each modal and parented to the active
 * window. File dialogs take the editor's "description|pattern|..." filters through
 * ToQtNameFilters. The save dialog also preselects the filter that matches the offered name, and
 * it asks again while the chosen folder is missing. The folder dialog is a QFileDialog subclass
 * that also accepts a folder not made yet inside an existing one, recording it in its chosen field
 * for folderName() to return.
 */
#include "platform/qt_prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace platform {
namespace {

QMessageBox::StandardButton ToStandardButton(MsgResult result)
{
    switch (result) {
    case MsgResult::Ok: return QMessageBox::Ok;
    case MsgResult::Yes: return QMessageBox::Yes;
    case MsgResult::No: return QMessageBox::No;
    case MsgResult::Cancel: return QMessageBox::Cancel;
    }
    // Reached only for a value outside the enumerators.
    return QMessageBox::NoButton;
}

QMessageBox::Icon ToQtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Stop: return QMessageBox::Critical;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Chooses the filter whose one pattern is the offered name's extension
// ("*.csv" for "world.csv"). Choosing another filter then gives the typed
// name that filter's extension, as Qt's save dialog does.
void SelectFilterOfName(QFileDialog& fileDialog, const FileDialogSpec& dialog)
{
    const QString suffix = QFileInfo(dialog.fileName).suffix();
    if (suffix.isEmpty())
        return;
    // Patterns sit at the odd indexes of parts, and each pair becomes one Qt filter, so parts[i]
    // belongs to names[i / 2], which at tracks. With "Text(*.txt)|*.txt|Table(*.csv)|*.csv" and
    // "world.csv", parts[3] matches and names[1] is selected.
    const QStringList parts = dialog.filter.split(QLatin1Char('|'));
    const QStringList names = ToQtNameFilters(dialog.filter).split(QStringLiteral(";;"));
    for (qsizetype i = 1, at = 0; i < parts.size() && at < names.size(); i += 2, ++at) {
        // Only a pattern that is exactly "*." plus the suffix matches, ignoring case; a pair that
        // lists several patterns is never chosen.
        if (parts[i].compare(QStringLiteral("*.") + suffix, Qt::CaseInsensitive) == 0) {
            fileDialog.selectNameFilter(names[at]);
            return;
        }
    }
}

// The folder dialog, which also takes the name of a folder not made yet
// inside one that exists (Qt's own says "Directory not found").
class FolderDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    QString chosen;

protected:
    void accept() override
    {
        if (const std::optional<QString> name = newFolderName()) {
            chosen = *name;
            // QDialog::accept() closes the dialog as accepted and skips QFileDialog's own check,
            // which would refuse a folder that does not exist.
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

    void showEvent(QShowEvent* event) override
    {
        QFileDialog::showEvent(event);
        // showEvent runs at every showing; the hook is added once, so the handler is never
        // connected twice.
        if (hooked_)
            return;
        hooked_ = true;
        // Qt's dialog (not a native one) greys its button out for a name
        // that is not a folder yet: a new folder's name enables it again,
        // after the dialog's own check of each edit.
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        // A native dialog has neither widget, and then nothing is hooked.
        if (!edit || !buttons)
            return;
        connect(edit, &QLineEdit::textChanged, this, [this, buttons] {
            QPushButton* open = buttons->button(QDialogButtonBox::Open);
            // This handler only ever enables the button; for any other name, the dialog's own
            // decision stands.
            if (open && newFolderName())
                open->setEnabled(true);
        });
    }

private:
    // The folder typed, when it is not there yet and the folder that would
    // hold it is.
    std::optional<QString> newFolderName() const
    {
        const QStringList typed = selectedFiles();
        // Exactly one non-empty name is needed; several names, or none, is never a new folder.
        if (typed.size() != 1 || typed.constFirst().isEmpty())
            return std::nullopt;
        const QFileInfo info(typed.constFirst());
        // A dangling link counts as taken: exists() follows the link and reports false, so
        // isSymLink() is checked as well. The parent must be an existing directory.
        if (info.exists() || info.isSymLink() || !QFileInfo(info.absolutePath()).isDir())
            return std::nullopt;
        return info.absoluteFilePath();
    }

    bool hooked_ = false;
};

} // namespace

bool FolderOfPathExists(const QString& path)
{
    // A relative path is resolved against the current directory before its parent is checked.
    return QFileInfo(QFileInfo(path).absolutePath()).isDir();
}

QString ToQtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Walks the description and pattern pairs; a trailing description without a pattern is
    // dropped. "Text|*.txt;*.text" becomes "Text (*.txt *.text)", because Qt separates patterns
    // with spaces, and "*.*" becomes "*" so that files without an extension show too.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[i] + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

MsgResult QtPrompts::messageBox(const MessageBoxSpec& box)
{
    // NoButton here, so only the buttons chosen below appear.
    QMessageBox message(ToQtIcon(box.icon), box.title, box.text, QMessageBox::NoButton,
                        QApplication::activeWindow());
    if (box.buttons == MsgButtons::Ok) {
        message.setStandardButtons(QMessageBox::Ok);
    } else if (box.buttons == MsgButtons::YesNo) {
        message.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Esc, or closing the box, then answers No.
        message.setEscapeButton(QMessageBox::No);
    } else if (box.buttons == MsgButtons::YesCancel) {
        message.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
        message.setEscapeButton(QMessageBox::Cancel);
    } else {
        message.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        message.setEscapeButton(QMessageBox::Cancel);
    }
    message.setDefaultButton(ToStandardButton(box.defaultButton));
    if (!box.yesText.isEmpty()) {
        // Only the Yes button is relabelled, and only when the box has one.
        if (QAbstractButton* yes = message.button(QMessageBox::Yes))
            yes->setText(box.yesText);
    }
    switch (message.exec()) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    // The Ok button lands here, as do closings that produce no other answer: a Yes/No box gives
    // No, an Ok box gives Ok, and the rest give Cancel.
    default:
        if (box.buttons == MsgButtons::YesNo)
            return MsgResult::No;
        return box.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
    }
}

std::optional<QString> QtPrompts::inputBox(const QString& prompt, const QString& title)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                                               QLineEdit::Normal, QString(), &ok);
    // ok tells a cancel apart from an empty text, which is returned as a real answer.
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> QtPrompts::openFileName(const FileDialogSpec& dialog)
{
    QFileDialog fileDialog(QApplication::activeWindow());
    fileDialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile accepts only a file that already exists.
    fileDialog.setFileMode(QFileDialog::ExistingFile);
    fileDialog.setNameFilter(ToQtNameFilters(dialog.filter));
    if (!dialog.title.isEmpty())
        fileDialog.setWindowTitle(dialog.title);
    if (!dialog.fileName.isEmpty())
        fileDialog.selectFile(dialog.fileName);
    if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty())
        return std::nullopt;
    return fileDialog.selectedFiles().constFirst();
}

std::optional<QString> QtPrompts::saveFileName(const FileDialogSpec& dialog)
{
    QFileDialog fileDialog(QApplication::activeWindow());
    fileDialog.setAcceptMode(QFileDialog::AcceptSave);
    fileDialog.setFileMode(QFileDialog::AnyFile);
    fileDialog.setNameFilter(ToQtNameFilters(dialog.filter));
    // The option is the reverse of the spec's flag.
    fileDialog.setOption(QFileDialog::DontConfirmOverwrite, !dialog.confirmOverwrite);
    if (!dialog.title.isEmpty())
        fileDialog.setWindowTitle(dialog.title);
    // No default suffix: a name typed without an extension is kept as typed.
    if (!dialog.fileName.isEmpty())
        fileDialog.selectFile(dialog.fileName);
    SelectFilterOfName(fileDialog, dialog);
    // After a refusal the same dialog object is shown again, keeping its folder and filter.
    for (;;) {
        if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString chosen = fileDialog.selectedFiles().constFirst();
        if (!dialog.folderMustExist || FolderOfPathExists(chosen))
            return chosen;
        // The dialog lets a name in a missing folder through: say so and
        // ask again, the typed name still offered.
        QMessageBox::warning(&fileDialog, fileDialog.windowTitle(),
                             QApplication::translate("platform::QtPrompts",
                                                     "The folder \"%1\" does not exist.")
                                 .arg(QDir::toNativeSeparators(QFileInfo(chosen).absolutePath())));
        fileDialog.selectFile(chosen);
    }
}

std::optional<QString> QtPrompts::folderName(const QString& title, const QString& folder)
{
    // The title and the starting folder go to QFileDialog's constructor.
    FolderDialog dialog(QApplication::activeWindow(), title, folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    // ShowDirsOnly hides files, so only folders can be picked.
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // chosen is set only when a new folder was accepted; otherwise the dialog's own selection is
    // used.
    if (!dialog.chosen.isEmpty())
        return dialog.chosen;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.constFirst().isEmpty())
        return std::nullopt;
    return chosen.constFirst();
}

bool QtPrompts::printerDialog(QPrinter& printer)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    // Printing the selection, a page range, to a file or the current page are all turned off; what
    // the user picks is written into printer.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace platform
