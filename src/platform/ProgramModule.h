#pragma once
// A module of the program: a shared library loaded on its first use, so that
// the libraries only it needs (the Qt serial and network code, the printing
// code) are not loaded at every start. A module is looked for only where the
// program's own files are: beside the program, in the installed library
// folder, and, for a program inside the build tree (tests and benchmarks live
// in folders of their own), where the build put it. An installed program
// never loads a file from where it was built.

#include <QMutex>
#include <QStringList>

namespace mirvane {

// Where a module is, and how it is opened.
struct ModulePlace {
  const char* fileName;      // the library's file name
  const char* fromBin;       // the installed library folder, relative to the program's
  const char* buildPath;     // where the build put it
  const char* entryName;     // its one exported function (extern "C")
  // Calls the entry for the program's interface; null for a module of another version.
  void* (*open)(QFunctionPointer entry);
  // The text shown where the module is needed and cannot be loaded; the argument says why.
  QString (*failureText)(const QString& detail);
};

// "The <what> module could not be loaded: <detail>", and what to do about it.
QString ModuleFailureText(const QString& what, const QString& detail);

class ProgramModule {
 public:
  // Where a program in `programDir` looks, in this order.
  static QStringList CandidatesFor(const ModulePlace& place, const QString& programDir);
  // CandidatesFor the running program's folder; none without an application.
  static QStringList ProgramCandidates(const ModulePlace& place);

  // The module from the first of `candidates` (absolute paths) that loads.
  ProgramModule(const ModulePlace& place, QStringList candidates);
  // The module from the first of ProgramCandidates(place), taken at the first load.
  explicit ProgramModule(const ModulePlace& place);
  ProgramModule(const ProgramModule&) = delete;
  ProgramModule& operator=(const ProgramModule&) = delete;

  // The module's interface, loaded by the first call; null when it cannot be.
  void* Api();
  // After a failed load, the text for the user; empty otherwise.
  QString ErrorText();
  // The file loaded; empty before or without a load.
  QString LoadedPath();

 private:
  const ModulePlace& place_;
  const QStringList candidates_;
  const bool program_ = false;  // ProgramCandidates() instead of candidates_
  QMutex mutex_;
  bool tried_ = false;
  void* api_ = nullptr;
  QString path_;
  QString error_;
};

}  // namespace mirvane
