#pragma once
// Opens help pages in the desktop's browser, or in a small help window of our
// own when the desktop has no program for them.

#include "platform/HelpService.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;
class QTextBrowser;
class QUrl;

namespace mirvane {

class Prompts;

// The help window used when no browser can show the pages.
class HelpBrowserWindow : public QWidget {
  Q_OBJECT

 public:
  HelpBrowserWindow();
  void ShowPage(const QString& path);
  QTextBrowser* browser() const { return browser_; }
  QPushButton* closeButton() const { return close_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QTextBrowser* browser_;
  QPushButton* close_;
  bool placed_ = false;
};

class DesktopHelp final : public HelpService {
 public:
  explicit DesktopHelp(Prompts& prompts);
  ~DesktopHelp() override;
  void ShowTopic(int contextId) override;

  // Whether the desktop has a program for HTML pages, and the opener itself;
  // tests replace both.
  std::function<bool()> desktopCanShowHtml;
  std::function<bool(const QUrl&)> openUrl;

  // Our own window, once a page was shown in it.
  HelpBrowserWindow* helpWindow() const { return window_; }

 private:
  Prompts& prompts_;
  QPointer<HelpBrowserWindow> window_;
};

// True when xdg-open is there and a program is registered for HTML pages
// (xdg-open itself succeeds even when no program can show the page).
bool DesktopHasHtmlViewer();

}  // namespace mirvane
