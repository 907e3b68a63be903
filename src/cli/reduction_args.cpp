/*
 * Reads --method and --dither into ReductionOptions, stopping at the first bad value with a fixed
 * message in *error; an option that is absent leaves its field untouched.
 */
#include "cli/reduction_args.h"

#include <cmath>

namespace plexory::cli {

bool readReductionOptions(const Args &args, ReductionOptions &options, QString *error)
{
    if (args.has(QStringLiteral("method"))) {
        const std::optional<ReductionMethod> method = parseReductionMethod(args.value(QStringLiteral("method")));
        if (!method) {
            *error = QStringLiteral("--method is best or fast");
            return false;
        }
        options.method = *method;
    }
    if (args.has(QStringLiteral("dither"))) {
        bool ok = false;
        const float strength = args.value(QStringLiteral("dither")).toFloat(&ok);
        // toFloat can accept "nan" or "inf", so finiteness is checked besides the range; e.g.
        // "0.5" is kept, "1.5" fails.
        if (!ok || !std::isfinite(strength) || strength < 0.0f || strength > 1.0f) {
            *error = QStringLiteral("--dither takes a strength from 0 to 1");
            return false;
        }
        options.dither = strength;
    }
    return true;
}

} // namespace plexory::cli
