#pragma once
// Undo and redo: every recorded edit first writes the whole program as a
// snapshot file into the open program's undo folder. Each history is a ring of
// 25 snapshot files "_<n>_.undoredo" (n = 0..24) with a head index; a new
// snapshot goes into the slot after the head. The folders live under
// UserDataFolder: Undo/<title without extension>-<InstanceNumber> and the
// same under Redo, one pair per open program and running instance. Which
// snapshots a folder holds is listed once, when the folder is first used, and
// kept up to date in memory from then on.

#include "model/ProgramData.h"

#include <QString>

#include <array>
#include <cstdint>

namespace mirvane {

constexpr int kUndoRingSize = 25;

class ClassUndoRedo {
 public:
  int UndoAction = 0;  // slot of the newest undo snapshot
  int RedoAction = 0;  // slot of the newest redo snapshot

  // Language of the read-error message of a snapshot.
  int LanguageOffset = 0;

  // Undo and Redo are off for the rest of the run: a snapshot or a history
  // folder could not be written (a full or read-only data folder). That is
  // said once, naming the folder and the cause; from then on no snapshot is
  // tried, both commands stay unavailable and nothing more is shown.
  bool HistoryOff = false;
  void TurnHistoryOff(const QString& message);

  // Folders. UserDataFolder is set by the shell at start-up.
  QString UserDataFolder;
  QString UndoFolderBase;
  QString UndoBaseName;
  int InstanceNumber = 0;
  QString UndoFolder;
  QString RedoFolder;

  // Pushes the program onto the undo ring; the top advances only when the
  // snapshot was written. Empties the redo ring unless a redo is replaying.
  bool AddUndoAction(const ProgramData& p, int cell, int line);
  // Brings back the newest undo snapshot; the state it replaces goes onto the
  // redo ring. The snapshot is read into a scratch program and swapped in only
  // when read completely; nothing changes when the redo snapshot cannot be written.
  bool PerformUndoAction(ProgramData& p, int* cell, int* line);
  bool CanUndoMore() const;
  bool PerformRedoAction(ProgramData& p, int* cell, int* line);
  bool CanRedoMore() const;
  bool ClearRedoFiles();
  bool AddRedoAction(const ProgramData& p, int cell, int line);

  QString SnapshotPath(const QString& folder, int slot) const;

 private:
  struct Slot {
    int16_t cell = 0;
    int16_t line = 0;
  };
  struct FolderFiles;
  bool Push(const ProgramData& p, const QString& folder, std::array<Slot, 26>& slots, FolderFiles& files, int& top,
            int cell, int line);
  bool Pop(ProgramData& p, const QString& folder, const std::array<Slot, 26>& slots, FolderFiles& files, int& top,
           bool undo, int* cell, int* line);

  // The snapshot files of one folder: the ring slots that hold one, and how
  // many other "*.undoredo" files lie there (left by something else).
  struct FolderFiles {
    QString folder;  // the folder listed; the state is unknown for any other
    uint32_t slots = 0;
    int others = 0;
    bool Any() const { return slots != 0 || others != 0; }
  };
  static FolderFiles& Files(const QString& folder, FolderFiles& files);
  bool DeleteSnapshots(const QString& folder, FolderFiles& files);
  friend void DeleteUndoRedoFolders(ClassUndoRedo& u);

  std::array<Slot, 26> UndoSlots{};
  std::array<Slot, 26> RedoSlots{};
  bool RedoReplay = false;
  mutable FolderFiles UndoFiles;
  mutable FolderFiles RedoFiles;
};

// Removes the folders and their snapshots; both tops 0.
void ResetUndoRedo(ClassUndoRedo& u);
void DeleteUndoRedoFolders(ClassUndoRedo& u);

// Folder helpers.
void FindFreeUndoSlot(ClassUndoRedo& u, const QString& title);
// Creates a history folder and the missing ones above it; a failure turns
// the history off (one message, with the folder and the cause).
bool CreateFolderPath(ClassUndoRedo& u, const QString& path);
void AssignUndoFolders(ClassUndoRedo& u, const QString& title);
// Moves the pair to the new title's next free number; false (folders kept) on failure.
bool RenameUndoFolders(ClassUndoRedo& u, const QString& newTitle);
// Undo and Attachment under UserDataFolder, made at start-up; a failure is
// said once, with the folder and the cause.
void CreateUserFolders(ClassUndoRedo& u);

// The messages of a data folder that cannot take the history.
QString HistoryFolderFailureText(const QString& folder, const QString& cause);
QString SnapshotFailureText(const QString& folder, const QString& cause);
QString FolderFailureText(const QString& folder, const QString& cause);

// UserDataFolder: the application-data folder & "/Mirvane/Mirvane/" & the
// version label of the splash window (it differs per UI language).
QString UserDataFolderPath(const QString& appDataFolder, const QString& versionLabel);

}  // namespace mirvane
