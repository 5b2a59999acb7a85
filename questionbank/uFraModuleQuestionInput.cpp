/*
 * Builds the question-input module. A tab widget holds one TfraQuestionItem per question, and a
 * fixed-width tool column acts on the current item's rich editor through TRveActions. The toolbar
 * has new, save and clear actions, and one word completer is shared by all items. Every tab change
 * runs pcItemsChange, which shows the close button only on the current tab, points the rich-edit
 * actions at the current editor and hides the tool column when no tab is left. Save-all writes
 * every item in one database transaction, and on failure each item already written takes back its
 * save.
 */
#include "questionbank/uFraModuleQuestionInput.h"

#include "platform/richtext/RichEditor.h"
#include "core/uGuard.h"
#include "platform/db/SqlTransaction.h"
#include "core/uActionList.h"
#include "questionbank/uClearFormat.h"
#include "core/uDMMain.h"
#include "core/uDialogs.h"
#include "core/uFlowToolBar.h"
#include "questionbank/uClickTargets.h"
#include "questionbank/uFraQuestionItem.h"
#include "core/uIniOptions.h"
#include "core/uRvePublic.h"
#include "questionbank/uRveActions.h"
#include "questionbank/uSaveOptionsApi.h"
#include "questionbank/uTabCloseButton.h"
#include "core/uWinPublic.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QListView>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QByteArray toPng(const QImage& image)
{
    // Encodes a picture as PNG bytes in memory; CaptureBMP stores captured pictures in this form.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // zlib's fastest level: a screen picture compresses about as well as at
    // the default level, in a third of the time.
    QImageWriter writer(&buffer, "png");
    writer.setQuality(80);
    writer.write(image);
    return png;
}

// Glyphs of the picture-only tool buttons.
QIcon alignIcon(Qt::Alignment alignment)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1));
    const int lengths[] = {14, 9, 14, 9, 14};
    for (int i = 0; i < 5; ++i) {
        const int length = alignment == Qt::AlignJustify ? 14 : lengths[i];
        int left = 1;
        if (alignment == Qt::AlignRight)
            left = 15 - length;
        else if (alignment == Qt::AlignHCenter)
            left = (16 - length) / 2;
        p.drawLine(left, 2 + i * 3, left + length - 1, 2 + i * 3);
    }
    return QIcon(pixmap);
}

QIcon letterIcon(const QString& letter, const std::function<void(QFont&)>& style)
{
    // Draws one letter centred in a transparent 16×16 pixmap in 13-pixel Arial, after the caller's
    // style (bold, italic and so on) is applied to the font.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    style(font);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letter);
    return QIcon(pixmap);
}

QToolButton* toolButton(QAction* action, QWidget* parent, bool pictureOnly)
{
    auto* b = new QToolButton(parent);
    b->setDefaultAction(action);
    b->setAutoRaise(true);
    // Picture-only buttons stay at icon size; text buttons expand horizontally to fill the tool
    // column's width.
    b->setToolButtonStyle(pictureOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    if (!pictureOnly)
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

// Moves plain controls, in their order, right after the last control of
// `widget` in the Tab order.
void placeAfterInTabOrder(QWidget* widget, const QList<QToolButton*>& controls)
{
    // Walks the focus chain once around from widget and keeps the last descendant that accepts Tab
    // focus and has no focus proxy.
    QWidget* after = nullptr;
    for (QWidget* w = widget->nextInFocusChain(); w != widget; w = w->nextInFocusChain()) {
        if (widget->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            after = w;
    }
    for (QWidget* w : controls) {
        // If widget has no such descendant, the Tab order is left unchanged.
        if (!after)
            return;
        // Each control follows the one before it, so the list's order is kept.
        QWidget::setTabOrder(after, w);
        after = w;
    }
}

QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

RtTextStyles TfraModuleQuestionInput::ItemStyles()
{
    // Starts from the rich-text defaults. Text style 0 becomes 14 pt, and text style 3 becomes
    // non-bold, italic and dark red. Paragraph style 0 gets an 8-unit left margin and 160 %
    // proportional line height.
    RtTextStyles styles = RtTextStyles::defaults();
    RtTextStyle normal = styles.textStyle(0);
    normal.look.setFontPointSize(14);
    styles.setTextStyle(0, normal);
    RtTextStyle keywords = styles.textStyle(3);
    keywords.look.setFontWeight(QFont::Normal);
    keywords.look.setFontItalic(true);
    keywords.look.setForeground(QColor(128, 0, 0));
    styles.setTextStyle(3, keywords);
    RtParaStyle paragraph = styles.paraStyle(0);
    paragraph.look.setLeftMargin(8);
    paragraph.look.setLineHeight(160, QTextBlockFormat::ProportionalHeight);
    styles.setParaStyle(0, paragraph);
    return styles;
}

// Module-wide pointer; the destructor clears it only while it still names that instance.
TfraModuleQuestionInput* fraModuleQuestionInput = nullptr;

TfraModuleQuestionInput::TfraModuleQuestionInput(QWidget* parent)
    : TfraModuleBase(parent)
    , rvStyleItems(ItemStyles())
{
    setObjectName(QStringLiteral("fraModuleQuestionInput"));

    actlstInput = new TActionList(QStringLiteral("actlstInput"), this);
    // Registers an action in actlstInput with a tag that defaults to 0; only the save-as action
    // gets tag 1.
    const auto add = [&](const char* name, const char* caption, int tag = 0) {
        return actlstInput->addAction(QLatin1String(name), QString::fromUtf8(caption), tag);
    };
    actInput_New = add("actInput_New", "新建题目");
    actInput_SaveAll = add("actInput_SaveAll", "保存全部");
    actInput_SaveCurItem = add("actInput_SaveCurItem", "保存当前项");
    actInput_SaveAsCurItem = add("actInput_SaveAsCurItem", "另存当前项", 1);
    actInput_ClearAll = add("actInput_ClearAll", "清除全部");
    actInput_ClearFormat = add("actInput_ClearFormat", "清除格式");
    actInput_EditImages = add("actInput_EditImages", "编辑图片");
    actInput_SpellCheck = add("actInput_SpellCheck", "拼写检查");
    actInput_ClearSpellchk = add("actInput_ClearSpellchk", "清除拼写检查结果");
    // A lambda is used because CreateQuestion returns the new item, which the slot drops.
    ConnectGuarded(actInput_New, &QAction::triggered, this, [this] { CreateQuestion(); });
    ConnectGuarded(actInput_SaveAll, &QAction::triggered, this, &TfraModuleQuestionInput::actInput_SaveAllExecute);
    ConnectGuarded(actInput_SaveCurItem, &QAction::triggered, this, &TfraModuleQuestionInput::actInput_SaveCurItemExecute);
    ConnectGuarded(actInput_SaveAsCurItem, &QAction::triggered, this, &TfraModuleQuestionInput::actInput_SaveAsCurItemExecute);
    ConnectGuarded(actInput_ClearAll, &QAction::triggered, this, &TfraModuleQuestionInput::actInput_ClearAllExecute);
    ConnectGuarded(actInput_ClearFormat, &QAction::triggered, this, &TfraModuleQuestionInput::actInput_ClearFormatExecute);
    ConnectGuarded(actInput_EditImages, &QAction::triggered, this, &TfraModuleQuestionInput::actInput_EditImagesExecute);
    ConnectGuarded(actInput_SpellCheck, &QAction::triggered, this, &TfraModuleQuestionInput::actInput_SpellCheckExecute);
    ConnectGuarded(actInput_ClearSpellchk, &QAction::triggered, this, &TfraModuleQuestionInput::actInput_ClearSpellchkExecute);

    // The rich-edit actions the tool column shows; SetRveAction points them at the current item's
    // editor.
    rvaCtrlPnlInput = new TRveActions(actlstModule, this);
    rvaCtrlPnlInput->setObjectName(QStringLiteral("rvaCtrlPnlInput"));

    // Toolbar: each item after the first starts a group.
    barModuleBase->addAction(actInput_New);
    for (QAction* a : {actInput_SaveAll, actInput_SaveCurItem, actInput_SaveAsCurItem, actInput_ClearAll}) {
        barModuleBase->addSeparator();
        barModuleBase->addAction(a);
    }
    baritemAutoComplete = new QCheckBox(QStringLiteral("英文自动提示"), barModuleBase);
    baritemAutoComplete->setObjectName(QStringLiteral("baritemAutoComplete"));
    baritemAutoComplete->setToolTip(QStringLiteral("英文自动提示"));
    baritemLeftHand = new QCheckBox(QStringLiteral("左手用户"), barModuleBase);
    baritemLeftHand->setObjectName(QStringLiteral("baritemLeftHand"));
    baritemLeftHand->setToolTip(QStringLiteral("将工具栏停靠在左边"));
    barModuleBase->addSeparator();
    barModuleBase->addWidget(baritemAutoComplete);
    barModuleBase->addSeparator();
    barModuleBase->addWidget(baritemLeftHand);
    // Each toggle writes its option to IniOptions at once and applies it.
    ConnectGuarded(baritemLeftHand, &QCheckBox::toggled, this,
        &TfraModuleQuestionInput::baritemLeftHandPropertiesEditValueChanged);
    ConnectGuarded(baritemAutoComplete, &QCheckBox::toggled, this,
        &TfraModuleQuestionInput::baritemAutoCompletePropertiesEditValueChanged);

    pcItems = new QTabWidget(this);
    pcItems->setObjectName(QStringLiteral("pcItems"));
    // Tabs sit on the west side and are closable; showCloseButtonOnActiveTab then shows the close
    // button only on the current one.
    pcItems->setTabPosition(QTabWidget::West);
    pcItems->setTabsClosable(true);
    pcItems->setDocumentMode(true);
    // The page captions in the module's own type, whichever skin styles the bar.
    pcItems->tabBar()->setFont(font());
    ConnectGuarded(pcItems, &QTabWidget::currentChanged, this, &TfraModuleQuestionInput::pcItemsChange);
    ConnectGuarded(pcItems, &QTabWidget::tabCloseRequested, this, &TfraModuleQuestionInput::pcItemsCloseTab);

    // Must run before the body layout, which adds loCtrlTool.
    CreateToolPanel();

    auto* body = new QWidget(this);
    m_body = new QHBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    // Tabs at index 0 with stretch and the tool column at index 1, on the right; dockToolPanel
    // moves the column.
    m_body->addWidget(pcItems, 1);
    m_body->addWidget(loCtrlTool);
    moduleLayout()->addWidget(body, 1);

    WordCompleter::Options options;
    options.escAlwaysHides = true;
    options.rowHeight = 16;
    // One completer serves every item; CreateQuestion and the auto-complete toggle attach items to
    // it only while the option is on.
    m_completer = new WordCompleter(&BasicWordList, this, options);
    lstWords = m_completer->list();

    // With no tab yet, the tool column starts hidden and the rich-edit actions get no editor.
    SetToolVisibleState();
    SetRveAction();
    GrowClickTargets(this);
}

TfraModuleQuestionInput::~TfraModuleQuestionInput()
{
    if (fraModuleQuestionInput == this)
        fraModuleQuestionInput = nullptr;
    // Items detach from the completer as they go; make them go first.
    while (pcItems->count() > 0)
        delete pcItems->widget(pcItems->count() - 1);
}

void TfraModuleQuestionInput::CreateToolPanel()
{
    loCtrlTool = new QWidget(this);
    loCtrlTool->setObjectName(QStringLiteral("loCtrlTool"));
    // The tool column uses 12-pixel 宋体 and a fixed 140-pixel width that the text buttons stretch
    // across.
    QFont toolFont(QStringLiteral("宋体"));
    toolFont.setPixelSize(12);
    loCtrlTool->setFont(toolFont);
    loCtrlTool->setFixedWidth(140);
    auto* column = new QVBoxLayout(loCtrlTool);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);

    TRveActions* r = rvaCtrlPnlInput;
    // These icons are drawn here for the picture-only rows.
    r->rvActAlignLeft1->setIcon(alignIcon(Qt::AlignLeft));
    r->rvactAlignRight1->setIcon(alignIcon(Qt::AlignRight));
    r->rvActAlignCenter1->setIcon(alignIcon(Qt::AlignHCenter));
    r->rvActAlignJustify1->setIcon(alignIcon(Qt::AlignJustify));
    r->rvActFontBold1->setIcon(letterIcon(QStringLiteral("B"), [](QFont& f) { f.setBold(true); }));
    r->rvActFontItalic1->setIcon(letterIcon(QStringLiteral("I"), [](QFont& f) { f.setItalic(true); }));
    r->rvActFontUnderline1->setIcon(letterIcon(QStringLiteral("U"), [](QFont& f) { f.setUnderline(true); }));
    r->rvActFontStrikeout1->setIcon(letterIcon(QStringLiteral("S"), [](QFont& f) { f.setStrikeOut(true); }));

    // Each row is its own horizontal layout; picture-only rows end with a stretch so their icons
    // pack to the left.
    const auto row = [&](std::initializer_list<QAction*> actions, bool pictureOnly) {
        auto* line = new QHBoxLayout;
        line->setSpacing(2);
        for (QAction* a : actions)
            line->addWidget(toolButton(a, loCtrlTool, pictureOnly));
        if (pictureOnly)
            line->addStretch();
        column->addLayout(line);
    };
    row({actInput_EditImages}, false);
    column->addWidget(separator(loCtrlTool));
    row({r->rvActAlignLeft1, r->rvactAlignRight1, r->rvActAlignCenter1, r->rvActAlignJustify1}, true);
    row({r->rvActFontBold1, r->rvActFontItalic1, r->rvActFontUnderline1, r->rvActFontStrikeout1}, true);
    row({r->rvActFontColor1}, false);
    // Built outside row() so it can carry its own caption and object name.
    QToolButton* backColour = toolButton(r->rvactFontBackColor1, loCtrlTool, false);
    backColour->setText(QStringLiteral("背景颜色"));
    backColour->setObjectName(QStringLiteral("btnFontBackColor"));
    // The action's own caption comes back whenever the action changes.
    connect(r->rvactFontBackColor1, &QAction::changed, backColour,
        [backColour] { backColour->setText(QStringLiteral("背景颜色")); });
    column->addWidget(backColour);
    row({r->rvActUndo1, r->rvActRedo1}, false);
    row({r->rvActFind1}, false);
    row({r->rvActReplace1}, false);
    column->addWidget(separator(loCtrlTool));
    row({r->rvactInsertSymbol1}, false);
    column->addWidget(separator(loCtrlTool));
    row({actInput_ClearFormat}, false);
    row({actInput_SpellCheck}, false);
    row({actInput_ClearSpellchk}, false);
    column->addStretch();
}

void TfraModuleQuestionInput::InitModuleLayout()
{
    // setChecked fires toggled only when the state changes, so dockToolPanel is called directly to
    // place the column even when no toggle fires.
    baritemLeftHand->setChecked(IniOptions->SystemLeftHand);
    dockToolPanel(IniOptions->SystemLeftHand);
    baritemAutoComplete->setChecked(IniOptions->QuestionAutoComplete);
    // The completer's list starts hidden.
    lstWords->hide();
    SetToolVisibleState();
}

TfraQuestionItem* TfraModuleQuestionInput::GetItem(int index) const
{
    // Indexes out of range, including -1 when there are no tabs, give nullptr; so does a page that
    // isn't a TfraQuestionItem.
    if (index < 0 || index >= pcItems->count())
        return nullptr;
    return qobject_cast<TfraQuestionItem*>(pcItems->widget(index));
}

TfraQuestionItem* TfraModuleQuestionInput::CurItem() const
{
    return GetItem(pcItems->currentIndex());
}

int TfraModuleQuestionInput::ItemCount() const
{
    return pcItems->count();
}

TfraQuestionItem* TfraModuleQuestionInput::CreateQuestion()
{
    TfraQuestionItem* item = nullptr;
    int index = -1;
    {
        // Signals from pcItems are blocked while the tab is built. Without this, addTab on an
        // empty widget makes the new tab current and currentChanged would run pcItemsChange before
        // the item's layout exists.
        const QSignalBlocker detach(pcItems);
        item = new TfraQuestionItem;
        // The caption number is the count before adding plus one, so the third tab added to two is
        // "题目3".
        index = pcItems->addTab(item, QStringLiteral("题目%1").arg(pcItems->count() + 1));
        // The question tabs are 32 pixels thick: room for a whole click target.
        MakeTabCloseButtonAccessible(pcItems, index, true);
        // A new question joins the end of the Tab order; the tools that work
        // on its documents follow it.
        placeAfterInTabOrder(item, loCtrlTool->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly));
        // The layout is built only after the item sits in the tab widget and in the Tab order.
        item->InitQuestionItemLayout(rvStyleItems);
        if (IniOptions->QuestionAutoComplete)
            item->SetAutoComplete(m_completer);
        // The item's signals retarget the rich-edit actions and pass capture-state changes on to
        // the module.
        ConnectGuarded(item, &TfraQuestionItem::OnSetRveAction, this, &TfraModuleQuestionInput::SetRveAction);
        ConnectGuarded(item, &TfraQuestionItem::OnItemChangeCaptureState, this,
            &TfraModuleQuestionInput::RaiseChangeCaptureState);
    }
    // The change event runs even when Qt already made the first tab current.
    if (pcItems->currentIndex() == index)
        pcItemsChange();
    else
        pcItems->setCurrentIndex(index);
    // Shows the tool column now that at least one tab exists.
    SetToolVisibleState();
    return item;
}

void TfraModuleQuestionInput::pcItemsChange()
{
    // The close button, editor binding and tool column all follow the tab that is now current.
    showCloseButtonOnActiveTab();
    SetRveAction();
    SetToolVisibleState();
}

void TfraModuleQuestionInput::showCloseButtonOnActiveTab()
{
    QTabBar* bar = pcItems->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        for (auto side : {QTabBar::LeftSide, QTabBar::RightSide}) {
            if (QWidget* button = bar->tabButton(i, side))
                button->setVisible(i == bar->currentIndex());
        }
    }
}

void TfraModuleQuestionInput::SetRveAction()
{
    TfraQuestionItem* item = CurItem();
    // With no tab, the actions are given nullptr as editor.
    rvaCtrlPnlInput->setEditor(item ? item->CurRve() : nullptr);
}

void TfraModuleQuestionInput::SetToolVisibleState()
{
    // The tool column is visible only while a tab exists.
    loCtrlTool->setVisible(pcItems->count() > 0);
}

bool TfraModuleQuestionInput::FindItem(const QString& iid)
{
    // Returns true after making the tab whose item has id iid current; returns false and leaves
    // the current tab as it is when no item matches.
    for (int i = 0; i < pcItems->count(); ++i) {
        TfraQuestionItem* item = GetItem(i);
        if (item && item->Id() == iid) {
            pcItems->setCurrentIndex(i);
            // The bank may have changed the question since the tab read it:
            // the tab shows the stored version, unless the pupil keeps edits
            // of the tab not saved yet (saving them later asks again).
            if (item->StoredChanged()
                && (!item->IsEdited()
                    || ShowConfirm(QStringLiteral("这道题在题库中已被修改（在本页打开之后）。\n是否载入题库中的内容？本页未保存的修改将会丢失。"))
                        == DialogService::mrYes))
                item->LoadData(iid);
            return true;
        }
    }
    return false;
}

void TfraModuleQuestionInput::CaptureBMP(const QImage& ibmp, int tag)
{
    // Tag 0 always starts a new question. Tags 1 to 3 go into the current question, or into a new
    // one when there is no tab. A null picture or any other tag does nothing.
    if (ibmp.isNull() || tag < 0 || tag > 3)
        return;
    const QByteArray png = toPng(ibmp);
    if (tag == 0 || !CurItem())
        CreateQuestion();
    TfraQuestionItem* item = CurItem();
    // Tag 2 picks the answer editor, tag 3 the annex editor, and tags 0 and 1 the question editor.
    RichEditor* target = tag == 2 ? item->rveAnswer : tag == 3 ? item->rveAnnex : item->rveQuestion;
    // The picture is inserted with a fresh record id from NewRecordId.
    AddPicture2Rve(target, png, NewRecordId());
}

void TfraModuleQuestionInput::pcItemsCloseTab(int index)
{
    TfraQuestionItem* item = GetItem(index);
    if (!item)
        return;
    // Cancelling keeps the tab and its item.
    if (ShowConfirm(QStringLiteral("确定要清除当前题目吗？")) != DialogService::mrYes)
        return;
    // The tab is removed before the item is deleted. pcItemsChange then runs again with the item
    // gone, so the close button and the actions follow the new current tab.
    pcItems->removeTab(index);
    delete item;
    pcItemsChange();
}

void TfraModuleQuestionInput::actInput_ClearAllExecute()
{
    if (ShowConfirm(QStringLiteral("确认要清除全部吗？")) != DialogService::mrYes)
        return;
    {
        // Signals stay blocked while the tabs are deleted from the last one, so no change handler
        // runs midway. One pcItemsChange afterwards hides the tool column and unbinds the editor.
        const QSignalBlocker detach(pcItems);
        for (int i = pcItems->count() - 1; i >= 0; --i)
            delete pcItems->widget(i);
    }
    pcItemsChange();
}

void TfraModuleQuestionInput::actInput_SaveAllExecute()
{
    if (pcItems->count() == 0)
        return;
    // packId stays empty when every item already exists. Otherwise the save-options dialog is
    // asked once, at the first new item, and a refused dialog stops before anything is written.
    QString packId;
    for (int i = 0; i < pcItems->count(); ++i) {
        if (!GetItem(i)->Exist()) {
            packId = ShowSaveOptions();
            if (packId.isEmpty()) {
                ShowWarning(QStringLiteral("保存没有成功！\n请指定要保存的目录！"));
                return;
            }
            break;
        }
    }
    // All questions or none: a failing one takes back those written before it.
    QList<TfraQuestionItem*> written;
    try {
        SqlTransaction transaction(dmMain->conMain);
        for (int i = 0; i < pcItems->count(); ++i) {
            // Save reports whether the item was written, and only items that were written are
            // taken back.
            if (GetItem(i)->Save(packId))
                written.append(GetItem(i));
        }
        transaction.commit();
    } catch (...) {
        for (TfraQuestionItem* item : std::as_const(written))
            item->SaveTakenBack();
        // The exception goes on after the take-back, so the success message appears only after a
        // commit.
        throw;
    }
    ShowInfo(QStringLiteral("保存成功！"));
}

void TfraModuleQuestionInput::actInput_SaveCurItemExecute()
{
    // Saves only the current item, outside any transaction, with "-1" as the pack id; no directory
    // dialog appears here.
    if (TfraQuestionItem* item = CurItem())
        item->Save(QStringLiteral("-1"));
}

void TfraModuleQuestionInput::actInput_SaveAsCurItemExecute()
{
    if (TfraQuestionItem* item = CurItem())
        item->SaveAs();
}

void TfraModuleQuestionInput::actInput_ClearFormatExecute()
{
    TfraQuestionItem* item = CurItem();
    RichEditor* rve = item ? item->CurRve() : nullptr;
    if (!rve)
        return;
    if (ShowConfirm(QStringLiteral("确认要清除段落格式吗？")) != DialogService::mrYes)
        return;
    // When ClearSelectionFormat returns false, the whole document's format is cleared instead.
    if (!ClearSelectionFormat(rve))
        ClearDocumentFormat(rve);
}

void TfraModuleQuestionInput::actInput_EditImagesExecute()
{
    // These tool handlers act on the focused editor of the current item and do nothing without a
    // tab.
    if (TfraQuestionItem* item = CurItem())
        item->EditImages(item->CurRve());
}

void TfraModuleQuestionInput::actInput_SpellCheckExecute()
{
    if (TfraQuestionItem* item = CurItem())
        item->StartLiveSpelling(item->CurRve());
}

void TfraModuleQuestionInput::actInput_ClearSpellchkExecute()
{
    if (TfraQuestionItem* item = CurItem())
        item->ClearLiveSpelling(item->CurRve());
}

void TfraModuleQuestionInput::baritemLeftHandPropertiesEditValueChanged()
{
    // The option is stored before the column moves; the bank module reads the same option for its
    // navigation side.
    IniOptions->SystemLeftHand = baritemLeftHand->isChecked();
    dockToolPanel(IniOptions->SystemLeftHand);
}

void TfraModuleQuestionInput::dockToolPanel(bool left)
{
    // Removed and inserted again: index 0 puts the column left of the tabs, index 1 right.
    m_body->removeWidget(loCtrlTool);
    m_body->insertWidget(left ? 0 : 1, loCtrlTool);
}

void TfraModuleQuestionInput::baritemAutoCompletePropertiesEditValueChanged()
{
    IniOptions->QuestionAutoComplete = baritemAutoComplete->isChecked();
    // Every open item is attached to or detached from the shared completer; items created later
    // read the option in CreateQuestion.
    for (int i = 0; i < pcItems->count(); ++i) {
        if (IniOptions->QuestionAutoComplete)
            GetItem(i)->SetAutoComplete(m_completer);
        else
            GetItem(i)->CloseAutoComplete();
    }
    // Turning the option off also closes the completer itself, so no open popup stays behind.
    if (!IniOptions->QuestionAutoComplete)
        m_completer->close();
}
