/*
 * Keeps the rows of the latest check and turns a row into display texts. SetRows stores rows and
 * language together before it emits Refilled, so a view that reads them back on the signal sees a
 * matching pair.
 */
#include "check/ProgramErrorList.h"

#include "model/Language.h"

namespace mirvane {

namespace {
constexpr int kStrContactBase = 4032;     // + column: "Contact-1".. "Contact-3"
constexpr int kStrConnectionBase = 4035;  // + column: "Connection-1".. "Connection-3"
constexpr int kStrCoil = 4039;
}  // namespace

QString ErrorRowLineText(int line) {
  if (line == 0) return QStringLiteral("--");
  return QStringLiteral("%1").arg(line, 3, 10, QLatin1Char('0'));
}

QString ErrorRowPlaceText(int place, int column, int languageOffset) {
  switch (place) {
    case ErrorPlaceNone:
      return QStringLiteral("--");
    case ErrorPlaceContact:
      // Columns count from 1, so contact 1 reads text 4033, one past the base.
      return ResText(kStrContactBase + column, languageOffset);
    case ErrorPlaceConnection:
      return ResText(kStrConnectionBase + column, languageOffset);
    case ErrorPlaceCoil:
      return ResText(kStrCoil, languageOffset);
    default:
      return QString();
  }
}

ErrorRowCells FormatErrorRow(const ErrorRow& row, int languageOffset) {
  return {QString(), kErrorRowKind, ErrorRowLineText(row.ErrorRowLine),
          ErrorRowPlaceText(row.ErrorRowPlace, row.ErrorRowColumn, languageOffset), row.ErrorRowText};
}

void ProgramErrorList::SetRows(std::vector<ErrorRow> rows, int languageOffset) {
  rows_ = std::move(rows);
  languageOffset_ = languageOffset;
  Q_EMIT Refilled();
}

// Goes through SetRows, so the language stays and the views are told.
void ProgramErrorList::Clear() { SetRows({}, languageOffset_); }

}  // namespace mirvane
