#include "printing/ui/DetailPrinter.h"

#include "commands/CommandState.h"
#include "editor/LineOperations.h"
#include "editor/PrintFooterMode.h"
#include "editor/ui/Form1.h"
#include "editor/ui/PrintFooterPanel.h"
#include "model/Language.h"
#include "platform/Prompts.h"
#include "platform/TimingProfile.h"
#include "platform/Twips.h"
#include "printing/PrinterSetup.h"
#include "printing/ui/QtPrinting.h"
#include "printing/ui/print_pages_form.h"
#include "shell/ui/frmMain.h"

#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>

#include <exception>

namespace mirvane {
namespace {

constexpr uint32_t kPrintDrawColour = 0x400040;
constexpr uint32_t kPrintLinkBack = 0xFFFFFF;
constexpr int kHeaderTopTwips = 500;

// The grid is disabled during the print; on paper its texts still read black.
const QString kPrintCommentStyle =
    QStringLiteral("QPlainTextEdit { background: #FFFFFF; border: 1px solid #808080; color: black; }");
const QString kPrintHeaderStyle =
    QStringLiteral("QLabel { background: #FFFFFF; border: 1px solid #808080; color: black; }");

QList<QLabel*> ColumnHeadings(Form1& form) {
  QList<QLabel*> out;
  for (int k = 0; k < 8; ++k)
    if (auto* l = form.findChild<QLabel*>(QStringLiteral("Command3(%1)").arg(k))) out << l;
  return out;
}

}  // namespace

DetailPrinter::DetailPrinter(frmMain& main, AppContext& ctx, Form1& form) : main_(main), ctx_(ctx), form_(form) {
  footer_ = form.findChild<PrintFooterPanel*>();
  lblPLCModel = new QLabel(&form);
  lblPLCModel->setObjectName(QStringLiteral("lblPLCModel"));
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPointSizeF(9.75);
  f.setBold(true);
  lblPLCModel->setFont(f);
  lblPLCModel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lblPLCModel->hide();
  showPageDialog = [](print_pages_form& d) { d.exec(); };
}

DetailPrinter::~DetailPrinter() = default;

void DetailPrinter::Pause(int ms) {
  QTimer* t = main_.timer(QStringLiteral("tmrPrint"));
  if (!t) return;
  t->setInterval(ms);
  ctx_.PrintWait = true;
  QEventLoop loop;
  QObject::connect(t, &QTimer::timeout, &loop, &QEventLoop::quit);
  t->start();
  while (ctx_.PrintWait) loop.exec();
}

void DetailPrinter::PrintDetail() {
  QScrollBar* vscroll = form_.verticalScrollBar();
  const int scrollValue = vscroll->value();
  const int lines = LastUsedLine(ctx_.program);
  pageCount_ = DetailPageCount(lines);
  const int lang = ctx_.settings.LanguageOffset;
  if (lines == 0) {
    AppPrompts().Message(ResText(4208, lang), PromptIcon::Warning);
    return;
  }
  std::unique_ptr<PrintSurface> surface =
      SetupPrinter(AppPrinters(), AppPrompts(), lang, PrintOrientation::Landscape);
  if (!surface) return;
  auto* printer = dynamic_cast<QtPrintSurface*>(surface.get());
  if (!printer) {
    AppPrompts().Message(QStringLiteral("The printer cannot print pictures."), PromptIcon::Critical);
    return;
  }
  auto restore = [&] {
    PrepareEditorForPrint(false);
    vscroll->setValue(scrollValue);
  };
  if (!PrepareEditorForPrint(true)) {
    restore();
    return;
  }
  try {
    // The toolbox and the error list make room for the editor.
    if (QMdiSubWindow* s = main_.toolboxSubWindow()) s->hide();
    if (QMdiSubWindow* s = main_.errorListSubWindow()) s->hide();
    main_.commands().SetChecked(CommandId::mnuViewFuncSelector, false);
    main_.commands().SetChecked(CommandId::mnuViewErrors, false);

    lblPLCModel->setText(DetailHeaderText(main_.statusPanel() ? main_.statusPanel()->text() : QString(),
                                          QDate::currentDate()));
    if (footer_) footer_->SetPathLine(QStringLiteral("Mirvane  -  ") + ctx_.program.ProgramPath);
    LayoutPrintLook();

    if (!dialog_) dialog_ = new print_pages_form(lang, ctx_.scale, &main_);
    dialog_->SetPageCount(pageCount_);
    dialog_->PrintPagesCancelled = 1;
    showPageDialog(*dialog_);
    if (dialog_->isVisible()) dialog_->hide();
    if (dialog_->PrintPagesCancelled != 0) {
      restore();
      return;
    }
    Pause(Timing().PrintLayoutPauseMs);
    lblPLCModel->show();
    lblPLCModel->raise();
    PrintDetailPages(*printer);
    restore();
  } catch (const std::exception& e) {
    restore();
    AppPrompts().Message(QString::fromLocal8Bit(e.what()), PromptIcon::Critical);
  }
}

void DetailPrinter::PlaceLadderForPrint() {
  // The window as large as its print look needs, at the top left.
  const QRect place(0, 0, TwipsToPixels(15315), TwipsToPixels(12190));
  if (QMdiSubWindow* frame = main_.ladderSubWindow(); frame && frame->geometry() != place) frame->setGeometry(place);
}

void DetailPrinter::LayoutPrintLook() {
  QWidget* grid = form_.gridArea();
  const int headerTop = TwipsToPixels(kHeaderTopTwips);
  const int headerHeight = lblPLCModel->sizeHint().height();
  lblPLCModel->setGeometry(grid->x(), headerTop, main_.width(), headerHeight);
  grid->move(grid->x(), headerTop + headerHeight);
  if (!footer_) return;
  QWidget* panel = footer_->panel();
  panel->move(panel->x(), grid->y() + grid->height());
  // The program's path closes the panel, right-aligned under its fields.
  if (auto* path = form_.findChild<QLabel*>(QStringLiteral("Label1"), Qt::FindDirectChildrenOnly)) {
    const int h = path->height();
    path->move(panel->x() + panel->width() - path->width() - TwipsToPixels(120),
               panel->y() + panel->height() - h - TwipsToPixels(45));
    path->raise();
  }
}

void DetailPrinter::PrintDetailPages(QtPrintSurface& printer) {
  ctx_.editor.PrintingPages = true;
  const PageBoxes ticked = dialog_->Ticked();
  try {
    for (int i = 0; i < pageCount_; ++i) {
      if (!ticked[static_cast<size_t>(i)]) continue;
      form_.verticalScrollBar()->setValue(kDetailLinesPerPage * i);
      if (footer_) {
        FooterFields f = footer_->Fields();
        f.page = DetailPageText(i, pageCount_);
        footer_->SetFields(f);
      }
      // The main window may have arranged its children again meanwhile.
      PlaceLadderForPrint();
      Pause(Timing().PrintCapturePauseMs);
      PrintCapturedPage(printer);
      printer.NewPage();
    }
    printer.EndDoc();
  } catch (const std::exception&) {
    // What was printed so far goes out; the capture has reported its own trouble.
    try {
      printer.EndDoc();
    } catch (const std::exception&) {
    }
  }
  ctx_.editor.PrintingPages = false;
}

void DetailPrinter::PrintCapturedPage(QtPrintSurface& printer) {
  try {
    // The window draws itself onto the page: its texts stay text in the document.
    const QSize size = form_.size();
    Pause(Timing().PrintCapturePauseMs);
    if (pageCaptured) pageCaptured(form_.grab().toImage());
    printer.SetOrientation(PictureOrientation(size.width(), size.height()));
    const QSizeF page = printer.PrintableTwips();
    const PictureFit fit = FitPictureToPage(size.width(), size.height(), page.width(), page.height());
    printer.DrawWidget(form_, QRectF(fit.x, fit.y, fit.width, fit.height));
  } catch (const std::exception& e) {
    AppPrompts().Message(QString::fromLocal8Bit(e.what()), PromptIcon::Warning);
  }
}

bool DetailPrinter::PrepareEditorForPrint(bool forPrint) {
  EditorState& ed = ctx_.editor;
  QWidget* grid = form_.gridArea();
  QMdiSubWindow* frame = main_.ladderSubWindow();
  QWidget* pathLabel = form_.findChild<QLabel*>(QStringLiteral("Label1"), Qt::FindDirectChildrenOnly);
  try {
    if (forPrint) {
      form_.SaveSelection();
      form_.Diselect_NumberBar();
      form_.DeselectPresentCell();
      ed.DrawColour = kPrintDrawColour;
      ed.LinkBackColour = kPrintLinkBack;
      form_.RefreshLadderScreen(false);

      saved_.toolbox = main_.toolboxSubWindow() && main_.toolboxSubWindow()->isVisible();
      saved_.errors = main_.errorListSubWindow() && main_.errorListSubWindow()->isVisible();
      saved_.toolbar = main_.toolbar() && main_.toolbar()->isVisible();
      saved_.grid = grid->geometry();
      saved_.panel = footer_ ? footer_->panel()->geometry() : QRect();
      saved_.pathLabel = pathLabel ? pathLabel->geometry() : QRect();
      saved_.ladderFrame = frame ? frame->geometry() : QRect();
      saved_.titleBlock = ctx_.program.TitleBlock;
      saved_.modified = ctx_.program.ProgramModified;

      if (main_.toolbar()) main_.toolbar()->hide();
      PlaceLadderForPrint();
      if (footer_) {
        FooterFields f = footer_->Fields();
        FooterFromTitleBlock(ctx_.program, f);
        footer_->SetFields(f);
        footer_->SetShown(true);
        footer_->okButton()->hide();
        // On paper the footer's labels and page box read as ordinary text.
        for (QWidget* w : footer_->panel()->findChildren<QWidget*>()) w->setEnabled(true);
      }
      form_.verticalScrollBar()->hide();
      saved_.topLine = ed.TopLine;
      if (QPlainTextEdit* box = form_.commentBox(0)) saved_.commentStyle = box->styleSheet();
      const QList<QLabel*> headings = ColumnHeadings(form_);
      if (!headings.isEmpty()) saved_.headerStyle = headings.first()->styleSheet();
      for (int r = 0; r < kVisibleRows; ++r)
        if (QPlainTextEdit* box = form_.commentBox(r)) box->setStyleSheet(kPrintCommentStyle);
      for (QLabel* h : headings) h->setStyleSheet(kPrintHeaderStyle);
      grid->setEnabled(false);
      return true;
    }

    grid->setEnabled(true);
    ed.DrawColour = kDefaultDrawColour;
    ed.LinkBackColour = kLinkBack;
    lblPLCModel->hide();
    if (QMdiSubWindow* s = main_.toolboxSubWindow()) s->setVisible(saved_.toolbox);
    if (QMdiSubWindow* s = main_.errorListSubWindow()) s->setVisible(saved_.errors);
    if (main_.toolbar()) main_.toolbar()->setVisible(saved_.toolbar);
    if (saved_.grid.isValid()) grid->setGeometry(saved_.grid);
    if (footer_) {
      if (saved_.panel.isValid()) footer_->panel()->setGeometry(saved_.panel);
      footer_->SetShown(false);
      if (auto* page = footer_->panel()->findChild<QPlainTextEdit*>(QStringLiteral("Text2_5"))) page->setEnabled(false);
    }
    if (pathLabel && saved_.pathLabel.isValid()) pathLabel->setGeometry(saved_.pathLabel);
    if (frame && saved_.ladderFrame.isValid()) frame->setGeometry(saved_.ladderFrame);
    form_.verticalScrollBar()->show();
    main_.commands().SetChecked(CommandId::mnuViewErrors, saved_.errors);
    main_.commands().SetChecked(CommandId::mnuViewFuncSelector, saved_.toolbox);
    for (int r = 0; r < kVisibleRows; ++r)
      if (QPlainTextEdit* box = form_.commentBox(r)) box->setStyleSheet(saved_.commentStyle);
    for (QLabel* h : ColumnHeadings(form_)) h->setStyleSheet(saved_.headerStyle);
    ed.TopLine = saved_.topLine;
    form_.RefreshLadderScreen(false);
    // A print leaves the title block as the user wrote it.
    ctx_.program.TitleBlock = saved_.titleBlock;
    ctx_.program.ProgramModified = saved_.modified;
    form_.RestoreSelection();
    form_.setFocus();
    return true;
  } catch (const std::exception& e) {
    AppPrompts().Message(QString::fromLocal8Bit(e.what()), PromptIcon::Critical);
    return false;
  }
}

}  // namespace mirvane
