#pragma once
// How long operations (loading, building, exporting, reducing colours) tell
// the user where they are. The progress window implements it; the command
// line and tests pass NoProgress or record the calls. Operations call it
// between files or rows, never per pixel.

#include <QString>

namespace plexory {

class Progress {
public:
    virtual ~Progress() = default;
    // The task ("Loading Hud...") and the file or step being worked on.
    virtual void setTask(const QString &) {}
    virtual void setStep(const QString &) {}
    virtual void setMaximum(int) {}
    virtual void setValue(int) {}
    // Whether the bar is shown at all (a single-file build hides it).
    virtual void setBarVisible(bool) {}
};

// Reports nothing.
inline Progress &noProgress()
{
    static Progress none;
    return none;
}

} // namespace plexory
