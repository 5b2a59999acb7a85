/*
 * Builds a non-modal tool window whose buttons run find, replace and replace-all on the RichEditor
 * it was last given, reading the options from the three check boxes at each click. The editor is
 * held through a QPointer, so once that editor is destroyed each action returns false or 0 without
 * a message. An empty search text has the same result. The constructor starts in find-only mode;
 * setReplaceMode shows or hides the replace row and its two buttons and sets the title.
 */
#include "questionbank/uRveFindDialog.h"

#include "platform/richtext/RichEditor.h"
#include "core/uGuard.h"
#include "core/uWinPublic.h"
#include "questionbank/uClickTargets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

RtFindOptions optionsOf(const TfrmRveFind& f)
{
    RtFindOptions o;
    o.caseSensitive = f.chkCase->isChecked();
    o.wholeWord = f.chkWholeWord->isChecked();
    o.backward = f.chkUp->isChecked();
    // Wrap stays off, so a search that reaches the end, or the start when searching up, stops
    // there and reports not found instead of starting over.
    o.wrap = false;
    return o;
}

} // namespace

TfrmRveFind::TfrmRveFind(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmRveFind"));
    edtFind = new QLineEdit(this);
    edtReplace = new QLineEdit(this);
    chkCase = new QCheckBox(QStringLiteral("区分大小写"), this);
    chkWholeWord = new QCheckBox(QStringLiteral("全字匹配"), this);
    chkUp = new QCheckBox(QStringLiteral("向上查找"), this);
    btnFindNext = new QPushButton(QStringLiteral("查找下一个"), this);
    btnReplace = new QPushButton(QStringLiteral("替换"), this);
    btnReplaceAll = new QPushButton(QStringLiteral("全部替换"), this);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    // As the default button, Find next is pressed by Enter in either text field.
    btnFindNext->setDefault(true);

    auto* fields = new QGridLayout;
    auto* findLabel = new QLabel(QStringLiteral("查找内容："), this);
    findLabel->setBuddy(edtFind);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(edtFind, 0, 1);
    m_replaceLabel = new QLabel(QStringLiteral("替换为："), this);
    m_replaceLabel->setBuddy(edtReplace);
    fields->addWidget(m_replaceLabel, 1, 0);
    fields->addWidget(edtReplace, 1, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(chkCase);
    options->addWidget(chkWholeWord);
    options->addWidget(chkUp);
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(options);
    left->addStretch();
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btnFindNext, btnReplace, btnReplaceAll, btnClose})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(buttons);

    ConnectGuarded(btnFindNext, &QPushButton::clicked, this, &TfrmRveFind::findNext);
    ConnectGuarded(btnReplace, &QPushButton::clicked, this, &TfrmRveFind::replaceOne);
    ConnectGuarded(btnReplaceAll, &QPushButton::clicked, this, &TfrmRveFind::replaceAll);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    // Find-only is the starting mode; the replace widgets stay hidden until a caller switches.
    setReplaceMode(false);
    GrowClickTargets(this);
}

void TfrmRveFind::setEditor(RichEditor* editor)
{
    m_editor = editor;
}

void TfrmRveFind::setReplaceMode(bool replace)
{
    m_replace = replace;
    setWindowTitle(replace ? QStringLiteral("替换") : QStringLiteral("查找"));
    for (QWidget* w : std::initializer_list<QWidget*>{m_replaceLabel, edtReplace, btnReplace, btnReplaceAll})
        w->setVisible(replace);
}

void TfrmRveFind::setFindText(const QString& text)
{
    edtFind->setText(text);
    // The text is selected so that typing at once replaces it.
    edtFind->selectAll();
}

bool TfrmRveFind::findNext()
{
    // With no editor or an empty search text nothing is searched and no message appears; the
    // caller just gets false.
    if (!m_editor || edtFind->text().isEmpty())
        return false;
    if (m_editor->find(edtFind->text(), optionsOf(*this)))
        return true;
    notFound();
    return false;
}

bool TfrmRveFind::replaceOne()
{
    if (!m_editor || edtFind->text().isEmpty())
        return false;
    if (m_editor->replace(edtFind->text(), edtReplace->text(), optionsOf(*this)))
        return true;
    notFound();
    return false;
}

int TfrmRveFind::replaceAll()
{
    if (!m_editor || edtFind->text().isEmpty())
        return 0;
    const int n = m_editor->replaceAll(edtFind->text(), edtReplace->text(), optionsOf(*this));
    // Zero means no match at all; otherwise the count, for example 3, is put into the message.
    if (n == 0)
        notFound();
    else
        ShowInfo(QStringLiteral("已替换 %1 处。").arg(n));
    return n;
}

void TfrmRveFind::notFound()
{
    ShowInfo(QStringLiteral("找不到“%1”。").arg(edtFind->text()));
}
