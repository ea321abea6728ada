/*
 * Both constructors only pass the parent, and any caption, on to QGroupBox.
 */
#include "frame.h"

namespace platform {

Frame::Frame(QWidget* parent) : QGroupBox(parent) {}

Frame::Frame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

} // namespace platform
