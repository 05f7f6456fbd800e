#pragma once
// A printer for tests: every document it opens is recorded, and the record
// stays readable after the print has dropped its surface.

#include "printing/PrinterSetup.h"
#include "printing/RecordingSurface.h"
#include "printing/TextPages.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace mirvane {

class RecordingPrinter : public PrinterAccess {
 public:
  int PrinterCount() const override { return 1; }
  Outcome ShowSetupDialog(PrintOrientation, QString*) override { return Outcome::Accepted; }
  std::unique_ptr<PrintSurface> OpenDocument(PrintOrientation o, QString*) override {
    orientation = o;
    documents.push_back(std::make_unique<RecordingSurface>());
    return std::make_unique<Forward>(*documents.back(), failAfterLines);
  }

  RecordingSurface* last() const { return documents.empty() ? nullptr : documents.back().get(); }
  PrintOrientation orientation = PrintOrientation::Landscape;
  int failAfterLines = -1;  // the printer fails at this text line (-1 never)
  std::vector<std::unique_ptr<RecordingSurface>> documents;

 private:
  class Forward : public PrintSurface {
   public:
    Forward(RecordingSurface& to, int failAfter) : to_(to), budget_(failAfter) {}
    void PrintText(const QString& line) override {
      if (budget_ >= 0 && budget_-- == 0) throw PrintError("Printer error");
      to_.PrintText(line);
    }
    void SetCurrentX(int twips) override { to_.SetCurrentX(twips); }
    void SetTextTop(int y, int lines) override { to_.SetTextTop(y, lines); }
    void SetPoint(int x, int y, int d) override { to_.SetPoint(x, y, d); }
    void NewPage() override { to_.NewPage(); }
    void EndDoc() override { to_.EndDoc(); }

   private:
    RecordingSurface& to_;
    int budget_;
  };
};

// The printed lines of each page of a text print, up to its footer.
inline std::vector<QStringList> PageBodies(const RecordingSurface& s) {
  std::vector<QStringList> pages(static_cast<size_t>(s.PageCount()));
  std::vector<bool> footer(pages.size(), false);
  for (const RecordingSurface::Line& l : s.lines) {
    const auto page = static_cast<size_t>(l.page);
    if (l.currentX == kFooterRuleX) footer[page] = true;
    if (!footer[page]) pages[page] << l.text;
  }
  return pages;
}

}  // namespace mirvane
