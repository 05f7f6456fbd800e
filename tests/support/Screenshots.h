#pragma once
// Pictures of windows for looking at by eye: taken only when MIRVANE_SHOT_DIR
// names a folder, so ordinary test runs write nothing.

#include <QString>

class QWidget;

namespace mirvane::test {

// The folder named by MIRVANE_SHOT_DIR (created), or empty when it is not set.
QString ShotDir();
// Saves `w` as <ShotDir>/<name>.png when pictures are wanted.
void Shot(QWidget& w, const QString& name);

}  // namespace mirvane::test
