/*
 * Builds the save-options dialog. Three editable boxes for grade, semester and subject are filled
 * from the data module's lookup lists, and together they name a category; GetFenLeiID takes that
 * category's id from m_categoryIds and writes it to ConstCurFenLeiID. GetJieGouData opens the
 * category's rows of tb_pack into m_qrySaveJieGou and shows them in the tree, which the add,
 * rename, find and OK actions then reach through jieGou(). OK stores the category row and drops
 * unstored ones in one transaction before writing the choices to the ini options, while a
 * rejection drops them in done. Keys pass through eventFilter so Esc closes the dialog from any
 * control.
 */
#include "questionbank/uSaveOptions.h"

#include "platform/ini/CommaText.h"
#include "core/uGuard.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlTransaction.h"
#include "questionbank/uClickTargets.h"
#include "questionbank/uDBTreeList.h"
#include "core/uDMMain.h"
#include "core/uDevPublic.h"
#include "core/uIniOptions.h"
#include "core/uMyInputBox.h"
#include "core/uWinPublic.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

void showText(QComboBox* box, const QString& text)
{
    // findText gives -1 for a value not in the list, which clears the selection; setEditText then
    // puts the value back, so a typed or saved value missing from the list still shows.
    box->setCurrentIndex(box->findText(text));
    box->setEditText(text);
}

QPushButton* plainButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // Enter belongs to the find box, never to a button of the dialog.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfrmSaveOptions::TfrmSaveOptions(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmSaveOptions"));
    setWindowTitle(QStringLiteral("保存选项"));
    resize(601, 439);

    auto* grpRange = new QGroupBox(QStringLiteral("题目所属范围"), this);
    auto* rangeLayout = new QHBoxLayout(grpRange);
    const auto addBox = [&](const QString& caption, QComboBox*& box, QPushButton*& button, const char* name) {
        auto* label = new QLabel(caption, grpRange);
        rangeLayout->addWidget(label);
        box = new QComboBox(grpRange);
        label->setBuddy(box);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(true);
        // A typed value names a category but does not extend the list.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(80);
        rangeLayout->addWidget(box, 1);
        button = plainButton(QStringLiteral("新增"), grpRange);
        button->setAccessibleName(QStringLiteral("新增") + caption);
        button->setMaximumWidth(56);
        rangeLayout->addWidget(button);
    };
    addBox(QStringLiteral("年级"), cbbNianJi, btnNewNianJi, "cbbNianJi");
    addBox(QStringLiteral("学期"), cbbXueQi, btnNewXueQi, "cbbXueQi");
    addBox(QStringLiteral("学科"), cbbXueKe, btnNewXueKe, "cbbXueKe");
    // The subject box and its 新增 button start disabled; the subject is still read from the box's
    // text.
    cbbXueKe->setEnabled(false);
    btnNewXueKe->setEnabled(false);

    auto* grpDir = new QGroupBox(QStringLiteral("题目保存目录"), this);
    auto* dirLayout = new QVBoxLayout(grpDir);
    auto* dirButtons = new QHBoxLayout;
    btnAddDir = plainButton(QStringLiteral("添加目录"), grpDir);
    btnAddDir->setObjectName(QStringLiteral("btnAddDir"));
    // The Tag values match the argument btnAddDirClick receives: 0 adds a sibling, 1 a child.
    btnAddDir->setProperty("Tag", 0);
    btnAddSubDir = plainButton(QStringLiteral("添加下级目录"), grpDir);
    btnAddSubDir->setObjectName(QStringLiteral("btnAddSubDir"));
    btnAddSubDir->setProperty("Tag", 1);
    btnEditDir = plainButton(QStringLiteral("修改目录名称"), grpDir);
    btnEditDir->setObjectName(QStringLiteral("btnEditDir"));
    btnEdtFindMuLu = new QLineEdit(grpDir);
    btnEdtFindMuLu->setObjectName(QStringLiteral("btnEdtFindMuLu"));
    // Trailing buttons stand right to left in the order they are added.
    btnEdtFindMuLuButtons[1] = btnEdtFindMuLu->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                                         QLineEdit::TrailingPosition);
    // Picture buttons: their text is never drawn, a screen reader reads it.
    btnEdtFindMuLuButtons[1]->setText(QStringLiteral("查找"));
    btnEdtFindMuLuButtons[1]->setToolTip(QStringLiteral("查找"));
    btnEdtFindMuLuButtons[0] = btnEdtFindMuLu->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton),
                                                         QLineEdit::TrailingPosition);
    btnEdtFindMuLuButtons[0]->setText(QStringLiteral("清除"));
    btnEdtFindMuLuButtons[0]->setToolTip(QStringLiteral("清除"));
    dirButtons->addWidget(btnAddDir);
    dirButtons->addWidget(btnAddSubDir);
    dirButtons->addWidget(btnEditDir);
    dirButtons->addStretch(1);
    auto* findLabel = new QLabel(QStringLiteral("查找目录"), grpDir);
    findLabel->setBuddy(btnEdtFindMuLu);
    dirButtons->addWidget(findLabel);
    dirButtons->addWidget(btnEdtFindMuLu);
    dirLayout->addLayout(dirButtons);

    treeLstMuLu = new TDBTreeList(grpDir);
    treeLstMuLu->setObjectName(QStringLiteral("treeLstMuLu"));
    treeLstMuLu->setAccessibleName(grpDir->title());
    treeLstMuLu->setHeaderHidden(true);
    treeLstMuLu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeLstMuLu->setSelectionMode(QAbstractItemView::SingleSelection);
    dirLayout->addWidget(treeLstMuLu, 1);

    btnOK = plainButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = plainButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpRange);
    layout->addWidget(grpDir, 1);
    layout->addLayout(bottom);

    ConnectGuarded(btnNewNianJi, &QPushButton::clicked, this, [this] { AddConstItem(QStringLiteral("ConstNianJi")); });
    ConnectGuarded(btnNewXueQi, &QPushButton::clicked, this, [this] { AddConstItem(QStringLiteral("ConstXueQi")); });
    ConnectGuarded(btnNewXueKe, &QPushButton::clicked, this, [this] { AddConstItem(QStringLiteral("ConstXueKe")); });
    ConnectGuarded(btnAddDir, &QPushButton::clicked, this, [this] { btnAddDirClick(0); });
    ConnectGuarded(btnAddSubDir, &QPushButton::clicked, this, [this] { btnAddDirClick(1); });
    ConnectGuarded(btnEditDir, &QPushButton::clicked, this, &TfrmSaveOptions::btnEditDirClick);
    ConnectGuarded(btnEdtFindMuLuButtons[0], &QAction::triggered, this, [this] { btnEdtFindMuLuPropertiesButtonClick(0); });
    ConnectGuarded(btnEdtFindMuLuButtons[1], &QAction::triggered, this, [this] { btnEdtFindMuLuPropertiesButtonClick(1); });
    ConnectGuarded(btnEdtFindMuLu, &QLineEdit::returnPressed, this, [this] { btnEdtFindMuLuPropertiesButtonClick(1); });
    // Any edit to the search text makes the next search start again from the first node.
    connect(btnEdtFindMuLu, &QLineEdit::textChanged, this, [this] { Finding = false; });
    ConnectGuarded(btnOK, &QPushButton::clicked, this, &TfrmSaveOptions::btnOKClick);
    ConnectGuarded(btnCancel, &QPushButton::clicked, this, &TfrmSaveOptions::btnCancelClick);

    // The lists follow the data module's, which "新增" reloads.
    for (TComboItems* items : {dmMain->cbbItemNianJi, dmMain->cbbItemXueQi, dmMain->cbbItemXueKe})
        ConnectGuarded(items, &TComboItems::changed, this, &TfrmSaveOptions::fillBoxes);
    fillBoxes();

    // The window sees keys before its controls.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // The category id at opening, put back by 取消, since GetFenLeiID overwrites the setting
    // whenever the tree is reloaded.
    oFenLeiID = IniOptions->ConstCurFenLeiID;
    ShowCurFenLei();
    GrowClickTargets(this);
}

TfrmSaveOptions::~TfrmSaveOptions()
{
    // The tree is detached before m_qrySaveJieGou, which it shows, is destroyed with the dialog's
    // members while the tree widget still exists.
    RunInDestructor([this] { treeLstMuLu->setDataset(nullptr); });
}

void TfrmSaveOptions::fillBox(QComboBox* box, const TComboItems* items)
{
    // Signals are blocked so that clearing and refilling the box does not fire currentTextChanged
    // and reload the tree for a passing empty text.
    const QSignalBlocker block(box);
    const QString text = box->currentText();
    box->clear();
    box->addItems(items->items());
    showText(box, text);
}

void TfrmSaveOptions::fillBoxes()
{
    fillBox(cbbNianJi, dmMain->cbbItemNianJi);
    fillBox(cbbXueQi, dmMain->cbbItemXueQi);
    fillBox(cbbXueKe, dmMain->cbbItemXueKe);
}

void TfrmSaveOptions::ShowCurFenLei()
{
    showText(cbbNianJi, IniOptions->ConstCurNianJi);
    showText(cbbXueQi, IniOptions->ConstCurXueQi);
    showText(cbbXueKe, IniOptions->ConstCurXueKe);
}

void TfrmSaveOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show connects the boxes and reads the tree. Connecting here, after
    // ShowCurFenLei, keeps the constructor's filling from reloading the tree, and a later show
    // would otherwise add a second connection.
    if (m_shown)
        return;
    m_shown = true;
    for (QComboBox* box : {cbbNianJi, cbbXueQi, cbbXueKe})
        ConnectGuarded(box, &QComboBox::currentTextChanged, this, &TfrmSaveOptions::cbbPropertiesEditValueChanged);
    // A tree that cannot be read is read again by the buttons that need it.
    RunGuarded([this] { GetJieGouData(GetFenLeiID()); });
}

Dataset& TfrmSaveOptions::jieGou()
{
    // A null query means no reading has succeeded since the last reset, so it is read again; if
    // that throws, the caller stops too.
    if (!m_qrySaveJieGou)
        GetJieGouData(GetFenLeiID());
    return *m_qrySaveJieGou;
}

void TfrmSaveOptions::cbbPropertiesEditValueChanged()
{
    GetJieGouData(GetFenLeiID());
}

QString TfrmSaveOptions::GetFenLeiID()
{
    const QString id = m_categoryIds.idFor(cbbNianJi->currentText(), cbbXueQi->currentText(), cbbXueKe->currentText());
    // Side effect: every call changes the stored current category, which HandleFenLei, new
    // directories and 取消 depend on.
    IniOptions->ConstCurFenLeiID = id;
    return id;
}

void TfrmSaveOptions::GetJieGouData(const QString& FenLeiID)
{
    // Painting stops while the tree is swapped; Resume turns it back on when the method leaves,
    // also by an exception.
    treeLstMuLu->setUpdatesEnabled(false);
    struct Resume {
        QWidget* w;
        ~Resume() { w->setUpdatesEnabled(true); }
    } resume{treeLstMuLu};
    // The tree lets go of the old query before that query is deleted.
    treeLstMuLu->setDataset(nullptr);
    // Never the tree of another category behind the buttons.
    m_qrySaveJieGou.reset();
    m_qrySaveJieGou.reset(OpenSQL(QStringLiteral("select * from tb_pack where cateId=?"), {FenLeiID}));
    treeLstMuLu->setDataset(m_qrySaveJieGou.get());
    // Without that directory the first row stays current.
    m_qrySaveJieGou->locate(QStringLiteral("id"), IniOptions->ConstCurMuLuID);
}

void TfrmSaveOptions::HandleFenLei()
{
    std::unique_ptr<Dataset> q(OpenSQL(QStringLiteral("select * from tb_category where id=?"),
                                       {IniOptions->ConstCurFenLeiID}));
    // A category already stored is left as it is; only a missing id gets a new row.
    if (!q->isEmpty())
        return;
    const QString nianJi = cbbNianJi->currentText();
    const QString xueQi = cbbXueQi->currentText();
    const QString xueKe = cbbXueKe->currentText();
    q->append();
    q->setValue(QStringLiteral("id"), IniOptions->ConstCurFenLeiID);
    q->setValue(QStringLiteral("NianJi"), nianJi);
    q->setValue(QStringLiteral("XueQi"), xueQi);
    q->setValue(QStringLiteral("XueKe"), xueKe);
    // The title joins the three texts with no separator: 七年级, 上 and 数学 give 七年级上数学.
    q->setValue(QStringLiteral("title"), nianJi + xueQi + xueKe);
    q->post();
}

void TfrmSaveOptions::AddConstItem(const QString& PropName)
{
    QString* setting = IniOptions->textProperty(PropName);
    // A name without a text setting stops here, before the user is asked anything.
    if (!setting)
        throw std::invalid_argument("unknown list setting " + PropName.toStdString());
    const QString entry = MyInputBox(QStringLiteral("输入窗"), QStringLiteral("请输入新增项"), QString());
    if (!entry.isEmpty()) {
        // Through the list, so that an entry with a blank, comma or quote
        // stays one entry when the setting is read again.
        QStringList items = CommaText::parse(*setting);
        items.append(entry);
        *setting = CommaText::join(items);
    }
    // Reached also when the entry was cancelled; the reload refills the boxes through their
    // changed signals.
    dmMain->InitQuestionConsts();
}

void TfrmSaveOptions::btnAddDirClick(int Tag)
{
    // No name is asked for a tree that cannot be read.
    Dataset& q = jieGou();
    // The record id is made before the user is asked, and left unused when the name comes back
    // empty.
    const QString id = NewRecordId();
    const QString name = MyInputBox(QStringLiteral("输入框"), QStringLiteral("请输入目录名称"), QStringLiteral("新目录"));
    if (name.isEmpty())
        return;
    // An empty tree gets a top-level entry with parent -1. Otherwise, with a current row whose id
    // is A and PID is -1, Tag 0 gives parent -1, a sibling of A, and Tag 1 gives parent A, a
    // child.
    QString parentId = QStringLiteral("-1");
    if (!q.isEmpty())
        parentId = Tag == 0 ? q.text(QStringLiteral("PID")) : q.text(QStringLiteral("id"));
    TControlsDisabled quiet(q);
    q.append();
    q.setValue(QStringLiteral("id"), id);
    q.setValue(QStringLiteral("PID"), parentId);
    q.setValue(QStringLiteral("cateId"), IniOptions->ConstCurFenLeiID);
    q.setValue(QStringLiteral("title"), name);
    PostOrCancel(q);
}

void TfrmSaveOptions::btnEditDirClick()
{
    Dataset& q = jieGou();
    // An empty tree has no current row to rename.
    if (q.isEmpty())
        return;
    const QString name = MyInputBox(QStringLiteral("输入框"), QStringLiteral("请录入新名称"),
                                    q.text(QStringLiteral("title")));
    if (name.isEmpty())
        return;
    q.edit();
    q.setValue(QStringLiteral("title"), name);
    PostOrCancel(q);
}

void TfrmSaveOptions::btnEdtFindMuLuPropertiesButtonClick(int AButtonIndex)
{
    // Index 0 clears the text, whose change signal also resets Finding.
    if (AButtonIndex == 0) {
        btnEdtFindMuLu->clear();
        return;
    }
    if (treeLstMuLu->nodeCount() == 0)
        return;
    // The first search starts from the first node; later ones with the same text continue from the
    // focused node.
    if (!Finding) {
        FindTreeListNode(treeLstMuLu, 0, btnEdtFindMuLu->text(), FindFromFirstNode);
        Finding = true;
    } else {
        FindTreeListNode(treeLstMuLu, 0, btnEdtFindMuLu->text(), FocusedTreeNodeIndex(treeLstMuLu));
    }
}

void TfrmSaveOptions::btnOKClick()
{
    Dataset& q = jieGou();
    // OK needs a current directory, since its id is what the dialog hands back.
    if (q.isEmpty()) {
        ShowError(QStringLiteral("请指定要保存到的目录！"));
        return;
    }
    FJieGouID = q.text(QStringLiteral("id"));
    {
        // Storing the category and dropping unstored ones commit together; if either throws, the
        // lines below are not reached, so the saved choices stay unchanged and the dialog stays
        // open.
        SqlTransaction transaction(dmMain->conMain);
        HandleFenLei();
        // Directories added under other combinations that were never stored
        // would be out of reach for good.
        m_categoryIds.discardUnstored();
        transaction.commit();
    }
    IniOptions->ConstCurNianJi = cbbNianJi->currentText();
    IniOptions->ConstCurXueKe = cbbXueKe->currentText();
    IniOptions->ConstCurXueQi = cbbXueQi->currentText();
    // The chosen directory becomes current for the next opening, where GetJieGouData locates it.
    IniOptions->ConstCurMuLuID = FJieGouID;
    accept();
}

void TfrmSaveOptions::btnCancelClick()
{
    IniOptions->ConstCurFenLeiID = oFenLeiID;
    reject();
}

void TfrmSaveOptions::done(int result)
{
    // The dialog closes even when the clean-up cannot be written.
    if (result != QDialog::Accepted) {
        RunGuarded([this] {
            SqlTransaction transaction(dmMain->conMain);
            m_categoryIds.discardUnstored();
            transaction.commit();
        });
    }
    QDialog::done(result);
}

bool TfrmSaveOptions::previewKey(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    // Esc closes without restoring the category id, unlike "取消".
    reject();
    return true;
}

bool TfrmSaveOptions::eventFilter(QObject* watched, QEvent* event)
{
    // An open drop-down list is a window of its own: Esc there closes the list only.
    const auto* widget = qobject_cast<QWidget*>(watched);
    // Objects that are not widgets, or that belong to another window such as a popup, get the
    // normal handling.
    if (!widget || widget->window() != this)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && previewKey(static_cast<QKeyEvent*>(event)))
        return true;
    // Accepting the shortcut override claims Esc for the widget, so no shortcut takes it and the
    // key press follows.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSaveOptions::keyPressEvent(QKeyEvent* event)
{
    // Keys that reach the dialog itself, with no child filtering them, get the same Esc handling.
    if (!previewKey(event))
        QDialog::keyPressEvent(event);
}
