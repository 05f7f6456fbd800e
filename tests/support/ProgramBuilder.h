#pragma once
// Readable ladder fixtures for tests:
//
//   ProgramBuilder b;
//   b.line(0).contact(I(1)).contactNC(M(3)).wire().coil(Q(1));
//   b.line(1).contact(I(2)).junction(kArmLeft | kArmUp).coilOnly(T(1), CoilReset);
//   ProgramData p = b.build();
//
// Lines are zero-based (0..249) like the grid; contact positions are 0..2.
// contact(), contactNC() and wire() fill the next free position of the line
// and give the link after it a straight connection (left + right arms), so a
// chain of them reads as one rung. coil() fills the remaining positions with
// wire first, so `contact(I(1)).coil(Q(1))` is a complete, valid rung;
// coilOnly() writes the three coil cells and nothing else. Faulty ladders are
// made with junction()/link()/cell(), which overwrite whatever is there.

#include "model/ProgramData.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace mirvane::testing {

// An element of the ladder: its kind and its number counted from 1 (Q1 = {Q, 1}).
struct Element {
  ElementKind kind;
  int number;
  int16_t noCode() const { return KindInfo(kind).noCode; }
  int16_t ncCode() const { return KindInfo(kind).ncCode; }
  int16_t numberCode() const { return EncodeNumber(number - 1); }
};

inline Element I(int n) { return {ElementKind::I, n}; }
inline Element J(int n) { return {ElementKind::J, n}; }
inline Element K(int n) { return {ElementKind::K, n}; }
inline Element L(int n) { return {ElementKind::L, n}; }
inline Element Q(int n) { return {ElementKind::Q, n}; }
inline Element U(int n) { return {ElementKind::U, n}; }
inline Element V(int n) { return {ElementKind::V, n}; }
inline Element W(int n) { return {ElementKind::W, n}; }
inline Element M(int n) { return {ElementKind::M, n}; }
inline Element T(int n) { return {ElementKind::T, n}; }
inline Element C(int n) { return {ElementKind::C, n}; }
inline Element A(int n) { return {ElementKind::A, n}; }
inline Element P(int n) { return {ElementKind::P, n}; }
inline Element H(int n) { return {ElementKind::H, n}; }
inline Element TS(int n) { return {ElementKind::TimeSwitch, n}; }  // real-time-clock time switch
inline Element Z(int n) { return {ElementKind::Z, n}; }
inline Element X(int n) { return {ElementKind::X, n}; }

// The coil mode the editor gives a new coil of this kind (trigger for T,
// count for C, enable for H, contactor otherwise).
CoilFunction DefaultCoilMode(ElementKind kind);

class ProgramBuilder {
 public:
  ProgramBuilder() = default;
  explicit ProgramBuilder(const ProgramData& start) : data_(start) {}

  // Selects a line (0..249) and puts the cursor on its contact position 0.
  ProgramBuilder& line(int index);
  // Moves the cursor of the current line to contact position 0..2.
  ProgramBuilder& at(int position);

  ProgramBuilder& contact(Element e);    // normally open
  ProgramBuilder& contactNC(Element e);  // normally closed
  ProgramBuilder& wire();                // horizontal wire through the position
  ProgramBuilder& skip();                // leaves the position (and its link) empty

  // Overwrites the link cell after the position placed last (128 + arms).
  ProgramBuilder& junction(int arms);
  // Overwrites link cell 0..2 of the current line (128 + arms).
  ProgramBuilder& link(int position, int arms);

  // Wires the free positions of the line, then places the coil.
  ProgramBuilder& coil(Element e);
  ProgramBuilder& coil(Element e, CoilFunction mode);
  // Places the coil only (columns 9..11).
  ProgramBuilder& coilOnly(Element e);
  ProgramBuilder& coilOnly(Element e, CoilFunction mode);

  // Raw cell of the current line, or of any line.
  ProgramBuilder& cell(int column, int value);
  ProgramBuilder& cell(int lineIndex, int column, int value);

  // Block table helpers (numbers counted from 1).
  ProgramBuilder& timerPreset1(int timer, std::initializer_list<int> fourDigits);
  ProgramBuilder& hourMeterPreset(int meter, std::initializer_list<int> fiveDigits);
  // Writes the message's 36 bytes from the text (bytes after it become 0).
  ProgramBuilder& softText(int message, std::string_view bytes);
  // Writes one embedded live value (96, type, number, parameter) at position
  // 1..36 of the message; the caller blanks the rest of the field.
  ProgramBuilder& softTextItem(int message, int position, int type, int number, int parameter);
  ProgramBuilder& model(int deviceModelIndex);
  ProgramBuilder& modules(bool extA, bool extB, bool extC);

  ProgramData& data() { return data_; }
  const ProgramData& data() const { return data_; }
  ProgramData build() const { return data_; }

 private:
  ProgramBuilder& place(int16_t elementCode, int16_t numberCode);

  ProgramData data_;
  int line_ = 0;
  int position_ = 0;      // next contact position to fill
  int lastPlaced_ = -1;   // position placed last on this line
};

}  // namespace mirvane::testing
