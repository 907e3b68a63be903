/*
 * Starts the program by setting the application's name, version and icon, reading the --game and
 * --measure-startup options, building the main window and running the event loop. The program is
 * quit by the closing splash, not by the last window closing. With --game the folder is made
 * absolute, given a trailing slash and used for this run only.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QIcon>
#include <QTextStream>
#include <QTimer>

int main(int argc, char **argv)
{
    QElapsedTimer startup;
    startup.start();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Plexory"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/plexory.png")));
    // The closing splash ends the program, not the main window's closing.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plexory, a HUD editor for Counter-Strike 1.6"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption gameOption(
        QStringLiteral("game"),
        QStringLiteral("Use DIR as the game folder for this run (config.dat is neither read nor written)."),
        QStringLiteral("DIR"));
    const QCommandLineOption measureOption(
        QStringLiteral("measure-startup"),
        QStringLiteral("Print the milliseconds from start to the first painted preview, then exit."));
    parser.addOption(gameOption);
    parser.addOption(measureOption);
    parser.process(app);

    const qint64 appMs = startup.elapsed();
    plexory::MainWindow form(plexory::Settings::standard());
    const qint64 windowMs = startup.elapsed();
    // A window that did not load, as on a screen too small for it, ends the program with status 1
    // before anything is shown.
    if (!form.loaded())
        return 1;
    if (parser.isSet(gameOption)) {
        QString folder = QDir(parser.value(gameOption)).absolutePath();
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        form.setGameFolder(folder);
    }
    if (parser.isSet(measureOption)) {
        // Keeps window activation from starting the search for a game folder during the measured
        // run.
        form.setLocateOnActivate(false);
        form.measureFirstPaint(startup, [appMs, windowMs](qint64 ms) {
            QTextStream(stdout) << "first paint after " << ms << " ms (application " << appMs << " ms, window made "
                                << windowMs << " ms)\n";
            // Exiting from a zero-delay timer lets the paint that reported finish before the event
            // loop stops.
            QTimer::singleShot(0, qApp, [] { QApplication::exit(0); });
        });
    }
    form.show();
    return QApplication::exec();
}
