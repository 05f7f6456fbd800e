/*
 * Sets up Qt's file dialog from a FileDialogRequest, for opening and saving alike, and returns the
 * chosen path with its bare file name. A cancelled dialog gives no result.
 */
#include "platform/ui/QtFileDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

namespace mirvane {
namespace {

// A name whose chain of symbolic links never ends at a file.
bool IsLinkLoop(const QString& path) {
  struct stat st {};
  // stat follows links, so a loop fails with ELOOP. A link to a missing file fails with another
  // error and is not counted.
  return ::stat(QFile::encodeName(path).constData(), &st) != 0 && errno == ELOOP;
}

// Qt's dialog calls a link loop "File not found" and keeps it: the name is
// handed on instead, so the open refuses it naming the real cause in the
// chosen language, as it does a folder or a pipe.
class ProgramFileDialog final : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    if (fileMode() == QFileDialog::ExistingFile) {
      const QStringList files = selectedFiles();
      if (files.size() == 1 && IsLinkLoop(files.constFirst())) {
        // Closes the dialog as accepted while skipping QFileDialog's own check that the file
        // exists.
        QDialog::accept();
        return;
      }
    }
    QFileDialog::accept();
  }
};

std::optional<FileDialogResult> Run(const FileDialogRequest& r, bool save) {
  // A modal dialog comes first, so that the file dialog opens over the window the user is working
  // in.
  QWidget* owner = QApplication::activeModalWidget();
  if (!owner) owner = QApplication::activeWindow();
  ProgramFileDialog dialog(owner, r.title);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : (r.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
  if (!r.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  const QString filters = QtNameFilters(r.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters.split(QStringLiteral(";;")));
  if (!r.defaultExt.isEmpty()) dialog.setDefaultSuffix(r.defaultExt);
  QString dir = r.initialDir;
  // The folder of the suggested name serves only when no initial folder is given and the name is
  // absolute.
  if (dir.isEmpty() && !r.fileName.isEmpty()) {
    const QFileInfo info(r.fileName);
    if (info.isAbsolute()) dir = info.absolutePath();
  }
  if (!dir.isEmpty()) dialog.setDirectory(dir);
  if (!r.fileName.isEmpty()) dialog.selectFile(QFileInfo(r.fileName).fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString path = dialog.selectedFiles().constFirst();
  // A path in a folder that does not exist is reported just like a cancel.
  if (r.pathMustExist && !QFileInfo(QFileInfo(path).absolutePath()).isDir()) return std::nullopt;
  return FileDialogResult{path, QFileInfo(path).fileName()};
}

}  // namespace

QString QtNameFilters(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList out;
  // Entries come in pairs, so a last description without a pattern is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    const QString& desc = parts[i];
    // "Text|*.txt;*.log" becomes "Text (*.txt *.log)". A description that already has a
    // parenthesis is kept as it is, since Qt reads the patterns from there.
    out << (desc.contains(u'(') ? desc : desc + QStringLiteral(" (") + patterns + u')');
  }
  return out.join(QStringLiteral(";;"));
}

std::optional<FileDialogResult> QtFileDialogs::ShowOpen(const FileDialogRequest& request) { return Run(request, false); }
std::optional<FileDialogResult> QtFileDialogs::ShowSave(const FileDialogRequest& request) { return Run(request, true); }

}  // namespace mirvane
