#pragma once

class QWidget;

namespace bench {

// Processes events until `target` has received a paint event (at most `limitSeconds`)
// and returns how many it received: 0 means the measured work painted nothing, and the
// run must fail rather than report a figure without its paint.
int processUntilPainted(QWidget* target, double limitSeconds = 30.0);

} // namespace bench
