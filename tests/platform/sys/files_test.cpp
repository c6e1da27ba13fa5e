/*
 * Tests the platform file layer, which maps drive-letter paths onto folders of a private temporary
 * tree and reports failures as numbered, worded errors. The Files fixture points drives a: and c:
 * at subfolders before each test and resets them after it. Each test then works only through drive
 * paths and checks file contents and folder listings on disk. setFileChangeHook lets a test fail a
 * chosen file change with an errno value, and every test clears it again. The FileSets fixture
 * adds a prepared pair of files and child processes, to check journals, folder locks and recovery
 * across a kill, a copied folder and a lock held by another process.
 */
#include "platform/sys/files.h"

#include "tests/support/forkedchild.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// Drive c: is a folder of a private temporary tree; drive a: (the
// diskette) is a folder there too, created only by the tests that "insert"
// a diskette.
class Files : public ::testing::Test {
protected:
    // Only folder c is created here, so a: maps to a folder that is absent until insertDiskette
    // makes it. Until then every a: call fails with 68, the number the errno table below gives
    // ENXIO.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path();
        ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("c")));
        setDriveFolder(QLatin1Char('a'), root + QStringLiteral("/a"));
        setDriveFolder(QLatin1Char('c'), root + QStringLiteral("/c"));
    }
    // Drive folders are set through free functions, so they live outside the fixture; resetting
    // them keeps one test's mapping, which points into its own temporary tree, from reaching the
    // next test.
    void TearDown() override { resetDrives(); }

    void insertDiskette() { ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("a"))); }

    // Creates parent folders first, replaces any earlier contents and returns the absolute path.
    // An open failure is a non-fatal expectation, so the test goes on to its own checks.
    QString write(const QString& rel, const QByteArray& data)
    {
        const QString path = root + QLatin1Char('/') + rel;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return path;
    }

    // Gives the marker "<missing>" when the file cannot be opened, so an absent file and an empty
    // file compare differently in expectations.
    QByteArray read(const QString& rel)
    {
        QFile f(root + QLatin1Char('/') + rel);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Everything in a folder, hidden files included: no temporary file
    // may stay behind.
    QStringList entries(const QString& rel)
    {
        return QDir(root + QLatin1Char('/') + rel)
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Deleted with its contents when the fixture is destroyed; root keeps its path for building
    // absolute names.
    QTemporaryDir tmp;
    QString root;
};

} // namespace

TEST_F(Files, drive_paths_map_onto_their_folders)
{
    const QString a = root + QStringLiteral("/a");
    const QString c = root + QStringLiteral("/c");
    // The rows cover both separators, an upper-case letter, a bare drive, a drive-relative name, a
    // doubled separator, ".." held at the drive folder and an unknown drive mapped to an empty
    // string. They also cover non-drive paths, which pass through with only backslashes turned
    // into slashes.
    const struct {
        QString path;
        QString mapped;
    } cases[] = {
        {QStringLiteral("a:\\x\\y.txt"), a + QStringLiteral("/x/y.txt")},
        {QStringLiteral("A:/x"), a + QStringLiteral("/x")},
        {QStringLiteral("a:"), a},
        {QStringLiteral("a:\\"), a},
        {QStringLiteral("a:x.txt"), a + QStringLiteral("/x.txt")},
        {QStringLiteral("c:"), c},
        {QStringLiteral("C:\\ADAT\\"), c + QStringLiteral("/ADAT")},
        {QStringLiteral("c:\\\\mtlvraf123401.txt"), c + QStringLiteral("/mtlvraf123401.txt")},  // root + "\" + name
        {QStringLiteral("a:\\..\\..\\etc\\passwd"), a + QStringLiteral("/etc/passwd")},            // no way above the drive
        {QStringLiteral("d:\\x"), QString()},                                                      // no such drive
        {QStringLiteral("/tmp/x/y.txt"), QStringLiteral("/tmp/x/y.txt")},
        {QStringLiteral("mkiser.txt"), QStringLiteral("mkiser.txt")},
        {QStringLiteral("/work/x\\tlakt123408.txt"), QStringLiteral("/work/x/tlakt123408.txt")},
    };
    // Each row streams its input path on failure, so a failing row can be told from the others.
    for (const auto& c : cases)
        EXPECT_EQ(mapPath(c.path), c.mapped) << c.path.toStdString();

    // drives() lists only the configured letters, here a: then c:; driveName keeps the letter's
    // case as written and gives an empty string for a path without a drive.
    EXPECT_EQ(drives(), QStringList({QStringLiteral("a:"), QStringLiteral("c:")}));
    EXPECT_EQ(driveName(QStringLiteral("C:\\adat")), QStringLiteral("C:"));
    EXPECT_EQ(driveName(QStringLiteral("a:")), QStringLiteral("a:"));
    EXPECT_EQ(driveName(QStringLiteral("/tmp/x")), QString());
}

TEST_F(Files, drive_space_and_root_folders)
{
    FileError err;
    const qint64 total = totalSpace(QStringLiteral("c:"), &err);
    const qint64 free = freeSpace(QStringLiteral("c:\\"), &err);
    EXPECT_FALSE(err);
    EXPECT_GT(total, 0);
    EXPECT_GE(free, 0);
    EXPECT_LE(free, total);

    // Folder a does not exist yet, so asking for its space fails with -1 and 68.
    EXPECT_EQ(freeSpace(QStringLiteral("a:"), &err), -1);    // no diskette
    EXPECT_EQ(err.number, 68);

    QDir(root).mkpath(QStringLiteral("c/ADAT"));
    // A drive root counts with or without its separator, and so does the plain "/" of a non-drive
    // path.
    EXPECT_TRUE(isRootFolder(QStringLiteral("c:\\")));
    EXPECT_TRUE(isRootFolder(QStringLiteral("C:")));
    EXPECT_TRUE(isRootFolder(QStringLiteral("/")));
    EXPECT_FALSE(isRootFolder(QStringLiteral("c:\\ADAT")));
    // err is cleared so that the 76 checked next can only come from this call; 76 is the number
    // ENOTDIR maps to.
    err = {};
    EXPECT_FALSE(isRootFolder(QStringLiteral("c:\\nincs"), &err));
    EXPECT_EQ(err.number, 76);
}

// Two names are one file when the file system makes them one: drive
// letters, "." and "..", links to folders and files (also to a file not
// there yet) and hard links; a look-alike name elsewhere is another file.
TEST_F(Files, same_file_as_the_file_system_resolves_it)
{
    write(QStringLiteral("c/data/db.mdb"), "db");
    write(QStringLiteral("c/other/db.mdb"), "other");
    // alias is a symbolic link to the data folder, so any name through it reaches the same files
    // as the name without it.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/c/data"), root + QStringLiteral("/c/alias")));
    // A link to a folder one down: "deep/.." is c/data to the kernel, not c/other.
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("c/data/sub")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/c/data/sub"), root + QStringLiteral("/c/other/deep")));
    // A dangling link whose relative target climbs through that link.
    ASSERT_TRUE(QFile::link(QStringLiteral("deep/../db.mdb-journal"), root + QStringLiteral("/c/other/climb.txt")));
    // One link points to the existing database and one to a journal that does not exist yet; the
    // hard link below shares the database's inode.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/c/data/db.mdb"), root + QStringLiteral("/c/other/link.txt")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/c/data/db.mdb-journal"), root + QStringLiteral("/c/other/j.txt")));
    ASSERT_EQ(::link(QFile::encodeName(root + QStringLiteral("/c/data/db.mdb")).constData(),
                     QFile::encodeName(root + QStringLiteral("/c/other/hard.txt")).constData()),
              0);
    const QString db = root + QStringLiteral("/c/data/db.mdb");
    const QString journal = db + QStringLiteral("-journal");
    const struct {
        QString a, b;
        bool same;
    } cases[] = {
        {QStringLiteral("c:\\data\\db.mdb"), db, true},
        {QStringLiteral("C:\\other\\..\\data\\.\\db.mdb"), db, true},
        {QStringLiteral("c:\\..\\..\\data\\db.mdb"), db, true}, // never above the drive's folder
        {QStringLiteral("c:\\alias\\db.mdb"), db, true},
        {QStringLiteral("c:\\other\\link.txt"), db, true},
        {QStringLiteral("c:\\other\\hard.txt"), db, true},
        {QStringLiteral("c:\\alias\\db.mdb-journal"), journal, true}, // neither is there
        {QStringLiteral("c:\\other\\j.txt"), journal, true},
        {root + QStringLiteral("/c/other/../data/db.mdb"), db, true},
        {root + QStringLiteral("/c/other/deep/../db.mdb"), db, true},
        {root + QStringLiteral("/c/other/deep/../db.mdb-journal"), journal, true}, // not there yet
        {root + QStringLiteral("/c/other/deep/./../db.mdb-journal"), journal, true},
        {root + QStringLiteral("/c/other/climb.txt"), journal, true},
        {root + QStringLiteral("/c/other/deep/../db.mdb-journal"), root + QStringLiteral("/c/other/db.mdb-journal"),
         false},
        {root + QStringLiteral("/c/other/deep/../nincs/x.txt"), root + QStringLiteral("/c/nincs/x.txt"), false},
        // A drive path's ".." is taken by name, as every file call on it takes it.
        {QStringLiteral("c:\\other\\deep\\..\\db.mdb-journal"), root + QStringLiteral("/c/other/db.mdb-journal"),
         true},
        {QStringLiteral("c:\\other\\db.mdb"), db, false},
        {QStringLiteral("c:\\data\\db.mdb-journal"), db, false},
        {QStringLiteral("a:\\data\\db.mdb"), QStringLiteral("a:\\data\\db.mdb"), false}, // no diskette, no file
        {QStringLiteral("q:\\db.mdb"), db, false},
    };
    // Each pair is checked in both orders, so sameFile must give the same answer whichever name
    // comes first.
    for (const auto& c : cases) {
        EXPECT_EQ(sameFile(c.a, c.b), c.same) << c.a.toStdString() << " / " << c.b.toStdString();
        EXPECT_EQ(sameFile(c.b, c.a), c.same) << c.b.toStdString() << " / " << c.a.toStdString();
    }
}

TEST_F(Files, file_size_and_its_errors)
{
    // 1457000 bytes written and read back as that size, so fileSize returns the full byte count.
    write(QStringLiteral("c/x.txt"), QByteArray(1457000, 'x'));
    EXPECT_EQ(fileSize(QStringLiteral("c:\\x.txt")), 1457000);

    // Every failure returns -1 and fills both the number and the text. A drive with no diskette
    // and a drive that does not exist give the same 68, and a folder gives 75, the number EISDIR
    // maps to.
    const struct {
        const char* path;
        int number;
    } cases[] = {
        {"c:\\nincs.txt", 53},
        {"a:\\x.txt", 68},   // no diskette in the drive
        {"q:\\x.txt", 68},   // no such drive
        {"c:", 75},          // a folder is not a file
    };
    for (const auto& c : cases) {
        FileError err;
        EXPECT_EQ(fileSize(QString::fromUtf8(c.path), &err), -1) << c.path;
        EXPECT_EQ(err.number, c.number) << c.path;
        EXPECT_FALSE(err.text.isEmpty());
    }
}

// countRecords divides the length by the record length and rounds half to even. For 650*3+325 the
// quotient 3.5 gives 4, and for 650*2+325 the quotient 2.5 gives 2. A lone 325 is 0.5 and gives 0,
// so a file shorter than half a record counts no record.
TEST(FixedRecords, record_count_rounds_half_to_even)
{
    const struct {
        qint64 length;
        qint64 count;
    } cases[] = {
        {0, 0}, {650, 1}, {650 * 3, 3}, {650 * 3 - 2, 3},
        {650 * 3 + 324, 3}, {650 * 3 + 326, 4},
        {650 * 3 + 325, 4}, {650 * 2 + 325, 2},   // exactly half: even neighbour
        {325, 0}, {326, 1}, {648, 1},
        {650LL * 32767, 32767},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedRecordReader::countRecords(c.length, 650), c.count) << c.length;
}

TEST_F(Files, fixed_records_read_whole_and_short_last)
{
    // Three full 650-byte records, each 648 tag bytes plus CRLF, then 400 bytes: 2350 bytes in
    // all. 2350/650 is about 3.6, which rounds to 4, so the short tail is record 4.
    QByteArray data;
    for (char tag : {'1', '2', '3'})
        data += QByteArray(648, tag) + "\r\n";
    data += QByteArray(400, '4');   // short last record, still counted
    write(QStringLiteral("c/TLVREC.TXT"), data);

    FixedRecordReader reader(QStringLiteral("c:\\TLVREC.TXT"), 650);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(reader.fileLength(), 650 * 3 + 400);
    ASSERT_EQ(reader.recordCount(), 4);
    // Records are numbered from 1 and come back with their own CRLF; the last one comes back
    // short, not padded.
    EXPECT_EQ(reader.record(1), QByteArray(648, '1') + "\r\n");
    EXPECT_EQ(reader.record(3), QByteArray(648, '3') + "\r\n");
    EXPECT_EQ(reader.record(4), QByteArray(400, '4'));
    // 0 and 5 lie just outside 1..4, and each gives an empty result with number 63.
    for (qint64 n : {0, 5}) {
        FileError err;
        EXPECT_TRUE(reader.record(n, &err).isEmpty());
        EXPECT_EQ(err.number, 63) << n;
    }

    const struct {
        const char* path;
        int number;
    } failures[] = {{"c:\\NINCS.TXT", 53}, {"a:\\TLVREC.TXT", 68}, {"c:", 75}};
    // Opening fails with the same numbers fileSize gives: 53 for a missing file, 68 for an empty
    // drive and 75 for a folder.
    for (const auto& f : failures) {
        FixedRecordReader missing(QString::fromUtf8(f.path), 650);
        FileError err;
        EXPECT_FALSE(missing.open(&err)) << f.path;
        EXPECT_EQ(err.number, f.number) << f.path;
    }
}

TEST_F(Files, crlf_writer_writes_windows_bytes_only_on_commit)
{
    // The old contents stay readable through the whole write, until commit replaces them.
    write(QStringLiteral("c/mkiser.txt"), "old\r\n");
    {
        CrLfWriter w(QStringLiteral("c:\\mkiser.txt"));
        ASSERT_TRUE(w.open());
        // writeLine ends its text with CRLF and write adds none, so "a" followed by an empty
        // writeLine makes the single line "a".
        ASSERT_TRUE(w.writeLine(QStringLiteral("Kísérőlap")));
        ASSERT_TRUE(w.write(QStringLiteral("a")));
        ASSERT_TRUE(w.writeLine(QString()));
        ASSERT_TRUE(w.writeLine(QStringLiteral("€ 12,50")));
        EXPECT_EQ(read(QStringLiteral("c/mkiser.txt")), QByteArray("old\r\n"));   // not yet visible
        ASSERT_TRUE(w.commit());
        // linesWritten counts the three writeLine calls; the write of "a" is not counted.
        EXPECT_EQ(w.linesWritten(), 3);
    }
    // Each character, the accented letters and the euro sign included, is written as one byte of
    // the target code page, and each line ends in CRLF.
    EXPECT_EQ(read(QStringLiteral("c/mkiser.txt")), QByteArray("K\xEDs\xE9r\xF5lap\r\na\r\n\x80 12,50\r\n"));
    // Only the target is left, so the writer's temporary file did not stay behind.
    EXPECT_EQ(entries(QStringLiteral("c")), QStringList{QStringLiteral("mkiser.txt")});
}

TEST_F(Files, crlf_writer_failure_leaves_the_old_file_and_no_scrap)
{
    write(QStringLiteral("c/tlakt.txt"), "old\r\n");
    {
        CrLfWriter w(QStringLiteral("c:\\tlakt.txt"));
        ASSERT_TRUE(w.open());
        ASSERT_TRUE(w.writeLine(QStringLiteral("első sor")));
        FileError err;
        // The last character has no byte in the code page, so the second line fails with number 5.
        // The message carries the failing line's number, and codePageError gives the character and
        // its 0-based position, 2 in "ab中".
        EXPECT_FALSE(w.writeLine(QStringLiteral("ab中"), &err));
        EXPECT_EQ(err.number, 5);
        EXPECT_TRUE(err.text.contains(QStringLiteral("2. sor"))) << err.text.toStdString();
        EXPECT_EQ(w.codePageError().position, 2);
        EXPECT_EQ(w.codePageError().character, U'中');
        EXPECT_FALSE(w.writeLine(QStringLiteral("later")));   // the failure sticks
        EXPECT_FALSE(w.commit());
    }
    {
        CrLfWriter abandoned(QStringLiteral("c:\\tlakt.txt"));   // destroyed without commit
        ASSERT_TRUE(abandoned.open());
        abandoned.writeLine(QStringLiteral("half"));
    }
    // Neither the failed writer nor the abandoned one touched the old contents or left a temporary
    // file.
    EXPECT_EQ(read(QStringLiteral("c/tlakt.txt")), QByteArray("old\r\n"));
    EXPECT_EQ(entries(QStringLiteral("c")), QStringList{QStringLiteral("tlakt.txt")});

    // A missing folder gives 76, an empty drive 68 and a drive root 75. commit after a failed open
    // also returns false.
    const struct {
        const char* path;
        int number;
    } failures[] = {{"c:\\nincs\\x.txt", 76}, {"a:\\x.txt", 68}, {"c:\\", 75}};
    for (const auto& f : failures) {
        CrLfWriter w(QString::fromUtf8(f.path));
        FileError err;
        EXPECT_FALSE(w.open(&err)) << f.path;
        EXPECT_EQ(err.number, f.number) << f.path;
        EXPECT_FALSE(w.commit());
    }
}

TEST_F(Files, copy_replaces_the_target_and_reports_error_numbers)
{
    write(QStringLiteral("c/tlakt.txt"), "new\r\n");
    write(QStringLiteral("c/ADAT/mtlvraf.txt"), "old contents\r\n");
    // The existing target is replaced, and the listing shows that no temporary file is left beside
    // it.
    FileError err;
    ASSERT_TRUE(copyFile(QStringLiteral("c:\\tlakt.txt"), QStringLiteral("c:\\ADAT\\mtlvraf.txt"), &err))
        << err.text.toStdString();
    EXPECT_EQ(read(QStringLiteral("c/ADAT/mtlvraf.txt")), QByteArray("new\r\n"));
    EXPECT_EQ(entries(QStringLiteral("c/ADAT")), QStringList{QStringLiteral("mtlvraf.txt")});

    // Creating folder a makes a: paths resolve, so a copy to the diskette now succeeds.
    insertDiskette();
    ASSERT_TRUE(copyFile(QStringLiteral("c:\\ADAT\\mtlvraf.txt"), QStringLiteral("a:\\mtlvraf123401.txt")));
    EXPECT_EQ(read(QStringLiteral("a/mtlvraf123401.txt")), QByteArray("new\r\n"));

    // A missing source gives 53, a missing target folder 76, a folder as target 75 and an unknown
    // drive 68.
    const struct {
        const char* from;
        const char* to;
        int number;
    } failures[] = {
        {"c:\\nincs.txt", "c:\\y.txt", 53},
        {"c:\\tlakt.txt", "c:\\nincs\\y.txt", 76},
        {"c:\\tlakt.txt", "c:\\ADAT", 75},
        {"c:\\tlakt.txt", "q:\\y.txt", 68},
    };
    for (const auto& f : failures) {
        FileError e;
        EXPECT_FALSE(copyFile(QString::fromUtf8(f.from), QString::fromUtf8(f.to), &e)) << f.from << " " << f.to;
        EXPECT_EQ(e.number, f.number) << f.from << " " << f.to;
    }

    // The diskette taken out.
    QFile::remove(root + QStringLiteral("/a/mtlvraf123401.txt"));
    // With folder a gone, a: again gives 68 even though it worked earlier in this test, so each
    // call checks the drive anew.
    QDir(root).rmdir(QStringLiteral("a"));
    FileError e;
    EXPECT_FALSE(copyFile(QStringLiteral("c:\\tlakt.txt"), QStringLiteral("a:\\mtlvraf123401.txt"), &e));
    EXPECT_EQ(e.number, 68);
}

TEST_F(Files, write_protected_folder_gives_permission_denied)
{
    // A process running as root writes through the mode bits, so the denial could not be seen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes through any permission";
    insertDiskette();
    write(QStringLiteral("c/tlakt.txt"), "x\r\n");
    // 0555 takes write permission away from folder a. Creating a file in it then fails with
    // EACCES, which copyFile and CrLfWriter both report as 70.
    ASSERT_EQ(::chmod(QFile::encodeName(root + QStringLiteral("/a")).constData(), 0555), 0);
    FileError e;
    EXPECT_FALSE(copyFile(QStringLiteral("c:\\tlakt.txt"), QStringLiteral("a:\\x.txt"), &e));
    EXPECT_EQ(e.number, 70);
    CrLfWriter w(QStringLiteral("a:\\kiser.txt"));
    EXPECT_FALSE(w.open(&e));
    EXPECT_EQ(e.number, 70);
    ::chmod(QFile::encodeName(root + QStringLiteral("/a")).constData(), 0755);
}

TEST(FileErrors, errno_values_map_to_the_old_numbers)
{
    const struct {
        int err;
        int number;
    } cases[] = {
        {ENOENT, 53}, {EACCES, 70}, {EROFS, 70}, {ENOSPC, 61}, {ENOMEDIUM, 71},
        {ENXIO, 68}, {ENOTDIR, 76}, {EISDIR, 75}, {EIO, 57},
    };
    // errorNumberFromErrno gives each errno a fixed number; EACCES and EROFS share 70.
    for (const auto& c : cases)
        EXPECT_EQ(errorNumberFromErrno(c.err), c.number) << c.err;
    // Qt's own file errors map onto the same numbers, and makeFileError fills in the number's
    // text.
    EXPECT_EQ(errorNumberFromFileDevice(QFileDevice::PermissionsError), 70);
    EXPECT_EQ(makeFileError(53).text, QStringLiteral("File not found"));
}

TEST_F(Files, staged_copies_change_their_targets_only_when_placed)
{
    write(QStringLiteral("c/tlakt.txt"), "new export\r\n");
    write(QStringLiteral("c/mkiser.txt"), "new list");
    write(QStringLiteral("c/ki/mtlvraf.txt"), "old export\r\n");
    write(QStringLiteral("c/ki/mkiser.txt"), "old list");
    {
        // write() puts each source in a temporary file beside its target; place() puts it over the
        // target. Both copies are written before either is placed, so the targets change only when
        // placed, one after the other.
        StagedCopy exportCopy(QStringLiteral("c:\\tlakt.txt"), QStringLiteral("c:\\ki\\mtlvraf.txt"));
        StagedCopy listCopy(QStringLiteral("c:\\mkiser.txt"), QStringLiteral("c:\\ki\\mkiser.txt"));
        ASSERT_TRUE(exportCopy.write());
        ASSERT_TRUE(listCopy.write());
        EXPECT_EQ(read(QStringLiteral("c/ki/mtlvraf.txt")), "old export\r\n");
        EXPECT_EQ(read(QStringLiteral("c/ki/mkiser.txt")), "old list");
        EXPECT_EQ(entries(QStringLiteral("c/ki")).size(), 4); // two temporary files beside the targets
        ASSERT_TRUE(exportCopy.place());
        ASSERT_TRUE(listCopy.place());
    }
    EXPECT_EQ(read(QStringLiteral("c/ki/mtlvraf.txt")), "new export\r\n");
    EXPECT_EQ(read(QStringLiteral("c/ki/mkiser.txt")), "new list");
    EXPECT_EQ(entries(QStringLiteral("c/ki")), (QStringList{"mkiser.txt", "mtlvraf.txt"}));

    // Written but never placed: the target stays, the temporary file goes.
    write(QStringLiteral("c/tlakt.txt"), "third\r\n");
    {
        // Dropped after write() and before place(): its destructor has to remove the temporary
        // file, as the listing below checks.
        StagedCopy abandoned(QStringLiteral("c:\\tlakt.txt"), QStringLiteral("c:\\ki\\mtlvraf.txt"));
        ASSERT_TRUE(abandoned.write());
    }
    EXPECT_EQ(read(QStringLiteral("c/ki/mtlvraf.txt")), "new export\r\n");
    EXPECT_EQ(entries(QStringLiteral("c/ki")), (QStringList{"mkiser.txt", "mtlvraf.txt"}));
}

TEST_F(Files, a_full_disk_leaves_the_target_and_no_temporary_file)
{
    // A 200 KiB source; failAt rises until no change fails, so every change the copy makes is
    // failed once.
    write(QStringLiteral("c/tlakt.txt"), QByteArray(200 * 1024, 'x'));
    write(QStringLiteral("c/ki/mtlvraf.txt"), "old\r\n");
    // The disk fills at each change of the copy in turn: its creation, its
    // writes, its sync, its rename.
    for (int failAt = 1;; ++failAt) {
        int changes = 0;
        // The hook counts every file change the copy makes and returns ENOSPC for the failAt-th
        // one; returning 0 lets a change go through.
        setFileChangeHook([&](const QString&) { return ++changes == failAt ? ENOSPC : 0; });
        FileError e;
        const bool copied = copyFile(QStringLiteral("c:\\tlakt.txt"), QStringLiteral("c:\\ki\\mtlvraf.txt"), &e);
        // Cleared at once, so the checks below and later tests run without the failing hook.
        setFileChangeHook({});
        if (copied) {
            EXPECT_EQ(failAt, 8); // creation, four writes, sync and rename were each failed once
            break;
        }
        SCOPED_TRACE(failAt);
        // Every failed step reports ENOSPC as 61 and names the drive path the caller gave, not the
        // mapped one. It leaves the old target and no temporary file.
        EXPECT_EQ(e.number, 61);
        EXPECT_EQ(e.path, QStringLiteral("c:\\ki\\mtlvraf.txt"));
        EXPECT_EQ(read(QStringLiteral("c/ki/mtlvraf.txt")), "old\r\n");
        EXPECT_EQ(entries(QStringLiteral("c/ki")), QStringList{"mtlvraf.txt"});
    }
    EXPECT_EQ(read(QStringLiteral("c/ki/mtlvraf.txt")), QByteArray(200 * 1024, 'x'));
}

TEST_F(Files, leftover_temporary_files_of_ended_processes_are_removed)
{
    // A process that has ended, and one that runs (this test's parent).
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    // The test process's parent is alive while the test runs, so its pid stands for a copy still
    // at work.
    const pid_t running = ::getppid();
    // Temporary names have the form ".<target>.tmp-<pid>-<n>"; the pid decides whether the writer
    // is still alive.
    const auto temp = [](const char* name, qint64 pid) {
        return QStringLiteral("c/ki/.%1.tmp-%2-0").arg(QString::fromLatin1(name)).arg(pid);
    };

    const struct {
        QString file;
        bool removed;
    } files[] = {
        {temp("tlakt123408.txt", ended), true},
        {temp("MKISER.TXT", ended), true},                 // the name in any letter case
        {temp("tlakt123408.txt", ::getpid()), true},       // this process writes none now
        {temp("tlakt123408.txt", running), false},         // another copy at work
        {temp("madatok.mdb", ended), false},               // not a file of the export
        {QStringLiteral("c/ki/.tlakt123408.txt.tmp-x-0"), false}, // not a temporary name
        {QStringLiteral("c/ki/tlakt123408.txt"), false},
        {QStringLiteral("c/ki/mkiser.txt"), false},
    };
    for (const auto& f : files)
        write(f.file, "x");

    // Three files are removed. Each has a temporary name whose pid is that of an ended process or
    // of this one, and its target matches a pattern without regard to letter case.
    EXPECT_EQ(removeLeftoverTempFiles(QStringLiteral("c:\\ki"), {QStringLiteral("tlakt*.txt"), QStringLiteral("mkiser.txt")}),
              3);
    for (const auto& f : files)
        EXPECT_EQ(QFile::exists(root + u'/' + f.file), !f.removed) << f.file.toStdString();
    // An unknown drive is not an error here: nothing is removed and the count is 0.
    EXPECT_EQ(removeLeftoverTempFiles(QStringLiteral("q:\\"), {QStringLiteral("*")}), 0); // no such drive
}

TEST(FileErrors, clerk_text_is_hungarian_and_names_the_file_with_one_separator)
{
    const struct {
        int number;
        const char* path;
        const char* text;
    } cases[] = {
        {61, "c:\\export/mkiser.txt", "Betelt a lemez, a(z) c:\\export\\mkiser.txt fájlt nem lehet kiírni (hibakód: 61)."},
        {70, "/adat\\ki/mtlvraf.txt",
         "A(z) /adat/ki/mtlvraf.txt fájlhoz nincs jogosultság, vagy a lemez írásvédett (hibakód: 70)."},
        {53, "c:\\tlakt.txt", "A(z) c:\\tlakt.txt fájl nem található (hibakód: 53)."},
        {76, "c:\\nincs\\x.txt", "A(z) c:\\nincs\\x.txt fájl mappája nem található (hibakód: 76)."},
        {68, "a:\\x.txt", "A(z) a:\\x.txt fájl meghajtója nem érhető el (nincs lemez a meghajtóban) (hibakód: 68)."},
        {57, "c:\\x.txt", "Lemezhiba: a(z) c:\\x.txt fájl nem olvasható vagy nem írható (hibakód: 57)."},
        {75, "c:\\", "A(z) c:\\ fájl nem érhető el (hibakód: 75)."},
    };
    for (const auto& c : cases) {
        // The text passed in is discarded, so only the number and the path decide the message.
        // Drive paths are shown with backslashes and other paths with slashes, as the mixed
        // separators in the rows show.
        FileError e = makeFileError(c.number, QStringLiteral("ignored"));
        e.path = QString::fromUtf8(c.path);
        EXPECT_EQ(fileErrorClerkText(e), QString::fromUtf8(c.text)) << c.number;
    }
}

// --- Files replaced as sets ---------------------------------------------

namespace {

// Last month's pair in the folder c:\w, and this month's staged beside it.
class FileSets : public Files {
protected:
    // c/export is created empty so that a set may name it as a second folder; nothing is ever
    // placed in it.
    void SetUp() override
    {
        Files::SetUp();
        ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("c/export")));
        write(QStringLiteral("c/w/tlakt.txt"), "old export");
        write(QStringLiteral("c/w/mkiser.txt"), "old list");
    }

    // Writes a temporary file in the form removeLeftoverTempFiles knows, with this process's pid
    // and a static counter. The counter rises across every call in the process, so names never
    // collide. The absolute target is given as both the second and the third field.
    StagedFile staged(const char* name, const QByteArray& text)
    {
        static int counter = 0;
        const QString temp =
            write(QStringLiteral("c/w/.%1.tmp-%2-%3").arg(QString::fromLatin1(name)).arg(::getpid()).arg(++counter), text);
        const QString target = root + QStringLiteral("/c/w/") + QString::fromLatin1(name);
        return StagedFile{temp, target, target};
    }

    // Places the new pair under the folder's journal; false on failure.
    bool placeNewPair(FileSetJournal& journal, FileError* e = nullptr)
    {
        // The order matters: take the folder lock, then begin with each folder and the patterns
        // the set touches, then place. && stops at the first step that fails, and a lock that is
        // not Taken counts as failure.
        return journal.take(e) == LockOutcome::Taken
            && journal.begin({{QStringLiteral("c:\\w"), {QStringLiteral("tlakt*.txt"), QStringLiteral("mkiser.txt")}},
                              {QStringLiteral("c:\\export"), {QStringLiteral("mkiser.txt")}}},
                             e)
            && journal.place({staged("tlakt.txt", "new export"), staged("mkiser.txt", "new list")}, e);
    }

    // The same in a child process, which runs `atListRename` just before
    // the list is renamed over its target (after the export's rename).
    // Returns the child, not waited for.
    pid_t placeInChild(const std::function<void()>& atListRename)
    {
        // The hook is set in the child only. It fires on each change whose path ends in
        // "/w/mkiser.txt", which here is the list's rename, after the export's.
        return testsupport::startChild([&] {
            setFileChangeHook([&](const QString& path) {
                if (path.endsWith(QStringLiteral("/w/mkiser.txt")))
                    atListRename();
                return 0;
            });
            FileSetJournal journal(QStringLiteral("c:\\w"));
            return placeNewPair(journal);
        });
    }

    // A run killed between the two renames: the new export beside the old
    // list, with its journal.
    void cutShort()
    {
        // SIGKILL in the hook ends the child at once, with no destructors run. It leaves the new
        // export, the old list and the journal on disk.
        const pid_t child = placeInChild([] { ::kill(::getpid(), SIGKILL); });
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // WIFSIGNALED shows the child died by the signal and did not finish its run.
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_EQ(read(QStringLiteral("c/w/tlakt.txt")), "new export");
        ASSERT_EQ(read(QStringLiteral("c/w/mkiser.txt")), "old list");
        ASSERT_TRUE(entries(QStringLiteral("c/w")).contains(QStringLiteral(".fileset.journal")));
    }

    void removeFiles(const QString& rel, const QString& pattern)
    {
        const QDir dir(root + u'/' + rel);
        // Hidden files are included, so the pattern can reach the dot-prefixed temporary files.
        for (const QString& f : dir.entryList({pattern}, QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::remove(dir.filePath(f)));
    }

    // In name order, the order in which entries() lists them.
    const QStringList pairOnly{QStringLiteral("mkiser.txt"), QStringLiteral("tlakt.txt")};
};

} // namespace

TEST_F(FileSets, a_set_whose_rename_fails_holds_its_old_files_again)
{
    const struct {
        const char* what;
        bool oldExport;      // the export had an old file to put back
        bool putBackFails;   // putting the export's old file back fails too
        const char* exportNow;
        const char* listNow;
    } cases[] = {
        {"the list's rename fails", true, false, "old export", "old list"},
        {"and there was no old export", false, false, "<missing>", "old list"},
        {"and putting the old export back fails", true, true, "new export", "old list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(QStringLiteral("c/w/tlakt.txt"), "old export");
        write(QStringLiteral("c/w/mkiser.txt"), "old list");
        if (!c.oldExport)
            ASSERT_TRUE(QFile::remove(root + QStringLiteral("/c/w/tlakt.txt")));
        int exportRenames = 0;
        // Every change to the list's target is denied. When putBackFails, the export's second
        // change, putting its old file back after the new one's rename, fails with EIO.
        setFileChangeHook([&](const QString& path) {
            if (path.endsWith(QStringLiteral("/w/mkiser.txt")))
                return EACCES;
            if (path.endsWith(QStringLiteral("/w/tlakt.txt")) && ++exportRenames == 2 && c.putBackFails)
                return EIO;
            return 0;
        });
        FileError e;
        bool restoresLater = false;
        {
            FileSetJournal journal(QStringLiteral("c:\\w"));
            EXPECT_FALSE(placeNewPair(journal, &e));
            setFileChangeHook({});
            restoresLater = journal.restoresLater();
        }
        // The reported error is the list's, the first failure, even when the put-back fails too.
        // restoresLater is true only in that case, and recoverFileSets then finishes the put-back.
        EXPECT_EQ(e.number, fileerr::PermissionDenied);
        EXPECT_EQ(e.path, root + QStringLiteral("/c/w/mkiser.txt"));
        EXPECT_EQ(restoresLater, c.putBackFails);
        EXPECT_EQ(read(QStringLiteral("c/w/tlakt.txt")), c.exportNow);
        EXPECT_EQ(read(QStringLiteral("c/w/mkiser.txt")), c.listNow);
        if (c.putBackFails)
            EXPECT_EQ(recoverFileSets(QStringLiteral("c:\\w")), 1);
        EXPECT_EQ(read(QStringLiteral("c/w/tlakt.txt")), c.oldExport ? "old export" : "<missing>");
        EXPECT_EQ(read(QStringLiteral("c/w/mkiser.txt")), "old list");
        // With no old export, putting it back means removing the new one, so only the list
        // remains.
        EXPECT_EQ(entries(QStringLiteral("c/w")),
                  c.oldExport ? pairOnly : QStringList{QStringLiteral("mkiser.txt")});
    }
}

// A run killed between its renames leaves its journal; the next recovery
// puts the old pair back, but never touches what a later run placed.
TEST_F(FileSets, the_recovery_puts_back_a_set_cut_short_unless_a_later_run_replaced_it)
{
    const struct {
        const char* what;
        std::function<void()> meanwhile;
        const char* exportAfter;
        const char* listAfter;
    } cases[] = {
        {"nothing happened since", [] {}, "old export", "old list"},
        {"a later run placed its pair",
         [&] {
             write(QStringLiteral("c/w/tlakt.txt"), "later export");
             write(QStringLiteral("c/w/mkiser.txt"), "later list");
         },
         "later export", "later list"},
        {"a later run placed its list only", [&] { write(QStringLiteral("c/w/mkiser.txt"), "later list"); },
         "new export", "later list"},
        // With the kept old export gone, the new list goes in instead.
        {"the old export is no longer kept",
         [&] { removeFiles(QStringLiteral("c/w"), QStringLiteral(".tlakt.txt.tmp-*")); }, "new export", "new list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(QStringLiteral("c/w/tlakt.txt"), "old export");
        write(QStringLiteral("c/w/mkiser.txt"), "old list");
        // The run is killed between its renames; meanwhile then changes the folder before recovery
        // runs.
        cutShort();
        c.meanwhile();

        // Recovery returns 1 for the cut-short set in every case, whatever it then does with the
        // files.
        EXPECT_EQ(recoverFileSets(QStringLiteral("c:\\w")), 1);
        EXPECT_EQ(read(QStringLiteral("c/w/tlakt.txt")), c.exportAfter);
        EXPECT_EQ(read(QStringLiteral("c/w/mkiser.txt")), c.listAfter);
        // Every case ends with only the pair, so recovery removes the journal and any kept
        // temporary files, whichever way it settles the set.
        EXPECT_EQ(entries(QStringLiteral("c/w")), pairOnly);
    }
}

// The journal names its files relative to its folder: a copy of the folder
// taken with the journal in it repairs the copy, and the folder it came
// from stays for its own recovery.
TEST_F(FileSets, a_copied_folder_with_a_journal_repairs_only_the_copy)
{
    cutShort();
    const QDir from(root + QStringLiteral("/c/w"));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("c/copy")));
    // The hidden files are copied too, so the copy gets the journal and the kept old files it
    // names.
    for (const QString& f : from.entryList(QDir::Files | QDir::Hidden))
        ASSERT_TRUE(QFile::copy(from.filePath(f), root + QStringLiteral("/c/copy/") + f));

    // Recovery in the copy uses the copy's own kept files, because the journal's names are
    // relative to its folder.
    EXPECT_EQ(recoverFileSets(QStringLiteral("c:\\copy")), 1);
    EXPECT_EQ(read(QStringLiteral("c/copy/tlakt.txt")), "old export");
    EXPECT_EQ(read(QStringLiteral("c/copy/mkiser.txt")), "old list");
    EXPECT_EQ(entries(QStringLiteral("c/copy")), pairOnly);
    // The original folder is still half-placed and keeps its journal for its own recovery.
    EXPECT_EQ(read(QStringLiteral("c/w/tlakt.txt")), "new export");
    EXPECT_EQ(read(QStringLiteral("c/w/mkiser.txt")), "old list");
    EXPECT_TRUE(entries(QStringLiteral("c/w")).contains(QStringLiteral(".fileset.journal")));

    EXPECT_EQ(recoverFileSets(QStringLiteral("c:\\w")), 1);
    EXPECT_EQ(read(QStringLiteral("c/w/tlakt.txt")), "old export");
    EXPECT_EQ(entries(QStringLiteral("c/w")), pairOnly);
}

// A run of another process holds the folder's lock while it places its
// set: its journal and files are not touched, and no second run starts
// there, in that process or in this one, until it ends.
TEST_F(FileSets, a_run_holding_the_folders_lock_keeps_its_journal_and_the_folder)
{
    testsupport::Handshake handshake;
    // The child stops before its list rename and waits there until it is released.
    const pid_t child = placeInChild([&] { handshake.arriveAndWait(); });
    handshake.awaitArrival(); // the child is between its renames
    const QStringList halfway = entries(QStringLiteral("c/w"));
    ASSERT_TRUE(halfway.contains(QStringLiteral(".fileset.journal")));
    ASSERT_TRUE(halfway.contains(QStringLiteral(".fileset.lock")));

    // While the child holds the lock, recovery acts on nothing, and cleanup removes nothing even
    // with the pattern "*".
    EXPECT_EQ(recoverFileSets(QStringLiteral("c:\\w")), 0);
    EXPECT_EQ(removeLeftoverTempFiles(QStringLiteral("c:\\w"), {QStringLiteral("*")}), 0);
    // A plain FolderLock and a second journal in this process are both refused.
    FolderLock lock(QStringLiteral("c:\\w"));
    EXPECT_EQ(lock.take(), LockOutcome::Busy);
    FileSetJournal second(QStringLiteral("c:\\w"));
    EXPECT_EQ(second.take(), LockOutcome::Busy);
    // None of these probes changed the folder, the lock file included.
    EXPECT_EQ(entries(QStringLiteral("c/w")), halfway);
    EXPECT_EQ(read(QStringLiteral("c/w/tlakt.txt")), "new export");
    EXPECT_EQ(read(QStringLiteral("c/w/mkiser.txt")), "old list");

    handshake.release();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The released child finishes its run, places the new list and exits with status 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(read(QStringLiteral("c/w/mkiser.txt")), "new list");
    EXPECT_EQ(entries(QStringLiteral("c/w")), pairOnly);

    // Free now; one holder at a time in this process too.
    ASSERT_EQ(lock.take(), LockOutcome::Taken);
    FolderLock again(QStringLiteral("c:\\w"));
    EXPECT_EQ(again.take(), LockOutcome::Busy);
    // Releasing removes the lock file, so the listing is back to the pair alone.
    lock.release();
    EXPECT_EQ(entries(QStringLiteral("c/w")), pairOnly);
    EXPECT_EQ(again.take(), LockOutcome::Taken);
}

// Another run (of another data folder) places files in a folder this one
// needs as well: this run may not lock it, and the recovery of an ended
// run whose journal names it waits, touching nothing, until it is free.
TEST_F(FileSets, a_folder_another_run_places_files_in_holds_back_a_run_and_a_recovery_that_need_it)
{
    cutShort();
    testsupport::Handshake handshake;
    // Another process holds the lock of c:\export, a folder the killed run's journal names.
    const pid_t other = testsupport::startFolderLockHolder(QStringLiteral("c:\\export"), handshake);
    // All but the lock file the killed run left, which goes with any taker.
    const auto leftByTheKill = [&] {
        QStringList files = entries(QStringLiteral("c/w"));
        files.removeAll(QStringLiteral(".fileset.lock"));
        return files;
    };
    const QStringList halfway = leftByTheKill();

    // Recovery of c:\w waits on the held folder and returns 0, touching nothing.
    EXPECT_EQ(recoverFileSets(QStringLiteral("c:\\w")), 0);
    {
        FileSetJournal journal(QStringLiteral("c:\\w"));
        // A new run on c:\w is refused while that journal waits on c:\export.
        EXPECT_EQ(journal.take(), LockOutcome::Busy);
    }
    EXPECT_EQ(leftByTheKill(), halfway);
    EXPECT_EQ(read(QStringLiteral("c/w/tlakt.txt")), "new export");

    handshake.release();
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Once the other process has ended, recovery puts the old pair back, and c:\export is left
    // empty.
    EXPECT_EQ(recoverFileSets(QStringLiteral("c:\\w")), 1);
    EXPECT_EQ(read(QStringLiteral("c/w/tlakt.txt")), "old export");
    EXPECT_EQ(entries(QStringLiteral("c/w")), pairOnly);
    EXPECT_EQ(entries(QStringLiteral("c/export")), QStringList());

    // A run takes its own folder, then the other one, which the other run
    // holds again.
    const pid_t again = testsupport::startFolderLockHolder(QStringLiteral("c:\\export"), handshake);
    {
        FileSetJournal journal(QStringLiteral("c:\\w"));
        ASSERT_EQ(journal.take(), LockOutcome::Taken);
        // begin names c:\export as a folder the set will place files in.
        ASSERT_TRUE(journal.begin({{QStringLiteral("c:\\export"), {QStringLiteral("mkiser.txt")}}}));
        // lockAlso on the folder the journal already holds is Taken, while the folder the other
        // process holds is Busy.
        EXPECT_EQ(journal.lockAlso(QStringLiteral("c:\\w")), LockOutcome::Taken); // its own
        EXPECT_EQ(journal.lockAlso(QStringLiteral("c:\\export")), LockOutcome::Busy);
    }
    handshake.release();
    ASSERT_EQ(::waitpid(again, &status, 0), again);
    // The journal was dropped without placing anything, and it left only the pair in its folder.
    EXPECT_EQ(entries(QStringLiteral("c/w")), pairOnly);
}
