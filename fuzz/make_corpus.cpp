// Writes the seed corpora of the fuzz targets: small valid inputs made by
// our own code, one folder per target under the given root
// (tests/fuzz/corpus). Deterministic, so that a rerun changes nothing.
//
//     fuzz_make_corpus tests/fuzz/corpus

#include "sprite/hlspr.h"
#include "files/zip_class.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>

using namespace plexory;

namespace {

// The corpus root, set by main before any writer runs; put joins it with each target's name.
QString g_root;

// Makes the target folder if needed and replaces any file of the same name. Any open or write
// failure ends the program with status 1.
void put(const QString &target, const QString &name, const QByteArray &bytes)
{
    const QString dir = g_root + QLatin1Char('/') + target;
    QDir().mkpath(dir);
    QFile file(dir + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// A failed write is not checked, so the result may be partial or empty.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

// A small picture of a few colours with runs and single pixels.
QImage picture(int width, int height, int colours)
{
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // k changes every two columns and shifts by 3 for each row, which gives two-pixel
            // runs. With x 4, y 1 and colours 5, k is (14 + 3) % 5 = 2.
            const int k = ((x / 2) * 7 + y * 3) % colours;
            // k 2 gives qRgb(80, 195, 182); each term is reduced with % 256 before it is used.
            img.setPixel(x, y, qRgb(40 * k % 256, 255 - 30 * k % 256, (k * 91) % 256));
        }
    return img;
}

// Deterministic bytes: a linear congruential sequence, with runs when
// `runs` is set.
QByteArray blob(int size, unsigned seed, bool runs)
{
    QByteArray out;
    unsigned state = seed;
    while (out.size() < size) {
        // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same bytes on every run.
        state = state * 1103515245u + 12345u;
        const char c = char(state >> 16);
        // With runs set, each byte repeats 1 to 9 times. The last run can overshoot size and is
        // cut back by truncate.
        out.append(runs ? qsizetype(1 + (state >> 8) % 9) : 1, c);
    }
    out.truncate(size);
    return out;
}

void sprites()
{
    Sprite s;
    encode_picture(s, picture(5, 3, 4), 22.0f, VP_PARALLEL, ADDITIVE, 0, 0, 0);
    put("sprite", "additive.spr", serialize_sprite(s));
    encode_picture(s, picture(4, 4, 3), 90.0f, VP_PARALLEL, ALPHATEST, 255, 0, 255);
    put("sprite", "alphatest.spr", serialize_sprite(s));
    // A valid sprite with bytes after it; sprite_fuzz compares only the written length, so this
    // seeds that case.
    put("sprite", "trailing.spr", serialize_sprite(s) + QByteArray("trailing bytes"));

    // Two single frames, the second of another size than the header.
    Sprite two = s;
    // Copied from the first frame, so it differs only in its picture size and pixels.
    SpriteFrame second = two.frames.front();
    second.pictures.front().width = 2;
    second.pictures.front().height = 3;
    // 6 bytes for a 2 by 3 picture: one byte per pixel.
    second.pictures.front().pixels = QByteArray(6, '\x01');
    two.frames.push_back(second);
    // num_frames is kept equal to the number of frames, which sprite_fuzz requires of every
    // accepted sprite.
    two.header.num_frames = 2;
    put("sprite", "two_frames.spr", serialize_sprite(two));

    // A group of two pictures with their intervals.
    Sprite group = s;
    SpriteFrame g;
    g.type = SPR_GROUP;
    g.intervals = {0.1f, 0.25f};
    g.pictures = {s.frames.front().pictures.front(), second.pictures.front()};
    group.frames = {g};
    // A group is a single frame, however many pictures it holds.
    group.header.num_frames = 1;
    put("sprite", "group.spr", serialize_sprite(group));
}

void bmps(const char *target)
{
    const QImage img = picture(6, 3, 5);
    // Kept in its own variable so the top-down copy below changes the same bytes.
    const QByteArray bmp24 = encoded(img.convertToFormat(QImage::Format_RGB888), "bmp");
    put(target, "rgb24.bmp", bmp24);
    put(target, "indexed8.bmp", encoded(img.convertToFormat(QImage::Format_Indexed8), "bmp"));
    put(target, "argb32.bmp", encoded(img.convertToFormat(QImage::Format_ARGB32), "bmp"));
    // The same picture stored top-down (negative height).
    QByteArray topDown = bmp24;
    // Offset 22 holds the height; -3 keeps three rows but reverses their order.
    qToLittleEndian<std::int32_t>(-3, topDown.data() + 22);
    put(target, "top_down.bmp", topDown);
    // A PNG gives the check a file that does not start with BM.
    put(target, "not_a_bmp.png", encoded(img, "png"));

    // Run-length packed, 8 and 4 bits: runs, a delta, an absolute run, end
    // of line and end of picture.
    const auto packed = [](int bpp, const QByteArray &stream) {
        const QByteArray palette("\x10\x20\x30\x00\xff\x00\x00\x00\x00\xff\x00\x00\x00\x00\xff\x00", 16);
        // 54 zero bytes for the file and info headers, filled in below.
        QByteArray b(54, '\0');
        b[0] = 'B';
        b[1] = 'M';
        b += palette + stream;
        // The file size is written only after the palette and stream are appended, so it counts
        // all of b.
        qToLittleEndian<std::int32_t>(std::int32_t(b.size()), b.data() + 2);
        // Pixel data starts after the 54 header bytes and the 16-byte palette.
        qToLittleEndian<std::int32_t>(54 + 16, b.data() + 10);
        qToLittleEndian<std::int32_t>(40, b.data() + 14);
        // 5 by 3 pixels, the size bmp_check_fuzz expects a decoded run-length picture to have.
        qToLittleEndian<std::int32_t>(5, b.data() + 18);
        qToLittleEndian<std::int32_t>(3, b.data() + 22);
        qToLittleEndian<std::int16_t>(1, b.data() + 26);
        qToLittleEndian<std::int16_t>(std::int16_t(bpp), b.data() + 28);
        qToLittleEndian<std::int32_t>(bpp == 8 ? 1 : 2, b.data() + 30);
        // The stream size goes at offset 34, which bmp_check_fuzz requires to be less than the
        // file size at offset 2.
        qToLittleEndian<std::int32_t>(std::int32_t(stream.size()), b.data() + 34);
        qToLittleEndian<std::int32_t>(4, b.data() + 46);
        return b;
    };
    put(target, "rle8.bmp", packed(8, QByteArray("\x03\x01\x00\x02\x01\x01\x01\x02\x00\x00"
                                                 "\x00\x03\x03\x01\x02\x00\x00\x01", 18)));
    put(target, "rle4.bmp", packed(4, QByteArray("\x05\x12\x00\x00\x00\x03\x31\x20\x00\x02\x01\x00"
                                                 "\x02\x33\x00\x01", 16)));
}

void configs()
{
    // The seeds differ in line ending (CRLF, LF and none); the last one adds a non-ASCII path and
    // a second line the reader must not return.
    put("config", "windows.dat", "c:\\program files\\valve\\\r\n");
    put("config", "unix.dat", "/home/player/hl/\n");
    put("config", "no_line_end.dat", "d:\\games\\hl");
    put("config", "utf8.dat", QStringLiteral("/home/jos\u00e9/jeux/\r\nsecond line\r\n").toUtf8());
}

void blobs(const char *target)
{
    put(target, "small", blob(48, 1, false));
    put(target, "runs", blob(900, 2, true));
    put(target, "mixed", blob(400, 3, false) + blob(600, 4, true));
}

// An archive of two entries and a comment, as "Zip Files" writes them.
void zipArchives()
{
    QTemporaryDir dir;
    files::ZipClass zip;
    // A fixed modification time keeps the stored times, and so the archive's bytes, the same on
    // every run.
    const QDateTime fixed(QDate(2024, 5, 6), QTime(7, 8, 10));
    for (const char *name : {"640hud7.spr", "readme.txt"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        // Both files hold the same 300 bytes from seed 5. flush comes before setFileTime so that
        // no buffered write lands after the time is set.
        if (!file.open(QIODevice::WriteOnly) || file.write(blob(300, 5, true)) != 300 || !file.flush() ||
            !file.setFileTime(fixed, QFileDevice::FileModificationTime)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
        file.close();
        zip.AddFile(QFile::encodeName(path).toStdString());
    }
    // With a comment, the seed has bytes after the end record.
    zip.setComment("seed");
    put("zip_reader", "own.zip", QByteArray::fromStdString(zip.archive()));
}

void imports()
{
    put("import", "frame_80x20.bmp", encoded(picture(80, 20, 7).convertToFormat(QImage::Format_RGB888), "bmp"));
    put("import", "small_8bit.bmp", encoded(picture(9, 7, 12).convertToFormat(QImage::Format_Indexed8), "bmp"));
    QImage gradient(40, 24, QImage::Format_RGB32);
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgb(x * 6, y * 10, (x * y) % 256));
    put("import", "many_colours.png", encoded(gradient, "png"));
    QImage grey = picture(12, 8, 6);
    grey.setPixel(0, 0, qRgb(255, 0, 0));
    grey.setPixel(1, 0, qRgb(0, 255, 0));
    // After conversion to Grayscale8, the red and green pixels become greys too.
    put("import", "greys.ppm", encoded(grey.convertToFormat(QImage::Format_Grayscale8), "ppm"));
}

} // namespace

int main(int argc, char **argv)
{
    // Exactly one argument, the root, is required; any other count returns status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_corpus CORPUS_ROOT\n");
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    sprites();
    bmps("bmp_check");
    configs();
    // The same three blob seeds go to two targets.
    blobs("writers");
    blobs("zip");
    zipArchives();
    imports();
    return 0;
}
