#pragma once
// The program check after a burst of edits: every change of the program's
// content asks for a check, and one queued run serves all the changes made
// before the event loop turns again. The error list and the command state
// follow from its result (ProgramErrorList::Refilled and `checked`).

#include "check/ProgramErrorList.h"
#include "model/ProgramDocument.h"

#include <QObject>

namespace mirvane {

class ProgramCheckScheduler : public QObject {
  Q_OBJECT

 public:
  // `languageOffset` is read at each run (the rows are written in the language of the moment).
  ProgramCheckScheduler(ProgramDocument& document, ProgramErrorList& errors, const int& languageOffset,
                        QObject* parent = nullptr);

  // Runs the check now (a command that needs its result at once); a run still
  // queued is then not needed and is dropped.
  void RunNow();
  // A run is queued.
  bool pending() const { return pending_; }

 Q_SIGNALS:
  // A check ran: the used flags and the error list are current.
  void checked();

 private:
  void Schedule();

  ProgramDocument& document_;
  ProgramErrorList& errors_;
  const int& languageOffset_;
  bool pending_ = false;
  bool running_ = false;
};

}  // namespace mirvane
