#include "model/UndoRedo.h"

#include "model/ProgramFile.h"
#include "platform/Prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mirvane {
namespace {

const QString kSnapshotPattern = QStringLiteral("*.undoredo");

bool HasSnapshots(const QString& folder) {
  if (folder.isEmpty()) return false;
  QDir dir(folder);
  if (!dir.exists()) return false;
  return !dir.entryList({kSnapshotPattern}, QDir::Files | QDir::Hidden).isEmpty();
}

bool DeleteSnapshots(const QString& folder) {
  if (folder.isEmpty()) return false;
  QDir dir(folder);
  const QStringList files = dir.entryList({kSnapshotPattern}, QDir::Files | QDir::Hidden);
  bool any = false;
  for (const QString& f : files) any = dir.remove(f) || any;
  return any;
}

int StepBack(int top) { return top - 1 < 0 ? kUndoRingSize - 1 : top - 1; }

}  // namespace

QString ClassUndoRedo::SnapshotPath(const QString& folder, int slot) const {
  return folder + QStringLiteral("/_%1_.undoredo").arg(slot);
}

bool ClassUndoRedo::Push(const ProgramData& p, const QString& folder, std::array<Slot, 26>& slots, int& top, int cell,
                         int line) {
  const int n = (top + 1) % kUndoRingSize;
  if (folder.isEmpty() || !WriteProgramFile(p, SnapshotPath(folder, n), WriteDurability::Unsynced)) return false;
  slots[static_cast<size_t>(n)] = {static_cast<int16_t>(cell), static_cast<int16_t>(line)};
  top = n;
  return true;
}

bool ClassUndoRedo::AddUndoAction(const ProgramData& p, int cell, int line) {
  if (!Push(p, UndoFolder, UndoSlots, UndoAction, cell, line)) return false;
  if (!RedoReplay) ClearRedoFiles();
  return true;
}

bool ClassUndoRedo::AddRedoAction(const ProgramData& p, int cell, int line) {
  return Push(p, RedoFolder, RedoSlots, RedoAction, cell, line);
}

bool ClassUndoRedo::ClearRedoFiles() {
  const bool deleted = DeleteSnapshots(RedoFolder);
  RedoAction = kUndoRingSize - 1;  // the next redo push uses slot 0
  return deleted;
}

bool ClassUndoRedo::Pop(ProgramData& p, const QString& folder, const std::array<Slot, 26>& slots, int& top, bool undo,
                        int* cell, int* line) {
  if (folder.isEmpty()) return false;
  const Slot s = slots[static_cast<size_t>(top)];
  const QString path = SnapshotPath(folder, top);
  ProgramData scratch = p;
  ProgramReadOptions options;
  options.languageOffset = LanguageOffset;
  if (!ReadProgramFile(scratch, path, options)) {
    // An unreadable snapshot is dropped (the reader has said why); the program stays as it is.
    if (QFile::remove(path)) top = StepBack(top);
    return false;
  }
  // The state being replaced must reach the other ring first, or it would be lost.
  bool pushed = false;
  if (undo) {
    pushed = AddRedoAction(p, s.cell, s.line);
  } else {
    RedoReplay = true;
    pushed = AddUndoAction(p, s.cell, s.line);
    RedoReplay = false;
  }
  if (!pushed) return false;
  p = std::move(scratch);
  QFile::remove(path);
  top = StepBack(top);
  if (cell) *cell = s.cell;
  if (line) *line = s.line;
  return true;
}

bool ClassUndoRedo::PerformUndoAction(ProgramData& p, int* cell, int* line) {
  return Pop(p, UndoFolder, UndoSlots, UndoAction, true, cell, line);
}

bool ClassUndoRedo::PerformRedoAction(ProgramData& p, int* cell, int* line) {
  return Pop(p, RedoFolder, RedoSlots, RedoAction, false, cell, line);
}

bool ClassUndoRedo::CanUndoMore() const { return HasSnapshots(UndoFolder); }
bool ClassUndoRedo::CanRedoMore() const { return HasSnapshots(RedoFolder); }

void DeleteUndoRedoFolders(ClassUndoRedo& u) {
  for (const QString& folder : {u.UndoFolder, u.RedoFolder}) {
    if (folder.isEmpty()) continue;
    DeleteSnapshots(folder);
    QDir().rmdir(folder);
  }
}

void ResetUndoRedo(ClassUndoRedo& u) {
  DeleteUndoRedoFolders(u);
  u.UndoAction = 0;
  u.RedoAction = 0;
}

void FindFreeUndoSlot(ClassUndoRedo& u, const QString& title) {
  u.UndoFolderBase = u.UserDataFolder + QStringLiteral("/Undo");
  const QDir base(u.UndoFolderBase);
  if (title.size() < 4 || u.UserDataFolder.isEmpty() || !base.exists()) {
    AppPrompts().Message(QStringLiteral("Error while checking Undo and Redo folders."), PromptIcon::Warning,
                         PromptButtons::Ok, kProductTitle);
    return;
  }
  const QString head = title.chopped(4);
  if (base.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty()) return;
  while (QFileInfo::exists(u.UndoFolderBase + QLatin1Char('/') + head + QLatin1Char('-') +
                           QString::number(u.InstanceNumber))) {
    ++u.InstanceNumber;
  }
}

bool CreateFolderPath(ClassUndoRedo& u, const QString& path) {
  QString full = path;
  if (!full.endsWith(QLatin1Char('/'))) full += QLatin1Char('/');
  bool created = false;
  for (qsizetype i = full.indexOf(QLatin1Char('/'), 1); i >= 0; i = full.indexOf(QLatin1Char('/'), i + 1)) {
    const QString part = full.left(i);
    if (QFileInfo(part).isDir()) continue;
    if (!QDir().mkdir(part)) {
      if (!created) {
        AppPrompts().Message(QStringLiteral("Error while Creating Undo and Redo folders."), PromptIcon::Warning,
                             PromptButtons::Ok, kProductTitle);
      }
      return false;
    }
    created = true;
    u.InstanceNumber = 0;
  }
  return true;
}

void AssignUndoFolders(ClassUndoRedo& u, const QString& title) {
  FindFreeUndoSlot(u, title);
  u.UndoBaseName = title.chopped(qMin<qsizetype>(4, title.size()));
  const QString suffix = QLatin1Char('/') + u.UndoBaseName + QLatin1Char('-') + QString::number(u.InstanceNumber);
  u.UndoFolder = u.UserDataFolder + QStringLiteral("/Undo") + suffix;
  u.RedoFolder = u.UserDataFolder + QStringLiteral("/Redo") + suffix;
  // Both names are built first: creating a folder sets InstanceNumber back to 0.
  CreateFolderPath(u, u.UndoFolder);
  CreateFolderPath(u, u.RedoFolder);
}

bool RenameUndoFolders(ClassUndoRedo& u, const QString& newTitle) {
  FindFreeUndoSlot(u, newTitle);
  const QString head = newTitle.chopped(qMin<qsizetype>(4, newTitle.size()));
  const QString suffix = QLatin1Char('/') + head + QLatin1Char('-') + QString::number(u.InstanceNumber);
  const QString undo = u.UndoFolderBase + suffix;
  const QString redo = u.UserDataFolder + QStringLiteral("/Redo") + suffix;
  if (undo == u.UndoFolder && redo == u.RedoFolder) return true;
  if (!QDir().rename(u.UndoFolder, undo)) return false;
  if (!QDir().rename(u.RedoFolder, redo)) {
    QDir().rename(undo, u.UndoFolder);  // keep the pair together
    return false;
  }
  u.UndoFolder = undo;
  u.RedoFolder = redo;
  u.UndoBaseName = head;
  return true;
}

QString UserDataFolderPath(const QString& appDataFolder, const QString& versionLabel) {
  return appDataFolder + QStringLiteral("/Mirvane/Mirvane/") + versionLabel;
}

void CreateUserFolders(ClassUndoRedo& u) {
  CreateFolderPath(u, u.UserDataFolder + QStringLiteral("/Undo"));
  CreateFolderPath(u, u.UserDataFolder + QStringLiteral("/Attachment"));
}

}  // namespace mirvane
