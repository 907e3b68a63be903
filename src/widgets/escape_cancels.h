#pragma once
// Esc in a window of the program acts as the window's Cancel (or Close)
// button, wherever in the window the keyboard is.

class QAbstractButton;
class QWidget;

namespace plexory {

// From now on, an Esc that no control of `window` takes clicks `cancel`.
void escapeClicks(QWidget *window, QAbstractButton *cancel);

} // namespace plexory
