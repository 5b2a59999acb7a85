/*
 * Builds the modal picture editor: one tab per top-level picture of a rich-text document, a tool
 * panel beside the tabs and a toolbar above, and writes the edits back. ShowEditImages creates the
 * dialog and calls LoadImages4Rve to fill the tabs. Only after that does it set iRve, which save
 * needs; save writes through SaveImages2Rve, then rebuilds every tab by loading again. Tool
 * buttons, three shortcuts and single keys all end in RunTool, which acts on the current tab's
 * item. The panel's fields store their values in IniOptions, where RunTool reads pen colour and
 * eraser width, and mystate decides whether single keys reach the tools.
 */
#include "questionbank/uEditImages.h"

#include "core/uFlowToolBar.h"
#include "core/uGuard.h"
#include "core/uIniOptions.h"
#include "core/uPublic_Progress.h"
#include "core/uWinPublic.h"
#include "core/uDialogs.h"
#include "core/uWorkArea.h"
#include "platform/imaging/Resample.h"
#include "platform/richtext/RichEditor.h"
#include "platform/richtext/RtDocument.h"
#include "questionbank/uClickTargets.h"
#include "questionbank/uFraImageItem.h"
#include "questionbank/uPictureView.h"
#include "questionbank/uTabCloseButton.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// One caption for each Tool tag, in the order of the enum. The array is sized by ToolCount, so a
// tag added to the enum needs its caption at the same index.
const char* const kToolCaptions[TfrmEditImages::ToolCount] = {
    "漂白全部", "绘制挡板", "橡皮擦", "裁剪", "绘制直线", "绘制文字", "自由旋转", "转成文字",
    "手工漂白选区", "100%显示", "更改尺寸", "更改全部图片尺寸", "选取", "拷贝", "粘贴", "撤消",
    "重做", "选取物件", "删除物件", "漂白当前图片", "加浓字体", "将全部图片转化为文字",
};

// The picture is encoded in memory; these bytes are what replacePictureItem receives in
// SaveImages2Rve.
QByteArray encodePng(const QImage& img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

QSpinBox* spin(QWidget* parent, const char* name, int lo, int hi)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(lo, hi);
    s->setMinimumWidth(42); // the panel is narrow; four digits still show
    return s;
}

QSlider* slider(QWidget* parent, const char* name, int lo, int hi, int pos)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(lo, hi);
    // setValue after setRange clamps the start value into lo to hi. These sliders are made before
    // their handlers are connected, so the start value runs no handler.
    s->setValue(pos);
    return s;
}

// The single-key tools: the key left of 1 and the digits 1 to 6 of the main
// keyboard (not the keypad), whatever modifiers are held. Shift turns the key
// into its symbol, so the symbols of a US keyboard count as the key too.
int ToolForKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Keypad digits carry KeypadModifier; returning -1 leaves them to the dialog's normal key
    // handling.
    if (modifiers & Qt::KeypadModifier)
        return -1;
    static const struct {
        int key, shifted, tag;
    } keys[] = {{Qt::Key_QuoteLeft, Qt::Key_AsciiTilde, TfrmEditImages::PiaoBaiCur},
                {Qt::Key_1, Qt::Key_Exclam, TfrmEditImages::PiaoBaiAll},
                {Qt::Key_2, Qt::Key_At, TfrmEditImages::DrawRect},
                {Qt::Key_3, Qt::Key_NumberSign, TfrmEditImages::Eraser},
                {Qt::Key_4, Qt::Key_Dollar, TfrmEditImages::Crop},
                {Qt::Key_5, Qt::Key_Percent, TfrmEditImages::DrawLine},
                {Qt::Key_6, Qt::Key_AsciiCircum, TfrmEditImages::DrawText}};
    // Example: Shift+2 on a US layout arrives as Key_At and matches the DrawRect row, as plain 2
    // does. No match gives -1.
    for (const auto& k : keys)
        if (key == k.key || key == k.shifted)
            return k.tag;
    return -1;
}

} // namespace

TfrmEditImages::TfrmEditImages(QWidget* owner)
    : QDialog(owner, Qt::Tool) // a tool window's border: small caption, no taskbar entry
{
    setObjectName(QStringLiteral("frmEditImages"));
    setWindowTitle(QStringLiteral("编辑图片"));
    setFont(EditorFont());
    FillWorkArea(this, owner ? owner->screen() : nullptr);

    auto* bar = new TFlowToolBar(QStringLiteral("窗口工具栏"), this);
    bar->setObjectName(QStringLiteral("barMgrImagesBar1"));
    auto* actSave = new QAction(QStringLiteral("保存修改"), this);
    actSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    auto* actSaveExit = new QAction(QStringLiteral("保存并关闭"), this);
    auto* actSaveAs = new QAction(QStringLiteral("另存当前图片"), this);
    bar->addAction(actSave);
    bar->addSeparator();
    bar->addAction(actSaveExit);
    bar->addSeparator();
    bar->addAction(actSaveAs);
    bar->addSeparator();
    baritemLefthand = new QCheckBox(QStringLiteral("左手用户"), bar);
    baritemLefthand->setToolTip(QStringLiteral("将工具栏停靠到左边"));
    bar->addWidget(baritemLefthand);
    addAction(actSave);
    ConnectGuarded(actSave, &QAction::triggered, this, [this](bool) { save(); });
    // accept ends the exec in ShowEditImages even when save had nothing to write.
    ConnectGuarded(actSaveExit, &QAction::triggered, this, [this](bool) {
        save();
        accept();
    });
    ConnectGuarded(actSaveAs, &QAction::triggered, this, [this](bool) {
        if (TfraImageItem* item = CurItem())
            item->SaveAs();
    });

    pcImages = new QTabWidget(this);
    pcImages->setObjectName(QStringLiteral("pcImages"));
    pcImages->setTabPosition(QTabWidget::West);
    pcImages->setTabsClosable(true);
    // CloseTab asks first; a refusal keeps the tab.
    connect(pcImages, &QTabWidget::tabCloseRequested, this, [this](int i) { CloseTab(i); });

    // The tool panel must exist before the body layout takes it, and before the IniOptions values
    // below are put into its fields.
    buildToolPanel();
    m_body = new QWidget(this);
    auto* body = new QHBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(pcImages, 1);
    body->addWidget(loCtrlTool);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The skins give the module toolbars their ground through this container.
    auto* barDock = new QWidget(this);
    barDock->setObjectName(QStringLiteral("barDockCtrlModule"));
    barDock->setAttribute(Qt::WA_StyledBackground);
    auto* dockLayout = new QVBoxLayout(barDock);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    dockLayout->addWidget(bar);
    layout->addWidget(barDock);
    layout->addWidget(m_body, 1);

    // These values are set after buildToolPanel has connected the fields' handlers, so a handler
    // may run and write the same value back to IniOptions. No tab exists yet, so no item is
    // touched.
    spinEdtFontSize->setValue(IniOptions->ConstFontSize);
    spinEdtLineW->setValue(IniOptions->ConstLineWidth);
    spinEdtEraserW->setValue(IniOptions->ConstEraserWidth);
    // The first call paints the swatch from the stored colour and marks it as painted; see
    // setPenColor.
    setPenColor(ColorFromTColor(IniOptions->ConstPenColor));
    baritemLefthand->setChecked(IniOptions->SystemLeftHand);
    // The toggled connection is made only after setChecked, so the stored side is applied here by
    // a direct call.
    applyLeftHand(IniOptions->SystemLeftHand);
    connect(baritemLefthand, &QCheckBox::toggled, this, &TfrmEditImages::applyLeftHand);

    // Single-key shortcuts are off while a number field or a recognised text has the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Walking up the parents counts a spin box's inner line edit, and any child of the
        // recognised-text editor, as the field itself.
        bool edit = false;
        for (QWidget* w = now; w && !edit; w = w->parentWidget())
            edit = w == spinEdtZoom || w == spinEdtFontSize || w == spinEdtLineW || w == spinEdtEraserW
                || w->objectName() == QLatin1String("richEdtResult");
        mystate = edit ? esEdit : esNormal;
    });
    mystate = esNormal;
    // Runs after every control of the window exists; the tabs' contents, added later, get their
    // own call in LoadImages4Rve.
    GrowClickTargets(this);
}

void TfrmEditImages::buildToolPanel()
{
    loCtrlTool = new QWidget(this);
    loCtrlTool->setObjectName(QStringLiteral("loCtrlTool"));
    loCtrlTool->setFixedWidth(227);
    auto* grid = new QGridLayout(loCtrlTool);
    grid->setContentsMargins(4, 4, 4, 4);
    // Each tool gets a button named after its tag, e.g. actTool_2 for Eraser, and a click runs
    // RunTool with that tag.
    for (int tag = 0; tag < ToolCount; ++tag) {
        auto* b = new QPushButton(QString::fromUtf8(kToolCaptions[tag]), loCtrlTool);
        b->setObjectName(QStringLiteral("actTool_%1").arg(tag));
        // Reached by Tab but never taken by a click: the picture keeps the
        // tool keys while the mouse works the panel.
        b->setFocusPolicy(Qt::TabFocus);
        b->setAutoDefault(false); // Enter belongs to the picture (crop), not to a tool
        m_toolButtons[tag] = b;
        ConnectGuarded(b, &QPushButton::clicked, this, [this, tag](bool) { RunTool(tag); });
    }
    // Undo, Redo and OcrAll also answer Ctrl+Z, Ctrl+Y and Ctrl+R in the dialog, and take the same
    // RunTool path as their buttons.
    for (auto [tag, key] : {std::pair{int(Undo), QKeySequence(Qt::CTRL | Qt::Key_Z)},
                            {int(Redo), QKeySequence(Qt::CTRL | Qt::Key_Y)},
                            {int(OcrAll), QKeySequence(Qt::CTRL | Qt::Key_R)}}) {
        auto* sc = new QShortcut(key, this);
        ConnectGuarded(sc, &QShortcut::activated, this, [this, tag] { RunTool(tag); });
    }
    trackPiaoBai_M = slider(loCtrlTool, "trackPiaoBai_M", 0, 255, 100);
    trackBrightness = slider(loCtrlTool, "trackBrightness", -255, 255, 0);
    trackContrast = slider(loCtrlTool, "trackContrast", 0, 100, 0);
    spinEdtZoom = spin(loCtrlTool, "spinEdtZoom", 10, 1000);
    // The zoom field only shows the current item's zoom: it is read-only, has no arrows, and
    // ZoomChanged writes it with its signals blocked.
    spinEdtZoom->setReadOnly(true);
    spinEdtZoom->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spinEdtFontSize = spin(loCtrlTool, "spinEdtFontSize", 1, 9999);
    spinEdtEraserW = spin(loCtrlTool, "spinEdtEraserW", 1, 9999);
    spinEdtLineW = spin(loCtrlTool, "spinEdtLineW", 1, 9999);
    colorEdtLine = new QPushButton(loCtrlTool);
    colorEdtLine->setObjectName(QStringLiteral("colorEdtLine"));
    // A swatch without text: a button reads its own name, not its label's.
    colorEdtLine->setAccessibleName(QStringLiteral("线条颜色"));
    colorEdtLine->setAutoDefault(false);

    // Four columns: a button takes two, a labelled field one each.
    auto label = [this](const char* t, QWidget* field) {
        auto* l = new QLabel(QString::fromUtf8(t), loCtrlTool);
        l->setBuddy(field);
        QFont f = l->font();
        f.setPixelSize(14);
        l->setMinimumWidth(QFontMetrics(f).horizontalAdvance(l->text()) + 6);
        return l;
    };
    int row = 0;
    // Puts a on columns 0–1 and b on columns 2–3 of the current row, or a alone over all four when
    // b is null, then moves to the next row.
    auto pair = [&](QWidget* a, QWidget* b) {
        grid->addWidget(a, row, 0, 1, b ? 2 : 4);
        if (b)
            grid->addWidget(b, row, 2, 1, 2);
        ++row;
    };
    // Leaves row as it is, so two labelled fields can share one row; the caller advances row
    // itself, hence the ++row lines below.
    auto labelled = [&](const char* t, QWidget* w, int column = 0, int span = 3) {
        grid->addWidget(label(t, w), row, column);
        grid->addWidget(w, row, column + 1, 1, span);
    };
    pair(m_toolButtons[PiaoBaiAll], m_toolButtons[DrawRect]);
    pair(m_toolButtons[Eraser], m_toolButtons[Crop]);
    pair(m_toolButtons[DrawLine], m_toolButtons[DrawText]);
    pair(m_toolButtons[Rotate], m_toolButtons[Ocr]);
    pair(m_toolButtons[OcrAll], nullptr);
    pair(m_toolButtons[PiaoBaiCur], m_toolButtons[BoldFont]);
    labelled("手工漂白", trackPiaoBai_M);
    ++row;
    pair(m_toolButtons[PiaoBaiSel_M], m_toolButtons[Zoom100]);
    // The zoom field takes columns 0–1, and ChangeImageSize takes columns 2–3 of the same row; the
    // row++ there closes that row.
    labelled("显示", spinEdtZoom, 0, 1);
    grid->addWidget(m_toolButtons[ChangeImageSize], row++, 2, 1, 2);
    pair(m_toolButtons[ChangeAllImageSize], nullptr);
    pair(m_toolButtons[Sel], m_toolButtons[Copy]);
    pair(m_toolButtons[Paste], nullptr);
    pair(m_toolButtons[Undo], m_toolButtons[Redo]);
    pair(m_toolButtons[ObjSel], m_toolButtons[ObjDel]);
    labelled("亮度", trackBrightness);
    ++row;
    labelled("对比度", trackContrast);
    ++row;
    labelled("字体", spinEdtFontSize, 0, 1);
    labelled("橡皮宽度", spinEdtEraserW, 2, 1);
    ++row;
    labelled("线宽", spinEdtLineW, 0, 1);
    labelled("线条颜色", colorEdtLine, 2, 1);
    ++row;
    // The stretching row after the last control keeps the controls packed at the top.
    grid->setRowStretch(row, 1);
    grid->setHorizontalSpacing(3);
    // The field columns 1 and 3 take the spare width, while label columns 0 and 2 keep their
    // minimum.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The buttons and fields this sheet sizes are among those GrowClickTargets grows, which the
    // constructor calls after this.
    loCtrlTool->setStyleSheet(QStringLiteral(
        "QPushButton{padding-left:1px;padding-right:1px;font-size:16px;} QSpinBox{font-size:16px;} QLabel{font-size:14px;}"));

    // The tab is looked up at each call, so a handler acts on whichever picture is shown when its
    // value changes.
    auto current = [this]() { return CurItem(); };
    ConnectGuarded(spinEdtFontSize, &QSpinBox::valueChanged, this, [this, current](int v) {
        // IniOptions is written even with no picture open, and later dialogs start from it in the
        // constructor.
        IniOptions->ConstFontSize = v;
        if (TfraImageItem* item = current()) {
            if (item->State() == otEraser)
                item->ClearEraser();
            item->ChangeFont();
        }
    });
    ConnectGuarded(spinEdtLineW, &QSpinBox::valueChanged, this, [this, current](int v) {
        IniOptions->ConstLineWidth = v;
        if (TfraImageItem* item = current()) {
            if (item->State() == otEraser)
                item->ClearEraser();
            item->ChangeLineWidth();
            // A line tool that is already active is started again through RunTool, so it picks up
            // the new width.
            if (item->State() == otDraw_Line)
                RunTool(DrawLine);
        }
    });
    ConnectGuarded(spinEdtEraserW, &QSpinBox::valueChanged, this, [this, current](int v) {
        IniOptions->ConstEraserWidth = v;
        // Only an active eraser is restarted; RunTool(Eraser) reads ConstEraserWidth, which has
        // just been set.
        if (TfraImageItem* item = current(); item && item->State() == otEraser)
            RunTool(Eraser);
    });
    ConnectGuarded(colorEdtLine, &QPushButton::clicked, this, [this](bool) {
        // The dialog opens on the current pen colour. Cancel returns an invalid colour, which
        // changes nothing.
        const QColor c = QColorDialog::getColor(ColorFromTColor(IniOptions->ConstPenColor), this,
                                                QStringLiteral("线条颜色"));
        if (c.isValid())
            setPenColor(c);
    });
    ConnectGuarded(trackPiaoBai_M, &QSlider::valueChanged, this, [this, current](int v) {
        if (TfraImageItem* item = current()) {
            if (item->State() == otEraser)
                item->ClearEraser();
            item->M_PiaoBai(v);
            ZoomChanged(item->Zoom()); // the item raises no OnZoom here; the field still tells the truth
        }
    });
    ConnectGuarded(trackBrightness, &QSlider::valueChanged, this, [current](int v) {
        if (TfraImageItem* item = current())
            item->ChangeBrightness(v);
    });
    ConnectGuarded(trackContrast, &QSlider::valueChanged, this, [current](int v) {
        if (TfraImageItem* item = current())
            item->ChangeContrast(v);
    });
    // Switching tabs refreshes the zoom field from the newly shown item.
    connect(pcImages, &QTabWidget::currentChanged, this, [this] {
        if (TfraImageItem* item = CurItem())
            ZoomChanged(item->Zoom());
    });
}

void TfrmEditImages::setPenColor(const QColor& c)
{
    const int tc = TColorFromColor(c);
    // The swatch is repainted on every call.
    colorEdtLine->setStyleSheet(QStringLiteral("QPushButton#colorEdtLine{background:%1;}").arg(c.name()));
    // The "set" property records that the swatch has been painted once. The constructor's first
    // call, with the stored colour, passes this test, sets the property and stops at the unchanged
    // test below. Later calls with the stored colour stop here.
    if (tc == IniOptions->ConstPenColor && colorEdtLine->property("set").toBool())
        return;
    colorEdtLine->setProperty("set", true);
    const bool changed = tc != IniOptions->ConstPenColor;
    IniOptions->ConstPenColor = tc;
    if (!changed)
        return;
    // A new colour reaches the current item; an active line tool restarts, as it does for the
    // width field.
    if (TfraImageItem* item = CurItem()) {
        if (item->State() == otEraser)
            item->ClearEraser();
        item->ChangeLineColor();
        if (item->State() == otDraw_Line)
            RunTool(DrawLine);
    }
}

void TfrmEditImages::applyLeftHand(bool left)
{
    if (!m_body)
        return;
    auto* body = static_cast<QHBoxLayout*>(m_body->layout());
    body->removeWidget(loCtrlTool);
    // Index 0 puts the panel left of the tabs and index 1 puts it on their right; the tab widget
    // keeps its stretch of 1 either way.
    body->insertWidget(left ? 0 : 1, loCtrlTool);
}

void TfrmEditImages::InitLayout()
{
    m_body->layout()->activate();
}

void TfrmEditImages::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The body layout is activated after the base class has handled the new size.
    InitLayout();
}

TfraImageItem* TfrmEditImages::Item(int tab) const
{
    // widget returns null for an index out of range, e.g. -1 when no tab is left, so CurItem is
    // null when there are no pictures.
    return qobject_cast<TfraImageItem*>(pcImages->widget(tab));
}

int TfrmEditImages::ItemCount() const
{
    return pcImages->count();
}

TfraImageItem* TfrmEditImages::CurItem() const
{
    return Item(pcImages->currentIndex());
}

void TfrmEditImages::ZoomChanged(double zoom)
{
    // The blocker keeps setValue from raising valueChanged. The zoom is rounded and clamped by the
    // field's 10–1000 range, e.g. 66.7 shows as 67.
    const QSignalBlocker block(spinEdtZoom);
    spinEdtZoom->setValue(int(std::lround(zoom)));
}

void TfrmEditImages::LoadImages4Rve(RichEditor* rve)
{
    RtDocument* doc = rve->rtDocument();
    // currentChanged stays quiet while tabs are added; the zoom field is set once, at the end.
    const QSignalBlocker block(pcImages);
    int itemNo = 0;
    for (const RtItem& it : doc->items(RtScope::TopLevel)) {
        // itemNo counts every top-level item, pictures or not. Text, picture, text, picture gives
        // the pictures ItemNo 1 and 3.
        const int n = itemNo++;
        if (it.kind != RtItemKind::Picture)
            continue;
        QString name = it.name;
        // An unnamed picture gets a new record id written into the document, so saving can find it
        // again by number and name.
        if (name.isEmpty()) {
            name = NewRecordId();
            doc->setItemName(it, name);
        }
        auto* item = new TfraImageItem(pcImages);
        item->PicName = name;
        item->ItemNo = n;
        item->RveTag = rve->property("Tag").toInt();
        item->RvTag = it.tag;
        item->LoadImage(doc->picture(it.pictureKey).image());
        // Tab captions number the pictures from 1 in tab order, apart from ItemNo.
        const int index = pcImages->addTab(item, QStringLiteral("图片%1").arg(pcImages->count() + 1));
        item->imgItem()->setAccessibleName(pcImages->tabText(index));
        MakeTabCloseButtonAccessible(pcImages, index);
        connect(item, &TfraImageItem::OnZoom, this, &TfrmEditImages::ZoomChanged);
        connect(item, &TfraImageItem::OnEditOCRText, this,
                [this](int s) { mystate = s == 1 ? esEdit : esNormal; });
    }
    // Once every tab is added, their controls are grown and only the current tab shows its close
    // button.
    GrowClickTargets(pcImages);
    ShowCloseButtonOnCurrentTabOnly(pcImages);
    if (TfraImageItem* item = CurItem())
        ZoomChanged(item->Zoom());
}

void TfrmEditImages::SaveImages2Rve(RichEditor* rve)
{
    RtDocument* doc = rve->rtDocument();
    // By item number: two pictures of one document may share a name. The
    // pictures go first, outside the editor's undo history (which that
    // drops), so the texts inserted after them stay steps the pupil can undo.
    for (int i = ItemCount() - 1; i >= 0; --i) {
        TfraImageItem* item = Item(i);
        const int t = item->UpdateType();
        // Type 0 writes the picture alone and type 2 writes the picture followed by its text. Type
        // 1 keeps the old picture here, and the second pass replaces it with the text.
        if (t == 0 || t == 2)
            rve->replacePictureItem(item->ItemNo, item->PicName, encodePng(item->GetItemGraphic()));
    }
    // From the last tab, so text inserted after a picture moves none still to be written.
    for (int i = ItemCount() - 1; i >= 0; --i) {
        TfraImageItem* item = Item(i);
        const int t = item->UpdateType();
        // With "picture only" a recognised text is not written: the pupil chose the picture.
        const QString text = item->OcrResult();
        if (t == 0 || text.trimmed().isEmpty())
            continue;
        const std::optional<RtItem> pic = doc->pictureItem(item->ItemNo, item->PicName);
        if (!pic)
            continue;
        QTextCursor c(doc);
        // Type 2 puts the cursor just after the picture. Type 1 selects the picture's one
        // position, so insertText replaces it. A picture at 40 gives position 41 for type 2 and
        // the range 40–41 for type 1.
        c.setPosition(pic->position + (t == 2 ? 1 : 0));
        if (t == 1)
            c.setPosition(pic->position + 1, QTextCursor::KeepAnchor);
        // The insertion and its restyling share one edit block, so one undo takes back both.
        c.beginEditBlock();
        const int start = c.selectionStart();
        c.insertText(QStringLiteral("\n") + text);
        // The range runs from where the text went in to its end, newline included, and is given
        // text style 0.
        QTextCursor inserted(doc);
        inserted.setPosition(start);
        inserted.setPosition(c.position(), QTextCursor::KeepAnchor);
        doc->applyTextStyle(inserted, 0);
        c.endEditBlock();
    }
}

void TfrmEditImages::save()
{
    if (!iRve || ItemCount() == 0)
        return;
    const int current = pcImages->currentIndex();
    SaveImages2Rve(iRve);
    // The tabs are read again: inserted text moved the pictures and the
    // recognised text is now in the document.
    while (ItemCount() > 0) {
        QWidget* w = pcImages->widget(0);
        pcImages->removeTab(0);
        // removeTab does not delete the page, so it is deleted here; the loop ends when no tab is
        // left.
        delete w;
    }
    LoadImages4Rve(iRve);
    // The tab that was current is restored, capped at the last tab; with no picture left after
    // loading, the index becomes -1.
    pcImages->setCurrentIndex(std::min(current, ItemCount() - 1));
}

bool TfrmEditImages::CloseTab(int index)
{
    // Any answer but yes keeps the tab and returns false.
    if (ShowConfirm(QStringLiteral("是否要取消对当前图片的编辑？")) != DialogService::mrYes)
        return false;
    QWidget* w = pcImages->widget(index);
    pcImages->removeTab(index);
    delete w;
    return true;
}

void TfrmEditImages::RunTool(int tag)
{
    TfraImageItem* item = CurItem();
    if (!item)
        return;
    // Text being typed on the picture is committed before any tool runs.
    item->imgItem()->commitTextEdit();
    // Leaving the eraser for another tool clears it first; choosing Eraser again keeps it.
    if (tag != Eraser && item->State() == otEraser)
        item->ClearEraser();
    // The pen colour is copied from IniOptions on each run, so a colour picked while another tab
    // was current reaches this item too.
    item->PenColor = ColorFromTColor(IniOptions->ConstPenColor);
    switch (tag) {
    case PiaoBaiAll: WhitenAllImages(); break;
    case DrawRect: item->Draw_Rectangle(); break;
    case Eraser: item->Eraser(IniOptions->ConstEraserWidth); break;
    case Crop: item->Crop(); break;
    case DrawLine: item->Draw_Line(); break;
    case DrawText: item->Draw_Text(); break;
    case Rotate: item->Rotate(); break;
    case Ocr: item->OCR(QStringLiteral("English")); break;
    case PiaoBaiSel_M: item->SetM_PiaoBai_Sel_State(); break;
    case Zoom100: item->zoom(100); break;
    case ChangeImageSize: ResizeImage(item); break;
    case ChangeAllImageSize: ResizeAllImages(); break;
    case Sel: item->SelRegion(); break;
    case Copy: item->ObjCopy(); break;
    case Paste: PasteFromClipboard(); break;
    case Undo: item->Undo(); break;
    case Redo: item->Redo(); break;
    case ObjSel: item->Obj_Sel(); break;
    case ObjDel: item->Obj_Del(); break;
    case PiaoBaiCur: item->PiaoBai(); break;
    case BoldFont: item->BoldFont(); break;
    case OcrAll: OcrAllImages(); break;
    default: break;
    }
}

void TfrmEditImages::WhitenAllImages()
{
    // A shared progress window is used when one exists; otherwise one is made for this run and
    // freed on return.
    std::unique_ptr<TfrmPublic_Progress> own;
    TfrmPublic_Progress* progress = frmPublic_Progress;
    if (!progress) {
        own = std::make_unique<TfrmPublic_Progress>(this);
        progress = own.get();
    }
    progress->init(QStringLiteral("开始漂白图片..."), ItemCount());
    progress->show();
    // Declared after own, so it is destroyed first: the window is hidden on every way out, an
    // exception from PiaoBai included, before an owned window is freed.
    struct Hide {
        TfrmPublic_Progress* p;
        ~Hide() { p->hide(); }
    } hide{progress};
    for (int i = 0; i < ItemCount(); ++i) {
        Item(i)->PiaoBai();
        progress->StepIt();
    }
}

void TfrmEditImages::OcrAllImages()
{
    for (int i = 0; i < ItemCount(); ++i)
        Item(i)->OCR(QStringLiteral("English"));
}

void TfrmEditImages::ResizeImage(TfraImageItem* item, int percent)
{
    item->ImgMergeAll();
    // With no percent given, the current zoom becomes the size: at 150% zoom the picture is
    // resized to SizeForPercent(size, 150).
    if (percent <= 0)
        percent = int(std::lrint(item->Zoom()));
    item->model()->Resize(SizeForPercent(item->model()->PictureSize(), percent));
    // The item is then shown at 100%, and ZoomChanged sets the field directly to match.
    item->zoom(100);
    ZoomChanged(100);
}

void TfrmEditImages::ResizeAllImages()
{
    TfraImageItem* cur = CurItem();
    if (!cur)
        return;
    // Every picture is resized by the current tab's rounded zoom; at 100 no size would change, so
    // nothing runs.
    const int p = int(std::lrint(cur->Zoom()));
    if (p == 100)
        return;
    for (int i = 0; i < ItemCount(); ++i)
        ResizeImage(Item(i), p);
}

void TfrmEditImages::PasteFromClipboard()
{
    TfraImageItem* item = CurItem();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!item || !mime)
        return;
    // An image is pasted as a picture. Text without the vector-objects format becomes a text
    // object at the font field's size, and anything else goes to ObjPaste.
    if (mime->hasImage())
        item->PastePic();
    else if (mime->hasText() && !mime->hasFormat(QLatin1String(kVectorObjectsMime)))
        item->ObjTextAdd(spinEdtFontSize->value(), mime->text());
    else
        item->ObjPaste();
}

void TfrmEditImages::keyPressEvent(QKeyEvent* e)
{
    // Single keys pick tools only in esNormal with a picture open; a key that is no tool falls
    // through to the checks below.
    if (mystate == esNormal && CurItem()) {
        if (const int tag = ToolForKey(e->key(), e->modifiers()); tag >= 0) {
            RunGuarded([&] { RunTool(tag); });
            return;
        }
    }
    // Esc would close the window and drop every edit: the editor closes by its
    // buttons and the window's close button only.
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

void ShowEditImages(QWidget* owner, RichEditor* rve)
{
    // The dialog lives on the stack and is destroyed when exec returns. iRve, which save needs, is
    // set only once the tabs are loaded.
    TfrmEditImages frmEditImages(owner);
    frmEditImages.LoadImages4Rve(rve);
    frmEditImages.iRve = rve;
    frmEditImages.exec();
}
