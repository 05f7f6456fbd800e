#include "platform/ui/QtPrompts.h"

#include "platform/HelpService.h"
#include "platform/ui/TitleWidth.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace mirvane {
namespace {

// Room a window manager takes around a box: borders and the title bar.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 56;
// The text column of a box whose text scrolls.
constexpr int kScrollingTextWidth = 460;

QSize AvailableSize(const QWidget& w) {
  const QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
  const QSize avail = screen ? screen->availableGeometry().size() : QSize(1024, 768);
  return {std::max(1, avail.width() - kFrameWidth), std::max(1, avail.height() - kFrameHeight)};
}


// A message box that never outgrows the screen: a text too long for it
// scrolls inside the box, so its buttons stay on screen. It is also wide
// enough for its title. Qt sizes the box on every show and layout request;
// the fit follows each of them.
class FittedMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  bool event(QEvent* e) override {
    const bool done = QMessageBox::event(e);
    if (e->type() == QEvent::LayoutRequest) Fit();
    return done;
  }
  void showEvent(QShowEvent* e) override {
    QMessageBox::showEvent(e);
    const QSize placed = size();
    Fit();
    // Qt placed the box for its own size; place it again for the fitted one.
    if (!e->spontaneous() && size() != placed && !testAttribute(Qt::WA_Moved)) {
      adjustPosition(parentWidget());
      setAttribute(Qt::WA_Moved, false);
    }
  }
  // The buttons keep the focus; the page keys scroll a long text.
  void keyPressEvent(QKeyEvent* e) override {
    if (area_) {
      QScrollBar* bar = area_->verticalScrollBar();
      switch (e->key()) {
        case Qt::Key_PageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); return;
        case Qt::Key_PageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); return;
        case Qt::Key_Home: bar->triggerAction(QAbstractSlider::SliderToMinimum); return;
        case Qt::Key_End: bar->triggerAction(QAbstractSlider::SliderToMaximum); return;
        default: break;
      }
    }
    QMessageBox::keyPressEvent(e);
  }

 private:
  void Fit() {
    if (!isVisible() || fitting_ || !layout()) return;
    fitting_ = true;
    const QSize avail = AvailableSize(*this);
    if (scrolling_.isEmpty()) {
      // Qt's own size, widened for the title, while it fits.
      int w = std::max(width(), std::min(TitleBarWidth(windowTitle(), this), avail.width()));
      const int h = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(w) : layout()->totalMinimumSize().height();
      if (w <= avail.width() && h <= avail.height()) {
        if (size() != QSize(w, h)) setFixedSize(w, h);
      } else {
        StartScrolling(avail);
      }
    }
    if (!scrolling_.isEmpty()) {
      // Qt unwraps the text whenever it measures the box again.
      if (label_) label_->setWordWrap(true);
      if (size() != scrolling_) setFixedSize(scrolling_);
    }
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    fitting_ = false;
  }

  // Moves the text into a scrolling area of a size that fits.
  void StartScrolling(const QSize& avail) {
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label || layout()->indexOf(label) < 0) {
      // Not the layout this box knows: at least stay on the screen.
      scrolling_ = size().boundedTo(avail);
      return;
    }
    area_ = new QScrollArea(this);
    area_->setObjectName(QStringLiteral("mirvane_msgbox_text"));
    area_->setFrameShape(QFrame::NoFrame);
    area_->setWidgetResizable(true);
    area_->setFocusPolicy(Qt::NoFocus);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    label->setWordWrap(false);
    int textWidth = std::min(label->sizeHint().width(), kScrollingTextWidth);
    delete layout()->replaceWidget(label, area_);
    area_->setWidget(label);
    label->setWordWrap(true);
    label->show();  // a widget moved into a visible area is hidden until shown
    area_->show();
    label_ = label;

    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area_);
    // The box with a text area one pixel high: what the icon, buttons and margins take.
    auto boxFor = [&](int text) {
      area_->setFixedSize(text + bar, 1);
      layout()->activate();
      return layout()->totalMinimumSize();
    };
    QSize chrome = boxFor(textWidth);
    if (chrome.width() > avail.width()) {
      textWidth = std::max(1, textWidth - (chrome.width() - avail.width()));
      chrome = boxFor(textWidth);
    }
    const int textHeight = label->heightForWidth(textWidth);
    const int areaHeight = std::max(1, std::min(textHeight, avail.height() - (chrome.height() - 1)));
    area_->setFixedHeight(areaHeight);
    const int w = std::min(avail.width(), std::max(chrome.width(), TitleBarWidth(windowTitle(), this)));
    if (w > chrome.width()) area_->setFixedWidth(textWidth + bar + w - chrome.width());
    scrolling_ = QSize(w, chrome.height() - 1 + areaHeight);
  }

  QScrollArea* area_ = nullptr;
  QLabel* label_ = nullptr;
  QSize scrolling_;  // the fixed size once the text scrolls
  bool fitting_ = false;
};

QWidget* Owner() {
  QWidget* w = QApplication::activeModalWidget();
  if (!w) w = QApplication::activeWindow();
  return w;
}

// Shows every text as its caller gave it.
class TextsAsGiven final : public PromptTexts {
 public:
  QString Caption(const QString& english) const override { return english; }
  QString Message(const QString& english) const override { return english; }
  std::optional<QString> OkButton() const override { return std::nullopt; }
};

// The English name of a standard button, looked up in our own tables: with
// Qt's translation installed the button already carries Qt's word for it,
// which is not the one the program's tables give.
QString EnglishButtonText(QMessageBox::StandardButton button, const QString& shown) {
  switch (button) {
    case QMessageBox::Ok: return QStringLiteral("OK");
    case QMessageBox::Cancel: return QStringLiteral("Cancel");
    case QMessageBox::Yes: return QStringLiteral("&Yes");
    case QMessageBox::No: return QStringLiteral("&No");
    case QMessageBox::Retry: return QStringLiteral("Retry");
    case QMessageBox::Abort: return QStringLiteral("Abort");
    case QMessageBox::Ignore: return QStringLiteral("Ignore");
    case QMessageBox::Help: return QStringLiteral("Help");
    default: return shown;
  }
}

QMessageBox::Icon ToIcon(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Critical: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

const PromptTexts& QtPrompts::Texts() const {
  static const TextsAsGiven kAsGiven;
  return texts_ ? *texts_ : kAsGiven;
}

PromptAnswer QtPrompts::Message(const QString& text, PromptIcon icon, PromptButtons buttons, const QString& title) {
  return MessageWithHelp(text, icon, buttons, title, 0);
}

PromptAnswer QtPrompts::MessageWithHelp(const QString& text, PromptIcon icon, PromptButtons buttons,
                                        const QString& title, int helpContextId) {
  const PromptTexts& texts = Texts();
  FittedMessageBox box(ToIcon(icon), title.isEmpty() ? kProductTitle : texts.Caption(title), texts.Message(text),
                       QMessageBox::NoButton, Owner());
  QMessageBox::StandardButton escape = QMessageBox::NoButton;
  switch (buttons) {
    case PromptButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      escape = QMessageBox::Ok;
      break;
    case PromptButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      escape = QMessageBox::Cancel;
      break;
    case PromptButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      escape = QMessageBox::No;
      break;
    case PromptButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      escape = QMessageBox::Cancel;
      break;
    case PromptButtons::RetryCancel:
      box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
      escape = QMessageBox::Cancel;
      break;
    case PromptButtons::AbortRetryIgnore:
      box.setStandardButtons(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
      escape = QMessageBox::Abort;
      break;
  }
  box.setEscapeButton(escape);
  QAbstractButton* help = helpContextId > 0 ? box.addButton(QMessageBox::Help) : nullptr;
  const std::optional<QString> ok = texts.OkButton();
  for (QAbstractButton* b : box.buttons()) {
    if (ok && box.standardButton(b) == QMessageBox::Ok) b->setText(*ok);
    else b->setText(texts.Caption(EnglishButtonText(box.standardButton(b), b->text())));
  }
  int r = box.exec();
  // Help shows the topic; the question stays to be answered.
  while (help && box.clickedButton() == help) {
    AppHelp().ShowTopic(helpContextId);
    r = box.exec();
  }
  switch (r) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Retry: return PromptAnswer::Retry;
    case QMessageBox::Abort: return PromptAnswer::Abort;
    case QMessageBox::Ignore: return PromptAnswer::Ignore;
    default: break;
  }
  // Closed with the close box: as the escape button.
  if (buttons == PromptButtons::Ok) return PromptAnswer::Ok;
  if (buttons == PromptButtons::YesNo) return PromptAnswer::No;
  return PromptAnswer::Cancel;
}

std::optional<QString> QtPrompts::Input(const QString& prompt, const QString& title, const QString& defaultText) {
  const PromptTexts& texts = Texts();
  QInputDialog box(Owner());
  box.setWindowTitle(title.isEmpty() ? kProductTitle : texts.Caption(title));
  box.setLabelText(texts.Message(prompt));
  box.setTextValue(defaultText);
  box.setOkButtonText(texts.OkButton().value_or(texts.Caption(EnglishButtonText(QMessageBox::Ok, QString()))));
  box.setCancelButtonText(texts.Caption(QStringLiteral("Cancel")));
  // As the message boxes: wide enough for the title, never beyond the screen.
  const QSize avail = AvailableSize(box);
  box.setMaximumSize(avail);
  box.setMinimumWidth(std::min(TitleBarWidth(box.windowTitle(), &box), avail.width()));
  for (QLabel* label : box.findChildren<QLabel*>()) label->setWordWrap(true);
  if (box.exec() != QDialog::Accepted) return std::nullopt;
  return box.textValue();
}

}  // namespace mirvane
