// plexory-cli edit-frame: the editor's Ok from the command line, with the
// colour line first.

#include "support/cli_runner.h"
#include "support/pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plexory;
using namespace plexory::testing;

namespace {

// Each test gets a fresh temporary folder with game/cstrike made, the folder the game commands
// look for before doing any work.
class EditCli : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(game() + QStringLiteral("/cstrike"))); }
    QString game() const { return m_dir.filePath(QStringLiteral("game")); }
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // edit-frame writes the Player item of the Icons group here, under valve rather than cstrike.
    QString sprite() const { return game() + QStringLiteral("/valve/sprites/iplayer.spr"); }
    // Runs the decode command on the written sprite and returns the picture as RGB32 for pixel
    // comparison.
    QImage decoded()
    {
        const QString out = path("decoded.png");
        // Removing the older PNG first keeps a failed decode from leaving a stale picture to be
        // read back.
        QFile::remove(out);
        const CliRun r = runCli({"decode", sprite(), out});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return QImage(out).convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir m_dir;
};

TEST_F(EditCli, WritesTheFrameAsOkDoesAfterTheColourLine)
{
    // Player is a 32x32 alphatest item whose see-through colour is magenta.
    QImage few = filled(32, 32, qRgb(255, 0, 255));
    // A red line on row 16 from x 4 to 27 over the magenta background gives a picture of only two
    // colours.
    for (int x = 4; x < 28; ++x)
        few.setPixel(x, 16, qRgb(200, 10, 10));
    // Each case pairs a picture with the last line --check must print; exact is true only where
    // the picture has 256 colours or fewer and must come back unchanged.
    const struct {
        const char *label;
        QImage picture;
        const char *line;
        bool exact;
    } cases[] = {
        {"few colours", few, "of 256 colours", true},
        {"more than 256", manyColours(32, 32, 300), "More than 256 colours: Ok will reduce them to 256", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(c.picture.save(path("frame.png")));
        // --check prints the colour report for the picture without building anything.
        const CliRun checked = runCli({"edit-frame", "--game", game(), "--group", "Icons", "--item", "Player", "--check",
                                       path("frame.png")});
        EXPECT_EQ(checked.code, 0) << checked.err.toStdString();
        EXPECT_TRUE(checked.out.trimmed().endsWith(QString::fromLatin1(c.line))) << checked.out.toStdString();
        EXPECT_FALSE(QFileInfo::exists(sprite())); // --check writes nothing

        const CliRun r = runCli({"edit-frame", "--game", game(), "--group", "Icons", "--item", "Player",
                                 path("frame.png")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // The real run must print the --check report first, before anything else it prints.
        EXPECT_TRUE(r.out.startsWith(checked.out)) << r.out.toStdString();
        const QImage built = decoded();
        ASSERT_EQ(built.size(), QSize(32, 32));
        // A picture of few colours must decode to itself; one of 300 colours is only required to
        // come back with at most 256.
        if (c.exact)
            EXPECT_EQ(built, c.picture);
        else
            EXPECT_LE(colourCount(built), 256);
        // The sprite is removed so the next case's --check can again confirm that nothing was
        // written.
        QFile::remove(sprite());
    }
}

TEST_F(EditCli, RefusesPicturesThatAreNotTheFrame)
{
    // 20x32 cannot be the 32x32 frame of Player, so the import must be refused with both sizes
    // named.
    ASSERT_TRUE(filled(20, 32, qRgb(1, 2, 3)).save(path("narrow.png")));
    QFile garbage(path("garbage.png"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a picture");
    garbage.close();
    // Each message is expected in stderr; for garbage.png and missing.png only the path followed
    // by ": " is required, whatever reader error follows.
    const struct {
        QString picture;
        QString message;
    } cases[] = {
        {path("narrow.png"), "narrow.png is 20x32; the frame of Player is 32x32"},
        {path("garbage.png"), "garbage.png: "},
        {path("missing.png"), "missing.png: "},
    };
    for (const auto &c : cases) {
        const CliRun r = runCli({"edit-frame", "--game", game(), "--group", "Icons", "--item", "Player", c.picture});
        EXPECT_EQ(r.code, 1) << c.picture.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(sprite()));
    }
    // The narrow picture alone would give exit 1, so exit 2 here shows the options are rejected
    // before the picture is checked.
    for (const QStringList &bad : {QStringList{"--transparent", "1,2"}, QStringList{"--method", "slow"},
                                   QStringList{"--dither", "2"}})
        EXPECT_EQ(runCli(QStringList{"edit-frame", "--game", game(), "--group", "Icons", "--item", "Player",
                                     path("narrow.png")} +
                         bad)
                      .code,
                  2)
            << bad.join(' ').toStdString();
}

} // namespace
