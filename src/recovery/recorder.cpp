#include "recovery/recorder.h"

#include "recovery/rebuild.h"
#include "recovery/storage.h"

#include <QFile>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>

namespace recovery {
namespace {

// The flush comes this long after the first edit the buffer holds, however
// fast the typing goes on.
constexpr int kFlushDelayMs = 1000;

} // namespace

JournalRecorder::JournalRecorder(QTextDocument& document, QString folder, QObject* parent)
    : QObject(parent), document_(document), folder_(std::move(folder))
{
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(kFlushDelayMs);
    connect(&flushTimer_, &QTimer::timeout, this, [this] { flush(); });
    connect(&document_, &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) { record(position, removed, added); });
    recordedLength_ = documentLength();
}

JournalRecorder::~JournalRecorder()
{
    end();
}

qsizetype JournalRecorder::documentLength() const
{
    return document_.characterCount();
}

QString JournalRecorder::path() const
{
    return file_ ? file_->path() : QString();
}

void JournalRecorder::end()
{
    flushTimer_.stop();
    buffer_.clear();
    if (file_)
        file_->remove();
    file_.reset();
    changed_ = false;
    wholeText_ = false;
    baseRecordedWhole_ = false;
}

void JournalRecorder::restart(const platform::DocumentIdentity& document)
{
    end();
    recordedLength_ = documentLength();
    base_ = {};
    base_.document = document;
    if (document.onDisk)
        base_.base = JournalBase::File;
    else if (document.isUntitled() && recordedLength_ == 1)
        base_.base = JournalBase::Empty;
    else
        base_.base = JournalBase::Snapshot;
    base_.baseLength = recordedLength_ - 1;
}

void JournalRecorder::resume(RecoveredDocument& recovered)
{
    end();
    recordedLength_ = documentLength();
    changed_ = true;
    if (recovered.goesOn && recovered.journal) {
        base_ = recovered.header;
        file_ = std::move(recovered.journal);
        // The run that died may have ended before its copy of the base was
        // taken; the file still holds the base (it was just replayed on).
        if (base_.base == JournalBase::File && !QFile::exists(file_->keptBasePath()))
            file_->keepBase(base_.document.file, base_.document.onDisk->hash);
        return;
    }
    base_ = {};
    base_.document = recovered.identity;
    base_.base = JournalBase::Snapshot;
    flush();
    if (!recovered.journal)
        return;
    // Until the new journal is written the old one still holds the work;
    // released, it is offered again at the next start.
    if (file_)
        recovered.journal->remove();
    recovered.journal.reset();
}

void JournalRecorder::record(int position, int removed, int added)
{
    if (paused_)
        return;
    changed_ = true;
    const qsizetype length = documentLength();
    // A snapshot base is taken whole at the first flush; so is a change of
    // the whole text, and any change the recorded lengths do not add up to.
    const bool snapshotPending = !file_ && base_.base == JournalBase::Snapshot;
    if (snapshotPending || wholeText_ || (position == 0 && removed >= recordedLength_ - 1)
        || recordedLength_ + added - removed != length) {
        wholeText_ = !snapshotPending;
    } else {
        // The inserted text as the document now holds it; the final line
        // break is not part of any selection.
        const qsizetype end = qsizetype(position) + added;
        const qsizetype inner = std::min(end, length - 1);
        QTextCursor cursor(&document_);
        cursor.setPosition(position);
        cursor.setPosition(int(inner), QTextCursor::KeepAnchor);
        QString inserted = cursor.selectedText();
        if (end > inner)
            inserted.append(QChar::ParagraphSeparator);
        AppendEditRecord(buffer_, position, removed, inserted);
        recordedLength_ = length;
    }
    if (!flushTimer_.isActive())
        flushTimer_.start();
}

void JournalRecorder::flush()
{
    flushTimer_.stop();
    if (!changed_)
        return;
    // Without its copy the file base may be gone when the work is rebuilt:
    // the whole text, recorded once, serves as the base from here on.
    if (file_ && file_->baseLost() && !baseRecordedWhole_) {
        wholeText_ = true;
        baseRecordedWhole_ = true;
    }
    if (wholeText_) {
        QString text = document_.toRawText();
        text.append(QChar::ParagraphSeparator);
        AppendEditRecord(buffer_, 0, recordedLength_, text);
        recordedLength_ = text.size();
        wholeText_ = false;
    }
    if (!file_) {
        startFile();
        return;
    }
    if (buffer_.isEmpty())
        return;
    const platform::FileResult written = file_->append(buffer_);
    if (!written.ok) {
        report(written.reason);
        return;
    }
    buffer_.clear();
    reported_ = false;
}

void JournalRecorder::startFile()
{
    QByteArray start;
    if (base_.base == JournalBase::Snapshot) {
        // The journal's own copy of the text holds every change so far.
        const QString text = document_.toRawText();
        base_.baseLength = text.size();
        start = EncodeJournalStart(base_);
        AppendSnapshotRecord(start, text);
        buffer_.clear();
        recordedLength_ = text.size() + 1;
    } else {
        start = EncodeJournalStart(base_);
        start += buffer_;
    }
    platform::FileResult why;
    file_ = JournalFile::create(folder_, start, &why);
    if (!file_) {
        report(why.reason);
        return;
    }
    if (base_.base == JournalBase::File)
        file_->keepBase(base_.document.file, base_.document.onDisk->hash);
    buffer_.clear();
    reported_ = false;
}

void JournalRecorder::report(const QString& reason)
{
    if (reported_)
        return;
    reported_ = true;
    std::fprintf(stderr, "yearsmith: the recovery journal in \"%s\" cannot be written: %s\n",
                 qPrintable(folder_), qPrintable(reason));
    std::fflush(stderr);
}

} // namespace recovery
