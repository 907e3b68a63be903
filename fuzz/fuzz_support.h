#pragma once
// Shared pieces of the fuzz targets: a check that stops the run with a
// message (libFuzzer then keeps the input that broke it), a scratch folder
// that lives for the whole run, and the small TGA, PCX and zip readers the
// targets use to read back what our writers produced.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <vector>

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);          \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace plexory::fuzz {

// A folder in /dev/shm (or the system's temporary folder), made on first
// use and removed when the run ends normally.
const QString &scratchDir();
// Writes `data` to `name` inside scratchDir() (plain write, no atomic
// rename: the file is the input, not something under test) and returns its
// path.
QString writeScratch(const QString &name, const QByteArray &data);

// Decodes a 24-bit TGA file of image type 2 or 10 with origin at the lower
// left, as SaveTGA writes them. Returns a null image when the file is not
// such a TGA or its packets do not fill the picture exactly.
QImage decodeTga(const QByteArray &file);

// Decodes a 24-bit, three-plane PCX file (encoding 0 or 1), as SavePCX
// writes them. Null when the file is not such a PCX or the data does not
// fill the picture exactly.
QImage decodePcx(const QByteArray &file);

// Unpacks TGA run-length packets of 3-byte pixels; false when a packet runs
// past the data.
bool unpackTga(const QByteArray &packed, QByteArray *pixels);
// Unpacks PCX run-length data; false when a two-byte code is cut off, or
// when a run reaches from one line of `lineLength` bytes into the next.
bool unpackPcx(const QByteArray &packed, QByteArray *bytes, qsizetype lineLength);

// One entry as read back from a zip archive through its central directory.
struct ZipEntry {
    QByteArray name;
    QByteArray comment;
    QByteArray data; // inflated
};
// Reads an archive from its end record: the central directory, each local
// header it points at (which must agree with it), and each entry's raw
// deflate data, inflated with zlib and checked against its CRC-32 and size.
// On any disagreement returns false with the reason in *why. The end record
// is searched from the end, as zip tools do; when the length of the archive
// comment is known, give it: a comment may itself hold bytes that look like
// an end record.
bool readZip(const QByteArray &archive, std::vector<ZipEntry> *entries, QByteArray *comment, QString *why,
             qsizetype commentLength = -1);

// Pictures compare by their RGB values only.
bool sameRgb(const QImage &a, const QImage &b);

} // namespace plexory::fuzz
