/*
 * Offers the journals left behind by earlier runs, one at a time. Each is read and rebuilt with
 * RebuildFromJournal, then handled according to its outcome: removed, set aside under a suffix
 * with a message, or offered as a yes-or-no question. The first journal accepted is returned at
 * once, and those after it are neither read nor offered. A journal whose read fails is skipped and
 * left where it is.
 */
#include "recovery/offer.h"

#include "recovery/storage.h"

#include "platform/prompts.h"

#include <QCoreApplication>
#include <QLocale>

namespace recovery {
namespace {

// The message boxes' names: their icons, buttons, results and title.
using namespace platform;

// Suffixes that name a journal set aside as damaged or as not matching its file.
const QString DamagedSuffix = QStringLiteral(".damaged");
const QString UnmatchedSuffix = QStringLiteral(".unmatched");

QString tr(const char* text)
{
    return QCoreApplication::translate("recovery::Offer", text);
}

QString DocumentName(const JournalHeader& header)
{
    // An untitled document is named "Document" in messages.
    return header.document.isUntitled() ? QStringLiteral("Document") : header.document.file;
}

QString ClosedWithoutSaving(const JournalHeader& header, const QDateTime& changed)
{
    // The change time is shown as local hours and minutes only.
    return tr("Yearsmith was closed without saving the document \"%1\" (changed %2)")
        .arg(DocumentName(header), changed.toLocalTime().toString(QStringLiteral("hh:mm")));
}

// What part of a damaged journal's work can be recovered.
QString PartialNote(const RebuiltDocument& rebuilt, const QString& kept)
{
    // The C locale keeps the byte counts' digits independent of the user's locale.
    const QLocale c = QLocale::c();
    QString changes;
    if (rebuilt.editsKept == 0)
        changes = tr("none of its changes can be recovered");
    else if (rebuilt.editsKept == 1)
        changes = tr("only its first change can be recovered");
    else
        changes = tr("only its first %1 changes can be recovered").arg(rebuilt.editsKept);
    return tr("Part of its recovery journal is damaged, so %1 (%2 of %3 bytes could be read). "
              "The journal is kept in \"%4\".")
        .arg(changes, c.toString(rebuilt.completeBytes), c.toString(rebuilt.totalBytes), kept);
}

platform::MessageBoxSpec RecoveryQuestion(const RebuiltDocument& rebuilt, const QDateTime& changed,
                                          const QString& kept)
{
    QString text = ClosedWithoutSaving(rebuilt.header, changed);
    // A kept-copy base means the file is gone or has changed, so the text comes back as the
    // document was then, untitled.
    if (rebuilt.base == RebuiltDocument::Base::KeptCopy) {
        text += rebuilt.fileGone ? tr(". The file is no longer there") : tr(". The file has changed since");
        text += tr(", so the document can be recovered as it was then, as a new untitled document.");
    } else {
        text += QLatin1Char('.');
    }
    if (rebuilt.partial())
        text += QLatin1Char(' ') + PartialNote(rebuilt, kept);
    text += tr("\n\nDo you want to recover it?");
    // Yes is the default answer.
    return {text, EditorTitle, MsgIcon::Question, MsgButtons::YesNo, MsgResult::Yes};
}

platform::MessageBoxSpec BaseLostBox(const RebuiltDocument& rebuilt, const QDateTime& changed,
                                     const QString& kept)
{
    return {ClosedWithoutSaving(rebuilt.header, changed)
                + tr(", but the file has changed since, so the changes cannot be recovered.\n\n"
                     "They are kept in \"%1\".")
                      .arg(kept),
            EditorTitle, MsgIcon::Exclamation, MsgButtons::Ok, MsgResult::Ok};
}

platform::MessageBoxSpec UnreadableBox(const QDateTime& changed, const QString& kept)
{
    return {tr("Yearsmith was closed without saving a document (changed %1), but its recovery journal is "
               "damaged, so nothing can be recovered from it.\n\nThe journal is kept in \"%2\".")
                .arg(changed.toLocalTime().toString(QStringLiteral("hh:mm")), kept),
            EditorTitle, MsgIcon::Exclamation, MsgButtons::Ok, MsgResult::Ok};
}

} // namespace

std::optional<RecoveredDocument> OfferLeftBehind(std::vector<std::unique_ptr<JournalFile>> journals,
                                                 platform::Prompts& prompts)
{
    using Outcome = RebuiltDocument::Outcome;
    for (std::unique_ptr<JournalFile>& journal : journals) {
        const std::optional<QByteArray> bytes = journal->read();
        if (!bytes)
            continue;  // left for another time
        // The path of a kept copy of the base lets a rebuild go on when the file itself no longer
        // matches.
        RebuiltDocument rebuilt = RebuildFromJournal(*bytes, journal->keptBasePath());
        const QDateTime changed = journal->changed();
        switch (rebuilt.outcome) {
        case Outcome::NoJournal:
            // Ended before its first record was written: nothing to offer.
            journal->remove();
            break;
        case Outcome::Unreadable: {
            // The damaged journal is renamed and kept, and the message names where it now lies.
            const QString kept = journal->setAside(DamagedSuffix);
            prompts.messageBox(UnreadableBox(changed, kept));
            break;
        }
        case Outcome::BaseLost: {
            // A journal whose base is lost is kept under its own suffix rather than removed.
            const QString kept = journal->setAside(UnmatchedSuffix);
            prompts.messageBox(BaseLostBox(rebuilt, changed, kept));
            break;
        }
        case Outcome::Rebuilt: {
            const bool yes =
                prompts.messageBox(RecoveryQuestion(rebuilt, changed, journal->asidePath(DamagedSuffix)))
                == MsgResult::Yes;
            // A damaged journal is kept whatever the answer.
            if (rebuilt.partial())
                journal->setAside(DamagedSuffix);
            if (!yes) {
                // A declined complete journal is removed; a partial one has already been set
                // aside.
                if (!rebuilt.partial())
                    journal->remove();
                break;
            }
            RecoveredDocument recovered;
            // A rebuild on a kept copy carries no identity, so it opens as an untitled document.
            const bool onItsFile = rebuilt.base != RebuiltDocument::Base::KeptCopy;
            if (onItsFile)
                recovered.identity = rebuilt.header.document;
            recovered.text = std::move(rebuilt.text);
            recovered.header = rebuilt.header;
            recovered.goesOn = onItsFile && !rebuilt.partial();
            // Only a complete journal is handed over with the document; a partial one stays set
            // aside.
            if (!rebuilt.partial())
                recovered.journal = std::move(journal);
            // One document window holds one document: the journals not yet
            // offered stay for the next start.
            return recovered;
        }
        }
    }
    // Either no journal was accepted, or there were none to offer.
    return std::nullopt;
}

} // namespace recovery
