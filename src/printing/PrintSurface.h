#pragma once
// What every print draws on: the printer (a real one or a PDF file) or, in
// tests, a surface that records what was drawn where. Coordinates are twips
// from the top-left corner of the printable area.

#include <QString>

#include <memory>
#include <stdexcept>

namespace mirvane {

enum class PrintOrientation { Portrait = 1, Landscape = 2 };

// A failure of the print target while a document is open (a printer error).
class PrintError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file a print goes to could not be written (a full disk, no rights): the
// print ends with this one message, and no part of the file is left.
class PrintFileError : public PrintError {
 public:
  using PrintError::PrintError;
};

class PrintSurface {
 public:
  virtual ~PrintSurface() = default;

  // Only a printer breaks pages; other surfaces just count.
  virtual bool IsPrinter() const { return true; }

  // One line of text at the text position; tab characters move to the next
  // tab stop. The position then goes to the left edge of the next line.
  virtual void PrintText(const QString& line) = 0;
  // The horizontal start of the next line (twips); back to 0 after each line.
  virtual void SetCurrentX(int twips) = 0;
  // Puts the text position at `yTwips` (after a drawing); `linesBelow` lines
  // are to follow there, and a printer makes its text small enough for them.
  virtual void SetTextTop(int yTwips, int linesBelow) = 0;
  // One dot of the short print, `diameter` twips across, centred at x, y.
  virtual void SetPoint(int xTwips, int yTwips, int diameterTwips) = 0;
  // Pages already drawn on are kept; a new page that nothing is drawn on
  // before the end of the document is no page.
  virtual void NewPage() = 0;
  virtual void EndDoc() = 0;
};

}  // namespace mirvane
