/*
 * Measures the file writers on a 256x256 HUD-like picture: the TGA and PCX run-length packers
 * alone, whole-file encoding in each format and compression pairing, and zipping thirty
 * sprite-shaped files. hudLikePicture feeds the packers and encoders, with bottomUpBgr and
 * SavePCX::planeData turning it into the bytes each packer takes. SpriteFolder writes its files
 * before the timed loop, and every round writes the zip to the same path.
 */
#include "bench_items.h"
#include "writers/save_pcx.h"
#include "writers/save_tga.h"
#include "files/zip_class.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace plexory;

namespace {

// A 256x256 pattern as the HUD sheets look: black ground, flat icons with
// shaded edges, and a noisy picture in one corner.
QImage hudLikePicture()
{
    QImage img(256, 256, QImage::Format_RGB32);
    img.fill(qRgb(0, 0, 0));
    // A fixed seed keeps the noisy corner the same on every run.
    QRandomGenerator rng(42);
    for (int y = 0; y < 256; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < 256; ++x) {
            // The top-left 96x96 corner is random and packs badly. Elsewhere, cells where (x/32 +
            // y/32) % 3 == 0 get orange with green rising from 160 to 253 across each 32-pixel
            // cell; for example (100, 10) gives 3 + 0 = 3 and is orange, while (40, 10) gives 1
            // and stays black.
            if (x < 96 && y < 96)
                line[x] = qRgb(rng.bounded(256), rng.bounded(256), rng.bounded(256));
            else if ((x / 32 + y / 32) % 3 == 0)
                line[x] = qRgb(255, 160 + (x % 32) * 3, 0);
        }
    }
    return img;
}

QByteArray bottomUpBgr(const QImage &img)
{
    QByteArray out;
    // Rows run from the bottom up, three bytes per pixel in blue, green, red order: 256 * 256 * 3
    // = 196608 bytes for this picture.
    for (int y = img.height() - 1; y >= 0; --y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            out.append(static_cast<char>(qBlue(c)));
            out.append(static_cast<char>(qGreen(c)));
            out.append(static_cast<char>(qRed(c)));
        }
    return out;
}

void BM_PackTga256(benchmark::State &state)
{
    const QByteArray pixels = bottomUpBgr(hudLikePicture());
    for (auto _ : state)
        benchmark::DoNotOptimize(packTgaRle(pixels, 256));
    // Bytes are counted on the packer's input, not its output, so the rate does not depend on how
    // well the data packs.
    state.SetBytesProcessed(state.iterations() * pixels.size());
    countItems(state, 256 * 256, "pixels");
}
BENCHMARK(BM_PackTga256);

void BM_PackPcx256(benchmark::State &state)
{
    const QByteArray planes = SavePCX::planeData(hudLikePicture());
    for (auto _ : state)
        benchmark::DoNotOptimize(packPcxRle(planes, 256));
    state.SetBytesProcessed(state.iterations() * planes.size());
    countItems(state, 256 * 256, "pixels");
}
BENCHMARK(BM_PackPcx256);

void BM_EncodeFile256(benchmark::State &state)
{
    const QImage img = hudLikePicture();
    // range(0) == 0 picks TGA and anything else PCX; a nonzero range(1) turns on run-length
    // compression, and the four Args cover every pairing.
    const bool tga = state.range(0) == 0;
    const bool compress = state.range(1) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(tga ? SaveTGA::encode(img, compress) : SavePCX::encode(img, compress));
    countItems(state, 256 * 256, "pixels", std::string(tga ? "tga" : "pcx") + (compress ? " rle" : " plain"));
}
BENCHMARK(BM_EncodeFile256)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});

// Thirty files of about 66 KB shaped like sprite files: a small header, a
// palette, then 8-bit indexes with long runs.
struct SpriteFolder {
    QTemporaryDir dir;
    QStringList paths;
    qint64 bytes = 0;
    SpriteFolder()
    {
        QRandomGenerator rng(3);
        for (int i = 0; i < 30; ++i) {
            // 66 * 1024 = 67584 bytes, zero-filled.
            QByteArray data(66 * 1024, '\0');
            for (qsizetype at = 0; at < data.size();) {
                // Runs are 1 to 39 bytes long; one run in four gets a random byte and the others
                // zero, and the inner check cuts the last run off at the end of the file.
                const auto run = static_cast<qsizetype>(rng.bounded(1, 40));
                const char value = rng.bounded(4) == 0 ? static_cast<char>(rng.bounded(256)) : '\0';
                for (qsizetype k = 0; k < run && at < data.size(); ++k)
                    data[at++] = value;
            }
            // Files are named 640hud1.spr to 640hud30.spr.
            const QString path = dir.filePath(QStringLiteral("640hud%1.spr").arg(i + 1));
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(data);
            paths << path;
            // The total is 30 * 67584 = 2027520 bytes, used for the bytes-processed rate.
            bytes += data.size();
        }
    }
};

void BM_Zip30Files(benchmark::State &state)
{
    SpriteFolder folder;
    const QString out = folder.dir.filePath("hud.zip");
    for (auto _ : state) {
        // A new ZipClass each round, given the thirty paths before the archive is written.
        files::ZipClass zip;
        for (const QString &p : folder.paths)
            zip.AddFile(QFile::encodeName(p).toStdString());
        if (!zip.WriteZip(QFile::encodeName(out).toStdString(), true))
            state.SkipWithError("WriteZip failed");
    }
    state.SetBytesProcessed(state.iterations() * folder.bytes);
    countItems(state, 30, "files");
}
BENCHMARK(BM_Zip30Files)->Unit(benchmark::kMillisecond);

} // namespace
