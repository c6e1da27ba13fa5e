#include "platform/sys/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <vector>
#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// --- Error numbers ------------------------------------------------------

QString fileErrorText(int number)
{
    switch (number) {
    case fileerr::None: return QString();
    case fileerr::BadCharacter: return QStringLiteral("Invalid procedure call or argument");
    case fileerr::FileNotFound: return QStringLiteral("File not found");
    case fileerr::DeviceIo: return QStringLiteral("Device I/O error");
    case fileerr::DiskFull: return QStringLiteral("Disk full");
    case fileerr::BadRecordNumber: return QStringLiteral("Bad record number");
    case fileerr::DeviceUnavailable: return QStringLiteral("Device unavailable");
    case fileerr::PermissionDenied: return QStringLiteral("Permission denied");
    case fileerr::DiskNotReady: return QStringLiteral("Disk not ready");
    case fileerr::PathFileAccess: return QStringLiteral("Path/File access error");
    case fileerr::PathNotFound: return QStringLiteral("Path not found");
    }
    return QStringLiteral("Error %1").arg(number);
}

FileError makeFileError(int number, const QString& what)
{
    FileError e;
    e.number = number;
    e.text = what.isEmpty() ? fileErrorText(number) : fileErrorText(number) + QStringLiteral(": ") + what;
    return e;
}

int errorNumberFromErrno(int err)
{
    switch (err) {
    case 0: return fileerr::None;
    case ENOENT: return fileerr::FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return fileerr::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return fileerr::DiskFull;
    case ENOMEDIUM: return fileerr::DiskNotReady;
    case ENXIO:
    case ENODEV: return fileerr::DeviceUnavailable;
    case EIO: return fileerr::DeviceIo;
    case ENOTDIR:
    case ENAMETOOLONG: return fileerr::PathNotFound;
    default: return fileerr::PathFileAccess;
    }
}

int errorNumberFromFileDevice(QFileDevice::FileError err)
{
    switch (err) {
    case QFileDevice::NoError: return fileerr::None;
    case QFileDevice::ReadError:
    case QFileDevice::WriteError:
    case QFileDevice::FatalError: return fileerr::DeviceIo;
    case QFileDevice::ResourceError:
    case QFileDevice::ResizeError: return fileerr::DiskFull;
    case QFileDevice::PermissionsError: return fileerr::PermissionDenied;
    case QFileDevice::TimeOutError: return fileerr::DiskNotReady;
    default: return fileerr::PathFileAccess;
    }
}

QString shownPath(const QString& path)
{
    QString shown = path;
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter())
        shown.replace(QLatin1Char('/'), QLatin1Char('\\'));
    else
        shown.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return shown;
}

QString fileErrorClerkText(const FileError& error)
{
    const QString name = shownPath(error.path);
    const QString code = QStringLiteral(" (hibakód: %1).").arg(error.number);
    if (name.isEmpty())
        return QStringLiteral("Fájlhiba") + code;
    switch (error.number) {
    case fileerr::DiskFull:
        return QStringLiteral("Betelt a lemez, a(z) %1 fájlt nem lehet kiírni").arg(name) + code;
    case fileerr::PermissionDenied:
        return QStringLiteral("A(z) %1 fájlhoz nincs jogosultság, vagy a lemez írásvédett").arg(name) + code;
    case fileerr::FileNotFound:
        return QStringLiteral("A(z) %1 fájl nem található").arg(name) + code;
    case fileerr::PathNotFound:
        return QStringLiteral("A(z) %1 fájl mappája nem található").arg(name) + code;
    case fileerr::DeviceUnavailable:
    case fileerr::DiskNotReady:
        return QStringLiteral("A(z) %1 fájl meghajtója nem érhető el (nincs lemez a meghajtóban)").arg(name) + code;
    case fileerr::DeviceIo:
        return QStringLiteral("Lemezhiba: a(z) %1 fájl nem olvasható vagy nem írható").arg(name) + code;
    case fileerr::BadCharacter:
        return QStringLiteral("A(z) %1 fájlba nem írható karakter").arg(name) + code;
    default:
        return QStringLiteral("A(z) %1 fájl nem érhető el").arg(name) + code;
    }
}

namespace {

bool setError(FileError* out, const FileError& e)
{
    if (out)
        *out = e;
    return false;
}

// An error about one file: `path` is named in the text and kept apart.
FileError pathError(int number, const QString& path, const QString& detail = QString())
{
    FileError e = makeFileError(number, detail.isEmpty() ? path : detail);
    e.path = path;
    return e;
}

FileError errnoError(int err, const QString& path)
{
    return pathError(errorNumberFromErrno(err), path);
}

std::function<int(const QString&)>& changeHook()
{
    static std::function<int(const QString&)> hook;
    return hook;
}

// Asks the test hook before a change to a disk file; false with errno set
// when the hook fails the change.
bool changeAllowed(const QString& path)
{
    // For trying kills by hand: every change to a disk file waits this many
    // milliseconds first.
    static const int slowChanges = qEnvironmentVariableIntValue("RAFORDIT_SLOW_FILE_CHANGES_MS");
    if (slowChanges > 0)
        ::usleep(useconds_t(slowChanges) * 1000);
    if (!changeHook())
        return true;
    if (const int err = changeHook()(path)) {
        errno = err;
        return false;
    }
    return true;
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// --- Drive table ----------------------------------------------------------

// The folders the drives stand for when nothing else was set.
QMap<QChar, QString> defaultDrives()
{
    QMap<QChar, QString> t;
    const QString home = QDir::homePath();
    QString a = qEnvironmentVariable("RAFORDIT_DRIVE_A");
    if (a.isEmpty())
        a = QDir(home).filePath(QStringLiteral("diskette"));
    QString c = qEnvironmentVariable("RAFORDIT_DRIVE_C");
    if (c.isEmpty())
        c = home.isEmpty() ? QDir::currentPath() : home;
    t.insert(QLatin1Char('a'), QDir::cleanPath(a));
    t.insert(QLatin1Char('c'), QDir::cleanPath(c));
    return t;
}

QMap<QChar, QString>& driveTable()
{
    static QMap<QChar, QString> table = defaultDrives();
    return table;
}

bool hasDriveLetter(const QString& path)
{
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter()
        && path.at(0).unicode() < 0x80;
}

// Joins the part after "x:" onto the drive folder, resolving "." and ".."
// without climbing above the folder (the top of a drive has no parent).
QString joinUnderDrive(const QString& folder, QString rest)
{
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList kept;
    for (const QString& part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept << part;
    }
    if (kept.isEmpty())
        return folder;
    return folder == QLatin1String("/") ? QLatin1Char('/') + kept.join(QLatin1Char('/'))
                                        : folder + QLatin1Char('/') + kept.join(QLatin1Char('/'));
}

// Maps a path and checks that its drive is there. A drive whose folder is
// missing is a drive without its medium.
bool resolve(const QString& path, QString& mapped, FileError* error)
{
    if (hasDriveLetter(path)) {
        const QString folder = driveFolder(path.at(0));
        if (folder.isEmpty())
            return setError(error, pathError(fileerr::DeviceUnavailable, path));
        if (!QFileInfo(folder).isDir())
            return setError(error, pathError(fileerr::DeviceUnavailable, path));
    }
    mapped = mapPath(path);
    if (mapped.isEmpty())
        return setError(error, pathError(fileerr::PathNotFound, path));
    return true;
}

// The folder whose file system a path's drive is: the drive folder, or for
// a native path its nearest existing ancestor.
bool driveRoot(const QString& path, QString& root, FileError* error)
{
    if (hasDriveLetter(path)) {
        QString mapped;
        if (!resolve(path, mapped, error))
            return false;
        root = driveFolder(path.at(0));
        return true;
    }
    QString p = mapPath(path);
    if (p.isEmpty())
        p = QDir::currentPath();
    QFileInfo info(p);
    while (!info.exists()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            break;
        info.setFile(parent);
    }
    root = info.absoluteFilePath();
    return true;
}

// The name of a temporary file beside the file `name`: hidden, and naming
// the writing process, so that a later run can tell a leftover of a killed
// process from a file still being written.
QString tempName(const QString& name, qint64 pid, unsigned counter)
{
    return QStringLiteral(".%1.tmp-%2-%3").arg(name).arg(pid).arg(counter);
}

// Reads a name made by tempName(): the file it stood for and the writer's
// process id; false for any other name.
bool parseTempName(const QString& fileName, QString& name, qint64& pid)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.(.+)\\.tmp-([0-9]{1,10})-[0-9]+$"));
    const QRegularExpressionMatch m = pattern.match(fileName);
    if (!m.hasMatch())
        return false;
    name = m.captured(1);
    bool ok = false;
    pid = m.captured(2).toLongLong(&ok);
    return ok && pid > 0;
}

// True while a process of this id exists (one of another user counts too).
bool processRunning(qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// A file beside `target` that nobody else uses: the copy or the new text
// is written there and renamed over the target at the end.
int createTempBeside(const QString& target, QString& tempPath, int& err)
{
    static std::atomic<unsigned> counter{0};
    // The target's folder as written, not cleaned as text: "link/.." is
    // where the kernel takes it, and the rename must stay in that folder.
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : target.left(slash);
    const QString name = target.mid(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = (folder == QLatin1String("/") ? folder : folder + QLatin1Char('/'))
            + tempName(name, ::getpid(), counter++);
        if (!changeAllowed(tempPath)) {
            err = errno;
            return -1;
        }
        const int fd = ::open(encoded(tempPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST) {
            err = errno;
            return -1;
        }
    }
    err = EEXIST;
    return -1;
}

// Creating a file in a folder that does not exist is "path not found".
FileError createError(int err, const QString& target)
{
    if (err == ENOENT)
        return pathError(fileerr::PathNotFound, target);
    return errnoError(err, target);
}

bool writeAll(int fd, const QString& path, const char* data, qint64 size, int& err)
{
    while (size > 0) {
        if (!changeAllowed(path)) {
            err = errno;
            return false;
        }
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Puts the written temp file's data on the disk and closes it; on failure
// the temp file goes. `shown` is the target as the caller named it.
bool syncTemp(int fd, const QString& temp, const QString& shown, FileError* error)
{
    if (!changeAllowed(temp) || (::fsync(fd) != 0 && errno != EINVAL)) {
        const int err = errno;
        ::close(fd);
        ::unlink(encoded(temp).constData());
        return setError(error, errnoError(err, shown));
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(encoded(temp).constData());
        return setError(error, errnoError(err, shown));
    }
    return true;
}

// Renames a synced temp file over the target, so the target is always
// either the old file or the whole new one.
bool placeTemp(const QString& temp, const QString& target, const QString& shown, FileError* error)
{
    if (!changeAllowed(target) || ::rename(encoded(temp).constData(), encoded(target).constData()) != 0) {
        const int err = errno;
        ::unlink(encoded(temp).constData());
        return setError(error, err == EISDIR ? pathError(fileerr::PathFileAccess, shown) : errnoError(err, shown));
    }
    return true;
}

// Opens an existing file, not a folder, for reading and reads its status;
// -1 on failure, with the error naming `shown` (the path as the caller gave it).
int openForReading(const QString& mapped, const QString& shown, struct stat& st, FileError* error)
{
    const int fd = ::open(encoded(mapped).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, errnoError(errno, shown));
        return -1;
    }
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        setError(error, pathError(fileerr::PathFileAccess, shown));
        return -1;
    }
    return fd;
}

} // namespace

// --- Drives ---------------------------------------------------------------

void setDriveFolder(QChar letter, const QString& folder)
{
    if (folder.isEmpty())
        driveTable().remove(letter.toLower());
    else
        driveTable().insert(letter.toLower(), QDir::cleanPath(folder));
}

QString driveFolder(QChar letter)
{
    return driveTable().value(letter.toLower());
}

void resetDrives()
{
    driveTable() = defaultDrives();
}

QStringList drives()
{
    QStringList list;
    for (auto it = driveTable().constBegin(); it != driveTable().constEnd(); ++it)
        list << QString(it.key()) + QLatin1Char(':');
    return list;
}

QString mapPath(const QString& path)
{
    if (hasDriveLetter(path)) {
        const QString folder = driveFolder(path.at(0));
        if (folder.isEmpty())
            return QString();
        return joinUnderDrive(folder, path.mid(2));
    }
    QString native = path;
    native.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return native;
}

QString drivePath(const QString& path)
{
    if (hasDriveLetter(path))
        return path;
    const QString native = QDir::cleanPath(path);
    QString best;
    QChar bestLetter;
    for (auto it = driveTable().constBegin(); it != driveTable().constEnd(); ++it) {
        const QString& folder = it.value();
        const bool inside = native == folder
            || native.startsWith(folder == QLatin1String("/") ? folder : folder + QLatin1Char('/'));
        if (inside && folder.size() > best.size()) {
            best = folder;
            bestLetter = it.key();
        }
    }
    if (best.isEmpty())
        return path;
    QString rest = native.mid(best.size());
    if (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    return QString(bestLetter) + QStringLiteral(":\\") + rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QString driveName(const QString& path)
{
    return hasDriveLetter(path) ? path.left(2) : QString();
}

// One measure of the drive that holds `path`; -1 when the drive is not there.
static qint64 driveSpace(const QString& path, FileError* error, qint64 (QStorageInfo::*measure)() const)
{
    QString root;
    if (!driveRoot(path, root, error))
        return -1;
    QStorageInfo storage(root);
    if (!storage.isValid() || !storage.isReady()) {
        setError(error, pathError(fileerr::DiskNotReady, path));
        return -1;
    }
    return (storage.*measure)();
}

qint64 totalSpace(const QString& path, FileError* error)
{
    return driveSpace(path, error, &QStorageInfo::bytesTotal);
}

qint64 freeSpace(const QString& path, FileError* error)
{
    return driveSpace(path, error, &QStorageInfo::bytesAvailable);
}

bool isRootFolder(const QString& path, FileError* error)
{
    QString mapped;
    if (!resolve(path, mapped, error))
        return false;
    const QFileInfo info(mapped);
    if (!info.isDir())
        return setError(error, pathError(fileerr::PathNotFound, path));
    const QString folder = QDir::cleanPath(info.absoluteFilePath());
    if (folder == QLatin1String("/"))
        return true;
    for (const QString& drive : driveTable())
        if (QDir::cleanPath(QFileInfo(drive).absoluteFilePath()) == folder)
            return true;
    return false;
}

// The real path of an existing folder as the kernel resolves it: each link
// followed before the ".." after it is applied. Empty when it is not there.
static QString realFolder(const QString& folder)
{
    char* real = ::realpath(encoded(folder).constData(), nullptr);
    if (!real)
        return QString();
    const QString path = QFile::decodeName(real);
    ::free(real);
    return path;
}

// Where a write to a mapped path lands: the real path of the existing folder,
// then the file's name, a link at the end followed (also one to a file not
// there yet). The path is never cleaned as text, since "link/.." is the
// folder above the link's target, not the folder holding the link. Empty
// when the folder is not there, so that nothing can land.
static QString landingOf(const QString& mapped)
{
    QString path = QDir::isAbsolutePath(mapped) ? mapped : QDir::currentPath() + u'/' + mapped;
    for (int links = 0; links < 40; ++links) {
        while (path.size() > 1 && path.endsWith(u'/'))
            path.chop(1);
        const qsizetype slash = path.lastIndexOf(u'/');
        const QString name = path.mid(slash + 1);
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return realFolder(path);
        const QString folder = realFolder(slash == 0 ? QStringLiteral("/") : path.left(slash));
        if (folder.isEmpty())
            return QString();
        const QString landing = folder == QLatin1String("/") ? u'/' + name : folder + u'/' + name;
        struct stat st {};
        if (::lstat(encoded(landing).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return landing;
        QByteArray target(4096, '\0');
        const ssize_t n = ::readlink(encoded(landing).constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n >= target.size())
            return landing;
        target.truncate(n);
        const QString to = QFile::decodeName(target);
        path = QDir::isAbsolutePath(to) ? to : folder + u'/' + to;
    }
    return QString();
}

QString landingPath(const QString& path)
{
    QString mapped;
    if (!resolve(path, mapped, nullptr))
        return QString();
    return landingOf(mapped);
}

bool sameFile(const QString& a, const QString& b)
{
    QString ma, mb;
    if (!resolve(a, ma, nullptr) || !resolve(b, mb, nullptr))
        return false;
    struct stat sa {}, sb {};
    if (::stat(encoded(ma).constData(), &sa) == 0 && ::stat(encoded(mb).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    const QString la = landingOf(ma);
    return !la.isEmpty() && la == landingOf(mb);
}

qint64 fileSize(const QString& path, FileError* error)
{
    QString mapped;
    if (!resolve(path, mapped, error))
        return -1;
    struct stat st {};
    if (::stat(encoded(mapped).constData(), &st) != 0) {
        setError(error, errnoError(errno, path));
        return -1;
    }
    if (S_ISDIR(st.st_mode)) {
        setError(error, pathError(fileerr::PathFileAccess, path));
        return -1;
    }
    return qint64(st.st_size);
}

bool copyFile(const QString& source, const QString& target, FileError* error)
{
    StagedCopy copy(source, target);
    return copy.write(error) && copy.place(error);
}

StagedCopy::StagedCopy(const QString& source, const QString& target) : source_(source), target_(target) {}

StagedCopy::~StagedCopy()
{
    discard();
}

void StagedCopy::discard()
{
    if (!temp_.isEmpty())
        ::unlink(encoded(temp_).constData());
    temp_.clear();
}

bool StagedCopy::write(FileError* error)
{
    discard();
    QString from;
    if (!resolve(source_, from, error) || !resolve(target_, mapped_, error))
        return false;

    struct stat st {};
    const int in = openForReading(from, source_, st, error);
    if (in < 0)
        return false;
    if (QFileInfo(mapped_).isDir()) {
        ::close(in);
        return setError(error, pathError(fileerr::PathFileAccess, target_));
    }

    QString temp;
    int err = 0;
    const int out = createTempBeside(mapped_, temp, err);
    if (out < 0) {
        ::close(in);
        return setError(error, createError(err, target_));
    }

    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            ::close(in);
            ::close(out);
            ::unlink(encoded(temp).constData());
            return setError(error, errnoError(err, source_));
        }
        if (!writeAll(out, temp, buf, n, err)) {
            ::close(in);
            ::close(out);
            ::unlink(encoded(temp).constData());
            return setError(error, errnoError(err, target_));
        }
    }
    ::close(in);
    if (!syncTemp(out, temp, target_, error))
        return false;
    temp_ = temp;
    return true;
}

bool StagedCopy::place(FileError* error)
{
    if (temp_.isEmpty())
        return setError(error, pathError(fileerr::PathFileAccess, target_));
    const QString temp = temp_;
    temp_.clear();
    return placeTemp(temp, mapped_, target_, error);
}

namespace {

// Removes the temporary files in a folder on the disk beside the files named
// by `names`: those of ended processes and of this one, or, with
// `anyWriter`, every one (the folder's lock says that no writer runs).
int removeTempFiles(const QString& mapped, const QStringList& names, bool anyWriter)
{
    QList<QRegularExpression> patterns;
    for (const QString& n : names)
        if (!n.isEmpty())
            patterns << QRegularExpression::fromWildcard(n, Qt::CaseInsensitive);
    const QDir dir(mapped);
    const qint64 self = ::getpid();
    int removed = 0;
    for (const QString& file : dir.entryList({QStringLiteral(".*.tmp-*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        QString name;
        qint64 pid = 0;
        if (!parseTempName(file, name, pid))
            continue;
        const bool ours = std::any_of(patterns.begin(), patterns.end(),
                                      [&](const QRegularExpression& p) { return p.match(name).hasMatch(); });
        if (!ours || (!anyWriter && pid != self && processRunning(pid)))
            continue;
        const QString leftover = dir.filePath(file);
        if (!changeAllowed(leftover))
            continue;
        if (::unlink(encoded(leftover).constData()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace

int removeLeftoverTempFiles(const QString& folder, const QStringList& names)
{
    QString mapped;
    if (folder.isEmpty() || !resolve(folder, mapped, nullptr))
        return 0;
    return removeTempFiles(mapped, names, false);
}

// --- Files replaced as sets -----------------------------------------------

namespace {

const QString kJournalName = QStringLiteral(".fileset.journal");
const QString kLockName = QStringLiteral(".fileset.lock");

// The lock files this process holds: a second taker in the same process is
// refused as one in another process would be, whatever kind of lock the
// system gives, and never opens (and, closing, drops) a held lock's file.
QSet<QString>& locksHeld()
{
    static QSet<QString> held;
    return held;
}

// An exclusive lock on the first byte of the file, never waiting: 0, or
// the errno (EAGAIN or EACCES while another holds it). The lock of the open
// file description where the system has it; the process's lock otherwise.
// Both are kept by the file system, a network one included.
int lockFirstByte(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
#ifdef F_OFD_SETLK
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_len = 1;
#endif
    if (::fcntl(fd, F_SETLK, &lock) == 0)
        return 0;
    return errno;
}

// What a file holds, to tell later whether it still holds it: its size and
// a digest of its bytes, "-" when there is no such file, and empty (with
// errno set) when it cannot be read.
QByteArray fingerprint(const QString& path)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? QByteArrayLiteral("-") : QByteArray();
    QCryptographicHash digest(QCryptographicHash::Sha256);
    qint64 size = 0;
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            errno = err;
            return QByteArray();
        }
        digest.addData(QByteArrayView(buf, n));
        size += n;
    }
    ::close(fd);
    return QByteArray::number(size) + ':' + digest.result().toHex();
}

// A path as the journal in `folder` (a real path) names it: relative to
// the folder, from the real path of the file's own folder, so that "link/.."
// is where the kernel takes it. The file's name itself is no link followed:
// a rename replaces the name.
QString journalPath(const QString& folder, const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString parent = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
    QString real = realFolder(parent);
    if (real.isEmpty())
        real = QDir::cleanPath(QFileInfo(parent).absoluteFilePath());
    return QDir(folder).relativeFilePath(QDir(real).filePath(path.mid(slash + 1)));
}

// A path of the journal in `folder` on the disk.
QString diskPath(const QString& folder, const QString& journalPath)
{
    return QDir::cleanPath(QDir(folder).filePath(journalPath));
}

bool renameFile(const QString& from, const QString& to, int& err)
{
    if (!changeAllowed(to) || ::rename(encoded(from).constData(), encoded(to).constData()) != 0) {
        err = errno;
        return false;
    }
    return true;
}

bool removeFile(const QString& path)
{
    return changeAllowed(path) && (::unlink(encoded(path).constData()) == 0 || errno == ENOENT);
}

// Keeps a target's old file beside it under a temporary name: a second
// name of the same file where the file system has them (no room taken on
// a full disk), a copy elsewhere.
bool keepOld(const QString& target, QString& kept, FileError* error)
{
    static std::atomic<unsigned> counter{0};
    // Named as a temporary file of the target, so that it goes with them.
    const qsizetype slash = target.lastIndexOf(u'/');
    const QString folder = target.left(slash + 1);
    const QString name = target.mid(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = folder + tempName(name, ::getpid(), 1000000 + counter++);
        if (!changeAllowed(candidate))
            return setError(error, errnoError(errno, target));
        if (::link(encoded(target).constData(), encoded(candidate).constData()) == 0) {
            kept = candidate;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    StagedCopy copy(target, target);
    if (!copy.write(error))
        return false;
    kept = copy.staged().temp;
    copy.placed();
    return true;
}

} // namespace

FolderLock::FolderLock(const QString& folder) : folder_(folder) {}

FolderLock::~FolderLock()
{
    release();
}

LockOutcome FolderLock::take(FileError* error)
{
    release();
    QString mapped;
    if (!resolve(folder_, mapped, error))
        return LockOutcome::Failed;
    const QString real = realFolder(mapped);
    if (real.isEmpty() || !QFileInfo(real).isDir()) {
        setError(error, pathError(fileerr::PathNotFound, folder_));
        return LockOutcome::Failed;
    }
    const QString path = QDir(real).filePath(kLockName);
    if (locksHeld().contains(path))
        return LockOutcome::Busy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(encoded(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            setError(error, errnoError(errno, path));
            return LockOutcome::Failed;
        }
        if (const int err = lockFirstByte(fd)) {
            ::close(fd);
            if (err == EAGAIN || err == EACCES)
                return LockOutcome::Busy;
            setError(error, errnoError(err, path));
            return LockOutcome::Failed;
        }
        // The holder before may have removed the file after this one was
        // opened: the lock counts only on the file that bears the name now.
        struct stat locked {}, named {};
        if (::fstat(fd, &locked) == 0 && ::stat(encoded(path).constData(), &named) == 0
            && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            fd_ = fd;
            real_ = real;
            path_ = path;
            locksHeld().insert(path);
            return LockOutcome::Taken;
        }
        ::close(fd);
    }
    setError(error, pathError(fileerr::PathFileAccess, path));
    return LockOutcome::Failed;
}

void FolderLock::release()
{
    if (fd_ < 0)
        return;
    // Removed while still held: a taker that opened it meanwhile finds, once
    // it has the lock, that the name is no longer its file, and starts again.
    ::unlink(encoded(path_).constData());
    ::close(fd_);
    locksHeld().remove(path_);
    fd_ = -1;
}

// One file of a set: where it goes, the old file kept beside the target
// (none when there was no old file), and what the target held before and
// is to hold after (fingerprint()).
struct FileSetJournal::Entry {
    QString temp;
    QString target;
    QString backup;
    QString shown;
    QByteArray before;
    QByteArray after;
};

namespace {

using Entry = FileSetJournal::Entry;

// Puts a target's old file back, or removes the new one where there was none.
bool putBack(const Entry& e)
{
    if (e.backup.isEmpty())
        return removeFile(e.target);
    int err = 0;
    return renameFile(e.backup, e.target, err);
}

// Brings a set whose run ended while placing it to one side: false when a
// change failed and a later recovery should try again.
bool settleSet(const QList<Entry>& set)
{
    enum State { Old, New };
    QList<State> states;
    for (const Entry& e : set) {
        const QByteArray now = fingerprint(e.target);
        if (!now.isEmpty() && now == e.after)
            states << New;
        else if (!now.isEmpty() && now == e.before)
            states << Old;
        else
            return true; // replaced since, by a later run: its own now
    }
    if (!states.contains(Old) || !states.contains(New))
        return true;
    bool canGoBack = true, canGoForward = true;
    for (qsizetype i = 0; i < set.size(); ++i) {
        if (states[i] == New)
            canGoBack = canGoBack
                && (set[i].backup.isEmpty() ? set[i].before == "-" : fingerprint(set[i].backup) == set[i].before);
        else
            canGoForward = canGoForward && fingerprint(set[i].temp) == set[i].after;
    }
    bool settled = true;
    if (canGoBack) {
        for (qsizetype i = 0; i < set.size(); ++i)
            if (states[i] == New)
                settled = putBack(set[i]) && settled;
    } else if (canGoForward) {
        for (qsizetype i = 0; i < set.size(); ++i) {
            int err = 0;
            if (states[i] == Old)
                settled = renameFile(set[i].temp, set[i].target, err) && settled;
        }
    }
    return settled;
}

// Takes up the journal in a folder (its real path) whose lock is held:
// how many journals it took up (0 or 1), or -1 when another run holds one
// of the other folders the journal names, and the journal waits for it.
int recoverUnderLock(const QString& folder)
{
    const QString journal = QDir(folder).filePath(kJournalName);
    int recovered = 0;
    QFile in(journal);
    if (in.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = in.readAll().split('\n');
        in.close();
        QList<Entry> set;
        QList<QPair<QString, QStringList>> folders;
        for (const QByteArray& line : lines) {
            const QStringList fields = QString::fromUtf8(line).split(u'\t');
            if (fields.size() >= 2 && fields[0] == QLatin1String("folder"))
                folders.append({diskPath(folder, fields[1]), fields.mid(2)});
            else if (fields.size() == 6 && fields[0] == QLatin1String("place"))
                set.append({diskPath(folder, fields[1]), diskPath(folder, fields[2]),
                            fields[3].isEmpty() ? QString() : diskPath(folder, fields[3]), QString(),
                            fields[4].toUtf8(), fields[5].toUtf8()});
        }
        // The other folders the run wrote into are held too while their
        // files are settled; releasing them removes a lock file the ended
        // run left there.
        std::vector<std::unique_ptr<FolderLock>> others;
        for (const auto& entry : folders) {
            if (entry.first == folder)
                continue;
            auto lock = std::make_unique<FolderLock>(entry.first);
            const LockOutcome taken = lock->take();
            if (taken == LockOutcome::Busy)
                return -1;
            if (taken == LockOutcome::Taken)
                others.push_back(std::move(lock));
        }
        const bool settled = settleSet(set);
        if (settled) {
            for (const Entry& e : set) {
                removeFile(e.temp);
                if (!e.backup.isEmpty())
                    removeFile(e.backup);
            }
        }
        // Held, a folder's lock says its writer has ended, wherever it ran;
        // elsewhere a temporary file's process tells.
        for (const auto& [where, names] : folders) {
            const bool held = where == folder || std::any_of(others.begin(), others.end(), [&](const auto& l) {
                return l->folder() == realFolder(where);
            });
            removeTempFiles(where, names, held);
        }
        if (settled && removeFile(journal))
            ++recovered;
    }
    // The journal's own temporary file, from a kill while it was written.
    removeTempFiles(folder, {kJournalName}, true);
    return recovered;
}

} // namespace

FileSetJournal::FileSetJournal(const QString& journalFolder) : folder_(journalFolder), lock_(journalFolder) {}

FileSetJournal::~FileSetJournal()
{
    if (!path_.isEmpty() && !keep_)
        removeFile(path_);
}

LockOutcome FileSetJournal::take(FileError* error)
{
    const LockOutcome taken = lock_.take(error);
    if (taken == LockOutcome::Taken && recoverUnderLock(lock_.folder()) < 0) {
        // An ended run's journal waits for a folder another run holds, and
        // this run's journal would take its place.
        lock_.release();
        return LockOutcome::Busy;
    }
    return taken;
}

LockOutcome FileSetJournal::lockAlso(const QString& folder, FileError* error)
{
    QString mapped;
    if (!lock_.held() || !resolve(folder, mapped, error))
        return LockOutcome::Failed;
    const QString real = realFolder(mapped);
    if (real == lock_.folder())
        return LockOutcome::Taken;
    for (const auto& other : others_)
        if (other->folder() == real)
            return LockOutcome::Taken;
    auto lock = std::make_unique<FolderLock>(folder);
    const LockOutcome taken = lock->take(error);
    if (taken == LockOutcome::Taken)
        others_.push_back(std::move(lock));
    return taken;
}

bool FileSetJournal::begin(const QList<Folder>& folders, FileError* error)
{
    if (!lock_.held())
        return setError(error, pathError(fileerr::PathFileAccess, folder_));
    path_ = QDir(lock_.folder()).filePath(kJournalName);
    folders_.clear();
    for (const Folder& f : folders) {
        QString where;
        // A folder on a drive that is missing now gets no temporary file.
        if (resolve(f.folder, where, nullptr))
            folders_.append({where, f.names});
    }
    if (writeJournal({}, error))
        return true;
    path_.clear();
    return false;
}

bool FileSetJournal::writeJournal(const QList<Entry>& set, FileError* error)
{
    const QString folder = lock_.folder();
    QByteArray text;
    for (const Folder& f : folders_) {
        QString real = realFolder(f.folder);
        if (real.isEmpty())
            continue;
        text += (QStringList{QStringLiteral("folder"), QDir(folder).relativeFilePath(real)} + f.names)
                    .join(u'\t')
                    .toUtf8()
            + '\n';
    }
    for (const Entry& e : set)
        text += QStringList{QStringLiteral("place"), journalPath(folder, e.temp), journalPath(folder, e.target),
                            e.backup.isEmpty() ? QString() : journalPath(folder, e.backup),
                            QString::fromUtf8(e.before), QString::fromUtf8(e.after)}
                    .join(u'\t')
                    .toUtf8()
            + '\n';
    // Written whole beside itself and renamed into place: a kill meanwhile
    // leaves the journal as it was.
    QString temp;
    int err = 0;
    const int fd = createTempBeside(path_, temp, err);
    if (fd < 0)
        return setError(error, createError(err, path_));
    if (!writeAll(fd, temp, text.constData(), text.size(), err)) {
        ::close(fd);
        ::unlink(encoded(temp).constData());
        return setError(error, errnoError(err, path_));
    }
    return syncTemp(fd, temp, path_, error) && placeTemp(temp, path_, path_, error);
}

bool FileSetJournal::place(const QList<StagedFile>& staged, FileError* error)
{
    QList<Entry> set;
    for (const StagedFile& f : staged)
        set.append({f.temp, f.target, QString(), f.shown, QByteArray(), QByteArray()});
    // Whatever did not go in place goes.
    const auto drop = [&] {
        for (const Entry& e : set) {
            ::unlink(encoded(e.temp).constData());
            if (!e.backup.isEmpty())
                ::unlink(encoded(e.backup).constData());
        }
    };
    const auto fail = [&](const FileError& e) {
        drop();
        return setError(error, e);
    };
    if (path_.isEmpty())
        return fail(pathError(fileerr::PathFileAccess, set.isEmpty() ? QString() : set.first().shown));

    // 1. Each target's old file is kept beside it, so that a failure can
    // put it back, and what each target holds before and after is noted.
    for (Entry& e : set) {
        e.after = fingerprint(e.temp);
        if (e.after.isEmpty())
            return fail(errnoError(errno, e.shown));
        if (fingerprint(e.target) == "-") {
            e.before = "-";
            continue;
        }
        FileError keepError;
        if (!keepOld(e.target, e.backup, &keepError)) {
            keepError.path = e.shown;
            return fail(keepError);
        }
        e.before = fingerprint(e.backup);
        if (e.before.isEmpty())
            return fail(errnoError(errno, e.shown));
    }
    FileError journalError;
    if (!writeJournal(set, &journalError)) {
        // Told as the set's failure: the journal is no file the clerk knows.
        if (!set.isEmpty())
            journalError.path = set.first().shown;
        return fail(journalError);
    }

    // 2. The renames; a failed one puts back the targets renamed before it.
    for (qsizetype i = 0; i < set.size(); ++i) {
        int err = 0;
        if (renameFile(set[i].temp, set[i].target, err))
            continue;
        const FileError failed = err == EISDIR ? pathError(fileerr::PathFileAccess, set[i].shown)
                                               : errnoError(err, set[i].shown);
        bool restored = true;
        for (qsizetype j = i - 1; j >= 0; --j)
            restored = putBack(set[j]) && restored;
        if (!restored) {
            // The journal and the kept files stay: the next recovery puts
            // the old files back.
            keep_ = true;
            return setError(error, failed);
        }
        return fail(failed);
    }
    for (const Entry& e : set)
        if (!e.backup.isEmpty())
            removeFile(e.backup);
    return true;
}

bool FileSetJournal::restoresLater() const
{
    return keep_;
}

int recoverFileSets(const QString& journalFolder)
{
    QString mapped;
    if (journalFolder.isEmpty() || !resolve(journalFolder, mapped, nullptr))
        return 0;
    // Nothing left by a run: no lock file is made for nothing.
    const QDir dir(mapped);
    if (dir.entryList({QStringLiteral(".fileset.*"), QStringLiteral("..fileset.*")},
                      QDir::Files | QDir::Hidden | QDir::System)
            .isEmpty())
        return 0;
    FolderLock lock(journalFolder);
    if (lock.take() != LockOutcome::Taken)
        return 0;
    return std::max(recoverUnderLock(lock.folder()), 0);
}

void setFileChangeHook(std::function<int(const QString&)> hook)
{
    changeHook() = std::move(hook);
}

// --- Fixed-length records -------------------------------------------------

FixedRecordReader::FixedRecordReader(const QString& path, int recordLength)
    : path_(path), recordLength_(recordLength > 0 ? recordLength : 1)
{
}

FixedRecordReader::~FixedRecordReader()
{
    close();
}

bool FixedRecordReader::open(FileError* error)
{
    close();
    QString mapped;
    if (!resolve(path_, mapped, error))
        return false;
    struct stat st {};
    const int fd = openForReading(mapped, path_, st, error);
    if (fd < 0)
        return false;
    fd_ = fd;
    length_ = qint64(st.st_size);
    return true;
}

void FixedRecordReader::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    length_ = 0;
}

qint64 FixedRecordReader::countRecords(qint64 fileLength, int recordLength)
{
    if (recordLength <= 0 || fileLength <= 0)
        return 0;
    const qint64 whole = fileLength / recordLength;
    const qint64 rest = fileLength % recordLength;
    // Twice the rest against the record length: above half rounds up,
    // exactly half goes to the even neighbour.
    const qint64 twice = 2 * rest;
    if (twice > recordLength || (twice == recordLength && whole % 2 == 1))
        return whole + 1;
    return whole;
}

QByteArray FixedRecordReader::record(qint64 n, FileError* error) const
{
    if (fd_ < 0) {
        setError(error, pathError(fileerr::PathFileAccess, path_));
        return QByteArray();
    }
    if (n < 1 || n > recordCount()) {
        setError(error, makeFileError(fileerr::BadRecordNumber, QString::number(n)));
        return QByteArray();
    }
    const qint64 offset = (n - 1) * recordLength_;
    const qint64 size = qMin<qint64>(recordLength_, length_ - offset);
    QByteArray data(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t r = ::pread(fd_, data.data() + done, size_t(size - done), off_t(offset + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            setError(error, errnoError(errno, path_));
            return QByteArray();
        }
        if (r == 0)   // the file shrank under us
            break;
        done += r;
    }
    data.truncate(done);
    return data;
}

// --- CR LF text output ----------------------------------------------------

CrLfWriter::CrLfWriter(const QString& path) : path_(path) {}

CrLfWriter::~CrLfWriter()
{
    if (!committed_)
        discard();
}

bool CrLfWriter::fail(const FileError& e, FileError* out)
{
    if (!error_)
        error_ = e;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(encoded(temp_).constData());
    }
    buffer_.clear();
    return setError(out, error_);
}

bool CrLfWriter::open(FileError* error)
{
    if (error_)
        return setError(error, error_);
    FileError e;
    if (!resolve(path_, target_, &e))
        return fail(e, error);
    if (QFileInfo(target_).isDir())
        return fail(pathError(fileerr::PathFileAccess, path_), error);
    int err = 0;
    fd_ = createTempBeside(target_, temp_, err);
    if (fd_ < 0)
        return fail(createError(err, path_), error);
    return true;
}

bool CrLfWriter::append(const QString& text, bool endLine, FileError* error)
{
    if (error_)
        return setError(error, error_);
    if (fd_ < 0)
        return fail(pathError(fileerr::PathFileAccess, path_, path_ + QStringLiteral(" (not open)")), error);
    QByteArray bytes;
    CodePageError cpError;
    if (!encodeCp1250(text, bytes, &cpError)) {
        codePageError_ = cpError;
        return fail(pathError(fileerr::BadCharacter, path_,
                              QStringLiteral("%1, %2. sor: %3").arg(path_).arg(lines_ + 1).arg(cpError.text)),
                    error);
    }
    buffer_ += bytes;
    if (endLine) {
        buffer_ += "\r\n";
        ++lines_;
    }
    if (buffer_.size() >= 64 * 1024 && !flushBuffer())
        return setError(error, error_);
    return true;
}

bool CrLfWriter::flushBuffer()
{
    int err = 0;
    if (!writeAll(fd_, temp_, buffer_.constData(), buffer_.size(), err))
        return fail(errnoError(err, path_), nullptr);
    buffer_.clear();
    return true;
}

bool CrLfWriter::writeLine(const QString& line, FileError* error)
{
    return append(line, true, error);
}

bool CrLfWriter::write(const QString& text, FileError* error)
{
    return append(text, false, error);
}

bool CrLfWriter::finish(FileError* error)
{
    if (error_)
        return setError(error, error_);
    if (finished_)
        return true;
    if (fd_ < 0)
        return fail(pathError(fileerr::PathFileAccess, path_, path_ + QStringLiteral(" (not open)")), error);
    if (!flushBuffer())
        return setError(error, error_);
    const int fd = fd_;
    fd_ = -1;
    FileError e;
    if (!syncTemp(fd, temp_, path_, &e)) {
        error_ = e;
        return setError(error, e);
    }
    finished_ = true;
    return true;
}

bool CrLfWriter::commit(FileError* error)
{
    if (!finish(error))
        return false;
    FileError e;
    if (!placeTemp(temp_, target_, path_, &e)) {
        error_ = e;
        return setError(error, e);
    }
    committed_ = true;
    return true;
}

void CrLfWriter::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(encoded(temp_).constData());
    }
    if (finished_ && !committed_) {
        ::unlink(encoded(temp_).constData());
        finished_ = false;
    }
    buffer_.clear();
}

} // namespace platform
