#pragma once
// Keeps out of a text box whose text goes to a program file every character
// the active code page cannot hold, so none turns into "?" on the way: a typed
// key, a paste (keyboard, the box's own menu, the middle button), a dropped
// text and an input method's text are all looked at. The refused characters
// are named in a message in the chosen language, once per refusal; the rest of
// a paste goes in.

#include <QClipboard>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QContextMenuEvent;
class QMenu;
class QWidget;

namespace mirvane {

class CodePageGuard : public QObject {
 public:
  using Inserter = std::function<void(const QString&)>;

  // For a QLineEdit or a QPlainTextEdit. `languageOffset` gives the language
  // of the message when one is shown. `insert` puts the kept part of a paste
  // into the box (a box that filters its pastes passes its own way); without
  // it the text goes in at the cursor, over the selection.
  CodePageGuard(QWidget* box, std::function<int()> languageOffset, Inserter insert = {});

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ReadOnly() const;
  // A paste of `text`: false when it may go in as it is (the box pastes it
  // itself); otherwise what it can hold is inserted here, after the message.
  bool PasteChecked(const QString& text);
  void PasteFrom(QClipboard::Mode mode);
  void Insert(const QString& text);
  void ShowMenu(QContextMenuEvent* event);
  void Refuse(const QStringList& characters);

  QWidget* box_;
  std::function<int()> languageOffset_;
  Inserter insert_;
};

// Installs the guard on `box`; it belongs to the box.
CodePageGuard* InstallCodePageGuard(QWidget* box, std::function<int()> languageOffset,
                                    CodePageGuard::Inserter insert = {});

// The Paste entry of the standard context menu `menu` of `box` (a QLineEdit or
// a QPlainTextEdit), taken off the box's own paste so that a filter can wire
// its own; nullptr when the menu has none.
QAction* TakePasteAction(QMenu* menu, QWidget* box);

// The refusal message in the language, naming `characters`.
QString RefusedCharactersText(const QStringList& characters, int languageOffset);

}  // namespace mirvane
