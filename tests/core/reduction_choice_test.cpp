/*
 * Checks that the reduction method and dither strength are written to a configuration folder and
 * read back, and that a missing or damaged file yields the defaults. saveReductionChoice writes,
 * loadReductionChoice reads, and each case uses its own temporary folder.
 */
#include "hud/reduction_choice.h"
#include "support/files.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plexory;

TEST(ReductionChoice, RemembersAndReadsBack)
{
    QTemporaryDir dir;
    // The nested folder does not exist yet, so the save below has to create it, while loading
    // before the save falls back to the defaults.
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("new/config"));
    EXPECT_EQ(loadReductionChoice(folder).method, ReductionMethod::Best); // nothing remembered yet
    EXPECT_FLOAT_EQ(loadReductionChoice(folder).dither, kDefaultDitherStrength);

    ReductionOptions chosen;
    chosen.method = ReductionMethod::Fast;
    chosen.dither = 0.25f;
    QString error;
    ASSERT_TRUE(saveReductionChoice(chosen, folder, &error)) << error.toStdString();
    EXPECT_EQ(loadReductionChoice(folder).method, ReductionMethod::Fast);
    EXPECT_FLOAT_EQ(loadReductionChoice(folder).dither, 0.25f);
}

// A damaged file gives the default for each line that does not read.
TEST(ReductionChoice, LinesThatDoNotReadKeepTheDefaults)
{
    struct Case {
        const char *text;
        ReductionMethod method;
        float dither;
    };
    // The cases are a dither of 2 that is not kept, an unknown method with CRLF line ends, text
    // with no key at all, and a non-number dither next to a method written with spaces and
    // capitals.
    const Case cases[] = {
        {"method=fast\ndither=2\n", ReductionMethod::Fast, kDefaultDitherStrength},
        {"method=slow\r\ndither=0.75\r\n", ReductionMethod::Best, 0.75f},
        {"garbage", ReductionMethod::Best, kDefaultDitherStrength},
        {"dither=nan\nmethod = FAST", ReductionMethod::Fast, kDefaultDitherStrength},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        plexory::testing::writeFile(QDir(dir.path()).filePath(QStringLiteral("reduction.conf")), c.text);
        const ReductionOptions o = loadReductionChoice(dir.path());
        EXPECT_EQ(o.method, c.method) << c.text;
        EXPECT_FLOAT_EQ(o.dither, c.dither) << c.text;
    }
}
