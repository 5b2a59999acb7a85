/*
 * Shows a picture through a TPictureView over a TPictureModel, with a text panel below it in a
 * vertical splitter that holds recognised text and starts hidden. Most drawing and editing methods
 * pass straight to the model, taking pen, font and whitening settings from IniOptions. OCR draws
 * the objects into the picture, appends the recognised text, switches the save option to 1 and
 * shows the panel. ClearOcr and InitImageItemLayout return the frame to its no-text state. Focus
 * entering or leaving the text editor is reported through OnEditOCRText.
 */
#include "questionbank/uFraImageItem.h"

#include "core/uDMMain.h"
#include "core/uDialogs.h"
#include "core/uFlowToolBar.h"
#include "core/uGuard.h"
#include "core/uIniOptions.h"
#include "core/uWinPublic.h"
#include "platform/imaging/Strokes.h"
#include "platform/ocr/OcrEngine.h"
#include "platform/spell/SpellAutoCorrect.h"
#include "platform/spell/SpellChecker.h"
#include "platform/spell/SpellHighlighter.h"
#include "questionbank/uOcrTextSearch.h"
#include "questionbank/uPictureFile.h"
#include "questionbank/uPictureView.h"
#include "questionbank/uQuestionSpell.h"
#include "questionbank/uRotateOptions.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QAction>
#include <QVBoxLayout>

#include <memory>
#include <new>

// A 16-pixel font of that family, which the constructor applies to the whole frame.
QFont EditorFont()
{
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(16);
    return f;
}

// Unpacks a colour stored as an int: the low byte is red, the next is green, the third is blue,
// and higher bits are ignored. For example, 0x0000FF gives red 255 and 0xFF0000 gives blue 255.
QColor ColorFromTColor(int c)
{
    return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
}

// The inverse of ColorFromTColor, with alpha dropped. For example, QColor(255, 0, 0) gives
// 0x0000FF.
int TColorFromColor(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

namespace {

// Sets the busy cursor for its scope and restores it on every return path, including OCR's error
// returns.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The model is built in the initialiser list because the view constructed below needs it.
TfraImageItem::TfraImageItem(QWidget* AOwner)
    : QWidget(AOwner)
    , m_model(new TPictureModel(this))
{
    setObjectName(QStringLiteral("fraImageItem"));
    setFont(EditorFont());
    m_view = new TPictureView(m_model, this);
    m_view->setObjectName(QStringLiteral("imgItem"));

    pnlOCR = new QWidget(this);
    pnlOCR->setObjectName(QStringLiteral("pnlOCR"));
    auto* barDock = new QWidget(pnlOCR);
    barDock->setObjectName(QStringLiteral("barDockCtrlModule")); // the skins' toolbar ground
    barDock->setAttribute(Qt::WA_StyledBackground);
    auto* bar = new TFlowToolBar(QStringLiteral("dockCtrlItem"), barDock);
    bar->setObjectName(QStringLiteral("dockCtrlItem"));
    auto* dockLayout = new QVBoxLayout(barDock);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    dockLayout->addWidget(bar);
    auto* options = new QWidget(bar);
    auto* optionsLayout = new QHBoxLayout(options);
    optionsLayout->setContentsMargins(4, 0, 4, 0);
    optionsLayout->addWidget(new QLabel(QStringLiteral("保存选项"), options));
    // The button ids 0, 1 and 2 follow the caption order: picture only, text only, and both.
    // UpdateType and setUpdateType work through these ids.
    baritemSaveOption = new QButtonGroup(this);
    const char* captions[] = {"只保留图片", "只保留文字", "保留文字和图片"};
    for (int i = 0; i < 3; ++i) {
        auto* rb = new QRadioButton(QString::fromUtf8(captions[i]), options);
        baritemSaveOption->addButton(rb, i);
        optionsLayout->addWidget(rb);
    }
    bar->addWidget(options);
    // Shown with caption and icon: the desktop's icon where it has one, Qt's own otherwise.
    auto addButton = [&](const char* caption, const char* name, const char* themeIcon, QStyle::StandardPixmap icon,
                         auto handler) {
        auto* a = new QAction(QIcon::fromTheme(QLatin1String(themeIcon), style()->standardIcon(icon)),
                              QString::fromUtf8(caption), this);
        a->setObjectName(QLatin1String(name));
        // Each action is preceded by its own separator.
        bar->addSeparator();
        bar->addAction(a);
        connect(a, &QAction::triggered, this, handler);
    };
    // The frame's own recognition action; the editor's "转成文字" runs the same.
    auto* actOCR = new QAction(QStringLiteral("转化成文字"), this);
    actOCR->setObjectName(QStringLiteral("actOCR"));
    addAction(actOCR);
    // This action always recognises with the language named "English".
    ConnectGuarded(actOCR, &QAction::triggered, this, [this](bool) { OCR(QStringLiteral("English")); });
    addButton("清除格式（段落）", "actClearFormat", "format-justify-fill", QStyle::SP_DialogResetButton,
              [this] { ClearOcrFormat(); });
    addButton("清除全部", "actClear", "edit-clear", QStyle::SP_DialogDiscardButton, [this] { ClearOcr(); });
    addButton("查找", "actFind", "edit-find", QStyle::SP_FileDialogContentsView, [this] { FindOcrText(false); });
    addButton("替换", "actReplace", "edit-find-replace", QStyle::SP_BrowserReload, [this] { FindOcrText(true); });
    richEdtResult = new QPlainTextEdit(pnlOCR);
    richEdtResult->setObjectName(QStringLiteral("richEdtResult"));
    richEdtResult->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lets eventFilter see the editor's focus changes.
    richEdtResult->installEventFilter(this);
    // Recognised text is checked as it stands and as the pupil types.
    auto* marks = new SpellHighlighter(SharedSpellChecker(), richEdtResult->document());
    new SpellAutoCorrector(SharedSpellChecker(), richEdtResult->document());
    richEdtResult->setContextMenuPolicy(Qt::CustomContextMenu);
    // Over a misspelled word, the standard menu gains, on top: the suggestions, then "删除" and
    // "全部忽略", then a separator.
    connect(richEdtResult, &QWidget::customContextMenuRequested, this, [this, marks](const QPoint& pos) {
        // The menu is deleted once exec returns. The actions added below are its children, so they
        // are deleted with it.
        std::unique_ptr<QMenu> menu(richEdtResult->createStandardContextMenu());
        const QTextCursor at = richEdtResult->cursorForPosition(pos);
        const SpellWords::Span word = marks->misspelledWordAt(at.position());
        if (!word.isEmpty()) {
            QTextCursor sel(richEdtResult->document());
            sel.setPosition(word.start);
            sel.setPosition(word.end(), QTextCursor::KeepAnchor);
            // If the standard menu has no actions, this is null, and insertAction then appends.
            QAction* first = menu->actions().value(0);
            QAction* del = new QAction(QStringLiteral("删除"), menu.get());
            connect(del, &QAction::triggered, this, [sel]() mutable { sel.removeSelectedText(); });
            menu->insertAction(first, del);
            QAction* ignore = new QAction(QStringLiteral("全部忽略"), menu.get());
            ignore->setObjectName(QStringLiteral("actIgnoreAll"));
            connect(ignore, &QAction::triggered, this,
                    [word = sel.selectedText()] { SharedSpellChecker()->ignoreAll(word); });
            menu->insertAction(first, ignore);
            // Each suggestion is inserted before "删除", so they keep their order above it. For
            // example, suggestions a and b give a, b, 删除, 全部忽略.
            for (const QString& s : SharedSpellChecker()->suggestions(sel.selectedText())) {
                QAction* a = new QAction(s, menu.get());
                connect(a, &QAction::triggered, this, [sel, s]() mutable { sel.insertText(s); });
                menu->insertAction(del, a);
            }
            menu->insertSeparator(first);
        }
        menu->exec(richEdtResult->viewport()->mapToGlobal(pos));
    });
    auto* panel = new QVBoxLayout(pnlOCR);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    panel->addWidget(barDock);
    panel->addWidget(richEdtResult);

    split1 = new QSplitter(Qt::Vertical, this);
    split1->addWidget(m_view);
    split1->addWidget(pnlOCR);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split1);

    connect(m_view, &TPictureView::zoomChanged, this, &TfraImageItem::OnZoom);
    // A right click clears the current selection state through ClearAll.
    connect(m_view, &TPictureView::rightClicked, this, [this] { ClearAll(); });
    connect(m_view, &TPictureView::enterPressed, this, [this] {
        // Enter crops only while a selection exists and the crop tool is active; otherwise it does
        // nothing.
        if (m_model->Selection() && m_model->State() == otSel_Crop)
            m_model->CropTool();
    });
    connect(m_view, &TPictureView::escapePressed, this, [this] { m_model->ClearSelection(); });
    InitImageItemLayout();
}

// The no-text state: panel hidden, editor empty, save option 0 (picture only) and FOcred false.
// The constructor ends with this call.
void TfraImageItem::InitImageItemLayout()
{
    pnlOCR->hide();
    richEdtResult->clear();
    setUpdateType(0);
    FOcred = false;
}

bool TfraImageItem::eventFilter(QObject* watched, QEvent* event)
{
    // Emits 1 when the editor gains focus and 0 when it loses it. The base call's result is
    // returned, so the event is still delivered.
    if (watched == richEdtResult) {
        if (event->type() == QEvent::FocusIn)
            emit OnEditOCRText(1);
        else if (event->type() == QEvent::FocusOut)
            emit OnEditOCRText(0);
    }
    return QWidget::eventFilter(watched, event);
}

void TfraImageItem::LoadImage(const QImage& gr)
{
    m_model->LoadImage(gr);
}

void TfraImageItem::Draw_Line()
{
    m_model->ArmLine(PenColor, IniOptions->ConstLineWidth);
}

void TfraImageItem::Draw_Text()
{
    m_model->ArmText(IniOptions->ConstFontSize);
}

void TfraImageItem::Obj_Del()
{
    // With nothing selected, the method returns without asking.
    if (m_model->SelectedObjects().isEmpty())
        return;
    if (ShowConfirm(QStringLiteral("确定要删除当前所选吗？")) != DialogService::mrYes)
        return;
    m_model->DeleteSelectedObjects();
}

void TfraImageItem::ObjCopy()
{
    // The clipboard takes ownership of this object. Selected vector objects go under their own
    // MIME type; otherwise the flattened picture is copied, cropped to the selection rectangle if
    // there is one.
    auto* mime = new QMimeData;
    if (!m_model->SelectedObjects().isEmpty()) {
        mime->setData(QLatin1String(kVectorObjectsMime), m_model->CopySelectedObjects());
    } else {
        const QImage flat = m_model->Flattened();
        mime->setImageData(m_model->Selection() ? flat.copy(*m_model->Selection()) : flat);
    }
    QGuiApplication::clipboard()->setMimeData(mime);
    ClearAll();
}

void TfraImageItem::ObjPaste()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    // With no clipboard data, an empty byte array is passed to the model.
    const QByteArray bytes = mime ? mime->data(QLatin1String(kVectorObjectsMime)) : QByteArray();
    m_model->ObjPaste(bytes);
}

void TfraImageItem::PastePic()
{
    m_model->PastePicture(QGuiApplication::clipboard()->image());
}

void TfraImageItem::ObjTextAdd(int fs, const QString& txt)
{
    m_model->ObjTextAdd(fs, txt);
}

void TfraImageItem::ChangeFont()
{
    m_model->SetSelectedObjectsFont(IniOptions->ConstFontSize);
}

void TfraImageItem::ChangeLineColor()
{
    m_model->SetSelectedObjectsPen(ColorFromTColor(IniOptions->ConstPenColor));
}

void TfraImageItem::ChangeLineWidth()
{
    m_model->SetSelectedObjectsPenWidth(IniOptions->ConstLineWidth);
}

void TfraImageItem::Rotate()
{
    // Flattening happens before SetPicture, so the dialog receives the picture as the model holds
    // it after the flatten. A cancelled dialog still leaves that flatten in place.
    m_model->Flatten();
    // Without a parent: the module frame's skin rules (light text for its dark
    // ground) would reach a dialog inside it, whose own ground stays light.
    TfrmRotateOptions frmRotateOptions(nullptr);
    frmRotateOptions.setWindowModality(Qt::ApplicationModal);
    // With no parent, the dialog is centred by hand over the top-level window.
    frmRotateOptions.move(window()->geometry().center() - frmRotateOptions.rect().center());
    frmRotateOptions.SetPicture(m_model->Picture());
    if (frmRotateOptions.exec() != QDialog::Accepted)
        return;
    m_model->Rotate(frmRotateOptions.RotateDegree());
}

void TfraImageItem::zoom(double rate)
{
    // Emits OnZoom directly, in addition to whatever the view's zoomChanged sends through the
    // constructor's connection.
    m_view->setZoom(rate);
    emit OnZoom(rate);
}

double TfraImageItem::Zoom() const
{
    return m_view->zoom();
}

void TfraImageItem::SaveAs()
{
    // What the user sees goes into the file: objects and layers included.
    SavePictureToFile(m_model->Flattened(), QStringLiteral("另存当前图片"), QStringLiteral("图片.png"));
}

void TfraImageItem::PiaoBai()
{
    m_model->Whiten(IniOptions->ConstPiaoBai_WinSize, IniOptions->ConstPiaoBai_Offset);
}

void TfraImageItem::SetM_PiaoBai_Sel_State()
{
    m_model->SetInteraction(TInteraction::SelectRect, TToolCursor::CrossHair);
    m_model->BeginManualWhitening();
}

void TfraImageItem::M_PiaoBai(int Gray)
{
    // Pixel for pixel: the threshold is judged on the picture as it is.
    m_view->setZoom(100);
    m_model->ManualWhiten(Gray);
}

void TfraImageItem::OCR(const QString& LangName)
{
    // The language pack file must exist in the app's ocrlangs folder. Otherwise an error is shown
    // and nothing in the picture or text changes.
    const QString code = OcrEngine::LanguageCode(LangName);
    const QString folder = AppFile(QStringLiteral("ocrlangs"));
    if (!QFileInfo::exists(OcrEngine::LanguageFile(folder, code))) {
        ShowError(QStringLiteral("语言包不存在！请联系开发商..."));
        return;
    }
    WaitCursor wait;
    // Draws the objects into the picture for good: only once recognition can run.
    const QImage img = m_model->PrepareOcrImage();
    QString text;
    // std::bad_alloc is caught before std::exception because it also derives from it; in the other
    // order this handler would never run.
    try {
        text = OcrEngine::Shared().Recognize(img, folder, code, RecognitionDpi(m_model->Dpi()));
    } catch (const std::bad_alloc&) {
        dialogs().messageBox(QStringLiteral("错误"), QStringLiteral("识别发生错误，请检查动链库是否为最新版本..."),
                             DialogService::Icon::Error, false);
        return;
    } catch (const std::exception& e) {
        // A UserError's own message is preferred; any other exception's what() is decoded as local
        // 8-bit text.
        const QString msg = dynamic_cast<const UserError*>(&e) ? static_cast<const UserError&>(e).message()
                                                               : QString::fromLocal8Bit(e.what());
        dialogs().messageBox(QStringLiteral("错误"), QStringLiteral("识别过程中发生错误，代码： ") + msg,
                             DialogService::Icon::Error, false);
        return;
    }
    // Text is appended, so repeated recognitions accumulate in the editor until ClearOcr.
    richEdtResult->appendPlainText(text);
    FOcred = true;
    setUpdateType(1);
    if (pnlOCR->isHidden()) {
        pnlOCR->show();
        const int h = split1->height();
        // On first showing, the text panel gets a third of the splitter. For example, a height of
        // 600 gives 400 for the picture and 200 for the text.
        split1->setSizes({h - h / 3, h / 3});
    }
}

void TfraImageItem::ClearOcr()
{
    richEdtResult->clear();
    FOcred = false;
    setUpdateType(0);
    pnlOCR->hide();
}

void TfraImageItem::ClearOcrFormat()
{
    QString t = richEdtResult->toPlainText();
    // Joins paragraphs into one line. For example, "ab\ncd" becomes "ab cd".
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    richEdtResult->setPlainText(t);
}

void TfraImageItem::FindOcrText(bool replace)
{
    QTextCursor c = richEdtResult->textCursor();
    // Drops any selection and leaves only the caret where it was before the dialog opens.
    c.clearSelection();
    richEdtResult->setTextCursor(c);
    // A window of its own (see Rotate), closed with the item.
    auto* dlg = new TfrmOcrTextSearch(richEdtResult, replace, nullptr);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog closes when the item is destroyed, and WA_DeleteOnClose then deletes it.
    connect(this, &QObject::destroyed, dlg, &QWidget::close);
    dlg->show();
}

QImage TfraImageItem::GetItemGraphic()
{
    m_view->commitTextEdit(); // a text box still being typed belongs to the picture
    return m_model->PictureForDocument();
}

QString TfraImageItem::OcrResult() const
{
    return richEdtResult->toPlainText();
}

int TfraImageItem::UpdateType() const
{
    // Returns -1 if no button is checked.
    return baritemSaveOption->checkedId();
}

void TfraImageItem::setUpdateType(int t)
{
    // An id outside 0 to 2 has no button, so the current choice stays as it is.
    if (QAbstractButton* b = baritemSaveOption->button(t))
        b->setChecked(true);
}
