#include "hud/places.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace plexory;
using namespace plexory::testing;

TEST(Places, WrittenAndReadBack)
{
    QTemporaryDir dir;
    const QString user = dir.filePath("config/Plexory"); // made when missing
    EXPECT_EQ(read_places(user), Places());
    const Places places{"/home/me/.local/share/Steam/pics", "/tmp/out dir", "/home/me/hud=v2.zip"};
    QString error;
    ASSERT_TRUE(write_places(user, places, &error)) << error.toStdString();
    EXPECT_EQ(read_places(user), places);

    // A line end in a name cannot add a line.
    ASSERT_TRUE(write_places(user, {"a\nzip_file=/evil", "", ""}));
    EXPECT_EQ(read_places(user).zip_file, "");
}

TEST(Places, ForeignLinesAreIgnored)
{
    QTemporaryDir dir;
    writeFile(places_path(dir.path()), "junk\r\n=x\r\nzip_file=C:\\hud.zip\r\nother=1\r\n");
    const Places places = read_places(dir.path());
    EXPECT_EQ(places.zip_file, "C:\\hud.zip");
    EXPECT_TRUE(places.import_folder.isEmpty());
}

TEST(Places, UnwritableFolderIsReported)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("file"), "x");
    QString error;
    EXPECT_FALSE(write_places(dir.filePath("file/sub"), {}, &error));
    EXPECT_TRUE(error.startsWith(dir.filePath("file/sub"))) << error.toStdString();
}

TEST(Places, OnlyARegularFileOfSettingsIsRead)
{
    // Each settings file goes through the same reader: a FIFO, a folder or
    // an oversized file in its place gives the defaults (a FIFO would block
    // an ordinary open until a writer came).
    QTemporaryDir dir;
    ASSERT_EQ(::mkfifo(QFile::encodeName(places_path(dir.path())).constData(), 0600), 0);
    EXPECT_EQ(read_places(dir.path()), Places());

    QTemporaryDir folder;
    ASSERT_TRUE(QDir().mkpath(places_path(folder.path())));
    EXPECT_EQ(read_places(folder.path()), Places());

    QTemporaryDir large;
    writeFile(places_path(large.path()), "zip_file=/a.zip\n" + QByteArray(70 * 1024, '#'));
    EXPECT_EQ(read_places(large.path()), Places());
}
