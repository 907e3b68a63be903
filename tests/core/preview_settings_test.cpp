/*
 * Checks that preview settings written under a user folder read back unchanged, and that a missing
 * file or text the reader cannot accept yields the default PreviewSettings. Hand-written files are
 * placed at preview_settings_path to drive the reader directly, and a write under a path that
 * cannot become a folder must fail with that path in its message.
 */
#include "preview/preview_settings.h"
#include "support/files.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plexory;
using namespace plexory::testing;

namespace {

TEST(PreviewSettingsFile, RoundTripsAndIgnoresWhatItCannotRead)
{
    QTemporaryDir dir;
    const QString user = dir.filePath("config/Plexory"); // made on the first write
    // Nothing has been written yet, so the read falls back to the defaults.
    EXPECT_EQ(read_preview_settings(user), PreviewSettings{});

    const PreviewSettings classic{PreviewLook::Classic, rgbValue(0, 255, 51)};
    QString error;
    ASSERT_TRUE(write_preview_settings(user, classic, &error)) << error.toStdString();
    EXPECT_EQ(read_preview_settings(user), classic);

    struct Case {
        const char *what;
        QByteArray text;
        PreviewSettings want;
    };
    // Each case replaces the whole file: spaces around keys and values and CR LF line ends still
    // parse, while an unknown look, a channel above 255, a two-part colour and unknown keys leave
    // the defaults.
    const Case cases[] = {
        {"CR LF lines, spaces", "look = Classic\r\nhud_colour= 1, 2 ,3\r\n",
         {PreviewLook::Classic, rgbValue(1, 2, 3)}},
        {"unknown look, colour out of range", "look=fancy\nhud_colour=1,2,256\n", {}},
        {"a colour of two parts, garbage lines", "\x01\x02\nhud_colour=1,2\n=x\nlook\n", {}},
        {"unknown keys", "size=3\n", {}},
    };
    // Every case writes over the same path, so each read sees only that case's text.
    for (const Case &c : cases) {
        writeFile(preview_settings_path(user), c.text);
        EXPECT_EQ(read_preview_settings(user), c.want) << c.what;
    }

    // A folder that cannot be made: false, and the reason names it.
    writeFile(dir.filePath("file"), "x");
    EXPECT_FALSE(write_preview_settings(dir.filePath("file/sub"), classic, &error));
    EXPECT_TRUE(error.contains(dir.filePath("file/sub"))) << error.toStdString();
}

} // namespace
