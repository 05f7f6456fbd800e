#pragma once
// A window manager draws a window's title in its own, often bold and larger,
// font between the window icon and its buttons, and cuts a title that does not
// fit ("Verify...word"). Small dialogs sized by their controls alone are
// widened to hold their whole title.

#include <QString>

class QWidget;

namespace mirvane {

// The width a top-level window needs for `title` in its title bar: the text in
// a bold title font of at least 11 points, and room for the icon and three buttons.
int TitleBarWidth(const QString& title, const QWidget* window);

}  // namespace mirvane
