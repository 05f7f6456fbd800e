#pragma once
// The program-error list: the rows of the last program check, in the order
// the rules appended them. Never saved; rebuilt by every check. The list
// window shows it, and commands that need an error-free program ask
// HasErrorRows() before they go on.

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace mirvane {

// Where in a line a row points.
enum ErrorPlace : int16_t {
  ErrorPlaceNone = 0,
  ErrorPlaceContact = 1,
  ErrorPlaceConnection = 2,
  ErrorPlaceCoil = 3,
};

struct ErrorRow {
  int16_t ErrorRowLine = 0;    // ladder line 1..250; 0 = no line
  int16_t ErrorRowPlace = 0;   // ErrorPlace
  int16_t ErrorRowColumn = 0;  // contact or link 1..3 for contact and connection places
  QString ErrorRowText;        // already in the language of the check

  friend bool operator==(const ErrorRow&, const ErrorRow&) = default;
};

// The texts of one displayed row, columns 0..4 of the list grid.
using ErrorRowCells = std::array<QString, 5>;

// The kind shown in column 1 of every row; the refusal of transfers and runs
// looks for it.
inline const QString kErrorRowKind = QStringLiteral("Error");

// Column 2: "--" for no line, else the line as three digits ("007").
QString ErrorRowLineText(int line);
// Column 3: "--", "Contact-n", "Connection-n", "Coil" in the language, empty
// for an unknown place.
QString ErrorRowPlaceText(int place, int column, int languageOffset);
// All five cells of a row.
ErrorRowCells FormatErrorRow(const ErrorRow& row, int languageOffset);

class ProgramErrorList : public QObject {
  Q_OBJECT
 public:
  explicit ProgramErrorList(QObject* parent = nullptr) : QObject(parent) {}

  const std::vector<ErrorRow>& Rows() const { return rows_; }
  // The language the rows were written in (their place texts follow it).
  int LanguageOffset() const { return languageOffset_; }
  // Whether any row is an error row; every row the check adds is one.
  bool HasErrorRows() const { return !rows_.empty(); }

  // Replaces the rows with the result of a check and tells the views.
  void SetRows(std::vector<ErrorRow> rows, int languageOffset);
  // Empties the list (only the header row stays on screen).
  void Clear();

 Q_SIGNALS:
  // The rows were replaced; the list window and the toolbox marks refresh.
  void Refilled();

 private:
  std::vector<ErrorRow> rows_;
  int languageOffset_ = 0;
};

}  // namespace mirvane
