#pragma once
// The frame editor's history: undo and redo of whole steps (a stroke, a
// shape, a fill, a pan, a flip, an "Image" operation). A step keeps the
// pixels of the rectangle it changed; undoing swaps them with the canvas's,
// so the same entry then redoes. At most kMaxSteps steps and kMaxBytes of
// kept pixels stay; beyond either, the oldest steps are dropped (the newest
// step always stays). Recording a step clears what could be redone.

#include <QImage>
#include <QRect>
#include <cstdint>
#include <deque>

namespace plexory {

class History {
public:
    static constexpr int kMaxSteps = 100;
    static constexpr std::int64_t kMaxBytes = std::int64_t{64} << 20;

    // Records a step that changed `area` of the canvas; `before` is the
    // whole canvas as it stood before the step. An empty area (clipped to
    // `before`) records nothing and keeps what could be redone.
    void record(const QImage &before, const QRect &area);

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    int undoSteps() const { return static_cast<int>(m_undo.size()); }
    int redoSteps() const { return static_cast<int>(m_redo.size()); }
    // Bytes of pixels kept for undo and redo together.
    std::int64_t bytes() const { return m_bytes; }

    // Undoes (redoes) the latest step on `canvas`, which must be the size
    // the steps were recorded at. Returns the area changed, empty when there
    // was nothing to undo (redo).
    QRect undo(QImage &canvas);
    QRect redo(QImage &canvas);

    void clear();

private:
    struct Step {
        QRect area;
        QImage pixels; // the other state of `area`: before (undo) or after (redo)
        std::int64_t bytes() const { return pixels.sizeInBytes(); }
    };
    static QRect swap(QImage &canvas, Step &step);
    void trim();

    std::deque<Step> m_undo; // oldest first
    std::deque<Step> m_redo; // latest undone last
    std::int64_t m_bytes = 0;
};

} // namespace plexory
