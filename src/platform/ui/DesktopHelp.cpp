#include "platform/ui/DesktopHelp.h"

#include "platform/Prompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace mirvane {

HelpBrowserWindow::HelpBrowserWindow() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("Mirvane Help"));
  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("HelpText"));
  browser_->setOpenExternalLinks(true);
  // A button as well as the window's close box: without a window manager there
  // is no close box.
  close_ = new QPushButton(QStringLiteral("Close"), this);
  close_->setObjectName(QStringLiteral("HelpClose"));
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(browser_, 1);
  layout->addLayout(buttons);
  resize(640, 520);
}

void HelpBrowserWindow::ShowPage(const QString& path) {
  browser_->setSource(QUrl::fromLocalFile(path));
  if (!browser_->documentTitle().isEmpty()) setWindowTitle(browser_->documentTitle());
  // Asked for from inside a modal window (F1 in a dialog), the help must be
  // modal too, or the dialog would block it; anywhere else it stays beside
  // the program.
  QWidget* modal = QApplication::activeModalWidget();
  const Qt::WindowModality modality = modal && modal != this ? Qt::ApplicationModal : Qt::NonModal;
  if (modality != windowModality()) {
    hide();
    setWindowModality(modality);
  }
  if (!placed_) {
    // Centred once: without a window manager it would sit in the corner.
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    placed_ = true;
  }
  show();
  raise();
  activateWindow();
}

void HelpBrowserWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

bool DesktopHasHtmlViewer() {
  if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) return false;
  const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (query.isEmpty()) return true;  // no way to ask: leave it to xdg-open
  QProcess p;
  p.start(query, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
  if (!p.waitForFinished(2000)) {
    p.kill();
    p.waitForFinished(500);
    return true;
  }
  return !p.readAllStandardOutput().trimmed().isEmpty();
}

DesktopHelp::DesktopHelp(Prompts& prompts)
    : desktopCanShowHtml(&DesktopHasHtmlViewer),
      openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      prompts_(prompts) {}

DesktopHelp::~DesktopHelp() { delete window_.data(); }

void DesktopHelp::ShowTopic(int contextId) {
  const QString page = HelpPagePath(contextId);
  if (page.isEmpty()) {
    prompts_.Message(QStringLiteral("The help pages are not installed."), PromptIcon::Warning);
    return;
  }
  if (desktopCanShowHtml() && openUrl(QUrl::fromLocalFile(page))) return;
  if (!window_) window_ = new HelpBrowserWindow;
  window_->ShowPage(page);
}

}  // namespace mirvane
