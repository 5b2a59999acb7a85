/*
 * Builds the print-settings dialog with three spin boxes for how many words, phrases and sentences
 * are printed per row. The boxes are filled from IniOptions when the dialog is constructed. The
 * default button only reloads the fields from the stored defaults. OK commits any text still being
 * typed, writes the three values back to IniOptions and accepts. Cancel rejects and leaves
 * IniOptions as it was.
 */
#include "docexport/uPrintOptions.h"

#include "core/uIniOptions.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Every count field gets the same range of 1 to 10 and the same minimum width, so the three rows
// of the form line up.
QSpinBox* countEdit(QWidget* parent, const char* name)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(1, 10);
    spin->setMinimumWidth(120);
    return spin;
}

} // namespace

TfrmPrintOptions::TfrmPrintOptions(QWidget* AOwner)
    : QDialog(AOwner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmPrintOptions"));
    setWindowTitle(QStringLiteral("打印设置"));
    QFont formFont(QStringLiteral("宋体"));
    formFont.setPixelSize(16);
    setFont(formFont);
    setFixedSize(466, 274);

    auto* group = new QGroupBox(QStringLiteral("请指定每行打印的个数"), this);
    auto* form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setFormAlignment(Qt::AlignCenter);
    form->setVerticalSpacing(18);
    spinEdtWord = countEdit(group, "spinEdtWord");
    spinEdtPhrase = countEdit(group, "spinEdtPhrase");
    spinEdtSentence = countEdit(group, "spinEdtSentence");
    form->addRow(QStringLiteral("单词："), spinEdtWord);
    form->addRow(QStringLiteral("短语："), spinEdtPhrase);
    form->addRow(QStringLiteral("句子："), spinEdtSentence);

    btnDefault = new QPushButton(QStringLiteral("恢复默认"), this);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    // As the default button, OK is pressed by Enter in any spin box, so Enter confirms the dialog.
    btnOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDefault);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(btnDefault, &QPushButton::clicked, this, &TfrmPrintOptions::btnDefaultClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmPrintOptions::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The spin boxes keep whatever the file says within 1 to 10.
    spinEdtWord->setValue(IniOptions->PrintWordPerRow);
    spinEdtPhrase->setValue(IniOptions->PrintPhrasePerRow);
    spinEdtSentence->setValue(IniOptions->PrintSentencePerRow);

    // Centres the dialog over the owner's top-level window, or over the active window when there
    // is no owner; with neither, Qt's own placement stands.
    QWidget* main = AOwner ? AOwner->window() : QApplication::activeWindow();
    if (main)
        move(main->frameGeometry().center() - rect().center());
}

void TfrmPrintOptions::btnDefaultClick()
{
    // Only the fields change here; IniOptions keeps its per-row values until OK, so cancelling
    // afterwards discards the defaults as well.
    spinEdtWord->setValue(IniOptions->PrintWordDefault);
    spinEdtPhrase->setValue(IniOptions->PrintPhraseDefault);
    spinEdtSentence->setValue(IniOptions->PrintSentenceDefault);
}

void TfrmPrintOptions::btnOKClick()
{
    // Typed text not yet taken by a field counts too.
    for (QSpinBox* spin : {spinEdtWord, spinEdtPhrase, spinEdtSentence})
        spin->interpretText();
    IniOptions->PrintWordPerRow = spinEdtWord->value();
    IniOptions->PrintPhrasePerRow = spinEdtPhrase->value();
    IniOptions->PrintSentencePerRow = spinEdtSentence->value();
    // IniOptions is already updated when accept() ends exec(), so a caller that sees Accepted can
    // read the new values.
    accept();
}
