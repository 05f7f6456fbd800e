/*
 * Builds one fixed program through ProgramBuilder, line by line, then adds comments to the built
 * copy. Junction arms must match between neighbouring lines for a branch to look joined, so a
 * change to one line often needs a change to the next.
 */
#include "support/LadderShowcase.h"

#include "support/ProgramBuilder.h"

namespace mirvane::testing {

ProgramData LadderShowcaseProgram() {
  ProgramBuilder b;
  b.line(0).contact(I(1)).contactNC(I(2)).contact(M(3)).coil(Q(1), CoilContactor);
  // The down arm after the first contact meets the up arm at the same link of the next line, which
  // joins the two rungs there.
  b.line(1).contactNC(T(1)).junction(kArmLeft | kArmRight | kArmDown).contact(C(2)).coil(Q(2), CoilImpulse);
  b.line(2).contact(TS(1)).junction(kArmLeft | kArmUp | kArmRight).contactNC(TS(2)).wire().coil(Q(3), CoilSet);
  b.line(3).contact(A(1)).contactNC(P(1)).contact(H(1)).coil(Q(4), CoilReset);
  // Uses coilOnly() after skip(), so the third position stays empty instead of being wired through
  // to the coil; the branch goes down to the next line.
  b.line(4).contact(Z(1)).contactNC(J(4)).junction(kArmLeft | kArmDown).skip().coilOnly(M(1), CoilImpulseRetentive);
  b.line(5).contact(K(2)).wire().junction(kArmLeft | kArmUp | kArmRight | kArmDown).contactNC(L(8))
      .coil(M(2), CoilSetRetentive);
  b.line(6).contact(X(1)).contact(U(1)).contactNC(V(2)).coil(M(64), CoilResetRetentive);
  b.line(7).contact(W(3)).contactNC(M(12)).contact(T(16)).coil(T(1), CoilTrigger);
  b.line(8).contact(I(5)).coil(T(2), CoilReset);
  b.line(9).contact(I(6)).coil(C(1), CoilCount);
  b.line(10).contact(I(7)).coil(C(1), CoilDirection);
  b.line(11).contact(I(8)).coil(C(1), CoilReset);
  b.line(12).contactNC(H(1)).coil(H(1), CoilEnable);
  b.line(13).contact(I(3)).coil(H(2), CoilResetAll);
  b.line(14).contact(I(4)).coil(X(3), CoilContactor);
  b.line(15).contact(I(1)).coil(U(1), CoilContactor);
  ProgramData p = b.build();
  // The index here counts from 0 while the element helpers count from 1: index 2 of M goes with
  // M(3) on the first line.
  p.Comment(ElementKind::I, 0) = QStringLiteral("Start button");
  p.Comment(ElementKind::I, 1) = QStringLiteral("Stop button");
  p.Comment(ElementKind::M, 2) = QStringLiteral("Run latch");
  p.Comment(ElementKind::Q, 0) = QStringLiteral("Pump motor");
  p.Comment(ElementKind::Q, 1) = QStringLiteral("Alarm lamp");
  p.Comment(ElementKind::T, 0) = QStringLiteral("Delay on start");
  p.Comment(ElementKind::C, 1) = QStringLiteral("Box counter");
  p.Comment(ElementKind::TimeSwitch, 0) = QStringLiteral("Working hours");
  p.Comment(ElementKind::A, 0) = QStringLiteral("Tank level high");
  p.LineComments[0] = QStringLiteral("Pump runs while start is held");
  // The line break gives a comment of two text lines; the next one has a letter outside ASCII.
  p.LineComments[1] = QStringLiteral("Alarm lamp toggles\r\nwhen the delay runs out");
  p.LineComments[2] = QString::fromUtf8("Horario de trabajo: lunes a sábado");
  return p;
}

}  // namespace mirvane::testing
