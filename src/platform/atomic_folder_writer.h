#pragma once

#include "platform/file_result.h"
#include "platform/replace_rule.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QSet>
#include <QString>
#include <QStringList>

namespace platform {

// Writes a folder of files whole or not at all. The files go into a new
// hidden folder beside the target, which takes the target's place only when
// every file was written; on any failure the old folder stays as it was (or
// there is none, as before) and the new one is removed.
//
// The target must pass the folder rule (replace_rule.h). A folder this
// program wrote before is replaced: the new folder takes its place, the kept
// folders (the note tool's own) move over into it untouched, and the files
// the old marker lists are removed. Anything else found in the old folder
// then (a note made in it while the new folder was written) moves into the
// new folder at the same place; where the new folder has a file of that name,
// it stays in the old folder, which is kept and named in the failure. The
// marker file, written last, lists every file written, in the order written.
//
// Files are not synced to the disk one by one (a vault is thousands of small
// files): a power cut during the writing, or just after it, may leave files of
// the new folder empty. Every other failure leaves the old folder whole.
class AtomicFolderWriter {
    Q_DECLARE_TR_FUNCTIONS(platform::AtomicFolderWriter)

public:
    // The new folder's name starts so, beside the target.
    static constexpr char kNewFolderPrefix[] = ".yearsmith-new-";

    // `marker`: the name of the marker file; `markerHeading`: the comment
    // line it starts with; `keptFolders`: the folders kept as they are.
    AtomicFolderWriter(const QString& path, const QString& marker, const QString& markerHeading,
                       const QStringList& keptFolders);
    AtomicFolderWriter(const AtomicFolderWriter&) = delete;
    AtomicFolderWriter& operator=(const AtomicFolderWriter&) = delete;
    // Without commit() the target stays as it was.
    ~AtomicFolderWriter();

    // Applies the folder rule and makes the new folder beside the target.
    // When the rule refuses, refusal() says what stands at the path; a
    // failure to make the new folder is a failed write.
    FileResult open();
    FolderTarget refusal() const { return refusal_; }
    // The files of a folder this program wrote that were changed since:
    // open() refuses to replace them (refusal() is Changed) unless told to.
    void setReplaceChanged(bool replace) { replaceChanged_ = replace; }
    const QStringList& changedFiles() const { return changed_; }
    // Whether open() was refused by the rule (rather than failing to write).
    bool refused() const { return refused_; }

    // Writes one file whole, at `relative` ('/' between folders, made as
    // needed). A name written twice, or one that climbs out of the folder,
    // is refused. The first failure ends the writing: it and every later
    // call report the same reason.
    FileResult write(const QString& relative, QByteArrayView bytes);

    // Writes the marker and puts the new folder in place of the target.
    FileResult commit();

private:
    FileResult fail(const QString& why);
    FileResult putInPlace();
    void removeNewFolder();
    void closeFolder();

    QString path_;  // the target; the folder it leads to where it is a link
    QString marker_;
    QString markerHeading_;
    QStringList keptFolders_;
    QString newFolder_;  // beside the target; empty until made
    int unfinished_ = -1;  // holds the new folder's sign of being unfinished (unfinished_folder.h)
    int folder_ = -1;    // the new folder, open (where the system names files relative to a folder)
    QByteArray markerLines_;  // the marker's line of each file written (folder_marker.h)
    QStringList changed_;     // the target's files changed since written, when open() found some
    bool replaceChanged_ = false;
    QSet<QString> madeFolders_;
    FolderTarget refusal_ = FolderTarget::Nothing;
    FolderTarget found_ = FolderTarget::Nothing;  // what the target was when opened
    FileResult state_;
    bool refused_ = false;
    bool open_ = false;
    bool committed_ = false;
};

} // namespace platform
