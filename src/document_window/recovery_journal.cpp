#include "document_window/recovery_journal.h"

#include "platform/journal_file.h"

#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>

namespace document_window {
namespace {

// The flush comes this long after the first edit the buffer holds, however
// fast the typing goes on.
constexpr int kFlushDelayMs = 1000;

} // namespace

RecoveryJournal::RecoveryJournal(QTextDocument& document, QString folder, QObject* parent)
    : QObject(parent), document_(document), folder_(std::move(folder))
{
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(kFlushDelayMs);
    connect(&flushTimer_, &QTimer::timeout, this, [this] { flush(); });
    connect(&document_, &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) { record(position, removed, added); });
    recordedLength_ = documentLength();
}

RecoveryJournal::~RecoveryJournal()
{
    end();
}

qsizetype RecoveryJournal::documentLength() const
{
    return document_.characterCount();
}

QString RecoveryJournal::path() const
{
    return file_ ? file_->path() : QString();
}

void RecoveryJournal::end()
{
    flushTimer_.stop();
    buffer_.clear();
    if (file_)
        file_->remove();
    file_.reset();
    changed_ = false;
    wholeText_ = false;
}

void RecoveryJournal::restart(platform::JournalHeader base)
{
    end();
    recordedLength_ = documentLength();
    base.baseLength = recordedLength_ - 1;
    base_ = std::move(base);
}

void RecoveryJournal::resume(std::unique_ptr<platform::JournalFile> file, platform::JournalHeader base,
                             qint64 completeBytes)
{
    end();
    base_ = std::move(base);
    recordedLength_ = documentLength();
    changed_ = true;
    // What follows a record cut short would never be read: it goes first.
    if (const platform::FileResult cut = file->cutTo(completeBytes); !cut.ok)
        report(cut.reason);
    file_ = std::move(file);
}

void RecoveryJournal::record(int position, int removed, int added)
{
    if (paused_)
        return;
    changed_ = true;
    const qsizetype length = documentLength();
    // A snapshot base is taken whole at the first flush; so is a change of
    // the whole text, and any change the recorded lengths do not add up to.
    const bool snapshotPending = !file_ && base_.base == platform::JournalBase::Snapshot;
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
        platform::AppendEditRecord(buffer_, position, removed, inserted);
        recordedLength_ = length;
    }
    if (!flushTimer_.isActive())
        flushTimer_.start();
}

void RecoveryJournal::flush()
{
    flushTimer_.stop();
    if (!changed_)
        return;
    if (wholeText_) {
        QString text = document_.toRawText();
        text.append(QChar::ParagraphSeparator);
        platform::AppendEditRecord(buffer_, 0, recordedLength_, text);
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

void RecoveryJournal::startFile()
{
    QByteArray start;
    if (base_.base == platform::JournalBase::Snapshot) {
        // The journal's own copy of the text holds every change so far.
        const QString text = document_.toRawText();
        base_.baseLength = text.size();
        start = platform::EncodeJournalStart(base_);
        platform::AppendSnapshotRecord(start, text);
        buffer_.clear();
        recordedLength_ = text.size() + 1;
    } else {
        start = platform::EncodeJournalStart(base_);
        start += buffer_;
    }
    platform::FileResult why;
    file_ = platform::JournalFile::create(folder_, start, &why);
    if (!file_) {
        report(why.reason);
        return;
    }
    buffer_.clear();
    reported_ = false;
}

void RecoveryJournal::report(const QString& reason)
{
    if (reported_)
        return;
    reported_ = true;
    std::fprintf(stderr, "yearsmith: the recovery journal in \"%s\" cannot be written: %s\n",
                 qPrintable(folder_), qPrintable(reason));
    std::fflush(stderr);
}

} // namespace document_window
