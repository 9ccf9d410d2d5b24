#pragma once

#include "recovery/format.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QTextDocument;

namespace recovery {

class JournalFile;
struct RecoveredDocument;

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
//
// A journal whose base is a file keeps a copy of that file beside it (taken
// in the background when the journal begins), so that the work can be
// rebuilt when the file has changed or is gone. When the copy cannot be
// taken, the whole text is recorded once instead.
class JournalRecorder : public QObject {
    Q_OBJECT

public:
    // Keeps journals of `document` in `folder`.
    JournalRecorder(QTextDocument& document, QString folder, QObject* parent = nullptr);
    ~JournalRecorder() override;  // ends the journal

    // The document is unchanged now and is `document`. Any journal ends; the
    // next change starts a new one, whose base is the document's file while
    // the text is what that file holds (the file is known by its
    // fingerprint), nothing for an empty untitled document, and otherwise the
    // journal's own copy of the text.
    void restart(const platform::DocumentIdentity& document);
    // The document's changes were saved or discarded: the journal ends.
    void end();
    // The document now holds what a journal left behind rebuilt. That
    // journal goes on when it can; otherwise a new journal takes the whole
    // text at once, and the old one is removed once the new one is written.
    void resume(RecoveredDocument& recovered);

    // Writes what the buffer holds now.
    void flush();

    // The journal file while there is one.
    QString path() const;
    JournalFile* file() const { return file_.get(); }

    // While it lives, changes to the document are not recorded (the
    // document is being loaded from what the journal already holds).
    class Pause {
    public:
        explicit Pause(JournalRecorder* journal) : journal_(journal) { if (journal_) journal_->paused_ = true; }
        ~Pause() { if (journal_) journal_->paused_ = false; }
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        JournalRecorder* journal_;
    };

private:
    void record(int position, int removed, int added);
    void startFile();
    void report(const QString& reason);
    qsizetype documentLength() const;

    QTextDocument& document_;
    QString folder_;
    JournalHeader base_;
    std::unique_ptr<JournalFile> file_;
    QByteArray buffer_;
    QTimer flushTimer_;
    // The length, in document characters with the final line break, of the
    // text the recorded edits lead to.
    qsizetype recordedLength_ = 1;
    bool changed_ = false;        // the document changed since restart()
    bool wholeText_ = false;      // the whole text is recorded at the next flush
    bool reported_ = false;       // a failure was reported and none has succeeded since
    bool paused_ = false;
    bool baseRecordedWhole_ = false;  // the whole text was recorded since the copy of the base was lost
};

} // namespace recovery
