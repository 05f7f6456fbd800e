/*
 * Keeps undo and redo as two rings of whole-program files, and manages the folders that hold them.
 * An edit goes through AddUndoAction to Push, which writes the slot after the top and then moves
 * the top there. Undo and redo share Pop, which reads the top slot, pushes the current program
 * onto the other ring and then replaces it. A FolderFiles record per ring remembers which slots
 * have a file, so the disk is not listed for each query. Folders must be assigned first, since
 * Push and Pop refuse an empty folder name, and HistoryOff stops both rings.
 */
#include "model/UndoRedo.h"

#include "model/ProgramFile.h"
#include "platform/Prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace mirvane {
namespace {

bool IsSnapshotName(const QString& name) { return name.endsWith(QLatin1String(".undoredo"), Qt::CaseInsensitive); }

// Slot 3 gives "_3_.undoredo". Files compares names with this exact spelling, case included.
QString SlotFileName(int slot) { return QStringLiteral("_%1_.undoredo").arg(slot); }

// Removes every snapshot file of the folder, ring slot or not.
bool DeleteAllSnapshots(const QString& folder) {
  if (folder.isEmpty()) return false;
  QDir dir(folder);
  bool any = false;
  // The removal stands left of the || so that it runs for each snapshot; with `any` first, nothing
  // more would be deleted after the first success.
  for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden))
    if (IsSnapshotName(f)) any = dir.remove(f) || any;
  return any;
}

// Whether the slot's file is gone: removed now, or not there any more.
bool RemoveSlotFile(const QString& path) { return QFile::remove(path) || !QFileInfo::exists(path); }

// The slot before `top` in the ring: 7 gives 6, and 0 wraps to 24.
int StepBack(int top) { return top - 1 < 0 ? kUndoRingSize - 1 : top - 1; }

// Creates `path` and every missing folder above it. On failure: the folder
// that could not be made and the system's reason.
bool MakeFolderPath(const QString& path, bool* created, QString* failed, QString* cause) {
  QString full = path;
  // With a slash at the end the last folder is handled like those above it: "/a/b" becomes
  // "/a/b/", and the loop tries "/a" and then "/a/b". Starting at index 1 skips the root.
  if (!full.endsWith(QLatin1Char('/'))) full += QLatin1Char('/');
  for (qsizetype i = full.indexOf(QLatin1Char('/'), 1); i >= 0; i = full.indexOf(QLatin1Char('/'), i + 1)) {
    const QString part = full.left(i);
    if (QFileInfo(part).isDir()) continue;
    // errno is turned into text before the path is formatted, as later calls may overwrite it.
    // Folders made earlier in the loop stay, and *created already reports them.
    if (::mkdir(QFile::encodeName(part).constData(), 0777) != 0) {
      *cause = QString::fromLocal8Bit(std::strerror(errno));
      *failed = QDir::toNativeSeparators(part);
      return false;
    }
    *created = true;
  }
  return true;
}

const QString kHistoryOff = QStringLiteral("Undo and Redo are off until Mirvane is started again.");

}  // namespace

QString HistoryFolderFailureText(const QString& folder, const QString& cause) {
  // Both values go in with one arg call, so a "%2" inside the folder name stays text and is not
  // replaced by the cause.
  return QStringLiteral("Error while Creating Undo and Redo folders.\r\nThe folder %1 could not be created: %2\r\n")
             .arg(folder, cause) +
         kHistoryOff;
}

QString SnapshotFailureText(const QString& folder, const QString& cause) {
  return QStringLiteral("The undo history could not be written to the folder %1: %2\r\n")
             .arg(QDir::toNativeSeparators(folder), cause) +
         kHistoryOff;
}

QString FolderFailureText(const QString& folder, const QString& cause) {
  return QStringLiteral("The folder %1 could not be created: %2").arg(folder, cause);
}

void ClassUndoRedo::TurnHistoryOff(const QString& message) {
  // The flag is set before the message is shown, so a further failure, even one raised while the
  // message is open, returns here without a second message.
  if (HistoryOff) return;
  HistoryOff = true;
  AppPrompts().Message(message, PromptIcon::Warning, PromptButtons::Ok, kProductTitle);
}

QString ClassUndoRedo::SnapshotPath(const QString& folder, int slot) const {
  return folder + QLatin1Char('/') + SlotFileName(slot);
}

// Returns the caller's record after making it match `folder`. The stored name is the key: giving a
// ring another folder, or clearing the name, is enough to force a new listing.
ClassUndoRedo::FolderFiles& ClassUndoRedo::Files(const QString& folder, FolderFiles& files) {
  if (files.folder == folder) return files;
  // A folder not seen before (a new program, a renamed history, one left by
  // an earlier run): listed once.
  files = FolderFiles{folder};
  if (folder.isEmpty()) return files;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
    if (!IsSnapshotName(name)) continue;
    // "_3_.undoredo" sets bit 3, while "_25_.undoredo" or "_3_.UNDOREDO" matches no slot and
    // counts in `others`.
    int slot = 0;
    while (slot < kUndoRingSize && name != SlotFileName(slot)) ++slot;
    if (slot < kUndoRingSize) files.slots |= 1u << slot;
    else ++files.others;
  }
  return files;
}

bool ClassUndoRedo::DeleteSnapshots(const QString& folder, FolderFiles& files) {
  if (folder.isEmpty()) return false;
  FolderFiles& known = Files(folder, files);
  // The record holds no names for the extra files, only their number, so they can be found only by
  // reading the folder again.
  if (known.others != 0) {
    const bool any = DeleteAllSnapshots(folder);
    known.folder.clear();  // listed again when next asked
    return any;
  }
  bool any = false;
  for (int slot = 0; slot < kUndoRingSize; ++slot) {
    const uint32_t bit = 1u << slot;
    if (!(known.slots & bit)) continue;
    const QString path = SnapshotPath(folder, slot);
    // A slot loses its bit when its file was removed or was already gone. A file still there after
    // a failed removal keeps the bit, so the record goes on counting it.
    if (QFile::remove(path)) any = true;
    else if (QFileInfo::exists(path)) continue;
    known.slots &= ~bit;
  }
  return any;
}

bool ClassUndoRedo::Push(const ProgramData& p, const QString& folder, std::array<Slot, 26>& slots, FolderFiles& files,
                         int& top, int cell, int line) {
  // Top 3 writes slot 4, and top 24 wraps to slot 0. Once all 25 slots are filled, each push
  // overwrites the oldest snapshot.
  const int n = (top + 1) % kUndoRingSize;
  if (HistoryOff || folder.isEmpty()) return false;
  QString fault;
  // The write comes before any bookkeeping, so after a failure the record, the stored position and
  // the top still describe the ring as it was.
  if (!TryWriteProgramFile(p, SnapshotPath(folder, n), WriteDurability::Unsynced, &fault)) {
    TurnHistoryOff(SnapshotFailureText(folder, fault));
    return false;
  }
  // If this call lists the folder for the first time, the new file is already in the listing, and
  // setting its bit again does no harm.
  Files(folder, files).slots |= 1u << n;
  slots[static_cast<size_t>(n)] = {static_cast<int16_t>(cell), static_cast<int16_t>(line)};
  top = n;
  return true;
}

bool ClassUndoRedo::AddUndoAction(const ProgramData& p, int cell, int line) {
  if (!Push(p, UndoFolder, UndoSlots, UndoFiles, UndoAction, cell, line)) return false;
  // After a new edit the redo snapshots no longer follow from the current program. They are
  // cleared after the push, so a failed push leaves them alone.
  if (!RedoReplay) ClearRedoFiles();
  return true;
}

bool ClassUndoRedo::AddRedoAction(const ProgramData& p, int cell, int line) {
  return Push(p, RedoFolder, RedoSlots, RedoFiles, RedoAction, cell, line);
}

bool ClassUndoRedo::ClearRedoFiles() {
  const bool deleted = DeleteSnapshots(RedoFolder, RedoFiles);
  RedoAction = kUndoRingSize - 1;  // the next redo push uses slot 0
  return deleted;
}

// With UndoAction 3 and RedoAction 24, an undo reads undo slot 3, writes the present program to
// redo slot 0, deletes undo slot 3 and leaves UndoAction at 2. The redo after it reads redo slot
// 0, writes undo slot 3 again and steps RedoAction from 0 back to 24.
bool ClassUndoRedo::Pop(ProgramData& p, const QString& folder, const std::array<Slot, 26>& slots, FolderFiles& files,
                        int& top, bool undo, int* cell, int* line) {
  if (HistoryOff || folder.isEmpty()) return false;
  const Slot s = slots[static_cast<size_t>(top)];
  const QString path = SnapshotPath(folder, top);
  const uint32_t bit = 1u << top;
  ProgramData scratch = p;
  ProgramReadOptions options;
  options.languageOffset = LanguageOffset;
  if (!ReadProgramFile(scratch, path, options)) {
    // An unreadable snapshot is dropped (the reader has said why); the program stays as it is.
    if (QFile::remove(path)) {
      // The top moves past the dropped snapshot, so the next attempt reads the older one.
      top = StepBack(top);
      Files(folder, files).slots &= ~bit;
    } else if (!QFileInfo::exists(path)) {
      Files(folder, files).slots &= ~bit;
    }
    return false;
  }
  // The state being replaced must reach the other ring first, or it would be lost.
  bool pushed = false;
  // The slot's cell and line travel to the other ring with the program, so undoing an edit and
  // redoing it report the same place.
  if (undo) {
    pushed = AddRedoAction(p, s.cell, s.line);
  } else {
    // Keeps AddUndoAction from calling ClearRedoFiles, which would delete the snapshots still
    // waiting to be redone and set RedoAction, which is `top` in this case, to 24.
    RedoReplay = true;
    pushed = AddUndoAction(p, s.cell, s.line);
    RedoReplay = false;
  }
  if (!pushed) return false;
  p = std::move(scratch);
  if (RemoveSlotFile(path)) Files(folder, files).slots &= ~bit;
  top = StepBack(top);
  if (cell) *cell = s.cell;
  if (line) *line = s.line;
  return true;
}

bool ClassUndoRedo::PerformUndoAction(ProgramData& p, int* cell, int* line) {
  return Pop(p, UndoFolder, UndoSlots, UndoFiles, UndoAction, true, cell, line);
}

bool ClassUndoRedo::PerformRedoAction(ProgramData& p, int* cell, int* line) {
  return Pop(p, RedoFolder, RedoSlots, RedoFiles, RedoAction, false, cell, line);
}

// The first call for a folder may have to list it, which is why the records are mutable.
bool ClassUndoRedo::CanUndoMore() const {
  return !HistoryOff && !UndoFolder.isEmpty() && Files(UndoFolder, UndoFiles).Any();
}
bool ClassUndoRedo::CanRedoMore() const {
  return !HistoryOff && !RedoFolder.isEmpty() && Files(RedoFolder, RedoFiles).Any();
}

void DeleteUndoRedoFolders(ClassUndoRedo& u) {
  for (const QString& folder : {u.UndoFolder, u.RedoFolder}) {
    if (folder.isEmpty()) continue;
    DeleteAllSnapshots(folder);
    // rmdir takes away an empty folder only, so one that holds other files stays.
    QDir().rmdir(folder);
  }
  // The folder names are kept, so without emptying the records Files would take the old listings
  // as still valid.
  u.UndoFiles = {};
  u.RedoFiles = {};
}

void ResetUndoRedo(ClassUndoRedo& u) {
  DeleteUndoRedoFolders(u);
  // From top 0 the next push uses slot 1, whereas ClearRedoFiles makes it slot 0.
  u.UndoAction = 0;
  u.RedoAction = 0;
}

// Raises InstanceNumber from its present value to the first one with no folder: if Undo holds
// Pump-0 and Pump-1, 0 becomes 2. Only the Undo side is looked at, and the Redo folder takes the
// same number. The early returns leave the number alone.
void FindFreeUndoSlot(ClassUndoRedo& u, const QString& title) {
  u.UndoFolderBase = u.UserDataFolder + QStringLiteral("/Undo");
  if (u.HistoryOff) return;  // the folder's trouble has been told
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
  if (u.HistoryOff) return false;
  bool created = false;
  QString failed, cause;
  const bool made = MakeFolderPath(path, &created, &failed, &cause);
  if (created) u.InstanceNumber = 0;
  // Without its folder no snapshot can be kept, whatever was made before the failure.
  if (!made) u.TurnHistoryOff(HistoryFolderFailureText(failed, cause));
  return made;
}

void AssignUndoFolders(ClassUndoRedo& u, const QString& title) {
  FindFreeUndoSlot(u, title);
  // chopped must not be asked for more characters than there are, so a title of three characters
  // gives an empty name.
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
  // The new names differ from those in the records, so Files lists the renamed folders when next
  // asked.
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
  bool created = false;
  QString failed, cause;
  // MakeFolderPath is called directly here, so a failure with Attachment is reported but leaves
  // the history on.
  const bool made = MakeFolderPath(u.UserDataFolder + QStringLiteral("/Attachment"), &created, &failed, &cause);
  if (created) u.InstanceNumber = 0;
  // One message for the data folder: when the history's folder failed too, it has said why.
  if (!made && !u.HistoryOff)
    AppPrompts().Message(FolderFailureText(failed, cause), PromptIcon::Warning, PromptButtons::Ok, kProductTitle);
}

}  // namespace mirvane
