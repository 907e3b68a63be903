#pragma once
// Sprite files written by tests: a picture encoded as a one-frame sheet.

#include "sprite/hlspr.h"
#include "support/files.h"
#include "support/pictures.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace plexory::testing {

// Writes `picture` as a sprite file; alphatest sheets get `transparent` at
// palette entry 255. Fails the test when the file cannot be written.
inline void writeSprite(const QString &path, const QImage &picture, int texture = ADDITIVE,
                        SpriteColour transparent = {255, 0, 255})
{
    Sprite s;
    encode_picture(s, picture, 181.0f, VP_PARALLEL, texture, transparent.r, transparent.g, transparent.b);
    QString error;
    ASSERT_TRUE(write_sprite(s, path, &error)) << error.toStdString();
}

// Installed sheets a build cannot read, each made at the path of its slot.
struct UnreadableSheet {
    const char *name;
    int slot; // 6 (640hud7.spr, 256x256) or 22 (sniper_scope.spr, 256x256)
    std::function<void(const QString &path)> make;
    const char *reason; // part of the reason given for it
};

inline std::vector<UnreadableSheet> unreadableSheets()
{
    Sprite whole;
    encode_picture(whole, filled(256, 256, qRgb(90, 90, 90)), 181.0f, VP_PARALLEL, ADDITIVE, 0, 0, 0);
    const QByteArray bytes = serialize_sprite(whole);
    QByteArray wrongPalette = bytes;
    wrongPalette[40] = 16; // palette count 16
    // A file of 830 bytes whose header claims 4096 by 4096 pixels.
    Sprite huge;
    huge.header.width = huge.header.height = 4096;
    huge.frames.resize(1);
    huge.frames[0].pictures.resize(1);
    const QByteArray hugeHeader = serialize_sprite(huge);

    std::vector<UnreadableSheet> sheets = {
        {"FolderInItsPlace", 6, [](const QString &path) { QDir().mkpath(path); }, "is a folder"},
        {"Truncated", 6, [bytes](const QString &path) { writeFile(path, bytes.left(5000)); }, "frame 0"},
        {"WrongPaletteCount", 6, [wrongPalette](const QString &path) { writeFile(path, wrongPalette); },
         "Not 8bpp sprite"},
        {"AnotherSize", 22, [](const QString &path) { writeSprite(path, filled(1, 1, qRgb(1, 1, 1)), ALPHATEST); },
         "it is 1x1; this sheet must be 256x256"},
        {"HugeHeader", 6, [hugeHeader](const QString &path) { writeFile(path, hugeHeader); },
         "it is 4096x4096; this sheet must be 256x256"},
    };
    // Root opens any file whatever its mode; a folder in its place stands in.
    if (::geteuid() != 0)
        sheets.push_back({"NoPermission", 6,
                          [bytes](const QString &path) {
                              writeFile(path, bytes);
                              QFile::setPermissions(path, {});
                          },
                          "Permission denied"});
    return sheets;
}

} // namespace plexory::testing
