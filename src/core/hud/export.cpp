/*
 * Turns HUD slot sheets into picture files. It provides names and paths for whole sheets and for
 * single frames, the picture an export takes from a slot, the writer for each format, and
 * export_patterns, which writes a set of slots. export_patterns works in two passes. On the
 * calling thread it picks the slots, creates any frame folders and lets PatternExporter decide
 * which files may be written, queuing an ExportJob for each. It then cuts, encodes and writes the
 * jobs on several threads and gathers written paths and failures into an ExportReport in job
 * order. exportFrom serves both export_image and the writing pass.
 */
#include "hud/export.h"

#include "hud/hud_io.h"
#include "imaging/surface.h"
#include "imaging/transparency.h"
#include "util/file_io.h"
#include "util/parallel.h"
#include "util/save_image.h"
#include "writers/save_pcx.h"
#include "writers/save_tga.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace plexory {

// A value outside the four cases leaves the switch just as Bmp does and also gives "bmp".
QString export_extension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Tga:
        return QStringLiteral("tga");
    case ExportFormat::Pcx:
        return QStringLiteral("pcx");
    case ExportFormat::Png:
        return QStringLiteral("png");
    case ExportFormat::Bmp:
        break;
    }
    return QStringLiteral("bmp");
}

// Letter case is ignored, so "PNG" and "Png" both give Png; any other text, an empty one included,
// gives nullopt.
std::optional<ExportFormat> parse_export_format(const QString &text)
{
    const QString lower = text.toLower();
    if (lower == QLatin1String("bmp"))
        return ExportFormat::Bmp;
    if (lower == QLatin1String("tga"))
        return ExportFormat::Tga;
    if (lower == QLatin1String("pcx"))
        return ExportFormat::Pcx;
    if (lower == QLatin1String("png"))
        return ExportFormat::Png;
    return std::nullopt;
}

QString overwrite_question(const QString &file_name)
{
    return QStringLiteral("Overwrite ") + file_name + QStringLiteral(" ?");
}

bool is_existing_folder(const QString &folder)
{
    // An empty name counts as no folder without being looked up.
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

QString output_folder_problem(const QString &folder)
{
    // The checks run in order: first no folder chosen, then a name that is not an existing
    // directory. An empty result means the folder can be used.
    if (folder.isEmpty())
        return select_output_folder_first_message();
    if (!is_existing_folder(folder))
        return output_folder_missing_message();
    return QString();
}

QString join_output_path(const QString &folder, const QString &name)
{
    // A separator is added only when the folder does not already end in one: "out/" with "a" gives
    // "out/a", and "out" with "a" gives "out" + QDir::separator() + "a".
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
        return folder + name;
    return folder + QDir::separator() + name;
}

QString pattern_base(const QString &pattern_file)
{
    // Drops the last four characters, the ".spr" extension: "640hud7.spr" gives "640hud7". A name
    // of four characters or fewer gives an empty string.
    return pattern_file.chopped(std::min<qsizetype>(4, pattern_file.size()));
}

QString pattern_output_name(const QString &pattern_file, ExportFormat format)
{
    // Only three characters are chopped, so the dot stays: "640hud7.spr" with Tga gives
    // "640hud7.tga".
    return pattern_file.chopped(std::min<qsizetype>(3, pattern_file.size())) + export_extension(format);
}

QString pattern_output_path(const QString &folder, const QString &pattern_file, ExportFormat format)
{
    return join_output_path(folder, pattern_output_name(pattern_file, format));
}

QString frame_output_name(const QString &item_name, ExportFormat format)
{
    return item_name + QLatin1Char('.') + export_extension(format);
}

QString split_output_path(const QString &folder, const QString &pattern_file, const QString &item_name,
                          ExportFormat format)
{
    // Frames go into a folder named after their sheet: the folder, "640hud7.spr", "Number 0" and
    // Png give folder/640hud7/Number 0.png.
    return join_output_path(join_output_path(folder, pattern_base(pattern_file)),
                            frame_output_name(item_name, format));
}

QList<std::pair<int, QString>> split_frame_names(const HudModel &hud, int slot)
{
    // Lists the entries drawn from this slot's sheet in catalogue order, under file names that are
    // unique whatever their letter case. A taken name gets its group appended without the "Hud ("
    // wrapper, and then a number from 2 upwards if needed. Example: for 640hud7.spr, "C4" of group
    // 2 (index 80) keeps its name, while "C4" of group 5 (index 122) becomes "C4 (Items)".
    QList<std::pair<int, QString>> names;
    // Names are compared in lower case so that two frames differing only in letter case cannot map
    // to the same file where the file system ignores case.
    QSet<QString> taken; // lower case
    const QString file = slot_info(slot).file;
    // Bounded by both item_count and kItemCount, because add_item lets item_count grow past the
    // array.
    for (int i = 0; i < hud.item_count && i < kItemCount; ++i) {
        const HudItem &item = hud.items[i];
        if (item.pattern_file != file)
            continue;
        QString name = item.name;
        if (taken.contains(name.toLower())) {
            QString group = group_name(item.group);
            if (group.startsWith(QLatin1String("Hud (")) && group.endsWith(QLatin1Char(')')))
                group = group.mid(5).chopped(1);
            const QString grouped = item.name + QStringLiteral(" (") + group + QLatin1Char(')');
            name = grouped;
            for (int n = 2; taken.contains(name.toLower()); ++n)
                name = grouped + QLatin1Char(' ') + QString::number(n);
        }
        taken.insert(name.toLower());
        names.append({i, name});
    }
    return names;
}

namespace {

// The sheet's indexes as an 8-bit picture, with entry 255 see-through when
// asked for on an alphatest sheet.
QImage indexedSheet(const HudModel &hud, int slot, bool see_through_alpha)
{
    QImage sheet = sprite_indexed_picture(encode_slot(hud, slot));
    // Only alphatest sheets are changed, and a null sheet is passed back untouched.
    if (see_through_alpha && slot_info(slot).texture_format == ALPHATEST && !sheet.isNull())
        sheet.setColor(255, rgbOnly(sheet.color(255)));
    return sheet;
}

QImage exportFrom(const QImage &sheet, const HudModel &hud, int slot, const QRect &rect,
                  const PictureExportOptions &options)
{
    // Outside the sheet a frame shows black: index 0 of an 8-bit picture
    // asked for as such, while a sheet merely held as indexes turns to
    // colour first.
    const bool heldIndexed = sheet.format() == QImage::Format_Indexed8 &&
                             !(options.indexed && format_takes_indexed(options.format));
    // The colour conversion is paid for only when the rectangle leaves the sheet; inside the
    // sheet, the 8-bit picture is cut as is.
    const QImage whole = heldIndexed && !sheet.rect().contains(rect) ? toSurfaceFormat(sheet) : sheet;
    // A rectangle covering the whole sheet returns the sheet itself without copying it.
    QImage part = rect == whole.rect() ? whole : whole.copy(rect);
    // The see-through step applies only to PNG in colour, with see_through_alpha set, on an
    // alphatest slot; every other case returns the cut rectangle unchanged.
    if (options.indexed || options.format != ExportFormat::Png || !options.see_through_alpha ||
        slot_info(slot).texture_format != ALPHATEST)
        return part;
    // The slot's see-through colour, or black when slot_see_through gives none, is handed to
    // see_through_as_alpha together with the cut picture.
    return see_through_as_alpha(part, fromQRgb(slot_see_through(hud, slot).value_or(qRgb(0, 0, 0))));
}

QImage sheetFor(const HudModel &hud, int slot, const PictureExportOptions &options)
{
    // An indexed export in a format that takes indexes starts from the encoded sheet; the
    // see-through flag is passed on only for PNG with see_through_alpha set.
    if (options.indexed && format_takes_indexed(options.format))
        return indexedSheet(hud, slot, options.format == ExportFormat::Png && options.see_through_alpha);
    // Otherwise the export starts from the slot surface's current image.
    return hud.patterns[slot].Image();
}

} // namespace

QImage export_image(const HudModel &hud, int slot, const QRect &rect, const PictureExportOptions &options)
{
    // A slot out of range gives a null image; any other slot goes through the same sheetFor and
    // exportFrom steps that export_patterns uses.
    if (slot < 0 || slot >= kSlotCount)
        return {};
    return exportFrom(sheetFor(hud, slot, options), hud, slot, rect, options);
}

bool write_export_picture(const QImage &image, const QString &path, ExportFormat format, bool compress,
                          QString *error)
{
    switch (format) {
    case ExportFormat::Tga:
        // TGA and PNG receive the image as given, while PCX always receives it in the surfaces'
        // format.
        return SaveTGA().SaveTGAinFile(path, image, compress, error);
    case ExportFormat::Pcx:
        return SavePCX().SavePCXinFile(path, toSurfaceFormat(image), compress, error);
    case ExportFormat::Png:
        return saveImageAtomic(image, path, "png", error);
    case ExportFormat::Bmp:
        break;
    }
    // BMP keeps an 8-bit picture indexed and writes anything else as 24-bit RGB888, which drops
    // any alpha channel.
    if (image.format() == QImage::Format_Indexed8)
        return saveImageAtomic(image, path, "bmp", error);
    return saveImageAtomic(image.convertToFormat(QImage::Format_RGB888), path, "bmp", error);
}

namespace {

// Creates one folder. False with "<path>: <reason>" in *error.
bool make_folder(const QString &path, QString *error)
{
    std::error_code ec;
    const std::filesystem::path native(QFile::encodeName(path).toStdString());
    // create_directory reports false when the path already exists, so the is_directory test
    // accepts a folder that was already there.
    if (std::filesystem::create_directory(native, ec) || std::filesystem::is_directory(native))
        return true;
    QString reason = ec ? QString::fromLocal8Bit(ec.message().c_str()) : QString();
    // With no error code, or when something already exists at the path, the reason given is the
    // fixed text about a file in the way.
    if (!ec || std::filesystem::exists(native))
        reason = QStringLiteral("a file of that name is in the way");
    *error = path + QStringLiteral(": cannot create folder: ") + reason;
    return false;
}

// One picture an export writes: a rectangle of a sheet, to a path.
struct ExportJob {
    // Each job holds its own QImage handle; implicit sharing keeps a slot's sheet in memory once,
    // however many frame jobs refer to it.
    QImage sheet;
    int slot;
    QRect rect;
    QString path;
};

// Decides, in order and on the calling thread (the question may show a
// window), which pictures are written; the existing-file rule and the
// user's answers are final before anything is written.
class PatternExporter {
public:
    // Only references are kept, so the options, the ask callback and the report must outlive the
    // exporter, as they do inside export_patterns.
    PatternExporter(const PatternExportOptions &options, const OverwriteAsk &ask, ExportReport &report)
        : m_options(options), m_ask(ask), m_report(report)
    {
    }

    // Queues `rect` of `sheet` for `path` unless the existing-file rule says otherwise.
    void exportPicture(const QImage &sheet, int slot, const QRect &rect, const QString &path,
                       const QString &file_name)
    {
        // The rule is consulted only for paths that already exist, so the user is never asked
        // about a new file.
        if (QFileInfo::exists(path) && !mayOverwrite(file_name)) {
            // Declined paths go to skipped, not to failures.
            m_report.skipped << path;
            return;
        }
        jobs.push_back({sheet, slot, rect, path});
    }

    std::vector<ExportJob> jobs;

private:
    bool mayOverwrite(const QString &file_name) const
    {
        switch (m_options.if_exists) {
        case IfExists::Overwrite:
            return true;
        case IfExists::Ask:
            // Under Ask, an empty callback counts as no, so existing files are skipped when there
            // is nobody to ask.
            return m_ask && m_ask(file_name);
        case IfExists::Skip:
            break;
        }
        return false;
    }

    const PatternExportOptions &m_options;
    const OverwriteAsk &m_ask;
    ExportReport &m_report;
};

} // namespace

ExportReport export_patterns(const HudModel &hud, const QList<int> &pattern_slots, const QString &folder,
                             const PatternExportOptions &options, Progress &progress, const OverwriteAsk &ask)
{
    // Out-of-range and repeated slots are dropped and the rest sorted, so files are queued in
    // ascending slot order: {5, 2, 5, 40} gives {2, 5}.
    QList<int> chosen;
    for (int slot : pattern_slots) {
        if (slot >= 0 && slot < kSlotCount && !chosen.contains(slot))
            chosen << slot;
    }
    std::sort(chosen.begin(), chosen.end());

    ExportReport report;
    PatternExporter exporter(options, ask, report);
    // The first pass counts slots; the maximum is reset to the job count before writing starts.
    progress.setTask(exporting_patterns_task());
    progress.setMaximum(int(chosen.size()));
    progress.setValue(0);

    // These options are fixed once and used by every job, so all pictures of one export share
    // format, indexing and alpha handling.
    const PictureExportOptions pictures{options.format, options.indexed, options.see_through_alpha};
    for (int slot : chosen) {
        const QString entry = slot_info(slot).file;
        // The TGA writer reads a sheet still held as the indexes it was
        // loaded as without a colour copy of it being made.
        const QImage sheet = options.format == ExportFormat::Tga ? hud.patterns[slot].ImageAsHeld()
                                                                 : sheetFor(hud, slot, pictures);
        progress.setStep(pattern_output_name(entry, options.format));

        // Whole-sheet mode queues one job per slot, covering the sheet's own rectangle.
        if (!options.split) {
            exporter.exportPicture(sheet, slot, sheet.rect(), pattern_output_path(folder, entry, options.format),
                                   pattern_output_name(entry, options.format));
        } else {
            const QString sub_folder = join_output_path(folder, pattern_base(entry));
            QString error;
            // Whether the folder already existed is noted before creating it, so created_folders
            // lists only folders this export made.
            const bool existed = QFileInfo(sub_folder).isDir();
            if (!existed && !make_folder(sub_folder, &error)) {
                // When the folder cannot be made, the error is recorded once and none of that
                // slot's frames are queued.
                report.failures << error;
            } else {
                if (!existed)
                    report.created_folders << sub_folder;
                for (const auto &[i, name] : split_frame_names(hud, slot)) {
                    const HudItem &item = hud.items[i];
                    // Each frame job shares the slot's sheet; its rectangle is cut later, on a
                    // writing thread.
                    exporter.exportPicture(sheet, slot, QRect(item.x, item.y, item.width, item.height),
                                           split_output_path(folder, entry, name, options.format),
                                           frame_output_name(name, options.format));
                }
            }
        }
    }

    // Encoding and writing take most of the time. Writing waits on the disk
    // (a file system flushes each file renamed over an old one, and may
    // discard the old one's blocks), so more threads than cores keep both
    // the cores and the disk busy.
    const std::vector<ExportJob> &jobs = exporter.jobs;
    progress.setMaximum(int(jobs.size()));
    // One result element per job lets each thread write only its own entries. char is used instead
    // of bool because std::vector<bool> packs bits, so neighbouring elements written from
    // different threads would share storage.
    std::vector<QString> errors(jobs.size());
    std::vector<char> written(jobs.size(), 0);
    constexpr std::size_t kWritingThreads = 4;
    // At least four threads run, even on machines with fewer cores.
    forEachOnThreads(
        std::max(coreCount(), kWritingThreads), jobs.size(),
        [&](std::size_t i) {
            const ExportJob &job = jobs[i];
            // Cutting, encoding and writing all happen here, on the writing thread, not while the
            // jobs are queued.
            written[i] = write_export_picture(exportFrom(job.sheet, hud, job.slot, job.rect, pictures), job.path,
                                              options.format, options.compress, &errors[i]);
        },
        [&](std::size_t done) { progress.setValue(int(done)); });
    // Set to the full count after the threads return, so the progress ends complete.
    progress.setValue(int(jobs.size()));
    // Results are gathered in job order rather than in the order jobs finished, so the report
    // lists paths by slot and then by catalogue order.
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (written[i])
            report.written << jobs[i].path;
        else
            report.failures << errors[i];
    }
    return report;
}

} // namespace plexory
