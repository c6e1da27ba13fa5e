// Files, drives and the old run-time error numbers.
//
// The windows speak of drives: the import path box starts as "a:", the
// export is copied to "a:\mtlvraf....txt", the period dialog measures the
// free space of "c:". Here a drive letter is a folder:
//   a:  the diskette: $RAFORDIT_DRIVE_A, else $HOME/diskette. The folder
//       missing means "no diskette in the drive" (error 68).
//   c:  $RAFORDIT_DRIVE_C, else $HOME, else the working folder.
// Tests set their own folders with setDriveFolder(). A path with a drive
// letter is mapped onto its folder; "\" is read as a folder separator in
// every path; a native path passes otherwise unchanged.
//
// Failures carry the numbers the windows react to (53 file not found,
// 68 device unavailable, 70 permission denied, 71 disk not ready, 75 path
// or file access error, ...), whatever the underlying errno was.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "platform/sys/codepage.h"

namespace platform {

namespace fileerr {
inline constexpr int None = 0;
inline constexpr int BadCharacter = 5;       // a character the code page lacks
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIo = 57;
inline constexpr int DiskFull = 61;
inline constexpr int BadRecordNumber = 63;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int DiskNotReady = 71;
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;
} // namespace fileerr

struct FileError {
    int number = fileerr::None;
    QString text;   // the number's usual text, then what failed
    QString path;   // the file concerned, as the caller named it (may be empty)

    explicit operator bool() const { return number != fileerr::None; }
};

// The usual text of a number ("File not found", "Device unavailable", ...).
QString fileErrorText(int number);
FileError makeFileError(int number, const QString& what = QString());
int errorNumberFromErrno(int err);
int errorNumberFromFileDevice(QFileDevice::FileError err);

// A path as a clerk reads it: one kind of separator throughout, "\" for a
// path on a drive letter ("c:\export\mkiser.txt"), the native one otherwise.
QString shownPath(const QString& path);

// What a clerk reads about a failed file: one Hungarian sentence naming the
// file (shownPath) and what went wrong, with the error number in parentheses
// for the administrator ("Betelt a lemez, a(z) c:\export\x.txt fájlt nem
// lehet kiírni (hibakód: 61).").
QString fileErrorClerkText(const FileError& error);

// --- Drives -------------------------------------------------------------

// Sets the folder of a drive letter (case does not matter); an empty
// folder removes the drive.
void setDriveFolder(QChar letter, const QString& folder);
QString driveFolder(QChar letter);   // empty: no such drive
void resetDrives();                  // back to the defaults above

// The drives for a chooser, lower case: {"a:", "c:"}.
QStringList drives();

// "a:\x\y.txt" -> <diskette folder>/x/y.txt; "c:" -> the c: folder;
// "/tmp/x" unchanged. An unknown drive letter gives an empty path.
// A ".." never leads above a drive's folder.
QString mapPath(const QString& path);
// The other way round: a native path inside a drive's folder as the clerk
// knows it, from its drive letter ("<c: folder>/adat/mkiser.txt" ->
// "c:\adat\mkiser.txt"; of two drives holding it, the one whose folder
// lies deeper); any other path as it stands.
QString drivePath(const QString& path);

// The drive part of a path as written ("C:\adat" -> "C:"); empty for a
// path without a drive letter.
QString driveName(const QString& path);

// Size and free space in bytes of the drive a path lies on (the drive
// folder's file system); -1 and error 68 when the drive is missing.
qint64 totalSpace(const QString& path, FileError* error = nullptr);
qint64 freeSpace(const QString& path, FileError* error = nullptr);

// True when the folder is the top of its drive ("a:\", "c:", "/").
bool isRootFolder(const QString& path, FileError* error = nullptr);

// Where a write to a path lands as the kernel resolves it: the real path of
// the existing folder, then the file's name, a symbolic link at the end
// followed (also one to a file not there yet); a ".." after a link leads
// above the link's target. Empty when the drive or the folder is missing.
QString landingPath(const QString& path);

// True when two paths name the same file as the file system resolves them:
// drive letters mapped, "." and ".." and symbolic links (also of a file not
// there yet) followed as landingPath() does; two existing paths are the same file when they share
// the disk and the inode (a hard link, a name in other case on a file system
// that ignores case). A path on a missing drive is no file.
bool sameFile(const QString& a, const QString& b);

// Size of a file in bytes; -1 and error 53 when it is missing.
qint64 fileSize(const QString& path, FileError* error = nullptr);

// A file written whole under a temporary name beside its target, ready to
// be renamed over it.
struct StagedFile {
    QString temp;   // on the disk
    QString target; // on the disk
    QString shown;  // the target as the caller named it
};

// Copies a file, replacing the target. The copy is written beside the
// target and renamed over it at the end, so a failed copy leaves the old
// target (or none) and no partial file.
bool copyFile(const QString& source, const QString& target, FileError* error = nullptr);

// A copy made in two steps, for files that must change together: write()
// puts the whole copy on the disk under a temporary name beside the target,
// place() renames it over the target. Writing every copy of a set before
// placing any leaves, after a failure or a kill while writing, every target
// as it was. A copy not placed is removed when the object goes.
class StagedCopy {
public:
    StagedCopy(const QString& source, const QString& target);
    ~StagedCopy();
    StagedCopy(const StagedCopy&) = delete;
    StagedCopy& operator=(const StagedCopy&) = delete;

    bool write(FileError* error = nullptr);
    bool place(FileError* error = nullptr);
    void discard();
    // The copy written, for a FileSetJournal to place; placed() says it
    // was, so the copy is not removed.
    StagedFile staged() const { return {temp_, mapped_, target_}; }
    void placed() { temp_.clear(); }

private:
    QString source_;
    QString target_;
    QString mapped_;
    QString temp_;
};

// The lock of a folder whose files are replaced as sets: one holder at a
// time, among the copies of the programs on this machine and on any other
// that shares the folder over a network drive. It is an exclusive byte-range
// lock on a hidden file in the folder (".fileset.lock"), the kind a database
// engine takes on its files, so the file system itself keeps it: it goes
// with the process that held it, however that ended, and a lock that cannot
// be taken means a holder that still runs. The file is there only while the
// lock is held (or after its holder was killed, until the next holder).
enum class LockOutcome { Taken, Busy, Failed };

class FolderLock {
public:
    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Busy: another holder has it (another process, or another FolderLock
    // of this one). Never waits.
    LockOutcome take(FileError* error = nullptr);
    bool held() const { return fd_ >= 0; }
    void release();
    // The folder on the disk, as its real path; set by take().
    QString folder() const { return real_; }

private:
    QString folder_;
    QString real_;
    QString path_;
    int fd_ = -1;
};

// Replaces files as sets, so that after a kill or a failure at any moment
// each set is wholly old or wholly new, and a set placed later by another
// run is never touched.
//
// A run holds the lock of `journalFolder` (FolderLock) from take() until it
// ends, and those of the other folders it places files in (lockAlso()), so
// that two runs never mix their sets in a folder, and keeps a journal in
// `journalFolder` (".fileset.journal"):
//  - begin() names the folders, and the names of the files in them, whose
//    temporary files the run writes;
//  - place() keeps a copy of each target's old file, writes the set into
//    the journal with what each target holds before and after, and renames
//    each staged file over its target. When a rename fails, the targets
//    already renamed get their old files back.
// Paths in the journal are relative to its folder, so a copy of the folder
// with a journal in it repairs itself, not the folder it was copied from.
// The journal goes with the object; it stays only when a failed set could
// not be put back, for the next recovery to do it.
class FileSetJournal {
public:
    explicit FileSetJournal(const QString& journalFolder);
    ~FileSetJournal();
    FileSetJournal(const FileSetJournal&) = delete;
    FileSetJournal& operator=(const FileSetJournal&) = delete;

    // Takes the folder's lock and takes up what a run that no longer runs
    // left there (recoverFileSets()). Busy: another run holds the folder, or
    // another folder that an ended run's journal there names.
    LockOutcome take(FileError* error = nullptr);
    // Holds the lock of another folder the run places files in as well,
    // until the run ends (after begin(), which names it for the recovery).
    // Busy: another run places files there.
    LockOutcome lockAlso(const QString& folder, FileError* error = nullptr);

    struct Folder {
        QString folder;
        QStringList names; // wildcards as in "tlakt*.txt"
    };
    bool begin(const QList<Folder>& folders, FileError* error = nullptr);
    // Whatever the outcome, the staged files are the journal's afterwards:
    // placed, or removed. On failure every target holds its old file again,
    // unless restoresLater() says the next recovery has to finish that.
    bool place(const QList<StagedFile>& set, FileError* error = nullptr);
    // After a failed place(): some targets hold the new file and others the
    // old one until the next recovery puts the old ones back.
    bool restoresLater() const;

    struct Entry; // one file of a set, as the journal keeps it

private:
    bool writeJournal(const QList<Entry>& set, FileError* error);

    QString folder_;
    FolderLock lock_;
    std::vector<std::unique_ptr<FolderLock>> others_;
    QString path_;
    QList<Folder> folders_;
    bool keep_ = false;
};

// Takes up the journal that a run no longer running left in the folder,
// when nothing holds the folder's lock, nor that of another folder the
// journal names (a run of another copy, here or on another machine, keeps
// its own): a set whose placing had begun goes back
// to the old files, or, when an old file is no longer there to go back to,
// forward to the new ones; a set any of whose targets was replaced since
// (by a later run) is left as it is. The temporary files the journal names
// go, and so does the journal. Returns how many journals it took up.
int recoverFileSets(const QString& journalFolder);

// Removes the temporary files that a killed run of a program left in
// `folder` beside the files named by `names` (wildcards as in "tlakt*.txt").
// A temporary file carries the process id of its writer; a file whose
// process still runs is another copy of the program at work and stays. The
// calling process's own files are removed too: call this only while it
// writes none of them. Returns how many files were removed; a folder that is
// not there removes nothing.
int removeLeftoverTempFiles(const QString& folder, const QStringList& names);

// Test seam: called before every change this layer makes to a disk file
// (creating, writing, syncing, renaming or removing one) with the file's
// path on the disk (for a rename, the new name). A non-zero result fails
// that change with this errno value, as the disk would (ENOSPC: the disk is
// full). An empty function removes the hook.
void setFileChangeHook(std::function<int(const QString& path)> hook);

// --- Fixed-length records ------------------------------------------------

// Reads a file of fixed-length records (the import file: 650 bytes, of
// which the last two are CR LF).
class FixedRecordReader {
public:
    FixedRecordReader(const QString& path, int recordLength);
    ~FixedRecordReader();
    FixedRecordReader(const FixedRecordReader&) = delete;
    FixedRecordReader& operator=(const FixedRecordReader&) = delete;

    bool open(FileError* error = nullptr);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    qint64 fileLength() const { return length_; }

    // File length / record length rounded to the nearest whole number, a
    // half to the even one: a last record that lacks its line end still
    // counts, a short scrap of up to half a record does not.
    qint64 recordCount() const { return countRecords(length_, recordLength_); }
    static qint64 countRecords(qint64 fileLength, int recordLength);

    // Record n (from 1): its recordLength bytes, or the bytes there are
    // when the last record is short. Error 63 for n outside 1..recordCount().
    QByteArray record(qint64 n, FileError* error = nullptr) const;

private:
    QString path_;
    int recordLength_;
    int fd_ = -1;
    qint64 length_ = 0;
};

// --- CR LF text output ---------------------------------------------------

// Writes a text file of Windows-1250 lines ended by CR LF. Nothing is
// visible under the target name until commit(); a writer destroyed or
// failed before that leaves the old file (or none) as it was.
// The first failure sticks: later writes do nothing and commit() reports it.
class CrLfWriter {
public:
    explicit CrLfWriter(const QString& path);
    ~CrLfWriter();
    CrLfWriter(const CrLfWriter&) = delete;
    CrLfWriter& operator=(const CrLfWriter&) = delete;

    bool open(FileError* error = nullptr);
    bool writeLine(const QString& line, FileError* error = nullptr);   // line + "\r\n"
    bool write(const QString& text, FileError* error = nullptr);       // no line end
    // Writes out and syncs what was written, under the temporary name, so
    // that commit() has only to put the file in place: of two files that go
    // together, both are made whole before either replaces its old one.
    bool finish(FileError* error = nullptr);
    bool commit(FileError* error = nullptr);
    void discard();
    // The file made whole by finish(), for a FileSetJournal to place;
    // placed() says it was.
    StagedFile staged() const { return {temp_, target_, path_}; }
    void placed() { committed_ = true; }

    bool failed() const { return bool(error_); }
    const FileError& error() const { return error_; }
    // Set when the failure was a character the code page lacks; its
    // position counts within the line.
    const CodePageError& codePageError() const { return codePageError_; }
    int linesWritten() const { return lines_; }

private:
    bool append(const QString& text, bool endLine, FileError* error);
    bool flushBuffer();
    bool fail(const FileError& e, FileError* out);

    QString path_;
    QString target_;
    QString temp_;
    int fd_ = -1;
    QByteArray buffer_;
    FileError error_;
    CodePageError codePageError_;
    int lines_ = 0;
    bool finished_ = false;
    bool committed_ = false;
};

} // namespace platform
