#pragma once
// Writing pattern slots and frames out as BMP, PNG, TGA or PCX pictures: output
// names, the existing-file rules, the sub-folders of split exports and the
// texts the export windows show. No windows here: the caller answers the
// overwrite question through a callback and shows the report.

#include "hud/catalogue.h"
#include "util/progress.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace plexory {

enum class ExportFormat { Bmp, Tga, Pcx, Png };

// "bmp", "tga", "pcx" or "png".
QString export_extension(ExportFormat format);
// The format for "bmp", "tga", "pcx" or "png" (any letter case); nullopt otherwise.
std::optional<ExportFormat> parse_export_format(const QString &text);

// What to do when an output file is already there.
enum class IfExists { Skip, Ask, Overwrite };

// The texts of the export windows, exactly as the user reads them.
inline QString select_output_folder_first_message() { return QStringLiteral("Select Output Folder First !"); }
inline QString output_folder_missing_message() { return QStringLiteral("Output Folder Doesn't Exist !"); }
inline QString select_patterns_message() { return QStringLiteral("Select Pattern/s To Export !"); }
inline QString exporting_patterns_task() { return QStringLiteral("Exporting Pattern/s..."); }
inline QString patterns_exported_message() { return QStringLiteral("Pattern/s Successfully Exported !"); }
inline QString frame_exported_message() { return QStringLiteral("Frame Exported Successfully !"); }
// "Overwrite " + file name + " ?".
QString overwrite_question(const QString &file_name);

// The two output folders the export windows remember for the rest of the
// run (never saved). The folder chooser's "Ok" sets one of them.
struct ExportFolders {
    QString pattern;
    QString frame;
};

// Whether `folder` names an existing folder (an empty text never does).
bool is_existing_folder(const QString &folder);
// The message that stops an export for the typed output folder: "Select
// Output Folder First !" when it is empty, "Output Folder Doesn't Exist !"
// when it names no folder, or an empty text when the folder is usable.
QString output_folder_problem(const QString &folder);

// `folder` followed by `name` with one separator between them, whether or
// not the folder text already ends with one.
QString join_output_path(const QString &folder, const QString &name);

// The base of a pattern file name: "640hud1.spr" -> "640hud1".
QString pattern_base(const QString &pattern_file);
// File name of a whole exported pattern: "640hud1.spr" -> "640hud1.bmp".
QString pattern_output_name(const QString &pattern_file, ExportFormat format);
// Folder/640hud1.bmp.
QString pattern_output_path(const QString &folder, const QString &pattern_file, ExportFormat format);
// File name of an exported frame: the item's name unchanged, a dot and the
// extension ("Knife.tga", ".50.bmp").
QString frame_output_name(const QString &item_name, ExportFormat format);
// Folder/640hud10/Knife.tga: one frame of a pattern split into frames.
QString split_output_path(const QString &folder, const QString &pattern_file, const QString &item_name,
                          ExportFormat format);

// The frames of pattern slot `slot` as a split export names them: every
// catalogue entry of the pattern, in catalogue order, with its file name
// without extension. Each gets its own name: when names clash (letter case
// ignored, as on some file systems), the first keeps its name and each
// later one gets its group's name appended ("Glock18 (Killed)" for the
// entry of "Hud (Killed)", "C4 (Items)"), then a number should that clash too.
QList<std::pair<int, QString>> split_frame_names(const HudModel &hud, int slot);

// How a picture is taken out of its sheet. `indexed` (BMP and PNG only):
// 8 bits with the sheet's own 256 palette entries and indexes, exactly as a
// build writes them. `see_through_alpha` (PNG only): on alphatest sheets the
// see-through pixels get alpha 0 (with `indexed`, palette entry 255 does).
struct PictureExportOptions {
    ExportFormat format = ExportFormat::Bmp;
    bool indexed = false;
    bool see_through_alpha = true;
};
// Whether the format can be written as 8 bits keeping the palette.
inline bool format_takes_indexed(ExportFormat format)
{
    return format == ExportFormat::Bmp || format == ExportFormat::Png;
}

// The picture an export writes for `rect` of slot
// `slot`, following `options`: the slot's pixels in RGB32, ARGB32 when see-
// through pixels become alpha 0, or an 8-bit picture with the sheet's
// palette as its colour table.
QImage export_image(const HudModel &hud, int slot, const QRect &rect, const PictureExportOptions &options);

// Writes `image` to `path` in `format`: BMP at 24 bits per pixel (8 bits
// with its colour table for an 8-bit picture), PNG as it is (alpha and
// colour table kept), TGA and
// PCX through their writers with run-length packing when `compress` is set
// (BMP ignores it). An existing file is replaced through a temporary file,
// so a failure leaves it as it was. Returns false and sets *error to
// "<path>: <reason>" on failure.
bool write_export_picture(const QImage &image, const QString &path, ExportFormat format, bool compress,
                          QString *error = nullptr);

struct PatternExportOptions {
    ExportFormat format = ExportFormat::Bmp;
    bool indexed = false;          // see PictureExportOptions
    bool see_through_alpha = true; // see PictureExportOptions
    bool compress = false;
    bool split = false; // one picture per catalogue item of the pattern
    IfExists if_exists = IfExists::Ask;
};

// Asked, under IfExists::Ask, before an existing file is replaced; given the
// file name alone ("640hud1.bmp", "Knife.tga"). True means overwrite.
using OverwriteAsk = std::function<bool(const QString &file_name)>;

struct ExportReport {
    QStringList written;        // paths written
    QStringList skipped;        // existing paths left alone (rule or answer)
    QStringList created_folders; // sub-folders made for split exports
    QStringList failures;       // "<path>: <reason>", one per folder or file that failed
    bool ok() const { return failures.isEmpty(); }
};

// Exports the pattern slots listed in `pattern_slots` (0 to 29, taken in ascending
// order, duplicates once) into `folder`, which must exist. Whole patterns go
// to pattern_output_path; split exports create Folder/<base> when missing
// (also for a pattern without items) and write every catalogue entry whose
// pattern_file equals the slot's file name, in catalogue order, to
// Folder/<base>/ under the name split_frame_names gives it. Each existing file is decided alone by
// `options.if_exists` (Ask calls `ask`; without `ask`, Ask skips). Progress:
// task "Exporting Pattern/s...", maximum the number of patterns, the step
// the whole-pattern file name, the value the patterns done so far. A folder
// or file that cannot be made is reported and the export goes on with the
// rest.
ExportReport export_patterns(const HudModel &hud, const QList<int> &pattern_slots, const QString &folder,
                             const PatternExportOptions &options, Progress &progress = noProgress(),
                             const OverwriteAsk &ask = {});

} // namespace plexory
