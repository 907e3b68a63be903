/*
 * Keeps the undo and redo stacks of canvas steps and the running byte total of their pixels, which
 * record, trim and clear keep in step with the two deques.
 */
#include "editor/history.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace plexory {

void History::record(const QImage &before, const QRect &area)
{
    const QRect kept = area & before.rect();
    if (kept.isEmpty())
        return;
    // A new step ends every redo chain, so the redo entries' bytes leave the total with them.
    for (const Step &s : m_redo)
        m_bytes -= s.bytes();
    m_redo.clear();
    Step step{kept, before.copy(kept)};
    m_bytes += step.bytes();
    m_undo.push_back(std::move(step));
    trim();
}

void History::trim()
{
    // The size check above one keeps the newest step even when it alone exceeds kMaxBytes.
    while (m_undo.size() > 1 &&
           (static_cast<int>(m_undo.size()) > kMaxSteps || m_bytes > kMaxBytes)) {
        m_bytes -= m_undo.front().bytes();
        m_undo.pop_front();
    }
}

QRect History::swap(QImage &canvas, Step &step)
{
    const QRect &a = step.area;
    if (!canvas.rect().contains(a) || step.pixels.format() != canvas.format())
        return {};
    // Rows are copied as four bytes per pixel, the step's pixels having the canvas's format as
    // checked above.
    const size_t rowBytes = static_cast<size_t>(a.width()) * 4;
    std::vector<uchar> row(rowBytes);
    for (int y = 0; y < a.height(); ++y) {
        uchar *c = canvas.scanLine(a.y() + y) + static_cast<size_t>(a.x()) * 4;
        uchar *s = step.pixels.scanLine(y);
        // A three-way swap through the row buffer leaves the step holding the state the canvas
        // just left, so the same entry then serves the opposite action.
        std::memcpy(row.data(), c, rowBytes);
        std::memcpy(c, s, rowBytes);
        std::memcpy(s, row.data(), rowBytes);
    }
    return a;
}

QRect History::undo(QImage &canvas)
{
    if (m_undo.empty())
        return {};
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    const QRect changed = swap(canvas, step);
    m_redo.push_back(std::move(step));
    return changed;
}

QRect History::redo(QImage &canvas)
{
    if (m_redo.empty())
        return {};
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    const QRect changed = swap(canvas, step);
    m_undo.push_back(std::move(step));
    return changed;
}

void History::clear()
{
    m_undo.clear();
    m_redo.clear();
    m_bytes = 0;
}

} // namespace plexory
