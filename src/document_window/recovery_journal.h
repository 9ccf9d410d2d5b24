#pragma once

#include "platform/journal_format.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QTextDocument;

namespace platform {
class JournalFile;
}

namespace document_window {

// The recovery journal of one document: while the document has unsaved
// changes, its edits (position, removed length, inserted text, as the text
// area reports each change) are kept in a journal file against the base the
// document had when it was last unchanged, so that the work can be rebuilt
// after the program dies.
//
// Recording an edit costs what the edit costs, whatever the document's
// length: the edit is appended to a buffer, which is written about a second
// after the first edit it holds. A change of the whole text (a generation,
// a replaced document) is only noted; its text is read once, when the
// buffer is written. Writing never shows a box: a journal that cannot be
// written is reported once on standard error, the buffer is kept for the
// next try, and editing goes on.
class RecoveryJournal : public QObject {
    Q_OBJECT

public:
    // Keeps journals of `document` in `folder`.
    RecoveryJournal(QTextDocument& document, QString folder, QObject* parent = nullptr);
    ~RecoveryJournal() override;  // ends the journal

    // The document is unchanged now, and `base` says what it holds (its
    // file and format and the base kind; baseLength is filled in here). Any
    // journal ends; the next change starts a new one on this base.
    void restart(platform::JournalHeader base);
    // The document's changes were saved or discarded: the journal ends.
    void end();
    // The document now holds what the left-behind journal `file` rebuilds
    // (its header `base`, its complete records ending at `completeBytes`):
    // the journal goes on in that file.
    void resume(std::unique_ptr<platform::JournalFile> file, platform::JournalHeader base, qint64 completeBytes);

    // Writes what the buffer holds now.
    void flush();

    // The journal file while there is one.
    QString path() const;

    // While it lives, changes to the document are not recorded (the
    // document is being loaded from what the journal already holds).
    class Pause {
    public:
        explicit Pause(RecoveryJournal* journal) : journal_(journal) { if (journal_) journal_->paused_ = true; }
        ~Pause() { if (journal_) journal_->paused_ = false; }
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        RecoveryJournal* journal_;
    };

private:
    void record(int position, int removed, int added);
    void startFile();
    void report(const QString& reason);
    qsizetype documentLength() const;

    QTextDocument& document_;
    QString folder_;
    platform::JournalHeader base_;
    std::unique_ptr<platform::JournalFile> file_;
    QByteArray buffer_;
    QTimer flushTimer_;
    // The length, in document characters with the final line break, of the
    // text the recorded edits lead to.
    qsizetype recordedLength_ = 1;
    bool changed_ = false;        // the document changed since restart()
    bool wholeText_ = false;      // the whole text is recorded at the next flush
    bool reported_ = false;       // a failure was reported and none has succeeded since
    bool paused_ = false;
};

} // namespace document_window
