/*
 * Tests ZipReader against archives written by Python's zipfile through writeZip. It checks names,
 * methods, comments and data read from a QBuffer or a path, and decoding of names not marked UTF-8
 * as code page 437. It also checks that damaged archives are refused with a reason. Damage is made
 * by patching bytes at offsets from layoutOf, which assumes no archive comment, so the end record
 * is the last 22 bytes. Each refusal case copies the good archive, applies one change, and checks
 * whether open or read fails and what the error says.
 */
#include "support/files.h"
#include "support/zips.h"
#include "util/little_endian.h"
#include "writers/zip_reader.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace plexory;
using namespace plexory::testing;

namespace {

// Bytes with long repeats and some noise, so that deflate has work to do.
QByteArray sample(int size, int seed)
{
    QByteArray out(size, '\0');
    // A seeded linear congruential sequence. Every seventh block of 16 bytes takes its noisy bits,
    // and the rest hold i / 64, giving runs of up to 64 equal bytes.
    unsigned x = unsigned(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = char((i / 16) % 7 == 0 ? (x >> 16) : i / 64);
    }
    return out;
}

// Every call writes made.zip in the same folder, so a later call replaces the earlier archive.
QByteArray pythonZip(QTemporaryDir &dir, const std::vector<ZipEntry> &entries, const QByteArray &comment = {})
{
    const QString path = dir.filePath("made.zip");
    EXPECT_TRUE(writeZip(path, entries, comment));
    return readFile(path);
}

// Both store little-endian at offset at; the caller keeps at and the field inside the array.
void put16(QByteArray &z, qsizetype at, std::uint16_t v) { putLE16(z.data() + at, v); }
void put32(QByteArray &z, qsizetype at, std::uint32_t v) { qToLittleEndian(v, z.data() + at); }

// Where the records of an archive without a comment are.
struct Layout {
    qsizetype central; // the first central directory header
    qsizetype end;     // the end record
};
// With no comment the end record is the last 22 bytes, and its field at 16 holds the offset of the
// first central directory header.
Layout layoutOf(const QByteArray &z)
{
    const qsizetype end = z.size() - 22;
    return {qsizetype(readLE32(z.constData() + end + 16)), end};
}

} // namespace

TEST(ZipReader, ReadsWhatPythonWritesByteForByte)
{
    QTemporaryDir dir;
    // The cases are a stored entry, a 70000-byte deflated entry, empty entries both stored and
    // deflated, and a non-ASCII name. Entries marked stored must report method 0 and the rest
    // method 8.
    const std::vector<ZipEntry> entries = {
        {"stored.bin", sample(3000, 1), 0, true},
        {"cstrike/sprites/640hud7.spr", sample(70000, 2)},
        {"empty.txt", {}},
        {"empty-stored", {}, 0, true},
        {QString::fromUtf8("HUD/n\u00e4me \u00fc.spr"), sample(100, 3)},
    };
    // The comment contains the end record's signature, so the reader cannot take the first
    // signature it meets scanning back from the end.
    const QByteArray comment = "a comment naming PK\x05\x06 inside it";
    QByteArray bytes = pythonZip(dir, entries, comment);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));

    ZipReader reader;
    QString error;
    ASSERT_TRUE(reader.open(&buffer, &error)) << error.toStdString();
    EXPECT_EQ(reader.comment(), comment);
    ASSERT_EQ(reader.entries().size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].name.toStdString());
        EXPECT_EQ(reader.entries()[i].name, entries[i].name);
        EXPECT_EQ(reader.entries()[i].method, entries[i].stored ? 0 : 8);
        QByteArray data;
        // A limit of 1 MiB is above every entry's size, so all of them must read.
        EXPECT_TRUE(reader.read(i, 1 << 20, &data, &error)) << error.toStdString();
        EXPECT_EQ(data, entries[i].data);
    }

    // The same through the file.
    const QString path = dir.filePath("made.zip");
    ZipReader fromFile;
    ASSERT_TRUE(fromFile.open(path, &error)) << error.toStdString();
    QByteArray data;
    ASSERT_TRUE(fromFile.read(1, 1 << 20, &data, &error)) << error.toStdString();
    EXPECT_EQ(data, entries[1].data);
}

TEST(ZipReader, NamesNotFlaggedUtf8AndNotValidUtf8AreCodePage437)
{
    QTemporaryDir dir;
    QByteArray z = pythonZip(dir, {{"xAy.spr", "data"}});
    const Layout l = layoutOf(z);
    // Offset 30 is the end of the fixed local header and 46 that of the central one; +1 is the
    // name's second byte. A lone 0x81 is not valid UTF-8, and in code page 437 it is ü, hence the
    // expected name.
    z[30 + 1] = char(0x81); // local header name
    z[l.central + 46 + 1] = char(0x81);
    QBuffer buffer(&z);
    buffer.open(QIODevice::ReadOnly);
    ZipReader reader;
    QString error;
    ASSERT_TRUE(reader.open(&buffer, &error)) << error.toStdString();
    EXPECT_EQ(reader.entries()[0].name, QString::fromUtf8("x\u00fcy.spr"));
    QByteArray data;
    EXPECT_TRUE(reader.read(0, 100, &data, &error)) << error.toStdString();
    EXPECT_EQ(data, "data");
}

// Every archive here is refused with a reason, when opened or when its one
// entry is unpacked with a limit of 1 MiB, without reading outside the
// bytes or allocating for what the headers claim.
TEST(ZipReader, RefusesMalformedArchives)
{
    QTemporaryDir dir;
    const QByteArray good = pythonZip(dir, {{"640hud7.spr", sample(5000, 4)}});
    const Layout l = layoutOf(good);
    // The 30-byte local header plus the 11-byte name 640hud7.spr, so the deflated data starts at
    // 41.
    const qsizetype dataAt = 30 + 11;
    constexpr qint64 kLimit = 1 << 20;
    using Change = std::function<void(QByteArray &)>;
    // Sets a field of both the local header and the central directory record.
    const auto both16 = [&](int local, int central, std::uint16_t v) {
        return [=](QByteArray &z) { put16(z, local, v); put16(z, l.central + central, v); };
    };
    const auto both32 = [&](int local, int central, std::uint32_t v) {
        return [=](QByteArray &z) { put32(z, local, v); put32(z, l.central + central, v); };
    };
    struct Case {
        const char *name;
        Change change;
        bool atOpen;
        const char *reason;
    };
    // The offsets follow the standard ZIP layout. The local header has flags at 6, method at 8,
    // CRC at 14, compressed size at 18 and size at 22. The central header has each of these 2
    // bytes later, the name length at 28 and the local offset at 42. The end record has its disk
    // number at 4, counts at 8 and 10, directory size at 12 and offset at 16. Counts of 0xFFFF and
    // sizes of 0xFFFFFFFF are zip64 markers. Cases up to the blank line fail at open; the rest
    // open and fail on read.
    const Case cases[] = {
        {"empty", [](QByteArray &z) { z.clear(); }, true, "too short"},
        {"cut inside the end record", [&](QByteArray &z) { z.chop(1); }, true, "no end of central directory"},
        {"cut inside the directory", [&](QByteArray &z) { z.remove(l.central + 10, z.size()); }, true,
         "no end of central directory"},
        {"cut inside the data", [&](QByteArray &z) { z.remove(dataAt + 100, l.end - dataAt - 100); }, true,
         "outside the file"},
        {"only the end record", [&](QByteArray &z) { z = z.mid(l.end); }, true, "outside the file"},
        {"directory offset past the end", [&](QByteArray &z) { put32(z, l.end + 16, std::uint32_t(z.size())); },
         true, "outside the file"},
        {"directory size past the end", [&](QByteArray &z) { put32(z, l.end + 12, 0x7FFFFF00); }, true,
         "outside the file"},
        {"more entries than the directory holds",
         [&](QByteArray &z) { put16(z, l.end + 8, 2); put16(z, l.end + 10, 2); }, true, "too small"},
        {"fewer entries than the directory holds",
         [&](QByteArray &z) { put16(z, l.end + 8, 0); put16(z, l.end + 10, 0); }, true, "more than"},
        {"name length past the directory", [&](QByteArray &z) { put16(z, l.central + 28, 0xFFFF); }, true,
         "runs past the directory"},
        {"directory record signature", [&](QByteArray &z) { z[l.central] = 'X'; }, true, "missing"},
        {"local header offset out of the file", [&](QByteArray &z) { put32(z, l.central + 42, 0x7FFFFFF0); },
         true, "local header"},
        {"zip64 count", [&](QByteArray &z) { put16(z, l.end + 8, 0xFFFF); put16(z, l.end + 10, 0xFFFF); }, true,
         "zip64"},
        {"zip64 entry size", both32(22, 24, 0xFFFFFFFF), true, "zip64"},
        {"second disk", [&](QByteArray &z) { put16(z, l.end + 4, 1); }, true, "several disks"},

        {"CRC does not match", both32(14, 16, 0x12345678), false, "CRC-32"},
        {"damaged deflate data", [&](QByteArray &z) { z[dataAt] = char(0xFF); }, false, "damaged"},
        {"declared size over the limit", both32(22, 24, kLimit + 1), false, "more than"},
        {"declared size of 2 GiB", both32(22, 24, 0x7FFFFFFF), false, "more than"},
        {"size larger than the data unpacks to", both32(22, 24, 5001), false, "does not unpack to its size"},
        {"size smaller than the data unpacks to", both32(22, 24, 4999), false, "does not unpack to its size"},
        {"compressed size over the limit", both32(18, 20, 0x7FFFFFFF), false, "compressed size"},
        {"data running into the directory", both32(18, 20, std::uint32_t(l.central)), false, "runs past"},
        {"unknown method", both16(8, 10, 12), false, "method 12"},
        {"encrypted", both16(6, 8, 1), false, "encrypted"},
        {"local signature", [](QByteArray &z) { z[0] = 'X'; }, false, "local header is missing"},
        {"local name differs", [&](QByteArray &z) { z[30] = 'X'; }, false, "disagrees"},
        {"local size differs", [&](QByteArray &z) { put32(z, 22, 4000); }, false, "disagrees"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = good;
        c.change(bytes);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        ZipReader reader;
        QString error;
        const bool opened = reader.open(&buffer, &error);
        // atOpen decides whether open itself must fail or only the read of entry 0.
        EXPECT_EQ(opened, !c.atOpen) << error.toStdString();
        if (opened) {
            // The buffer starts non-empty so that a failed read must be seen to clear it.
            QByteArray data = "left over";
            EXPECT_FALSE(reader.read(0, kLimit, &data, &error));
            EXPECT_TRUE(data.isEmpty());
        } else {
            // An archive refused at open must leave no entries behind.
            EXPECT_TRUE(reader.entries().empty());
        }
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    }
}
