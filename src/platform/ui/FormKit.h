#pragma once
// The form kit: windows built from twip layout tables. Each control keeps its
// design geometry in twips (15 twips = 1 logical pixel; Qt's high-DPI scaling
// maps logical pixels to the screen), its caption id in the "tag" property and
// its tool-tip id in its tool tip, so ApplyLanguage can translate it once the
// window is built, and the window scaling can shrink it on low screens.

#include "platform/WindowScaling.h"

#include <QRectF>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace mirvane {

// Left, top, width, height in twips.
struct TwipRect {
  double left = 0, top = 0, width = 0, height = 0;
};

// A line of the layout (X1, Y1 to X2, Y2 in twips), optionally etched.
class TwipLine : public QWidget {
 public:
  TwipLine(QWidget* parent, double x1, double y1, double x2, double y2, bool etched);
  double x1, y1, x2, y2;  // current (possibly scaled) twips
  bool etched;
  void UpdateGeometry();

 protected:
  void paintEvent(QPaintEvent*) override;
};

class FormKit {
 public:
  // Gives `window` its client size in twips, its caption and its tag (caption id).
  // A fixed-size window cannot be resized by the user.
  FormKit(QWidget* window, double widthTwips, double heightTwips, const QString& caption = QString(),
          const QString& tag = QString(), bool fixedSize = true);

  QWidget* window() const { return window_; }

  // The common controls; `parent` is the window when null (a frame or picture box otherwise).
  QLabel* Label(const QString& name, TwipRect r, const QString& caption, const QString& tag = QString(),
                QWidget* parent = nullptr);
  QPushButton* Button(const QString& name, TwipRect r, const QString& caption, const QString& tag = QString(),
                      QWidget* parent = nullptr);
  QCheckBox* CheckBox(const QString& name, TwipRect r, const QString& caption, const QString& tag = QString(),
                      QWidget* parent = nullptr);
  QRadioButton* Option(const QString& name, TwipRect r, const QString& caption, const QString& tag = QString(),
                       QWidget* parent = nullptr);
  QGroupBox* Frame(const QString& name, TwipRect r, const QString& caption, const QString& tag = QString(),
                   QWidget* parent = nullptr);
  QLineEdit* TextBox(const QString& name, TwipRect r, const QString& text = QString(), QWidget* parent = nullptr);
  QComboBox* ComboBox(const QString& name, TwipRect r, QWidget* parent = nullptr);
  QListWidget* ListBox(const QString& name, TwipRect r, QWidget* parent = nullptr);
  QLabel* Picture(const QString& name, TwipRect r, QWidget* parent = nullptr);
  TwipLine* Line(const QString& name, double x1, double y1, double x2, double y2, bool etched = false,
                 QWidget* parent = nullptr);

  // Any other widget placed at a twip rectangle (grids, progress bars, scroll bars ...).
  template <class W>
  W* Place(W* widget, const QString& name, TwipRect r, ControlKind kind = ControlKind::Boxed) {
    Register(widget, name, r, kind);
    return widget;
  }

 private:
  // A captioned control of type W, tagged and placed.
  template <class W>
  W* Captioned(const QString& name, TwipRect r, const QString& caption, const QString& tag, QWidget* parent);
  void Register(QWidget* w, const QString& name, TwipRect r, ControlKind kind);
  QWidget* ParentOr(QWidget* parent) const { return parent ? parent : window_; }
  QWidget* window_;
};

// The tool-tip id of a control (kept as its tool tip until ApplyLanguage).
void SetToolTipId(QWidget* control, int id);
// The caption id (or any text) a window or control keeps in its tag.
void SetTag(QObject* object, const QString& tag);

// Adds a tab whose caption id is kept in the tab's data and tool-tip id in its tool tip.
int AddTaggedTab(QTabWidget* tabs, QWidget* page, const QString& caption, int captionId, int toolTipId = 0);

// The design geometry of a kit control or window, in twips.
QRectF TwipGeometry(const QWidget* w);
void SetTwipGeometry(QWidget* w, const QRectF& r);

// Sets every kit control's pixel geometry (and the window's client size) from its twips.
void ApplyTwipGeometry(QWidget* window);

// The window scaling over a kit window; each window calls them once, at load.
void ScaleFormToScreen(QWidget* window, ScaleFactors factors);
void ScaleFormToDPI(QWidget* window, ScaleFactors factors);
void RestorePictureBoxScale(QWidget* control, ScaleFactors factors);

// ScreenScale from the primary screen's height in logical pixels. The DPI is
// taken as 96: Qt's high-DPI scaling already maps logical pixels to the
// screen, so the geometry must not be divided a second time.
ScaleFactors ReadScreenFactors();

}  // namespace mirvane
