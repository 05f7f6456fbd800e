/*
 * Turns content changes of the document into queued check runs: pending_ joins a burst of changes
 * into one call, and running_ blocks new requests while a check is under way.
 */
#include "check/ProgramCheckScheduler.h"

#include "check/ProgramCheck.h"

namespace mirvane {

ProgramCheckScheduler::ProgramCheckScheduler(ProgramDocument& document, ProgramErrorList& errors,
                                             const int& languageOffset, QObject* parent)
    : QObject(parent), document_(document), errors_(errors), languageOffset_(languageOffset) {
  connect(&document_, &ProgramDocument::contentChanged, this, &ProgramCheckScheduler::Schedule);
}

void ProgramCheckScheduler::Schedule() {
  if (pending_ || running_) return;
  pending_ = true;
  QMetaObject::invokeMethod(
      this, [this] {
        // A direct RunNow has cleared pending_, so the call still in the queue does nothing unless
        // a later change set it again.
        if (pending_) RunNow();
      },
      Qt::QueuedConnection);
}

void ProgramCheckScheduler::RunNow() {
  pending_ = false;
  running_ = true;
  // The used flags the check renews are derived values: announced, but no
  // reason for another check.
  document_.Derive([this](ProgramData& p) { RunProgramCheck(p, languageOffset_, errors_); });
  running_ = false;
  Q_EMIT checked();
}

}  // namespace mirvane
