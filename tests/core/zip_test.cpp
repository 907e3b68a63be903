/*
 * Tests ZipClass, the archive writer, and its free helpers zipStoredName, dosDateTime and
 * zipRawDeflate. Entries are added from files with AddFile or AddFiles, which read and deflate the
 * contents straight away. archive() gives the bytes, and WriteZip writes them, refusing an
 * existing file unless asked to overwrite. Layouts are checked field by field with u16 and u32,
 * and the deflated data with zlib's inflate. checkWithTools then reads each written archive with
 * Python's zipfile and unzip -t when they are installed.
 */
#include "support/files.h"
#include "files/zip_class.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace plexory::files;
using namespace plexory::testing;

namespace {

// A path as the zip writer takes it.
std::string native(const QString &path) { return QFile::encodeName(path).toStdString(); }

QByteArray bytesOf(const std::string &s) { return QByteArray::fromStdString(s); }

void writeBytes(const QString &path, const QByteArray &bytes, const QDateTime &modified = {})
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    f.flush(); // else closing writes the data and sets the time anew
    if (modified.isValid()) {
        // The modification time is set after the data is flushed, so the stored DOS date and time
        // are known in advance.
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
}

std::uint32_t u16(const QByteArray &b, qsizetype at)
{
    return static_cast<uchar>(b[at]) | (static_cast<uchar>(b[at + 1]) << 8);
}

std::uint32_t u32(const QByteArray &b, qsizetype at) { return u16(b, at) | (u16(b, at + 2) << 16); }

// Window bits of -15 select raw deflate with no zlib header or trailer. Z_STREAM_END confirms the
// stream ends within exactly size bytes, and avail_in of 0 that nothing follows it.
QByteArray inflateRaw(const QByteArray &deflated, qsizetype size)
{
    QByteArray out(size, '\0');
    z_stream s{};
    inflateInit2(&s, -15);
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(deflated.data()));
    s.avail_in = static_cast<uInt>(deflated.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&s, Z_FINISH);
    inflateEnd(&s);
    EXPECT_EQ(status, Z_STREAM_END);
    EXPECT_EQ(s.avail_in, 0u);
    return out;
}

// What two independent readers make of an archive: Python's zipfile (which
// must find every CRC-32 right) as "name|size|crc|comment" lines plus the
// archive comment, and unzip -t. Empty when Python is missing.
QString checkWithTools(const QString &zipPath)
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty()) {
        std::printf("python3 not found: archive not checked by zipfile\n");
        return {};
    }
    QProcess p;
    // testzip reads every entry and checks its CRC-32. Each entry then prints one line, and the
    // archive comment follows a '#'. Latin-1 decoding lets any byte through.
    p.start(python, {"-c",
                     "import sys, zipfile, zlib\n"
                     "z = zipfile.ZipFile(sys.argv[1])\n"
                     "assert z.testzip() is None\n"
                     "for i in z.infolist():\n"
                     "    d = z.read(i)\n"
                     "    print('%s|%d|%08x|%s' % (i.filename, len(d), zlib.crc32(d), i.comment.decode('latin-1')))\n"
                     "print('#' + z.comment.decode('latin-1'))\n",
                     zipPath});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString listing = QString::fromLatin1(p.readAllStandardOutput());

    const QString unzip = QStandardPaths::findExecutable("unzip");
    if (unzip.isEmpty()) {
        std::printf("unzip not found: archive not tested with unzip -t\n");
    } else {
        QProcess u;
        u.start(unzip, {"-t", zipPath});
        EXPECT_TRUE(u.waitForFinished(30000));
        const QString said = QString::fromLatin1(u.readAllStandardOutput() + u.readAllStandardError());
        // unzip answers 1 with a warning for an archive without entries.
        if (said.contains("zipfile is empty"))
            EXPECT_EQ(u.exitCode(), 1) << said.toStdString();
        else
            EXPECT_EQ(u.exitCode(), 0) << said.toStdString();
    }
    return listing;
}

// zlib's CRC-32 as eight lowercase hex digits, the form the Python script prints.
QString crcHex(const QByteArray &data)
{
    return QString::asprintf("%08lx", crc32(0L, reinterpret_cast<const Bytef *>(data.data()),
                                            static_cast<uInt>(data.size())));
}

} // namespace

TEST(ZipArchive, NoEntriesIsTheEndRecordAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.zip");
    ZipClass zip;
    EXPECT_EQ(zip.FileCount(), 0);
    std::string error;
    ASSERT_TRUE(zip.WriteZip(native(path), false, &error)) << error;
    const QByteArray bytes = readFile(path);
    // The signature plus 18 zero bytes: disk numbers, counts, directory size, offset and comment
    // length are all 0.
    EXPECT_EQ(bytes.toHex(' '), (QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')).toHex(' '));
    const QString listing = checkWithTools(path);
    if (!listing.isEmpty()) {
        // Only the '#' line is printed, which means no entries and no comment.
        EXPECT_EQ(listing, "#\n");
    }
}

TEST(ZipArchive, OneEntryByteForByte)
{
    QTemporaryDir dir;
    const QByteArray content = "123456789";
    const QString file = dir.filePath("a.spr");
    writeBytes(file, content, QDateTime(QDate(2024, 5, 17), QTime(13, 45, 27)));
    ZipClass zip;
    std::string error;
    ASSERT_TRUE(zip.AddFile(native(file), {}, {}, &error)) << error;
    ASSERT_EQ(zip.FileCount(), 1);
    const QByteArray z = bytesOf(zip.archive());
    const std::uint32_t csize = u32(z, 18);
    // The 30-byte local header, the 5-byte name and the data, then the 46-byte central header with
    // the name again, then the 22-byte end record.
    ASSERT_EQ(z.size(), 30 + 5 + qsizetype(csize) + 46 + 5 + 22);

    // DOS time stores seconds / 2 in the low 5 bits, minutes × 32 and hours × 2048, so 13:45:27
    // gives 13 + 1440 + 26624. The date is day + 32 × month + 512 × (year - 1980).
    const std::uint32_t time = 13 + 32 * 45 + 2048 * 13; // 27 s stored as 26
    const std::uint32_t date = 17 + 32 * 5 + 512 * (2024 - 1980);
    struct Field { const char *what; qsizetype at; int size; std::uint32_t value; };
    const qsizetype c = 35 + csize;  // central header
    const qsizetype e = c + 46 + 5;  // end record
    // 0xCBF43926 is the standard CRC-32 check value of "123456789". The directory size 51 is one
    // 46-byte header plus the 5-byte name.
    const Field fields[] = {
        {"local signature", 0, 4, 0x04034B50}, {"local version", 4, 2, 20}, {"local flags", 6, 2, 2},
        {"local method", 8, 2, 8}, {"local time", 10, 2, time}, {"local date", 12, 2, date},
        {"local crc", 14, 4, 0xCBF43926}, {"local size", 22, 4, 9}, {"local name length", 26, 2, 5},
        {"local extra length", 28, 2, 0},
        {"central signature", c, 4, 0x02014B50}, {"made by", c + 4, 2, 20}, {"central version", c + 6, 2, 20},
        {"central flags", c + 8, 2, 2}, {"central method", c + 10, 2, 8}, {"central time", c + 12, 2, time},
        {"central date", c + 14, 2, date}, {"central crc", c + 16, 4, 0xCBF43926},
        {"central compressed size", c + 20, 4, csize}, {"central size", c + 24, 4, 9},
        {"central name length", c + 28, 2, 5}, {"central extra length", c + 30, 2, 0},
        {"comment length", c + 32, 2, 0}, {"disk start", c + 34, 2, 0}, {"internal attributes", c + 36, 2, 32},
        {"external attributes", c + 38, 4, 0}, {"local offset", c + 42, 4, 0},
        {"end signature", e, 4, 0x06054B50}, {"this disk", e + 4, 2, 0}, {"directory disk", e + 6, 2, 0},
        {"entries here", e + 8, 2, 1}, {"entries", e + 10, 2, 1}, {"directory size", e + 12, 4, 51},
        {"directory offset", e + 16, 4, std::uint32_t(35 + csize)}, {"archive comment length", e + 20, 2, 0},
    };
    for (const Field &f : fields)
        EXPECT_EQ(f.size == 4 ? u32(z, f.at) : u16(z, f.at), f.value) << f.what;
    EXPECT_EQ(z.mid(30, 5), "a.spr");
    EXPECT_EQ(z.mid(c + 46, 5), "a.spr");
    EXPECT_EQ(inflateRaw(z.mid(35, csize), 9), content);

    const QString path = dir.filePath("one.zip");
    // The file written must be exactly the bytes archive() returned.
    ASSERT_TRUE(zip.WriteZip(native(path), false));
    EXPECT_EQ(readFile(path), z);
    const QString listing = checkWithTools(path);
    if (!listing.isEmpty()) {
        EXPECT_EQ(listing, "a.spr|9|cbf43926|\n#\n");
    }
}

TEST(ZipArchive, StoredNamesAndComments)
{
    struct Case { const char *path, *stored; };
    // The stored name is whatever follows the last slash or backslash, either kind.
    const Case cases[] = {
        {"C:\\x\\y\\640hud1.spr", "640hud1.spr"},
        {"/games/hl/cstrike/sprites/radar640.spr", "radar640.spr"},
        {"d:/mixed\\dir/ch_sniper.spr", "ch_sniper.spr"},
        {"iplayer.spr", "iplayer.spr"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(zipStoredName(c.path), c.stored) << c.path;

    // On this system a backslash may stand in a file name; the stored name
    // is still what follows the last one.
    QTemporaryDir dir;
    const QString windowsLike = dir.filePath("C:\\x\\y\\640hud1.spr");
    writeBytes(windowsLike, "abc");
    const QString plain = dir.filePath("iunknown.spr");
    writeBytes(plain, QByteArray(3000, 'q'));

    ZipClass zip;
    ASSERT_TRUE(zip.AddFile(native(windowsLike)));
    // The second argument replaces the stored name and the third becomes the entry comment.
    ASSERT_TRUE(zip.AddFile(native(plain), "renamed.spr", "an entry comment"));
    zip.setComment("HUD of the day");
    const QString path = dir.filePath("names.zip");
    ASSERT_TRUE(zip.WriteZip(native(path), true));
    EXPECT_EQ(zip.entries()[0].storedName(), "640hud1.spr");
    const QString listing = checkWithTools(path);
    if (!listing.isEmpty()) {
        EXPECT_EQ(listing, QStringLiteral("640hud1.spr|3|%1|\nrenamed.spr|3000|%2|an entry comment\n#HUD of the day\n")
                               .arg(crcHex("abc"), crcHex(QByteArray(3000, 'q'))));
    }
}

TEST(ZipArchive, MsDosDateAndTime)
{
    struct Case { QDateTime at; std::uint16_t date, time; };
    // Date 33 is day 1 + 32 × month 1, the earliest DOS value, and times before it clamp to it.
    // Times past the last one clamp to year field 127, month 12, day 31, and 23:59:58 (29
    // two-second units).
    const Case cases[] = {
        {QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0)), 33, 0},
        {QDateTime(QDate(2024, 5, 17), QTime(13, 45, 27)), 17 + 32 * 5 + 512 * 44, 13 + 32 * 45 + 2048 * 13},
        {QDateTime(QDate(2107, 12, 31), QTime(23, 59, 59)), 31 + 32 * 12 + 512 * 127, 29 + 32 * 59 + 2048 * 23},
        {QDateTime(QDate(1979, 12, 31), QTime(23, 59, 59)), 33, 0},                                          // before the epoch
        {QDateTime(QDate(2150, 6, 1), QTime(12, 0, 0)), 31 + 32 * 12 + 512 * 127, 29 + 32 * 59 + 2048 * 23}, // after
    };
    for (const Case &c : cases) {
        const QDate day = c.at.date();
        const QTime time = c.at.time();
        const DosDateTime d =
            dosDateTime(day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second());
        EXPECT_EQ(d.date, c.date) << c.at.toString().toStdString();
        EXPECT_EQ(d.time, c.time) << c.at.toString().toStdString();
    }

    // The file's own modification time, in local time, is what is stored.
    QTemporaryDir dir;
    const QString file = dir.filePath("old.spr");
    // One second past the earliest value still stores time 0, since seconds are halved.
    writeBytes(file, "x", QDateTime(QDate(1980, 1, 1), QTime(0, 0, 1)));
    ZipClass zip;
    ASSERT_TRUE(zip.AddFile(native(file)));
    EXPECT_EQ(zip.entries()[0].modified().date, 33);
    EXPECT_EQ(zip.entries()[0].modified().time, 0);
}

TEST(ZipArchive, EmptyFilesAndTheSamePathTwice)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath("voiceicon.spr");
    // An empty file must still give CRC 0, size 0, and a raw deflate stream that inflates to
    // nothing.
    writeBytes(empty, {});
    QByteArray sprite;
    for (int i = 0; i < 20000; ++i)
        sprite.append(static_cast<char>((i * 7) % 13));
    const QString twice = dir.filePath("640hud7.spr");
    writeBytes(twice, sprite);

    ZipClass zip;
    ASSERT_TRUE(zip.AddFile(native(empty)));
    ASSERT_TRUE(zip.AddFile(native(twice)));
    // Adding the same path twice gives two entries; nothing is merged.
    ASSERT_TRUE(zip.AddFile(native(twice)));
    ASSERT_EQ(zip.FileCount(), 3);
    const ZipFile &e = zip.entries()[0];
    EXPECT_EQ(e.crc(), 0u);
    EXPECT_EQ(e.uncompressedSize(), 0u);
    EXPECT_EQ(inflateRaw(bytesOf(e.compressedData()), 0), QByteArray());

    // A change made after adding does not reach the archive.
    writeBytes(twice, "changed");
    const QString path = dir.filePath("hud.zip");
    ASSERT_TRUE(zip.WriteZip(native(path), false));
    const QByteArray first = readFile(path);
    const QString listing = checkWithTools(path);
    if (!listing.isEmpty()) {
        const QString line = QStringLiteral("640hud7.spr|20000|%1|\n").arg(crcHex(sprite));
        EXPECT_EQ(listing, QStringLiteral("voiceicon.spr|0|00000000|\n") + line + line + "#\n");
    }

    // Writing again gives the same archive.
    ASSERT_TRUE(zip.WriteZip(native(path), true));
    EXPECT_EQ(readFile(path), first);
}

TEST(ZipArchive, MissingAndUnreadableFilesAreNotAdded)
{
    QTemporaryDir dir;
    ZipClass zip;
    std::string error;
    const QString missing = dir.filePath("640hud3.spr");
    EXPECT_FALSE(zip.AddFile(native(missing), {}, {}, &error));
    // The error is the native path followed by ": no such file".
    EXPECT_EQ(error, native(missing) + ": no such file");
    EXPECT_FALSE(zip.AddFile(native(dir.path()))); // a folder is no file
#ifdef __linux__
    // Opens, but every read fails: reported, not stored as an empty entry.
    error.clear();
    EXPECT_FALSE(zip.AddFile("/proc/self/mem", {}, {}, &error));
    EXPECT_EQ(error.rfind("/proc/self/mem: ", 0), 0u) << error;
#endif
    EXPECT_EQ(zip.FileCount(), 0);
}

TEST(ZipArchive, OverwriteFlagAndUnwritablePaths)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("iplayer.spr");
    writeBytes(file, "sprite");
    ZipClass zip;
    ASSERT_TRUE(zip.AddFile(native(file)));

    const QString path = dir.filePath("out.zip");
    writeBytes(path, "an older archive");
    std::string error;
    // Without the overwrite flag an existing file is refused, with an error naming the path, and
    // its contents stay as they were.
    EXPECT_FALSE(zip.WriteZip(native(path), false, &error));
    EXPECT_EQ(error.rfind(native(path), 0), 0u) << error;
    EXPECT_EQ(readFile(path), "an older archive");

    ASSERT_TRUE(zip.WriteZip(native(path), true, &error)) << error;
    EXPECT_EQ(readFile(path), bytesOf(zip.archive()));
    checkWithTools(path);

    const QString nowhere = dir.filePath("no/such/folder/out.zip");
    error.clear();
    EXPECT_FALSE(zip.WriteZip(native(nowhere), true, &error));
    EXPECT_EQ(error.rfind(native(nowhere), 0), 0u) << error;
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    // Nothing but the archive is left in the folder (no temporary files).
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(ZipArchive, AddFilesMatchesAddFileInOrderAndIsAllOrNothing)
{
    QTemporaryDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 7; ++i) {
        const QString path = dir.filePath(QString("f%1.spr").arg(i));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each file has its own size and letter, ending in its number, so any reordering or mix-up
        // changes the archive.
        f.write(QByteArray(1000 * (i + 1), char('a' + i)) + QByteArray::number(i));
        paths.push_back(native(path));
    }
    ZipClass one, many;
    for (const std::string &p : paths)
        ASSERT_TRUE(one.AddFile(p));
    std::string error;
    ASSERT_TRUE(many.AddFiles(paths, &error)) << error;
    // AddFiles must build the same archive as AddFile called on each path in order.
    EXPECT_EQ(many.archive(), one.archive());

    ZipClass failed;
    // With a missing file fourth in the list, the call fails and even the three files before it
    // are not kept.
    paths.insert(paths.begin() + 3, native(dir.filePath("missing.spr")));
    EXPECT_FALSE(failed.AddFiles(paths, &error));
    EXPECT_NE(error.find("missing.spr"), std::string::npos);
    EXPECT_EQ(failed.FileCount(), 0);
}

// The entries are standard raw deflate that zlib's inflate reads back,
// however many files the same thread compressed before; a sheet-like file
// comes out no larger than zlib's compress() at its default level makes it.
TEST(ZipArchive, DeflateInflatesBackAndIsNoLargerThanZlib)
{
    // Linear congruential bytes with little repetition, so deflate cannot shrink them much.
    QByteArray noise(70000, '\0');
    std::uint32_t x = 12345;
    for (char &c : noise) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    QByteArray sheet;
    // Every thirteenth group of seven bytes holds i & 0xFF and the rest are zeros: long zero runs
    // broken by short changing stretches.
    for (int i = 0; i < 66366; ++i)
        sheet += char((i / 7) % 13 == 0 ? i & 0xFF : 0);
    // "a" appears first and last and every input is compressed twice, so state left by earlier
    // compressions in the same thread would show in later outputs.
    const QByteArray inputs[] = {QByteArray(), "a", "123456789", QByteArray(100000, 'z'), noise, sheet, "a"};
    for (int round = 0; round < 2; ++round) {
        for (const QByteArray &in : inputs) {
            std::string raw;
            std::string error;
            ASSERT_TRUE(zipRawDeflate(in.toStdString(), &raw, &error)) << error;
            EXPECT_EQ(inflateRaw(bytesOf(raw), in.size()), in) << "input of " << in.size() << " bytes";
        }
    }

    uLongf len = compressBound(uLong(sheet.size()));
    QByteArray stream(qsizetype(len), '\0');
    ASSERT_EQ(compress(reinterpret_cast<Bytef *>(stream.data()), &len,
                       reinterpret_cast<const Bytef *>(sheet.constData()), uLong(sheet.size())),
              Z_OK);
    std::string raw;
    ASSERT_TRUE(zipRawDeflate(sheet.toStdString(), &raw, nullptr));
    // compress() writes the zlib format, which is a 2-byte header, raw deflate and a 4-byte
    // Adler-32. Subtracting 6 therefore leaves its raw deflate length.
    EXPECT_LE(raw.size(), size_t(len) - 6); // less zlib's header and Adler-32
}
