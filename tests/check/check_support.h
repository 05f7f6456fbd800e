#pragma once
// Helpers of the program check tests: rows as the list shows them.

#include "check/ProgramCheck.h"
#include "support/ProgramBuilder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace mirvane::testing {

constexpr int kEnglish = 0, kPortuguese = 900, kPolish = 1800, kSpanish = 2700;

// A row as the user sees it: the column only counts for contact and connection rows.
struct Row {
  int line;
  int place;
  int column;
  std::string text;
  friend bool operator==(const Row&, const Row&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << "{" << r.line << ", " << r.place << ", " << r.column << ", \"" << r.text << "\"}";
  }
};

inline std::vector<Row> Shown(const std::vector<ErrorRow>& rows) {
  std::vector<Row> out;
  for (const ErrorRow& r : rows) {
    const bool columnShown = r.ErrorRowPlace == ErrorPlaceContact || r.ErrorRowPlace == ErrorPlaceConnection;
    out.push_back({r.ErrorRowLine, r.ErrorRowPlace, columnShown ? r.ErrorRowColumn : 0, r.ErrorRowText.toStdString()});
  }
  return out;
}

inline std::vector<Row> RulesOf(const ProgramBuilder& b, int language) {
  return Shown(CheckProgramRules(b.data(), language));
}

// Place shorthands.
constexpr int kNone = ErrorPlaceNone, kContact = ErrorPlaceContact, kConnection = ErrorPlaceConnection,
              kCoil = ErrorPlaceCoil;

}  // namespace mirvane::testing
